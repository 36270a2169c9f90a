/*
 * Opens the parameter dialog of the current technique from the menu and settles what becomes of
 * the parameter set afterwards. A technique code is looked up in a table of code ranges, which
 * gives the way the dialog is shown and, where the row names one, its form name; otherwise the
 * technique catalogue supplies the name. The parameter set and the tables beside it are backed up
 * before the dialog can write to them. The dialog reports through gParaDialogOK: -1 confirms the
 * set, and anything else leads to a stop or to the backup being put back.
 */
#include "dialogs/param_dispatch.h"

#include "core/run_state.h"
#include "core/user_messages.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_para.h"

#include <array>

namespace kvn::dialogs {

namespace {

using W = DialogWay;

// The ranges do not overlap, so the order of the rows does not change a lookup. The array length
// counts 52 usable rows plus the sentinel, which has to stay last because parameterDialogTable
// cuts off the final entry.
constexpr std::array<DispatchRow, 53> kTable{{
    {11, 12, "frmSetPara011线性扫描Iv", W::Late},
    {13, 13, "frmSetPara013线性扫描循环Iv", W::Late},
    {15, 15, "frmSetPara015动电位扫描Iv", W::Late},
    {21, 27, "frmSetPara021阶梯Iv", W::Late}, // 24-26 are no techniques, but would open it
    {31, 33, "frmSetPara031方波Iv", W::Late},
    {41, 42, "frmSetPara041差示Iv", W::Late},
    {43, 43, "frmSetPara043常规Iv", W::Late},
    {44, 44, "frmSetPara044差示常规Iv", W::Late},
    {51, 52, "frmSetPara051单电位阶跃It", W::Late},
    {53, 54, "frmSetPara053多电位阶跃It", W::Late},
    {61, 62, "frmSetPara061恒电位电解It", W::Late},
    {63, 64, "frmSetPara063恒电位溶出It", W::Late},
    {66, 66, nullptr, W::Direct},
    {71, 71, nullptr, W::Direct},
    {72, 72, nullptr, W::Direct},
    {73, 73, nullptr, W::Direct},
    {77, 77, nullptr, W::Direct},
    {81, 86, nullptr, W::Direct},
    {91, 91, nullptr, W::Direct},
    {92, 92, nullptr, W::Direct},
    {101, 101, "frmSetPara101塔菲尔2", W::Corrosion},
    {106, 106, "frmSetPara106点蚀电位", W::Corrosion},
    {111, 115, "frmSetPara111交流Iv", W::Direct},
    {131, 131, "frmSetPara131交流阻抗", W::Late131},
    {132, 132, "frmSetPara132阻抗电位", W::Late},
    {133, 133, "frmSetPara133阻抗时间", W::Late},
    {141, 141, nullptr, W::Direct},
    {142, 142, nullptr, W::Direct},
    {143, 143, nullptr, W::Direct},
    {151, 151, nullptr, W::Direct},
    {152, 152, nullptr, W::Direct},
    {153, 153, nullptr, W::Direct},
    {155, 155, nullptr, W::Direct},
    {156, 156, nullptr, W::Direct},
    {159, 159, nullptr, W::Direct},
    {161, 161, nullptr, W::Direct161},
    {166, 166, "frmSetPara166恒电位间歇滴定", W::Late},
    {171, 171, "frmSetPara171微分电容电位", W::Late},
    {172, 172, "frmSetPara172微分电容频率", W::Late172},
    {181, 181, nullptr, W::Direct},
    {206, 206, nullptr, W::Direct},
    {207, 207, nullptr, W::Direct},
    {211, 211, nullptr, W::Direct},
    {212, 212, nullptr, W::Direct},
    {220, 220, nullptr, W::Direct},
    {221, 221, nullptr, W::Direct},
    {251, 251, nullptr, W::Direct},
    {261, 261, nullptr, W::Direct},
    {271, 271, nullptr, W::Direct},
    {272, 272, nullptr, W::Direct},
    {273, 273, nullptr, W::Direct},
    {274, 274, nullptr, W::Direct},
    {0, -1, nullptr, W::None}, // sentinel: no code falls into it
}};

// Tables beside the set that dialogs write.
struct DialogTables {
    std::array<float, 32> stepValue{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 32> batCurrent{};
    std::array<float, 32> batTime{};
    std::array<float, 128> batLimit{};
    std::array<std::int16_t, 32> showLimitLine{};
    std::array<std::int32_t, 15> acBandPoints{};
    std::array<std::int32_t, 15> acBandCycles{};
    // This one is a member of gTechnicPara; the other values here come from globals of their own.
    float IaScaleE2 = 0;
    float evE2 = 0;
    std::int32_t wavesPerPoint = 0;
    std::int32_t slice = 0;
    float materialArea = 0, materialLength = 0, materialWidth = 0, materialThickness = 0;
    float diameterFactor = 0, thicknessFactor = 0, spacingFactor = 0;
    // The battery dialogs write these as the user types or before a refusal.
    std::array<std::int16_t, 2> runCheckFlags{};
    float activeMass = 0, electrodeSystem = 0;
};

// There is a single backup, so a second BackupDialogTables overwrites the first. It starts out as
// zeros, and a restore without a backup before it would clear the tables.
DialogTables gTablesBackup;

} // namespace

std::span<const DispatchRow> parameterDialogTable() { return std::span(kTable).first(kTable.size() - 1); }

// Walks the rows until one encloses the code: 23 falls into 21 to 27 and gets that row, while 55
// lies between 54 and 61 and gets a row of way None.
DispatchRow dispatchFor(int code)
{
    for (const DispatchRow& r : parameterDialogTable())
        if (r.first <= code && code <= r.last)
            return r;
    return DispatchRow{std::int16_t(code), std::int16_t(code), nullptr, W::None};
}

QString parameterDialogName(int code)
{
    const DispatchRow r = dispatchFor(code);
    // Tested before the catalogue is asked, so a code without a row has no dialog name even if the
    // catalogue knows the technique.
    if (r.way == W::None)
        return QString();
    if (r.dialog)
        return QString::fromUtf8(r.dialog);
    const TechnicInfo* t = findTechnic(code);
    return t ? technicDialog(*t) : QString();
}

// A value added to DialogTables needs a line here and one in RestoreDialogTables. With the line
// missing here, a restore would write the zero default over the live value.
void BackupDialogTables()
{
    DialogTables& b = gTablesBackup;
    b.stepValue = gStepValue;
    b.stepTime = gStepTime;
    b.batCurrent = gBatCurrent;
    b.batTime = gBatTime;
    b.batLimit = gBatLimit;
    b.showLimitLine = gShowLimitLine;
    b.acBandPoints = gAcBandPoints;
    b.acBandCycles = gAcBandCycles;
    b.IaScaleE2 = gTechnicPara.IaScaleE2;
    b.evE2 = gEvE2;
    b.wavesPerPoint = gWavesPerPoint;
    b.slice = gSlice;
    b.materialArea = gMaterialArea;
    b.materialLength = gMaterialLength;
    b.materialWidth = gMaterialWidth;
    b.materialThickness = gMaterialThickness;
    b.diameterFactor = gDiameterFactor;
    b.thicknessFactor = gThicknessFactor;
    b.spacingFactor = gSpacingFactor;
    b.runCheckFlags = gRunCheckFlags;
    b.activeMass = gActiveMass;
    b.electrodeSystem = gElectrodeSystem;
}

void RestoreDialogTables()
{
    const DialogTables& b = gTablesBackup;
    gStepValue = b.stepValue;
    gStepTime = b.stepTime;
    gBatCurrent = b.batCurrent;
    gBatTime = b.batTime;
    gBatLimit = b.batLimit;
    gShowLimitLine = b.showLimitLine;
    gAcBandPoints = b.acBandPoints;
    gAcBandCycles = b.acBandCycles;
    gTechnicPara.IaScaleE2 = b.IaScaleE2;
    gEvE2 = b.evE2;
    gWavesPerPoint = b.wavesPerPoint;
    gSlice = b.slice;
    gMaterialArea = b.materialArea;
    gMaterialLength = b.materialLength;
    gMaterialWidth = b.materialWidth;
    gMaterialThickness = b.materialThickness;
    gDiameterFactor = b.diameterFactor;
    gThicknessFactor = b.thicknessFactor;
    gSpacingFactor = b.spacingFactor;
    gRunCheckFlags = b.runCheckFlags;
    gActiveMass = b.activeMass;
    gElectrodeSystem = b.electrodeSystem;
}

// Runs in the order question, technique choice, backup, dialog, verdict, refresh. The two early
// questions can end it before anything is backed up.
void menu_SetPara_Click(SetParaHost& host, ParamDialogRegistry& dialogs)
{
    TechnicPara& p = gTechnicPara;
    if (!host.AskSaveData())
        return;
    // Existing samples bring up the notice unless engineering mode is on, and only the answer 继续
    // goes further.
    if (p.plptwork > 0 && !host.engineeringMode()) {
        if (host.showNoticeModal() != QStringLiteral("继续"))
            return;
        host.clearNoticeTag();
        host.clearSingleCurveMode();
        // Filled in ahead of the backup, so the value survives a cancelled dialog.
        if (p.IaScaleE2 == 0)
            p.IaScaleE2 = p.piIaScale;
    }
    host.setMenuTag(QString());
    // Without a technique the user is first sent to choose one. If the code is still 0 afterwards,
    // dispatchFor finds no row and the command ends with the set not loaded.
    if (p.plnumtechnic == 0) {
        host.setMenuTag(QStringLiteral("Working"));
        host.menu_SetTech();
        host.setMenuTag(QString());
    }
    // Taken after the technique choice, so a cancelled dialog goes back to the values of the
    // technique just chosen.
    BackupTechnicPara();
    BackupDialogTables();
    RunState& run = host.runState();
    run.gOpenEWaitCount = 4;

    // Kept as a copy, so the tests for 101 and 131 further down refer to the technique the dialog
    // was opened for.
    const int code = p.plnumtechnic;
    const DispatchRow row = dispatchFor(code);
    const QString name = parameterDialogName(code);
    // A verdict is only ever the one of the dialog shown now: without a dialog, or with one
    // that hides without answering, the set counts as not confirmed.
    gParaDialogOK = 0;
    ParamDialogWindow* window = nullptr;
    if (row.way != W::None) {
        window = dialogs.window(name);
        if (!window)
            UserMessages::current().inform(QStringLiteral("本版本尚未提供该方法的参数窗口：") + name,
                                           QStringLiteral("设定电化学参数"), MsgIcon::Information);
    }
    if (window) {
        ParamDialogModel* model = dialogs.model(name);
        switch (row.way) {
        case W::Late131:
            host.prepareImpedanceDialog();
            [[fallthrough]];
        case W::Late:
        case W::Late172:
            if (row.way == W::Late172)
                host.setParaDialogRun();
            host.setOcpDisplayForm(model);
            // Has to be set before showModal, since the read-out runs while the dialog is open; it
            // is switched off again below.
            run.gMonitorOpenE = model->checked(QStringLiteral("Check_OpenE"));
            window->showModal();
            break;
        case W::Corrosion:
            host.resetABoard();
            // Two ticks of 100 ms give the A board 200 ms after its reset.
            host.waitTicks(2);
            if (p.plptwork > 0) {
                const MsgAnswer a = UserMessages::current().ask(
                    QStringLiteral("本操作将删除现有实验数据及图形! 是否继续？"), QString(), MsgIcon::Question,
                    MsgButtons::YesNo, MsgAnswer::No);
                // No dialog has been shown at this point, so the command leaves at once and
                // gParaState keeps its value.
                if (a != MsgAnswer::Yes)
                    return;
                p.plptwork = 0;
            }
            host.menu_ZoomFull_Click();
            window->showModal();
            break;
        case W::Direct:
        case W::Direct161:
            window->showModal();
            if (row.way == W::Direct161)
                host.setSetCycles(p.plnumsegment);
            break;
        case W::None:
            break;
        }
    }
    run.gMonitorOpenE = false;
    // Both parts are needed: a missing window leaves gParaDialogOK at the 0 set above, and a
    // dialog closed without an answer does the same.
    if (window && gParaDialogOK == -1) {
        gParaState = ParaConfirmed;
    } else {
        gParaState = ParaNotLoaded;
        // A cancelled 101 is stopped through menu_Stop and its values stay; 106, shown the same
        // way, is restored like the others.
        if (code == 101 && window) {
            host.menu_Stop();
        } else {
            RestoreTechnicPara();
            RestoreDialogTables();
        }
    }
    // From here on the steps run for a confirmed and a cancelled dialog alike, because a restore
    // changes the shown parameters too.
    host.ClearPeak();
    if (code == 131)
        host.menu_ZoomScale_Click();
    host.MakeTxtPara();
    host.RefreshMenu();
}

} // namespace kvn::dialogs
