// The macro runner headless over a recording host on the virtual clock: the values each
// technique code sets, the phases tick by tick, the open-circuit countdown and the steps
// that cannot run.
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "macro/macro_form.h"
#include "macro/macro_runner.h"
#include "recording_host.h"
#include "technique/technic_para.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace kvn::macro {
namespace {

using test::RecordingHost;

// Runs a real form and runner against the recording host on a clock that moves when a test
// advances it. Declaration order carries the wiring: form refers to steps and scriptPath, and
// runner refers to form, host and clock, so each stands below what it uses. Replacing the host by
// assignment keeps the runner's reference valid.
struct Runner : ::testing::Test {
    Runner()
    {
        qputenv("KVN7720_HOME", home.path().toUtf8());
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        form.Form_Load();
        // Set after Form_Load, which writes its own path. The fixed path makes the names of the
        // data files predictable; the host records them and writes no file.
        scriptPath = QStringLiteral("/d/Test.kvnscr");
        // Form_Load put the first method in the script; tests begin from an empty one.
        steps->clear();
        form.List_工作步骤.clear();
    }
    ~Runner() override
    {
        // The current clock and message box are members of this fixture, so both must be withdrawn
        // before they are destroyed.
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    // Steps of these codes with the library's defaults, parameters overridden as given.
    void script(std::initializer_list<std::int32_t> codes)
    {
        steps->clear();
        for (std::int32_t code : codes)
            steps->appendFromLibrary(macroLibrary(), code);
        // The steps went straight into the table, past the form, so the window's list has to be
        // brought in line by hand.
        form.List_工作步骤.items = steps->methodNames();
    }
    void start()
    {
        // The form still counts as unsaved after its load, so the run button asks about saving
        // first. Clearing the messages afterwards leaves the tests with what the run itself
        // reports.
        messages.answers = {MsgAnswer::No}; // not saved first
        runner.Cmd_运行_Click(chooser, messages);
        messages.shown.clear();
    }
    void tick() { clock.advance(kMacroTickMs); }
    // Ticks until the current step's technique has been started (phase 1 done).
    void tickToStart()
    {
        // A start is noticed by the call log growing. Phase 0 logs nothing unless it shows a
        // countdown, in which case this returns one phase early. The limit of 8 keeps a runner
        // that never starts from hanging the test.
        const auto before = host.calls.size();
        for (int i = 0; i < 8 && host.calls.size() == before; ++i)
            tick();
    }

    QTemporaryDir home;
    VirtualClock clock;
    ScriptedMessages messages;
    ScriptedFileChooser chooser;
    std::unique_ptr<MacroSteps> steps = std::make_unique<MacroSteps>();
    QString scriptPath;
    MacroForm form{*steps, scriptPath, {}};
    RecordingHost host;
    MacroRunner runner{form, host, clock};
};

// ---- The values each code sets ----

struct MappingCase {
    const char* name;
    std::int32_t code;
    // Each pair is a parameter row and its value, written into step 0.
    std::initializer_list<std::pair<int, float>> params; // overrides of the defaults
    std::function<void(const RecordingHost&)> expect;
    QStringList calls; // beside Initiate and the start
};


const QString kLsv = QStringLiteral("frmSetPara011线性扫描Iv");
const QString kCv = QStringLiteral("frmSetPara013线性扫描循环Iv");

// Builds the check for one frequency. The values are captured by copy, since the check runs long
// after this call has returned. At 50 Hz the period is 0.02 s, each half 0.01 s and the sampling
// time 0.002 s.
std::function<void(const RecordingHost&)> squareWave(float f, float convert, std::int32_t preSample)
{
    return [=](const RecordingHost& h) {
        const TechnicPara& p = h.para;
        EXPECT_FLOAT_EQ(p.FreqInit, f);
        // Where the rate follows the frequency it is an even multiple of it: 300 × 32 = 9600, 500
        // × 20 = 10000, 5000 × 8 = 40000.
        EXPECT_FLOAT_EQ(p.piRatioConvert, convert);
        EXPECT_FLOAT_EQ(p.piperiodP, 1 / f);
        EXPECT_FLOAT_EQ(p.piperiod1, p.piperiodP / 2);
        EXPECT_FLOAT_EQ(p.piperiod2, p.piperiodP - p.piperiod1);
        // A tenth of the period, but not below 0.0001 s. The floor takes hold above 1000 Hz: at
        // 5000 Hz a tenth would be 0.00002 s.
        EXPECT_FLOAT_EQ(p.piperiods, std::max(p.piperiodP / 10, 0.0001f));
        EXPECT_EQ(p.NumPreSample, preSample);
        EXPECT_EQ(p.NumOverSample, 1);
        EXPECT_EQ(p.NumSaPerSegment, 800); // 0.8 V in 1 mV steps
        // One more than the steps, because the starting potential is a sample too. At 5 Hz the
        // whole curve takes 0.2 × 801 = 160.2 s.
        EXPECT_EQ(p.NumSaInCurve, 801);
        EXPECT_FLOAT_EQ(p.TimeAll, p.piperiodP * 801);
        EXPECT_FLOAT_EQ(p.piEvAmplitude, 0.025f);
        EXPECT_EQ(p.plNumXdirection, 1);
        EXPECT_EQ(p.plNumydirection, -1);
    };
}

// Library defaults with a few overrides, the members they must lead to, and the host calls
// expected between Initiate and the start. The order of the calls counts. The automatic range box
// is ticked when its parameter is not 0, so the second case lacks that call.
const MappingCase kMappingCases[] = {
    {"linear sweep", 11, {{4, 0.005f}, {7, 1e-5f}},
     [](const RecordingHost& h) {
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.pitimequiet, 5);
         EXPECT_FLOAT_EQ(p.piEvInit, -0.2f);
         EXPECT_FLOAT_EQ(p.piEvQuiet, -0.2f);
         EXPECT_FLOAT_EQ(p.piEvFinal, 0.6f);
         EXPECT_FLOAT_EQ(p.piRatioScan, 0.005f);
         EXPECT_FLOAT_EQ(p.piEvIncrement, 0.001f);
         EXPECT_FLOAT_EQ(p.piIaScale, 1e-5f);
         EXPECT_EQ(p.plnumsegment, 1);
         EXPECT_EQ(p.plNumXdirection, 1);
         EXPECT_EQ(p.plNumydirection, -1);
     },
     {kLsv + QStringLiteral(" T(4) 0.005"), kLsv + QStringLiteral(" Check_自动量程"), QStringLiteral("CalcSampleSweep")}},
    {"linear sweep, range set by hand", 11, {{6, 0}},
     [](const RecordingHost&) {}, {kLsv + QStringLiteral(" T(4) 0.01"), QStringLiteral("CalcSampleSweep")}},
    {"cyclic sweep", 13, {{7, 2.5f}},
     [](const RecordingHost& h) {
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.piEvStart, -0.2f);
         EXPECT_FLOAT_EQ(p.piEvQuiet, -0.2f);
         EXPECT_FLOAT_EQ(p.piEvFinal, 0.6f);
         EXPECT_FLOAT_EQ(p.piEvInit, -0.2f);
         EXPECT_FLOAT_EQ(p.piRatioScan, 0.01f);
         EXPECT_EQ(p.plnumsegment, 2); // 2.5 rounds to even
         EXPECT_FLOAT_EQ(p.piIaScale, 0.001f);
     },
     {kCv + QStringLiteral(" T(5) 0.01"), kCv + QStringLiteral(" Check_自动量程"), QStringLiteral("CalcSampleSweep")}},
    {"staircase", 21, {{6, 0.008f}},
     [](const RecordingHost& h) {
         // The period of 0.02 s is split into two parts of 0.01 s. The sampling time entered,
         // 0.008 s, is more than half the second part and is cut to 0.005 s.
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.piperiodP, 0.02f);
         EXPECT_FLOAT_EQ(p.piperiod2, 0.01f);
         EXPECT_FLOAT_EQ(p.piperiod1, 0);
         EXPECT_FLOAT_EQ(p.piperiod0, 0.01f);
         EXPECT_FLOAT_EQ(p.piperiods, 0.005f); // held to half the second part
         EXPECT_FLOAT_EQ(p.piEvIncrement, 0.001f);
         EXPECT_EQ(p.plnumsegment, 1);
     },
     {QStringLiteral("CalcSamplePulse")}},
    {"square wave 5 Hz", 31, {{6, 5}}, squareWave(5, 1000, 16), {}},
    {"square wave 50 Hz", 31, {{6, 50}}, squareWave(50, 1000, 16), {}},
    {"square wave 300 Hz", 31, {{6, 300}}, squareWave(300, 9600, 1), {}}, // 33 made even
    {"square wave 500 Hz", 31, {{6, 500}}, squareWave(500, 10000, 1), {}},
    {"square wave 5000 Hz", 31, {{6, 5000}}, squareWave(5000, 40000, 1), {}},
    {"square wave 20000 Hz", 31, {{6, 20000}}, squareWave(20000, 0, 16), {}}, // rate left alone
    {"differential pulse", 41, {{7, 0.08f}},
     [](const RecordingHost& h) {
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.piperiodP, 0.1f);
         EXPECT_FLOAT_EQ(p.piperiod2, 0.05f); // held to half the period
         EXPECT_FLOAT_EQ(p.piperiods, 0.01f);
         EXPECT_FLOAT_EQ(p.piperiod1, 0.05f);
         // What remains of the period after both parts, 0.1 - 0.05 - 0.05. In float arithmetic
         // this may miss zero by a trace, and a relative comparison with zero would allow almost
         // nothing, hence the absolute tolerance.
         EXPECT_NEAR(p.piperiod0, 0, 1e-7);
         EXPECT_FLOAT_EQ(p.piEvAmplitude, 0.05f);
         EXPECT_FLOAT_EQ(p.piEvIncrement, 0.004f);
     },
     {QStringLiteral("CalcSamplePulse")}},
    {"open-circuit potential", 91, {},
     [](const RecordingHost& h) {
         // The two step times, 1 and 150, add up to 151 samples in the segment, and the curve has
         // one more. The total is the quiet time plus the samples: 5 + 0.1 × 152 = 20.2 s.
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.pitimequiet, 5);
         EXPECT_FLOAT_EQ(p.piperiodP, 0.1f);
         EXPECT_EQ(h.stepTime[0], 1);
         EXPECT_EQ(h.stepTime[1], 150);
         EXPECT_EQ(p.NumSpringLevel, 1);
         EXPECT_EQ(p.NumSaPerSegment, 151);
         EXPECT_EQ(p.NumSaInCurve, 152);
         EXPECT_FLOAT_EQ(p.TimeAll, 5 + 0.1f * 152);
         EXPECT_FLOAT_EQ(p.EvScale, 5);
     },
     {QStringLiteral("CalcSampleTime")}},
    {"Tafel plot, potential entered", 101, {{1, 0}, {2, 0.25f}},
     [](const RecordingHost& h) {
         // With a monitor time of 0 the entered potential of 0.25 V is the centre, and the default
         // limits lie 0.1 V to either side: 0.15 and 0.35 V.
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.piEvInit, 0.15f);
         EXPECT_FLOAT_EQ(p.piEvFinal, 0.35f);
         EXPECT_FLOAT_EQ(p.piEvQuiet, 0.15f);
         EXPECT_FLOAT_EQ(p.pitimequiet, 5);
         EXPECT_FLOAT_EQ(p.piRatioScan, 0.001f);
         EXPECT_FLOAT_EQ(p.piEvIncrement, 0.0001f);
         EXPECT_FLOAT_EQ(p.piMultiArer, 1);
         EXPECT_FLOAT_EQ(p.GramAtomicWt, 56);
         EXPECT_EQ(p.NumElectron, 2);
         EXPECT_FLOAT_EQ(p.MaterialDensity, 7.8f);
         EXPECT_EQ(p.plNumXdirection, 1);
         EXPECT_EQ(p.plNumydirection, 1);
     },
     {QStringLiteral("frmSetPara101塔菲尔2 Check_AutoScale"), QStringLiteral("CalcSampleSweep")}},
    {"impedance spectrum, bias entered", 131, {{1, 0}, {2, 0.1f}, {8, 0}},
     [](const RecordingHost& h) {
         // Here too a monitor time of 0 makes the entered 0.1 V the bias. No sample plan is asked
         // for, so the list of calls is empty.
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(p.EvBias, 0.1f);
         EXPECT_FLOAT_EQ(p.pitimequiet, 30);
         EXPECT_FLOAT_EQ(p.FreqInit, 100000);
         EXPECT_FLOAT_EQ(p.FreqFinal, 1);
         EXPECT_FLOAT_EQ(p.piEvAmplitude, 0.01f);
         EXPECT_EQ(p.NumDispMode, 5);
         EXPECT_EQ(p.NumSaInCurve, 0);
         EXPECT_FLOAT_EQ(p.TimeAll, 0);
         EXPECT_EQ(p.plNumydirection, 1);
     },
     {}},
    {"battery cycling", 153, {},
     [](const RecordingHost& h) {
         // Charging uses slot 1 of the current, value and time tables, and discharging slot 9. The
         // segment length is the sum of the four times: 72000 + 30 + 72000 + 30 = 144060, at one
         // sample a second. A step value is the current times RhScale: 0.001 × 1000 = 1.
         const TechnicPara& p = h.para;
         EXPECT_EQ(h.runCheckFlags[0], -1);
         EXPECT_FLOAT_EQ(h.scaleAskedFor, 0.001f);
         EXPECT_FLOAT_EQ(h.batCurrent[1], 0.001f);
         EXPECT_FLOAT_EQ(h.batCurrent[9], -0.001f);
         EXPECT_FLOAT_EQ(h.batLimit[batLimitIndex(0, 8)], 4.1f);
         EXPECT_FLOAT_EQ(h.batLimit[batLimitIndex(0, 4)], 2.8f);
         EXPECT_FLOAT_EQ(h.stepValue[1], 1);
         EXPECT_FLOAT_EQ(h.stepValue[9], -1);
         EXPECT_EQ(h.stepTime[1], 72000);
         EXPECT_EQ(h.stepTime[7], 30);
         EXPECT_EQ(h.stepTime[9], 72000);
         EXPECT_EQ(h.stepTime[15], 30);
         EXPECT_EQ(p.NumSaPerSegment, 144060);
         EXPECT_EQ(p.plnumsegment, 2);
         EXPECT_FLOAT_EQ(p.EvScale, 5);
         EXPECT_EQ(p.NumCondition0En, 0);
         EXPECT_EQ(p.NumCondition1En, 1);
         EXPECT_EQ(p.NumCondition3En, 1);
         EXPECT_EQ(h.showLimitLine[4], -1);
         EXPECT_EQ(h.showLimitLine[8], -1);
         EXPECT_EQ(p.NumSaInCurve, 0);
     },
     {QStringLiteral("CalcSampleTime")}},
    {"fast cycling", 161, {{1, -0.02f}, {6, 0.00001f}},
     [](const RecordingHost& h) {
         const TechnicPara& p = h.para;
         EXPECT_FLOAT_EQ(h.scaleAskedFor, 0.02f);
         EXPECT_FLOAT_EQ(h.batCurrent[1], 0.02f); // the charge current taken positive
         EXPECT_FLOAT_EQ(h.batCurrent[9], -0.01f);
         EXPECT_FLOAT_EQ(h.stepValue[1], 20);
         EXPECT_FLOAT_EQ(h.batLimit[batLimitIndex(0, 8)], 2.7f);
         EXPECT_EQ(p.plnumsegment, 100);
         EXPECT_FLOAT_EQ(p.piperiodP, 0.0001f); // held to its least
         EXPECT_EQ(h.showLimitLine[2], 0);
         EXPECT_EQ(h.showLimitLine[4], -1);
         EXPECT_EQ(p.TimeAll, 0);
     },
     {QStringLiteral("CalcSampleTime")}},
    {"disconnect and wait", 200, {},
     [](const RecordingHost& h) {
         EXPECT_FLOAT_EQ(h.para.pitimequiet, 2);
         EXPECT_EQ(h.para.NumSaInCurve, 0);
         EXPECT_EQ(h.para.plNumydirection, -1);
     },
     {}},
};

