// The service windows in the program on the simulated instrument: the version dialog, the
// variable dump and the receive monitor.

#include "core/number_text.h"
#include "core/paths.h"
#include "plot/colors.h"
#include "plot/plot_surface.h"
#include "view/plot_picture.h"
#include "link/serial_transport.h"
#include "platform/help_viewer.h"
#include "platform/registry.h"
#include "service/screens/debug_commands.h"
#include "service/screens/factory_inspection.h"
#include "program_rig.h"

#include <QDeadlineTimer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QThread>

namespace kvn::app::test {
namespace {

QString labelText(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromUtf8(name));
    return l ? l->text() : QStringLiteral("<none>");
}

QString plainText(QWidget& w, const char* name)
{
    auto* t = w.findChild<QPlainTextEdit*>(QString::fromUtf8(name));
    return t ? t->toPlainText() : QStringLiteral("<none>");
}

// Replaces the whole content the way a user does, by selecting it and inserting over the
// selection, so a validator or length limit on the box still applies. A missing box fails the
// test, but the ASSERT returns from this helper alone and the caller carries on.
void typeText(QWidget& w, const char* name, const QString& text)
{
    auto* box = w.findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    box->insert(text);
}

// Two buttons carry hidden state here. Repeated GetType clicks unlock a group box, and cmdOK runs
// the board query when the right code stands in that box, and otherwise closes the dialog on the
// next press.
TEST(ProgramVersionDialog, ShowsTheIdentityAndBehindTheCodeTheBoards)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FV"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("软件版本 仪器型号 仪器序列号 版权信息 联系方式"));
        EXPECT_EQ(labelText(d, "lblVersion"), QStringLiteral("版本号：3.10.8"));
        click(d, "GetType");
        EXPECT_EQ(labelText(d, "Label_InstrumentType"), QStringLiteral("仪器型号：KVN7720D"));
        EXPECT_EQ(labelText(d, "Label_INstrumentSerialNum"), QStringLiteral("仪器序列号：2026123107"));
        auto* frame = d.findChild<QGroupBox*>(QStringLiteral("Frame_日期"));
        ASSERT_NE(frame, nullptr);
        // With the click above, these make five, and the group is still locked. The sixth click
        // below unlocks it, so the pair of checks pins the threshold from both sides.
        for (int i = 2; i <= 5; ++i)
            click(d, "GetType");
        EXPECT_FALSE(frame->isEnabled());
        click(d, "GetType");
        EXPECT_TRUE(frame->isEnabled());
        typeText(d, "Text_日期", QStringLiteral("6083"));
        // Y's date query echoes another command.
        sim::FaultSwitches f;
        // The fault matches one command number, so the other boards' queries are answered
        // normally.
        f.wrongEchoCommand = 0x3005;
        p.sim.setFaults(f);
        click(d, "cmdOK");
        EXPECT_TRUE(d.isVisible());
        const QString text = plainText(d, "Text_版本信息");
        // W's line is complete and Y's is replaced by the communication error text. The L and B
        // lines checked next show that a wrong echo costs one board's entry and does not end the
        // query, unlike a time-out.
        EXPECT_TRUE(text.startsWith(QStringLiteral("W: 2024-9-11  V3.1.1   12  96h  \n\nY通信错误！\n\n\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("L: 2024-9-")));
        EXPECT_TRUE(text.contains(QStringLiteral("B: 2024-9-"))) << text.toStdString();
        p.sim.setFaults({});
        // The first press used up the code and left the dialog open so that the result can be
        // read. The same button now closes it without running the query again.
        click(d, "cmdOK");
        EXPECT_FALSE(d.isVisible()) << "the next 退出 closes it";
    });
    // The bad echo is reported in the text box alone; no message box may appear for it.
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

// Covers two ways in which no board text is produced: a code that is not accepted, and an
// instrument that does not answer.
TEST(ProgramVersionDialog, AnotherCodeRunsNothingAndATimeOutEndsTheQuery)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        for (int i = 0; i < 6; ++i)
            click(d, "GetType");
        typeText(d, "Text_日期", QStringLiteral("1234"));
        // Counted after the GetType clicks, so that whatever they exchange with the instrument is
        // not mistaken for traffic of the query.
        const auto frames = p.sim.framesReceived();
        click(d, "cmdOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(p.sim.framesReceived(), frames) << "nothing sent";
        // As with the accepted code, the first press leaves the dialog open and the second closes
        // it.
        click(d, "cmdOK");
        EXPECT_FALSE(d.isVisible());
    });
    // Loaded anew: the counter starts again; a silent instrument ends the query.
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        for (int i = 0; i < 6; ++i)
            click(d, "GetType");
        typeText(d, "Text_日期", QStringLiteral("6083"));
        sim::FaultSwitches f;
        f.noReply = true;
        p.sim.setFaults(f);
        const auto frames = p.sim.framesReceived();
        click(d, "cmdOK");
        // One frame more means that the first board was asked and no other after it. If the query
        // went on after a time-out, the user would sit through one wait per board.
        EXPECT_EQ(p.sim.framesReceived(), frames + 1) << "the first wait that times out ends it";
        EXPECT_TRUE(d.isVisible());
        // The box stays empty: a time-out leaves no error line behind, in contrast to the wrong
        // echo, and is reported by the message checked after the dialog has closed.
        EXPECT_EQ(plainText(d, "Text_版本信息"), QString());
        p.sim.setFaults({});
    });
    ASSERT_FALSE(p.messages.shown.empty());
    EXPECT_TRUE(p.messages.shown.back().text.startsWith(QStringLiteral("电化学工作站仪器未联机！")));
}

