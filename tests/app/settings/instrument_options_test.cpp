/*
 * Tests the stores behind four small option dialogs: extender, automatic backup, floating ground
 * and high cell voltage. Each store is driven through its handlers and then compared with the
 * shared state it writes to. The extender tests talk to a simulated instrument set up from
 * command-line options, while the others need plain globals. The extender and backup dialogs also
 * have a closing rule: they refuse to unload until the confirm button has been pressed.
 */
#include "settings_rig.h"

#include "app/settings/instrument_options.h"
#include "sim/options.h"

namespace kvn::test {
namespace {

const QString kNoExtender = QStringLiteral("没有找到扩展器！");

// The simulator as its command line sets it up.
sim::InstrumentConfig simulatorWith(const QStringList& args)
{
    sim::SimOptions o;
    QString error;
    // EXPECT is used because an ASSERT cannot leave a function that returns a value. A wrong
    // option therefore fails the test, but the configuration is still returned.
    EXPECT_TRUE(sim::parseOptions(args, o, error)) << error.toStdString();
    return sim::instrumentConfig(o);
}
sim::InstrumentConfig withExtender(bool fitted)
{
    return simulatorWith(fitted ? QStringList{"--extender"} : QStringList{});
}

TEST(ExtenderDialog, PresentExtenderIsEnabledWithItsModel)
{
    SettingsRig rig(withExtender(true));
    app::ExtenderSettings fex(rig.globals, *rig.boards);
    fex.Form_Activate();
    EXPECT_FALSE(fex.Form_QueryUnload());
    // Ticking the box probes the extender at once: the enabled state, the hint and the model text
    // are there before the confirm button is pressed.
    fex.setExpander(true);
    EXPECT_TRUE(fex.Check_启用扩展器);
    EXPECT_TRUE(rig.boards->state.gf_Expander);
    EXPECT_TRUE(fex.Label_提示_Visible);
    // The simulated extender reports 77, 10, model letter 1 and size 2 (not a size).
    EXPECT_EQ(fex.Label_型号, QStringLiteral("扩展器型号：KVN7710A"));
    EXPECT_TRUE(rig.messages.shown.empty());
    fex.Cmd_确定_Click();
    EXPECT_TRUE(fex.Form_QueryUnload());

    fex.setExpander(false);
    EXPECT_FALSE(rig.boards->state.gf_Expander);
    EXPECT_FALSE(fex.Label_提示_Visible);
}

TEST(ExtenderDialog, AbsentExtenderIsReportedAndLeftOff)
{
    SettingsRig rig(withExtender(false));
    // Enabled in the configuration: the first showing probes again.
    rig.boards->state.gf_Expander = true;
    // Simulates a setting left on from earlier. Form_Activate must correct it when the probe gets
    // no answer.
    app::ExtenderSettings fex(rig.globals, *rig.boards);
    fex.Form_Activate();
    EXPECT_FALSE(fex.Check_启用扩展器);
    EXPECT_FALSE(rig.boards->state.gf_Expander);
    ASSERT_EQ(rig.messages.shown.size(), 1u) << "the hello wait shows no time-out of its own";
    EXPECT_TRUE(rig.messages.shown[0].text.startsWith(kNoExtender));
    EXPECT_EQ(fex.Label_型号, QStringLiteral("扩展器型号：未知"));
}

// An extender that says hello but not its model is enabled; the model stays unknown.
TEST(ExtenderDialog, ExtenderWithoutAModelReplyIsEnabledWithTheModelUnknown)
{
    SettingsRig rig(simulatorWith({"--extender-no-type"}));
    // Two exchanges are told apart here: the hello decides whether the extender is enabled, and
    // the model reply fills the label only.
    app::ExtenderSettings fex(rig.globals, *rig.boards);
    fex.Form_Activate();
    fex.setExpander(true);
    EXPECT_TRUE(fex.Check_启用扩展器);
    EXPECT_TRUE(rig.boards->state.gf_Expander);
    EXPECT_TRUE(fex.Label_提示_Visible);
    EXPECT_EQ(fex.Label_型号, QStringLiteral("扩展器型号：未知"));
    EXPECT_FALSE(rig.shown(kNoExtender));
}

TEST(ExtenderDialog, ModelTextOfTheReplyBytes)
{
    const struct {
        std::uint8_t d0, d1, d2, d3;
        const char* text;
    } cases[] = {
        {77, 10, 1, 5, "KVN7710A05"},  {77, 10, 5, 50, "KVN7710E50"}, {77, 10, 6, 10, "KVN771010"},
        {0, 7, 3, 20, "KVN7C20"},      {77, 20, 0, 30, "KVN772030"}, {77, 20, 2, 7, "KVN7720B"},
    };
    for (const auto& c : cases) {
        QString expected = QStringLiteral("扩展器型号：") + QString::fromLatin1(c.text);
        EXPECT_EQ(app::extenderModelText(c.d0, c.d1, c.d2, c.d3), expected) << c.text;
    }
}

TEST(AutoBackupDialog, IntervalClamps)
{
    app::ShellGlobals g;
    g.config.gAutoBakSwitch = cfg::kAutoBakOn;
    g.config.gAutoBakInterval = 120;
    app::AutoBackupSettings bak(g);
    bak.Form_Activate();
    EXPECT_TRUE(bak.Check_启用自动备份);
    // The leading space is part of the number's text form, as it is in the " 600" below.
    EXPECT_EQ(bak.Text_自动备份间隔, QStringLiteral(" 120"));
    EXPECT_FALSE(bak.Form_QueryUnload());

    const struct {
        const char* typed;
        const char* textAfter;
        // The upper limit acts while typing: 1000 becomes 600 and the box is rewritten. The lower
        // one waits for the confirm button, so 30 is kept as typed and then raised to 60;
        // otherwise nobody could type 120 through its first digit. 599.5 is rounded to 600, and
        // text that is no number counts as 0.
        std::int32_t whileTyping, onEnter;
    } cases[] = {
        {"1000", " 600", 600, 600}, {"30", "30", 30, 60},   {"599.5", "599.5", 600, 600},
        {"abc", "abc", 0, 60},      {"-70", "-70", -70, 60}, {"60", "60", 60, 60},
    };
    for (const auto& c : cases) {
        bak.setIntervalText(QString::fromLatin1(c.typed));
        EXPECT_EQ(bak.Text_自动备份间隔, QString::fromLatin1(c.textAfter)) << c.typed;
        EXPECT_EQ(g.config.gAutoBakInterval, c.whileTyping) << c.typed;
        bak.Cmd_确定_Click();
        EXPECT_EQ(g.config.gAutoBakInterval, c.onEnter) << c.typed;
    }
    EXPECT_TRUE(bak.Form_QueryUnload());
    bak.setAutoBackup(false);
    EXPECT_EQ(g.config.gAutoBakSwitch, cfg::kAutoBakOff);
}

TEST(FloatGroundDialog, SelectionIsTheProcessWideSwitch)
{
    app::ShellGlobals g;
    app::FloatGroundSettings fl(g);
    // A fresh set of globals means earthed, so floating has to be chosen in each new session of
    // the globals.
    EXPECT_TRUE(fl.Option_浮地(0)) << "earthed at start";
    fl.selectFloating(true);
    EXPECT_TRUE(g.gf_FloatGround);
    EXPECT_TRUE(fl.Option_浮地(1));
    fl.selectFloating(false);
    EXPECT_FALSE(g.gf_FloatGround);
}

TEST(CellVoltageDialog, TickingMarksTheParametersEdited)
{
    bool gHighCellVoltage = false;
    // The store works on the caller's flag by reference, which is why the local variable can be
    // checked directly.
    app::CellVoltageSettings cv(gHighCellVoltage);
    gParaState = ParaConfirmed;
    cv.setHighCellVoltage(true);
    EXPECT_TRUE(gHighCellVoltage);
    EXPECT_EQ(gParaState, ParaEditing);
    // Confirmed again before the second change, so that unticking is shown to mark the parameters
    // as edited by itself.
    gParaState = ParaConfirmed;
    cv.setHighCellVoltage(false);
    EXPECT_FALSE(cv.Check_启用高槽压());
    EXPECT_FALSE(gHighCellVoltage);
    EXPECT_EQ(gParaState, ParaEditing);
}

} // namespace
} // namespace kvn::test
