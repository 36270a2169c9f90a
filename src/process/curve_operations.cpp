/*
 * Carries out the menu commands that convert, combine, filter or restore the main curve. Each
 * command hands its work to run() as a body, which returns false when the command is declined, and
 * the checks in a body come before its changes. No undo copy is offered; instead the blank,
 * averaging and impedance filter commands first save the curve with PackWorkYY and enable the
 * restore command, which reads gWorkYY back. The dual-potential conversions are reversed
 * separately, through the text in gSingleCurveMode.
 */
#include "process/curve_operations.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"
#include "process/conversions.h"
#include "process/spectrum_filters.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_para.h"

#include <algorithm>

namespace kvn::process {

const QString CurveOperations::kConvertTitle = QStringLiteral("曲线转换");
const QString CurveOperations::kE1Question = QStringLiteral("将E1曲线转换成单恒曲线，是否执行？");
const QString CurveOperations::kE2Question = QStringLiteral("将E2曲线转换成单恒曲线，是否执行？");
const QString CurveOperations::kBlankCountText =
    QStringLiteral("空白曲线样点数 不等于 主曲线样点数，不能进行空白扣除操作。");
const QString CurveOperations::kBlankCountTitle = QStringLiteral("空白扣除操作无效");
const QString CurveOperations::kAverageCountText = QStringLiteral("2条曲线的样点数不相等，不能进行信号平均操作。");
const QString CurveOperations::kAverageCountTitle = QStringLiteral("信号平均操作无效");
const QString CurveOperations::kRestoreQuestion = QStringLiteral("本操作将主曲线恢复成处理前的曲线。是否执行？");
const QString CurveOperations::kRestoreTitle = QStringLiteral("恢复处理前曲线");
const QString CurveOperations::kRestoreRefused = QStringLiteral("本方法不可恢复原始曲线。");

CurveOperations::CurveOperations(ProcessContext ctx, CurveOperationsState state, CurveOperationsUi& ui)
    : mCtx(ctx), mState(state), mUi(ui)
{
}

// The single way from the menu commands to runProcessEvent, so the rule of each operation is
// applied in the same manner.
bool CurveOperations::run(ProcessOp op, const std::function<bool()>& body)
{
    return runProcessEvent(op, ProcessEvent::Execute, mCtx, mNoUndo, body);
}

// Any answer other than Yes, a closed box included, counts as a refusal.
bool CurveOperations::askYes(const QString& question)
{
    return UserMessages::current().ask(question, kConvertTitle, MsgIcon::None, MsgButtons::YesNo, MsgAnswer::Yes) ==
           MsgAnswer::Yes;
}

void CurveOperations::menu_将电流时间曲线转换成电量时间曲线()
{
    run(ProcessOp::ChargeConversion, [this] {
        TechnicPara& p = mCtx.para;
        // Looked up from the old technique number, before that is overwritten. 0 means there is no
        // charge counterpart, and the curve and parameters are then left as they are.
        const std::int32_t code = chargeTechnique(p.plnumtechnic);
        if (code == 0)
            return false;
        p.plnumtechnic = code;
        // A code missing from the catalogue only leaves the displayed name unchanged; the
        // conversion goes on.
        if (const TechnicInfo* t = findTechnic(code))
            mUi.setTechnicName(technicCaption(*t));
        currentToCharge(mCtx.curve.y(), p.piperiodP);
        return true;
    });
}

void CurveOperations::menu_将线性扫描曲线转换成塔菲尔图()
{
    run(ProcessOp::TafelConversion, [this] {
        // Has to come first: a cancelled dialog must leave technique and curve alone, and the area
        // is read from the parameters only after it is confirmed.
        if (!mUi.cellDialogConfirmed())
            return false;
        TechnicPara& p = mCtx.para;
        p.plnumtechnic = 101;
        p.plNumydirection = 1;
        divideByArea(mCtx.curve.y(), p.piMultiArer);
        return true;
    });
}

void CurveOperations::menu_将E1曲线转换成单恒曲线()
{
    run(ProcessOp::E1Single, [this] {
        if (!askYes(kE1Question))
            return false;
        // Works on the parameters and the mode text alone; the curve is not passed, unlike in the
        // E2 conversion below.
        splitE1(mCtx.para, mState.gSingleCurveMode);
        return true;
    });
}

void CurveOperations::menu_将E2曲线转换成单恒曲线()
{
    run(ProcessOp::E2Single, [this] {
        if (!askYes(kE2Question))
            return false;
        splitE2(mCtx.para, mState.gSingleCurveMode, mCtx.curve);
        return true;
    });
}

void CurveOperations::menu_恢复双恒E1曲线及E2曲线()
{
    run(ProcessOp::RestoreDual, [this] {
        // An empty mode text means there is no split to reverse, and a nonzero NumE2Mode rules the
        // restore out as well. Both are tested before restoreDual() changes parameters or curve.
        if (mCtx.para.NumE2Mode != 0 || mState.gSingleCurveMode.isEmpty())
            return false;
        restoreDual(mCtx.para, mState.gSingleCurveMode, mCtx.curve);
        return true;
    });
}

// Shared by blank subtraction and averaging, which differ just in the combine function and the
// texts shown on a mismatch. The order matters: load, compare counts, save the curve, then
// combine.
bool CurveOperations::withBlank(const QString& text, const QString& title,
                                void (*combine)(std::span<float>, std::span<const float>))
{
    // A cancelled file dialog leaves the slot as it was; the count decides.
    mUi.loadBlankCurve();
    // Read after the dialog, since loading a file may change it. Samples are paired by index, so
    // 801 against 800 is refused before anything is saved or changed.
    const std::int32_t blankCount = mState.curves.gSlotCount[kSlotBlank];
    if (mCtx.curve.plptwork != blankCount) {
        UserMessages::current().inform(text, title, MsgIcon::None);
        return false;
    }
    // Has to precede the combination, or the restore command would bring back the processed curve.
    PackWorkYY(mState.work, mCtx.curve.plptwork);
    mUi.setRestoreEnabled(true);
    auto blank = [&](const FloatArray& a) {
        // Limited by both the array and the count: an array of 1000 values with a count of 801
        // gives 801, so leftovers behind the count are not used. A negative count becomes 0 before
        // the cast, which would otherwise turn it into a huge size.
        return std::span<const float>(a.data(), std::min(a.size(), static_cast<std::size_t>(std::max(blankCount, 0))));
    };
    const std::int32_t technic = mCtx.para.plnumtechnic;
    // For these three techniques Y goes through combineCyclingVoltage(), which gets the technique
    // number and applies the same combine function; the others combine sample by sample directly.
    if (technic == 143 || technic == 153 || technic == 161)
        combineCyclingVoltage(technic, mCtx.curve.y(), blank(mState.curves.Y[kSlotBlank]), combine);
    else
        combine(mCtx.curve.y(), blank(mState.curves.Y[kSlotBlank]));
    // The fast cycling current is the programme's (a file rebuilds it from the markers).
    if (technic != 161)
        combine(mCtx.curve.y2(), blank(mState.curves.Y2[kSlotBlank]));
    return true;
}

void CurveOperations::menu_空白扣除()
{
    run(ProcessOp::BlankSubtraction, [this] { return withBlank(kBlankCountText, kBlankCountTitle, subtractCurve); });
}

void CurveOperations::menu_信号平均()
{
    run(ProcessOp::SignalAveraging, [this] { return withBlank(kAverageCountText, kAverageCountTitle, averageCurve); });
}

void CurveOperations::menu_恢复处理前曲线()
{
    run(ProcessOp::RestoreBefore, [this] {
        // Asked inside the body and before the question, so the user is not asked to confirm
        // something that will be refused.
        if (restoreRefused(mCtx.para.plnumtechnic)) {
            UserMessages::current().inform(kRestoreRefused, QString(), MsgIcon::None);
            return false;
        }
        if (UserMessages::current().ask(kRestoreQuestion, kRestoreTitle, MsgIcon::Warning, MsgButtons::YesNo,
                                        MsgAnswer::No) != MsgAnswer::Yes)
            return false;
        // Reads the rows that PackWorkYY filled before the last saved step.
        restoreFromBackup(mCtx.curve, mState.work.gWorkYY);
        return true;
    });
    // Usable once per enabling, whatever came of it.
    mUi.setRestoreEnabled(false);
}

void CurveOperations::menu_阻抗谱滤波()
{
    run(ProcessOp::ImpedanceFilter, [this] {
        // Saved before the filter for the same reason as in withBlank(): the filter overwrites Y
        // and Y2 in place.
        PackWorkYY(mState.work, mCtx.curve.plptwork);
        mUi.setRestoreEnabled(true);
        impedanceFilter(mCtx.curve.y(), mCtx.curve.y2(), mUi.plainImpedanceMeans());
        return true;
    });
}

void CurveOperations::menu_恒流限压快速循环充放电滤波()
{
    // No copy is saved here and the restore command is not enabled, so gWorkYY keeps what it held
    // before.
    run(ProcessOp::MainsFilter, [this] {
        const TechnicPara& p = mCtx.para;
        // Once per curve, and only where a mains period spans more than one sample.
        if (p.NumWorked != 0 || mainsWindow(p.piperiodP) == 0)
            return false;
        mainsFilter(mCtx.curve.y(), p.piperiodP);
        return true;
    });
}

} // namespace kvn::process
