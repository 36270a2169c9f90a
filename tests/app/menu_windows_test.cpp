/*
 * Runs the menu entries that open windows against fakes, and checks which windows appear, in which
 * mode, and what is called afterwards. A test sets the inputs, calls run() with an item name,
 * which finds the table row and executes it, and then reads windows.shown, messages.shown and
 * events. The service lambdas append text to events, so the order of follow-up calls is compared
 * as one list. These records grow until a test clears them. gTechnicPara and gParaState are
 * globals that the commands change, so SetUp resets them for each test.
 */
#include "app/menu_windows.h"
#include "app/shell_state.h"
#include "app/window_tables.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <map>

using namespace kvn;
using namespace kvn::app;

namespace {

// Records windows instead of opening them. show() returns at once even for a modal window, so
// whatever the user would do in it has to happen in onShow.
class FakeWindows : public WindowShower {
public:
    void show(const QString& window, ShowMode mode) override
    {
        // An entry is the window name and its mode, such as "D1 hide"; any mode other than Modal
        // and Modeless is written as hide.
        shown << window + (mode == ShowMode::Modal ? " modal" : mode == ShowMode::Modeless ? " modeless" : " hide");
        if (onShow)
            onShow(window);
    }
    // Looks the window up without inserting it, and a window that was never tagged gives an empty
    // string.
    QString tag(const QString& window) const override
    {
        auto it = tags.find(window);
        return it == tags.end() ? QString() : it->second;
    }
    void setTag(const QString& window, const QString& tag) override { tags[window] = tag; }
    QStringList shown;
    std::map<QString, QString> tags;
    // Stands for the user's action in the window, run after the window is recorded and before
    // show() returns. Left empty, the window closes with nothing done.
    std::function<void(const QString&)> onShow;
};

class MenuWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTechnicPara = TechnicPara{};
        gParaState = 0;
        // The lambdas read floatMode and suffix through this at the time of the call, so a test
        // may change them between two runs.
        s.ReadFloatMode = [this] { ++reads; return floatMode; };
        s.ReadTypeSuffix = [this] { ++reads; return suffix; };
        s.ResetABoard = [this] { events << "ResetABoard"; };
        s.menu_ZoomFull_Click = [this] { events << "ZoomFull"; };
        s.ShowAxisDirection = [this] { events << "ShowAxisDirection"; };
        s.ReDrawCurve = [this] { events << "ReDrawCurve"; };
        // Writes down the technique and gParaState as they are at the call, which shows whether
        // they were set before the run was started.
        s.RunExe = [this] { events << QStringLiteral("RunExe %1 %2").arg(gTechnicPara.plnumtechnic).arg(gParaState); };
        s.setStatusPanel = [this](int p, const QString& t) { events << QStringLiteral("SB%1 %2").arg(p).arg(t); };
        s.setImpeCalVersion = [this](std::int32_t v) { events << QStringLiteral("Version %1").arg(v); };
        s.enableChooserOption = [this](std::int32_t c) { events << QStringLiteral("OP %1").arg(c); };
        s.ApplyTechView = [this] { events << "ApplyTechView"; };
        s.menu_SetPara = [this] { events << QStringLiteral("SetPara %1").arg(gTechnicPara.plnumtechnic); };
        s.SetStirrer = [this](bool on) { events << QStringLiteral("SetStirrer %1").arg(on); };
    }
    // A missing row ends this helper but not the test, so the expectations after it fail as well.
    void run(const char* item)
    {
        const MenuWindowDesc* desc = menuWindowFor(QString::fromUtf8(item));
        ASSERT_NE(desc, nullptr) << item;
        runMenuWindowCommand(*desc, windows, s, messages);
    }

    FakeWindows windows;
    MenuWindowServices s;
    ShellGlobals g;
    ScriptedMessages messages;
    QStringList events;
    QString floatMode;
    std::int32_t suffix = 0;
    int reads = 0;
};

} // namespace

// Items must be unique and must exist in the menu table. The count of 28 has to be changed
// together with the table, and an item without a row gives a null pointer.
TEST(MenuWindowTable, EveryRowIsAMenuItemOfTheWindowOnce)
{
    QStringList items;
    for (const MenuItemDesc& m : menuTable())
        items << m.objectName();
    QStringList seen;
    for (const MenuWindowDesc& w : menuWindowTable()) {
        EXPECT_TRUE(items.contains(w.item())) << w.item().toStdString();
        EXPECT_FALSE(seen.contains(w.item())) << w.item().toStdString();
        seen << w.item();
    }
    EXPECT_EQ(seen.size(), 28);
    EXPECT_EQ(menuWindowFor("menu_Run"), nullptr);
}

TEST_F(MenuWindowsTest, FloatingModeOpensOnlyWithTheOptionAndTheBoardIsResetEitherWay)
{
    floatMode = "本仪器无浮地模式";
    run("menu_仪器浮地设置");
    EXPECT_TRUE(windows.shown.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "本仪器没有浮地模式。");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(events, QStringList{"ResetABoard"});

    floatMode = "本仪器有浮地模式";
    events.clear();
    run("menu_仪器浮地设置");
    EXPECT_EQ(windows.shown, QStringList{"frm仪器浮地设置 modal"});
    // The messages were not cleared, so a count still at 1 means the second run added none.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(events, QStringList{"ResetABoard"});
    EXPECT_EQ(reads, 2); // the type is read afresh each time
}