// Takes the button through three states of the stored settings: no entry, an entry that cannot be
// started, and a working program. The message count is carried through the steps, so each size
// check also shows whether the latest click added a message.
TEST(ProgramVersionDialog, TheSystemInformationTool)
{
    ProgramRig p;
    // Opened on the program's own settings file, which is how values written here reach the
    // dialog.
    platform::RegistryStore registry(settingsFilePath());
    auto sysInfo = [&p] { p.withModal(QStringLiteral("menu_Ver"), [](QWidget& d) { click(d, "cmdSysInfo"); }); };
    const std::int64_t asked = p.clock.nowMs();
    sysInfo();
    // The clock is the simulated one, so an unchanged reading shows that the click ran no timed
    // wait, for instance on the instrument.
    EXPECT_EQ(p.clock.nowMs(), asked) << "answered at once";
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("此时系统信息不可用")) << "missing";
    // Stored but not a program.
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("PATH"),
                      p.home.path());
    sysInfo();
    ASSERT_EQ(p.messages.shown.size(), 2u);
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("此时系统信息不可用")) << "not startable";
    // A program that leaves a mark.
    const QString mark = p.home.filePath(QStringLiteral("ran"));
    const QString tool = p.home.filePath(QStringLiteral("sysinfo.sh"));
    QFile script(tool);
    // The script must be complete, closed and marked executable before its path is stored, because
    // the next click starts it straight away.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The earlier PATH entry is still there and still unusable. That the tool runs now shows that
    // the MSINFO entry is enough by itself and is not blocked by the other one.
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("MSINFO"), tool);
    sysInfo();
    EXPECT_EQ(p.messages.shown.size(), 2u) << p.lastMessage();
    // Real time is needed here, since the tool runs as a separate process that the simulated clock
    // does not drive. The loop looks for the mark every 20 ms for up to 10 s and ends early when
    // it appears; the check after it decides the result.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(mark)) << "the tool ran";
}


