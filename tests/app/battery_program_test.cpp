// The battery and half-cell techniques set in their dialogs, run from the program's menus on
// the simulated battery, saved and opened again.

#include "program_rig.h"

#include "app/file_wiring.h"
#include "datafile/file_menu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <functional>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

sim::InstrumentConfig batteryModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    c.version = 5;
    return c;
}

struct Row {
    int code;
    std::vector<std::pair<const char*, const char*>> entries;
    const char* option; // an option button clicked before OK, or null
    std::vector<int> stages; // the stages in the order run, from the marker samples
    bool cut;                // a limit ends the run before its planned samples
    const char* period = "0.5";
    const char* range = "5.0";
    bool rcCell = false;     // on the resistor-capacitor cell instead of the quick battery
    int applied = 1;         // Cmd_153应用 at the end of the run
};

const Row kRows[] = {
    // The quick battery rests at 3.6 V and moves about 5 mV a second at 1 mA.
    {141,
     {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "10"}, {"Text_LimEofInput", "3.62"}, {"Check_LimEofInput", "1"}},
     nullptr,
     {1},
     true},
    {142,
     {{"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "10"}, {"Text_LimEofOutput", "3.58"},
      {"Check_LimEofOutput", "1"}},
     nullptr,
     {9},
     true},
    {143,
     {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "4"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "4.5"},
      {"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "4"}, {"Text_TimeAfterOutput", "1"}, {"Text_LimEofOutput", "2"},
      {"Text_NumSegment", "2"}},
     "Option_RunControl(1)",
     {9, 15, 1, 7, 9, 15, 1, 7},
     false},
    {143,
     {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "4"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "4.5"},
      {"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "4"}, {"Text_TimeAfterOutput", "1"}, {"Text_LimEofOutput", "2"},
      {"Text_NumSegment", "2"}},
     "Option_RunControl(0)",
     {1, 7, 9, 15, 1, 7, 9, 15},
     false},
    {151, {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "10"}, {"Text_LimEofInput", "3.62"}}, nullptr, {1}, true},
    {152, {{"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "10"}, {"Text_LimEofOutput", "3.58"}}, nullptr, {9}, true},
    {153,
     {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "4"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "4.5"},
      {"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "4"}, {"Text_TimeAfterOutput", "1"}, {"Text_LimEofOutput", "2"},
      {"Text_NumSegment", "2"}},
     nullptr,
     {1, 7, 9, 15, 1, 7, 9, 15},
     false},
    // 20 C of the quick battery is 1 mA: the constant current ends at 3.65 V, the constant
    // voltage lowers the current until it reaches 10 C, the trickle regulates about 3.7 V.
    {155,
     {{"Text_BatteryCapacity", "0.00005"}, {"Text_ULack", "3"}, {"Text_UMax", "3.65"}, {"Text_UFloat", "3.7"},
      {"Text_ICRofInput0", "0"}, {"Text_TimeOfInput0", "0"}, {"Text_ICRofInput1", "20"}, {"Text_TimeOfInput1", "60"},
      {"Text_ICRofInput3", "10"}, {"Text_TimeOfInput3", "10"}, {"Text_ICRofInput5", "2"}, {"Text_TimeOfInput5", "5"}},
     nullptr,
     {1, 3, 5},
     true},
    {156,
     {{"Text_BatteryCapacity", "0.00005"}, {"Text_UMin", "3.55"}, {"Text_ICRofOutput9", "20"},
      {"Text_TimeOfOutput9", "60"}, {"Text_ICRofOutput11", "10"}, {"Text_TimeOfOutput11", "5"}},
     nullptr,
     {9, 11},
     true},
    // Two cycles of 1 mA between 1 V and 0.2 V on 100 Ω and 10 mF; a run of its own
    // (no marker samples), ended by its cycles with the cycle view's last cycles.
    {161,
     {{"Text_充电电流率(0)", "0.001"}, {"Text_放电电流率(0)", "0.001"}, {"Text_LimEofInput", "1"},
      {"Text_LimEofOutput", "0.2"}, {"Text_NumSegment", "2"}},
     nullptr,
     {},
     true,
     "0.05",
     "2.0",
     true,
     0},
};

std::vector<float> head(const std::vector<float>& v, std::int32_t n)
{
    return std::vector<float>(v.begin(), v.begin() + std::min<std::size_t>(v.size(), static_cast<std::size_t>(std::max(n, 0))));
}

// Every battery technique of the model and the fast cycling: chosen, confirmed from
// menu_SetPara with short stages, run to its end in virtual time with its stages in the
// dialog's order and its limits acting, saved and opened again with the set, the stage
// tables, the results and the curve equal.
TEST(BatteryProgram, EveryTechniqueRunsSavesAndReopens)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE("technique " + std::to_string(row.code));
        std::unique_ptr<sim::Cell> cell;
        if (row.rcCell)
            cell = std::make_unique<sim::RcCell>(100.0, 0.01);
        else
            cell = std::make_unique<sim::BatteryCell>(sim::quickBattery());
        ProgramRig p(std::move(cell), batteryModel());
        ScriptedFileChooser chooser;
        FileChooser::setCurrent(&chooser);
        p.chooseTechnique(row.code);
        p.withModal(QStringLiteral("menu_SetPara"), [&row](QWidget& dialog) {
            for (const auto& [name, text] : row.entries)
                ProgramRig::typeInto(dialog, {{name, text}});
            ProgramRig::typeInto(dialog, {{"Text_SamplePeriod", row.period}});
            if (auto* combo = childOf<QComboBox>(dialog, "Combo_VScale"))
                combo->setEditText(QString::fromUtf8(row.range));
            if (row.option)
                if (auto* option = childOf<QRadioButton>(dialog, row.option))
                    option->click();
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        std::int32_t planned = 0; // the samples of the stages, over every cycle
        for (std::size_t k = 0; k < 16; ++k)
            planned += gStepTime[k] * gTechnicPara.plnumsegment;
        int applied = 0;
        const auto apply = p.exp().battery.host.Cmd_153应用;
        ASSERT_TRUE(apply);
        p.exp().battery.host.Cmd_153应用 = [&] {
            ++applied;
            apply();
        };
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        p.exp().battery.host.Cmd_153应用 = apply;
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_EQ(applied, row.applied);
        if (row.code == 161) { // the cycles set are kept apart from the run's count
            EXPECT_EQ(gSetCycles, 2);
        }

        const TechnicPara ran = gTechnicPara;
        const auto& work = p.exp().work;
        std::vector<int> stages;
        for (std::int32_t i = 0; i < ran.plptwork; ++i)
            if (work.gWorkY[static_cast<std::size_t>(i)] >= 1000)
                stages.push_back(static_cast<int>(work.gWorkY[static_cast<std::size_t>(i)]) - 1000);
        EXPECT_EQ(stages, row.stages);
        EXPECT_EQ(ran.NumSaInCurve, ran.plptwork);
        // Without a limit acting every planned sample is there, beside one marker a stage.
        if (row.cut)
            EXPECT_LT(ran.plptwork - static_cast<std::int32_t>(stages.size()), planned);
        else
            EXPECT_EQ(ran.plptwork - static_cast<std::int32_t>(stages.size()), planned);
        const std::vector<float> x = head(work.gWorkX, ran.plptwork), y = head(work.gWorkY, ran.plptwork),
                                 y2 = head(work.gWorkY2, ran.plptwork);
        const auto current = gBatCurrent;
        const auto time = gBatTime;
        const auto limit = gBatLimit;
        const auto value = gStepValue;
        const auto samples = gStepTime;
        const auto results = p.program.files().menu().gResultTable;

        p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("battery%1.kv8").arg(row.code)));
        if (HasFatalFailure())
            return;
        EXPECT_EQ(gTechnicPara.plnumtechnic, row.code);
        EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork);
        EXPECT_EQ(gTechnicPara.plnumsegment, ran.plnumsegment);
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, ran.piperiodP);
        EXPECT_EQ(gBatCurrent, current);
        EXPECT_EQ(gBatTime, time);
        EXPECT_EQ(gBatLimit, limit);
        EXPECT_EQ(gStepValue, value);
        EXPECT_EQ(gStepTime, samples);
        EXPECT_EQ(p.program.files().menu().gResultTable, results);
        EXPECT_EQ(head(work.gWorkX, ran.plptwork), x);
        EXPECT_EQ(head(work.gWorkY, ran.plptwork), y);
        EXPECT_EQ(head(work.gWorkY2, ran.plptwork), y2);
        FileChooser::setCurrent(nullptr);
    }
}

