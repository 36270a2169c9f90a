/*
 * Drives the automatic backup through start, flush, failure and restore against real files in
 * temporary folders. A rig sizes the arrays, StartAutoBackup writes the head with a zero count,
 * acquire() adds samples and FlushAutoBackup puts them in the file, whose bytes the tests read
 * back at fixed offsets. The backup works on the rig's own fields, so a value changed by a test
 * takes effect at the next call. Restore tests use two rigs on one path, and the writing rig must
 * outlive the reading one's use of its folder. The crash test forks a child and kills it, so it
 * needs POSIX.
 */
#include "acquire/auto_backup.h"

#include "core/user_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kvn {
namespace {

// The value is (i - 12) / 4, which a float holds exactly for every index used here, so tests may
// compare with EXPECT_EQ. Sample 6 gives -1.5, and neighbouring samples differ by 0.25, so a
// shifted or lost sample shows up.
float sampleY(std::int64_t i) { return 0.25f * static_cast<float>(i) - 3.0f; }

// One window's backup over a file in a temporary folder, with a host that records the
// panels, the log and the progress, and a scripted user.
struct BackupRig {
    // Declared before path, whose initializer uses it. Its destructor removes the folder with the
    // backup file in it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KVN7自动备份数据文件11.kvnbak"));
    RunState run;
    TechnicPara para;
    WorkCurves work;
    RuntimeConfig config;
    std::int32_t countdown = -1;
    DataFileState fileState;
    std::vector<float> results = std::vector<float>(512, 0.0f);
    // Declared after the state it works on, so it is destroyed before that state.
    std::unique_ptr<AutoBackup> backup;
    ScriptedMessages messages;

    QStringList panel2, log, panel3;
    std::vector<std::int32_t> timeAxis;
    bool pointsOnly = false;
    int afterOpen = 0;
    double clock = 100.0;

    BackupRig()
    {
        // Two rigs can be alive at once in the restore tests, so each adds its scripted user to a
        // shared list and becomes the current one.
        installed().push_back(&messages);
        UserMessages::setCurrent(&messages);
        config.gAutoBakInterval = 120;
        config.gAutoBakSwitch = cfg::kAutoBakOn;
        run.f_Running = true;
        backup = std::make_unique<AutoBackup>(AutoBackupContext{run, para, work, config, countdown, fileState, results},
                                              path);
        auto& h = backup->host;
        h.setPanel2 = [this](const QString& t) { panel2 << t; };
        h.DisplayLogLine = [this](const QString& t) { log << t; };
        h.setPanel3 = [this](const QString& t) { panel3 << t; };
        h.letEventsRun = [] {};
        // Each call moves the clock on by half a second: the first gives 100.5, the second 101.0.
        // Two successive readings are therefore 0.5 apart, the figure at the end of the flush's
        // panel text.
        h.secondsOfDay = [this] { return clock += 0.5; };
        h.MakeTimeAxis = [this](std::int32_t n) { timeAxis.push_back(n); };
        h.showPointsOnly = [this] { pointsOnly = true; };
        h.AfterFileOpen = [this](DataFileExperiment&) { ++afterOpen; };
        backup->setBackupRole(true);
    }
    ~BackupRig()
    {
        auto& v = installed();
        // Removed by address and not popped from the end, because rigs do not die in reverse
        // order. Assigning a new rig to RestoreCase::written builds the new one first and then
        // destroys the old, which stands earlier in the list.
        v.erase(std::remove(v.begin(), v.end(), &messages), v.end());
        UserMessages::setCurrent(v.empty() ? nullptr : v.back());
    }
    // The scripted users of the rigs alive, the latest answering.
    static std::vector<ScriptedMessages*>& installed()
    {
        static std::vector<ScriptedMessages*> v;
        return v;
    }

