/*
 * Describes the dialog for code 15, a sweep up to a higher potential and back, with a current
 * density limit and an action for each direction. The limits are typed per area, so densityRange
 * divides the chosen current range by the electrode area, and checkAll compares both limits with
 * that. checkAll copies the limits into gTechnicPara; derive then tests the span, sets the quiet
 * potential and fixes two segments. Opening the cell dialog can reload the parameters, so its
 * button handler saves the typed inputs first and puts them back afterwards.
 */
#include "dialogs/voltammetry/potentiodynamic_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/sample_plan.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

const QString kAnodic = QStringLiteral("Text_阳极限流");
const QString kCathodic = QStringLiteral("Text_阴极限流");
const QString kDensityLabel = QStringLiteral("Label_ScaleMidu");
const QString kRange = QStringLiteral("Combo_AScale");
const QString kCellButton = QStringLiteral("Cmd_电解池");
const char* const kAnodicGroup = "Option_阳极控制";
const char* const kCathodicGroup = "Option_阴极控制";
const QString kCellDialog = QStringLiteral("frmSetPara000电解池");

constexpr std::array<std::int16_t, 1> kCodes{15};

// There is no field 0: the quiet potential is not asked for, and derive sets it from the initial
// potential.
constexpr std::array<FieldDesc, 5> kFields{{
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
    field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f),
    divisor(field(4, "扫描速率(V)", T::of(&P::piRatioScan), "0.######", 0.000001f, 20000.0f)),
    divisor(field(5, "采样间隔(V)", T::of(&P::piEvIncrement), "0.#######", 0.0000125f, 0.5f)),
}};

constexpr std::array<ControlDesc, 16> kControls{{
    {"Label1", ControlKind::Label, "本方法采用阳极电流为正原则", nullptr},
    {"Label_ScaleMidu", ControlKind::Label, "电流密度量程(A/cm^2) =", "Frame_Run"},
    {"Frame1", ControlKind::Frame, "正向扫描（阳极极化）", nullptr},
    {"Label_阳极限流", ControlKind::Label, "阳极限流(A/cm^2)", "Frame1"},
    {"Text_阳极限流", ControlKind::Text, "", "Frame1"},
    {"Label2", ControlKind::Label, "当实测电流密度大于阳极限流时：", "Frame1"},
    {"Option_阳极控制(0)", ControlKind::Option, "不控制", "Frame1", "Option_阳极控制", 0},
    {"Option_阳极控制(1)", ControlKind::Option, "停止", "Frame1", "Option_阳极控制", 1},
    {"Option_阳极控制(2)", ControlKind::Option, "反向扫描", "Frame1", "Option_阳极控制", 2},
    {"Frame2", ControlKind::Frame, "反向扫描（阴极极化）", nullptr},
    {"Label_阴极限流", ControlKind::Label, "阴极限流(A/cm^2)", "Frame2"},
    {"Text_阴极限流", ControlKind::Text, "", "Frame2"},
    {"Label3", ControlKind::Label, "当实测电流密度小于阴极限流时：", "Frame2"},
    {"Option_阴极控制(0)", ControlKind::Option, "不控制", "Frame2", "Option_阴极控制", 0},
    {"Option_阴极控制(1)", ControlKind::Option, "停止", "Frame2", "Option_阴极控制", 1},
    {"Cmd_电解池", ControlKind::Button, "电解池", nullptr},
}};

void tell(const QString& text, const QString& title = QString())
{
    UserMessages::current().inform(text, title, MsgIcon::None);
}

// The density range the limits are compared with: the current range over the electrode area.
float densityRange(const ParamDialogModel& m)
{
    // Dividing by 1 in place of a zero area keeps the result finite. A 0.1 A range on 0.5 cm^2
    // gives 0.2 A/cm^2.
    const float area = gTechnicPara.piMultiArer;
    return m.number(kRange) / (area != 0 ? area : 1.0f);
}

void showDensityRange(ParamDialogModel& m)
{
    m.setText(kDensityLabel,
              QStringLiteral("电流密度量程(A/cm^2) =") + formatPicture(densityRange(m), QStringLiteral("0.000###E-00")));
}

void activated(ParamDialogModel& m)
{
    m.host().chooseLineWidth(2);
    // Corrects the stored area as well, so other readers of the parameter do not meet the zero
    // that densityRange guards against.
    if (gTechnicPara.piMultiArer == 0)
        gTechnicPara.piMultiArer = 1;
}

void afterFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    // The limits and actions are not part of kFields, so the ordinary fill does not cover them and
    // they are shown here.
    m.setText(kAnodic, formatPicture(p.Condition1Value, QStringLiteral("0.000######")));
    m.setText(kCathodic, formatPicture(p.Condition2Value, QStringLiteral("0.000######")));
    // Selects only indexes that have an option. The anodic group has three, the third reversing
    // the sweep; the cathodic group has just two. A stored value outside them leaves the selection
    // alone.
    if (p.NumCondition1En >= 0 && p.NumCondition1En <= 2)
        m.selectOption(kAnodicGroup, p.NumCondition1En);
    if (p.NumCondition2En >= 0 && p.NumCondition2En <= 1)
        m.selectOption(kCathodicGroup, p.NumCondition2En);
    // After the refill, so that a freshly loaded example shows its own range.
    showDensityRange(m);
}

