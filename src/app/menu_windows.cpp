/*
 * Runs the menu items that open another window from a constant table. A lookup by menu item gives
 * a row, and running that row makes its check, shows or hides the window and then does its
 * follow-up, in that order. The detector experiment and the stirrer have functions of their own,
 * the first branching on a choice read from the shell globals. Windows are reached by name through
 * WindowShower and the instrument through hooks, while technique choices go straight into the
 * global gTechnicPara.
 */
#include "core/hook.h"
#include "app/menu_windows.h"

#include "app/runtime_config.h"
#include "app/shell_state.h"
#include "core/user_messages.h"
#include "technique/factory_examples.h"
#include "technique/technic_para.h"

namespace kvn::app {

namespace {

using M = ShowMode;
// Check and follow-up default to None. Two rows may name one window, as those for D1 and F3 do to
// show and hide it, but a menu item may stand only once because the lookup stops at its first
// match.
const MenuWindowDesc kWindows[] = {
    {u"menu_DataList", u"FList", M::Modal},
    {u"menu_StdAdd", u"FAdd", M::Modeless},
    {u"menu_StdCurve", u"FStd1", M::Modeless},
    {u"宏方法", u"frm宏方法", M::Modeless},
    {u"设定电解池", u"frmSetPara000电解池", M::Modal, Before::None, After::ZoomFull},
    {u"menu_设定滤波器", u"frmSetPara000滤波器", M::Modal},
    {u"menu_输出模拟电压", u"frm_输出模拟电压", M::Modal},
    {u"menu_高压电源", u"Frm高压电源", M::Modeless},
    {u"menu_调整个性化显图", u"frm_显示调整显图位置", M::Modal},
    {u"menu_编辑备注1", u"frmEditRemark1", M::Modal, Before::None, After::Redraw},
    {u"menu_编辑备注2", u"frmEditRemark2", M::Modal, Before::None, After::Redraw},
    {u"menu_gOption", u"FG", M::Modal, Before::None, After::AxisDirectionAndRedraw},
    {u"menu_ConfigComm", u"FCc", M::Modal},
    {u"menu_扩展器设置", u"FEx", M::Modal},
    {u"menu_自动备份设置", u"FAutoBak", M::Modal},
    {u"menu_iR降补偿设置", u"FIR", M::Modal},
    {u"menu_仪器浮地设置", u"frm仪器浮地设置", M::Modal, Before::FloatingMode, After::ResetABoard},
    {u"menu_仪器槽压设置", u"frm仪器槽压设置", M::Modal, Before::HighCellVoltage},
    {u"menu_标定电位电流", u"frm标定电位电流", M::Modal},
    {u"menu_HighSet", u"FHighSet", M::Modal, Before::None, After::CalibrationStart},
    {u"menu_ZeroFull", u"FZeroFull", M::Modal},
    {u"menu_QC", u"FQC", M::Modal},
    {u"menu_DispV", u"D2", M::Modeless},
    {u"menu_DisplayReceiveData", u"D1", M::Modeless},
    {u"menu_CloseReceiveData", u"D1", M::Hide},
    {u"menu_DisplayWave", u"F3", M::Modeless},
    {u"menu_CloseWave", u"F3", M::Hide},
    {u"menu_Ver", u"FV", M::Modal},
};

// The impedance calibration run that the reference dialog asks for, of the reference's
// version 3 (the reference holds the version its run packs).
void startCalibration(const MenuWindowServices& s)
{
    constexpr std::int32_t kVersion = 3;
    // Technique, state and version are all set before RunExe, which comes last so that the run
    // finds them.
    gTechnicPara.plnumtechnic = 131;
    gParaState = 2;
    call(s.setImpeCalVersion, kVersion);
    call(s.setStatusPanel, 3, QStringLiteral("阻抗标校版本 = %1").arg(kVersion));
    call(s.RunExe);
}

} // namespace

std::span<const MenuWindowDesc> menuWindowTable() { return kWindows; }

// The result points into the static table, so it stays valid and is not the caller's to delete; an
// item without a row gives nullptr.
const MenuWindowDesc* menuWindowFor(const QString& menuItem)
{
    for (const MenuWindowDesc& w : kWindows)
        if (w.item() == menuItem)
            return &w;
    return nullptr;
}

void runMenuWindowCommand(const MenuWindowDesc& desc, WindowShower& windows,
                          const MenuWindowServices& s, UserMessages& messages)
{
    bool open = true;
    switch (desc.before) {
    case Before::None: break;
    case Before::FloatingMode:
        // An unset hook is read as an empty string and compared like a real reply.
        if ((s.ReadFloatMode ? s.ReadFloatMode() : QString()) != cfg::kFloatYes) {
            messages.inform(kNoFloatModeMessage);
            open = false;
        }
        break;
    case Before::HighCellVoltage: {
        const std::int32_t suffix = s.ReadTypeSuffix ? s.ReadTypeSuffix() : 0;
        // Suffixes 22 to 25 pass, so 21 and 26 are refused, and so is the 0 that stands for an
        // unset hook.
        if (suffix < 22 || suffix > 25) {
            messages.inform(kNoHighVoltageMessage, kNoHighVoltageTitle);
            open = false;
        }
        break;
    }
    }
    // A refused check skips only the show; the follow-up step below is reached either way.
    if (open)
        windows.show(desc.windowName(), desc.show);
    switch (desc.after) {
    case After::None: break;
    case After::ZoomFull: call(s.menu_ZoomFull_Click); break;
    case After::Redraw: call(s.ReDrawCurve); break;
    case After::AxisDirectionAndRedraw:
        call(s.ShowAxisDirection);
        call(s.ReDrawCurve);
        break;
    // Whether or not the dialog opened, so that the floating or earthed setting holds.
    case After::ResetABoard: call(s.ResetABoard); break;
    // The modal show has returned by now, so the tag read here is what the dialog left behind.
    case After::CalibrationStart:
        if (windows.tag(desc.windowName()) == kCalibrateTag)
            startCalibration(s);
        else
            windows.setTag(desc.windowName(), QString());
        break;
    }
}

void runDetectorExperiment(WindowShower& windows, const MenuWindowServices& s, ShellGlobals& g)
{
    windows.show(kDetectorChooser, ShowMode::Modal);
    // Read only after the modal chooser has returned. Choice 1 gives technique 11, 2 gives 61, 3
    // opens the FAdd window, and other values change nothing.
    const std::int32_t choice = g.gDetectorChoice;
    if (choice == 1 || choice == 2) {
        const std::int16_t code = choice == 1 ? 11 : 61;
        if (s.enableChooserOption)
            s.enableChooserOption(code);
        // The number is stored before its defaults are loaded; the view and menu_SetPara follow,
        // so that they meet the new technique.
        gTechnicPara.plnumtechnic = code;
        g.gHeadLine.clear();
        SetDefaultPara(code);
        call(s.ApplyTechView);
        call(s.menu_SetPara);
    } else if (choice == 3) {
        windows.show(QStringLiteral("FAdd"), ShowMode::Modeless);
    }
}

bool toggleStirrer(bool checked, const MenuWindowServices& s)
{
    // The argument is the mark before the click. The new mark is returned even when no stirrer
    // hook is set.
    const bool on = !checked;
    if (s.SetStirrer)
        s.SetStirrer(on);
    return on;
}

} // namespace kvn::app
