// The board test rows of the factory console in the program on the simulated instrument.

#include "link/command_descs.h"
#include "program_rig.h"
#include "service/screens/board_test.h"

namespace kvn::app::test {
namespace {

// Drives the menu_ZeroFull dialog on a simulated instrument, clicking its buttons by object name
// and checking both the text boxes and the simulator's own state. The long test uses one dialog
// and one instrument throughout, so each step starts from what the one before it left. The short
// test plants a running state and checks that a button is refused. The configuration built here
// supplies the board type that the Text_fType check expects.
sim::InstrumentConfig withExtender()
{
    sim::InstrumentConfig c;
    c.extenderFitted = true;
    c.fBoardType = 0x2A;
    return c;
}

TEST(ProgramBoardTest, TheConsoleRowsAnswerFromTheBoards)
{
    ProgramRig p(withExtender());
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) {
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_wHellow")), QStringLiteral("1001"));
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_bHellow")), QStringLiteral("7001"));
        // Every board answers its link test and its two version queries.
        for (const char* b : {"w", "y", "l", "f", "a", "b", "e"}) {
            SCOPED_TRACE(b);
            const QString board = QString::fromLatin1(b);
            click(zf, ("Cmd_" + std::string(b) + "Hellow").c_str());
            // toInt sets this to false unless the whole text is an integer, so a reply such as
            // Error! fails; the value itself is not checked.
            bool number = false;
            lineEditText(zf, QStringLiteral("Text_%1Hellow").arg(board)).toInt(&number);
            EXPECT_TRUE(number) << lineEditText(zf, QStringLiteral("Text_%1Hellow").arg(board)).toStdString();
            click(zf, ("Cmd_" + std::string(b) + "GetYmdVer").c_str());
            const QString cpld = lineEditText(zf, QStringLiteral("Text_%1CpldVer").arg(board));
            // The y board is the exception: its box must show 无 after the h where the other six
            // show a date with 日.
            EXPECT_TRUE(cpld.contains(board == QLatin1String("y") ? QStringLiteral("h  无") : QStringLiteral("日")))
                << cpld.toStdString();
            EXPECT_TRUE(lineEditText(zf, QStringLiteral("Text_%1YmdVer").arg(board)).startsWith(QStringLiteral(" 20")));
        }
        // The type byte is shown in hex and then in decimal: 0x2A is 2 * 16 + 10 = 42.
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_fType")), QStringLiteral("2Ah   42."));
        // A foreign echo of one query.
        sim::FaultSwitches f;
        f.wrongEchoCommand = static_cast<std::uint16_t>(*commandNumber("lHellow"));
        p.sim.setFaults(f);
        click(zf, "Cmd_lHellow");
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_lHellow")), QStringLiteral("Error!"));
        // Default switches end the fault, which would otherwise stay set for the steps below.
        p.sim.setFaults({});

        // The L pointers and the W counters set and viewed back.
        typeText(zf, QStringLiteral("Text_PtWr"), "1234");
        typeText(zf, QStringLiteral("Text_PtRd"), "0567");
        click(zf, "Cmd_lSetPtWr");
        click(zf, "Cmd_lSetPtRd");
        click(zf, "Cmd_lViewPt");
        // Both typed pointers come back in the order write, read, and 0567 loses its leading zero.
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_PtWrRd")), QStringLiteral("1234  567  0  0     "));
        typeText(zf, QStringLiteral("Text_PtScan"), "0010");
        typeText(zf, QStringLiteral("Text_PtCBE2"), "0020");
        click(zf, "Cmd_wSet3PtUd");
        click(zf, "Cmd_wView3PtUD");
        EXPECT_EQ(lineEditText(zf, QStringLiteral("Text_PtUD")), QStringLiteral("10  7F0F  20  1     "));

        // 运行, 暂停 and 停止 of the sampling control.
        click(zf, "Cmd_Run");
        p.clock.advance(100);
        EXPECT_TRUE(p.sim.instrument().streaming());
        click(zf, "Cmd_Pause");
        p.clock.advance(100);
        // Pausing ends the streaming but keeps the acquisition; only the stop below ends both.
        EXPECT_TRUE(p.sim.instrument().acquiring());
        EXPECT_FALSE(p.sim.instrument().streaming());
        click(zf, "Cmd_Stop");
        p.clock.advance(100);
        EXPECT_FALSE(p.sim.instrument().acquiring());

        // The page download: 128 pages of the words 0, 1, 2 ...
        click(zf, "Cmd_Download");
        // 128 pages of 256 words make 32768. The step 97 is odd, so the samples fall at varying
        // offsets within the pages; the last one is 32689, hence the separate check of word 32767.
        for (std::size_t i = 0; i < 32768; i += 97)
            ASSERT_EQ(p.sim.instrument().ram(i), i);
        EXPECT_EQ(p.sim.instrument().ram(32767), 32767);
        // The first word past the download must still be zero, which shows that it stopped at its
        // end.
        EXPECT_EQ(p.sim.instrument().ram(32768), 0);
    });
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

TEST(ProgramBoardTest, RealTimeProcessingIsRefusedDuringARun)
{
    ProgramRig p;
    p.w.pub.run.f_Running = true;
    // A marker value: finding 4 again afterwards shows that the refusal came without changing the
    // mode.
    p.w.pub.run.mTMode = 4;
    p.withModal(QStringLiteral("menu_ZeroFull"), [&](QWidget& zf) { click(zf, "Cmd_RTProcess"); });
    EXPECT_EQ(p.w.pub.run.mTMode, 4);
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown[0].text, service::kRtpWhileRunning);
    p.w.pub.run.f_Running = false;
}

} // namespace
} // namespace kvn::app::test