bool checkAll(ParamDialogModel& m)
{
    // Stops at the first field that fails, so the limits below are not tested against parameters
    // that were refused.
    for (FieldIndex i : {1, 2, 3, 4, 5}) {
        m.checkField(i);
        if (!m.mFieldOK)
            return false;
    }
    TechnicPara& p = gTechnicPara;
    // The single-precision 80 % of the range against the typed limit in double precision.
    const double allowed = double(0.8f * densityRange(m));
    const double anodic = readValueText(m.text(kAnodic));
    // Written as a negated comparison so that NaN is refused as well. With a 0.1 A range and an
    // area of 1 the bound is 0.08 A/cm^2: a limit of 0.05 passes and 0.09 is refused.
    if (!m.checked(QStringLiteral("Check_自动量程")) && !(std::fabs(anodic) < allowed)) {
        tell(QStringLiteral("请增大<量程>，或降低<阳极限流>。"));
        return false;
    }
    p.Condition1Value = float(anodic);
    const double cathodic = readValueText(m.text(kCathodic));
    // The magnitude is compared, so a negative cathodic limit is held to the same bound as a
    // positive one.
    if (!(std::fabs(cathodic) <= allowed)) {
        tell(QStringLiteral("请增大<量程>，或降低<阴极限流>。"));
        return false;
    }
    p.Condition2Value = float(cathodic);
    return true;
}

bool derive(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    if (std::fabs(p.piEvFinal - p.piEvInit) < 0.01f) {
        tell(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"));
        return false;
    }
    // The first leg has to be the rising, anodic one, since each limit and action belongs to a
    // fixed direction.
    if (p.piEvFinal < p.piEvInit) {
        tell(QStringLiteral("终止电位应高于起始电位。"));
        return false;
    }
    p.piEvQuiet = p.piEvInit; // the run rests at the initial potential
    // Copies again, so the call cannot change the typed rate or increment through its arguments.
    float rate = p.piRatioScan;
    float increment = p.piEvIncrement;
    if (!CalcSampleSweep(rate, increment))
        return false;
    // One segment up and one back. There is no box for the count, and it is set only once the plan
    // has been accepted.
    p.plnumsegment = 2;
    return true;
}

void install(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    // Choices are stored as soon as they are made, unlike the two limit texts, which wait for
    // checkAll.
    m.onSelect(QString::fromUtf8(kAnodicGroup), [](int i) { gTechnicPara.NumCondition1En = i; });
    m.onSelect(QString::fromUtf8(kCathodicGroup), [](int i) { gTechnicPara.NumCondition2En = i; });
    // The density label depends on the range box, so it has to be worked out again whenever that
    // text changes.
    m.onTextChange(kRange, [model] { showDensityRange(*model); });
    // Back from the cell dialog the boxes keep what the user typed, whatever the
    // re-activation loads.
    m.onClick(kCellButton, [model] {
        // Copies of the texts, taken before the child dialog opens; reading them afterwards could
        // return reloaded values.
        std::vector<std::pair<FieldIndex, QString>> typed;
        for (const FieldDesc& f : model->desc().fields)
            typed.emplace_back(f.index, model->fieldText(f.index));
        const QString range = model->text(kRange), anodic = model->text(kAnodic), cathodic = model->text(kCathodic);
        const int anodicAction = model->selectedOption(kAnodicGroup);
        const int cathodicAction = model->selectedOption(kCathodicGroup);
        model->showChildDialog(kCellDialog);
        // A negative index means no option was selected, so there is nothing to put back.
        if (anodicAction >= 0)
            model->selectOption(kAnodicGroup, anodicAction);
        if (cathodicAction >= 0)
            model->selectOption(kCathodicGroup, cathodicAction);
        for (const auto& [i, text] : typed)
            model->setFieldText(i, text);
        // The range and limits are boxes outside the field table and need restoring by name.
        model->setText(kRange, range);
        model->setText(kAnodic, anodic);
        model->setText(kCathodic, cathodic);
    });
    // The descriptor sets no help table, so the button gets its own handler, which passes topic 0.
    m.onClick(QStringLiteral("Cmd_Help"), [model] { model->host().ShowHelpTopic(0); });
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kPotentiodynamicForm;
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 7400;
    // The cyclic and linear dialogs also check when a field loses focus; here the checks are tied
    // to 应用 and 确定, where checkAll can weigh the limits against the range together.
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = FrameAutoRange | FrameOpenE;
    // The scan rate is field 4 in this table.
    s.rateField = 4;
    s.extraControls = kControls;
    s.activated = activated;
    // Fills the limit boxes, the two action groups and the density label, which depend on the
    // parameters just loaded.
    s.afterFill = afterFill;
    s.checkAll = checkAll;
    s.derive = derive;
    s.install = install;
    s.factory = FactoryOnActivation::LoadOnly;
    s.scaleCaption = "电流量程(A)";
    s.formCaption = "环形扫描";
    s.xDirection = 1;
    s.yDirection = 1;
    s.width = 9000;
    return s;
}

} // namespace

const DialogDesc& potentiodynamicDialog()
{
    // A single descriptor, built at the first request and then reused.
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
