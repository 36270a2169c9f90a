// The luminescence cyclic voltammetry in the running program, with the detector beside
// the simulated instrument.

#include "program_rig.h"

namespace kvn::app::test {
namespace {

QStringList logLines(const MainWindow& w)
{
    return w.debugLog.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The sweep waits for the detector's shutter: each read without a packet logs the attempts
// left (5 down to 1); five such reads end the run before it stores a sample.
TEST(LuminescenceProgram, TheSweepWaitsForTheShutterCountingTheAttemptsDown)
{
    const struct {
        int emptyReads;
        QStringList waits;
        bool runs;
    } cases[] = {
        {0, {}, true},
        {2, {QStringLiteral("5等待打开遮光片："), QStringLiteral("4等待打开遮光片：")}, true},
        {5,
         {QStringLiteral("5等待打开遮光片："), QStringLiteral("4等待打开遮光片："), QStringLiteral("3等待打开遮光片："),
          QStringLiteral("2等待打开遮光片："), QStringLiteral("1等待打开遮光片："),
          QStringLiteral("遮光片未打开，实验无法开始。")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emptyReads);
        ProgramRig p(sim::InstrumentConfig{}, {}, true);
        p.usb->setEmptyReadsAfterStart(c.emptyReads);
        p.chooseLuminescence();
        p.confirmParameters({{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
        if (::testing::Test::HasFatalFailure())
            return;
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();

        const QStringList lines = logLines(p.w);
        ASSERT_TRUE(lines.contains(QStringLiteral("发光检测仪设置参数成功"))) << lines.join(u'|').toStdString();
        QStringList waits;
        for (const QString& l : lines)
            if (l.contains(QStringLiteral("遮光片")))
                waits << l;
        EXPECT_EQ(waits, c.waits) << lines.join(u'|').toStdString();
        if (c.runs) {
            EXPECT_GT(gTechnicPara.plptwork, 100);
        } else {
            EXPECT_EQ(gTechnicPara.plptwork, 0);
        }
        EXPECT_FALSE(p.usb->streaming()) << "the run's end stops the detector";
        EXPECT_FALSE(p.usb->bufUpload());
    }
}

} // namespace
} // namespace kvn::app::test
