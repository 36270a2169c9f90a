#include "app/instance_slots.h"
#include "app/main_layout.h"
#include "app/main_window.h"
#include "app/window_tables.h"
#include "core/gbk.h"
#include "core/paths.h"
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "platform/help_viewer.h"
#include "technique/technic_para.h"
#include "qt_application.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;

namespace {

class RecordingLoader : public DataFileLoader {
public:
    bool openDataFile(const QString& path) override
    {
        opened << path;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

// A hidden QAction reports itself disabled; the design's enabled state of a hidden item
// shows once it is visible again.
bool designEnabled(QAction* a)
{
    if (a->isVisible())
        return a->isEnabled();
    a->setVisible(true);
    const bool on = a->isEnabled();
    a->setVisible(false);
    return on;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray slotFile(const char* s1, const char* s2)
{
    return "\"" + toGbk(kInstanceHeader) + "\"\r\n" + s1 + "\r\n" + s2 + "\r\n";
}

// One program start in an empty data folder on the virtual clock.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        useHome(home.path());
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        setStartDefaults(globals);
        gTechnicPara = TechnicPara{};
    }
    void TearDown() override
    {
        window.reset();
        Clock::setCurrent(nullptr);
        UserMessages::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    void useHome(const QString& path) { qputenv("KVN7720_HOME", path.toUtf8()); }
    MainWindow& make()
    {
        window = std::make_unique<MainWindow>(globals, loader);
        window->hooks.OpenCommPort = [this] { ++portOpens; };
        return *window;
    }
    void start(bool anotherRunning, const QStringList& args = {})
    {
        make();
        window->formInitialize(anotherRunning);
        window->formLoad(args);
    }

    QTemporaryDir home;
    VirtualClock clock;
    ScriptedMessages messages;
    ShellGlobals globals;
    RecordingLoader loader;
    std::unique_ptr<MainWindow> window;
    int portOpens = 0;
};

} // namespace

TEST_F(WindowTest, EveryMenuItemOfTheTableIsBuiltWithItsCaptionAndDesignState)
{
    MainWindow& w = make();
    EXPECT_EQ(w.objectName(), "F1");
    EXPECT_EQ(w.windowTitle(), "KVN7720电化学工作站");
    QMenu* currentMenu = nullptr;
    for (const MenuItemDesc& desc : menuTable()) {
        if (desc.is(MenuSeparator))
            continue;
        SCOPED_TRACE(desc.objectName().toStdString());
        QAction* a = w.findChild<QAction*>(desc.objectName());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), desc.text());
        EXPECT_EQ(a->isVisible(), !desc.is(MenuHidden));
        EXPECT_EQ(designEnabled(a), !desc.is(MenuDisabled));
        EXPECT_EQ(a->isChecked(), desc.is(MenuChecked));
        if (desc.is(MenuTop)) {
            currentMenu = w.findChild<QMenu*>(desc.objectName());
            ASSERT_NE(currentMenu, nullptr);
            EXPECT_EQ(currentMenu->menuAction(), a);
        } else {
            ASSERT_NE(currentMenu, nullptr);
            EXPECT_TRUE(currentMenu->actions().contains(a)); // in its own menu
        }
    }
    EXPECT_EQ(w.menuBar()->actions().size(), 12);

    for (const ToolButtonDesc& desc : toolBarTable()) {
        QAction* a = w.toolButton(desc.position);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isSeparator(), desc.style == ToolStyle::Separator);
        if (desc.key) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf16(desc.toolTip));
        }
    }
    EXPECT_EQ(w.findChild<QToolBar*>("tbToolBar")->actions().size(), 37);

    for (const ControlDesc& desc : controlTable()) {
        const QString name = QString::fromUtf16(desc.name);
        SCOPED_TRACE(name.toStdString());
        const QList<QWidget*> found = w.findChildren<QWidget*>(name);
        EXPECT_EQ(found.size(), desc.count > 0 ? desc.count : 1);
        ASSERT_NE(w.control(name, 0), nullptr);
        EXPECT_EQ(w.control(name)->isHidden(), !desc.visible);
    }
    EXPECT_NE(w.findChild<QWidget*>("SB1"), nullptr);
    EXPECT_EQ(w.Timer5->interval(), 100);
    EXPECT_FALSE(w.Timer5->enabled());
}

