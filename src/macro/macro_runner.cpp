#include "macro/macro_runner.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/user_messages.h"
#include "macro/macro_form.h"
#include "macro/macro_library.h"
#include "technique/technic_para.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace kvn::macro {

namespace {

// What a step of one technique code needs while it is set up.
struct StepContext {
    MacroRunHost& host;
    MacroTechniqueVars v;
    const MacroSteps& steps;
    std::int32_t step;
    float openE; // mOpenE of the window

    // The value of the step's parameter k.
    float p(int k) const { return steps.value(k, step); }
    TechnicPara& para() { return v.para; }
};

// Parameter k of the step into a member of the parameter set; into a whole-number member
// rounded to the nearest integer, halves to even.
struct Copy {
    int param;
    float TechnicPara::*single = nullptr;
    std::int32_t TechnicPara::*whole = nullptr;
};

constexpr Copy to(int param, float TechnicPara::*m) { return {param, m, nullptr}; }
constexpr Copy rounded(int param, std::int32_t TechnicPara::*m) { return {param, nullptr, m}; }

// The plan check before a step starts.
enum class Check {
    None,
    Sweep,      // CalcSampleSweep(piRatioScan, piEvIncrement); a refusal skips the step
    SampleTime, // CalcSampleTime(); a refusal stops the macro
};

// One technique code of the library: its parameters copied in order, then the conversions,
// dialog boxes and tables of the code, the plan check, and what is set once it has passed.
struct CodeRule {
    std::int32_t code;
    std::initializer_list<Copy> copies;
    void (*prepare)(StepContext&);
    Check check;
    std::int32_t xDirection;
    std::int32_t yDirection;
    void (*afterCheck)(StepContext&);
};

constexpr const char16_t* kLinearSweepDialog = u"frmSetPara011线性扫描Iv";
constexpr const char16_t* kCyclicSweepDialog = u"frmSetPara013线性扫描循环Iv";
constexpr const char16_t* kTafelDialog = u"frmSetPara101塔菲尔2";
constexpr const char16_t* kImpedanceDialog = u"frmSetPara131交流阻抗";
constexpr const char16_t* kAutoRangeBox = u"Check_自动量程";

void tickIfPositive(StepContext& c, float value, const char16_t* form, const char16_t* box)
{
    if (value > 0)
        c.host.tickDialogBox(QString::fromUtf16(form), QString::fromUtf16(box));
}

// The hidden dialog's scan-rate box holds the rate, so that its automatic-range rule reads it.
void sweepDialog(StepContext& c, const char16_t* form, int rateBox, float autoRange)
{
    c.host.setDialogField(QString::fromUtf16(form), rateBox, plainNumberText(c.para().piRatioScan));
    tickIfPositive(c, autoRange, form, kAutoRangeBox);
}

// The integer part of a count, held to the int32 range (an empty or wild plan gives 0 or
// the limit rather than undefined behaviour).
std::int32_t wholePart(double x) { return roundToInt32(std::trunc(x)); }

std::int32_t held(std::int64_t n)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void clearBatteryTables(StepContext& c)
{
    c.v.gBatCurrent.fill(0);
    c.v.gBatTime.fill(0);
    c.v.gStepValue.fill(0);
    c.v.gStepTime.fill(0);
}

// The current range for the larger of the two currents, then the stage tables in the units
// the run downloads: values as current × sense resistance, times in samples.
void prepareBattery(StepContext& c)
{
    TechnicPara& p = c.para();
    float largest = std::max(std::abs(c.v.gBatCurrent[1]), std::abs(c.v.gBatCurrent[9]));
    c.host.SelectCurrentScale(largest);
    for (std::size_t i = 0; i < c.v.gStepValue.size(); ++i) {
        c.v.gStepValue[i] = p.RhScale * c.v.gBatCurrent[i];
        c.v.gStepTime[i] = roundToInt32(static_cast<double>(c.v.gBatTime[i] / p.piperiodP));
    }
}

void showBatteryLimitLines(StepContext& c)
{
    c.v.gShowLimitLine[2] = 0;
    c.v.gShowLimitLine[6] = 0;
    c.v.gShowLimitLine[4] = -1;
    c.v.gShowLimitLine[8] = -1;
}

void noPlanLength(StepContext& c)
{
    c.para().NumSaInCurve = 0;
    c.para().TimeAll = 0;
}

// The staircase and differential-pulse shape rule shared by 21, 31 and 41.
void holdSamplingWidth(TechnicPara& p)
{
    if (p.piperiod2 / 2 < p.piperiods)
        p.piperiods = p.piperiod2 / 2;
}

const CodeRule kCodeRules[] = {
    {11,
     {to(1, &TechnicPara::pitimequiet), to(2, &TechnicPara::piEvInit), to(2, &TechnicPara::piEvQuiet),
      to(3, &TechnicPara::piEvFinal), to(4, &TechnicPara::piRatioScan), to(5, &TechnicPara::piEvIncrement),
      to(7, &TechnicPara::piIaScale)},
     [](StepContext& c) {
         sweepDialog(c, kLinearSweepDialog, 4, c.p(6));
         c.para().plnumsegment = 1;
     },
     Check::Sweep, 1, -1, nullptr},
    {13,
     {to(1, &TechnicPara::pitimequiet), to(2, &TechnicPara::piEvStart), to(2, &TechnicPara::piEvQuiet),
      to(3, &TechnicPara::piEvFinal), to(4, &TechnicPara::piEvInit), to(5, &TechnicPara::piRatioScan),
      to(6, &TechnicPara::piEvIncrement), rounded(7, &TechnicPara::plnumsegment), to(9, &TechnicPara::piIaScale)},
     [](StepContext& c) { sweepDialog(c, kCyclicSweepDialog, 5, c.p(8)); }, Check::Sweep, 1, -1, nullptr},
    {21,
     {to(1, &TechnicPara::pitimequiet), to(2, &TechnicPara::piEvInit), to(2, &TechnicPara::piEvQuiet),
      to(3, &TechnicPara::piEvFinal), to(4, &TechnicPara::piEvIncrement), to(5, &TechnicPara::piperiodP),
      to(6, &TechnicPara::piperiods), to(7, &TechnicPara::piIaScale)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         p.piperiod2 = p.piperiodP / 2;
         p.piperiod1 = 0;
         p.piperiod0 = p.piperiodP - p.piperiod2;
         holdSamplingWidth(p);
         p.plnumsegment = 1;
         c.host.CalcSamplePulse();
     },
     Check::None, 1, -1, nullptr},
    {31,
     {to(1, &TechnicPara::pitimequiet), to(2, &TechnicPara::piEvInit), to(2, &TechnicPara::piEvQuiet),
      to(3, &TechnicPara::piEvFinal), to(4, &TechnicPara::piEvIncrement), to(5, &TechnicPara::piEvAmplitude),
      to(6, &TechnicPara::FreqInit), to(7, &TechnicPara::piIaScale)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         const float f = p.FreqInit;
         // Conversions per square-wave period by band, an even number so that both halves
         // of the period get the same count; above the last band the rate stays.
         float perPeriod = 0;
         if (f <= 100)
             perPeriod = 1000 / f;
         else if (f <= 1000)
             perPeriod = 10000 / f;
         else if (f <= 10000)
             perPeriod = 40000 / f;
         if (f <= 10000) {
             const std::int32_t n = roundToInt32(static_cast<double>(perPeriod)) / 2 * 2;
             p.piRatioConvert = f * static_cast<float>(n);
         }
         p.piperiodP = 1 / f;
         p.piperiod0 = 0;
         p.piperiod1 = p.piperiodP / 2;
         p.piperiod2 = p.piperiodP - p.piperiod1;
         holdSamplingWidth(p);
         p.piperiods = std::max(p.piperiodP / 10, 0.0001f);
         p.NumPreSample = p.piRatioConvert <= 1000 ? 16 : 1;
         p.NumOverSample = 1;
         p.plnumsegment = 1;
         // Both taken to seven significant digits first, so 0.6 - (-0.2) over 0.001 is 800.
         p.NumSaPerSegment = wholePart(std::abs(viaText(p.piEvFinal - p.piEvInit)) / viaText(p.piEvIncrement));
         p.NumSaInCurve = p.plnumsegment * p.NumSaPerSegment + 1;
         p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
     },
     Check::None, 1, -1, nullptr},
    {41,
     {to(1, &TechnicPara::pitimequiet), to(2, &TechnicPara::piEvInit), to(2, &TechnicPara::piEvQuiet),
      to(3, &TechnicPara::piEvFinal), to(4, &TechnicPara::piEvIncrement), to(5, &TechnicPara::piEvAmplitude),
      to(6, &TechnicPara::piperiodP), to(7, &TechnicPara::piperiod2), to(8, &TechnicPara::piperiods),
      to(9, &TechnicPara::piIaScale)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         if (p.piperiodP / 2 < p.piperiod2)
             p.piperiod2 = p.piperiodP / 2;
         holdSamplingWidth(p);
         p.piperiod1 = p.piperiod2;
         p.piperiod0 = p.piperiodP - 2 * p.piperiod2;
         p.plnumsegment = 1;
         c.host.CalcSamplePulse();
     },
     Check::None, 1, -1, nullptr},
    {91,
     {to(1, &TechnicPara::pitimequiet), to(3, &TechnicPara::piperiodP)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         c.v.gStepTime[1] = std::max(roundToInt32(static_cast<double>(c.p(2) / p.piperiodP)), 1);
         c.v.gStepTime[0] = 1;
         p.NumSpringLevel = 1;
         p.piEvQuiet = c.v.gStepValue[0];
         p.plnumsegment = 1;
         p.NumSaPerSegment = c.v.gStepTime[0] + c.v.gStepTime[1];
         p.NumSaInCurve = p.NumSaPerSegment + 1;
         p.TimeAll = p.piTimeEnrich + p.pitimequiet + p.piperiodP * static_cast<float>(p.NumSaInCurve);
     },
     Check::SampleTime, 1, -1, [](StepContext& c) { c.para().EvScale = c.p(4); }},
    {101,
     {to(3, &TechnicPara::pitimequiet), to(6, &TechnicPara::piRatioScan), to(7, &TechnicPara::piEvIncrement),
      to(9, &TechnicPara::piIaScale), to(10, &TechnicPara::piMultiArer), to(11, &TechnicPara::GramAtomicWt),
      rounded(12, &TechnicPara::NumElectron), to(13, &TechnicPara::MaterialDensity)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         // The potentials are relative to the open circuit: measured, or as entered.
         const float e0 = c.p(1) != 0 ? c.openE : c.p(2);
         p.piEvInit = e0 + c.p(4);
         p.piEvFinal = e0 + c.p(5);
         p.piEvQuiet = p.piEvInit;
         tickIfPositive(c, c.p(8), kTafelDialog, u"Check_AutoScale");
         p.plnumsegment = 1;
     },
     Check::Sweep, 1, 1, nullptr},
    {131,
     {to(3, &TechnicPara::pitimequiet), to(4, &TechnicPara::FreqInit), to(5, &TechnicPara::FreqFinal),
      to(6, &TechnicPara::piEvAmplitude), rounded(7, &TechnicPara::NumDispMode), to(9, &TechnicPara::piIaScale)},
     [](StepContext& c) {
         c.para().EvBias = c.p(1) != 0 ? c.openE : c.p(2);
         tickIfPositive(c, c.p(8), kImpedanceDialog, u"Check_ImpeAutoScale");
         noPlanLength(c);
     },
     Check::None, 1, 1, nullptr},
    {153,
     {rounded(9, &TechnicPara::plnumsegment), to(11, &TechnicPara::EvScale),
      rounded(12, &TechnicPara::NumCondition0En)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         clearBatteryTables(c);
         c.v.gRunCheckFlags[0] = -1; // the battery's polarity is checked before the run
         c.v.gBatCurrent[1] = std::abs(c.p(1));
         c.v.gBatLimit[batLimitIndex(0, 8)] = c.p(2);
         c.v.gBatTime[1] = c.p(3);
         c.v.gBatCurrent[7] = 0;
         c.v.gBatTime[7] = c.p(4);
         c.v.gBatCurrent[9] = -std::abs(c.p(5));
         c.v.gBatLimit[batLimitIndex(0, 4)] = c.p(6);
         c.v.gBatTime[9] = c.p(7);
         c.v.gBatCurrent[15] = 0;
         c.v.gBatTime[15] = c.p(8);
         p.piperiodP = std::max(c.p(10), 0.1f);
         p.NumCondition1En = 1;
         p.NumCondition3En = 1;
         prepareBattery(c);
     },
     Check::SampleTime, 1, 1,
     [](StepContext& c) {
         TechnicPara& p = c.para();
         showBatteryLimitLines(c);
         std::int64_t perCycle = 0;
         for (int i = 0; i <= 15; ++i)
             perCycle += c.v.gStepTime[static_cast<std::size_t>(i)];
         p.NumSaPerSegment = held(perCycle);
         const std::int64_t points = perCycle * p.plnumsegment + 1;
         p.NumSaInCurve = held(points);
         if (points > kBatteryPointLimit)
             UserMessages::current().inform(QStringLiteral("总样点数 =") + signedNumberText(points)
                                            + QStringLiteral("，已超出1280000点。请增大采样间隔、减小限制时间、减小等待时间。"));
         noPlanLength(c);
     }},
    {161,
     {rounded(5, &TechnicPara::plnumsegment), to(7, &TechnicPara::EvScale)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         clearBatteryTables(c);
         c.v.gBatCurrent[1] = std::abs(c.p(1));
         c.v.gBatLimit[batLimitIndex(0, 8)] = c.p(2);
         c.v.gBatCurrent[9] = -std::abs(c.p(3));
         c.v.gBatLimit[batLimitIndex(0, 4)] = c.p(4);
         p.piperiodP = std::max(c.p(6), 0.0001f);
         p.NumCondition1En = 1;
         p.NumCondition3En = 1;
         prepareBattery(c);
     },
     Check::SampleTime, 1, 1,
     [](StepContext& c) {
         showBatteryLimitLines(c);
         noPlanLength(c);
     }},
    {200,
     {to(1, &TechnicPara::pitimequiet)},
     [](StepContext& c) {
         TechnicPara& p = c.para();
         p.plnumsegment = 0;
         p.NumSaPerSegment = 0;
         p.NumSaInCurve = 0;
         p.TimeAll = 0;
     },
     Check::None, 1, -1, nullptr},
};

const CodeRule* ruleOf(std::int32_t code)
{
    for (const CodeRule& r : kCodeRules)
        if (r.code == code)
            return &r;
    return nullptr;
}

} // namespace

