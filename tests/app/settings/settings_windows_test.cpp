/*
 * Drives the real Qt settings windows by finding their controls by object name, clicking or
 * typing, and comparing the stores behind them. Most tests build one store and its window, often
 * on a SettingsRig, and check three things: showing a window loads the current state, a control
 * runs the store's handler, and closing follows that window's own rule. The last test assembles
 * the main window with the window registry and follows changes from the settings out to the main
 * window and the simulated instrument.
 */
#include "settings_rig.h"

#include "app/main_window.h"
#include "app/settings/color_chooser.h"
#include "app/settings/graph_settings_window.h"
#include "app/settings/instrument_option_windows.h"
#include "app/settings/ir_compensation_window.h"
#include "app/settings/manual_filter_window.h"
#include "app/settings/plot_options.h"
#include "plot/plot_state.h"
#include "app/settings/serial_port_window.h"
#include "app/settings/settings_windows.h"
#include "link/setup/setup.h"
#include "sim/board_settings.h"
#include "qt_application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace kvn::test {
namespace {

// Returns null when no descendant has both the name and the type W, so a renamed control shows up
// as a failed assertion or a crash in the test.
template <typename W>
W* child(QWidget& parent, const QString& name)
{
    return parent.findChild<W*>(name);
}

// The swatches show their colour through the Window role of the palette, so this reads what the
// user would see and not what the store holds.
QColor backColour(QWidget* w) { return w->palette().color(QPalette::Window); }

void doubleClick(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the handler has finished when this returns.
    QApplication::sendEvent(w, &e);
}

TEST(GraphSettingsWindow, SwatchDoubleClickOpensTheColourDialogAndStoresTheColour)
{
    SettingsRig rig;
    DisplayOptions display;
    app::GraphSettingsStore fg(rig.globals, gTechnicPara, rig.settings, display, rig.boards.get());
    app::ScriptedColorChooser colors;
    fg.colors = &colors;
    // Fills the swatch colours before the window is built; the red headline checked below is
    // already there without any choice having been made.
    fg.prepareSwatches();
    app::GraphSettingsWindow w(fg);
    w.show();
    auto* y = child<QFrame>(w, QStringLiteral("Pic_YTitleColor"));
    auto* x = child<QFrame>(w, QStringLiteral("Pic_XTitleColor"));
    auto* head = child<QFrame>(w, QStringLiteral("Pic_HeadLineColor"));
    ASSERT_TRUE(x && y && head);
    // The stored colours carry red in the lowest byte, so 0x0000FF appears as QColor(255, 0, 0)
    // and 0xFF0000 is blue.
    EXPECT_EQ(backColour(head), QColor(255, 0, 0));

    // Answers are used in order: the first double click gets green and the second gets no value,
    // which stands for a cancelled dialog and must leave the swatch alone.
    colors.answers = {0x00FF00, std::nullopt};
    doubleClick(y);
    ASSERT_EQ(colors.initials.size(), 1u);
    EXPECT_EQ(colors.initials[0], 0xFF0000) << "the dialog starts from the swatch";
    EXPECT_EQ(fg.options.Pic_XTitleColor, 0x00FF00);
    EXPECT_EQ(backColour(x), QColor(0, 255, 0)) << "both title swatches take the colour";
    EXPECT_EQ(backColour(y), QColor(0, 255, 0));
    doubleClick(head); // cancelled
    EXPECT_EQ(fg.options.Pic_HeadLineColor, 0x0000FF);
    EXPECT_EQ(backColour(head), QColor(255, 0, 0));
}

TEST(GraphSettingsWindow, ControlsRunTheStoresHandlers)
{
    SettingsRig rig;
    DisplayOptions display;
    app::GraphSettingsStore fg(rig.globals, gTechnicPara, rig.settings, display, rig.boards.get());
    std::vector<bool> mainGrid;
    // Stands in for the main window's grid check box. It only knows on and off, so Option_Grid0
    // reports false and Option_Grid2 reports true.
    fg.host.setCheck_显示坐标网格 = [&](bool on) { mainGrid.push_back(on); };
    app::GraphSettingsWindow w(fg);
    w.show();
    child<QRadioButton>(w, QStringLiteral("Option_Grid0"))->click();
    child<QRadioButton>(w, QStringLiteral("Option_Grid2"))->click();
    EXPECT_EQ(mainGrid, (std::vector<bool>{false, true}));
    EXPECT_TRUE(fg.options.Option_Grid2());
    child<QRadioButton>(w, QStringLiteral("Option_阳正"))->click();
    EXPECT_TRUE(fg.options.Option_阳正());
    child<QCheckBox>(w, QStringLiteral("Check_叠加电流曲线"))->click();
    EXPECT_TRUE(fg.options.Check_叠加电流曲线);
    // The amplifier box is shown only where the configuration allows it.
    EXPECT_FALSE(child<QCheckBox>(w, QStringLiteral("Check_开启微电流放大器"))->isVisible());

    // A store change from other code shows at the next showing.
    w.hide();
    // Changed directly in the store while the window is hidden, so the controls can only catch up
    // when they are loaded again on show.
    fg.selectGrid(1);
    fg.options.Check_叠加电流曲线 = false;
    w.show();
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("Option_Grid1"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, QStringLiteral("Check_叠加电流曲线"))->isChecked());
    // Each showing starts from the headline in use.
    rig.globals.gHeadLine = QStringLiteral("old");
    w.hide();
    w.show();
    auto* headLine = child<QLineEdit>(w, QStringLiteral("Text_HeadLine"));
    EXPECT_EQ(headLine->text(), QStringLiteral("old"));
    // The spaces are there to be trimmed: Enter stores "CV".
    headLine->setText(QStringLiteral(" CV "));