TEST_F(WindowTest, FirstStartOnAnEmptyFolder)
{
    start(false);
    MainWindow& w = *window;
    const QString folder = dataFolder();
    EXPECT_EQ(readAll(folder + "/KVN8275runtime.cfg"), slotFile("1", "0"));
    EXPECT_TRUE(w.priv.mFirstWindow);
    EXPECT_EQ(w.priv.mConfigFileName, "\\KVN7720runtime.cfg");
    EXPECT_EQ(portOpens, 1);
    EXPECT_EQ(globals.config.gCommPort, 1);
    EXPECT_EQ(globals.config.gCurrentSignText, "阴极电流为正");
    EXPECT_EQ(gTechnicPara.NumCurrentSign, -1);
    EXPECT_EQ(globals.config.gDataPath, folder + "/未命名.kv8");
    EXPECT_EQ(w.windowTitle(), "COM1 0000 KVN7720电化学工作站 - [" + folder + "/未命名.kv8]");
    EXPECT_FALSE(w.menuAction("menu_设定多功能检测器实验")->isVisible());
    EXPECT_TRUE(w.menuAction("menu_Run")->isEnabled());
    EXPECT_EQ(globals.work.gWorkX.size(), 10001u);
    EXPECT_TRUE(w.Timer5->enabled());
    EXPECT_FALSE(QFile::exists(folder + "/KVN7720runtime.cfg")); // written at close
    EXPECT_TRUE(messages.shown.empty());

    int shortcuts = 0;
    w.hooks.MakeShortcutsAndAssociation = [&] { ++shortcuts; };
    globals.config.gCommPort = 7;
    w.close();
    EXPECT_EQ(readAll(folder + "/KVN8275runtime.cfg"), slotFile("0", "0"));
    EXPECT_TRUE(readAll(folder + "/KVN7720runtime.cfg").contains("\"COM7\"\r\n"));
    EXPECT_GE(shortcuts, 1);
}

TEST_F(WindowTest, ThirdWindowIsViewOnly)
{
    ASSERT_TRUE(writeInstanceFile(dataFile(kInstanceFileName), {1, 1}));
    start(true);
    MainWindow& w = *window;
    EXPECT_TRUE(messages.sawText(kThirdWindowNotice));
    EXPECT_TRUE(globals.gf_ViewOnly);
    EXPECT_EQ(portOpens, 0);
    EXPECT_TRUE(w.windowTitle().startsWith("本窗口只用于查看数据文件，不可操控仪器。 - ["));
    w.close();
    EXPECT_EQ(readAll(dataFile(kInstanceFileName)), slotFile("1", "1"));
    EXPECT_FALSE(QFile::exists(dataFile("KVN7720runtime.cfg")));
    EXPECT_FALSE(QFile::exists(dataFile("KVN7721runtime.cfg")));
}

