// The main window's tool bar, closing and menu windows, offscreen, with the link on a
// loopback cable to the simulated instrument in virtual time.

#include "app/detector_chooser.h"
#include "app/instance_slots.h"
#include "app/main_window.h"
#include "app/shell_instrument.h"
#include "app/tool_icons.h"
#include "app/window_tables.h"
#include "core/gbk.h"
#include "core/paths.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/setup/setup.h"
#include "platform/desktop_integration.h"
#include "sim/sim_device.h"
#include "technique/technic_para.h"
#include "qt_application.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <set>

using namespace kvn;
using namespace kvn::app;

namespace {

// A loader that refuses whatever file it is given. MainWindow needs a DataFileLoader to be built,
// and these tests don't open data files.
class NoFiles : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

// Returns the raw bytes, without text translation, so a comparison with "\r\n" sees the line ends
// as written. A file that can't be opened gives "<missing>", which keeps an absent file apart from
// an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The whole path from window to instrument in one fixture: the window's actions go through boards
// and link to hostEnd, come out at devEnd, and are decoded by the simulator, whose onFrame adds
// them to frames as text. Tests act on w, move the virtual clock on, and compare frames,
// messages.shown and the window's state.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        // Set before the window starts up, so that files looked up through this variable belong to
        // the test's own temporary directory.
        qputenv("KVN7720_HOME", home.path().toUtf8());
        UserMessages::setCurrent(&messages);
        setStartDefaults(globals);
        // This structure is global to the process, so a technique number or axis direction left by
        // an earlier test would otherwise carry over.
        gTechnicPara = TechnicPara{};
        hostEnd->open();
        devEnd->open();
        // Arriving bytes make the simulator read its input at once, so no thread or polling loop
        // is needed on the instrument's side.
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        sim.onFrame = [this](const sim::CommandFrame& f) { frames << frameText(f); };
        // Fills the table in which frameText looks up command names.
        link.InitCommandTable();
        wireShellInstrument(w, link, boards, identity, setup);
        w.formInitialize(false);
        w.formLoad({});
        w.show();
        // Drops whatever the start-up sent, because the tests compare frames as a complete list or
        // expect it to be empty.
        frames.clear();
    }
    // The body runs before the members are destroyed, so the process-wide pointers to messages and
    // clock are cleared while both objects still exist.
    ~ShellTest() override
    {
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }

    // The frame as the instrument heard it: its name and data bytes.
    QString frameText(const sim::CommandFrame& f) const
    {
        // A run-state frame is recognised by its type and not by a command number, so it is
        // handled before the table lookup. Only its first byte is kept, as in "RunState(0)".
        if (f.type == kFrameRunState)
            return QStringLiteral("RunState(%1)").arg(f.at(0));
        const auto& t = link.state.table;
        QString name = QStringLiteral("?");
        // The loop doesn't stop at a match: if two names shared a number, the later one would be
        // used. A number that isn't in the table leaves "?".
        for (int i = 0; i < t.gCmdCount; ++i)
            if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number)
                name = QString::fromStdString(t.gCmdNames[static_cast<std::size_t>(i)]);
        // Eight bytes are written whatever the command uses, so expected texts must spell out the
        // zeros, as in "aSetB 240,0,0,0,0,0,0,0".
        QStringList bytes;
        for (std::size_t i = 0; i < 8; ++i)
            bytes << QString::number(f.at(i));
        return name + " " + bytes.join(',');
    }

    // The order of the members matters, since they are built from top to bottom and destroyed in
    // reverse: sim needs devEnd and clock, link needs hostEnd and w, and boards, identity and
    // setup each need the ones before them.
    QTemporaryDir home;
    VirtualClock clock;
    // Installing the clock from a member's constructor makes it current before sim, w and link are
    // built; the body of the fixture's constructor would run too late for that.
    struct Installed {
        explicit Installed(Clock* c) { Clock::setCurrent(c); }
    } installed{&clock};
    ScriptedMessages messages;
    ShellGlobals globals;
    NoFiles loader;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, devEnd = ends.second;
    sim::SimDevice sim{devEnd, clock};
    MainWindow w{globals, loader};
    Link link{*hostEnd, w.pub.run};
    boards::Boards boards{link};
    boards::Identity identity{boards};
    setup::Setup setup{boards, identity, gTechnicPara};
    QStringList frames;
};

} // namespace

