// The backup through the run's own call points: the phase's start, the receive timer's
// countdown flushes, the flush at the orderly end and at a manual stop, over the simulated
// instrument in virtual time.

#include "acquire/auto_backup.h"

#include "core/virtual_clock.h"
#include "run/phases/experiment.h"
#include "run/run_fakes.h"
#include "run/start_fakes.h"
#include "sim/sim_device.h"
#include "technique/sample_plan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace kvn {
namespace {

using run::testing::EventLog;
using run::testing::FakeStartUi;
using run::testing::FakeUi;

// The window's RunUi: its flush is the backup's.
class BackupUi : public FakeUi {
public:
    using FakeUi::FakeUi;
    std::function<void()> onFlush;
    void flushAutoBackup() override
    {
        FakeUi::flushAutoBackup();
        if (onFlush)
            onFlush();
    }
};

// The whole machinery over a loopback cable to the simulated instrument, with the backup
// wired to the phase host, the link host and the sequencer's RunUi.
struct BackupRunRig {
    struct Installed {
        Installed(Clock* c, UserMessages* m)
        {
            Clock::setCurrent(c);
            UserMessages::setCurrent(m);
        }
        ~Installed()
        {
            Clock::setCurrent(nullptr);
            UserMessages::setCurrent(nullptr);
        }
    };

    explicit BackupRunRig(const QString& path)
        : sim(devEnd, clock, {}, std::make_unique<sim::RedoxCell>(sim::RedoxParams{})),
          backup({state, para, exp.work, config, link.readings.mBackupCountdown, fileState}, path)
    {
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        link.timeOfDay = [this] { return 36000 + clock.nowMs() / 1000.0; };
        para.plnumtechnic = 13;
        para.piMultiArer = 1;
        para.piIaScale = 1e-4f;
        para.pitimequiet = 1;
        para.plnumsegment = 2;
        para.NumCurrentSign = 1;
        gParaState = ParaConfirmed;
        gStepValue.fill(0);
        gEvE2 = 0;
        config.gAutoBakInterval = 60;

        backup.setBackupRole(true);
        backup.host.secondsOfDay = [this] { return 36000 + clock.nowMs() / 1000.0; };
        backup.host.setPanel2 = [this](const QString& t) { panel2 << t; };
        exp.host.StartAutoBackup = [this] {
            backup.StartAutoBackup();
            shortenInterval();
        };
        link.host.FlushAutoBackup = [this] {
            ++countdownFlushes;
            flush();
        };
        ui.onFlush = [this] {
            ++runFlushes;
            flush();
        };
    }

    // Virtual runs are short: the countdown is cut after every reload so that a run sees
    // several flushes (the reload itself is tested on its own).
    void shortenInterval() { link.readings.mBackupCountdown = std::min(link.readings.mBackupCountdown, 2); }

    void flush()
    {
        backup.FlushAutoBackup();
        shortenInterval();
        if (afterFlush)
            afterFlush();
    }

    // A cyclic sweep from low up to high and back.
    void cyclicSweep(float low, float high, float rate, float step)
    {
        para.piEvInit = low;
        para.piEvStart = low;
        para.piEvFinal = high;
        para.piEvQuiet = low;
        para.piRatioScan = rate;
        para.piEvIncrement = step;
        calcSampleSweep(para, rate, step, messages);
    }

    QByteArray file() const
    {
        QFile f(backup.mBackupPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    VirtualClock clock;
    ScriptedMessages messages;
    Installed installed{&clock, &messages};
    EventLog log;
    RunState state;
    TechnicPara para;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, devEnd = ends.second;
    sim::SimDevice sim;
    Link link{*hostEnd, state};
    BackupUi ui{log, clock};
    FakeStartUi startUi{log};
    run::Experiment exp{link, state, para, ui, startUi, clock};
    RuntimeConfig config;
    DataFileState fileState;
    AutoBackup backup;
    QStringList panel2;
    int countdownFlushes = 0, runFlushes = 0;
    std::function<void()> afterFlush;
};

std::int32_t countOf(const QByteArray& f) { return qFromLittleEndian<std::int32_t>(f.constData() + 32764); }

// The layout A samples of the file equal gWorkY bit for bit.
void expectSamples(const QByteArray& f, const std::vector<float>& y, std::int32_t n)
{
    ASSERT_GE(f.size(), 32768 + 4 * n);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, f.constData() + 32768 + 4 * i, 4);
        ASSERT_EQ(bits, std::bit_cast<std::uint32_t>(y[static_cast<std::size_t>(i)])) << i;
    }
}

TEST(BackupRunTest, ACyclicVoltammogramIsBackedUpAtItsIntervalAndAtTheEnd)
{
    QTemporaryDir dir;
    BackupRunRig rig(dir.filePath(QStringLiteral("run.kvnbak")));
    rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.002f); // 12 s of sweep
    std::vector<std::int32_t> counts;
    rig.afterFlush = [&] { counts.push_back(countOf(rig.file())); };
    rig.exp.runStart.menu_Run();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.state.f_Running && rig.state.mMonit == 0; }, 60000))
        << rig.messages.shown.size();

    const std::int32_t n = rig.para.plptwork;
    EXPECT_EQ(n, rig.para.NumSaInCurve);
    EXPECT_GE(rig.countdownFlushes, 3); // at every interval of the run
    EXPECT_EQ(rig.runFlushes, 1);      // the orderly end
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GT(counts.front(), 0);
    EXPECT_LT(counts.front(), n);
    const QByteArray f = rig.file();
    EXPECT_EQ(countOf(f), n);
    EXPECT_EQ(f.size(), 32768 + 4 * n);
    expectSamples(f, rig.exp.work.gWorkY, n);

    // A new program restores the run: the same currents, the sweep potentials rebuilt.
    RunState run;
    TechnicPara para;
    WorkCurves work;
    RuntimeConfig config;
    std::int32_t countdown = -1;
    DataFileState state;
    AutoBackup fresh({run, para, work, config, countdown, state}, rig.backup.mBackupPath());
    rig.messages.answers = {MsgAnswer::Yes};
    ASSERT_EQ(fresh.Restore(), RestoreOutcome::Restored);
    ASSERT_EQ(para.plptwork, n);
    EXPECT_EQ(para.plnumtechnic, 13);
    for (std::int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(work.gWorkY[i], rig.exp.work.gWorkY[i]) << i;
        ASSERT_NEAR(work.gWorkX[i], rig.exp.work.gWorkX[i], 1e-6f) << i;
    }
}