// No help document is installed beside the program: 帮助目录, the F1 key and its menu item
// each say which file and which folder of pages are missing.
TEST(ProgramHelp, WithoutADocumentEachWaySaysWhatIsMissing)
{
    ProgramRig p;
    // Native separators are needed because the path is compared as part of the message text,
    // character by character.
    const QString file = QDir::toNativeSeparators(resourceFolder() + QLatin1Char('/') + platform::kHelpFileName);
    // Cutting four characters removes a dot and three letters, so the help file's name has to end
    // in a three-letter extension for this to hold.
    const QString folder = file.left(file.size() - 4); // the folder of pages bears the file's base name
    const QString missing = platform::kNoHelpDocument.arg(file, folder);
    // The shortcut is looked up by its key, as it is not addressed by an object name here. Should
    // several be bound to F1, the last one found is used.
    QShortcut* f1 = nullptr;
    for (QShortcut* s : p.w.findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_F1))
            f1 = s;
    ASSERT_NE(f1, nullptr);
    // The F1 entry emits the shortcut's signal directly, because a simulated key press would
    // depend on which window has the focus.
    const std::function<void()> ways[] = {
        [&p] { p.w.menuAction(QStringLiteral("menu_OpenHelp"))->trigger(); },
        [f1] { emit f1->activated(); },
        [&p] { p.w.menuAction(QStringLiteral("menu_F1Help"))->trigger(); },
    };
    for (std::size_t k = 0; k < std::size(ways); ++k) {
        SCOPED_TRACE(k);
        // Emptied on each pass, so that a size of one means this way reported exactly once. The
        // trace number tells which way failed: 0 is menu_OpenHelp, 1 the F1 key, 2 menu_F1Help.
        p.messages.shown.clear();
        ways[k]();
        ASSERT_EQ(p.messages.shown.size(), 1u);
        EXPECT_EQ(p.messages.shown[0].text, missing);
        EXPECT_EQ(p.messages.shown[0].title, platform::kHelpTitle);
    }
}

// The result can be null when no window has that name, so callers assert on it before use.
QWidget* windowOf(ProgramRig& p, const QString& name) { return p.w.windows.window(name); }

// The window reads the live globals and the run's work arrays, so a run has to finish first;
// without one there would be no values worth comparing.
TEST(ProgramVariableDump, ShowsTheRunsValuesAfterACyclicVoltammogram)
{
    ProgramRig p;
    p.runCyclicVoltammogram();
    // An ASSERT that fails inside the helper ends the helper and not this test. Without this check
    // the test would go on with a run that did not complete.
    if (HasFatalFailure())
        return;
    p.w.runMenuCommand(QStringLiteral("menu_DispV"));
    QWidget* d2 = windowOf(p, QStringLiteral("D2"));
    ASSERT_NE(d2, nullptr);
    EXPECT_TRUE(d2->isVisible());
    EXPECT_EQ(d2->windowTitle(), QStringLiteral("调试2"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "modeless";
    auto* text8 = d2->findChild<QLineEdit*>(QStringLiteral("Text8"));
    ASSERT_NE(text8, nullptr);
    EXPECT_EQ(text8->text(), QStringLiteral("gf_OnError =") + (p.globals.gf_OnError ? "True" : "False"));
    // Clicked twice on purpose: the eight line breaks counted below are those of one listing,
    // which proves that a click replaces the text and does not append to it.
    click(*d2, "Cmd_gE");
    click(*d2, "Cmd_gE");
    const QString e = plainText(*d2, "Text1");
    EXPECT_EQ(e.count(QLatin1Char('\n')), 8) << "once: " << e.toStdString();
    EXPECT_TRUE(e.startsWith(QStringLiteral("piEvInit = ") + plainNumberText(gTechnicPara.piEvInit) + "\n"));
    EXPECT_TRUE(e.contains(QStringLiteral("piEvFinal = ") + plainNumberText(gTechnicPara.piEvFinal) + "\n"));
    // Guards the comparison above: with a final potential of zero, a dump of cleared parameters
    // would match as well.
    EXPECT_NE(gTechnicPara.piEvFinal, 0.0f);
    click(*d2, "Cmd_gPeak");
    // The text must be the very one the previous button left, so this button neither adds to the
    // box nor clears it.
    EXPECT_EQ(plainText(*d2, "Text1"), e) << "gPeak does nothing";
    click(*d2, "Cmd_gWorkX");
    const auto& x = p.exp().work.gWorkX;
    const QString shown = plainText(*d2, "Text1");
    // UBound is the last index and not the count, hence the minus one: an array of 1000 entries is
    // announced as 999. The entry lines then start at index 0.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("UBound(gWorkX) =%1\n0 %2\n")
                                     .arg(x.size() - 1)
                                     .arg(plainNumberText(x[0]))))
        << shown.left(80).toStdString();
    // One line break belongs to the UBound line, which leaves 64 for the entries. The listing has
    // this fixed length however long the run's array is.
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 65);
    click(*d2, "Cmd_gWorkYY(2)");
    EXPECT_TRUE(plainText(*d2, "Text1").startsWith(QStringLiteral("UBound(gWorkYY, 2) =")));
}