TEST_F(ShellTest, CloseWhileRunningAnsweredNoLeavesTheRunAlone)
{
    w.pub.run.f_Running = true;
    // Scripted answers are taken in the order in which the questions are asked.
    messages.answers = {MsgAnswer::No};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "实验正在运行中！");
    EXPECT_EQ(messages.shown[0].text, "是否停止运行实验，关闭软件？");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    // Lets virtual time pass before looking, so that a frame sent with a delay would show up too.
    clock.advance(500);
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_TRUE(w.pub.run.f_Running);
    EXPECT_TRUE(w.isVisible());
    // An idle close writes this file, so its absence shows that closing did not get as far as
    // saving the configuration.
    EXPECT_FALSE(QFile::exists(dataFile("KVN7720runtime.cfg")));
}

TEST_F(ShellTest, CloseWhileRunningAnsweredYesStopsTheInstrumentEvenWhenTheSaveIsCancelled)
{
    // Both passes use the same window, so the flags are set again and the recorded frames and
    // messages cleared each time. The floating ground changes only the last frame: 244 is 240 with
    // bit 2 (value 4) added.
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating);
        globals.gf_FloatGround = floating;
        w.pub.run.f_Running = true;
        w.pub.run.mNeedSave = true;
        frames.clear();
        messages.shown.clear();
        // Yes answers the question about stopping the run, Cancel the one about saving. The second
        // keeps the window open but does not take back the stop, whose frames have gone out.
        messages.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
        EXPECT_FALSE(w.close());
        clock.advance(100);
        // aSetC goes out with eight zero bytes; the board takes bit 0 of byte 0 inverted.
        EXPECT_EQ(frames, (QStringList{"RunState(0)", "aSetJInitB 60,0,0,0,0,0,0,0",
                                       "aSetC 1,0,0,0,0,0,0,0",
                                       floating ? "aSetB 244,0,0,0,0,0,0,0" : "aSetB 240,0,0,0,0,0,0,0"}));
        EXPECT_EQ(w.statusPanel(2), "电极断开");
        EXPECT_TRUE(w.debugLog.text().contains("电极断开"));
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].title, "数据尚未存盘！");
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.pub.run.mNeedSave);
    }
}