TEST_F(Runner, EachCodeSetsItsMembersAndTables)
{
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.name);
        // A new host for each case: Initiate clears para but not the tables, so values of an
        // earlier case could otherwise make this one pass.
        host = RecordingHost{};
        script({c.code});
        // After script, which fills the column with defaults and would overwrite the overrides.
        for (const auto& [k, v] : c.params)
            steps->gMacroStepValue[static_cast<std::size_t>(k)][0] = v;
        start();
        tickToStart();
        EXPECT_EQ(host.para.plnumtechnic, c.code);
        c.expect(host);
        QStringList want = QStringList{QStringLiteral("Initiate")} + c.calls;
        want << QStringLiteral("run %1").arg(c.code);
        EXPECT_EQ(host.calls, want);
        // The text after the stream operator is evaluated on failure alone, when there is a
        // message to take.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
        // The host never ends the run by itself, so the macro must be stopped before the next case
        // can start one.
        runner.Cmd_停止_Click();
    }
}

TEST_F(Runner, BatteryCyclingBeyondTheSampleMemoryWarnsAndStarts)
{
    script({153});
    // One segment is 144060 s, which gives 1440600 samples at 0.1 s; two segments and one more
    // sample make the 2881201 in the message.
    steps->gMacroStepValue[10][0] = 0.1f; // a tenth of a second a sample
    start();
    tickToStart();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("总样点数 = 2881201，已超出1280000点。请增大采样间隔、减小限制时间、减小等待时间。"));
    // The message is a warning and no refusal: the technique is started all the same.
    EXPECT_TRUE(host.run.f_Running);
}