// 153, discharge first, two cycles: the log gives each cycle's discharge before its charge.
TEST(BatteryProgram, CycleDischargeFirstLogsItsOrder)
{
    ProgramRig p(std::make_unique<sim::BatteryCell>(sim::quickBattery()), batteryModel());
    p.chooseTechnique(153);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"},
                                      {"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "2"},
                                      {"Text_TimeAfterOutput", "1"}, {"Text_LimEofInput", "4.5"},
                                      {"Text_LimEofOutput", "2"}, {"Text_NumSegment", "2"},
                                      {"Text_SamplePeriod", "0.5"}});
        if (auto* option = childOf<QRadioButton>(dialog, "Option_FOLI"))
            option->click();
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    // The debug log empties itself every 256 characters: its lines are read as they come.
    QStringList order;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    const bool ended = p.clock.advanceUntil(
        [&] {
            for (const QString& line : {QStringLiteral("当前循环号：0  恒流放电"), QStringLiteral("当前循环号：0  恒流充电")})
                if (!order.contains(line) && p.w.debugLog.text().contains(line))
                    order << line;
            return !p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0;
        },
        120000);
    ASSERT_TRUE(ended) << p.lastMessage();
    const auto discharge = order.indexOf(QStringLiteral("当前循环号：0  恒流放电"));
    const auto charge = order.indexOf(QStringLiteral("当前循环号：0  恒流充电"));
    EXPECT_EQ(discharge, 0) << order.join('|').toStdString();
    EXPECT_GT(charge, discharge);
}

} // namespace