TEST_F(ShellTest, IdleCloseWritesTheConfigurationAndFreesTheSlot)
{
    int unloads = 0, ends = 0;
    // These hooks only count, so closing the window doesn't end the test process.
    w.hooks.Form_Unload = [&] { ++unloads; };
    w.hooks.endProcess = [&] { ++ends; };
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_TRUE(readAll(dataFile("KVN7720runtime.cfg")).contains("\"COM1\"\r\n"));
    // Compares the complete file: the header in GBK between quotes, then one line with 0 for each
    // of two slots.
    EXPECT_EQ(readAll(dataFile(kInstanceFileName)),
              "\"" + toGbk(kInstanceHeader) + "\"\r\n0\r\n0\r\n");
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(ShellTest, AnUnsavedCurveSavedFromThePromptLetsTheWindowClose)
{
    w.pub.run.mNeedSave = true;
    int saves = 0;
    // The hook reports "Saved" without touching mNeedSave, so the flag found false below was
    // cleared by the code that called it.
    w.hooks.SaveAsDialog = [&] {
        ++saves;
        return QStringLiteral("Saved");
    };
    messages.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(w.pub.run.mNeedSave);
    EXPECT_TRUE(frames.isEmpty()); // idle: nothing was sent to the instrument
}

TEST_F(ShellTest, ToolBarTableMatchesTheButtonsAndTheirPictures)
{
    int commands = 0;
    // Holds the raw pixels of each picture. Two identical pictures would collapse into one entry
    // and leave the set smaller than the number of pictures.
    std::set<QByteArray> drawn;
    for (const ToolButtonDesc& desc : toolBarTable()) {
        SCOPED_TRACE(desc.position);
        QAction* a = w.toolButton(desc.position);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isSeparator(), desc.style == ToolStyle::Separator);
        if (desc.style == ToolStyle::Separator) {
            // Separators carry picture 0 and are skipped before the counter moves, so the
            // numbering of the command buttons runs on across them.
            EXPECT_EQ(desc.picture, 0);
            continue;
        }
        EXPECT_EQ(desc.picture, ++commands); // picture n for the n-th command button
        EXPECT_EQ(a->text(), desc.keyText());
        EXPECT_EQ(toolPosition(desc.keyText()), desc.position);
        // A button can stay pressed if its style is other than Plain, or if a Plain one names
        // something that presses it.
        EXPECT_EQ(a->isCheckable(), desc.style != ToolStyle::Plain || desc.pressedBy != nullptr);
        EXPECT_EQ(desc.menuItem == nullptr, desc.style == ToolStyle::Group);
        EXPECT_FALSE(a->icon().isNull());
        const QImage image = toolPicture(desc.picture);
        // Counts the pixels that aren't fully transparent; an icon can be non-null and still have
        // nothing drawn on it.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 10);
        drawn.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(commands, kToolPictureCount);
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(kToolPictureCount)); // no two alike
    // Nine separators among 37 positions leave 28 command buttons.
    const std::set<int> separators = {4, 7, 10, 14, 19, 26, 29, 31, 36};
    for (int p = 1; p <= 37; ++p)
        EXPECT_EQ(w.toolButton(p)->isSeparator(), separators.count(p) == 1) << p;
    EXPECT_EQ(toolButtonForKey("X- Y+"), nullptr); // keys, not tool tips
    EXPECT_EQ(toolButtonForKey("XmYp")->position, 15);
}

TEST_F(ShellTest, PressedButtonsMirrorTheirMenuMarksAndPanels)
{
    // The command keeps the mark; the button follows it, not the click.
    w.hooks.menuCommands["menu_ReadCurveData"] = [&] {
        // Triggering a checkable action flips its own mark as well. Here the menu mark goes from
        // off to on and, at the second click, back to off, and the button has to end up equal to
        // it both times.
        w.setMenuChecked("menu_ReadCurveData", !w.menuAction("menu_ReadCurveData")->isChecked());
    };
    w.toolButton(27)->trigger();
    EXPECT_TRUE(w.menuAction("menu_ReadCurveData")->isChecked());
    EXPECT_TRUE(w.toolButton(27)->isChecked());
    w.toolButton(27)->trigger();
    EXPECT_FALSE(w.toolButton(27)->isChecked());

    // A button whose command is not there yet does not stay pressed.
    w.toolButton(35)->trigger();
    EXPECT_FALSE(w.toolButton(35)->isChecked());

    // Panels shown by their commands, marks set by other code: RefreshMenu mirrors them.
    w.control("Frame_Integral")->show();
    w.control("PicBackAdd")->show();
    w.menuAction("menu_Pause")->setChecked(true);
    // Showing a panel or setting a mark directly doesn't go through a button's command, so the
    // buttons are compared only after this call. Frame_Integral belongs to button 33, PicBackAdd
    // to 30 and menu_Pause to 12; 32 stays up as the control case.
    w.RefreshMenu();
    EXPECT_TRUE(w.toolButton(33)->isChecked());
    EXPECT_TRUE(w.toolButton(30)->isChecked());
    EXPECT_TRUE(w.toolButton(12)->isChecked());
    EXPECT_FALSE(w.toolButton(32)->isChecked());
    w.control("Frame_Integral")->hide();
    w.RefreshMenu();
    EXPECT_FALSE(w.toolButton(33)->isChecked());
}