// ---- The phases ----

TEST_F(Runner, EachStepTakesFourTicksAndItsRunAndIsStoredUnderItsNumber)
{
    // The waiting step comes first because it has a run like the others but stores no data file.
    script({200, 11, 13});
    start();
    EXPECT_EQ(form.Text_状态, kRunningStatus);
    EXPECT_FALSE(form.Cmd_运行_Enabled);
    EXPECT_TRUE(form.editorLocked);
    // The window may not be closed while its macro is running.
    EXPECT_FALSE(form.QueryUnload());
    EXPECT_EQ(form.Cmd_停止_BackColor, kStopButtonCyan);

    QStringList statuses;
    // Repeated notifications with the same status are folded into one, leaving the sequence of
    // texts the user would see.
    runner.onChanged = [&] {
        if (statuses.isEmpty() || statuses.back() != form.Text_状态)
            statuses << form.Text_状态;
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        tick(); // phase 0
        EXPECT_EQ(form.List_工作步骤.ListIndex, step);
        EXPECT_EQ(runner.phase(), 1);
        // Phase 0 just selects the step. None of these methods measures the open-circuit
        // potential, so nothing has reached the host yet.
        EXPECT_TRUE(host.calls.isEmpty());
        tick(); // phase 1
        EXPECT_EQ(host.calls.back(), QStringLiteral("run %1").arg(steps->value(0, step)));
        // -1 means that the runner has taken the interlock for this run; 0 means free.
        EXPECT_EQ(host.run.gMacroBusy, -1);
        // Nothing happens while the run holds the interlock.
        for (int i = 0; i < 5; ++i)
            tick();
        EXPECT_EQ(runner.phase(), 2);
        // This step is not stored yet, and step 0 never is, so the counts are 0, 0 and 1.
        EXPECT_EQ(host.saved.size(), static_cast<qsizetype>(step == 0 ? 0 : step - 1));
        host.endRun();
        tick(); // phase 2
        tick(); // phase 3
        // Emptied so that the next pass can tell that its phase 0 made no call.
        host.calls.clear();
    }
    // The number in the name is the step's index in the script, not a count of files, so the first
    // file stored is 001.
    EXPECT_EQ(host.saved, (QStringList{QStringLiteral("/d/Test_001_线性扫描伏安法.kv8"),
                                       QStringLiteral("/d/Test_002_线性扫描循环伏安法.kv8")}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("运行工作步骤 1")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("存储数据文件：/d/Test_002_线性扫描循环伏安法.kv8")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kMacroDone);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.step(), 0);
    EXPECT_EQ(form.Text_状态, kEditingStatus);
    EXPECT_TRUE(form.Cmd_运行_Enabled);
    EXPECT_FALSE(form.editorLocked);
    tick();
    EXPECT_TRUE(host.calls.isEmpty()); // the timer is stopped
}