namespace {

// 161 on the resistor-capacitor cell: two cycles between the limits, saved and reopened.
TEST(BatteryProgram, FastCyclingRunsBetweenItsLimits)
{
    ProgramRig p(std::make_unique<sim::RcCell>(100.0, 0.01), batteryModel());
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.chooseTechnique(161);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{"Text_充电电流率(0)", "0.001"}, {"Text_放电电流率(0)", "0.001"},
                                      {"Text_LimEofInput", "1"}, {"Text_LimEofOutput", "0.2"},
                                      {"Text_NumSegment", "2"}, {"Text_SamplePeriod", "0.05"}});
        if (auto* combo = childOf<QComboBox>(dialog, "Combo_VScale"))
            combo->setEditText(QStringLiteral("2.0"));
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_EQ(gSetCycles, 2);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    const TechnicPara ran = gTechnicPara;
    ASSERT_GT(ran.plptwork, 100);
    const std::vector<float> y = head(p.exp().work.gWorkY, ran.plptwork);
    p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("battery161.kv8")));
    EXPECT_EQ(gTechnicPara.plptwork, ran.plptwork);
    EXPECT_EQ(head(p.exp().work.gWorkY, ran.plptwork), y);
    FileChooser::setCurrent(nullptr);
}

} // namespace