MacroRunner::MacroRunner(MacroForm& form, MacroRunHost& host, Clock& clock)
    : mForm(form), mHost(host), mTimer(clock.createTimer())
{
    mTimer->setInterval(kMacroTickMs);
    mTimer->onTimeout = [this] { Timer_Macro_Timer(); };
}

MacroRunner::~MacroRunner() = default;

void MacroRunner::changed()
{
    if (onChanged)
        onChanged();
}

void MacroRunner::Cmd_运行_Click(FileChooser& chooser, UserMessages& messages)
{
    // Only a script that was saved clears the flag; a cancelled dialog leaves it set, and the
    // run starts either way.
    if (mForm.unsaved()
        && messages.ask(kSaveQuestion, kSaveQuestionTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::Yes)
               == MsgAnswer::Yes)
        mForm.Cmd_存储宏方法脚本文件_Click(chooser, messages);
    mPhase = 0;
    mStep = 0;
    mStarted = false;
    mHost.runState().gMacroBusy = 0;
    mInterval = kMacroTickMs;
    mTimer->setInterval(kMacroTickMs);
    mTimer->setEnabled(true);
    mForm.LockMacroEditor();
    mForm.Cmd_停止_Enabled = true;
    mForm.Cmd_停止_BackColor = kStopButtonCyan;
    mForm.Text_状态 = kRunningStatus;
    changed();
}