// Numbering starts at 000. The number is also what keeps apart the files of a method used several
// times.
TEST_F(Runner, StepFileNamesHaveThreeDigits)
{
    script({101, 101, 101});
    EXPECT_EQ(runner.stepDataPath(0), QStringLiteral("/d/Test_000_塔菲尔图.kv8"));
    EXPECT_EQ(runner.stepDataPath(2), QStringLiteral("/d/Test_002_塔菲尔图.kv8"));
}

// A backslash is a character of the script's name, not a folder's end; the method's part
// of the name is the library's text, whatever padding the step's name carried.
TEST_F(Runner, StepFilesStayInTheScriptsFolderUnderTheLibrarysNames)
{
    script({101});
    // The stored name is padded with a plain space and two wide ones while the code stays 101; the
    // padding must not reach the file name.
    steps->set(0, 0, QStringLiteral(" 塔菲尔图\u3000\u3000"), 101);
    scriptPath = QStringLiteral("/d/..\\x.kvnscr");
    EXPECT_EQ(runner.stepDataPath(0), QStringLiteral("/d/..\\x_000_塔菲尔图.kv8"));
    // Just the last extension is taken off, so an earlier dot stays part of the name.
    scriptPath = QStringLiteral("/d/a.b.kvnscr");
    EXPECT_EQ(runner.stepDataPath(0), QStringLiteral("/d/a.b_000_塔菲尔图.kv8"));
}