TEST_F(ShellTest, TheQuadrantOfTheAxisDirectionsIsPressedAlone)
{
    // Only the sign of a direction counts: -5 and 3 press button 15 just as -1 and 1 do.
    const struct {
        std::int32_t x, y;
        int pressed;
    } cases[] = {{-1, 1, 15}, {-1, -1, 16}, {1, -1, 17}, {1, 1, 18}, {-5, 3, 15}};
    for (const auto& c : cases) {
        gTechnicPara.plNumXdirection = c.x;
        gTechnicPara.plNumydirection = c.y;
        w.ShowAxisDirection();
        for (int p = 15; p <= 18; ++p)
            EXPECT_EQ(w.toolButton(p)->isChecked(), p == c.pressed) << c.x << " " << c.y << " " << p;
    }
    // A direction of 0 leaves the buttons as they were.
    gTechnicPara.plNumXdirection = 0;
    // X is now 0 while Y is still 3 from the last case, so button 15, pressed by that case, has to
    // stay down.
    w.ShowAxisDirection();
    EXPECT_TRUE(w.toolButton(15)->isChecked());

    // A click by key: the directions of the row, a redraw, that quadrant alone pressed.
    int redraws = 0;
    w.hooks.ReDrawCurve = [&] { ++redraws; };
    w.tbToolBar_ButtonClick("XpYm");
    EXPECT_EQ(gTechnicPara.plNumXdirection, 1);
    EXPECT_EQ(gTechnicPara.plNumydirection, -1);
    EXPECT_EQ(redraws, 1);
    for (int p = 15; p <= 18; ++p)
        EXPECT_EQ(w.toolButton(p)->isChecked(), p == 17) << p;
    // The tool tip is not a key; an unknown key does nothing.
    w.tbToolBar_ButtonClick("X- Y+");
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(w.toolButton(17)->isChecked());
}

TEST_F(ShellTest, MenuCommandsOpenTheirWindowsFromTheRegistry)
{
    // The hidden detector chooser: its second button picks the electrolysis step.
    QStringList opened;
    // Takes the place of the parameter dialog and notes the technique at the moment of the call,
    // which shows that 61 was set before the command ran.
    w.hooks.menuCommands["menu_SetPara"] = [&] { opened << QString::number(gTechnicPara.plnumtechnic); };
    // Queued before the menu item is triggered, because the trigger doesn't return until the
    // chooser is closed. The lambda runs from the chooser's event loop and clicks the button that
    // closes it.
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<DetectorChooser*>(w.windows.window(kDetectorChooser));
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->isVisible());
        chooser->findChild<QPushButton*>("Cmd_恒电位电解It曲线")->click();
    });
    w.menuAction("menu_设定多功能检测器实验")->trigger();
    EXPECT_EQ(globals.gDetectorChoice, 2);
    EXPECT_EQ(gTechnicPara.plnumtechnic, 61);
    EXPECT_EQ(opened, QStringList{"61"});
    EXPECT_FALSE(w.windows.window(kDetectorChooser)->isVisible());

    // A modeless window registered by its own code, shown and hidden by its two items;
    // made once and kept.
    int made = 0;
    // The factory leaves the object name unset; the name "D1" checked below comes from the
    // registry. The second showing must find the same widget, so made stays at 1.
    w.windows.add("D1", [&] {
        ++made;
        return new QWidget(&w, Qt::Window);
    });
    w.menuAction("menu_DisplayReceiveData")->trigger();
    QWidget* d1 = w.windows.window("D1");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->objectName(), "D1");
    EXPECT_TRUE(d1->isVisible());
    w.menuAction("menu_CloseReceiveData")->trigger();
    EXPECT_FALSE(d1->isVisible());
    w.menuAction("menu_DisplayReceiveData")->trigger();
    EXPECT_EQ(made, 1);

    // A window no issue has registered yet opens nothing; its check still runs.
    w.menuAction("menu_仪器槽压设置")->trigger();
    EXPECT_TRUE(messages.sawText("您的仪器没有高槽压功能，不能进行该操作。"));
}