TEST(BackupRunTest, AManualStopFlushesWhatWasAcquired)
{
    QTemporaryDir dir;
    BackupRunRig rig(dir.filePath(QStringLiteral("stop.kvnbak")));
    rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.002f);
    rig.exp.runStart.menu_Run();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.para.plptwork > 100; }, 30000));
    rig.exp.seq.menu_Stop();
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_EQ(rig.runFlushes, 1);
    const QByteArray f = rig.file();
    EXPECT_EQ(countOf(f), rig.para.plptwork);
    expectSamples(f, rig.exp.work.gWorkY, rig.para.plptwork);

    // Later samples (outside any run) no longer reach the stopped run's file.
    rig.link.readings.mBackupCountdown = 0;
    rig.para.plptwork += 50;
    rig.backup.FlushAutoBackup();
    EXPECT_EQ(rig.file(), f);
}

// A program running a voltammogram is killed with SIGKILL between two flushes; a new
// program restores every sample flushed before the kill, byte for byte.
TEST(BackupRunTest, AProgramKilledMidRunLeavesEveryFlushedSample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("killed.kvnbak"));
    int report[2], ack[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(ack), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::close(ack[1]);
        BackupRunRig rig(path);
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.002f);
        std::int32_t sent = 0;
        // After each flush: the samples it wrote go to the parent, which answers before
        // the run goes on.
        rig.afterFlush = [&] {
            const std::int32_t n = rig.backup.mBackupCount;
            const std::int32_t header[2] = {sent, n};
            bool ok = ::write(report[1], header, sizeof header) == sizeof header;
            for (std::int32_t i = sent; ok && i < n; ++i)
                ok = ::write(report[1], &rig.exp.work.gWorkY[i], 4) == 4;
            sent = n;
            char c = 0;
            if (!ok || ::read(ack[0], &c, 1) != 1)
                ::_exit(2);
        };
        rig.exp.runStart.menu_Run();
        rig.clock.advanceUntil([&] { return !rig.state.f_Running; }, 60000);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(ack[0]);
    std::vector<float> flushed;
    int flushes = 0;
    std::int32_t header[2];
    while (::read(report[0], header, sizeof header) == sizeof header) {
        for (std::int32_t i = header[0]; i < header[1]; ++i) {
            float v = 0;
            ASSERT_EQ(::read(report[0], &v, 4), 4);
            flushed.push_back(v);
        }
        if (++flushes == 2)
            break; // mid-run: killed before the run goes on
        ASSERT_EQ(::write(ack[1], "k", 1), 1);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report[0]);
    ::close(ack[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(flushes, 2);
    ASSERT_GT(flushed.size(), 0u);

    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    messages.answers = {MsgAnswer::Yes};
    RunState run;
    TechnicPara para;
    WorkCurves work;
    RuntimeConfig config;
    std::int32_t countdown = -1;
    DataFileState state;
    AutoBackup fresh({run, para, work, config, countdown, state}, path);
    fresh.host.letEventsRun = [] {};
    const RestoreOutcome outcome = fresh.Restore();
    UserMessages::setCurrent(nullptr);
    ASSERT_EQ(outcome, RestoreOutcome::Restored);
    ASSERT_EQ(para.plptwork, static_cast<std::int32_t>(flushed.size()));
    for (std::size_t i = 0; i < flushed.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(work.gWorkY[i]), std::bit_cast<std::uint32_t>(flushed[i])) << i;
}

} // namespace
} // namespace kvn