void MacroRunner::Cmd_停止_Click()
{
    mInterval = 0;
    mTimer->setEnabled(false);
    mHost.runState().gMacroBusy = 0;
    mStep = 0;
    mForm.UnlockMacroEditor();
    mForm.Text_状态 = kEditingStatus;
    changed();
}

void MacroRunner::Timer_Macro_Timer()
{
    RunState& run = mHost.runState();
    // A step's run is over only once its end has run through: the sample handlers clear the
    // interlock at capacity, before the orderly end; and a run that ended on a path which
    // leaves the interlock set (a reply time-out inside a phase) must not hang the macro.
    const bool afterStart = mPhase == 2 && mStarted;
    if (run.gMacroBusy != 0) {
        if (!afterStart || run.f_Running)
            return;
    } else if (afterStart && run.f_Running) {
        return;
    }
    run.gMacroBusy = -1;
    mForm.List_工作步骤_Click(mStep);
    changed();

    switch (mPhase) {
    case 0:
        mStarted = false;
        openCircuitWait();
        run.gMacroBusy = 0;
        break;
    case 1:
        switch (RunMacroStep(mStep)) {
        case Start::Started:
            mStarted = true;
            break; // the end of the run clears the interlock
        case Start::Skipped:
            run.gMacroBusy = 0;
            break;
        case Start::Stopped:
            return;
        }
        break;
    case 2:
        if (mHost.vars().para.plnumtechnic != 200 && mInterval != 0 && mStarted)
            SaveMacroStepData(mStep);
        run.gMacroBusy = 0;
        break;
    default: {
        mStep += 1;
        // Step 100 is the last column of the table.
        if (mStep >= kMacroSteps || mForm.steps().name(0, mStep).isEmpty()) {
            Cmd_停止_Click();
            UserMessages::current().inform(kMacroDone);
        }
        run.gMacroBusy = 0;
        break;
    }
    }
    mPhase = (mPhase + 1) % 4;
    changed();
}

