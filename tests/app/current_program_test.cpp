// The noise and galvanic runs set in their dialogs and run from the program's menus on the
// simulated instrument.

#include "app/settings/settings_windows.h"
#include "program_rig.h"

#include "link/setup/setup.h"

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
            if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Combo_电流量程")))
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
        if (c.flag == 208)
            EXPECT_EQ(out[0] * 256 + out[1], p.exp().setup.DeBiasDacZero());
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
            if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Combo_电流量程")))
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
            if (auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("Option_IR(6)")))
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
                if (auto* option = dialog.findChild<QRadioButton*>(QString::fromUtf8(name)))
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
        if (auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("Option_IR(6)")))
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