TEST_F(Runner, AfterStepHundredTheScriptEnds)
{
    steps->clear();
    for (int i = 0; i < kMacroSteps; ++i)
        steps->appendFromLibrary(macroLibrary(), 200);
    start();
    // Straight to the last step: its phase 3 finds no column after it.
    for (int i = 0; i < 4 * 100; ++i) {
        tick();
        if (host.run.gMacroBusy != 0)
            host.endRun();
    }
    ASSERT_EQ(runner.step(), 100);
    // The last step fills the final column of the table. Moving on must end the macro without
    // reading column 101.
    for (int i = 0; i < 4; ++i) {
        tick();
        if (host.run.gMacroBusy != 0)
            host.endRun();
    }
    EXPECT_FALSE(runner.running());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kMacroDone);
}

// ---- The open-circuit countdown ----

TEST_F(Runner, ThreeSecondsCloseTheCountdownOnItsFourthCallWithTheLastPotential)
{
    script({101});
    int calls = 0;
    QStringList labels;
    // Takes the place of the countdown window and runs inside the tick of phase 0: the runner
    // waits here until the countdown closes. The limit of 10 calls stops the loop if it never
    // does.
    host.onCountdown = [&](MacroCountdown& countdown) {
        labels << countdown.Label_倒计时;
        EXPECT_TRUE(host.run.gMonitorOpenE);
        // The one-second monitor: a new potential each second.
        while (countdown.open() && calls < 10) {
            host.run.gOpenCircuitE = 0.1234567f + static_cast<float>(calls);
            ++calls;
            runner.倒计时触发();
            labels << countdown.Label_倒计时 << countdown.Label_OpenE;
        }
    };
    start();
    tick(); // phase 0
    // The label goes from 3 to 2, 1 and 0 on the first three calls, and the fourth closes the
    // countdown.
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(host.run.gMonitorOpenE);
    // The potential of the fourth call, 0.1234567 + 3, is kept; earlier readings are replaced, not
    // averaged.
    EXPECT_FLOAT_EQ(runner.mOpenE, 3.1234567f);
    EXPECT_EQ(labels.value(0), QStringLiteral("正在监测开路电位，倒计时： 3"));
    EXPECT_EQ(labels.value(1), QStringLiteral("正在监测开路电位，倒计时： 2"));
    // Rounded to six decimals, from 0.1234567.
    EXPECT_EQ(labels.value(2), QStringLiteral("开路电位(V) = 0.123457"));
    // The countdown leaves no interlock behind, otherwise the next tick could not move on to phase
    // 1.
    EXPECT_EQ(host.run.gMacroBusy, 0);
    EXPECT_EQ(host.calls.front(), QStringLiteral("countdown 3"));
    tick(); // phase 1: the potentials relative to the measured one
    EXPECT_FLOAT_EQ(host.para.piEvInit, 3.1234567f - 0.1f);
    EXPECT_FLOAT_EQ(host.para.piEvFinal, 3.1234567f + 0.1f);
}

