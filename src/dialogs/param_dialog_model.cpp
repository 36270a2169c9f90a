/*
 * Runs a parameter dialog without a window. The constructor turns a DialogDesc into a map of named
 * control states and handlers; activate() fits frames and title to the current technique, and
 * fillFields() copies gTechnicPara, the step tables and gEvE2 into the control texts. On the way
 * back, checkField() tests one text and stores its value, and confirm() runs the checks, the fill
 * and the derive step through applyFields() before it sets gParaDialogOK and hides the dialog.
 * Most setters return early when nothing changes, and the handlers that write to controls rely on
 * this to end their recursion. The parameters are shared globals, so a stored value is at once
 * visible outside the dialog.
 */
#include "dialogs/param_dialog_model.h"

#include "core/number_text.h"
#include "core/run_state.h"
#include "core/unknown_names.h"
#include "core/user_messages.h"
#include "technique/current_range.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"
#include "technique/technic_catalogue.h"

#include <cmath>

namespace kvn::dialogs {

namespace {

const char* const kE2Group = "Option_E2模式";
const QString kEnter = QStringLiteral("Cmd_Enter");
const QString kCancel = QStringLiteral("Cmd_Cancel");
const QString kRe = QStringLiteral("Cmd_re");
const QString kHelp = QStringLiteral("Cmd_Help");
const QString kQuietE = QStringLiteral("Check_QuietE");
const QString kStir = QStringLiteral("Check_Stir");
const QString kOpenE = QStringLiteral("Check_OpenE");
const QString kAutoRange = QStringLiteral("Check_自动量程");
const QString kScale = QStringLiteral("Combo_AScale");
const QString kE2Text = QStringLiteral("Text_E2电位");
const QString kE2Label = QStringLiteral("Label_E2电位");
const QString kE2Scale = QStringLiteral("Combo_E2量程");
const QString kE2ScaleLabel = QStringLiteral("Label_E2量程");
const QString kFilterOn = QStringLiteral("Check_启用滤波器");
const QString kFilterAuto = QStringLiteral("Check_自动设置频率");
const QString kFilterManual = QStringLiteral("Cmd_手动设置频率");
const QString kMains = QStringLiteral("Check_抑制工频干扰");
const QString kFilterLabel = QStringLiteral("Label_滤波频率");
const QString kFrameEnrich = QStringLiteral("Frame_Enrich");
const QString kFrameE2 = QStringLiteral("Frame_E2");
const QString kFrameFilter = QStringLiteral("Frame2");
const QString kFramePresets = QStringLiteral("Frame1");
const QString kTitleLabel = QStringLiteral("Label_Titel");
const QString kVScale = QStringLiteral("Combo_VScale");
const QString kVScaleLabel = QStringLiteral("Label_VScale");

// Design sizes of the frames the activation fits (twips): Frame_Run moves up by the
// deposition frame when that is hidden, and the E2 frame adds its height.
constexpr std::int32_t kEnrichShift = 1920;
constexpr std::int32_t kE2FrameHeight = 1455;

void tell(const QString& text, const QString& title = QString())
{
    UserMessages::current().inform(text, title, MsgIcon::None);
}

// A combo box of the model as the range fills see it.
class ModelCombo : public ScaleCombo {
public:
    // Writes straight into the ControlState, past setText and setItems, so a refill runs no text
    // handler and sends no change notice. The callers send changed() themselves once they are
    // done.
    explicit ModelCombo(ControlState& c) : mC(c) {}
    void clear() override
    {
        mC.items.clear();
        mC.text.clear();
    }
    void setText(const QString& t) override { mC.text = t; }
    void addItem(const QString& t) override { mC.items << t; }

private:
    ControlState& mC;
};

// Points gScaleCombo at a combo of the model for one fill.
void fillRangeCombo(ControlState& c, void (*fill)() = FillCurrentScaleCombo)
{
    // The fill functions take no argument and write to whatever gScaleCombo points at. The adapter
    // lives on this stack frame, so the previous pointer has to be put back before returning, or
    // the global would dangle.
    ModelCombo combo(c);
    ScaleCombo* previous = gScaleCombo;
    gScaleCombo = &combo;
    fill();
    gScaleCombo = previous;
}

// The first target that is set wins, in the same order as storeFieldValue(). The index tests also
// turn away -1, the mark for "not a table entry", and a target with nothing usable set reads as 0.
float targetValue(const FieldTarget& t)
{
    if (t.single)
        return gTechnicPara.*t.single;
    if (t.integer)
        return float(gTechnicPara.*t.integer);
    if (t.stepValue >= 0 && t.stepValue < int(gStepValue.size()))
        return gStepValue[t.stepValue];
    if (t.stepTime >= 0 && t.stepTime < int(gStepTime.size()))
        return gTechnicPara.piperiodP * float(gStepTime[t.stepTime]);
    return 0;
}

// Seconds as whole samples of the period, halves to even; none for a period of 0.
std::int32_t samplesOf(float seconds, bool atLeastOne)
{
    // With a period of 0.5 s, 1.25 s is 2.5 periods and gives 2 samples, while 1.75 s is 3.5 and
    // gives 4. The next fill then shows 2 × 0.5 = 1 s, not the 1.25 s that was typed. With
    // atLeastOne, 0.2 s (0.4 of a period) gives 1 instead of 0, and so does a period of 0.
    const float period = gTechnicPara.piperiodP;
    const std::int32_t n = period > 0 ? roundToInt32(double(seconds) / double(period)) : 0;
    return atLeastOne && n < 1 ? 1 : n;
}

// Nine decimals round away the tail of a single-precision bound: 0.01f is about 0.00999999978 and
// appears in the range message as 0.01.
QString boundText(float v) { return formatPicture(v, QStringLiteral("0.#########")); }

// A text box of the model as the entry checks see it.
class ModelEntry : public EntryField {
public:
    // The entry checks reach the box through the model's own setters, so a text they write raises
    // fieldChange() like any other. The focus goes through the callback to requestFocus(), which
    // leaves out boxes the user cannot reach.
    ModelEntry(ParamDialogModel& m, FieldIndex i, std::function<void(const QString&)> focus)
        : mM(m), mIndex(i), mFocus(std::move(focus))
    {
    }
    QString text() const override { return mM.fieldText(mIndex); }
    void setText(const QString& t) override { mM.setFieldText(mIndex, t); }
    void setTextColor(std::uint32_t rgb) override { mM.setColor(mM.boxOf(mIndex), rgb); }
    void setFocus() override { mFocus(mM.boxOf(mIndex)); }

private:
    ParamDialogModel& mM;
    FieldIndex mIndex;
    std::function<void(const QString&)> mFocus;
};

// The range in a combo's text; a text that is not a number keeps the range it had.
void takeRange(float& range, const QString& text)
{
    double v = 0;
    if (isNumericText(text.trimmed(), &v))
        range = float(v);
}

} // namespace

QString frameOfField(const DialogDesc& desc, const FieldDesc& f)
{
    const QString box = fieldName(f);
    for (const ControlDesc& c : desc.extraControls)
        if (c.kind == ControlKind::Field && c.frame && QString::fromUtf8(c.name) == box)
            return QString::fromUtf8(c.frame);
    // Reached when no Field control names the box, so a place given in extraControls beats this
    // rule. Otherwise T(100) and T(101) stand in the deposition frame if the dialog has one, and
    // in the run frame if it does not.
    return f.index >= 100 && (desc.frames & FrameEnrich) ? kFrameEnrich : QString::fromUtf8(desc.runFrame);
}

ParamDialogModel::ParamDialogModel(const DialogDesc& desc, ParamDialogHost& host) : mDesc(desc), mHost(host)
{
    // build() comes before install so that a handler the description registers under a framework
    // name, such as the confirm button, replaces the default one. In the other order build() would
    // overwrite it.
    build();
    if (mDesc.install)
        mDesc.install(*this);
    if (hasFrame(FrameE2) && mDesc.e2AtLoad) {
        // Decided once: a dialog loaded before the instrument reported its option keeps the
        // frame hidden until the program ends.
        TechnicPara& p = gTechnicPara;
        mE2Shown = mHost.gE2ModuleText() == kHasE2Module;
        setVisible(kFrameE2, mE2Shown);
        // There are four option buttons, 0 to 3, so a stored mode outside that range would select
        // a control that does not exist. A hidden frame forces the mode to off as well, because
        // the user could not change it and checkField() picks the bounds by it.
        if (!mE2Shown || p.NumE2Mode < 0 || p.NumE2Mode > 3)
            p.NumE2Mode = E2Off;
        selectOption(kE2Group, p.NumE2Mode);
    }
}

// Creates the control states, with their captions, and the framework's handlers. The extra
// controls come late, so one that reuses a framework name also replaces its caption. No parameter
// is read here; values arrive with activate().
void ParamDialogModel::build()
{
    auto label = [this](const QString& name, const QString& caption) { state(name).text = caption; };
    for (const FieldDesc& f : mDesc.fields) {
        state(fieldName(f));
        label(labelName(f), QString::fromUtf8(f.label));
    }
    label(QString::fromUtf8(mDesc.runFrame), QString::fromUtf8(mDesc.runFrameCaption));
    if (hasFrame(FrameEnrich))
        label(kFrameEnrich, QStringLiteral("沉积参数"));
    if (mDesc.currentRange) {
        label(QString::fromUtf8(mDesc.scaleLabel), QString::fromUtf8(mDesc.scaleCaption));
        state(kScale);
    }
    label(kEnter, QStringLiteral("确定"));
    label(kCancel, QStringLiteral("取消"));
    label(kRe, QStringLiteral("出厂例子"));
    if (mDesc.helpButton)
        label(kHelp, QStringLiteral("帮助"));
    mClicks[kEnter] = [this] { confirm(); };
    mClicks[kCancel] = [this] { cancel(); };
    mClicks[kRe] = [this] {
        const int code = gTechnicPara.plnumtechnic;
        if (mDesc.loadFactory)
            mDesc.loadFactory(code);
        else
            SetDefaultPara(std::int16_t(code));
        // A full activation, not just a fill, because the loaded example may carry another E2 mode
        // or deposition flag, and frames, option buttons and height have to follow it.
        activate();
    };
    if (mDesc.helpButton) {
        mClicks[kHelp] = [this] {
            if (mDesc.helpId != 0) {
                mHost.ShowHelpTopic(mDesc.helpId);
                return;
            }
            for (const HelpTopic& h : mDesc.help)
                if (h.code == gTechnicPara.plnumtechnic) {
                    mHost.ShowHelpTopic(h.context);
                    return;
                }
        };
    }
    if (hasFrame(FrameApply)) {
        const QString apply = QString::fromUtf8(mDesc.applyButton);
        label(apply, QStringLiteral("应用"));
        mClicks[apply] = [this] { applyFields(); };
    }
    if (hasFrame(FrameQuietE)) {
        label(kQuietE, QStringLiteral("Check1"));
        // Unticking copies the followed member into the quiet potential and refills. That fill
        // finds the two equal and the box already unticked, so setChecked() returns early and the
        // handler is not raised a second time.
        mToggles[kQuietE] = [this](bool on) {
            setEnabled(labelName(0), on);
            setEnabled(fieldName(0), on);
            if (!on) {
                gTechnicPara.piEvQuiet = gTechnicPara.*mDesc.quietFollows;
                fillFields();
            }
        };
    }
    if (hasFrame(FrameStir))
        label(kStir, QStringLiteral("富集时搅拌"));
    if (hasFrame(FrameOpenE)) {
        label(kOpenE, QStringLiteral("开路电位(V) "));
        mToggles[kOpenE] = [this](bool on) { mHost.runState().gMonitorOpenE = on; };
    }
    if (hasFrame(FrameAutoRange)) {
        label(kAutoRange, QStringLiteral("自动量程(适于:扫速≤0.01)"));
        mToggles[kAutoRange] = [this](bool) { autoRangeClick(); };
    }
    if (hasFrame(FrameE2)) {
        label(kFrameE2, QStringLiteral("E2（第2工作电极）"));
        static const char* const kDefaultCaptions[] = {"关闭E2", "E2恒定电位", "E2与E1同步扫描 E2=E1",
                                                       "E2与E1差分扫描 E2=E1+dE"};
        for (int i = 0; i < 4; ++i) {
            // A caption list may be shorter than four or hold null entries; either way the sweep
            // dialog's caption stands in for that button.
            const char* own = i < int(mDesc.e2OptionCaptions.size()) ? mDesc.e2OptionCaptions[i] : nullptr;
            const char* c = own ? own : kDefaultCaptions[i];
            label(indexedName(kE2Group, i), QString::fromUtf8(c));
        }
        // Starts at -1 because selectOption() ignores an index that is already selected. With 0
        // here, the first selection of mode 0 would skip selectE2Mode() and leave the E2 boxes
        // enabled.
        mOptions[QString::fromUtf8(kE2Group)] = -1;
        label(kE2Label, QStringLiteral(" E2恒定电位(V)"));
        state(kE2Text);
        label(kE2ScaleLabel, QStringLiteral("E2量程(A)"));
        state(kE2Scale);
    }
    if (hasFrame(FrameFilter)) {
        label(kFrameFilter, QStringLiteral("滤波器"));
        label(kFilterOn, QStringLiteral("启用滤波器"));
        label(kFilterAuto, QStringLiteral("自动设置滤波频率"));
        label(kFilterManual, QStringLiteral("手动设置滤波频率"));
        label(kMains, QStringLiteral("抑制工频干扰"));
        state(kFilterLabel);
        // As the frame stands with the filter off.
        state(kFilterAuto).enabled = false;
        // The flags are set directly because no toggle has run yet. filterEnableClick() takes over
        // from the first change of the box, and a filter box that stays unticked at activation
        // raises no handler to do it.
        state(kFilterManual).enabled = false;
        state(kFilterLabel).visible = false;
        mToggles[kFilterOn] = [this](bool on) { filterEnableClick(on); };
        mToggles[kFilterAuto] = [this](bool on) { filterAutoClick(on); };
        mClicks[kFilterManual] = [this] { manualFilterClick(); };
    }
    if (hasFrame(FramePresets)) {
        label(kFramePresets, QStringLiteral("范围"));
        state(kFramePresets).visible = false;
        for (std::size_t i = 0; i < mDesc.presets.size(); ++i) {
            const int n = int(i) + 1;
            label(indexedName("Cmd_终检", n), QString::fromUtf8(mDesc.presets[i].caption));
            mClicks[indexedName("Cmd_终检", n)] = [this, n] { presetClick(n); };
        }
    }
    for (const ControlDesc& c : mDesc.extraControls) {
        if (c.kind == ControlKind::Field)
            continue; // the field's own box, made above
        label(QString::fromUtf8(c.name), c.caption ? QString::fromUtf8(c.caption) : QString());
        if (c.kind == ControlKind::Option && c.group)
            mOptions.emplace(QString::fromUtf8(c.group), -1); // none selected until code or user chooses
    }
    if (mDesc.title == TitleKind::TitleLabel)
        state(kTitleLabel);
    if (hasFrame(FrameVScale)) {
        label(kVScaleLabel, QStringLiteral("电压量程(V)"));
        state(kVScale);
    }
    mHeight = mDesc.baseHeight;
    mWidth = mDesc.width;
}

// Creates the entry on first use, so a misspelt name yields a new control instead of an error.
// Read through control(), which does not insert.
ControlState& ParamDialogModel::state(const QString& name) { return mControls[name]; }

void ParamDialogModel::fillCurrentRanges(const QString& name)
{
    fillRangeCombo(state(name));
    changed();
}

const ControlState& ParamDialogModel::control(const QString& name) const
{
    // One shared empty state answers for unknown names, so a read neither adds an entry to the map
    // nor fails.
    static const ControlState kNone{};
    auto it = mControls.find(name);
    return it == mControls.end() ? kNone : it->second;
}

float ParamDialogModel::number(const QString& name) const { return float(readValueText(text(name))); }

int ParamDialogModel::selectedOption(const char* group) const
{
    auto it = mOptions.find(QString::fromUtf8(group));
    return it == mOptions.end() ? -1 : it->second;
}

// Goes through the description because a field may have a box name of its own. An index missing
// from the table falls back to the T(i) form.
QString ParamDialogModel::boxOf(FieldIndex i) const
{
    const FieldDesc* f = fieldDesc(i);
    return f ? fieldName(*f) : fieldName(i);
}

QString ParamDialogModel::labelOf(FieldIndex i) const
{
    const FieldDesc* f = fieldDesc(i);
    return f ? labelName(*f) : labelName(i);
}

const FieldDesc* ParamDialogModel::fieldDesc(FieldIndex i) const
{
    for (const FieldDesc& f : mDesc.fields)
        if (f.index == i)
            return &f;
    return nullptr;
}

void ParamDialogModel::changed()
{
    if (onChanged)
        onChanged();
}

void ParamDialogModel::requestFocus(const QString& name)
{
    // A box the user cannot reach (hidden, disabled, in a hidden frame) keeps its colour and
    // its message; the focus stays where it was, so that no loop of focus events can start.
    const ControlState& c = control(name);
    if (!c.visible || !c.enabled)
        return;
    // Hiding the deposition frame leaves the visible flags of its two boxes untouched, so the test
    // above would let them through; the frame's own flag has to be asked too.
    const bool deposition = name == boxOf(100) || name == boxOf(101);
    if (deposition && hasFrame(FrameEnrich) && !visible(kFrameEnrich))
        return;
    if (onFocus)
        onFocus(name);
}

// ---- Writes ----

void ParamDialogModel::setFieldText(FieldIndex i, const QString& text)
{
    // Stores the text before fieldChange() runs, since that reads the field values back from the
    // texts. An equal text returns early, which lets a change handler write to its own box without
    // looping. Handlers set with onTextChange are not called from here; setText() in turn does not
    // raise fieldChange(), so use this method for fields.
    ControlState& c = state(boxOf(i));
    if (c.text == text)
        return;
    c.text = text;
    changed();
    fieldChange(i);
}

void ParamDialogModel::setText(const QString& name, const QString& text)
{
    ControlState& c = state(name);
    if (c.text == text)
        return;
    c.text = text;
    changed();
    auto it = mTextChanges.find(name);
    if (it != mTextChanges.end() && it->second)
        it->second();
}

void ParamDialogModel::setItems(const QString& name, const QStringList& items)
{
    ControlState& c = state(name);
    if (c.items == items)
        return;
    c.items = items;
    changed();
}

void ParamDialogModel::onTextChange(const QString& name, std::function<void()> handler)
{
    mTextChanges[name] = std::move(handler);
}

void ParamDialogModel::setChecked(const QString& name, bool on)
{
    // The new state is stored first and the handlers run last, so they can read it or set it back.
    // Fields tied to the box by enabledBy are switched before the toggle handler, which can
    // therefore override their state. Writing the state the box already has runs no handler.
    ControlState& c = state(name);
    if (c.checked == on)
        return;
    c.checked = on;
    changed();
    for (const FieldDesc& f : mDesc.fields)
        if (f.enabledBy && name == QString::fromUtf8(f.enabledBy)) {
            setEnabled(labelName(f), on);
            setEnabled(fieldName(f), on);
        }
    auto it = mToggles.find(name);
    if (it != mToggles.end() && it->second)
        it->second(on);
}

void ParamDialogModel::selectOption(const char* group, int index)
{
    const QString g = QString::fromUtf8(group);
    int& selected = mOptions[g];
    if (selected == index)
        return;
    // The buttons' flags are written directly, without setChecked(), so no toggle handler runs for
    // them. What reacts to a selection is the group's handler below, called once with the new
    // index.
    if (selected >= 0)
        state(indexedName(group, selected)).checked = false;
    selected = index;
    state(indexedName(group, index)).checked = true;
    changed();
    // The E2 group is handled here and returns, so a handler registered for it with onSelect is
    // not reached.
    if (g == QString::fromUtf8(kE2Group)) {
        selectE2Mode(index);
        return;
    }
    auto it = mSelects.find(g);
    if (it != mSelects.end() && it->second)
        it->second(index);
}

void ParamDialogModel::setEnabled(const QString& name, bool on)
{
    ControlState& c = state(name);
    if (c.enabled != on) {
        c.enabled = on;
        changed();
    }
}

void ParamDialogModel::setVisible(const QString& name, bool on)
{
    ControlState& c = state(name);
    if (c.visible != on) {
        c.visible = on;
        changed();
    }
}

void ParamDialogModel::setColor(const QString& name, std::uint32_t rgb)
{
    ControlState& c = state(name);
    if (c.color != rgb) {
        c.color = rgb;
        changed();
    }
}

void ParamDialogModel::setPicture(const QString& name, PictureScale scale, std::vector<PictureLine> lines)
{
    // Unlike the other setters this one does not compare, so a change notice goes out even when
    // the same lines are set again.
    ControlState& c = state(name);
    c.scale = scale;
    c.lines = std::move(lines);
    changed();
}

void ParamDialogModel::click(const QString& name)
{
    // A name without a handler is reported, not silently ignored, so that a mistyped button in a
    // description or a caller shows up.
    auto it = mClicks.find(name);
    if (it == mClicks.end() || !it->second) {
        UnknownNames::report("button " + name.toStdString() + " of " + std::string(mDesc.formName));
        return;
    }
    it->second();
}

// Holds one handler per name: a second registration replaces the first, including those made by
// build().
void ParamDialogModel::onClick(const QString& name, std::function<void()> handler) { mClicks[name] = std::move(handler); }

void ParamDialogModel::onToggle(const QString& name, std::function<void(bool)> handler)
{
    mToggles[name] = std::move(handler);
}

void ParamDialogModel::onSelect(const QString& group, std::function<void(int)> handler)
{
    mSelects[group] = std::move(handler);
}

// ---- Activation and filling ----

void ParamDialogModel::activate()
{
    TechnicPara& p = gTechnicPara;
    // A refusal left over from the last opening would make lostFocus() skip its first check.
    mFieldOK = true;
    if (hasFrame(FrameFilter)) {
        const float f = mHost.gFilterFreq();
        // A frequency of 0 means that the filter is off. Setting the tick may raise
        // filterEnableClick(), so the label text is written after it.
        if (f != 0) {
            setChecked(kFilterOn, true);
            setText(kFilterLabel, QStringLiteral("频率(Hz) =") + plainNumberText(f));
        } else {
            setChecked(kFilterOn, false);
            setText(kFilterLabel, QString());
        }
    }
    // Runs before frames, title and fields are worked out, because the factory example decides
    // what they show. With LoadOnly the state stays unloaded, so the next activation loads the
    // example again over the values in the set.
    if (gParaState == ParaNotLoaded && mDesc.factory != FactoryOnActivation::NoLoad) {
        if (mDesc.loadFactory)
            mDesc.loadFactory(p.plnumtechnic);
        else
            SetDefaultPara(std::int16_t(p.plnumtechnic));
        if (mDesc.factory == FactoryOnActivation::LoadAndMark)
            gParaState = ParaEditing;
    }
    if (mDesc.formCaption && mDesc.title != TitleKind::WindowCaption)
        mCaption = QString::fromUtf8(mDesc.formCaption);
    if (p.plnumtechnic > 0 && mDesc.title != TitleKind::None)
        if (const TechnicInfo* t = findTechnic(p.plnumtechnic)) {
            if (mDesc.title == TitleKind::WindowCaption)
                mCaption = QStringLiteral("设定参数--") + technicCaption(*t);
            else
                setText(kTitleLabel, technicCaption(*t));
        }

    // Starts again from the base height, so repeated activations do not add up. With the
    // deposition frame hidden and the E2 frame shown, the dialog ends at baseHeight - 1920 + 1455,
    // that is 465 twips below the base.
    mHeight = mDesc.baseHeight;
    if (hasFrame(FrameEnrich)) {
        const bool shown = mDesc.enrichAlwaysShown || p.NumEnrich == 1;
        setVisible(kFrameEnrich, shown);
        if (!shown)
            mHeight -= kEnrichShift;
    }
    if (hasFrame(FrameE2) && mDesc.e2AtLoad) {
        if (mE2Shown)
            mHeight += kE2FrameHeight;
    } else if (hasFrame(FrameE2)) {
        if (mHost.gE2ModuleText() != kHasE2Module) {
            setVisible(kFrameE2, false);
            p.NumE2Mode = E2Off;
        } else {
            setVisible(kFrameE2, true);
            mHeight += kE2FrameHeight;
        }
        // An E2 mode the set cannot hold is shown as off.
        if (p.NumE2Mode < 0 || p.NumE2Mode > 3)
            p.NumE2Mode = E2Off;
        // Does its work only when the mode differs from the selected button. In that case
        // selectE2Mode() also sets the enabled states and writes the mode back.
        selectOption(kE2Group, p.NumE2Mode);
    }
    for (const FieldDesc& f : mDesc.fields)
        setColor(fieldName(f), mDesc.entryChecks ? kEntryBlack : kFieldBlue);
    // Comes after the E2 mode is settled and before the fill, so a hook that resets boxes can
    // still change values that the fill is about to show.
    if (mDesc.activated)
        mDesc.activated(*this);
    fillFields();

    const bool engineering = hasFrame(FramePresets) && mHost.engineeringMode();
    // Replaces the height fitted above instead of adding to it: the engineering sizes are fixed
    // and take no account of hidden frames.
    if (engineering) {
        mHeight = mDesc.heightEngineering;
        mWidth = mDesc.widthEngineering;
    } else {
        mWidth = mDesc.width;
    }
    if (hasFrame(FramePresets))
        setVisible(kFramePresets, engineering);
    // setChecked() switches the dependent fields only when the tick changes. A box that has stood
    // unticked since build() has raised nothing, so its fields are brought into line here.
    for (const FieldDesc& f : mDesc.fields)
        if (f.enabledBy) {
            const bool on = checked(QString::fromUtf8(f.enabledBy));
            setEnabled(labelName(f), on);
            setEnabled(fieldName(f), on);
        }
    if (mDesc.afterActivation)
        mDesc.afterActivation(*this);
    changed();
}

// Copies the stored values into the controls and replaces what the user typed. Anything still to
// be read from a box, such as the E2 potential or a range, has to be taken before this call.
void ParamDialogModel::fillFields()
{
    TechnicPara& p = gTechnicPara;
    const int code = p.plnumtechnic;
    if (mDesc.beforeFill)
        mDesc.beforeFill(*this);
    if (hasFrame(FrameQuietE)) {
        // The tick is not stored; it is derived from the values. A quiet potential of 0.2 beside a
        // followed member of 0.2 fills as unticked, with T(0) disabled; 0.2 beside 0 fills as
        // ticked.
        const bool own = p.piEvQuiet != p.*mDesc.quietFollows;
        setChecked(kQuietE, own);
        setEnabled(labelName(0), own);
        setEnabled(fieldName(0), own);
    }
    for (const FieldDesc& f : mDesc.fields) {
        const char* caption = f.labelFor ? f.labelFor(code) : nullptr;
        setText(labelName(f), QString::fromUtf8(caption ? caption : f.label));
        const bool shown = !f.shownFor || f.shownFor(code);
        setVisible(labelName(f), shown);
        setVisible(fieldName(f), shown);
        if (!f.filled)
            continue;
        const QString picture = QString::fromUtf8(f.picture);
        // Integers are formatted from double, not through targetValue(), whose float holds whole
        // numbers exactly only up to 16777216.
        const QString text = f.target.integer ? formatPicture(double(p.*f.target.integer), picture)
                                              : formatPicture(targetValue(f.target), picture);
        setFieldText(f.index, text);
    }
    if (mDesc.currentRange)
        fillRangeCombo(state(kScale));
    if (hasFrame(FrameE2)) {
        setText(kE2Text, plainNumberText(gEvE2));
        fillRangeCombo(state(kE2Scale));
        // The shared fill serves both range combos, so the E2 range is written over whatever text
        // the fill left. It is set directly and raises no text handler.
        state(kE2Scale).text = formatPicture(p.IaScaleE2, QStringLiteral("0e-00"));
    }
    if (hasFrame(FrameVScale))
        fillRangeCombo(state(kVScale), FillPotentialScaleCombo);
    p.plNumXdirection = mDesc.xDirection;
    p.plNumydirection = mDesc.yDirection;
    if (mDesc.afterFill)
        mDesc.afterFill(*this);
    changed();
}

// ---- Field checks ----

float ParamDialogModel::checkFieldValue(float min, float max)
{
    const QString box = boxOf(mFieldIndex);
    // Reads the field that checkField() put into mFieldIndex, so the index has to be set before
    // the call. A divisor field with bounds [0, 10] and a value of 0 passes the bounds but is
    // still refused, and the message then names [0, 10].
    const float v = fieldValue(mFieldIndex);
    const FieldDesc* f = fieldDesc(mFieldIndex);
    const bool divisorFault = f && f->divisor && !(v > 0);
    if (min <= v && v <= max && !divisorFault) {
        setColor(box, kFieldGreen);
        mFieldOK = true;
    } else {
        setColor(box, kFieldRed);
        tell(QStringLiteral("参数超限.  ") + text(labelOf(mFieldIndex)) + QStringLiteral(": [") + boundText(min) +
                 QStringLiteral(", ") + boundText(max) + QStringLiteral("]."),
             QStringLiteral("参数范围检测"));
        requestFocus(box);
        mFieldOK = false;
    }
    return v;
}

void ParamDialogModel::storeFieldValue(const FieldDesc& f, float v)
{
    if (f.target.single)
        gTechnicPara.*f.target.single = v;
    else if (f.target.integer)
        gTechnicPara.*f.target.integer = roundToInt32(double(v));
    else if (f.target.stepValue >= 0 && f.target.stepValue < int(gStepValue.size()))
        gStepValue[f.target.stepValue] = v;
    else if (f.target.stepTime >= 0 && f.target.stepTime < int(gStepTime.size()))
        gStepTime[f.target.stepTime] = samplesOf(v, f.target.atLeastOne);
}

// Lends a field to an entry check chosen by the caller, for dialogs that do their own reading in
// checkAll. gEntryControl is valid only while the check runs and is then restored.
bool ParamDialogModel::withEntry(FieldIndex i, const std::function<bool()>& check)
{
    ModelEntry box(*this, i, [this](const QString& name) { requestFocus(name); });
    EntryField* previous = gEntryControl;
    gEntryControl = &box;
    const bool ok = check();
    gEntryControl = previous;
    return ok;
}

bool ParamDialogModel::entryCheck(const FieldDesc& f)
{
    ModelEntry box(*this, f.index, [this](const QString& name) { requestFocus(name); });
    EntryField* previous = gEntryControl;
    gEntryControl = &box;
    TechnicPara& p = gTechnicPara;
    const QString label = QString::fromUtf8(f.entryLabel ? f.entryLabel : "");
    const auto& t = f.target;
    const bool stepValue = t.stepValue >= 0 && t.stepValue < int(gStepValue.size());
    const bool stepTime = t.stepTime >= 0 && t.stepTime < int(gStepTime.size());
    // Stays false unless a check passes, so a description whose step index lies outside its table
    // is refused instead of reading past the end. The cases leave by break, not return, because
    // gEntryControl points at a local and has to be restored below.
    bool ok = false;
    switch (f.entry) {
    case EntryCheck::None: break;
    case EntryCheck::SamplePeriod: ok = CheckSamplePeriod(); break;
    case EntryCheck::QuietE: ok = CheckQuietE(); break;
    case EntryCheck::QuietTime: ok = CheckQuietTime(); break;
    case EntryCheck::EnrichE: ok = CheckEnrichE(); break;
    case EntryCheck::EnrichTime: ok = CheckEnrichTime(); break;
    case EntryCheck::StepE:
        if (stepValue)
            ok = CheckStepE(gStepValue[std::size_t(t.stepValue)]);
        break;
    case EntryCheck::StepPoints:
        if (stepTime) {
            std::int32_t& n = gStepTime[std::size_t(t.stepTime)];
            ok = CheckStepPoints(n);
            if (ok && t.atLeastOne && n < 1)
                n = 1;
        }
        break;
    // Read into a local and stored only on success, so a refused text leaves the parameter as it
    // was. storeFieldValue() then applies the target's own rounding, for example to whole samples.
    case EntryCheck::Real: {
        float v = 0;
        ok = CheckEntryReal(v, f.min, f.max, label);
        if (ok)
            storeFieldValue(f, v);
        break;
    }
    case EntryCheck::Range: {
        float v = 0;
        ok = CheckEntryRange(label, f.min, f.max, v);
        if (ok)
            storeFieldValue(f, v);
        break;
    }
    case EntryCheck::Long:
        if (t.integer)
            ok = CheckEntryLong(p.*t.integer, std::int32_t(f.min), std::int32_t(f.max), label);
        break;
    }
    gEntryControl = previous;
    return ok;
}

void ParamDialogModel::checkField(FieldIndex i)
{
    // checkFieldValue() works on mFieldIndex, so this precedes it. An index without a description
    // changes nothing else, and mFieldOK keeps its last value.
    mFieldIndex = i;
    const FieldDesc* f = fieldDesc(i);
    if (!f)
        return;
    if (f->entry != EntryCheck::None) {
        // A refused entry check ends here: neither the field's postRule nor afterAnyField() runs.
        // The range path below goes on to both even after a refusal.
        mFieldOK = entryCheck(*f);
        if (!mFieldOK)
            return;
        if (f->postRule)
            f->postRule(*this);
        afterAnyField();
        return;
    }
    const bool e2 = gTechnicPara.NumE2Mode != E2Off;
    const float v = checkFieldValue(e2 ? f->minE2 : f->min, e2 ? f->maxE2 : f->max);
    // The value is stored whether or not it passed, so the fill after a lost focus shows the
    // number the user typed. Callers have to look at mFieldOK, not at the stored value, to know
    // whether it was accepted.
    storeFieldValue(*f, v);
    if (f->postRule)
        f->postRule(*this);
    afterAnyField();
}

void ParamDialogModel::afterAnyField()
{
    TechnicPara& p = gTechnicPara;
    // Keeps the quiet potential equal to the member it follows. If piEvInit goes from 0 to 0.2
    // with the box unticked, piEvQuiet becomes 0.2 too; otherwise the next fill would find them
    // different and tick the box.
    if (hasFrame(FrameQuietE) && !checked(kQuietE))
        p.piEvQuiet = p.*mDesc.quietFollows;
    // The ranges are taken here because the next fillFields() clears the combos together with
    // their texts.
    if (mDesc.currentRange)
        takeRange(p.piIaScale, text(kScale));
    if (hasFrame(FrameE2))
        takeRange(p.IaScaleE2, text(kE2Scale));
    if (hasFrame(FrameVScale))
        takeRange(p.EvScale, text(kVScale));
    if (mDesc.afterField)
        mDesc.afterField(*this);
}

bool ParamDialogModel::checkAllFields()
{
    if (mDesc.checkAll)
        return mDesc.checkAll(*this);
    // The order of the table matters: samplesOf() divides by piperiodP as it stands, so a field
    // that stores the period has to come before those stored as samples. The loop stops at the
    // first refusal, which gives the user one message at a time.
    for (const FieldDesc& f : mDesc.fields) {
        if (!f.checked)
            continue;
        if (f.enabledBy && f.onlyWhileEnabled && !checked(QString::fromUtf8(f.enabledBy)))
            continue;
        checkField(f.index);
        if (!mFieldOK)
            return false;
    }
    return true;
}

void ParamDialogModel::lostFocus(FieldIndex i)
{
    if (mDesc.trigger != CheckTrigger::LostFocusAndOk) {
        if (mDesc.afterLostFocus)
            mDesc.afterLostFocus(*this, i);
        return;
    }
    // After a refusal the focus is sent back to the refused box, which makes another box lose it.
    // mFieldOK is still false then, so that event just resets the flag instead of raising a second
    // message.
    if (mFieldOK) {
        checkField(i);
        fillFields();
    } else {
        mFieldOK = true;
    }
    // Comes after the check because both steps work on the scan rate it has just stored. The mains
    // rounding may change rate and increment, hence the second fill.
    if (hasFrame(FrameFilter)) {
        if (checked(kFilterAuto))
            calcFilterFreq();
        if (checked(kMains)) {
            if (!mainsRounding())
                setChecked(kMains, false);
            fillFields();
        }
    }
    if (mDesc.afterLostFocus)
        mDesc.afterLostFocus(*this, i);
}

void ParamDialogModel::fieldChange(FieldIndex i)
{
    // Any field's change leads here, but the test reads the rate field. A rate of 0.05 takes the
    // tick away, which also unlocks the current range through autoRangeClick(); a rate of 0.005
    // leaves the tick alone.
    if (hasFrame(FrameAutoRange) && mDesc.rateField >= 0 && fieldValue(mDesc.rateField) > 0.01f)
        setChecked(kAutoRange, false);
    if (mDesc.onChange)
        mDesc.onChange(*this, i);
}

// ---- Confirmation ----

bool ParamDialogModel::applyFields()
{
    if (mDesc.entryChecks)
        for (const FieldDesc& f : mDesc.fields)
            if (f.checked)
                setColor(fieldName(f), kEntryBlack);
    if (!checkAllFields())
        return false;
    // Has to precede the fill, which writes gEvE2 back into the same box: an entry of 0.3 would
    // otherwise be replaced by the old potential before it was read.
    if (mDesc.e2OnOk == E2OnOk::ByMode) {
        const std::int32_t mode = gTechnicPara.NumE2Mode;
        gEvE2 = (mode == E2Constant || mode == E2E1PlusDifference) ? number(kE2Text) : 0.0f;
    } else if (mDesc.e2OnOk == E2OnOk::ByModeOnEnter || mDesc.e2OnOk == E2OnOk::Box) {
        gEvE2 = number(kE2Text);
    }
    if (mDesc.afterChecks)
        mDesc.afterChecks(*this);
    fillFields();
    // Runs after the fill, so the derive step finds texts and stored values in agreement. When it
    // refuses, confirm() returns without setting gParaDialogOK or hiding the dialog, but the
    // checked values stay stored.
    if (mDesc.derive && !mDesc.derive(*this))
        return false;
    if (hasFrame(FrameStir))
        gTechnicPara.NumStir = checked(kStir) ? 1 : 0;
    return true;
}

void ParamDialogModel::confirm()
{
    if (!applyFields())
        return;
    // Applied after the derive step, which has therefore still seen the plain box value. From here
    // on, modes other than constant potential and difference give 0.
    if (mDesc.e2OnOk == E2OnOk::ByModeOnEnter) {
        const std::int32_t mode = gTechnicPara.NumE2Mode;
        gEvE2 = (mode == E2Constant || mode == E2E1PlusDifference) ? number(kE2Text) : 0.0f;
    }
    gParaDialogOK = -1;
    if (mDesc.closing)
        mDesc.closing(*this, true);
    if (onHide)
        onHide();
}

void ParamDialogModel::cancel()
{
    // Sets the result and closes without undoing anything: values stored by a lost focus or by the
    // apply button remain in gTechnicPara.
    gParaDialogOK = 0;
    if (mDesc.closing)
        mDesc.closing(*this, false);
    if (onHide)
        onHide();
}

void ParamDialogModel::presetClick(int n)
{
    if (n < 1 || n > int(mDesc.presets.size()))
        return;
    // Button numbers start at 1 and the table at 0. The preset is confirmed like typed input, so a
    // text outside its bounds is refused and the dialog stays open; the range text is taken into
    // piIaScale by the field checks.
    const PresetDesc& preset = mDesc.presets[std::size_t(n - 1)];
    for (int i = 0; i < 6; ++i)
        setFieldText(i, QString::fromUtf8(preset.texts[i]));
    setText(kScale, QString::fromUtf8(preset.range));
    confirm();
}

// ---- E2 frame and automatic range ----

void ParamDialogModel::selectE2Mode(int i)
{
    const bool potential = i == E2Constant || i == E2E1PlusDifference;
    setEnabled(kE2Label, potential);
    setEnabled(kE2Text, potential);
    // The "0" matters beyond the display: with E2OnOk::Box the confirmation reads this box
    // whatever the mode, and so gets 0 for the modes without a potential of their own.
    if (!potential)
        setText(kE2Text, QStringLiteral("0"));
    if (i == E2Constant)
        setText(kE2Label, QStringLiteral(" E2恒定电位(V)"));
    else if (i != E2Off)
        setText(kE2Label, QStringLiteral("E2-E1电位差(V)"));
    setEnabled(kE2ScaleLabel, i != E2Off);
    setEnabled(kE2Scale, i != E2Off);
    if (hasFrame(FrameAutoRange)) {
        // The tick is removed, not just disabled, because its handler unlocks the current range. A
        // box disabled while ticked would leave the range combo locked with no way to free it.
        if (i != E2Off)
            setChecked(kAutoRange, false);
        setEnabled(kAutoRange, i == E2Off);
    }
    gTechnicPara.NumE2Mode = i;
}

void ParamDialogModel::autoRangeClick()
{
    // Unticking the box from here raises this handler again.
    if (mAutoRangeBusy)
        return;
    mAutoRangeBusy = true;
    if (number(kScale) >= 1 && RangeSettings::current().gf_Expander()) {
        setChecked(kAutoRange, false);
        tell(QStringLiteral("自动量程适用于：量程<=0.5A"));
    }
    if (mDesc.rateField >= 0 && fieldValue(mDesc.rateField) > 0.01f) {
        setChecked(kAutoRange, false);
        tell(QStringLiteral("自动量程适用于：扫描速率<=0.01V/S"));
    }
    // Read after both tests, since either may have taken the tick away again. A refused tick thus
    // ends with the range combo enabled, an accepted one with it disabled.
    const bool manual = !checked(kAutoRange);
    setEnabled(QString::fromUtf8(mDesc.scaleLabel), manual);
    setEnabled(kScale, manual);
    mAutoRangeBusy = false;
}

// ---- Filter frame ----

void ParamDialogModel::filterEnableClick(bool on)
{
    if (on) {
        setEnabled(kFilterAuto, true);
        setVisible(kFilterLabel, true);
        // A frequency that is already set, as when activate() ticks the box, leaves the automatic
        // box as it stands, so a manual choice survives reopening.
        if (mHost.gFilterFreq() == 0)
            setChecked(kFilterAuto, true);
        setEnabled(kFilterManual, !checked(kFilterAuto));
    } else {
        setEnabled(kFilterAuto, false);
        setEnabled(kFilterManual, false);
        setVisible(kFilterLabel, false);
        // The zero is what activate() later reads as "filter off"; without it the box would come
        // back ticked.
        mHost.gFilterFreq() = 0;
    }
}

void ParamDialogModel::filterAutoClick(bool on)
{
    setEnabled(kFilterManual, !on);
    if (on)
        calcFilterFreq();
}

void ParamDialogModel::showChildDialog(const QString& formName)
{
    mHost.showChildDialog(formName);
    // Our own child dialog closed: the dialog is active again.
    activate();
}

void ParamDialogModel::manualFilterClick()
{
    showChildDialog(kManualFilterDialog);
    // The activation after the child dialog refreshes the filter tick and label but not the mains
    // box. This call brings that box into line with the new frequency.
    showFilterFreq();
}

void ParamDialogModel::calcFilterFreq()
{
    mHost.gFilterFreq() = autoFilterFrequency(gTechnicPara.piRatioScan);
    showFilterFreq();
}

void ParamDialogModel::showFilterFreq()
{
    const float f = mHost.gFilterFreq();
    setText(kFilterLabel, QStringLiteral("滤波频率(Hz) =") + plainNumberText(f));
    // Mains suppression is offered for 0 < f <= 50. A rate of 1 V/s gives an automatic 50 Hz and
    // keeps the box available; a jump to 500 Hz disables it and takes the tick away.
    const bool mainsPossible = f > 0 && f <= 50;
    setEnabled(kMains, mainsPossible);
    if (!mainsPossible)
        setChecked(kMains, false);
}

bool ParamDialogModel::mainsRounding()
{
    // The result tells lostFocus() whether the mains box may keep its tick, not whether anything
    // was rounded: a rate of 0 or less also gives true, so the user does not get a second message
    // for it.
    TechnicPara& p = gTechnicPara;
    if (roundScanForMains(p.piRatioScan, p.piEvIncrement))
        return true;
    // A rate of 0 or less has failed its own check and been reported there.
    if (!(p.piRatioScan > 0))
        return true;
    // The rounding to four decimals would make the increment 0 and then divide by it.
    tell(QStringLiteral("采样间隔小于0.00005V，无法抑制工频干扰。请增大<采样间隔>。"), QStringLiteral("抑制工频干扰"));
    return false;
}

float autoFilterFrequency(float scanRate)
{
    static constexpr float kSteps[] = {1000000, 100000, 10000, 1000, 500, 250, 50, 25,
                                       10,      5,      2.5f,  1,    0.5f, 0.25f, 0.1f, 0.01f};
    // The table runs from high to low, so the first step not above x is the largest that fits. A
    // rate of 0.1 V/s gives x = 20 and picks 10 Hz. When x lies below 0.01, as for a rate of 0,
    // the result is 0.001 Hz.
    const float x = scanRate / 0.005f;
    for (float f : kSteps)
        if (f <= x)
            return f;
    return 0.001f;
}

bool roundScanForMains(float& scanRate, float& increment)
{
    const float inc = float(readValueText(formatPicture(increment, QStringLiteral("0.0000"))));
    // An increment that rounds to 0 or a rate that failed its check would divide by zero;
    // the scan is then left as it stands.
    if (!(inc > 0) || !(scanRate > 0))
        return false;
    increment = inc;
    // Steps per second, taken with the increment already rounded, so that the new rate fits the
    // increment the user will see.
    const float r = scanRate / inc;
    if (r >= 50) {
        // Adding 25 before the floor picks the nearest multiple of 50 steps per second. With an
        // increment of 0.001 V, a rate of 0.13 gives r = 130, 155 / 50 floors to 3, n = 150 and
        // the rate becomes 0.15; a rate of 0.12 gives n = 100 and 0.1.
        const double n = std::floor(roundHalfEven(double(r + 25.0f)) / 50) * 50;
        scanRate = float(readValueText(formatPicture(double(inc) * n, QStringLiteral("0.0000"))));
    } else {
        // Below 50 steps per second the time of a step, in milliseconds, goes to the nearest
        // multiple of 20. An increment of 0.001 V at 0.03 V/s takes 33.3 ms; 43 / 20 floors to 2,
        // so the step lasts 0.04 s and the rate becomes 0.025.
        const double k = std::floor(roundHalfEven(double(inc / scanRate * 1000.0f + 10.0f)) / 20);
        if (!(k >= 1))
            return false; // no whole number of mains periods to a sample
        scanRate = float(readValueText(formatPicture(double(inc) / (k * 0.02), QStringLiteral("0.000000###"))));
    }
    return true;
}

} // namespace kvn::dialogs