    child<QPushButton>(w, QStringLiteral("Cmd_Enter"))->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.globals.gHeadLine, QStringLiteral("CV"));
    // The 1 comes from the Option_阳正 click further up, which reaches the technique parameters with
    // Enter.
    EXPECT_EQ(gTechnicPara.NumCurrentSign, 1);
}

TEST(GraphSettingsWindow, AmplifierBoxClearedWhenTheProbeFindsNothing)
{
    SettingsRig rig; // the simulated F board reports no amplifier
    DisplayOptions display;
    app::GraphSettingsStore fg(rig.globals, gTechnicPara, rig.settings, display, rig.boards.get());
    // Without this answer the amplifier box stays hidden, as the previous test shows.
    fg.host.microAmpAttachable = [] { return true; };
    app::GraphSettingsWindow w(fg);
    w.show();
    auto* box = child<QCheckBox>(w, QStringLiteral("Check_开启微电流放大器"));
    // The click ticks the box and starts the probe of the F board; the failed probe then has to
    // take the tick back, so store and control agree again.
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(rig.shown(QStringLiteral("未找到微电流放大器。")));
}

// Answers for fixed port numbers and keeps no record, as the window test looks only at the
// buttons.
class ThreePorts : public app::PortEnumerator {
public:
    bool probe(std::int16_t n) override { return n == 1 || n == 3 || n == 12; }
};

TEST(SerialPortWindow, ShowingProbesAndTheCloseBoxKeepsTheChoice)
{
    SettingsRig rig;
    // Has to name the same ports as ThreePorts, or a button could be enabled for a port that does
    // not open.
    rig.port->present = {1, 3, 12};
    rig.globals.config.gCommPort = 3;
    ThreePorts ports;
    app::SerialPortSettings fcc(*rig.link, *rig.boards, ports, rig.globals.config.gCommPort);
    app::SerialPortWindow w(fcc);
    w.show();
    for (int n = 1; n <= 16; ++n) {
        auto* b = child<QRadioButton>(w, QStringLiteral("Option_COM(%1)").arg(n));
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->isEnabled(), n == 1 || n == 3 || n == 12) << n;
        EXPECT_EQ(b->isChecked(), n == 3) << n;
    }
    child<QRadioButton>(w, QStringLiteral("Option_COM(12)"))->click();
    // close() sends the same close event as the close box, and the handler commits port 12 before
    // the window goes away.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.globals.config.gCommPort, 12);
    EXPECT_EQ(rig.port->commPort(), 12);
    EXPECT_TRUE(rig.port->isOpen());
}

TEST(IrCompensationWindow, CloseBoxRefusedUntilEnter)
{
    app::ShellGlobals g;
    app::SettingsGlobals s;
    // With a technique chosen, Enter does not ask for the panel to be rebuilt; this test sets no
    // host callbacks.
    gTechnicPara.plnumtechnic = 11;
    app::IrCompensation fir(g, gTechnicPara, s);
    app::IrCompensationWindow w(fir);
    w.show();
    EXPECT_FALSE(child<QRadioButton>(w, QStringLiteral("Option_只补偿一次"))->isEnabled());
    // The window refuses the close event, so it must still be visible afterwards.
    w.close();
    EXPECT_TRUE(w.isVisible());
    child<QCheckBox>(w, QStringLiteral("Check_开启补偿"))->click();
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("Option_只补偿一次"))->isEnabled());
    // 150 is cut to 100, and 100 percent of the starting resistance of 100 Ω gives the RCompIR of
    // 100 checked below.
    child<QLineEdit>(w, QStringLiteral("Text_补偿比率"))->setText(QStringLiteral("150"));
    child<QPushButton>(w, QStringLiteral("Cmd_确定"))->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(child<QLineEdit>(w, QStringLiteral("Text_补偿比率"))->text(), QStringLiteral("100"));
    EXPECT_FLOAT_EQ(gTechnicPara.RCompIR, 100.0f);
    // Shown again, the close box is refused again.
    w.show();
    // The permission to close given by the earlier Enter holds for one showing only; Form_Activate
    // takes it back.
    w.close();
    EXPECT_TRUE(w.isVisible());
}

