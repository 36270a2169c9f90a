// A whole cyclic sweep over a real pseudo-terminal: kvn7720-sim runs as its own process,
// the host's serial transport opens it as COM1, time is the wall clock.
#include "core/qt_clock.h"
#include "link/serial_transport.h"
#include "run/phases/experiment.h"
#include "run/start_fakes.h"
#include "technique/sample_plan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace kvn::run {
namespace {

using testing::EventLog;
using testing::FakeStartUi;
using testing::FakeUi;

// The fakes' window with the wall clock's time of day, which the one-second services read.
struct WallClockUi : FakeUi {
    using FakeUi::FakeUi;
    // Dividing by 1000.0 keeps the fraction of a second.
    double secondsOfDay() const override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }
};

TEST(SweepOverPty, CyclicSweepAgainstTheSimulatorProgram)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as the
    // application object, which outlasts this test.
    static int argc = 1;
    static char name[] = "run_pty_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    QTemporaryDir home;
    // Set before the simulator starts, because a child process takes over the environment as it is
    // at that moment.
    qputenv("KVN7720_HOME", home.path().toLocal8Bit());
    QtClock clock;
    Clock::setCurrent(&clock);
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);

    QProcess sim;
    sim.setProgram(QStringLiteral(KVN_SIM_PROGRAM));
    sim.setArguments({"--as-com", "1", "--cell", "redox", "--noise", "0"});
    sim.start();
    ASSERT_TRUE(sim.waitForStarted(5000));
    // Waits up to 100 times 100 ms for one complete line; a partial line does not end the loop.
    for (int i = 0; i < 100 && !sim.canReadLine(); ++i)
        sim.waitForReadyRead(100);
    ASSERT_TRUE(QString::fromLocal8Bit(sim.readLine()).trimmed().startsWith("/dev/"));

    {
        // The inner block destroys the experiment, link and port before the simulator is told to
        // stop and the global clock and messages are cleared.
        SerialTransport port;
        port.setCommPort(1);
        ASSERT_TRUE(port.open());
        RunState state;
        TechnicPara para;
        para.plnumtechnic = 13;
        para.plnumsegment = 2;
        para.piMultiArer = 1;
        para.piIaScale = 1e-3f;
        para.pitimequiet = 1;
        para.piEvInit = para.piEvStart = para.piEvQuiet = -0.1f;
        para.piEvFinal = 0.5f;
        para.piRatioScan = 0.5f;
        para.piEvIncrement = 0.002f;
        ASSERT_TRUE(calcSampleSweep(para, 0.5f, 0.002f, messages));
        gParaState = ParaConfirmed;
        gStepValue.fill(0);
        Link link(port, state);
        EventLog log;
        VirtualClock unused; // the fakes' own clock stays still
        WallClockUi ui{log, unused};
        FakeStartUi startUi{log};
        Experiment exp{link, state, para, ui, startUi, clock};

        exp.runStart.menu_Run();
        QElapsedTimer t;
        t.start();
        // Both the run flag and the monitor mode must fall back, since either alone can still mean
        // work in progress. Two segments of 0.6 V at 0.5 V/s take 2.4 s plus 1 s of quiet time, so
        // 30 s only bounds a hang.
        while ((state.f_Running || state.mMonit != 0) && t.elapsed() < 30000)
            processPendingEvents();
        EXPECT_FALSE(state.f_Running) << log.events.join('|').toStdString() << " plan step " << state.mPlanStep << " status " << state.mRTScanStatus;
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
        EXPECT_EQ(para.plptwork, para.NumSaInCurve);
        EXPECT_TRUE(log.has(QStringLiteral("log:扫描结束")));
        // The anodic peak of the couple at 0.2 V, 28.5 mV above it.
        const auto& y = exp.work.gWorkY;
        const auto half = static_cast<std::ptrdiff_t>(para.NumSaPerSegment);
        // Only the first, rising segment is searched, which keeps the return sweep out of the
        // maximum.
        const auto top = std::max_element(y.begin(), y.begin() + half) - y.begin();
        EXPECT_NEAR(exp.work.gWorkX[static_cast<std::size_t>(top)], 0.2285f, 0.01f);
        port.close();
    }
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
    // The clock and the messages are locals of this test, so the global pointers to them are
    // cleared before they go out of scope.
    UserMessages::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
    qunsetenv("KVN7720_HOME");
}

} // namespace
} // namespace kvn::run