    void technique(std::int32_t code, std::int32_t capacity)
    {
        para.plnumtechnic = code;
        para.NumSaInCurve = capacity;
        ReDimCurveArrays(work, capacity);
    }
    // The handler has stored samples up to n - 1.
    void acquire(std::int32_t n)
    {
        // n is the total after the call, not the number to add: acquire(10) followed by
        // acquire(27) stores samples 10 to 26. The indexes are unchecked, so technique() must have
        // sized the arrays for n first.
        for (std::int32_t i = para.plptwork; i < n; ++i) {
            work.gWorkX[i] = 10.0f + static_cast<float>(i);
            work.gWorkY[i] = sampleY(i);
            work.gWorkY2[i] = -static_cast<float>(i);
        }
        para.plptwork = n;
    }
    QByteArray file() const
    {
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // look the same to the caller.
        QFile f(backup->mBackupPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static std::int32_t longAt(const QByteArray& b, qsizetype at)
    {
        // The offset is not checked: b must hold four bytes from at onward. The bytes are read as
        // little-endian whatever the machine's own order.
        return qFromLittleEndian<std::int32_t>(b.constData() + at);
    }
    static float singleAt(const QByteArray& b, qsizetype at) { return std::bit_cast<float>(longAt(b, at)); }
    void writeFile(const QByteArray& bytes) const
    {
        // Goes to the path of the current backup object, which differs from the rig's path once a
        // test has replaced that object. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        QFile f(backup->mBackupPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST(AutoBackupLayout, TechniqueCodesPickTheirLayout)
{
    struct Case {
        std::int32_t code;
        BackupLayout layout;
        RestoreKind kind;
    };
    // One layout does not settle the restore: AppendY codes come back as SweepY, TimeY or CycleY.
    // Close neighbours can differ as well, as 23 has a layout and 24 has none, and likewise 113
    // and 114, or 276 and 277.
    const Case cases[] = {
        {11, BackupLayout::AppendY, RestoreKind::SweepY},     {23, BackupLayout::AppendY, RestoreKind::SweepY},
        {43, BackupLayout::AppendY, RestoreKind::SweepY},     {113, BackupLayout::AppendY, RestoreKind::SweepY},
        {51, BackupLayout::AppendY, RestoreKind::TimeY},      {276, BackupLayout::AppendY, RestoreKind::TimeY},
        {161, BackupLayout::AppendY, RestoreKind::CycleY},    {31, BackupLayout::AppendXYZ, RestoreKind::XYZ},
        {155, BackupLayout::AppendXYZ, RestoreKind::XYZ},     {181, BackupLayout::AppendXYZ, RestoreKind::XYZCurrent},
        {131, BackupLayout::RewriteXYZ, RestoreKind::Impedance}, {171, BackupLayout::RewriteXYZ, RestoreKind::Impedance},
        {27, BackupLayout::None, RestoreKind::None},          {24, BackupLayout::None, RestoreKind::None},
        {114, BackupLayout::None, RestoreKind::None},         {277, BackupLayout::None, RestoreKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backupLayoutFor(c.code), c.layout) << c.code;
        EXPECT_EQ(restoreKindFor(c.code), c.kind) << c.code;
    }
}

// A head may give any segment count: the rebuild stops at the arrays' end, not after
// two thousand million segments that hold nothing.
TEST(AutoBackupRestore, TheSweepRebuildStopsAtTheArraysEnd)
{
    TechnicPara p;
    p.plnumtechnic = 13;
    p.NumSaPerSegment = 3;
    // Times three samples a segment, this count no longer fits in 32 bits, so the array size has
    // to bound the work.
    p.plnumsegment = INT32_MAX;
    p.piEvInit = 0.0f;
    p.piEvFinal = 1.0f;
    p.piEvIncrement = 0.1f;
    WorkCurves w;
    // Filled with -1, a value the sweep does not produce, so an element left unwritten fails the
    // comparison.
    w.gWorkX.assign(8, -1.0f);
    const auto started = std::chrono::steady_clock::now();
    RebuildSweepPotentials(p, w);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    // The direction turns after NumSaPerSegment steps, at 0 + 3 * 0.1 = 0.3, and not at piEvFinal,
    // which is 1.0 here. Each segment holds three samples and the vertex opens the next one: 0,
    // 0.1, 0.2, then 0.3, 0.2, 0.1, then 0, 0.1 where the eight elements end.
    const std::vector<float> want = {0.0f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.0f, 0.1f};
    ASSERT_EQ(w.gWorkX.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_FLOAT_EQ(w.gWorkX[i], want[i]) << i;
}

TEST(AutoBackupStart, IntervalIsClampedAndStored)
{
    // The range is 60 to 600 seconds with both ends allowed. 30 rises to 60, 900 falls to 600, and
    // 125 passes unchanged. The clamped value goes back into the configuration as well as into the
    // countdown.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{30, 60}, {900, 600}, {60, 60}, {600, 600}, {125, 125}};
    for (auto [given, stored] : cases) {
        BackupRig r;
        r.technique(11, 100);
        r.config.gAutoBakInterval = given;
        r.backup->StartAutoBackup();
        EXPECT_EQ(r.config.gAutoBakInterval, stored) << given;
        EXPECT_EQ(r.countdown, stored) << given;
        EXPECT_EQ(r.panel2.last(), QStringLiteral("自动备份间隔 =%1秒").arg(stored));
    }
}

TEST(AutoBackupStart, HeadAndZeroCountTruncateThePreviousFile)
{
    BackupRig r;
    // Longer than the 32768 bytes that a start writes, so leftover bytes of the old file would
    // show in the size.
    r.writeFile(QByteArray(50000, 'x'));
    r.technique(27, 100); // no layout: head and count only
    r.para.plptwork = 55;
    r.backup->StartAutoBackup();
    const QByteArray f = r.file();
    ASSERT_EQ(f.size(), 32768);
    EXPECT_EQ(r.para.plptwork, 0);
    // The count fills the last four bytes before offset 32768, where the samples begin. The
    // stretch from 8192 up to the count is zero.
    EXPECT_EQ(BackupRig::longAt(f, 32764), 0);
    EXPECT_EQ(f.mid(8192, 32764 - 8192), QByteArray(32764 - 8192, '\0'));
    EXPECT_TRUE(r.log.contains(r.path));
    r.acquire(40);
    r.backup->FlushAutoBackup();
    EXPECT_EQ(r.file(), f) << "a technique without a layout writes no samples";
}

TEST(AutoBackupFlush, LayoutAAppendsOnlyTheNewSamples)
{
    BackupRig r;
    r.technique(11, 100);
    r.backup->StartAutoBackup();
    r.acquire(10);
    // Set to zero as if the interval had run out, to show that the flush itself reloads the 120
    // seconds.
    r.countdown = 0;
    r.backup->FlushAutoBackup();
    EXPECT_EQ(r.countdown, 120);
    EXPECT_EQ(r.backup->mBackupCount, 10);
    EXPECT_EQ(r.panel2.last(), QStringLiteral("已备份样点 =10  0.5"));

    // Samples 0..9 changed in memory after the first flush: the second must not touch them.
    for (int i = 0; i < 10; ++i)
        r.work.gWorkY[i] = 999.0f;
    r.acquire(27);
    r.backup->FlushAutoBackup();
    const QByteArray f = r.file();
    // 32768 + 27 samples of 4 bytes = 32876.
    ASSERT_EQ(f.size(), 32876); // samples at bytes 32768..32875
    EXPECT_EQ(BackupRig::longAt(f, 32764), 27);
    // Index of the first sample the latest flush wrote: the first flush covered 0 to 9, so the
    // second began at 10.
    EXPECT_EQ(r.backup->mBackupFrom, 10);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(BackupRig::singleAt(f, 32768 + 4 * i), sampleY(i)) << i;
    EXPECT_TRUE(r.panel2.contains(QStringLiteral("正在自动备份中...")));
}

TEST(AutoBackupFlush, LayoutsBAndCWriteRecordsOfXYAndY2)
{
    struct Case {
        std::int32_t code;
        bool rewrites;
    };
    for (const Case c : {Case{31, false}, Case{181, false}, Case{131, true}, Case{171, true}}) {
        BackupRig r;
        r.technique(c.code, 50);
        r.backup->StartAutoBackup();
        r.acquire(3);
        r.backup->FlushAutoBackup();
        r.work.gWorkX[1] = 77.0f; // an earlier point replaced while the run goes on
        r.acquire(5);
        r.backup->FlushAutoBackup();
        const QByteArray f = r.file();
        // A record takes 16 bytes: X, Y and Y2 as floats, then four zero bytes. Five records end
        // at 32848.
        ASSERT_EQ(f.size(), 32768 + 16 * 5) << c.code;
        EXPECT_EQ(BackupRig::longAt(f, 32764), 5);
        for (int i = 0; i < 5; ++i) {
            const qsizetype o = 32768 + 16 * i;
            // The first flush stored 11 for X of point 1. The appending layouts keep that 11,
            // while the rewriting ones write all the records again and so pick up 77.
            const float x = i == 1 && c.rewrites ? 77.0f : 10.0f + static_cast<float>(i);
            EXPECT_EQ(BackupRig::singleAt(f, o), x) << c.code << " " << i;
            EXPECT_EQ(BackupRig::singleAt(f, o + 4), sampleY(i));
            EXPECT_EQ(BackupRig::singleAt(f, o + 8), -static_cast<float>(i));
            EXPECT_EQ(BackupRig::longAt(f, o + 12), 0);
        }
    }
}

TEST(AutoBackupOff, AWindowWithoutTheRoleOrWithTheSwitchOffWritesNothing)
{
    for (int variant = 0; variant < 2; ++variant) {
        BackupRig r;
        r.writeFile("previous run");
        r.technique(11, 100);
        if (variant == 0)
            r.backup->setBackupRole(false);
        else
            r.config.gAutoBakSwitch = cfg::kAutoBakOff;
        r.para.plptwork = 33;
        r.config.gAutoBakInterval = 30;
        r.backup->StartAutoBackup();
        EXPECT_EQ(r.panel2.last(), QStringLiteral("无自动备份"));
        EXPECT_EQ(r.para.plptwork, 33);
        // The interval is clamped and the countdown loaded even when nothing is backed up, so 30
        // becomes 60 here. The sample count stays at 33, because only a start that opens a backup
        // resets it.
        EXPECT_EQ(r.countdown, 60);
        r.countdown = 0;
        r.backup->FlushAutoBackup();
        EXPECT_EQ(r.countdown, 60);
        EXPECT_EQ(r.file(), QByteArray("previous run")) << variant;
    }
}

// The role, the switch and the run flag all permit a backup here, yet the flush must leave the
// file alone until a start has written a new head. Otherwise it would damage the earlier run's
// data before they could be restored. The countdown is reloaded all the same.
TEST(AutoBackupOff, NoFlushBeforeTheFirstStartOfThisProcess)
{
    BackupRig r;
    r.writeFile("the run before the crash");
    r.technique(11, 100);
    r.acquire(20); // the factory check takes samples outside runs
    r.countdown = 0;
    r.backup->FlushAutoBackup();
    EXPECT_EQ(r.file(), QByteArray("the run before the crash"));
    EXPECT_EQ(r.countdown, 120);
}

TEST(AutoBackupOff, TheFlushAtTheEndOfARunIsItsLast)
{
    BackupRig r;
    r.technique(11, 100);
    r.backup->StartAutoBackup();
    r.acquire(8);
    r.run.f_Running = false; // the orderly end flushes after clearing the run flag
    r.backup->FlushAutoBackup();
    const QByteArray ended = r.file();
    EXPECT_EQ(BackupRig::longAt(ended, 32764), 8);
    // The flush made with the run flag cleared closes the backup. Samples 8 to 19 taken afterwards
    // stay out of the file, and its count remains 8.
    r.acquire(20);
    r.backup->FlushAutoBackup();
    EXPECT_EQ(r.file(), ended);
}

TEST(AutoBackupOff, RingModeSuppressesOnlyItsOwnRun)
{
    BackupRig r;
    r.writeFile("kept");
    r.technique(13, 100);
    r.run.mRingMode = true;
    r.run.mAutoBackupOn = false; // as the sweep start clears it in ring mode
    r.backup->StartAutoBackup();
    EXPECT_EQ(r.panel2.last(), QStringLiteral("无自动备份"));
    r.acquire(10);
    r.backup->FlushAutoBackup();
    EXPECT_EQ(r.file(), QByteArray("kept"));

    // Only the ring flag is cleared by hand. mAutoBackupOn is still false from the suppressed run,
    // and the next start has to set it again.
    r.run.mRingMode = false;
    r.para.plptwork = 0;
    r.backup->StartAutoBackup();
    EXPECT_TRUE(r.run.mAutoBackupOn);
    r.acquire(4);
    r.backup->FlushAutoBackup();
    EXPECT_EQ(BackupRig::longAt(r.file(), 32764), 4);
}

TEST(AutoBackupFailure, AFailedWriteIsReportedAndRetriedByTheNextFlush)
{
    BackupRig r;
    r.technique(11, 100);
    r.backup->StartAutoBackup();
    r.acquire(6);
    r.backup->FlushAutoBackup();
    const QByteArray good = r.file();
    // The file is taken away and a folder stands in its place: every write fails.
    ASSERT_TRUE(QFile::rename(r.path, r.path + ".keep"));
    ASSERT_TRUE(QDir().mkdir(r.path));
    r.acquire(12);
    r.backup->FlushAutoBackup();
    EXPECT_TRUE(r.log.last().startsWith(QStringLiteral("自动备份失败")));
    EXPECT_TRUE(r.panel2.last().startsWith(QStringLiteral("自动备份失败")));
    // The count moves on only after a successful write. It stays at 6 here, so the retry below
    // begins at sample 6 and covers 6 to 11 in one go.
    EXPECT_EQ(r.backup->mBackupCount, 6);
    EXPECT_TRUE(r.run.f_Running);
    EXPECT_EQ(r.countdown, 120);

    // Removing the folder works only if it is empty, so this also shows that the failed flush left
    // nothing inside it.
    ASSERT_TRUE(QDir().rmdir(r.path));
    ASSERT_TRUE(QFile::rename(r.path + ".keep", r.path));
    EXPECT_EQ(r.file(), good) << "a failed flush leaves what was backed up before";
    r.backup->FlushAutoBackup();
    const QByteArray f = r.file();
    EXPECT_EQ(BackupRig::longAt(f, 32764), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(BackupRig::singleAt(f, 32768 + 4 * i), sampleY(i));
}

TEST(AutoBackupFailure, AFailedHeadLeavesThePreviousFileAndNoFlushWrites)
{
    BackupRig r;
    r.writeFile("previous");
    // The writer cannot put its temporary file into a folder that does not exist.
    r.backup = std::make_unique<AutoBackup>(
        AutoBackupContext{r.run, r.para, r.work, r.config, r.countdown, r.fileState, r.results},
        r.dir.filePath(QStringLiteral("missing/b.kvnbak")), r.backup->host);
    r.technique(11, 100);
    r.backup->StartAutoBackup();
    EXPECT_TRUE(r.log.last().startsWith(QStringLiteral("自动备份失败")));
    // Without a written head the run does not count as open, which is why the flush below does not
    // try to create the file.
    EXPECT_FALSE(r.backup->runOpen());
    r.acquire(5);
    r.backup->FlushAutoBackup();
    EXPECT_FALSE(QFile::exists(r.dir.filePath(QStringLiteral("missing/b.kvnbak"))));
}

// A run backed up in one rig, restored in a fresh one as after a new program start.
struct RestoreCase : ::testing::Test {
    std::unique_ptr<BackupRig> written = std::make_unique<BackupRig>();

    void record(std::int32_t code, std::int32_t capacity, std::int32_t samples, TechnicPara setup = {})
    {
        auto& w = *written;
        setup.plnumtechnic = code;
        setup.NumSaInCurve = capacity;
        // The setup must be in place before the start, because the head written there is what
        // carries the parameters over to the restoring rig.
        w.para = setup;
        w.technique(code, capacity);
        w.backup->StartAutoBackup();
        w.acquire(samples);
        w.backup->FlushAutoBackup();
    }
    std::unique_ptr<BackupRig> fresh()
    {
        const QString path = written->path;
        auto r = std::make_unique<BackupRig>();
        // The replacement is built completely, reading the old object's host, before the
        // assignment destroys that object.
        r->backup = std::make_unique<AutoBackup>(
            AutoBackupContext{r->run, r->para, r->work, r->config, r->countdown, r->fileState, r->results}, path,
            r->backup->host);
        // Restore refuses while a run is under way, and a rig starts with the flag set. The Yes
        // below answers the question Restore asks before it changes anything.
        r->run.f_Running = false;
        r->messages.answers = {MsgAnswer::Yes};
        return r;
    }
};

TEST_F(RestoreCase, SweepPotentialsGoOutAndBack)
{
    for (std::int32_t segments : {3, 2}) {
        TechnicPara p;
        p.piEvInit = -0.5f;
        p.piEvFinal = 0.5f;
        p.piEvIncrement = 0.01f;
        p.NumSaPerSegment = 100;
        p.plnumsegment = segments;
        // The extra sample closes the last segment. With a step of 0.01, sample 100 is the vertex
        // at 0.5, sample 199 is -0.5 + 0.01 = -0.49, and sample 200 is back at -0.5. Two segments
        // end there, and a third climbs again to 0.5 at sample 300.
        record(11, 100 * segments + 1, 100 * segments + 1, p);
        auto r = fresh();
        ASSERT_EQ(r->backup->Restore(), RestoreOutcome::Restored);
        EXPECT_EQ(r->para.plptwork, 100 * segments + 1);
        EXPECT_EQ(r->para.plnumtechnic, 11);
        // The restored arrays have 1667 elements more than the curve's capacity.
        EXPECT_EQ(r->work.gWorkX.size(), static_cast<size_t>(100 * segments + 1 + 1667));
        const auto& x = r->work.gWorkX;
        EXPECT_FLOAT_EQ(x[0], -0.5f);
        EXPECT_NEAR(x[50], 0.0f, 1e-6f);          // outward
        EXPECT_FLOAT_EQ(x[100], 0.5f);         // back from the vertex
        EXPECT_NEAR(x[150], 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(x[199], -0.49f);
        if (segments == 3) {
            EXPECT_NEAR(x[250], 0.0f, 1e-6f);     // out again
            EXPECT_FLOAT_EQ(x[300], 0.5f);     // closing sample at the vertex
        } else {
            EXPECT_FLOAT_EQ(x[200], -0.5f);    // closing sample back at the start
        }
        for (int i = 0; i <= 100 * segments; ++i)
            ASSERT_EQ(r->work.gWorkY[i], sampleY(i)) << i;
        EXPECT_EQ(r->work.gWorkTime, r->work.gWorkX);
        EXPECT_EQ(r->timeAxis, std::vector<std::int32_t>{100 * segments + 1});
        EXPECT_EQ(r->afterOpen, 1);
        // Gives the next round a new folder and file, and removes the old ones.
        written = std::make_unique<BackupRig>();
    }
}

TEST_F(RestoreCase, ResistanceSpacingAndPlainTimeAxis)
{
    gStepTime[1] = 3;
    gStepTime[2] = 4;
    // Code 271 spaces its samples by the period times the two step counts, 0.1 * (3 + 4) = 0.7.
    // Code 51 ignores the steps and uses the period alone.
    for (auto [code, spacing] : {std::pair{271, 0.7}, std::pair{51, 0.1}}) {
        TechnicPara p;
        p.piperiodP = 0.1f;
        record(code, 20, 20, p);
        auto r = fresh();
        ASSERT_EQ(r->backup->Restore(), RestoreOutcome::Restored);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(r->work.gWorkX[i], static_cast<float>(i * spacing)) << code << " " << i;
        written = std::make_unique<BackupRig>();
    }
    // These are globals that outlive the test, so they go back to zero for the tests that follow.
    gStepTime[1] = gStepTime[2] = 0;
}

TEST_F(RestoreCase, RecordLayoutsComeBackWithTheirFollowUps)
{
    record(181, 30, 9);
    auto r = fresh();
    ASSERT_EQ(r->backup->Restore(), RestoreOutcome::Restored);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r->work.gWorkX[i], 10.0f + static_cast<float>(i));
        EXPECT_EQ(r->work.gWorkY2[i], -static_cast<float>(i));
    }
    // For code 181 the restored Y2 also serves as the time axis, and X is repeated in
    // gWorkXCurrent.
    EXPECT_EQ(r->work.gWorkTime, r->work.gWorkY2);
    EXPECT_EQ(r->work.gWorkXCurrent, r->work.gWorkX);

    written = std::make_unique<BackupRig>();
    record(131, 60, 7);
    r = fresh();
    ASSERT_EQ(r->backup->Restore(), RestoreOutcome::Restored);
    // The capacity shrinks from 60 to the 7 points actually restored.
    EXPECT_EQ(r->para.NumSaInCurve, 7);
    EXPECT_TRUE(r->pointsOnly);
    EXPECT_EQ(r->work.gWorkY[6], sampleY(6));
}

TEST_F(RestoreCase, ProgressEveryHundredThousandSamples)
{
    record(51, 250000, 250000);
    auto r = fresh();
    ASSERT_EQ(r->backup->Restore(), RestoreOutcome::Restored);
    // The text is refreshed at samples 0, 100000 and 200000 of 250000, hence 0, 40 and 80 percent,
    // with no closing 100.
    EXPECT_EQ(r->panel3, (QStringList{QStringLiteral("正在恢复数据0%"), QStringLiteral("正在恢复数据40%"),
                                      QStringLiteral("正在恢复数据80%")}));
    EXPECT_EQ(r->work.gWorkY[249999], sampleY(249999));
}

TEST_F(RestoreCase, ABadFileIsRefusedAndNothingChanges)
{
    record(11, 100, 30);
    const QByteArray good = written->file();
    QByteArray overCount = good;
    // The arrays hold 100 + 1667 = 1767 elements, so 1768 is the smallest count that does not fit.
    qToLittleEndian<std::int32_t>(100 + 1668, overCount.data() + 32764); // beyond the arrays
    QByteArray pastEnd = good;
    qToLittleEndian<std::int32_t>(31, pastEnd.data() + 32764); // one sample more than the file holds
    QByteArray badHead = good;
    std::memset(badHead.data(), 0x7f, 600);
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file
        bool running = false;
    };
    const Case cases[] = {
        {"missing", std::nullopt}, {"short", good.left(20000)}, {"count beyond the arrays", overCount},
        {"count beyond the file", pastEnd}, {"bad head", badHead}, {"run under way", good, true},
    };
    for (const Case& c : cases) {
        auto r = fresh();
        if (c.bytes)
            r->writeFile(*c.bytes);
        else
            QFile::remove(r->backup->mBackupPath());
        r->run.f_Running = c.running;
        r->para.plnumtechnic = 61;
        // These values, with the 42 below, mark the state before the attempt. A refusal has to
        // come before the parameters or the arrays are touched.
        r->para.plptwork = 4;
        r->technique(61, 10);
        r->work.gWorkY[2] = 42.0f;
        EXPECT_EQ(r->backup->Restore(), RestoreOutcome::Refused) << c.name;
        EXPECT_EQ(r->para.plnumtechnic, 61) << c.name;
        EXPECT_EQ(r->para.plptwork, 4) << c.name;
        EXPECT_EQ(r->work.gWorkY.size(), 20u) << c.name;
        EXPECT_EQ(r->work.gWorkY[2], 42.0f) << c.name;
        EXPECT_EQ(r->afterOpen, 0) << c.name;
        ASSERT_FALSE(r->messages.shown.empty()) << c.name;
        EXPECT_EQ(r->messages.shown.back().icon, MsgIcon::Warning) << c.name;
        if (c.running) {
            EXPECT_EQ(r->messages.shown.size(), 1u) << "refused before the question";
        }
        // Both rigs share one path, so the case has just altered or deleted the recorded file. It
        // is written back for the next case.
        written->writeFile(good);
    }
}

TEST_F(RestoreCase, AnswerNoDoesNothing)
{
    record(11, 100, 30);
    auto r = fresh();
    r->messages.answers = {MsgAnswer::No};
    r->para.plnumtechnic = 61;
    EXPECT_EQ(r->backup->Restore(), RestoreOutcome::Declined);
    EXPECT_EQ(r->para.plnumtechnic, 61);
    EXPECT_EQ(r->messages.shown.front().buttons, MsgButtons::YesNo);
}

// A program killed with SIGKILL while it flushes: every sample of a completed flush is in
// the file, byte for byte, and the count matches them.
TEST(AutoBackupCrash, EveryFlushedSampleSurvivesAKill)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crash.kvnbak"));
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors. A normal return would run the one
    // of dir and delete the folder the parent still has to read.
    if (child == 0) {
        ::close(pipeFd[0]);
        RunState run;
        run.f_Running = true;
        TechnicPara para;
        para.plnumtechnic = 51;
        para.NumSaInCurve = 1000000;
        WorkCurves work;
        ReDimCurveArrays(work, para.NumSaInCurve);
        RuntimeConfig config;
        std::int32_t countdown = 0;
        DataFileState state;
        AutoBackup b({run, para, work, config, countdown, state}, path);
        b.setBackupRole(true);
        b.StartAutoBackup();
        for (std::int32_t n = 0; n < para.NumSaInCurve;) {
            // A step of 997 gives 1003 full flushes, 999991 samples, and a last one of 9.
            const std::int32_t next = std::min(n + 997, para.NumSaInCurve);
            for (; n < next; ++n)
                work.gWorkY[n] = sampleY(n);
            para.plptwork = n;
            b.FlushAutoBackup();
            // Sent only after the flush has returned, so every number the parent reads stands for
            // a completed flush.
            std::int32_t done = n;
            if (::write(pipeFd[1], &done, sizeof done) != sizeof done)
                break;
        }
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    // The counts arrive in multiples of 997, so the loop ends at 201 * 997 = 200397. The parent
    // has closed its own write end, so if the child dies early the read returns 0 and the loop
    // stops instead of hanging.
    std::int32_t flushed = 0, got = 0;
    while (flushed < 200000 && ::read(pipeFd[0], &got, sizeof got) == sizeof got)
        flushed = got;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";

    BackupRig r;
    r.backup = std::make_unique<AutoBackup>(
        AutoBackupContext{r.run, r.para, r.work, r.config, r.countdown, r.fileState, r.results}, path, r.backup->host);
    r.run.f_Running = false;
    r.messages.answers = {MsgAnswer::Yes};
    ASSERT_EQ(r.backup->Restore(), RestoreOutcome::Restored);
    // The child keeps flushing between the last count read and the kill, so the file may hold more
    // samples than flushed, but not fewer.
    ASSERT_GE(r.para.plptwork, flushed);
    for (std::int32_t i = 0; i < r.para.plptwork; ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(r.work.gWorkY[i]), std::bit_cast<std::uint32_t>(sampleY(i))) << i;
}

} // namespace
} // namespace kvn
