/*
 * Measures the solution resistance with a short potential step and turns a measured or typed
 * resistance into the amount to compensate. Starting the test fills the shared technique
 * parameters and starts a run through the host; the currents come back later through
 * takeTestResult, which stores the resistance in the shared settings. Applying works from that
 * value or the typed one, and confirming writes the compensated part to RCompIR and lets the
 * window close.
 */
#include "app/settings/ir_compensation.h"

#include "app/shell_state.h"
#include "core/number_text.h"
#include "technique/technic_para.h"

#include <cmath>

namespace kvn::app {

namespace {
// The test: a single potential step, 10 samples at the base and 100 after the step, at
// 20000 conversions per second.
constexpr std::int32_t kTestTechnique = 51;
constexpr float kTestPeriod = 0.00005f;
constexpr float kTestQuiet = 3.0f;
constexpr std::int32_t kBaseSamples = 10;
constexpr std::int32_t kStepSamples = 100;
constexpr std::int32_t kTestCurve = 111;
constexpr float kTestRange = 0.01f;
constexpr float kTestRate = 20000.0f;
// The current right after the step lies above the straight extrapolation of the first
// two samples after it.
constexpr float kStepCurrentFactor = 1.04f;

float valueOf(const QString& text) { return static_cast<float>(readValueText(text)); }
} // namespace

float irTestResistance(std::span<const float> I, float step)
{
    if (I.size() < 13)
        return 0;
    // Samples 0 to 9 belong to the base, so sample 10 is the first after the step, and the line
    // through 11 and 12 is carried back to it. Currents of 0.0009 and 0.0008 A give 0.001, and
    // times 1.04 that is 0.00104; against a base of 0.00004 the change is 0.001 A, so a step of
    // 0.05 V yields 50 Ω.
    const float stepCurrent = (2 * I[11] - I[12]) * kStepCurrentFactor;
    const float base = (I[5] + I[6] + I[7] + I[8] + I[9]) / 5;
    const float change = std::fabs(stepCurrent - base);
    // No current change (an open cell) measures no resistance rather than an infinite one,
    // which would ask the instrument for full compensation.
    if (!(change > 0) || !std::isfinite(change))
        return 0;
    // A tiny change can still overflow the quotient to infinity, which then counts as 0 too.
    const float r = step / change;
    return std::isfinite(r) ? r : 0;
}

IrCompensation::IrCompensation(ShellGlobals& globals, TechnicPara& p, SettingsGlobals& settings,
                               IrCompensationHost h)
    : host(std::move(h)), g(globals), para(p), s(settings)
{
}

void IrCompensation::Cmd_应用_Click()
{
    float ratio = valueOf(options.Text_补偿比率);
    if (ratio < 0) {
        options.Text_补偿比率 = QStringLiteral("0");
        ratio = 0;
    } else if (ratio > 100) {
        options.Text_补偿比率 = QStringLiteral("100");
        ratio = 100;
    }
    R = options.manualInput ? valueOf(options.Text_手动输入溶液电阻) : s.gIrTestResistance;
    // With 100 Ω and a ratio of 95, 95 Ω are compensated and 5 Ω are left.
    Rc = R * ratio / 100;
    options.Label_已补电阻 = QStringLiteral("已补电阻 =") + signedNumberText(Rc) + QStringLiteral("Ω");
    options.Label_未补电阻 = QStringLiteral("未补电阻 =") + signedNumberText(R - Rc) + QStringLiteral("Ω");
}

void IrCompensation::Cmd_确定_Click()
{
    // Applying first makes Rc follow the present texts even if 应用 was not clicked.
    Cmd_应用_Click();
    para.RCompIR = options.Check_开启补偿 ? Rc : 0;
    mMayClose = true;
    if (para.plnumtechnic == 0) {
        if (host.Initiate)
            host.Initiate();
        if (host.clearPlot)
            host.clearPlot();
    }
}

void IrCompensation::Cmd_启动测试_Click()
{
    // Only the size of the step counts, up to 1: an entry of -2 runs as 1, and the text is
    // rewritten to show it.
    float step = std::fabs(valueOf(options.Text_阶跃振幅));
    if (step > 1)
        step = 1;
    s.gIrTestStep = step;
    options.Text_阶跃振幅 = signedNumberText(step);

    const float e = valueOf(options.Text_测试电位);
    TechnicPara& p = para;
    p.piperiodP = kTestPeriod;
    p.piEvQuiet = e;
    p.pitimequiet = kTestQuiet;
    p.NumCondition0En = 1;
    gStepValue[0] = e;
    gStepTime[0] = kBaseSamples;
    gStepValue[1] = e + step;
    gStepTime[1] = kStepSamples;
    p.piIaScale = kTestRange;
    p.plnumtechnic = kTestTechnique;
    p.plnumsegment = 1;
    p.NumSpringLevel = 1;
    p.NumPreSample = 1;
    p.NumSaPerSegment = kBaseSamples + kStepSamples;
    p.NumSaInCurve = kTestCurve;
    p.NumOverSample = 1;
    p.plNumXdirection = 1;
    p.plNumydirection = -1;
    p.piRatioConvert = kTestRate;
    gParaState = ParaConfirmed;
    // 0.00005 s × 111 + 3 s gives 3.00555 s.
    p.TimeAll = p.piperiodP * kTestCurve + p.pitimequiet;
    g.gHeadLine = QStringLiteral(" ");

    if (host.menu_ZoomFull_Click)
        host.menu_ZoomFull_Click();
    if (host.MakeTxtPara)
        host.MakeTxtPara();
    if (host.RefreshMenu)
        host.RefreshMenu();
    // Set before the run starts, so that currents delivered from within RunExe are already
    // accepted; the zero removes the previous result.
    s.gIrTestPending = true;
    s.gIrTestResistance = 0;
    if (host.RunExe)
        host.RunExe();
}

void IrCompensation::takeTestResult(std::span<const float> currents)
{
    // Without a pending test the currents belong to some other run and must not change the result.
    if (!s.gIrTestPending)
        return;
    s.gIrTestPending = false;
    s.gIrTestResistance = irTestResistance(currents, s.gIrTestStep);
    options.Label_测试结果 = QStringLiteral("测试结果：溶液电阻 =") +
                             formatPicture(s.gIrTestResistance, QStringLiteral("0.###")) +
                             QStringLiteral("Ω");
    // With no technique selected, the next Cmd_确定_Click has the host rebuild the panel and clear
    // the plot.
    para.plnumtechnic = 0;
    if (resultShown)
        resultShown();
}

} // namespace kvn::app
