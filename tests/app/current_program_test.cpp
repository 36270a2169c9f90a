// The current, noise, resistance and result-bearing runs set in their dialogs and run from
// the program's menus on the simulated instrument.

#include "app/settings/settings_windows.h"
#include "program_rig.h"

#include "link/setup/setup.h"
#include "plot/plot_state.h"

#include <QComboBox>
#include <QRadioButton>

#include <cmath>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

sim::InstrumentConfig noiseModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    return c;
}

// 212 at 100 s and 0.1 s: 1024 run samples and the two of the plan, the de-bias box of the
// dialog choosing the stream's flag byte; on the 1e-07 A range the box unticks itself and no
// de-bias code beyond the zero goes out.
TEST(NoiseProgram, PowerOfTwoRunAndTheDeBiasBox)
{
    struct Case {
        const char* deBias;
        const char* range;
        std::uint8_t flag;
    };
    for (const Case c : {Case{"1", "1e-05", 210}, Case{"0", "1e-05", 208}, Case{"1", "1e-07", 208}}) {
        SCOPED_TRACE(std::string(c.deBias) + " " + c.range);
        ProgramRig p(std::make_unique<sim::NoiseCell>(), noiseModel());
        p.chooseTechnique(212);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Text_PeriodP", "0.1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "100"},
                                          {"Check_自动去偏", c.deBias}});
            if (auto* combo = childOf<QComboBox>(dialog, "Combo_电流量程"))
                combo->setEditText(QString::fromLatin1(c.range));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_EQ(gTechnicPara.plptwork, 1026);
        EXPECT_EQ(p.exp().setup.image().mGalvanicReg, c.flag);
        const Bytes out = p.sim.instrument().lastData("yDeBiasOut");
        ASSERT_GE(out.size(), 2u);
        if (c.flag == 208) {
            EXPECT_EQ(out[0] * 256 + out[1], p.exp().setup.DeBiasDacZero());
        }
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
    }
}

// 212 on a galvanic couple whose coupling current drifts by 2 uA a second on the 1e-04 A range:
// with the de-bias box the servo's offset keeps the recorded current within half the range
// whichever current the display takes as positive, while the uncorrected one runs off its
// end; the potential records carry the couple's own potential, not the applied one.
TEST(NoiseProgram, TheDeBiasServoNullsADriftingCouple)
{
    const struct {
        bool deBias, anodicPositive;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deBias ? "de-bias" : "no de-bias") + (c.anodicPositive ? ", anodic positive" : ""));
        sim::GalvanicCoupleParams couple;
        couple.driftAmpsPerSecond = 2e-6;
        couple.currentNoiseAmps = 1e-7;
        couple.potentialNoiseVolts = 1e-3;
        ProgramRig p(std::make_unique<sim::GalvanicCoupleCell>(couple), noiseModel());
        p.program.settings().FG.options.anodicPositive = c.anodicPositive;
        p.chooseTechnique(212);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Text_PeriodP", "0.1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "100"},
                                          {"Check_自动去偏", c.deBias ? "1" : "0"}});
            if (auto* combo = childOf<QComboBox>(dialog, "Combo_电流量程"))
                combo->setEditText(QStringLiteral("1e-04"));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, 1026);
        EXPECT_EQ(gTechnicPara.NumCurrentSign, c.anodicPositive ? 1 : -1);
        const auto& w = p.exp().work;
        // The servo lets the current run to a fifth of the range and brings it back; the
        // uncorrected drift ends beyond the range.
        double potential = 0, worst = 0;
        for (std::size_t k = 0; k < 1026; ++k) {
            potential += w.gWorkY[k] / 1026.0;
            if (k >= 513)
                worst = std::max(worst, std::fabs(static_cast<double>(w.gWorkY2[k])));
        }
        EXPECT_NEAR(potential, couple.potential, 0.005);
        if (c.deBias)
            EXPECT_LT(worst, 0.5e-4);
        else
            EXPECT_GT(std::fabs(w.gWorkY2[1025]), 0.9e-4);
    }
}

