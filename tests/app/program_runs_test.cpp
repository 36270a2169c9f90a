// Every technique that some instrument model offers, started from the program's menus on
// the simulated instrument: it either runs to its end by itself (and its curve survives
// Save As and Open), or the start refuses it before a frame goes to the instrument.
// `ctest -R ProgramRuns -V` lists which techniques the program runs.

#include "offered_techniques.h"
#include "program_rig.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_table.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

enum class Outcome {
    Runs,
    Waits,          // runs to its end with the electrodes off and records nothing
    RunsFromDialog, // its dialog's 运行 starts the run at the next second, without menu_Run
    // The run command opens its dialog, whose immediate start (the named entries typed)
    // starts the run at the next second.
    StartedAtOnce,
    Refused,        // the phases are not there
    NoDialog,       // a technique that starts from its parameter dialog, which is not there
    // Its parameter dialog is not there either; the start asks for it only after resetting
    // the instrument, as for any unconfirmed set.
    NoDialogAfterReset,
};

struct TechniqueRow {
    int code;
    Outcome outcome;
    // Set in its parameter dialog (the example as it stands, or these entries typed) and
    // confirmed; else Run meets the chooser's example unconfirmed, as a user does.
    bool viaDialog = false;
    std::initializer_list<std::pair<int, const char*>> entries = {};
    std::initializer_list<std::pair<const char*, const char*>> named = {};
};