TEST_F(MenuWindowsTest, HighCellVoltageNeedsATypeSuffixFrom22To25)
{
    // 21 and 26 lie just outside the accepted range, 22 and 25 are its ends.
    const struct {
        std::int32_t suffix;
        bool opens;
    } cases[] = {{0, false}, {21, false}, {22, true}, {23, true}, {25, true}, {26, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        suffix = c.suffix;
        // The sizes below are absolute, so both records have to start empty for each case.
        windows.shown.clear();
        messages.shown.clear();
        run("menu_仪器槽压设置");
        EXPECT_EQ(windows.shown.size(), c.opens ? 1 : 0);
        ASSERT_EQ(messages.shown.size(), c.opens ? 0u : 1u);
        if (!c.opens) {
            EXPECT_EQ(messages.shown[0].text, "您的仪器没有高槽压功能，不能进行该操作。");
            EXPECT_EQ(messages.shown[0].title, "设置无效");
        }
    }
    EXPECT_TRUE(events.isEmpty()); // no board reset here
}

TEST_F(MenuWindowsTest, TheReferenceDialogStartsTheCalibrationRunOnlyByItsTag)
{
    // Closed without asking: the tag is emptied and nothing runs.
    windows.tags["FHighSet"] = "OK";
    run("menu_HighSet");
    EXPECT_EQ(windows.shown, QStringList{"FHighSet modal"});
    EXPECT_EQ(windows.tags["FHighSet"], "");
    EXPECT_TRUE(events.isEmpty());

    // The tag is written while the window is showing, so the command sees the request only if it
    // reads the tag after show() returns.
    windows.onShow = [this](const QString& w) { windows.tags[w] = "RunCalibrate131"; };
    run("menu_HighSet");
    // The order matters: version and status text come before the run, and RunExe already finds
    // technique 131 and state 2.
    EXPECT_EQ(events, (QStringList{"Version 3", "SB3 阻抗标校版本 = 3", "RunExe 131 2"}));
}

TEST_F(MenuWindowsTest, WindowsOpenAsTheTableSaysAndTheirFollowUpsRun)
{
    // Nothing is cleared between the five items, so the two lists also check the order across
    // them. The last two share window D1, first shown and then hidden.
    run("menu_gOption");
    run("设定电解池");
    run("menu_StdAdd");
    run("menu_DisplayReceiveData");
    run("menu_CloseReceiveData");
    EXPECT_EQ(windows.shown, (QStringList{"FG modal", "frmSetPara000电解池 modal", "FAdd modeless",
                                          "D1 modeless", "D1 hide"}));
    EXPECT_EQ(events, (QStringList{"ShowAxisDirection", "ReDrawCurve", "ZoomFull"}));
}

TEST_F(MenuWindowsTest, TheDetectorChooserSetsTheTechniqueOrOpensStandardAddition)
{
    // Choices 1 and 2 load technique 11 or 61 and go on to its parameters, 3 opens standard
    // addition, and 0 changes nothing, so technique 7 remains.
    const struct {
        std::int32_t choice;
        QStringList shown;
        QStringList events;
        std::int32_t technique;
    } cases[] = {
        {1, {"frm设定多功能检测器实验 modal"}, {"OP 11", "ApplyTechView", "SetPara 11"}, 11},
        {2, {"frm设定多功能检测器实验 modal"}, {"OP 61", "ApplyTechView", "SetPara 61"}, 61},
        {3, {"frm设定多功能检测器实验 modal", "FAdd modeless"}, {}, 7},
        {0, {"frm设定多功能检测器实验 modal"}, {}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Marker values: 7, 99 and "head" must survive when nothing is loaded, and each must be
        // replaced or emptied when an example is.
        gTechnicPara.plnumtechnic = 7;
        gTechnicPara.piEvInit = 99.0f;
        g.gHeadLine = "head";
        g.gDetectorChoice = 0;
        windows.shown.clear();
        events.clear();
        // The choice is written only when the chooser itself is shown; for choice 3 this function
        // is called again for FAdd and must do nothing.
        windows.onShow = [&](const QString& w) {
            if (w == kDetectorChooser)
                g.gDetectorChoice = c.choice;
        };
        runDetectorExperiment(windows, s, g);
        EXPECT_EQ(windows.shown, c.shown);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(gTechnicPara.plnumtechnic, c.technique);
        const bool loaded = c.choice == 1 || c.choice == 2;
        EXPECT_EQ(g.gHeadLine.isEmpty(), loaded);
        EXPECT_EQ(gTechnicPara.piEvInit != 99.0f, loaded); // the factory example replaced it
    }
}

TEST_F(MenuWindowsTest, TheStirrerTestTogglesItsMark)
{
    // Takes the present mark and returns the new one, which is also what the stirrer is told:
    // false gives true and "SetStirrer 1".
    EXPECT_TRUE(toggleStirrer(false, s));
    EXPECT_FALSE(toggleStirrer(true, s));
    EXPECT_EQ(events, (QStringList{"SetStirrer 1", "SetStirrer 0"}));
}