namespace {

// A curve of 159 with three pulses (1 mA for 1 s, -0.5 mA for 0.5 s, 0.2 mA for 1 s) at
// 0.5 s, repeated twice, opened from its file: its dialog shows and confirms the pulses,
// Run refuses it as no model offers it, and the experiment runs its stages with one
// marker each, every pulse at its own current, until its work arrays are full.
TEST(BatteryProgram, PulseChargingFileConfirmsAndIsRefused)
{
    ProgramRig p(std::make_unique<sim::BatteryCell>(sim::quickBattery()), batteryModel());
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    const float pulses[] = {0.001f, -0.0005f, 0.0002f};
    const std::int32_t samples[] = {2, 1, 2};
    p.writeCurveAndReopen(chooser, p.home.filePath(QStringLiteral("pulses.kv8")), 159, {0, 0.5f}, {3.6f, 3.61f}, {},
                          [&] {
                              TechnicPara& t = gTechnicPara;
                              t.piIaScale = 0.0032f;
                              t.RhScale = 1000;
                              t.piperiodP = 0.5f;
                              t.plnumsegment = 2;
                              t.EvScale = 5;
                              t.NumSpringLevel = 3;
                              gStepValue.fill(0);
                              gStepTime.fill(0);
                              for (std::size_t i = 0; i < 3; ++i) {
                                  gStepValue[i + 1] = pulses[i] * t.RhScale;
                                  gStepTime[i + 1] = samples[i];
                              }
                          });
    if (HasFatalFailure())
        return;
    FileChooser::setCurrent(nullptr);

    // The curve on the screen brings the notice first, then the dialog.
    bool shown = false;
    std::function<void()> confirmDialog = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("frmSetPara159电池正负脉冲充电")) {
            QTimer::singleShot(0, &p.w, confirmDialog);
            return;
        }
        shown = true;
        EXPECT_EQ(lineEditText(*dialog, QStringLiteral("Text_StepCurrent(1)")), QStringLiteral("0.001"));
        EXPECT_EQ(lineEditText(*dialog, QStringLiteral("Text_StepCurrent(2)")), QStringLiteral("-0.0005"));
        EXPECT_EQ(lineEditText(*dialog, QStringLiteral("Text_StepCurrent(3)")), QStringLiteral("0.0002"));
        EXPECT_EQ(lineEditText(*dialog, QStringLiteral("Text_StepTime(2)")), QStringLiteral("0.5"));
        auto* third = dialog->findChild<QCheckBox*>(QStringLiteral("Check_Step(3)"));
        auto* fourth = dialog->findChild<QCheckBox*>(QStringLiteral("Check_Step(4)"));
        ASSERT_TRUE(third && fourth);
        EXPECT_TRUE(third->isChecked());
        EXPECT_FALSE(fourth->isChecked());
        click(*dialog, "Cmd_Enter");
    };
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& notice) {
        QTimer::singleShot(0, &p.w, confirmDialog);
        click(notice, "Cmd_继续");
    });
    EXPECT_TRUE(shown);
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_EQ(gTechnicPara.NumSpringLevel, 3);
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 2 * 5 + 1);

    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown[0].text, QStringLiteral("本仪器型号不支持该方法。"));
    EXPECT_FALSE(p.w.pub.run.f_Running);
    p.messages.shown.clear();

    // The experiment itself: started as a battery technique the model offers (the same
    // phases), it runs as 159 from its first phase on.
    run::Experiment& exp = p.exp();
    exp.timers.setEnabled(false);
    gTechnicPara.plnumtechnic = 152;
    exp.runStart.RunExe();
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    gTechnicPara.plnumtechnic = 159;
    exp.timers.setEnabled(true);
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();

    // Room for 11 samples and a marker a repeat: the third marker of the second repeat
    // would not fit.
    const TechnicPara& ran = gTechnicPara;
    ASSERT_EQ(ran.plptwork, 13);
    EXPECT_EQ(ran.NumSaInCurve, 13);
    const auto& w = exp.work;
    std::vector<int> stages;
    std::vector<int> lengths;
    for (std::int32_t i = 0; i < ran.plptwork; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (w.gWorkY[k] >= 1000) {
            stages.push_back(static_cast<int>(w.gWorkY[k]) - 1000);
            lengths.push_back(0);
            continue;
        }
        ASSERT_FALSE(stages.empty());
        ++lengths.back();
        EXPECT_FLOAT_EQ(w.gWorkY2[k], pulses[stages.back() - 1]) << "sample " << i;
    }
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(lengths, (std::vector<int>{2, 1, 2, 2, 1}));
    EXPECT_FLOAT_EQ(w.gWorkX[12], 0.5f * (12 - 5));
    EXPECT_TRUE(p.w.debugLog.text().contains(QStringLiteral("数据存储区已满，实验结束。")) ||
                p.textList().contains(QStringLiteral("数据存储区已满，实验结束。")));
}

} // namespace

namespace {

// A charge of 240 samples at 0.5 s on a view of the first 100 periods: the time axis
// doubles twice to 200 s, redrawn once a widening, while the zoom fits the view to the
// samples in between.
TEST(BatteryProgram, LongChargeWidensTheTimeAxisByDoubling)
{
    ProgramRig p(std::make_unique<sim::BatteryCell>(sim::quickBattery()), batteryModel());
    p.chooseTechnique(151);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{"Text_IofInput", "0.0001"}, {"Text_TimeOfInput", "120"},
                                      {"Text_LimEofInput", "4.5"}, {"Text_SamplePeriod", "0.5"}});
        if (auto* combo = childOf<QComboBox>(dialog, "Combo_VScale"))
            combo->setEditText(QStringLiteral("5.0"));
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    int zooms = 0;
    const auto zoom = p.w.hooks.menu_ZoomScale_Click;
    p.w.hooks.menu_ZoomScale_Click = [&] {
        ++zooms;
        zoom();
    };
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.w.hooks.menu_ZoomScale_Click = zoom;
    ASSERT_EQ(gTechnicPara.plptwork, 241);
    EXPECT_FLOAT_EQ(p.exp().acq.mFullXScale, 200.0f);
    EXPECT_FLOAT_EQ(p.exp().acq.mFullXCenter, 100.0f);
    EXPECT_LT(zooms, 10);
    EXPECT_GE(p.view().mDispXCenter + p.view().mDispXScale / 2, p.exp().work.gWorkX[240]);
}

} // namespace