// 271 from its dialog on a 500 Ω resistor at 1 mA: the plain run, the drift suppression and
// the waveform each measure it within 1 %.
TEST(ResistanceProgram, TheResistorWithinOnePercent)
{
    for (const auto& [drift, wave] : {std::pair{"0", "0"}, std::pair{"1", "0"}, std::pair{"0", "1"}, std::pair{"1", "1"}}) {
        SCOPED_TRACE(std::string(drift) + wave);
        ProgramRig p(std::make_unique<sim::ResistorCell>(500.0), noiseModel());
        p.chooseTechnique(271);
        p.withModal(QStringLiteral("menu_SetPara"), [drift, wave](QWidget& dialog) {
            if (auto* option = childOf<QRadioButton>(dialog, "Option_IR(6)"))
                option->setChecked(true);
            ProgramRig::typeInto(dialog, {{"Text_预热时间", "0.05"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "4"},
                                          {"Check_抑制漂移", drift}, {"Check_测阻波形图", wave}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_EQ(gStepResultValid, 1.0f);
        EXPECT_NEAR(gDeviceResistance, 500.0, 5.0);
    }
}

// 271 on a source of 1.2 V behind 500 Ω whose voltage drifts by 20 mV a second: with
// "E < 1.5V" the plain run, the drift suppression and the waveform each measure the
// resistance within 1 %; as a passive device the source's voltage overflows the range.
TEST(ResistanceProgram, ASourceWithADriftingVoltage)
{
    const struct {
        const char *source, *drift, *wave;
        bool overflow;
    } cases[] = {{"Option_E(1)", "0", "0", false}, {"Option_E(1)", "1", "0", false},
                 {"Option_E(1)", "0", "1", false}, {"Option_E(0)", "0", "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + c.drift + c.wave);
        sim::RelaxingParams source;
        source.rest = 1.2;
        source.offset = 0;
        source.driftPerSecond = 0.02;
        source.ohms = 500;
        ProgramRig p(std::make_unique<sim::RelaxingCell>(source), noiseModel());
        p.chooseTechnique(271);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            for (const char* name : {"Option_IR(6)", c.source})
                if (auto* option = childOf<QRadioButton>(dialog, name))
                    option->setChecked(true);
            ProgramRig::typeInto(dialog, {{"Text_预热时间", "0.05"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "4"},
                                          {"Check_抑制漂移", c.drift}, {"Check_测阻波形图", c.wave}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        EXPECT_EQ(gTechnicPara.EvScale, c.overflow ? 0.5f : 2.0f);
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_EQ(gResistanceOverflow, c.overflow ? 1 : 0);
        if (!c.overflow) {
            EXPECT_EQ(gStepResultValid, 1.0f);
            EXPECT_NEAR(gDeviceResistance, 500.0, 5.0);
        }
    }
}

// A voltage beyond the range marks the resistance as overflowed, and the parameter panel says so.
TEST(ResistanceProgram, AnOverflowReachesThePanel)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(5000.0), noiseModel());
    p.chooseTechnique(271);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        if (auto* option = childOf<QRadioButton>(dialog, "Option_IR(6)"))
            option->setChecked(true);
        ProgramRig::typeInto(dialog, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}});
        click(dialog, "Cmd_Enter");
    });
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(gResistanceOverflow, 1);
    EXPECT_TRUE(p.textList().contains(QStringLiteral("电阻(Ω) = 溢出！"))) << p.textList().toStdString();
}

} // namespace

