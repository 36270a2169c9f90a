/*
 * Exercises the store behind the graph settings window without building the window: the tests set
 * options, call the click handlers and look at what reached the globals, the configuration and the
 * main window. Effects on the main window pass through host callbacks, which the Fg fixture
 * replaces with recorders, so order and number of calls can be compared as lists. The technique
 * parameters are one process-wide object shared by the tests, so a test that depends on a value
 * there sets it first. The amplifier tests go through the boards to the simulated instrument.
 */
#include "settings_rig.h"

#include "app/settings/color_chooser.h"
#include "app/settings/graph_settings.h"
#include "plot/plot_state.h"

namespace kvn::test {
namespace {

using app::GraphSettingsStore;

// FG against the simulated instrument, with a record of what it did to the main window.
struct Fg {
    // The callbacks hold this and the store holds a pointer to the colors member, so an Fg has to
    // stay where it was built: a copy would go on recording into the original.
    explicit Fg(sim::InstrumentConfig config = {}) : rig(config)
    {
        fg.host.setCheck_显示坐标网格 = [this](bool on) { gridBox.push_back(on); };
        fg.host.tickCheck_显示细中粗 = [this](int i) { widthBox.push_back(i); };
        fg.host.微流放供电 = [this](bool on) { supply.push_back(on); };
        fg.host.hideTestMenu = [this] { ++hides; };
        fg.host.showEngineeringControls = [this] { ++engineering; };
        fg.host.SaveConfigFile = [this] { ++saves; };
        fg.colors = &colors;
    }
    SettingsRig rig;
    DisplayOptions display; // the plot's
    // Takes references to the rig and the display options, so both must be declared above it. The
    // colour chooser may come later because its address is handed over in the constructor body,
    // when every member exists.
    GraphSettingsStore fg{rig.globals, gTechnicPara, rig.settings, display, rig.boards.get()};
    app::ScriptedColorChooser colors;
    std::vector<bool> gridBox, supply;
    std::vector<int> widthBox;
    int hides = 0, engineering = 0, saves = 0;
};

TEST(GraphSettingsStore, DefaultsAreTheDesignOfTheWindow)
{
    Fg f;
    // Bound by reference, so the swatch colours filled in by prepareSwatches further down are seen
    // through the same name.
    const app::GraphOptions& o = f.fg.options;
    EXPECT_EQ(o.Text_HeadLine, QStringLiteral("实验"));
    EXPECT_EQ(o.Text_XTitle, QStringLiteral("Potential / V"));
    EXPECT_EQ(o.Text_YTitle, QStringLiteral("Current / A"));
    EXPECT_TRUE(o.Option_Xp() && !o.Option_Xm() && o.Option_Yp() && !o.Option_Ym());
    EXPECT_TRUE(o.Option_Grid1() && !o.Option_Grid0() && !o.Option_Grid2());
    EXPECT_TRUE(o.Option_LineWidth(1) && !o.Option_LineWidth(2));
    EXPECT_TRUE(o.Check_Graduation);
    EXPECT_FALSE(o.Check_X1000 || o.Check_Y1000 || o.Check_开启微电流放大器 || o.Check_叠加电流曲线);
    f.fg.prepareSwatches();
    EXPECT_EQ(o.Pic_HeadLineColor, 0x0000FF);
    EXPECT_EQ(o.Pic_XTitleColor, 0xFF0000);
    EXPECT_EQ(o.Pic_YTitleColor, 0xFF0000);
}

TEST(GraphSettingsStore, StartUpTakesTheConfigurationsDecisions)
{
    Fg f;
    app::ConfigEffects e;
    e.runAdaptiveChecked = true;
    e.anodicPositive = true;
    e.NumCurrentSign = 1;
    // The effects are the decisions taken while the configuration was loaded. Applying them must
    // set the option and the stored display mode together; setRunAdaptive then shows the same pair
    // following a user's change.
    f.fg.applyConfigEffects(e);
    EXPECT_TRUE(f.fg.options.Check_运行时自适应显示图形);
    EXPECT_EQ(f.rig.globals.config.gRunDisplayMode, cfg::kRunAdaptive);
    EXPECT_TRUE(f.fg.options.Option_阳正());
    f.fg.setRunAdaptive(false);
    EXPECT_EQ(f.rig.globals.config.gRunDisplayMode, cfg::kRunFullScale);
}

TEST(GraphSettingsStore, EnterCopiesTheOptionsAndSignChangesOnlyWithEnter)
{
    Fg f;
    // Given known values first, so that the later checks for -1 and for an unchanged 1 do not
    // depend on which test ran before.
    gTechnicPara.NumCurrentSign = 1;
    gTechnicPara.plNumXdirection = 1;
    gTechnicPara.plNumydirection = 1;
    f.rig.globals.gHeadLine = QStringLiteral("old");
    f.fg.Form_Activate();
    EXPECT_EQ(f.fg.options.Text_HeadLine, QStringLiteral("old"));

    f.fg.selectCurrentSign(false);
    // Saving as default writes the selected sign to the configuration and stores the file once,
    // while the sign used for the data keeps its value until Enter.
    f.fg.Cmd_SaveConfig_Click();
    EXPECT_EQ(f.rig.globals.config.gCurrentSignText, cfg::kCathodicPositive);
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(gTechnicPara.NumCurrentSign, 1) << "set as default does not change the sign";

    f.fg.options.Text_HeadLine = QStringLiteral("  Fe(CN)6  ");
    f.fg.options.Check_线扫数据以电流密度表示 = true;
    f.fg.selectXDirection(false);
    f.fg.selectYDirection(true);
    // Enter is the step that carries the options over: cathodic gives a sign of -1, the two
    // directions become -1 and 1, and the headline loses its surrounding spaces.
    f.fg.Cmd_Enter_Click();
    EXPECT_EQ(gTechnicPara.NumCurrentSign, -1);
    EXPECT_EQ(gTechnicPara.plNumXdirection, -1);
    EXPECT_EQ(gTechnicPara.plNumydirection, 1);
    EXPECT_EQ(f.rig.globals.gHeadLine, QStringLiteral("Fe(CN)6"));
    EXPECT_TRUE(f.rig.globals.gf_CurrentDensity);

    // The way back: the sign returns to 1 with Enter, after the default has already been changed.
    f.fg.selectCurrentSign(true);
    f.fg.Cmd_SaveConfig_Click();
    EXPECT_EQ(f.rig.globals.config.gCurrentSignText, cfg::kAnodicPositive);
    f.fg.Cmd_Enter_Click();
    EXPECT_EQ(gTechnicPara.NumCurrentSign, 1);
}

TEST(GraphSettingsStore, GridAndLineWidthMirrorIntoTheMainWindowOnlyOnAChange)
{
    Fg f;
    // Four selections but three entries: 2 gives true, the repeated 2 nothing, 0 gives false and 1
    // gives true.
    f.fg.selectGrid(2);
    f.fg.selectGrid(2);
    f.fg.selectGrid(0);
    f.fg.selectGrid(1);
    // Solid ticks the main box like dashed; the second selection of 2 ran nothing.
    EXPECT_EQ(f.gridBox, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(f.fg.options.Option_Grid1());
    f.fg.selectLineWidth(3);
    f.fg.selectLineWidth(3);
    f.fg.selectLineWidth(4);
    // The repeated 3 is not reported again, and 4 is not taken as a width: no call goes out and
    // the display keeps 3.
    EXPECT_EQ(f.widthBox, (std::vector<int>{3}));
    EXPECT_EQ(f.display.gLineWidth, 3);
}

TEST(GraphSettingsStore, ColourSwatchesTakeTheChosenColour)
{
    Fg f;
    f.fg.prepareSwatches();
    // Answers are used up in order: a colour, a cancelled dialog, another colour.
    f.colors.answers = {0x00FF00, std::nullopt, 0x123456};
    f.fg.chooseColour(app::Swatch::YTitle);
    // One colour for both axis titles.
    EXPECT_EQ(f.fg.options.Pic_XTitleColor, 0x00FF00);
    EXPECT_EQ(f.fg.options.Pic_YTitleColor, 0x00FF00);
    EXPECT_EQ(f.fg.options.titleTextColor, 0x00FF00);
    f.fg.chooseColour(app::Swatch::HeadLine); // cancelled
    EXPECT_EQ(f.fg.options.Pic_HeadLineColor, 0x0000FF);
    f.fg.chooseColour(app::Swatch::HeadLine);
    EXPECT_EQ(f.fg.options.Pic_HeadLineColor, 0x123456);
    EXPECT_EQ(f.fg.options.headLineTextColor, 0x123456);
    EXPECT_EQ(f.fg.options.Pic_XTitleColor, 0x00FF00);
    // The dialog starts from the swatch's colour.
    EXPECT_EQ(f.colors.initials, (std::vector<std::int32_t>{0xFF0000, 0x0000FF, 0x0000FF}));
}

TEST(GraphSettingsStore, MicroCurrentAmplifierProbe)
{
    // Runs the same request with and without an amplifier. Found, the box stays ticked and the
    // gain becomes 1000; not found, the box is cleared, the gain stays 1 and the user is told.
    for (bool fitted : {true, false}) {
        sim::InstrumentConfig c;
        c.microAmpFitted = fitted;
        Fg f(c);
        f.fg.setMicroAmp(true);
        EXPECT_EQ(f.fg.options.Check_开启微电流放大器, fitted);
        EXPECT_FLOAT_EQ(f.rig.globals.gMicroAmpGain, fitted ? 1000.0f : 1.0f);
        if (fitted) {
            // The supply is switched on once and not repeated. Clearing the box later adds the
            // matching switch-off and brings the gain back to 1.
            EXPECT_EQ(f.supply, std::vector<bool>{true});
            EXPECT_TRUE(f.rig.messages.shown.empty());
            f.fg.setMicroAmp(false);
            EXPECT_FLOAT_EQ(f.rig.globals.gMicroAmpGain, 1.0f);
            EXPECT_EQ(f.supply, (std::vector<bool>{true, false}));
        } else {
            // Off, then off once more by clearing the box.
            EXPECT_EQ(f.supply, (std::vector<bool>{false, false}));
            EXPECT_TRUE(f.rig.shown(QStringLiteral("未找到微电流放大器。")));
        }
    }
}

// Here the amplifier is fitted but the instrument is silent. No reply must count as not found,
// with the same message, because a gain of 1000 without a confirmed amplifier would scale the
// currents wrongly.
TEST(GraphSettingsStore, MicroCurrentAmplifierWithoutReplyStaysOff)
{
    sim::InstrumentConfig c;
    c.microAmpFitted = true;
    sim::FaultSwitches noReply;
    noReply.noReply = true;
    // Built by hand because the fixture takes no fault switches. The fault is present from the
    // start, so no earlier reply can have been received.
    SettingsRig rig(c, noReply);
    DisplayOptions display;
    GraphSettingsStore fg(rig.globals, gTechnicPara, rig.settings, display, rig.boards.get());
    fg.setMicroAmp(true);
    EXPECT_FALSE(fg.options.Check_开启微电流放大器);
    EXPECT_FLOAT_EQ(rig.globals.gMicroAmpGain, 1.0f);
    EXPECT_TRUE(rig.shown(QStringLiteral("未找到微电流放大器。")));
}

// The engineering switch: a script of clicks and the X title typed in between.
TEST(GraphSettingsStore, EngineeringSwitchWorksInOneOrderOnly)
{
    enum Step { Y, X, XTitle };
    const struct {
        const char* name;
        std::vector<Step> clicks; // the code word is typed before the last click
        QString title;
        bool switched;
    } cases[] = {
        {"the order", {Y, Y, Y, XTitle, Y}, "kvnPotential / V", true},
        {"upper case code word", {Y, Y, Y, Y}, "KVNPotential / V", true},
        {"ten characters", {Y, Y, Y, Y}, "kvnPot / V", false},
        {"wrong code word", {Y, Y, Y, Y}, "abcPotential / V", false},
        {"an X click first", {X, Y, Y, Y, Y}, "kvnPotential / V", false},
        {"a title click early", {Y, XTitle, Y, Y, Y}, "kvnPotential / V", false},
        {"a fifth click", {Y, Y, Y, Y, Y}, "kvnPotential / V", false},
    };
    for (const auto& c : cases) {
        // A new store for each row, since the click counter would otherwise carry on from the row
        // before.
        Fg f;
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            if (i + 1 == c.clicks.size())
                f.fg.options.Text_XTitle = c.title;
            switch (c.clicks[i]) {
            // Passes the opposite of the current state, as a click on a check box does, so that
            // each step is a real change.
            case Y: f.fg.setY1000(!f.fg.options.Check_Y1000); break;
            case X: f.fg.setX1000(!f.fg.options.Check_X1000); break;
            case XTitle: f.fg.Text_XTitle_Click(); break;
            }
        }
        EXPECT_EQ(f.rig.settings.gf_EngineerMode, c.switched) << c.name;
        EXPECT_EQ(f.engineering, c.switched ? 1 : 0) << c.name;
        EXPECT_EQ(f.fg.options.Text_XTitle,
                  c.switched ? QStringLiteral("Potential / V") : c.title) << c.name;
    }
}

TEST(GraphSettingsStore, EngineeringCounterStopsAtSixteenAndStaysInert)
{
    Fg f;
    for (int i = 0; i < 20; ++i)
        f.fg.setY1000(!f.fg.options.Check_Y1000);
    // Twenty clicks leave the counter at 16, so continued clicking cannot bring it round to the
    // accepted position again. The test menu is hidden on each click all the same.
    EXPECT_EQ(f.fg.engineeringCounter(), 16);
    EXPECT_EQ(f.hides, 20);
    f.fg.options.Text_XTitle = QStringLiteral("kvnPotential / V");
    // Even the right code word has no effect once the counter has reached its end.
    f.fg.setY1000(!f.fg.options.Check_Y1000);
    EXPECT_FALSE(f.rig.settings.gf_EngineerMode);
}

} // namespace
} // namespace kvn::test
