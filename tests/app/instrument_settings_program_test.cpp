// Settings that several subsystems read, set where the user or the instrument sets them and
// seen by every run and window that follows.

#include "program_rig.h"

#include "core/gbk.h"
#include "sim/cell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

namespace kvn::app::test {
namespace {

constexpr std::uint16_t kASetB = 0x5112;
constexpr std::uint16_t kASetC = 0x5113;
constexpr std::uint16_t kESetJ = 0x6111;

std::unique_ptr<sim::Cell> resistor(double ohms)
{
    sim::ImpedanceCircuit c;
    c.kind = sim::ImpedanceCircuit::Kind::Resistor;
    c.rs = ohms;
    return std::make_unique<sim::ImpedanceCell>(c);
}

// An impedance spectrum of a small resistor on letter E switches the 100 ohm series path
// in; the voltammogram run after it must have it out again, on both boards' bytes.
TEST(InstrumentSettingsProgram, TheSeriesPathOfAnImpedanceRunIsOffInTheNextRun)
{
    sim::InstrumentConfig config;
    config.version = 5;
    ProgramRig p(resistor(10), config);
    p.chooseTechnique(131);
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& d) {
        ProgramRig::typeInto(d, {{2, "10000"}, {3, "1000"}});
        p.messages.answers.push_back(MsgAnswer::Yes);
        click(d, "Cmd_Enter");
    });
    ASSERT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running; }, 20000)) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.w.pub.run.mNeedSave = false; // the spectrum is not kept

    // aSetC byte 0 reaches the board inverted: 0 while the series path is in. Bit 0 of
    // aSetB's first byte is the series resistor.
    std::vector<int> setC, setB;
    p.sim.onFrame = [&](const sim::CommandFrame& f) {
        if (f.number == kASetC)
            setC.push_back(f.at(0));
        if (f.number == kASetB)
            setB.push_back(f.at(0) & 1);
    };
    p.runCyclicVoltammogram();
    p.sim.onFrame = nullptr;
    ASSERT_FALSE(setB.empty());
    ASSERT_FALSE(setC.empty());
    EXPECT_EQ(std::count(setB.begin(), setB.end(), 1), 0) << "series resistor flag in aSetB";
    EXPECT_EQ(std::count(setC.begin(), setC.end(), 0), 0) << "series path switched in by aSetC";
}

// A pulse run (and a chronoamperometry run) switches the input filter off for the
// program, not only for that run. The filter comes from a voltammogram's dialog; the pulse
// run is that of a reopened file, which the chooser (it clears the filter too) never saw.
// A voltammogram file opened after it shows no filter line on the panel.
TEST(InstrumentSettingsProgram, APulseRunSwitchesTheInputFilterOffForTheRunsAfterIt)
{
    const QString filterLine = QStringLiteral("滤波器频率(Hz) =");
    const std::vector<float> x{0.1f, 0.2f, 0.3f}, y{1e-6f, 2e-6f, 3e-6f};
    for (const std::int16_t clearing : {41, 51}) {
        SCOPED_TRACE(clearing);
        ProgramRig p;
        ScriptedFileChooser chooser;
        FileChooser::setCurrent(&chooser);
        p.chooseTechnique(13);
        p.confirmParameters({{1, "0"}, {5, "0.5"}, {6, "0.004"}, {7, "2"}}, {{"Check_启用滤波器", "1"}});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(p.textList().contains(filterLine)) << p.textList().toStdString();
        p.writeCurveAndReopen(chooser, p.home.filePath(QStringLiteral("pulse.kv8")), clearing, x, y);
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
        EXPECT_TRUE(p.runToEnd()) << p.lastMessage();
        p.w.pub.run.mNeedSave = false;

        p.writeCurveAndReopen(chooser, p.home.filePath(QStringLiteral("sweep.kv8")), 13, x, y);
        EXPECT_FALSE(p.textList().contains(filterLine)) << p.textList().toStdString();
        FileChooser::setCurrent(nullptr);
    }
}

sim::InstrumentConfig withExtender()
{
    sim::InstrumentConfig c;
    c.extenderFitted = true;
    return c;
}