TEST(AutoBackupWindow, TypingTooLongAnIntervalRewritesTheText)
{
    app::ShellGlobals g;
    g.config.gAutoBakInterval = 60;
    app::AutoBackupSettings bak(g);
    app::AutoBackupWindow w(bak);
    w.show();
    auto* text = child<QLineEdit>(w, QStringLiteral("Text_自动备份间隔"));
    EXPECT_EQ(text->text(), QStringLiteral(" 60"));
    text->clear();
    // The characters go in one by one, so the text changes with each of them as it does under a
    // typing user. The field ends at 600 instead of 1000, and the stored interval follows the
    // corrected text.
    for (QChar c : QStringLiteral("1000"))
        text->insert(QString(c));
    EXPECT_EQ(text->text(), QStringLiteral(" 600"));
    EXPECT_EQ(g.config.gAutoBakInterval, 600);
    // Unlike the serial port window, this one treats the close box as no answer and stays open.
    w.close();
    EXPECT_TRUE(w.isVisible()) << "closes only through 确定";
    child<QPushButton>(w, QStringLiteral("Cmd_确定"))->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(ManualFilterWindow, EachShowingLoadsTheCurrentFrequencyAndAClickChecksTheScanRate)
{
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    TechnicPara para;
    para.piRatioScan = 0.1f;
    para.piEvIncrement = 0.001f;
    float gFilterFreq = 300;
    {
        // Lives in an inner scope so that it is destroyed before the message receiver is removed
        // and while gFilterFreq and para still exist.
        app::ManualFilterWindow w(gFilterFreq, para);
        w.show();
        EXPECT_TRUE(w.button(16)->isChecked());
        EXPECT_EQ(w.button(16)->text(), QStringLiteral("250"));
        EXPECT_EQ(w.button(16)->objectName(), QStringLiteral("Option_频率(16)"));
        // Showing alone already rewrites the variable: 300 is not in the table and becomes 250,
        // the frequency of button 16.
        EXPECT_FLOAT_EQ(gFilterFreq, 250.0f);
        w.button(9)->click(); // 1 Hz is too low for 100 points per second
        // 0.1 / 0.001 is 100 points per second. At 1 Hz that is 100 per Hz and refused; the next
        // entry, 2.5 Hz, gives 40 and is taken, so the tick jumps to button 10.
        EXPECT_TRUE(w.button(10)->isChecked());
        EXPECT_FLOAT_EQ(gFilterFreq, 2.5f);
        EXPECT_TRUE(messages.sawText(QStringLiteral("根据当前扫描速度，这个滤波频率太低。")));
        child<QPushButton>(w, QStringLiteral("Cmd_确定"))->click();
        EXPECT_FALSE(w.isVisible());

        // Another window set the frequency meanwhile; the next showing loads it.
        gFilterFreq = 0.0005f;
        messages.shown.clear();
        w.show();
        EXPECT_TRUE(w.button(0)->isChecked());
        EXPECT_FALSE(w.button(10)->isChecked());
        EXPECT_FLOAT_EQ(gFilterFreq, 0.0f);
        EXPECT_TRUE(messages.sawText(QStringLiteral("频率错误")));
    }
    UserMessages::setCurrent(nullptr);
}

TEST(PlotOptions, ThePlotsCopyFollowsFg)
{
    app::GraphOptions fg;
    GraphSettings plot;
    fg.grid = 2;
    fg.Check_Graduation = false;
    fg.Check_X1000 = true;
    fg.Check_Ytitle = true;
    fg.Text_YTitle = QStringLiteral("i / mA");
    // The two title colours differ on purpose: the plot has a single titleColor, and the check
    // below shows that it comes from the X swatch.
    fg.Pic_XTitleColor = 0x00FF00;
    fg.Pic_YTitleColor = 0x0000FF;
    fg.Pic_HeadLineColor = 0x123456;
    fg.Check_叠加电流曲线 = true;
    app::copyToPlot(fg, plot);
    EXPECT_EQ(plot.gridType, 2);
    // The plot keeps its switches as 0 and 1 instead of bool. Check_Y1000 is not set above, so its
    // 0 shows the default being copied.
    EXPECT_EQ(plot.Check_Graduation, 0);
    EXPECT_EQ(plot.Check_X1000, 1);
    EXPECT_EQ(plot.Check_Y1000, 0);
    EXPECT_EQ(plot.Check_Ytitle, 1);
    EXPECT_EQ(plot.Text_YTitle, QStringLiteral("i / mA"));
    EXPECT_EQ(plot.titleColor, 0x00FF00);
    EXPECT_EQ(plot.headLineColor, 0x123456);
    EXPECT_EQ(plot.Check_叠加电流曲线, 1);
}

// The main window needs a loader to be constructed; this one refuses whatever it is given, as no
// data file is opened here.
class NoFiles : public app::DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

TEST(SettingsWindows, TheRegistryMakesEachWindowOnceAndFgMirrorsIntoTheMainWindow)
{
    QTemporaryDir home;
    // Keeps files that belong to the program's home inside a temporary directory. The inner block
    // destroys the windows and the rig before the variable is removed.
    qputenv("KVN7720_HOME", home.path().toLocal8Bit());
    {
        sim::InstrumentConfig config;
        // Makes the simulated F board report an amplifier, in contrast to the earlier test where
        // the probe finds none.
        config.microAmpFitted = true;
        SettingsRig rig(config);
        NoFiles files;
        app::MainWindow f1(rig.globals, files);
        setup::Setup setup(*rig.boards, *rig.identity, gTechnicPara);
        DisplayOptions display;
        app::SettingsWindows w(f1, *rig.link, setup, display);
        float gFilterFreq = 0;
        app::registerSettingsWindows(f1, w, gFilterFreq);
        for (const char* name : {"FG", "FCc", "FEx", "FAutoBak", "FIR", "frm仪器浮地设置", "frm仪器槽压设置",
                                 "frmSetPara000滤波器"}) {
            const QString n = QString::fromUtf8(name);
            // The first request for a name builds the window and the second must return the same
            // pointer; settings held by a window would otherwise be lost between showings.
            QWidget* made = f1.windows.window(n);
            ASSERT_TRUE(made) << name;
            EXPECT_EQ(made->objectName(), n);
            EXPECT_EQ(f1.windows.window(n), made) << "kept, not made again";
        }

        auto* grid = qobject_cast<QCheckBox*>(f1.control(QStringLiteral("Check_显示坐标网格")));
        ASSERT_TRUE(grid);
        // The grid option has the values 0, 1 and 2, the check box just two states. If the box
        // reported its change back to FG, a choice of 2 could turn into 1.
        w.FG.selectGrid(0);
        EXPECT_FALSE(grid->isChecked());
        w.FG.selectGrid(2);
        EXPECT_TRUE(grid->isChecked());
        EXPECT_TRUE(w.FG.options.Option_Grid2()) << "the mirror does not answer back";

        // The amplifier supply goes through the set-up's auxiliary bits to the F board.
        w.FG.setMicroAmp(true);
        const sim::BoardSettings boards(rig.device->instrument());
        // The simulated instrument runs on virtual time, so the clock has to be moved on before
        // the new supply bit can be read from the board.
        rig.clock.advance(100);
        EXPECT_EQ(boards.value("fAuxControl", "supply"), 1);
        EXPECT_FLOAT_EQ(setup.host.gMicroAmpGain(), 1000.0f);
        w.FG.setMicroAmp(false);
        rig.clock.advance(100);
        EXPECT_EQ(boards.value("fAuxControl", "supply"), 0);

        // The menu item shows FG modally through the registry; its 确定 copies and hides.
        int redraws = 0;
        f1.hooks.ReDrawCurve = [&] { ++redraws; };
        w.FG.options.Text_HeadLine = QStringLiteral("ignored: Activate shows gHeadLine");
        rig.globals.gHeadLine = QStringLiteral(" Cu ");
        // Queued before the menu command because that call blocks in the modal dialog's own event
        // loop. The timer fires inside this loop and clicks Enter, which hides the dialog and lets
        // runMenuCommand return.
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            EXPECT_EQ(modal->objectName(), QStringLiteral("FG"));
            modal->findChild<QPushButton*>(QStringLiteral("Cmd_Enter"))->click();
        });
        f1.runMenuCommand(QStringLiteral("menu_gOption"));
        // Activate has replaced the text set above with gHeadLine, and Enter has stored it
        // trimmed: " Cu " becomes "Cu". The curve is redrawn once for the whole dialog.
        EXPECT_EQ(rig.globals.gHeadLine, QStringLiteral("Cu"));
        EXPECT_EQ(redraws, 1);

        // The iR test run starts through the main window's run start.
        int runs = 0;
        // The hook only counts, so the click proves the path from FIR to the main window without
        // starting a measurement.
        f1.hooks.RunExe = [&] { ++runs; };
        w.FIR.Cmd_启动测试_Click();
        EXPECT_EQ(runs, 1);
    }
    qunsetenv("KVN7720_HOME");
}

} // namespace
} // namespace kvn::test