// A square-wave run shows the front and back currents of its pulse periods, the last
// period's at the end.
TEST(ProgramReceiveMonitor, ShowsThePulseCurrentsOfASquareWaveRun)
{
    ProgramRig p;
    p.w.runMenuCommand(QStringLiteral("menu_DisplayReceiveData"));
    QWidget* d1 = windowOf(p, QStringLiteral("D1"));
    ASSERT_NE(d1, nullptr);
    p.chooseTechnique(31);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{1, "1"}, {4, "0.01"}, {6, "20"}});
        click(dialog, "Cmd_Enter");
    });
    // The run needs confirmed parameters. Checking here makes a rejected entry show up with its
    // message, and not later as a run that failed to start.
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    // The number of points taken, so the last one sits at n - 1. The check that n is positive
    // keeps that index from going below zero.
    const std::int32_t n = gTechnicPara.plptwork;
    ASSERT_GT(n, 0);
    const auto& w = p.exp().work;
    EXPECT_EQ(lineEditText(*d1, QStringLiteral("Text_A1")), plainNumberText(w.gWorkY3[std::size_t(n - 1)]));
    double back = 0;
    ASSERT_TRUE(isNumericText(lineEditText(*d1, QStringLiteral("Text_A2")), &back));
    // The recorded current is the difference of the two, so the second box minus the stored first
    // one must give gWorkY. The second value comes back from displayed text and has lost digits,
    // hence a relative tolerance, with a small absolute part for currents near zero: 2e-5 allows
    // 2e-11 + 1e-12 = 2.1e-11.
    EXPECT_NEAR(back - w.gWorkY3[std::size_t(n - 1)], w.gWorkY[std::size_t(n - 1)], 1e-6 * std::fabs(back) + 1e-12);
}