TEST_F(ShellTest, TheFloatingModeCheckReadsTheInstrumentAndResetsTheBoard)
{
    w.menuAction("menu_仪器浮地设置")->trigger();
    clock.advance(100);
    // Makes the indexing from the end valid. The reset closes with aSetJInitB third from last and
    // aSetB last, the same places as in the stop sequence sent on closing; 240 is the value
    // without floating ground.
    ASSERT_GE(frames.size(), 4);
    EXPECT_TRUE(frames[0].startsWith("aGetIn51Type"));
    EXPECT_TRUE(frames[frames.size() - 1].startsWith("aSetB 240"));
    EXPECT_TRUE(frames[frames.size() - 3].startsWith("aSetJInitB"));
}

TEST_F(ShellTest, TheStirrerTestTogglesItsMarkAndPassesIt)
{
    std::vector<bool> states;
    // Replaces the hook that the fixture's wiring set, so the mark is tested without the
    // instrument.
    w.hooks.SetStirrer = [&](bool on) { states.push_back(on); };
    w.menuAction("menu_JBJ_On")->trigger();
    EXPECT_TRUE(w.menuAction("menu_JBJ_On")->isChecked());
    w.menuAction("menu_JBJ_On")->trigger();
    EXPECT_FALSE(w.menuAction("menu_JBJ_On")->isChecked());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(ShellTest, TheStirrerTestSwitchesTheStirrerBitOfTheFBoard)
{
    // Here the wired hook stays in place and the clicks reach the instrument: bit 1 of the first
    // byte (value 2) is set by the first and cleared by the second.
    w.menuAction("menu_JBJ_On")->trigger();
    w.menuAction("menu_JBJ_On")->trigger();
    clock.advance(100);
    EXPECT_EQ(frames, (QStringList{"fAuxControl 2,0,0,0,0,0,0,0", "fAuxControl 0,0,0,0,0,0,0,0"}));
}

TEST_F(ShellTest, TheShortcutMenuItemIsEnabledExactlyWhileTheShortcutIsMissing)
{
    QTemporaryDir xdg;
    // The three folders lie in a temporary directory, which keeps the user's real desktop and
    // menus untouched. Only the desktop folder is created beforehand.
    platform::DesktopFolders folders{xdg.path() + "/Desktop", xdg.path() + "/applications",
                                     xdg.path() + "/mime"};
    QDir().mkpath(folders.desktop);
    platform::DesktopIntegration desktop(folders, "/opt/kvn/kvn7720");
    desktop.refreshCaches = false;
    w.setDesktop(&desktop);
    // The query also updates the menu item, so it has to be called before the item's state is
    // compared.
    EXPECT_FALSE(w.HasDesktopShortcut());
    EXPECT_TRUE(w.menuAction("menu_MakeLnk")->isEnabled());

    w.menuAction("menu_MakeLnk")->trigger();
    EXPECT_TRUE(desktop.HasDesktopShortcut());
    EXPECT_FALSE(w.menuAction("menu_MakeLnk")->isEnabled());
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w.control("Text_List"))->toPlainText(), "Create");

    w.menuAction("menu_RegistFile")->trigger();
    EXPECT_TRUE(QFile::exists(desktop.startMenuPath()));
    EXPECT_TRUE(QFile::exists(desktop.mimePackagePath()));

    // The shortcut removed from the desktop: the next check enables the item again.
    QFile::remove(desktop.shortcutPath());
    EXPECT_FALSE(w.HasDesktopShortcut());
    EXPECT_TRUE(w.menuAction("menu_MakeLnk")->isEnabled());
    // desktop is local to this test and is destroyed before the fixture's window, so the window
    // must let go of the pointer first.
    w.setDesktop(nullptr);
}