TEST_F(Runner, ATafelStepWithoutMonitorTimeShowsNoCountdown)
{
    script({101});
    // No monitor time, so the potential entered in row 2 is used, and the start potential becomes
    // -0.3 - 0.1 = -0.4 V.
    steps->gMacroStepValue[1][0] = 0;
    steps->gMacroStepValue[2][0] = -0.3f;
    start();
    tick();
    tick();
    EXPECT_FALSE(host.calls.contains(QStringLiteral("countdown 0")));
    EXPECT_EQ(host.calls.front(), QStringLiteral("Initiate"));
    EXPECT_FLOAT_EQ(host.para.piEvInit, -0.4f);
}

TEST_F(Runner, TheCountdownLabelsShowThePotentialToSixDecimals)
{
    MacroCountdown countdown;
    RunState run;
    // With no seconds left the very first call closes the countdown, returns true and still hands
    // over the potential it read.
    countdown.mMonitorTime = 0;
    countdown.Form_Load();
    EXPECT_EQ(countdown.Label_倒计时, QStringLiteral("正在监测开路电位，倒计时： 0"));
    run.gOpenCircuitE = -0.25f;
    run.gMonitorOpenE = true;
    float openE = 0;
    EXPECT_TRUE(countdown.倒计时触发(run, openE));
    EXPECT_FLOAT_EQ(openE, -0.25f);
    EXPECT_FALSE(countdown.open());
    // The number of decimals follows the value: -0.25 is filled up to three, while a longer
    // fraction is shown with up to six.
    EXPECT_EQ(countdown.Label_OpenE, QStringLiteral("开路电位(V) = -0.250"));
    // The monitor's read-out goes to the check box caption.
    countdown.setText(QStringLiteral("Check_OpenE"), QStringLiteral("开路电位(V) = 0.1"));
    EXPECT_EQ(countdown.Check_OpenE, QStringLiteral("开路电位(V) = 0.1"));
}