TEST_F(WindowTest, UnusableFolderGivesAViewOnlyWindowThatWritesNothing)
{
    QFile blocker(home.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useHome(home.path() + "/blocker/kvn");
    start(false);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(globals.gf_ViewOnly);
    EXPECT_EQ(portOpens, 0);
    window->close(); // nothing to write, nothing to report
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(WindowTest, Timer5OpensTheCommandLineFileOnce)
{
    start(false, {"\"/d/a b.kv8\""});
    int afterOpen = 0;
    window->hooks.AfterFileOpen = [&] { ++afterOpen; };
    EXPECT_TRUE(globals.gf_OpenAtStart);
    clock.advance(99);
    EXPECT_TRUE(loader.opened.isEmpty());
    clock.advance(1);
    EXPECT_EQ(loader.opened, QStringList{"/d/a b.kv8"});
    clock.advance(1000);
    EXPECT_EQ(loader.opened.size(), 1);
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(window->control("CkFb", 0)->toolTip(), "/d/a b.kv8");
    EXPECT_FALSE(window->Timer5->enabled());
}

TEST_F(WindowTest, Timer5WithoutCommandLineOrWithAFailedReadOpensNothingFurther)
{
    start(false);
    clock.advance(500);
    EXPECT_TRUE(loader.opened.isEmpty());
    window.reset();

    loader.answer = false;
    start(true, {"/d/x.kv8"});
    int afterOpen = 0;
    window->hooks.AfterFileOpen = [&] { ++afterOpen; };
    clock.advance(500);
    EXPECT_EQ(loader.opened, QStringList{"/d/x.kv8"});
    EXPECT_EQ(afterOpen, 0);
    EXPECT_TRUE(window->control("CkFb", 0)->toolTip().isEmpty());
}

TEST_F(WindowTest, MenuItemsAndToolButtonsRunTheirCommandsAndMarksStayWithTheCommand)
{
    start(false);
    MainWindow& w = *window;
    QStringList ran;
    for (const char* n : {"menu_FileSaveAs", "menu_ReadCurveData", "menu_PeakDisp"})
        w.hooks.menuCommands[n] = [&ran, n] { ran << n; };
    w.menuAction("menu_ReadCurveData")->trigger();
    EXPECT_FALSE(w.menuAction("menu_ReadCurveData")->isChecked()); // only its command marks it
    w.menuAction("menu_PeakDisp")->trigger();
    EXPECT_TRUE(w.menuAction("menu_PeakDisp")->isChecked());
    w.toolButton(3)->trigger(); // "另存" is the menu's "另存为..."
    EXPECT_EQ(ran, (QStringList{"menu_ReadCurveData", "menu_PeakDisp", "menu_FileSaveAs"}));

    // Quadrant 16 sets both directions to -1 and restarts a running plot.
    int redraws = 0, restarts = 0;
    w.hooks.ReDrawCurve = [&] { ++redraws; };
    w.hooks.restartRunningPlot = [&] { ++restarts; };
    w.toolButton(16)->trigger();
    EXPECT_EQ(gTechnicPara.plNumXdirection, -1);
    EXPECT_EQ(gTechnicPara.plNumydirection, -1);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(redraws, 1);
}

TEST_F(WindowTest, RefreshMenuAppliesTheStateToTheWidgets)
{
    start(false);
    MainWindow& w = *window;
    gTechnicPara.plnumtechnic = 61;
    w.pub.run.f_Running = true;
    w.RefreshMenu();
    EXPECT_FALSE(w.menuAction("menu_File")->isEnabled());
    EXPECT_TRUE(w.menuAction("menu_Stop")->isEnabled());
    EXPECT_TRUE(w.menuAction("menu_Pause")->isEnabled());
    EXPECT_TRUE(w.toolButton(12)->isEnabled());
    EXPECT_FALSE(w.toolButton(1)->isEnabled());
    EXPECT_TRUE(w.toolButton(13)->isEnabled());
    for (int k = 0; k < 9; ++k)
        EXPECT_FALSE(w.control("Cmd_LoadBack", k)->isEnabled());

    // The run ended: the idle refresh leaves stop and pause as the end of run set them.
    w.pub.run.f_Running = false;
    w.menuAction("menu_Stop")->setEnabled(false);
    w.RefreshMenu();
    EXPECT_TRUE(w.menuAction("menu_File")->isEnabled());
    EXPECT_FALSE(w.toolButton(13)->isEnabled());
    EXPECT_TRUE(w.menuAction("menu_Pause")->isEnabled());
    EXPECT_TRUE(w.control("Cmd_LoadBack", 3)->isEnabled());

    w.control("Frame_Derivative")->show();
    w.setMenuChecked("menu_ReadCurveData", true);
    w.RefreshMenu();
    EXPECT_EQ(w.priv.mHelpContextId, 2060100);
    platform::RecordingHelpViewer help;
    w.setHelpViewer(&help);
    w.menuAction("menu_OpenHelp")->trigger();
    w.menuAction("menu_F1Help")->trigger();
    EXPECT_EQ(help.ids, (std::vector<std::int32_t>{0, 2060100}));
}

TEST_F(WindowTest, LogLineGoesToTheLogAndStatusPanel2)
{
    start(false);
    window->DisplayLogLine("电极断开");
    EXPECT_EQ(window->statusPanel(2), "电极断开");
    EXPECT_EQ(window->debugLog.text(), "电极断开\r\n");
    window->DisplayLogLine("");
    EXPECT_EQ(window->statusPanel(2), "");
    EXPECT_TRUE(window->debugLog.text().isEmpty());
}

TEST_F(WindowTest, KeysAndThePlugNotificationReachTheirHandlers)
{
    start(false);
    MainWindow& w = *window;
    std::vector<int> keys, plugs;
    w.hooks.Form_KeyPress = [&](int k) { keys.push_back(k); };
    w.hooks.pnpproce_KeyUp = [&](int k) { plugs.push_back(k); };
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    // The plug callback posts a key-up with the event code 3 (arrived) to pnpproce.
    QApplication::postEvent(w.control("pnpproce"), new QKeyEvent(QEvent::KeyRelease, 3, Qt::NoModifier));
    QApplication::processEvents();
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Escape});
    EXPECT_EQ(plugs, std::vector<int>{3});
}