// The six relay bytes of every eSetJ frame the extender hears.
struct RelayFrames {
    explicit RelayFrames(ProgramRig& p)
    {
        p.sim.onFrame = [this](const sim::CommandFrame& f) {
            if (f.number == kESetJ)
                sent.push_back({f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
        };
    }
    std::vector<std::array<int, 6>> sent;
};

// The extender enabled in its window and saved is in use after a restart: a step of 5 A
// takes the extender's range, and its relays are closed with eSetJ before the step starts.
TEST(InstrumentSettingsProgram, TheSavedExtenderIsInUseAfterARestart)
{
    QTemporaryDir home;
    {
        ProgramRig first(ProgramRig::InHome{home.path()}, withExtender());
        first.withModal(QStringLiteral("menu_扩展器设置"), [](QWidget& fex) {
            auto* box = fex.findChild<QCheckBox*>(QStringLiteral("Check_启用扩展器"));
            ASSERT_NE(box, nullptr);
            box->setChecked(true);
            click(fex, "Cmd_确定");
        });
        first.w.SaveConfigFile();
    }
    ProgramRig p(ProgramRig::InHome{home.path()}, withExtender());
    RelayFrames relays(p);
    p.chooseTechnique(81);
    p.confirmParameters({}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", "5"},
                             {"Text_Left(3)", "0.5"}, {"Text_Left(4)", "0.01"}});
    ASSERT_FALSE(HasFatalFailure()) << "the 5 A step was refused";
    EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, 10.0f);
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.clock.advanceUntil([&p] { return p.w.pub.run.mMonit != 0 || !p.w.pub.run.f_Running; }, 60000));
    EXPECT_TRUE(std::any_of(relays.sent.begin(), relays.sent.end(), [](const auto& r) { return r[0] == 1; }))
        << "the extender's relays were not closed when the step began";
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.sim.onFrame = nullptr;
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

// A current step of 1 A then an open-circuit run, both on the extender: the step closes
// the relays of the large currents, and the open-circuit measurement opens them all again.
TEST(InstrumentSettingsProgram, TheOpenCircuitRunOpensTheRelaysALargeCurrentClosed)
{
    ProgramRig p(withExtender());
    p.withModal(QStringLiteral("menu_扩展器设置"), [](QWidget& fex) {
        auto* box = fex.findChild<QCheckBox*>(QStringLiteral("Check_启用扩展器"));
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        click(fex, "Cmd_确定");
    });
    RelayFrames relays(p);
    p.chooseTechnique(81);
    p.confirmParameters({}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", "1"},
                             {"Text_Left(3)", "0.5"}, {"Text_Left(4)", "0.01"}});
    ASSERT_FALSE(HasFatalFailure());
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.w.pub.run.mNeedSave = false;
    ASSERT_TRUE(std::any_of(relays.sent.begin(), relays.sent.end(), [](const auto& r) { return r[0] == 1; }))
        << "the 1 A step never closed relay A";

    relays.sent.clear();
    p.chooseTechnique(91);
    p.confirmParameters({});
    ASSERT_FALSE(HasFatalFailure());
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    p.sim.onFrame = nullptr;
    ASSERT_FALSE(relays.sent.empty()) << "no eSetJ during the open-circuit run";
    for (const auto& r : relays.sent)
        EXPECT_EQ(r, (std::array<int, 6>{})) << "a relay closed through the open circuit";
}

// The current step 081 confirmed with a step current (A); false when the dialog refused it.
bool confirmStep(ProgramRig& p, const char* amperes)
{
    p.chooseTechnique(81);
    p.withModal(QStringLiteral("menu_SetPara"), [amperes](QWidget& d) {
        ProgramRig::typeInto(d, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", amperes},
                                 {"Text_Left(3)", "0.5"}, {"Text_Left(4)", "0.01"}});
        click(d, "Cmd_Enter");
    });
    return gParaState == ParaConfirmed;
}