TEST(ProgramReceiveMonitor, FollowsTheLogAndTheReceivedBytesAndHides)
{
    ProgramRig p;
    p.w.runMenuCommand(QStringLiteral("menu_DisplayReceiveData"));
    QWidget* d1 = windowOf(p, QStringLiteral("D1"));
    ASSERT_NE(d1, nullptr);
    EXPECT_TRUE(d1->isVisible());
    EXPECT_EQ(d1->windowTitle(), QStringLiteral("调试"));
    // The run produces replies while the echo flag is off, which gives the empty Text_Rec check
    // below its meaning.
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    p.w.DisplayLogLine(QStringLiteral("CV done"));
    // The log ends its lines with CR LF, while a text box returns plain LF, so the ends are made
    // equal first. The replacement works on a copy because QString::replace changes the string it
    // is called on.
    EXPECT_EQ(plainText(*d1, "Text_log"), QString(p.w.debugLog.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(plainText(*d1, "Text_log").contains(QStringLiteral("CV done")));
    EXPECT_EQ(plainText(*d1, "Text_Rec"), QString()) << "no echo while it is off";
    // Switched on around a single query, so the box receives the bytes of that exchange and
    // nothing from the run before it.
    p.link.state.gf_ShowRxHex = true;
    p.program.identity().ReadTypeSuffix();
    p.link.state.gf_ShowRxHex = false;
    EXPECT_TRUE(plainText(*d1, "Text_Rec").startsWith(QStringLiteral("F7 "))) << plainText(*d1, "Text_Rec").toStdString();
    click(*d1, "Command_Clear");
    EXPECT_EQ(plainText(*d1, "Text_log"), QString());
    // Clearing has to empty the stored log too; otherwise the next line logged would bring the old
    // text back into the window.
    EXPECT_EQ(p.w.debugLog.text(), QString());
    EXPECT_FALSE(plainText(*d1, "Text_Rec").isEmpty()) << "the received bytes stay";
    // Closing from the menu hides the window and does not destroy it, which is why d1 can still be
    // asked afterwards.
    p.w.runMenuCommand(QStringLiteral("menu_CloseReceiveData"));
    EXPECT_FALSE(d1->isVisible());
}

// The handlers draw the raw trace from the first run on, so a window opened afterwards shows
// the readings already taken; the menu and the test panel's box show and hide it.
TEST(ProgramRawTrace, ShowsTheReadingsTakenBeforeItOpenedAndHides)
{
    ProgramRig p;
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    p.w.runMenuCommand(QStringLiteral("menu_DisplayWave"));
    QWidget* f3 = windowOf(p, QStringLiteral("F3"));
    ASSERT_NE(f3, nullptr);
    EXPECT_TRUE(f3->isVisible());
    EXPECT_EQ(f3->windowTitle(), QStringLiteral("采样时间波形"));
    auto* p2 = f3->findChild<PlotPicture*>(QStringLiteral("P2"));
    ASSERT_NE(p2, nullptr);
    const PlotSurface& s = p2->surface();
    const Colour white = rgbColour(255, 255, 255);
    const Colour grey = PaletteColor(8);
    // The base line at y = 200 runs from x = 0 to 800 and no further.
    const int base = int(s.pixelY(200));
    // Both samples lie on the same pixel row, one inside the line's range at x = 400 and one
    // beyond its end at x = 900. Together they check the colour, the height and the end of the
    // line.
    EXPECT_EQ(s.pixel(int(s.pixelX(400)), base), grey);
    EXPECT_EQ(s.pixel(int(s.pixelX(900)), base), white);
    // Counts each pixel that is neither background nor base line. The colour of the trace is left
    // open, so a change of the trace colour does not break the test as long as it differs from
    // those two.
    int traced = 0;
    for (int y = 0; y < s.pixelHeight(); ++y)
        for (int x = 0; x < s.pixelWidth(); ++x)
            if (const Colour c = s.pixel(x, y); c != white && c != grey)
                ++traced;
    EXPECT_GT(traced, 50) << "the readings are drawn as points";

    p.w.runMenuCommand(QStringLiteral("menu_CloseWave"));
    EXPECT_FALSE(f3->isVisible());
    auto* timeWave = p.w.findChild<QAbstractButton*>(QStringLiteral("Check_TimeWave"));
    ASSERT_NE(timeWave, nullptr);
    // A click toggles the box. The first one must tick it to show the window, so the box has to be
    // clear after the menu has closed the window; the second click unticks it.
    timeWave->click();
    EXPECT_TRUE(f3->isVisible());
    timeWave->click();
    EXPECT_FALSE(f3->isVisible());
}

// D3 is made at start and kept hidden; shown by the test as the service engineer would.
struct DebugCommands : ::testing::Test {
    // GoogleTest does not allow ASSERT in a constructor, so a missing window merely leaves d3 null
    // here. Each test must therefore assert d3 before using it.
    DebugCommands()
    {
        d3 = p.w.windows.window(QStringLiteral("D3"));
        if (d3)
            d3->show();
    }
    QString sent() { return plainText(*d3, "Text_send"); }
    // Copies the instrument's record of the last data for this command into a vector, so that it
    // can be compared with a literal list of bytes.
    std::vector<std::uint8_t> lastData(const char* command)
    {
        const auto b = p.sim.instrument().lastData(command);
        return {b.begin(), b.end()};
    }
    ProgramRig p;
    QWidget* d3 = nullptr;
};

TEST_F(DebugCommands, RelaysDacAndWritesGoOutAndAreEchoed)
{
    ASSERT_NE(d3, nullptr);
    EXPECT_EQ(d3->windowTitle(), QStringLiteral("Form1"));
    auto* box2 = d3->findChild<QCheckBox*>(QStringLiteral("Check_J0(2)"));
    auto* box5 = d3->findChild<QCheckBox*>(QStringLiteral("Check_J0(5)"));
    ASSERT_TRUE(box2 && box5);
    EXPECT_EQ(box2->text(), QStringLiteral("LED2"));
    // Each box stands for the bit of its index: boxes 2 and 5 give 4 + 32 = 36, which the title
    // shows in hexadecimal as 24.
    box2->click();
    box5->click();
    auto* frame = d3->findChild<QGroupBox*>(QStringLiteral("Frame_J0"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("J0 = 24"));
    EXPECT_EQ(sent(), QString()) << "a box sends nothing";
    click(*d3, "Cmd_JJJJ");
    // Gives the simulated instrument time to take in the frame; its record is read after that.
    p.clock.advance(100);
    EXPECT_EQ(lastData("zSetJ"), (std::vector<std::uint8_t>{0x24, 0, 0, 0, 0, 0, 0, 0}));
    // The frame as it went out: 18 bytes, the data from byte 8.
    const QStringList line = sent().split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The length is asserted because the following lines index into the list. Its first token is
    // the F7 that opens the frame.
    ASSERT_EQ(line.size(), 18) << sent().toStdString();
    EXPECT_EQ(line[0], QStringLiteral("F7"));
    EXPECT_EQ(line.mid(8, 4), (QStringList{"24", "00", "00", "00"}));
    EXPECT_TRUE(sent().endsWith(QLatin1Char('\n')));
    // Unticks the boxes and returns the title to zero. It sends no frame, as the line count
    // further down shows.
    click(*d3, "Command1");
    EXPECT_EQ(frame->title(), QStringLiteral("J0 = 0"));
    EXPECT_FALSE(box2->isChecked());

    typeText(*d3, "Text_Dac8560", QStringLiteral("5"));
    click(*d3, "Cmd_SetDac8560");
    p.clock.advance(100);
    // An entry above the limit is not refused but cut: 5 becomes 3.2, the box is rewritten to say
    // so, and the two data bytes checked next belong to the cut value.
    EXPECT_EQ(lineEditText(*d3, QStringLiteral("Text_Dac8560")), QStringLiteral("3.2"));
    EXPECT_EQ(lastData("zSetDac").at(0), 0xFD);
    EXPECT_EQ(lastData("zSetDac").at(1), 0x00);

    click(*d3, "Cmd_写4字节"); // "0C" and "01 23 CD EF" as the form has them
    p.clock.advance(100);
    // The address takes bytes 0 and 1, high byte first, so 0C goes out as 00 0C. The four data
    // bytes follow in bytes 2 to 5, and the last two stay zero.
    EXPECT_EQ(lastData("zSaveEEPROM4"), (std::vector<std::uint8_t>{0x00, 0x0C, 0x01, 0x23, 0xCD, 0xEF, 0, 0}));
    using Board = sim::Instrument::Board;
    // The third data byte must land two cells after the start, at 0x0E, which shows that the bytes
    // are stored in ascending order.
    EXPECT_EQ(p.sim.instrument().eeprom(Board::Z, 0x0C + 2), 0xCD);
    // One line per frame: the relays, the DAC and the EEPROM write. Ticking boxes and Command1
    // added none.
    EXPECT_EQ(sent().count(QLatin1Char('\n')), 3);
    click(*d3, "Cmd_清除");
    EXPECT_EQ(sent(), QString());
}

TEST_F(DebugCommands, ReadsEchoRepliesOnlyWhileTickedAndRefuseBadEntries)
{
    ASSERT_NE(d3, nullptr);
    p.program.identity().ReadSerialNumber();
    // The true value is kept and the field then zeroed, so that finding it again proves the button
    // read the instrument. If it were zero to begin with, the check would prove nothing, hence the
    // ASSERT.
    const std::int32_t high = p.program.identity().state.gSerialHigh;
    ASSERT_NE(high, 0);
    p.program.identity().state.gSerialHigh = 0;
    click(*d3, "Cmd_例读");
    EXPECT_EQ(p.program.identity().state.gSerialHigh, high);
    EXPECT_EQ(plainText(*d3, "Text_Rec"), QString()) << "no reply echo while the box is clear";

    auto* echo = d3->findChild<QCheckBox*>(QStringLiteral("Check_显示接收"));
    ASSERT_NE(echo, nullptr);
    echo->click();
    // A reply for another command: the serial stays, the reply's bytes 0-3 are shown.
    sim::FaultSwitches f;
    f.wrongEchoCommand = 0x3E02;
    p.sim.setFaults(f);
    // A marker value: had the mismatched reply been accepted, it would have been overwritten.
    p.program.identity().state.gSerialHigh = 7;
    click(*d3, "Cmd_例读");
    EXPECT_EQ(p.program.identity().state.gSerialHigh, 7);
    const auto& r = p.link.state.ReplyBuffer;
    // Each byte is shown as two upper-case hexadecimal digits, so 0x0a reads 0A. The trailing
    // spaces belong to the text the form shows and must be kept in the comparison.
    EXPECT_EQ(lineEditText(*d3, QStringLiteral("Text_读数据")),
              QStringLiteral("%1 %2 %3 %4       ").arg(r[0], 2, 16, QLatin1Char('0')).arg(r[1], 2, 16, QLatin1Char('0'))
                  .arg(r[2], 2, 16, QLatin1Char('0')).arg(r[3], 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_TRUE(plainText(*d3, "Text_Rec").startsWith(QStringLiteral("F7 "))) << plainText(*d3, "Text_Rec").toStdString();
    // The fault has to go before the next read, which needs a proper reply.
    p.sim.setFaults({});

    // The E EEPROM read shows the record's bytes 2-5 of the reply.
    typeText(*d3, "Text_读地址", QStringLiteral("0C"));
    click(*d3, "Cmd_读4字节");
    // Checks the request: the low byte of the address is data byte 1, the same layout as in the
    // write command.
    EXPECT_EQ(lastData("zReadEEPROM4").at(1), 0x0C);

    struct Refusal {
        const char* box;
        const char* text;
        const char* button;
        QString message;
    };
    // Each row spoils one box. 10000 in hexadecimal is 65536, one more than two address bytes can
    // hold; 0X is not a hexadecimal number; 01 23 CD has three bytes where four are needed; abc is
    // not a voltage.
    const Refusal refusals[] = {
        {"Text_读地址", "10000", "Cmd_读4字节", service::kBadAddress},
        {"Text_写地址", "0X", "Cmd_写4字节", service::kBadAddress},
        {"Text_写数据", "01 23 CD", "Cmd_写4字节", service::kBadData},
        {"Text_Dac8560", "abc", "Cmd_SetDac8560", service::kBadVolts},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.box);
        typeText(*d3, c.box, QString::fromUtf8(c.text));
        // Text and message count are taken just before the click, so the checks measure this one
        // refusal and not what earlier rows left.
        const QString before = sent();
        const std::size_t shown = p.messages.shown.size();
        click(*d3, c.button);
        EXPECT_EQ(sent(), before) << "nothing sent";
        ASSERT_EQ(p.messages.shown.size(), shown + 1);
        EXPECT_EQ(p.messages.shown.back().text, c.message);
        // Puts a valid entry back, since rows share a button: if the write address stayed at 0X,
        // the next row would be refused for the address and not for its data. The string_view
        // makes this a comparison of characters and not of pointers.
        typeText(*d3, c.box, QString::fromUtf8(c.box == std::string_view("Text_写数据") ? "01 23 CD EF" : "0C"));
    }
}

// 出厂检验 over a stream started by the sampling control, as the board test screen starts
// one: means of 50 readings while it runs, and after 停止 the link answers again.
TEST(ProgramFactoryInspection, ShowsMeansWhileStreamingAndStopFreesTheLink)
{
    ProgramRig p;
    // A run before sets the converter's oversampling on both sides, as the board test
    // screen's sampling set-up does; the readings are decoded with the range table the
    // run left.
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    p.withModal(QStringLiteral("menu_QC"), [&](QWidget& fqc) {
        EXPECT_EQ(fqc.objectName(), QStringLiteral("FQC"));
        EXPECT_EQ(fqc.windowTitle(), QStringLiteral("QC_出厂检验"));
        auto* frameE = fqc.findChild<QGroupBox*>(QStringLiteral("Frame_E"));
        auto* frameI = fqc.findChild<QGroupBox*>(QStringLiteral("Frame_I"));
        auto* ad = fqc.findChild<QLineEdit*>(QStringLiteral("Text_Ad"));
        ASSERT_TRUE(frameE && frameI && ad);
        EXPECT_TRUE(frameE->isEnabled());
        EXPECT_FALSE(frameI->isEnabled());
        std::vector<double> means;
        auto& hook = p.exp().acquireHost.showInspectionMean;
        // Wraps the existing callback: the init-capture copies the old one before the assignment
        // replaces it. Each mean is recorded and still passed on to the window, otherwise Text_Ad
        // would stay unchanged.
        hook = [&means, show = hook](double m) {
            means.push_back(m);
            show(m);
        };
        // The stream has to be running before Cmd_ERun, which collects readings and is not what
        // starts the sampling here.
        ASSERT_TRUE(p.link.SendSampleRun(1, 100));
        click(fqc, "Cmd_ERun");
        EXPECT_TRUE(p.w.pub.run.f_Running);
        p.clock.advance(5000);
        // At 50 readings a mean, two means take 100 readings and a third would need 150, so the
        // unfinished remainder must not be shown as a mean.
        ASSERT_EQ(means.size(), 2u);
        EXPECT_EQ(ad->text(), formatPicture(means.back(), QStringLiteral("#####.000")));

        const std::size_t shown = p.messages.shown.size();
        // A second start during a run is refused with a message. Cmd_EStop below still finds the
        // first run active and ends it.
        click(fqc, "Cmd_ERun");
        ASSERT_EQ(p.messages.shown.size(), shown + 1);
        EXPECT_EQ(p.messages.shown.back().text, service::kInspectionRefused);

        click(fqc, "Cmd_EStop");
        // Both the running flag and the scan status must go back, since either one left set would
        // make the program look busy.
        EXPECT_FALSE(p.w.pub.run.f_Running);
        EXPECT_EQ(p.w.pub.run.mRTScanStatus, ScanIdle);
        // The main window's next one-second tick turns the instrument's watchdog off for
        // the ended run; the query comes after it, as a user's does.
        p.clock.advance(1000);
        // A query with a proper answer is the proof that no streamed readings are still occupying
        // the link.
        EXPECT_TRUE(p.program.identity().ReadSerialNumber()) << p.lastMessage();
        click(fqc, "Cmd_Exit");
    });
    // The version dialog still reads the instrument.
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& fv) {
        click(fv, "GetType");
        EXPECT_EQ(labelText(fv, "Label_INstrumentSerialNum"), QStringLiteral("仪器序列号：2026123107"));
        click(fv, "cmdOK");
    });
}

} // namespace
} // namespace kvn::app::test