TEST_F(WindowTest, TheLayoutPassPlacesTheControlsInPixelsOfTheLogicalDpi)
{
    start(false);
    MainWindow& w = *window;
    int redraws = 0, demoEnds = 0, titleResets = 0;
    bool xTime = false;
    w.hooks.ReDrawCurve = [&] { ++redraws; };
    w.hooks.endDemonstration = [&] { ++demoEnds; };
    w.hooks.resetYTitle = [&] { ++titleResets; };
    w.hooks.gf_XIsTime = [&] { return xTime; };
    w.show();
    w.resize(1000, 700);
    QApplication::processEvents();
    w.Form_Resize();
    EXPECT_GE(redraws, 1);
    EXPECT_EQ(demoEnds, redraws);
    EXPECT_EQ(titleResets, redraws);

    const double dpi = w.logicalDpiX();
    QWidget* frame = w.control("Frame_Pic");
    QWidget* p1 = w.control("P1");
    const int innerW = pixelsToTwips(w.width(), dpi);
    EXPECT_EQ(frame->width(), twipsToPixels(innerW - 3020, dpi));
    EXPECT_EQ(p1->x(), twipsToPixels(1200, dpi));
    EXPECT_EQ(p1->width(), twipsToPixels(innerW - 3020 - 1700, dpi));
    EXPECT_EQ(w.control("Text_List")->width(), twipsToPixels(2950, dpi));
    EXPECT_EQ(p1->parentWidget(), w.control("Pic"));
    EXPECT_TRUE(w.control("P2")->isHidden());
    // The plot frame sits right of the left column, in the window's coordinates.
    EXPECT_EQ(frame->mapTo(&w, QPoint(0, 0)).x(), twipsToPixels(3000, dpi));

    // Technique 251: two plots, the time check box in the tool bar's row.
    xTime = true;
    const int fullHeight = p1->height();
    w.Form_Resize();
    EXPECT_FALSE(w.control("P2")->isHidden());
    EXPECT_FALSE(w.control("Check_X_时间轴")->isHidden());
    EXPECT_TRUE(w.control("Picture_CH372状态")->isHidden()); // the detector is not configured
    EXPECT_NEAR(p1->height(), fullHeight / 2, 1);
    EXPECT_EQ(w.control("Check_X_时间轴")->parentWidget(), &w);

    // While a data file applies its stored size the pass redraws nothing.
    const int before = redraws;
    w.priv.mf_StoredView = true;
    w.resize(900, 650);
    QApplication::processEvents();
    EXPECT_EQ(redraws, before);
    w.priv.mf_StoredView = false;

    // Minimised: nothing at all.
    const QRect placed = p1->geometry();
    w.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    if (!w.isMinimized())
        GTEST_SKIP() << "the platform does not minimise";
    const int minimisedRedraws = redraws, minimisedDemoEnds = demoEnds;
    w.Form_Resize();
    EXPECT_EQ(redraws, minimisedRedraws);
    EXPECT_EQ(demoEnds, minimisedDemoEnds);
    EXPECT_EQ(p1->geometry(), placed);
}