// The range options of the instrument reach the dialogs: the ampere entries of the range
// list and the resistance measurement's largest currents by the extender and the model's
// last digit, the range a current step takes by the
// extender and the high cell voltage, and the high cell voltage switched off below 0.1 mA.
TEST(InstrumentSettingsProgram, TheRangeChoiceFollowsTheExtenderTheCellVoltageAndTheModel)
{
    struct Case {
        int model;
        bool extender;
        bool highCell;
        QStringList ampereEntries; // the range list before "5e-01"
    };
    const Case cases[] = {
        {7720, false, false, {}},
        {7721, false, false, {"1"}},
        {7722, false, true, {"2", "1"}},
        {7721, true, false, {"10.0", "5.0", "2.0", "1.0"}},
        {7722, true, true, {"10.0", "5.0", "2.0", "1.0"}},
        // The family that offers the resistance measurement.
        {7790, false, false, {}},
        {7791, false, false, {"1"}},
        {7792, false, false, {"2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << (c.extender ? " extender" : "") << (c.highCell ? " high cell voltage" : ""));
        sim::InstrumentConfig config;
        config.modelCode = c.model;
        config.extenderFitted = c.extender;
        config.cellVoltage = c.highCell ? 22 : 0;
        ProgramRig p(config);
        if (c.extender)
            tickOption(p, "menu_扩展器设置", "Check_启用扩展器");
        if (c.highCell)
            tickOption(p, "menu_仪器槽压设置", "Check_启用高槽压");

        p.chooseTechnique(13);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& d) {
            auto* combo = d.findChild<QComboBox*>(QStringLiteral("Combo_AScale"));
            ASSERT_NE(combo, nullptr);
            QStringList entries;
            for (int i = 0; i < combo->count() && combo->itemText(i) != QLatin1String("5e-01"); ++i)
                entries << combo->itemText(i);
            EXPECT_EQ(entries, c.ampereEntries);
        });

        // The resistance measurement offers its two largest currents by the model's last digit.
        if (c.model / 10 == 779) {
            p.chooseTechnique(271);
            p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& d) {
                auto* largest = d.findChild<QAbstractButton*>(QStringLiteral("Option_IR(0)"));
                auto* next = d.findChild<QAbstractButton*>(QStringLiteral("Option_IR(1)"));
                ASSERT_TRUE(largest && next);
                EXPECT_EQ(largest->isEnabled(), c.model % 10 == 2);
                EXPECT_EQ(next->isEnabled(), c.model % 10 >= 1);
            });
        }

        // 1 mA: raised to the 32 mA range with the high cell voltage.
        ASSERT_TRUE(confirmStep(p, "0.001")) << p.lastMessage();
        EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, c.highCell ? 0.032f : 0.0032f);
        EXPECT_FLOAT_EQ(gTechnicPara.RhScale, c.highCell ? 100.0f : 1000.0f);

        // 10 A: the extender's range, else beyond every range.
        const std::size_t shown = p.messages.shown.size();
        const bool accepted = confirmStep(p, "10");
        EXPECT_EQ(accepted, c.extender) << p.lastMessage();
        if (c.extender) {
            EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, 10.0f);
            EXPECT_FLOAT_EQ(gTechnicPara.RhScale, 0.1f);
        } else {
            ASSERT_GT(p.messages.shown.size(), shown);
            EXPECT_TRUE(p.messages.shown[shown].text.endsWith(QStringLiteral("，超出范围！"))) << p.lastMessage();
        }

        if (c.highCell) {
            const std::size_t before = p.messages.shown.size();
            confirmStep(p, "0.00005");
            ASSERT_GT(p.messages.shown.size(), before);
            EXPECT_EQ(p.messages.shown[before].text, QStringLiteral("激励电流 < 0.0001A，高槽压将被关闭。"));
            EXPECT_FALSE(p.program.experiment().experiment().setup.globals.gHighCellVoltage);
        }
    }
}

// The instrument's option texts follow its identity: on a new installation (no
// configuration yet) the simulator's option byte carries the micro-current amplifier, so
// once the identity is read the graph settings offer the amplifier's box, and the
// configuration saved then carries the instrument's texts as items 13, 14 and 17.
TEST(InstrumentSettingsProgram, TheConfigurationTakesTheInstrumentsOptionsFromItsIdentity)
{
    ProgramRig p;
    p.chooseTechnique(13); // the chooser reads the identity
    p.withModal(QStringLiteral("menu_gOption"), [](QWidget& fg) {
        auto* box = fg.findChild<QCheckBox*>(QStringLiteral("Check_开启微电流放大器"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isHidden());
    });
    p.w.SaveConfigFile();
    QFile f(p.home.filePath(QStringLiteral("KVN7720runtime.cfg"))); // the first window's
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 17);
    const auto item = [&lines](int n) { return fromGbk(lines[n - 1]).trimmed(); };
    EXPECT_EQ(item(13), QStringLiteral("\"本仪器有浮地模式\""));
    EXPECT_EQ(item(14), QStringLiteral("\"本仪器可挂微流放\""));
    EXPECT_EQ(item(17), QStringLiteral("\"本仪器有E2模块\""));
}

} // namespace
} // namespace kvn::app::test