// ---- Steps that cannot run ----

struct FailureCase {
    const char* name;
    std::int32_t code; // of step 1, after a step 200
    // Called after the script is set up and before the start, so it can change a switch of the
    // host or a cell of the step table.
    std::function<void(RecordingHost&, MacroSteps&)> arrange;
    bool macroGoesOn;
    QString message; // ours; empty when the technique module tells the user
};

// A sweep that does not fit is reported and skipped, and the macro goes on; the other cases end
// it. In the case with code 55 the step keeps the name of a real method, which shows that the
// stored code decides what is run, not the name.
const FailureCase kFailures[] = {
    {"sweep plan does not fit", 11, [](RecordingHost& h, MacroSteps&) { h.sweepFits = false; }, true, kSweepMismatch},
    {"sample plan refused", 91, [](RecordingHost& h, MacroSteps&) { h.timeFits = false; }, false, QString()},
    {"battery sample plan refused", 153, [](RecordingHost& h, MacroSteps&) { h.timeFits = false; }, false, QString()},
    {"code without a technique", 11,
     [](RecordingHost&, MacroSteps& s) { s.gMacroStepValue[0][1] = 55; }, false,
     QStringLiteral("工作步骤1的电化学方法（代码55）不能运行，宏方法停止。")},
    {"start refused by the run start", 13, [](RecordingHost& h, MacroSteps&) { h.refusedStart = 13; }, false, QString()},
};

TEST_F(Runner, AStepThatDoesNotStartStoresNoFile)
{
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        messages.shown.clear();
        // The waiting step in front proves that the macro was running properly before the failure;
        // the one behind shows whether it went on.
        script({200, c.code, 200});
        c.arrange(host, *steps);
        start();
        for (int i = 0; i < 4; ++i) { // step 0
            tick();
            if (host.run.gMacroBusy != 0)
                host.endRun();
        }
        tick(); // phase 0 of step 1
        tick(); // phase 1
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
        }
        EXPECT_EQ(runner.running(), c.macroGoesOn);
        // A failed step must give the interlock back, or a macro that goes on would wait for a run
        // that never began.
        EXPECT_EQ(host.run.gMacroBusy, 0);
        // Enough ticks for the rest of the failed step and the four phases of the last one. A
        // stopped macro just lets them pass.
        for (int i = 0; i < 8; ++i) {
            tick();
            if (host.run.gMacroBusy != 0)
                host.endRun();
        }
        // Waiting steps store nothing, so any file here would come from the step that never ran.
        EXPECT_TRUE(host.saved.isEmpty()) << host.saved.join(u' ').toStdString();
        EXPECT_FALSE(runner.running());
        EXPECT_TRUE(form.Cmd_运行_Enabled);
        EXPECT_FALSE(form.editorLocked);
        EXPECT_EQ(form.Text_状态, kEditingStatus);
        // Only a macro that went on reaches its end.
        EXPECT_EQ(messages.sawText(kMacroDone), c.macroGoesOn);
    }
}