constexpr std::initializer_list<std::pair<const char*, const char*>> kThreeSteps{
    {"Check_Step(4)", "0"}, {"Text_QuietTime", "0"}, {"Text_StepTime(1)", "0.2"}, {"Text_StepTime(2)", "0.2"},
    {"Text_StepTime(3)", "0.2"}, {"Text_NumSegment", "2"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortAnodic{
    {"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_LimEofInput", "1"}, {"Text_SamplePeriod", "0.1"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortCathodic{
    {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_LimEofOutput", "-1"}, {"Text_SamplePeriod", "0.1"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortHalfCycle{
    {"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "1"},
    {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_TimeAfterOutput", "1"},
    {"Text_LimEofOutput", "-1"}, {"Text_NumSegment", "1"}, {"Text_SamplePeriod", "0.1"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortCharge{
    {"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_LimEofInput", "1"}, {"Text_SamplePeriod", "0.1"},
    {"Check_BatteryPorarity", "0"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortDischarge{
    {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_LimEofOutput", "-1"}, {"Text_SamplePeriod", "0.1"},
    {"Check_BatteryPorarity", "0"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortCycle{
    {"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "1"},
    {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_TimeAfterOutput", "1"},
    {"Text_LimEofOutput", "-1"}, {"Text_NumSegment", "1"}, {"Text_SamplePeriod", "0.1"},
    {"Check_BatteryPorarity", "0"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortStagedCharge{
    {"Text_BatteryCapacity", "0.001"}, {"Text_TimeOfInput0", "0"}, {"Text_TimeOfInput1", "2"},
    {"Text_TimeOfInput3", "0"}, {"Text_TimeOfInput5", "0"}, {"Text_SamplePeriod", "0.1"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortStagedDischarge{
    {"Text_BatteryCapacity", "0.001"}, {"Text_TimeOfOutput9", "2"}, {"Text_TimeOfOutput11", "0"},
    {"Text_SamplePeriod", "0.1"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortFastCycling{
    {"Text_充电电流率(0)", "0.00001"}, {"Text_放电电流率(0)", "0.00001"}, {"Text_LimEofInput", "0.5"},
    {"Text_LimEofOutput", "0"}, {"Text_NumSegment", "1"}, {"Text_SamplePeriod", "0.01"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kFivePotentials{
    {"Text_静置时间", "0"}, {"Text_起始电位", "0"}, {"Text_终止电位", "0.02"}, {"Text_采样间隔", "0.005"}};
constexpr std::initializer_list<std::pair<const char*, const char*>> kShortStripping{
    {"Text_EnrichTime", "1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}};

constexpr std::initializer_list<std::pair<const char*, const char*>> kShortCorrosion{
    {"Text_QuietTime", "5"}, {"Text_ScanRatio", "0.01"}, {"Text_SampleIncrement", "0.002"},
    {"Check_AutoScale", "0"}};

// One row per offered code. A technique whose run the program gains moves to Runs.
const TechniqueRow kRows[] = {
    // Short runs keep the table fast: 1 V/s in 10 mV steps, no quiet time.
    {11, Outcome::Runs, true, {{1, "0"}, {4, "1"}, {5, "0.01"}}},
    {12, Outcome::Runs, true, {{101, "1"}, {1, "0"}, {4, "1"}, {5, "0.01"}}},
    {13, Outcome::Runs, true, {{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}}},
    {15, Outcome::Runs, true, {{1, "0"}, {4, "0.1"}, {5, "0.01"}}},
    // Staircase, square wave and pulse: 20 mV steps, no quiet time.
    {21, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {5, "0.02"}}},
    {22, Outcome::Runs, true, {{101, "1"}, {1, "0"}, {4, "0.02"}, {5, "0.02"}}},
    {23, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {5, "0.02"}, {7, "2"}}},
    {31, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {6, "25"}}},
    {32, Outcome::Runs, true, {{101, "1"}, {1, "0"}, {4, "0.02"}, {6, "25"}}},
    {33, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {6, "25"}, {8, "2"}}},
    {41, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {6, "0.05"}, {7, "0.02"}, {8, "0.005"}}},
    {42, Outcome::Runs, true, {{101, "1"}, {1, "0"}, {4, "0.02"}, {6, "0.05"}, {7, "0.02"}, {8, "0.005"}}},
    {43, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {5, "0.05"}, {6, "0.02"}, {7, "0.005"}}},
    {44, Outcome::Runs, true, {{1, "0"}, {4, "0.02"}, {6, "0.05"}, {7, "0.02"}, {8, "0.02"}, {9, "0.005"}}},
    // Potential steps: no quiet time, 0.5 s before and 1 s after the step at 20 ms.
    {51, Outcome::Runs, true, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {52, Outcome::Runs, true, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    // Three steps of 0.2 s repeated twice; 1 s at a constant potential; 1 s of deposition.
    {53, Outcome::Runs, true, {}, kThreeSteps},
    {54, Outcome::Runs, true, {}, kThreeSteps},
    {61, Outcome::Runs, true, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {62, Outcome::Runs, true, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {63, Outcome::Runs, true, {}, kShortStripping},
    {64, Outcome::Runs, true, {}, kShortStripping},
    {66, Outcome::Runs, true, {}, {{"Check_Quiet", "0"}, {"Text_PeriodP", "0.01"}, {"Text_Step1Eeee", "0.3"}, {"Text_Step1Time", "1"}}},
    // Pulsed detection: a few short cycles, no quiet time.
    {71, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_T1", "0.2"}, {"Text_T2", "0.1"},
                                   {"Text_T3", "0.1"}}},
    {72, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_AT1", "0.2"},
                                   {"Text_AT2", "0.1"}, {"Text_AT3", "0.1"}, {"Text_BT1", "0.2"}, {"Text_BT2", "0.1"},
                                   {"Text_BT3", "0.1"}}},
    {73, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_T1", "0.05"}, {"Text_T2", "0.05"}, {"Text_T3", "0.02"},
                                   {"Text_E3F", "0.3"}}},
    {77, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_重复次数", "2"}, {"Text_T1", "0.02"}, {"Text_T2", "0.03"},
                                   {"Text_T3", "0.03"}, {"Text_T4", "0.02"}, {"Text_T5", "0.03"}, {"Text_T6", "0.03"}}},
    {81, Outcome::Runs, true, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", "0.00001"}, {"Text_Left(3)", "1"}, {"Text_Left(4)", "0.01"}}},
    {82, Outcome::Runs, true, {}, {{"Text_SamplePeriod", "0.01"}, {"Text_NumSegment", "2"}, {"Check_Step(2)", "1"}, {"Text_StepCurrent(1)", "0.00001"}, {"Text_StepCurrent(2)", "-0.00001"}, {"Text_StepTime(1)", "0.2"}, {"Text_StepTime(2)", "0.2"}}},
    {83, Outcome::Runs, true, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0"}, {"Text_Left(2)", "0"}, {"Text_Left(3)", "0.00001"}, {"Text_Left(4)", "1"}, {"Text_Left(5)", "0.01"}}},
    {84, Outcome::Runs, true, {}, {{"Check_InGroup(2)", "0"}, {"Text_SamplePeriod", "0.001"}, {"Text_I(1)", "0.00001"}, {"Text_PW(1)", "0.01"}, {"Text_Term(1)", "0.02"}, {"Text_RealRunTime", "1"}}},
    {85, Outcome::Runs, true, {}, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
    {86, Outcome::Runs, true, {}, {{"Text_Left(0)", "0.1"}, {"Text_Left(2)", "1"}, {"Text_Left(3)", "0.00001"}, {"Check_人工输入时长", "1"}, {"Text_Left(4)", "1"}, {"Text_Left(5)", "0.1"}}},
    {91, Outcome::Runs, true, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
    {92, Outcome::Runs, true, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0"}, {"Text_Left(2)", "0"}, {"Text_Left(3)", "1"}, {"Text_Left(4)", "0.01"}}},
    {101, Outcome::StartedAtOnce, false, {}, kShortCorrosion},
    {106, Outcome::StartedAtOnce, false, {}, kShortCorrosion},
    // 21 points of 0.2 s at 10 Hz, no quiet time (112: 1 s of deposition, 113 and 115: two segments).
    {111, Outcome::Runs, true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}},
    {112, Outcome::Runs, true, {{101, "1"}, {1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}},
    {113, Outcome::Runs, true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {8, "2"}}},
    {114, Outcome::Runs, true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}},
    {115, Outcome::Runs, true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {7, "0.2"}, {8, "2"}}},
    // Four points between 10 kHz and 5 kHz.
    {131, Outcome::RunsFromDialog, true, {{2, "10000"}, {3, "5000"}}},
    // Five potentials 5 mV apart at 500 Hz; five points a second apart; the capacitance
    // spectrum from 10 kHz down to 100 Hz.
    {132, Outcome::Runs, true, {}, kFivePotentials},
    {133, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_采样周期", "1"}, {"Text_运行时间", "3"}}},
    {141, Outcome::Runs, true, {}, kShortAnodic},
    {142, Outcome::Runs, true, {}, kShortCathodic},
    {143, Outcome::Runs, true, {}, kShortHalfCycle},
    {151, Outcome::Runs, true, {}, kShortCharge},
    {152, Outcome::Runs, true, {}, kShortDischarge},
    {153, Outcome::Runs, true, {}, kShortCycle},
    {155, Outcome::Runs, true, {}, kShortStagedCharge},
    {156, Outcome::Runs, true, {}, kShortStagedDischarge},
    {161, Outcome::Runs, true, {}, kShortFastCycling},
    {171, Outcome::Runs, true, {}, kFivePotentials},
    {172, Outcome::Runs, true, {}, {{"Text_静置时间", "0"}, {"Text_终止频率", "100"}}},
    // A ramp of 0.2 mA in 2 s, a sample every 10 ms.
    {181, Outcome::Runs, true, {}, {{"Text_起始电流", "-0.0001"}, {"Text_终止电流", "0.0001"}, {"Text_扫描速率", "0.0001"}, {"Text_采样周期", "0.01"}}},
    {200, Outcome::Waits},
    {206, Outcome::Runs, true, {}, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
    {207, Outcome::Runs, true, {}, {{"Text_Step1Time", "1"}, {"Text_PeriodP", "0.01"}}},
    {211, Outcome::Runs, true, {}, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {212, Outcome::Runs, true, {}, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {220, Outcome::Runs, true, {}, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
    {221, Outcome::Runs, true, {}, {{"Text_Step1Time", "1"}, {"Text_PeriodP", "0.01"}}},
    {251, Outcome::Runs, true, {{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}}},
    {261, Outcome::Runs, true, {{1, "0"}, {2, "0.4"}, {3, "0.5"}, {4, "0.05"}}},
    {271, Outcome::Runs, true, {}, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
    {272, Outcome::Runs, true, {}, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
    {273, Outcome::Runs, true, {}, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
    {274, Outcome::Runs, true, {}, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
};

std::vector<float> head(const std::vector<float>& v, std::int32_t n)
{
    return {v.begin(), v.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(v.size()))};
}

struct RunsRig : ProgramRig {
    // The luminescence detector is there: the rows run as far as the program can.
    explicit RunsRig(const sim::InstrumentConfig& c) : ProgramRig(c, {}, true)
    {
        FileChooser::setCurrent(&chooser);
        sim.onFrame = [this](const sim::CommandFrame&) { ++frames; };
    }
    ~RunsRig() { FileChooser::setCurrent(nullptr); }

    // The technique as the user sets it: from the chooser when it lists the code, else as
    // a macro step sets it (confirmed, no dialog).
    void pick(const TechniqueRow& row)
    {
        bool listed = false;
        withModal(QStringLiteral("menu_SetTech"), [&](QWidget& ft) {
            auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
            ASSERT_NE(chooser, nullptr);
            if (row.code == 251)
                click(ft, "Check_启用发光检测仪");
            if (QAbstractButton* option = chooser->option(row.code); option && option->isVisible()) {
                listed = true;
                option->click();
                click(ft, "Com_Enter");
            }
        });
        if (!listed) {
            gTechnicPara.plnumtechnic = row.code;
            gParaState = ParaConfirmed;
        } else if (row.viaDialog) {
            if (row.outcome == Outcome::RunsFromDialog)
                messages.answers.push_back(MsgAnswer::Yes); // run without the open-circuit potential
            confirmParameters(row.entries, row.named);
        }
    }

    ScriptedFileChooser chooser;
    int frames = 0;
};

// One row on a rig that offers its code; the line it prints, or empty after a failure.
std::string runRow(RunsRig& p, const TechniqueRow& row)
{
    p.pick(row);
    if (::testing::Test::HasFatalFailure())
        return {};
    const std::size_t shownBefore = p.messages.shown.size();
    p.frames = 0;
    if (row.outcome == Outcome::RunsFromDialog) {
        p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 1500);
    } else if (row.outcome == Outcome::StartedAtOnce) {
        // The cell dialog as it stands, then the technique's dialog started at once.
        QTimer watch;
        QPointer<QWidget> last;
        QObject::connect(&watch, &QTimer::timeout, &p.w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last)
                return;
            last = modal;
            if (modal->objectName() == QStringLiteral("frmSetPara000电解池")) {
                click(*modal, "Cmd_Enter");
                return;
            }
            watch.stop();
            ProgramRig::typeInto(*modal, row.named);
            if (auto* range = childOf<QComboBox>(*modal, "Combo_AScale"))
                range->setEditText(QStringLiteral("1e-03"));
            ProgramRig::typeInto(*modal, {{"Check_MeasureOpenE", "1"}});
            click(*modal, "Command_AtOnce");
            EXPECT_FALSE(modal->isVisible()) << p.lastMessage();
        });
        watch.start(0);
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        watch.stop();
        EXPECT_TRUE(p.clock.advanceUntil([&p] { return p.w.pub.run.f_Running; }, 5000)) << p.lastMessage();
    } else {
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
    }

    if (row.outcome != Outcome::Runs && row.outcome != Outcome::Waits && row.outcome != Outcome::RunsFromDialog &&
        row.outcome != Outcome::StartedAtOnce) {
        const TechnicInfo* info = findTechnic(row.code);
        const QString text
            = row.outcome == Outcome::NoDialog || row.outcome == Outcome::NoDialogAfterReset
                  ? QStringLiteral("本版本尚未提供该方法的参数窗口：") + (info ? technicDialog(*info) : QString())
              : QStringLiteral("本版本尚未提供该方法的运行程序：") + (info ? technicCaption(*info) : QString());
        EXPECT_EQ(p.messages.shown.size(), shownBefore + 1) << p.lastMessage();
        EXPECT_EQ(p.lastMessage(), text.toStdString());
        if (row.outcome != Outcome::NoDialogAfterReset) {
            EXPECT_EQ(p.frames, 0) << "frames sent before the refusal";
        }
        EXPECT_FALSE(p.w.pub.run.f_Running);
        return "refused";
    }

    EXPECT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    bool abnormal = false;
    const bool ended = p.clock.advanceUntil(
        [&] {
            abnormal = abnormal || p.w.debugLog.text().contains(QStringLiteral("异常结束"));
            return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0;
        },
        300000);
    EXPECT_TRUE(ended) << "the run did not end by itself";
    EXPECT_FALSE(abnormal) << p.w.debugLog.text().toStdString();
    EXPECT_EQ(p.messages.shown.size(), shownBefore) << p.lastMessage();
    if (!ended)
        return {};
    const TechnicPara ran = gTechnicPara;
    const auto& work = p.exp().work;
    const std::vector<float> x = head(work.gWorkX, ran.plptwork), y = head(work.gWorkY, ran.plptwork),
                             y2 = head(work.gWorkY2, ran.plptwork);
    // A run that ends by itself has stored its samples, and numbers only.
    if (row.outcome == Outcome::Waits)
        EXPECT_EQ(ran.plptwork, 0);
    else
        EXPECT_GT(ran.plptwork, 0) << "no sample stored";
    EXPECT_EQ(x.size(), std::size_t(std::max(ran.plptwork, 0))) << "fewer samples than the count";
    for (const auto* channel : {&x, &y, &y2}) {
        const auto bad = std::find_if(channel->begin(), channel->end(), [](float v) { return !std::isfinite(v); });
        EXPECT_EQ(bad, channel->end()) << "sample " << (bad - channel->begin()) << " is " << (bad != channel->end() ? *bad : 0.0f);
    }

    p.saveNewAndReopen(p.chooser, p.home.filePath(QStringLiteral("technique%1.kv8").arg(row.code)));
    if (::testing::Test::HasFatalFailure())
        return {};
    EXPECT_EQ(gTechnicPara.plnumtechnic, row.code);
    EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork) << p.lastMessage();
    // The luminescence run shows its derived time axis, which the file does not store.
    if (row.code != 251) {
        EXPECT_EQ(head(work.gWorkX, ran.plptwork), x);
    }
    // An AC voltammogram is saved with its main curve evaluated again from the slices: the
    // live curve to within the rounding of the live evaluation.
    if (row.code >= 111 && row.code <= 115) {
        const std::vector<float> reopened = head(work.gWorkY, ran.plptwork);
        EXPECT_EQ(reopened.size(), y.size());
        for (std::size_t i = 0; i < std::min(reopened.size(), y.size()); ++i)
            EXPECT_NEAR(reopened[i], y[i], 2e-4 * std::fabs(y[i])) << i;
    } else {
        EXPECT_EQ(head(work.gWorkY, ran.plptwork), y);
    }
    EXPECT_EQ(head(work.gWorkY2, ran.plptwork), y2);
    return "runs, " + std::to_string(ran.plptwork) + " samples, file reopened";
}

TEST(ProgramRuns, EveryOfferedTechniqueHasARow)
{
    std::set<int> rows;
    for (const auto& r : kRows)
        rows.insert(r.code);
    for (const auto& [code, model] : offeredCodes())
        EXPECT_TRUE(rows.contains(code)) << "technique " << code << " (model " << model << ") has no row";
}

// The table is cut into a few shards of neighbouring rows so that ctest runs them side by
// side; within a shard the rows of one simulated model share a program: a refusal leaves it
// as it was and a run ends idle.
constexpr int kShards = 6;
class EveryOfferedTechnique : public ::testing::TestWithParam<int> {};

TEST_P(EveryOfferedTechnique, RunsOrIsRefused)
{
    const std::map<int, int> offered = offeredCodes();
    std::map<std::pair<int, int>, std::vector<const TechniqueRow*>> byModel;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const TechniqueRow& row = kRows[i];
        ASSERT_TRUE(offered.contains(row.code)) << "no model offers technique " << row.code;
        if (static_cast<int>(i * kShards / std::size(kRows)) != GetParam())
            continue;
        const sim::InstrumentConfig c = configOffering(row.code, offered.at(row.code));
        byModel[{c.modelCode, c.version}].push_back(&row);
    }
    std::map<int, std::string> lines;
    for (const auto& [model, group] : byModel) {
        RunsRig p(configOffering(group.front()->code, offered.at(group.front()->code)));
        for (const TechniqueRow* row : group) {
            SCOPED_TRACE("technique " + std::to_string(row->code));
            lines[row->code] = runRow(p, *row);
            if (HasFatalFailure())
                return;
        }
    }
    for (const auto& [code, line] : lines)
        std::printf("technique %d: %s\n", code, line.empty() ? "FAILED" : line.c_str());
}

INSTANTIATE_TEST_SUITE_P(ProgramRuns, EveryOfferedTechnique, ::testing::Range(0, kShards));

// The start asks a configured extender for its version: a fitted one lets the run go, a
// missing one is withdrawn before the run.
TEST(ProgramRuns, TheStartChecksTheConfiguredExtender)
{
    for (const bool fitted : {true, false}) {
        SCOPED_TRACE(fitted ? "fitted" : "missing");
        sim::InstrumentConfig c;
        c.extenderFitted = fitted;
        ProgramRig p(c);
        p.program.boards().state.gf_Expander = true;
        p.chooseTechnique(13);
        p.confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
        const std::size_t shown = p.messages.shown.size();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        if (fitted) {
            EXPECT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
            EXPECT_TRUE(p.runToEnd());
            EXPECT_EQ(p.messages.shown.size(), shown) << p.lastMessage();
            EXPECT_TRUE(p.program.boards().state.gf_Expander);
        } else {
            EXPECT_FALSE(p.w.pub.run.f_Running);
            ASSERT_EQ(p.messages.shown.size(), shown + 1);
            EXPECT_TRUE(p.messages.shown.back().text.startsWith(QStringLiteral("您启用的扩展器不存在")));
            EXPECT_FALSE(p.program.boards().state.gf_Expander);
        }
    }
}

} // namespace
