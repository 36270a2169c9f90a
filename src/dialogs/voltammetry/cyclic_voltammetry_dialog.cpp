/*
 * Describes the cyclic voltammetry dialog for code 13 and adds endless cycling to the shared
 * cyclic sweep. makeDesc gathers the tables and hooks, some taken straight from the cyclic
 * namespace and some defined here to account for Check_无限循环. That box selects the segment limit,
 * the even-count rule, the advice in the messages and the sample limit of 确定. Its toggle handler
 * remembers the earlier segment count so that unticking can bring it back.
 */
#include "dialogs/voltammetry/cyclic_voltammetry_dialog.h"

#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/cyclic_sweep.h"

#include <array>
#include <limits>
#include <memory>

namespace kvn::dialogs {

namespace {

const QString kEndless = QStringLiteral("Check_无限循环");
const QString kEndlessLabel = QStringLiteral("Label_无限循环");
const QString kCapacitanceButton = QStringLiteral("Cmd_设置电极体系及电容属性");

constexpr std::array<std::int16_t, 1> kCodes{13};
constexpr std::array<HelpTopic, 1> kHelp{{{13, 2020103}}};

bool endless(const ParamDialogModel& m) { return m.checked(kEndless); }

std::int32_t segmentLimit(const ParamDialogModel& m)
{
    return endless(m) ? cyclic::kMaxSamplesEndlessSegments : cyclic::kMaxSamples;
}

// Endless cycling keeps the last segments in pairs: an even count.
void segmentRule(ParamDialogModel& m)
{
    std::int32_t& n = gTechnicPara.plnumsegment;
    if (!endless(m))
        return;
    // Rounds up to even, so 7 becomes 8 and 8 stays. The 64-bit sum keeps the + 1 from overflowing
    // at the top of the range, where the result is capped at 2147483646, the largest even int32.
    const std::int64_t even = (std::int64_t(n) + 1) / 2 * 2;
    n = even > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() - 1
                                                        : std::int32_t(even);
}

constexpr std::array<FieldDesc, 10> kFields = cyclic::fields(segmentRule);

constexpr std::array<ControlDesc, 5> kControls{{
    {"Check_CBE2", ControlKind::Check, "", "Frame_Run"},
    {"Check_无限循环", ControlKind::Check, "", "Frame_Run"},
    {"Label_无限循环", ControlKind::Label, "无限循环(保留最后8段数据)", "Frame_Run"},
    {"Label_扫描时间", ControlKind::Label, "", "Frame_Run"},
    {"Cmd_设置电极体系及电容属性", ControlKind::Button, "设置电极体系及电容属性", nullptr},
}};

void tell(const QString& text, const QString& title)
{
    UserMessages::current().inform(text, title, MsgIcon::None);
}

void onChange(ParamDialogModel& m, FieldIndex i)
{
    // Only the segment count has a cut-back of its own; edits to other fields leave here.
    if (i != 7)
        return;
    // Endless cycling is suggested only when its toggle would accept it. 5 V/s at 0.01 V is 500
    // samples a second, just within the limit; 10 V/s is not.
    const bool proposeEndless = !endless(m) && cyclic::samplesPerSecond(gTechnicPara) <= cyclic::kMaxEndlessRate;
    cyclic::segmentChange(m, segmentLimit(m),
                          proposeEndless ? QStringLiteral("。如要增加扫描段数，请启用“无限循环”、或增大<采样间隔>。")
                                         : QStringLiteral("。如要增加扫描段数，请增大<采样间隔>。"));
}

void install(ParamDialogModel& m)
{
    cyclic::installSecondVertexBox(m);
    m.setChecked(QStringLiteral("Check_Stir"), true);
    m.setEnabled(kEndlessLabel, false);
    ParamDialogModel* model = &m;
    // mSavedSegments: the count when the box was last ticked, back when it is unticked.
    auto saved = std::make_shared<std::int32_t>(0);
    // The handler shares ownership of the saved count, which therefore lives on after install
    // returns.
    m.onToggle(kEndless, [model, saved](bool on) {
        TechnicPara& p = gTechnicPara;
        model->setEnabled(kEndlessLabel, on);
        if (!on) {
            // Restored before the refill, so that the boxes show the old count and not the endless
            // maximum.
            p.plnumsegment = *saved;
            model->fillFields(); // cuts the count back to the smaller maximum
            return;
        }
        *saved = p.plnumsegment;
        // The count is saved above, ahead of this test: if clearing the box below runs the handler
        // again, its untick branch puts back the same count.
        if (cyclic::samplesPerSecond(p) > cyclic::kMaxEndlessRate) {
            tell(QStringLiteral("数据传输率超限，无法启用“无限循环”，请降低<扫描速率>、或增大<采样间隔>。"),
                 QStringLiteral("数据传输率检测"));
            model->setChecked(kEndless, false);
            return;
        }
        // With 1000 points a segment, 16777000 samples give 16777 segments, made even as 16776.
        const std::int32_t max = cyclic::maxSegments(p, cyclic::kMaxSamplesEndlessSegments);
        p.plnumsegment = max;
        tell(QStringLiteral("最大扫描段数 = ") + QString::number(max) +
                 QStringLiteral("，将被填入<扫描段数>框，可以修改减少此值。"),
             QStringLiteral("最大扫描段数"));
        model->fillFields();
    });
    m.onClick(kCapacitanceButton, [model] { model->showChildDialog(QString::fromUtf8(kCapacitanceForm)); });
}

bool derive(ParamDialogModel& m)
{
    // The two modes differ in sample limit and in advice: only the normal one can still point to
    // endless cycling as a way out.
    if (endless(m))
        return cyclic::deriveCyclic(cyclic::kMaxSamplesEndless,
                                    QStringLiteral("，已超过16777200， 请减少<扫描段数>、或增大<采样间隔>。"));
    return cyclic::deriveCyclic(cyclic::kMaxSamples,
                                QStringLiteral("，已超过1280000， 请减少<扫描段数>、或增大<采样间隔>、或启用<无限循环>。"));
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kCyclicVoltammetryForm;
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 8000;
    s.help = kHelp;
    s.trigger = CheckTrigger::LostFocusAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.frames = FrameEnrich | FrameE2 | FrameFilter | FrameAutoRange | FrameOpenE | FrameQuietE | FrameStir;
    // The quiet potential follows piEvStart because the sweep begins there; piEvInit is the second
    // vertex in this dialog.
    s.quietFollows = &TechnicPara::piEvStart;
    // Index of the scan rate in kFields, which has to change along with the field numbering.
    s.rateField = 5;
    s.extraControls = kControls;
    s.afterField = cyclic::secondVertexFollows;
    s.beforeFill = cyclic::fillSecondVertexBox;
    s.afterFill = cyclic::showScanTime;
    s.onChange = onChange;
    s.derive = derive;
    s.install = install;
    s.width = 7600;
    return s;
}

} // namespace

const DialogDesc& cyclicVoltammetryDialog()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