void MacroRunner::openCircuitWait()
{
    const MacroSteps& steps = mForm.steps();
    const std::int32_t code = roundToInt32(steps.value(0, mStep));
    if (code != 101 && code != 131)
        return;
    const std::int32_t seconds = roundToInt32(steps.value(1, mStep));
    if (seconds <= 0)
        return;
    mCountdown.mMonitorTime = seconds;
    mHost.runState().gMonitorOpenE = true;
    mCountdown.Form_Load();
    mHost.showCountdown(mCountdown);
    // Closed by the user before its time: the monitor it started stops with it.
    mHost.runState().gMonitorOpenE = false;
}

void MacroRunner::倒计时触发()
{
    mCountdown.倒计时触发(mHost.runState(), mOpenE);
}

MacroRunner::Start MacroRunner::RunMacroStep(std::int32_t step)
{
    mForm.Text_状态 = kRunStepStatus + signedNumberText(step);
    changed();
    mHost.Initiate();
    MacroTechniqueVars v = mHost.vars();
    TechnicPara& p = v.para;
    const MacroSteps& steps = mForm.steps();
    p.plnumtechnic = roundToInt32(steps.value(0, step));
    const CodeRule* rule = ruleOf(p.plnumtechnic);
    if (!rule) {
        // Nothing would ever clear the interlock: the macro would wait for ever, silently.
        UserMessages::current().inform(kUnknownMethod.arg(step).arg(p.plnumtechnic), QString(), MsgIcon::Warning);
        Cmd_停止_Click();
        return Start::Stopped;
    }
    StepContext c{mHost, v, steps, step, mOpenE};
    for (const Copy& k : rule->copies) {
        if (k.single)
            p.*k.single = c.p(k.param);
        else
            p.*k.whole = roundToInt32(c.p(k.param));
    }
    if (rule->prepare)
        rule->prepare(c);

    switch (rule->check) {
    case Check::None:
        break;
    case Check::Sweep: {
        float rate = p.piRatioScan;
        float increment = p.piEvIncrement;
        const bool fits = mHost.CalcSampleSweep(rate, increment);
        p.piRatioScan = rate;
        p.piEvIncrement = increment;
        if (!fits) {
            UserMessages::current().inform(kSweepMismatch);
            return Start::Skipped;
        }
        break;
    }
    case Check::SampleTime:
        // The technique module has told the user why; a step that cannot start would hold
        // the interlock for ever.
        if (!mHost.CalcSampleTime()) {
            Cmd_停止_Click();
            return Start::Stopped;
        }
        break;
    }
    if (rule->afterCheck)
        rule->afterCheck(c);

    p.plNumXdirection = rule->xDirection;
    p.plNumydirection = rule->yDirection;
    mHost.runTechnique();
    if (mInterval == 0)
        return Start::Stopped; // Cmd_停止 while the start waited for the instrument
    if (!mHost.runState().f_Running) {
        // The run start refused (its message has been shown).
        Cmd_停止_Click();
        return Start::Stopped;
    }
    return Start::Started;
}

QString MacroRunner::stepDataPath(std::int32_t step) const
{
    // Folder and name as the file system has them: a backslash is an ordinary character of
    // a name, not a folder's end.
    const QFileInfo script(mForm.scriptPath());
    // The method's name is the library's own text, never what a script file spelt.
    const MacroSteps& steps = mForm.steps();
    const std::int32_t code = roundToInt32(steps.value(0, step));
    QString method = MacroMethodLibrary::hasColumn(code)
                         ? macroLibrary().gMacroLibName[static_cast<std::size_t>(code)][0]
                         : QString();
    if (method.isEmpty())
        method = QFileInfo(steps.name(0, step)).fileName();
    return script.dir().filePath(script.completeBaseName() + QLatin1Char('_') + formatPicture(step, QStringLiteral("000"))
                                 + QLatin1Char('_') + method + kStepDataExtension);
}

void MacroRunner::SaveMacroStepData(std::int32_t step)
{
    QString& path = mHost.gDataPath();
    path = stepDataPath(step);
    mForm.Text_状态 = kStoreStatus + path;
    changed();
    mHost.saveDataFile();
}

} // namespace kvn::macro
