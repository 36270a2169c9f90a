/*
 * Stores the run plan and walks it. R() and rearmPhase write the entries, StepNameTable ties the
 * step name of an EXEC entry to a procedure name, and PhaseTable holds the function registered for
 * it. RunPlanExecutor::tick takes at most one entry at a time: a WAIT sets a countdown that blocks
 * later ticks, an EXEC calls its phase. Entry 0's para1 arms the plan, and mPlanStep, mWaitLeft
 * and mExecBusy in RunState carry the walk from tick to tick.
 */
#include "run/run_plan.h"

#include <QtGlobal>

namespace kvn::run {

namespace {
const QString kEmptyLabel = QStringLiteral("空");
const QString kExec = QStringLiteral("EXEC");
const QString kWait = QStringLiteral("WAIT");
} // namespace

RunPlan::RunPlan() { mPlanPara3.fill(kEmptyLabel); }

bool R(RunPlan& plan, RunState& state, const QString& funct, std::int32_t para1,
       std::int32_t para2, const QString& para3)
{
    if (funct == QLatin1String("INIT")) {
        // Entry 0 is cleared too, and with it the last index in its para1, so the plan stays
        // disarmed until the caller writes that index again.
        plan.mPlanFunct.fill(QString());
        plan.mPlanPara1.fill(0);
        plan.mPlanPara2.fill(0);
        plan.mPlanPara3.fill(kEmptyLabel);
        state.mPlanWriteIndex = 1;
        return true;
    }
    const int k = state.mPlanWriteIndex;
    // Index 0 is refused because entry 0 holds the plan's last index. After an INIT fifty writes
    // fit, in entries 1 to 50; the next finds k = 51 and is dropped, and the index stays at 51.
    if (k < 1 || k >= kPlanEntries) {
        qWarning("R: plan entry %d is outside the plan, step %s %s dropped", k,
                 qUtf8Printable(funct), qUtf8Printable(para3));
        return false;
    }
    plan.mPlanFunct[k] = funct;
    plan.mPlanPara1[k] = para1;
    plan.mPlanPara2[k] = para2;
    plan.mPlanPara3[k] = para3;
    state.mPlanWriteIndex = static_cast<std::int16_t>(k + 1);
    return true;
}

void rearmPhase(RunPlan& plan, RunState& state, const QString& stepName)
{
    // The executor adds 1 before it reads an entry, so 0 here makes entry 1 the next step.
    // mWaitLeft is not touched: a countdown still running delays the phase until it reaches 0.
    state.mPlanStep = 0;
    plan.mPlanPara1[0] = 0;
    R(plan, state, QStringLiteral("INIT"), 0, 0, QString());
    R(plan, state, kExec, 0, 1, stepName);
    plan.mPlanPara1[0] = 1;
}

// In the order the executor compares them; the first equal name wins.
const std::array<StepName, 63> StepNameTable = {{
    {u"恒电位间歇滴定0", "RunPhasePitt0"},
    {u"恒电位间歇滴定1", "RunPhasePitt1"},
    {u"恒电位间歇滴定2", "RunPhasePitt2"},
    {u"电流扫描计时电位法0", "RunPhaseCurrentScan0"},
    {u"电流扫描计时电位法1", ""},
    {u"电流扫描计时电位法2", "RunPhaseCurrentScan2"},
    {u"循环伏安法0", "RunPhaseSweep0"},
    {u"循环伏安法1", "RunPhaseSweep1"},
    {u"循环伏安法2", "RunPhaseSweep2"},
    {u"脉冲伏安法0", "RunPhasePulse0"},
    {u"脉冲伏安法1", "RunPhaseQuiet"},
    {u"脉冲伏安法2", "RunPhasePulse2"},
    {u"三脉冲电流检测0", "RunPhaseTriplePulse0"},
    {u"三脉冲电流检测1", "RunPhaseQuiet"},
    {u"三脉冲电流检测2", "RunPhaseTriplePulse2"},
    {u"差分脉冲电流检测0", "RunPhaseDiffPulse0"},
    {u"差分脉冲电流检测1", "RunPhaseQuiet"},
    {u"差分脉冲电流检测2", "RunPhaseDiffPulse2"},
    {u"积分脉冲电流检测0", "RunPhaseIntegralPulse0"},
    {u"积分脉冲电流检测1", "RunPhaseQuiet"},
    {u"积分脉冲电流检测2", "RunPhaseIntegralPulse2"},
    {u"计时电流法0", "RunPhaseChronoAmp0"},
    {u"计时电流法1", "RunPhaseQuiet"},
    {u"计时电流法2", "RunPhaseChronoAmp2"},
    {u"电偶腐蚀0", "RunPhaseGalvanic0"},
    {u"电偶腐蚀1", "RunPhaseGalvanic1"},
    {u"电偶腐蚀2", "RunPhaseGalvanic2"},
    {u"计时电位法0", "RunPhaseChronoPot0"},
    {u"计时电位法1", "RunPhaseChronoPot1"},
    {u"计时电位法2", "RunPhaseChronoPot2"},
    {u"分立器件内阻测量0", "RunPhaseDeviceResistance0"},
    {u"分立器件内阻测量1", "RunPhaseDeviceResistance1"},
    {u"分立器件内阻测量2", "RunPhaseDeviceResistance2"},
    {u"循环阶跃计时电位法0", "RunPhaseStepChronoPot0"},
    {u"循环阶跃计时电位法1", "RunPhaseStepChronoPot1"},
    {u"循环阶跃计时电位法2", "RunPhaseStepChronoPot2"},
    {u"开路电位0", "RunPhaseOpenCircuit0"},
    {u"开路电位1", "RunPhaseOpenCircuit1"},
    {u"开路电位2", "RunPhaseOpenCircuit2"},
    {u"电池重复充放电0", "RunPhaseBatteryCycle0"},
    {u"电池重复充放电1", "RunPhaseBatteryCycle1"},
    {u"电池重复充放电2", "RunPhaseBatteryCycle2"},
    {u"电池重复充放电3", "RunPhaseBatteryCycle3"},
    {u"交流伏安法0", "RunPhaseAcVoltammetry0"},
    {u"交流伏安法1", "RunPhaseAcVoltammetry1"},
    {u"交流伏安法2", "RunPhaseAcVoltammetry2"},
    {u"交流阻抗1", "RunPhaseImpedance1"},
    {u"交流阻抗2", "RunPhaseImpedance2", true},
    {u"交流阻抗3", "RunPhaseImpedance3"},
    {u"阻抗电位0", "RunPhaseImpedancePotential0"},
    {u"阻抗电位1", "RunPhaseImpedancePotential1"},
    {u"阻抗电位2", "RunPhaseImpedancePotential2"},
    {u"阻抗电位3", "RunPhaseImpedancePotential3"},
    {u"阻抗时间0", "RunPhaseImpedanceTime0"},
    {u"阻抗时间1", "RunPhaseImpedanceTime1"},
    {u"阻抗时间2", "RunPhaseImpedanceTime2"},
    {u"阻抗时间3", "RunPhaseImpedanceTime3"},
    {u"微分电容电位频域法0", "RunPhaseCapacitancePotential0"},
    {u"微分电容电位频域法1", "RunPhaseCapacitancePotential1"},
    {u"微分电容电位频域法2", "RunPhaseCapacitancePotential2"},
    {u"微分电容电位频域法3", "RunPhaseCapacitancePotential3"},
    {u"断开电极等待0", ""},
    {u"断开电极等待1", "RunPhaseDisconnect1"},
}};

bool PhaseTable::registerProcedure(std::string_view procedure, std::function<void()> fn)
{
    bool found = false;
    for (std::size_t i = 0; i < StepNameTable.size(); ++i) {
        if (!procedure.empty() && StepNameTable[i].procedure == procedure) {
            // The function is copied, not moved, because one procedure can serve several steps:
            // RunPhaseQuiet fills five slots. Slot i belongs to row i of StepNameTable, and
            // registering again replaces the earlier function.
            mFns[i] = fn;
            found = true;
        }
    }
    return found;
}

bool PhaseTable::ready(const QString& step) const
{
    for (std::size_t i = 0; i < StepNameTable.size(); ++i)
        if (StepNameTable[i].step == step)
            return StepNameTable[i].procedure.empty() || mFns[i] != nullptr;
    return false;
}

bool PhaseTable::call(const QString& step, bool* afterwards) const
{
    // Cleared first, so that the caller reads false when the step is unknown or not registered.
    if (afterwards)
        *afterwards = false;
    for (std::size_t i = 0; i < StepNameTable.size(); ++i) {
        if (StepNameTable[i].step != step)
            continue;
        if (!StepNameTable[i].procedure.empty() && !mFns[i])
            return false;
        if (afterwards)
            *afterwards = StepNameTable[i].thenMakeTxtPara;
        // The slot is empty here only for a row without a procedure; such a step does nothing and
        // still counts as called.
        if (mFns[i])
            mFns[i]();
        return true;
    }
    return false;
}

void RunPlanExecutor::tick(bool oneSecondTick)
{
    // A tick that falls due while an earlier one is still inside a phase leaves the plan
    // alone: only its one-second part has run.
    if (mState.mExecBusy == 1)
        return;
    auto& para1 = mPlan.mPlanPara1;
    // tick never lowers mWaitLeft itself; the walk rests on the WAIT entry until the countdown is
    // 0.
    if (para1[0] == 0 || mState.mWaitLeft != 0)
        return;

    mState.mPlanStep += 1;
    // The end is noticed one tick after the last entry, so the plan still counts as armed while
    // its last phase runs. Going back to entry 0, which INIT left empty, makes the rest of this
    // tick do nothing.
    if (mState.mPlanStep > para1[0] || mState.mPlanStep >= kPlanEntries) {
        para1[0] = 0;
        mState.mPlanStep = 0;
    }
    const int k = mState.mPlanStep;
    const QString& funct = mPlan.mPlanFunct[k];

    if (funct == kWait && para1[k] > 0) {
        // Whole tens of tenths plus one, so even a short wait counts at least 1: 5 tenths give 1,
        // 25 give 3 and 30 give 4.
        mState.mWaitLeft = para1[k] / 10 + 1;
        mState.mWaitTotal = mState.mWaitLeft;
        mUi.progressScale(mState.mWaitTotal, 100);
        mUi.progressFill(0, 0, mState.mWaitTotal, 100, kProgressGreen);
    }
    if (funct != kExec)
        return;

    // Impedance-time runs wait between points on the EXEC step of their last phase; no
    // samples arrive meanwhile, so the watchdog is held.
    if (mPara.plnumtechnic == 133 && mPara.plptwork > 0) {
        mUi.setPanel(Panel::Overflow, QString::number(mState.mPointWaitLeft));
        if (mState.mPointWaitLeft > 0) {
            if (oneSecondTick)
                mState.mPointWaitLeft -= 1;
            // Undoes the increment above, so the next tick comes back to this same entry. With
            // mPointWaitLeft at 2, two one-second ticks bring it to 0 and the tick after them goes
            // on to the phase.
            mState.mPlanStep -= 1;
            mState.mTimer10S = 100;
            return;
        }
    }

    // A copy, not a reference: a callee that rewrites the plan, as rearmPhase does, would
    // otherwise change the name while it is in use.
    const QString step = mPlan.mPlanPara3[k];
    if (!mPhases.ready(step)) {
        // The plan is disarmed before the callback, so whatever the callback sets up is not
        // overwritten afterwards.
        para1[0] = 0;
        mState.mPlanStep = 0;
        mState.mWaitLeft = 0;
        if (onStepWithoutPhase)
            onStepWithoutPhase(step);
        return;
    }
    // Waits inside a phase let pending events run, so another tick can arrive before the call
    // returns; the flag turns it away. It also covers makeTxtPara. After the call the plan and
    // mPlanStep are left alone, so a phase that re-arms itself is called again on a later tick.
    mState.mExecBusy = 1;
    bool thenMakeTxtPara = false;
    mPhases.call(step, &thenMakeTxtPara);
    if (thenMakeTxtPara)
        mUi.makeTxtPara();
    mState.mExecBusy = 0;
}

} // namespace kvn::run