namespace {

// 206 from its factory example on an electrode resting at a fixed potential: the chloride
// concentration is ten to the power of the potential's distance from the standard electrode
// (19.0872478 decades a volt), and the panel shows it; the standard electrode at the
// electrode's own potential gives 1.
TEST(ResultProgram, TheChlorideConcentration)
{
    const struct {
        double rest;
        const char* standard; // typed, or the example's 0.040327
        double concentration;
    } cases[] = {{0.145109, nullptr, 0.01}, {-0.012066, nullptr, 10.0}, {0.3, "0.3", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        ProgramRig p(std::make_unique<sim::ResistorCell>(10000.0, c.rest), noiseModel());
        p.chooseTechnique(206);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Text_Left(1)", "2"}, {"Text_Left(2)", "0.02"}});
            if (c.standard)
                ProgramRig::typeInto(dialog, {{"Text_EvStdElectrode", c.standard}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        EXPECT_FLOAT_EQ(gTechnicPara.EvStdElectrode, c.standard ? 0.3f : 0.040327f);
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_NEAR(gTechnicPara.EvMeasureResult, c.rest, 2e-4);
        EXPECT_NEAR(gTechnicPara.RatioCoCr, c.concentration, 0.01 * c.concentration);
        EXPECT_TRUE(p.textList().contains(QStringLiteral("氯离子浓度(Mol)="))) << p.textList().toStdString();
    }
}

// 66 with its pre-electrolysis: on a resistor the residual current of the quiet potential is
// taken off, so the charge is the step's extra current over the whole run; on a capacitor the
// current dies away and the run ends at its end current with the capacitor's charge, long
// before its time.
TEST(ResultProgram, TheCoulometryCharge)
{
    const struct {
        bool capacitor;
        const char* ratio;
        double tolerance;
    } cases[] = {{false, "0", 0.01}, {true, "5", 0.03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacitor ? "capacitor" : "resistor");
        std::unique_ptr<sim::Cell> cell;
        if (c.capacitor)
            cell = std::make_unique<sim::RcCell>(1000.0, 5e-4);
        else
            cell = std::make_unique<sim::ResistorCell>(1000.0);
        ProgramRig p(std::move(cell), noiseModel());
        p.chooseTechnique(66);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Check_Quiet", "1"}, {"Text_QuietEeee", "0.1"}, {"Text_QuietTime", "3"},
                                          {"Text_Step1Eeee", "0.5"}, {"Text_Step1Time", "10"}, {"Text_PeriodP", "0.1"},
                                          {"Text_终止电流比率", c.ratio}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        const std::int32_t planned = gTechnicPara.NumSaInCurve;
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        const TechnicPara& r = gTechnicPara;
        const double sign = r.NumCurrentSign;
        // The residual current: the quiet potential over the resistor, nothing through the
        // charged capacitor.
        EXPECT_NEAR(r.IaMeasureResult * sign, c.capacitor ? 0.0 : 1e-4, 2e-6);
        // Anodic: 0.4 V more over 1 kOhm for every sample's period, or 0.4 V on 500 uF.
        const double charge = c.capacitor ? 5e-4 * 0.4 : 0.4e-3 * r.plptwork * r.piperiodP;
        EXPECT_NEAR(r.QAmpereHour * sign, charge, c.tolerance * charge);
        if (c.capacitor) {
            EXPECT_GT(r.plptwork, 15);
            EXPECT_LT(r.plptwork, planned / 2);
        } else {
            EXPECT_EQ(r.plptwork, planned);
        }
        EXPECT_TRUE(p.textList().contains(QStringLiteral("净电量(C) = "))) << p.textList().toStdString();
    }
}

// 83 forcing a current into a capacitor until its potential passes the limit: the run stops
// on the second sample in a row beyond the limit, long before its time, for the low limit
// and for the high one.
TEST(ResultProgram, TheChronopotentiometryStopsAtItsPotentialLimit)
{
    const struct {
        const char* current;
        const char* lowBox;
        const char* highBox;
        float limit;
        bool high;
    } cases[] = {{"0.0001", "1", "0", -0.5f, false}, {"-0.0001", "0", "1", 0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        ProgramRig p(std::make_unique<sim::RcCell>(100.0, 1e-3));
        p.chooseTechnique(83);
        const std::string limit = std::to_string(c.limit);
        p.withModal(QStringLiteral("menu_SetPara"), [&c, &limit](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0"}, {"Text_Left(2)", "0"},
                                          {"Text_Left(3)", c.current}, {"Text_Left(4)", "60"}, {"Text_Left(5)", "0.1"},
                                          {"Check_StopE0", c.lowBox}, {"Check_StopE1", c.highBox},
                                          {"Text_StopE0", limit.c_str()}, {"Text_StopE1", limit.c_str()}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        const std::int32_t planned = gTechnicPara.NumSaInCurve;
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        const std::int32_t n = gTechnicPara.plptwork;
        ASSERT_GE(n, 16);
        EXPECT_LT(n, planned / 4);
        const auto& y = p.exp().work.gWorkY;
        const auto beyond = [&](std::int32_t i) {
            const float v = y[static_cast<std::size_t>(i)];
            return c.high ? v > c.limit : v < c.limit;
        };
        EXPECT_TRUE(beyond(n - 1) && beyond(n - 2));
        EXPECT_FALSE(beyond(n - 3));
    }
}

// 161 from its factory example (8 mA each way between 0 and 2.5 V, ten cycles) on a
// capacitor behind 10 Ω, with fast monitoring off and on: the run completes its ten cycles,
// every cycle after the first charge marked at its charge (±200) and at its discharge (±100),
// the voltages between the limits, and the gather is the one of the box.
TEST(ResultProgram, FastCyclingFromItsFactoryExample)
{
    sim::InstrumentConfig model;
    model.modelCode = 7930;
    model.version = 5;
    for (const char* fast : {"0", "1"}) {
        SCOPED_TRACE(fast);
        ProgramRig p(std::make_unique<sim::RcCell>(10.0, 0.01), model);
        p.chooseTechnique(161);
        p.withModal(QStringLiteral("menu_SetPara"), [fast](QWidget& dialog) {
            ProgramRig::typeInto(dialog, {{"Check_快速监测", fast}});
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        EXPECT_EQ(gTechnicPara.plnumsegment, 10);
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        const Bytes gather = p.sim.instrument().lastData("lRtGather");
        ASSERT_FALSE(gather.empty());
        EXPECT_EQ(gather[0] == 14, fast[0] == '1') << int(gather[0]);
        const std::int32_t n = gTechnicPara.plptwork;
        EXPECT_EQ(gTechnicPara.NumSaInCurve, n);
        EXPECT_EQ(gTechnicPara.plnumsegment, 10);
        EXPECT_EQ(p.exp().acq.shown.mPt当前循环, 9);
        int charges = 0, discharges = 0;
        float lowest = 100, highest = -100;
        for (std::int32_t i = 0; i < n; ++i) {
            const float v = p.exp().work.gWorkY[static_cast<std::size_t>(i)];
            const float a = std::fabs(v);
            if (a > 150) {
                ++charges;
            } else if (a > 50) {
                ++discharges;
            } else {
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
        EXPECT_EQ(charges, 10);
        EXPECT_EQ(discharges, 10);
        EXPECT_GT(lowest, -0.1f);
        EXPECT_LT(highest, 2.6f);
    }
}

} // namespace

namespace {

// Every current technique set in its dialog with short entries and run from the menus: the
// graph draws every sample of the run as it comes.
TEST(CurrentPrograms, TheGraphDrawsEverySample)
{
    using Named = std::initializer_list<std::pair<const char*, const char*>>;
    const struct {
        int code;
        Named named;
    } rows[] = {
        {66, {{"Check_Quiet", "0"}, {"Text_PeriodP", "0.01"}, {"Text_Step1Eeee", "0.3"}, {"Text_Step1Time", "1"}}},
        {81, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", "0.00001"}, {"Text_Left(3)", "1"}, {"Text_Left(4)", "0.01"}}},
        {82, {{"Text_SamplePeriod", "0.01"}, {"Text_NumSegment", "2"}, {"Check_Step(2)", "1"}, {"Text_StepCurrent(1)", "0.00001"},
              {"Text_StepCurrent(2)", "-0.00001"}, {"Text_StepTime(1)", "0.2"}, {"Text_StepTime(2)", "0.2"}}},
        {83, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0"}, {"Text_Left(2)", "0"}, {"Text_Left(3)", "0.00001"}, {"Text_Left(4)", "1"}, {"Text_Left(5)", "0.01"}}},
        {85, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
        {86, {{"Text_Left(0)", "0.1"}, {"Text_Left(2)", "1"}, {"Text_Left(3)", "0.00001"}, {"Check_人工输入时长", "1"},
              {"Text_Left(4)", "1"}, {"Text_Left(5)", "0.1"}}},
        {91, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
        {92, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0"}, {"Text_Left(2)", "0"}, {"Text_Left(3)", "1"}, {"Text_Left(4)", "0.01"}}},
        {206, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
        {207, {{"Text_Step1Time", "1"}, {"Text_PeriodP", "0.01"}}},
        {211, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
        {212, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
        {220, {{"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
        {221, {{"Text_Step1Time", "1"}, {"Text_PeriodP", "0.01"}}},
        {271, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
        {272, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
        {273, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
        {274, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ProgramRig p(std::make_unique<sim::ResistorCell>(10000.0), noiseModel());
        p.chooseTechnique(row.code);
        p.confirmParameters({}, row.named);
        if (HasFatalFailure())
            return;
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_GT(gTechnicPara.plptwork, 2);
        EXPECT_EQ(p.plot.state().mPtPlotted, gTechnicPara.plptwork);
    }
}

} // namespace