// A free interlock is not enough to store the data: phase 2 also waits for f_Running to fall,
// otherwise the file could be written while the run is still being closed.
TEST_F(Runner, TheStepIsStoredOnlyOnceItsRunHasEnded)
{
    script({11});
    start();
    tickToStart();
    // The sample handler clears the interlock at capacity; the orderly end comes later.
    host.run.gMacroBusy = 0;
    tick();
    tick();
    EXPECT_TRUE(host.saved.isEmpty());
    EXPECT_EQ(runner.phase(), 2);
    host.run.f_Running = false;
    host.run.gMacroBusy = 0;
    tick();
    EXPECT_EQ(host.saved, QStringList{QStringLiteral("/d/Test_000_线性扫描伏安法.kv8")});
    // Further ticks must not store the same step again.
    tick();
    tick();
    EXPECT_EQ(host.saved.size(), 1);
}

TEST_F(Runner, ARunThatEndedWithoutClearingTheInterlockDoesNotHangTheMacro)
{
    script({11, 200});
    start();
    tickToStart();
    // The opposite of the case above: the run is over but the interlock is still set. The end of
    // the run decides, so the step is stored and the macro moves on.
    host.run.f_Running = false; // a reply time-out inside a phase: the interlock stays set
    ASSERT_EQ(host.run.gMacroBusy, -1);
    tick();
    EXPECT_EQ(host.saved, QStringList{QStringLiteral("/d/Test_000_线性扫描伏安法.kv8")});
    tick();
    EXPECT_EQ(runner.step(), 1);
}

TEST_F(Runner, StopDuringTheRunLeavesItRunningAndStoresNothing)
{
    script({11, 13});
    start();
    tickToStart();
    runner.Cmd_停止_Click();
    // Stopping the macro lets go of the run but does not end it; the interlock is released at the
    // same time.
    EXPECT_TRUE(host.run.f_Running);
    EXPECT_EQ(host.run.gMacroBusy, 0); // the main window's stop stops it now
    EXPECT_FALSE(runner.running());
    host.run.f_Running = false;
    // The run's later end must not wake the stopped macro, which would store a file or report
    // itself done.
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_TRUE(host.saved.isEmpty());
    EXPECT_FALSE(messages.sawText(kMacroDone));
}

TEST_F(Runner, AnUnsavedScriptIsOfferedForSavingAndRunsEitherWay)
{
    script({200});
    // Goes through the form's own button, so the unsaved flag is set as it would be by a user.
    form.Cmd_添加方法_Click(); // an edit: unsaved
    ASSERT_TRUE(form.unsaved());
    // Yes, then the save dialog is cancelled: the flag stays, the run starts.
    messages.answers = {MsgAnswer::Yes};
    chooser.answers = {std::nullopt};
    runner.Cmd_运行_Click(chooser, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kSaveQuestion);
    EXPECT_EQ(messages.shown[0].title, kSaveQuestionTitle);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(chooser.calls, 1);
    // Agreeing to save and then cancelling the dialog saves nothing, so the question will come
    // again at the next run; this run is not held up by it.
    EXPECT_TRUE(form.unsaved());
    EXPECT_TRUE(runner.running());
    runner.Cmd_停止_Click();

    // Yes and saved: the flag clears.
    const QString path = home.path() + QStringLiteral("/s.kvnscr");
    messages.answers = {MsgAnswer::Yes};
    chooser.answers = {path};
    runner.Cmd_运行_Click(chooser, messages);
    EXPECT_FALSE(form.unsaved());
    EXPECT_EQ(form.scriptPath(), path);
    runner.Cmd_停止_Click();
    // Removes the earlier question, so an empty list after the third start proves that nothing was
    // asked this time.
    messages.shown.clear();
    runner.Cmd_运行_Click(chooser, messages);
    EXPECT_TRUE(messages.shown.empty()); // nothing to ask
}

} // namespace
} // namespace kvn::macro
