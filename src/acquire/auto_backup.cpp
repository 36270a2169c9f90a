/*
 * Keeps a copy of the running experiment on disk and brings it back after an interrupted run.
 * StartAutoBackup saves a data file head with a sample count of zero; each FlushAutoBackup then
 * writes samples behind it and raises the count last, so the count covers only samples already
 * synced. Restore reads the file into memory, tries the head and the count on copies, and only
 * then changes the live parameters and curves. Writing and reading depend on the same technique
 * groups: backupLayoutFor fixes the record size, restoreKindFor the way the missing axes are
 * rebuilt. A flush does nothing unless a successful start has opened the run.
 */
#include "acquire/auto_backup.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "core/safe_files.h"
#include "core/user_messages.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kvn {

namespace {

// Both ends belong to the range; a single code is written as {43, 43}.
struct CodeRange {
    std::int32_t from, to;
};

bool inRanges(std::int32_t code, std::initializer_list<CodeRange> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [code](CodeRange r) { return code >= r.from && code <= r.to; });
}

// The four technique groups share no code, and both backupLayoutFor and restoreKindFor use them.
// Moving a code to another group changes the record size, so backups written before the move would
// be read wrongly.
bool isSweepRestore(std::int32_t t)
{
    return inRanges(t, {{11, 23}, {43, 43}, {101, 101}, {106, 106}, {111, 113}});
}

bool isTimeRestore(std::int32_t t)
{
    return inRanges(t, {{51, 54}, {61, 66}, {77, 77}, {81, 86}, {91, 92}, {207, 207}, {221, 221}, {271, 276}});
}

bool isXyzRestore(std::int32_t t)
{
    return inRanges(t, {{31, 33}, {41, 42}, {44, 44}, {141, 145}, {151, 155}});
}

bool isImpedance(std::int32_t t) { return inRanges(t, {{131, 133}, {171, 171}}); }

// Writes and syncs what was written, so that what follows can count on it being on disk.
bool syncFile(QFile& f)
{
    // flush only hands Qt's buffer to the operating system; the call on the file handle then waits
    // for the disk.
    if (!f.flush())
        return false;
#ifdef _WIN32
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// The bytes are little-endian whatever the host's order, matching longAt.
void putLong(QByteArray& out, std::int32_t v)
{
    const auto le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void putSingle(QByteArray& out, float v) { putLong(out, std::bit_cast<std::int32_t>(v)); }

// Does no bounds check: the caller must know that offset + 4 lies within the bytes.
std::int32_t longAt(const QByteArray& bytes, std::int64_t offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

float singleAt(const QByteArray& bytes, std::int64_t offset) { return std::bit_cast<float>(longAt(bytes, offset)); }

// An index outside the array reads as 0, so a curve shorter than plptwork still gives complete
// records.
float at(const std::vector<float>& v, std::int64_t i)
{
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
}

// Opens the existing backup file for update; a file that lost its head is not written to.
bool openExisting(QFile& f, QString* why)
{
    // The head was put there as a file of its own; a link in its place since is not
    // written through.
    if (QFileInfo(f.fileName()).isSymLink()) {
        *why = QStringLiteral("文件已被替换为链接");
        return false;
    }
    // ExistingOnly makes a vanished file an error; otherwise ReadWrite would create an empty one
    // without a head.
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        *why = f.errorString();
        return false;
    }
    return true;
}

bool openForUpdate(QFile& f, QString* why)
{
    if (!openExisting(f, why))
        return false;
    if (f.size() < backup::kCountOffset) {
        *why = QStringLiteral("文件不完整");
        return false;
    }
    return true;
}

// A short write, a failed seek and a failed sync all count as failure. After true the bytes are on
// disk, which is what the order of samples and count in writeSamples relies on.
bool writeAtAndSync(QFile& f, std::int64_t offset, const QByteArray& bytes, QString* why)
{
    if (!f.seek(offset) || f.write(bytes) != bytes.size() || !syncFile(f)) {
        *why = f.errorString();
        return false;
    }
    return true;
}

// Samples per write of an append, so that a long run does not build one huge block.
constexpr std::int64_t kChunk = 65536;

constexpr QStringView kRestoreTitle = u"恢复自动备份数据";

// The restore's trial read only checks the head: it shows nothing in the main window.
DataFileReadHost showingNothing()
{
    DataFileReadHost h;
    h.window.setMainWindowEnabled = [](bool) {};
    h.window.setStatusText = [](const QString&) {};
    h.window.clearProgressBar = [] {};
    h.window.fillProgressBar = [](int) {};
    h.setLegendBox = [](int, const QString&, bool) {};
    h.selectCurrentSign = [](bool) {};
    return h;
}

} // namespace

// A technique with layout None still gets its head and zero count from StartAutoBackup, but a
// flush writes no samples for it.
BackupLayout backupLayoutFor(std::int32_t t)
{
    if (isSweepRestore(t) || isTimeRestore(t) || t == 161)
        return BackupLayout::AppendY;
    if (isXyzRestore(t) || t == 181)
        return BackupLayout::AppendXYZ;
    if (isImpedance(t))
        return BackupLayout::RewriteXYZ;
    return BackupLayout::None;
}

// The 4 bytes are one Single of Y; the 16 are X, Y, Y2 and a zero Long. Sample k therefore starts
// at kSamplesOffset + size * k, and both writer and reader count on this.
std::int64_t backupRecordSize(BackupLayout layout)
{
    switch (layout) {
    case BackupLayout::AppendY: return 4;
    case BackupLayout::AppendXYZ:
    case BackupLayout::RewriteXYZ: return 16;
    case BackupLayout::None: break;
    }
    return 0;
}

// Splits the layouts by what has to be done after reading: sweep, time and cycle runs all hold
// only Y, yet their X comes from different rules. It must give None for exactly the codes whose
// layout is None.
RestoreKind restoreKindFor(std::int32_t t)
{
    if (isSweepRestore(t))
        return RestoreKind::SweepY;
    if (isTimeRestore(t))
        return RestoreKind::TimeY;
    if (t == 161)
        return RestoreKind::CycleY;
    if (isXyzRestore(t))
        return RestoreKind::XYZ;
    if (t == 181)
        return RestoreKind::XYZCurrent;
    if (isImpedance(t))
        return RestoreKind::Impedance;
    return RestoreKind::None;
}

std::int32_t clampBackupInterval(std::int32_t seconds)
{
    return std::clamp(seconds, backup::kIntervalMin, backup::kIntervalMax);
}

AutoBackup::AutoBackup(AutoBackupContext ctx, QString path, AutoBackupHost h)
    : host(std::move(h)), mC(ctx), mPath(std::move(path))
{
}

// Falls back to a table of its own when the bound one is too short. The fallback is zeroed when
// first made and keeps its contents afterwards, since resizing to the same length changes nothing.
std::span<float> AutoBackup::resultTable()
{
    if (mC.gResultTable.size() >= static_cast<std::size_t>(kResultElements))
        return mC.gResultTable;
    mOwnResultTable.resize(static_cast<std::size_t>(kResultElements), 0.0f);
    return mOwnResultTable;
}

// Sets the remembered role along with the flag, because StartAutoBackup takes the flag back from
// mRole for a ring-mode run.
void AutoBackup::setBackupRole(bool on)
{
    mRole = on;
    mC.run.mAutoBackupOn = on;
}

// Remembers the text so that FlushAutoBackup can add the elapsed time to it.
void AutoBackup::panel2(const QString& text)
{
    mPanel2 = text;
    if (host.setPanel2)
        host.setPanel2(text);
}

void AutoBackup::reportFailure(const QString& why)
{
    const QString text = QStringLiteral("自动备份失败：%1").arg(why);
    if (host.DisplayLogLine)
        host.DisplayLogLine(text);
    panel2(text);
}

// Prepares the backup of a new run and has to run before the first flush. The run's state is reset
// ahead of every early return, so a disabled or failed start leaves mRunOpen false and later
// flushes leave the previous file alone.
void AutoBackup::StartAutoBackup()
{
    auto& run = mC.run;
    auto& cfg = mC.config;
    cfg.gAutoBakInterval = clampBackupInterval(cfg.gAutoBakInterval);
    mC.countdown = cfg.gAutoBakInterval;
    mBackupFrom = 0;
    mBackupCount = 0;
    mRunOpen = false;
    mRunLayout = BackupLayout::None;

    // A ring-mode run has no backup (its work curve is a ring), but the window keeps its
    // role for the runs after it. Elsewhere the flag as this run found it is the role.
    if (run.mRingMode)
        run.mAutoBackupOn = mRole.value_or(false);
    else
        mRole = run.mAutoBackupOn;
    // In ring mode the flag may be on again by now, so the mode is tested separately.
    const bool on = run.mAutoBackupOn && !run.mRingMode && cfg.gAutoBakSwitch != cfg::kAutoBakOff;
    if (!on) {
        panel2(QStringLiteral("无自动备份"));
        return;
    }

    // The sample count goes to 0 together with mBackupCount, so the first flush begins with sample
    // 0.
    mC.para.plptwork = 0;
    DataFileInputs in;
    bindTechniqueState(in);
    in.para = &mC.para;
    in.gResultTable = resultTable();
    in.gFileHeaderOnly = true;
    if (host.prepareHeader)
        host.prepareHeader(in);
    // The backup's name is the program's own: a link planted there is replaced, not followed.
    DataFileHost window = host.headerWindow;
    if (!window.openOutput)
        window.openOutput = openProgramNamedFile;
    const SaveResult saved = SaveDataFile(mPath, in, mC.fileState, window);
    if (!saved.ok()) {
        // The file of the previous run is left as it was.
        reportFailure(saved.detail);
        return;
    }
    if (host.DisplayLogLine)
        host.DisplayLogLine(mPath);

    QFile f(mPath);
    QString why;
    // Overwrites the count field with zero on disk, so the file claims no samples until a flush
    // has put some there.
    if (!openExisting(f, &why) || !writeAtAndSync(f, backup::kCountOffset, QByteArray(4, '\0'), &why)) {
        reportFailure(why);
        return;
    }
    f.close();
    mRunOpen = true;
    // The layout is fixed for the whole run; a later change of plnumtechnic cannot mix two record
    // sizes in one file.
    mRunLayout = backupLayoutFor(mC.para.plnumtechnic);
    panel2(QStringLiteral("自动备份间隔 =%1秒").arg(cfg.gAutoBakInterval));
}

// Rearms the countdown first, so the next flush is timed even if this one writes nothing. The
// interval is clamped again because the configuration may have changed since the start.
void AutoBackup::FlushAutoBackup()
{
    mC.countdown = clampBackupInterval(mC.config.gAutoBakInterval);
    if (!mC.run.mAutoBackupOn || !mRunOpen)
        return;
    // The flush at the end of the run is its last: samples that come later (the factory
    // check takes samples outside runs) are not the run's and must not reach its file.
    if (!mC.run.f_Running)
        mRunOpen = false;

    const auto now = [this] {
        return host.secondsOfDay ? host.secondsOfDay() : QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    };
    const double t0 = now();
    bool written = false;
    switch (mRunLayout) {
    case BackupLayout::AppendY:
    case BackupLayout::AppendXYZ: written = BackupAppend(mRunLayout); break;
    case BackupLayout::RewriteXYZ: written = BackupRewriteXYZ(); break;
    case BackupLayout::None: return;
    }
    if (!written)
        return; // the failure stays on panel 2
    // mPanel2 holds the sample count text the write has just set; the time taken is added behind
    // it.
    const float elapsed = static_cast<float>(now() - t0);
    panel2(mPanel2 + QStringLiteral("  ") + plainNumberText(elapsed));
}

// Writes samples from .. to - 1 in blocks, then the count. For 70000 new samples from 0 the blocks
// are 0 .. 65535 and 65536 .. 69999. If anything fails on the way the old count stays, and a
// restore ignores whatever lies beyond it. With from equal to to, only the count is written again.
bool AutoBackup::writeSamples(std::int64_t from, std::int64_t to, BackupLayout layout, std::int32_t count)
{
    QFile f(mPath);
    QString why;
    if (!openForUpdate(f, &why)) {
        reportFailure(why);
        return false;
    }
    const auto& w = mC.work;
    const std::int64_t rec = backupRecordSize(layout);
    for (std::int64_t i = from; i < to; i += kChunk) {
        const std::int64_t end = std::min(to, i + kChunk);
        QByteArray block;
        block.reserve(static_cast<qsizetype>((end - i) * rec));
        for (std::int64_t k = i; k < end; ++k) {
            if (layout == BackupLayout::AppendY) {
                putSingle(block, at(w.gWorkY, k));
            } else {
                // The order X, Y, Y2 and a filler of 4 bytes is what RestoreSamples reads at
                // offsets 0, 4 and 8 of each record.
                putSingle(block, at(w.gWorkX, k));
                putSingle(block, at(w.gWorkY, k));
                putSingle(block, at(w.gWorkY2, k));
                putLong(block, 0);
            }
        }
        // The position is computed from the sample index, not from the file's end, so a repeated
        // flush overwrites leftovers of a failed one instead of adding behind them.
        if (!writeAtAndSync(f, backup::kSamplesOffset + rec * i, block, &why)) {
            reportFailure(why);
            return false;
        }
    }
    // Only now that the samples are on disk does the count take them in.
    QByteArray n;
    putLong(n, count);
    if (!writeAtAndSync(f, backup::kCountOffset, n, &why)) {
        reportFailure(why);
        return false;
    }
    return true;
}

// Writes only what came since the last good flush: with mBackupCount = 1200 and plptwork = 1500 it
// writes samples 1200 to 1499 and the count 1500. Samples already written are not visited again,
// so a later change to them in gWorkY does not reach the file.
bool AutoBackup::BackupAppend(BackupLayout layout)
{
    mBackupFrom = mBackupCount;
    const std::int32_t n = std::max(mC.para.plptwork, 0);
    panel2(QStringLiteral("正在自动备份中..."));
    if (!writeSamples(mBackupFrom, n, layout, n))
        return false; // mBackupCount stays: the next flush writes these samples again
    mBackupCount = n;
    panel2(QStringLiteral("已备份样点 =%1").arg(n));
    return true;
}

// Writes the whole curve from sample 0 at each flush, so points changed since the last one are
// taken in as well.
bool AutoBackup::BackupRewriteXYZ()
{
    const std::int32_t n = std::max(mC.para.plptwork, 0);
    panel2(QStringLiteral("正在自动备份中..."));
    if (!writeSamples(0, n, BackupLayout::RewriteXYZ, n))
        return false;
    panel2(QStringLiteral("已备份样点 =%1").arg(n));
    return true;
}

void AutoBackup::refuseRestore(const QString& text)
{
    UserMessages::current().inform(text, kRestoreTitle.toString(), MsgIcon::Warning);
}

// f is the fraction done, 0 to 1, and is rounded down: 0.256 shows as 25%. Events are processed
// here in the middle of the restore, with the main window already disabled by Restore.
void AutoBackup::ShowRestoreProgress(float f)
{
    if (host.setPanel3)
        host.setPanel3(QStringLiteral("正在恢复数据%1%").arg(static_cast<int>(std::floor(f * 100.0f))));
    if (host.progressFill)
        host.progressFill(f);
    if (host.letEventsRun)
        host.letEventsRun();
    else
        processPendingEvents();
}

// Works in two passes over the same bytes in memory: a trial into copies, then the real read.
// Until the trial and the sample count have passed, each exit leaves the current parameters and
// curves untouched.
RestoreOutcome AutoBackup::Restore()
{
    if (mC.run.f_Running) {
        refuseRestore(QStringLiteral("实验正在进行中，不能恢复自动备份数据。"));
        return RestoreOutcome::Refused;
    }
    const MsgAnswer answer = UserMessages::current().ask(
        QStringLiteral("本操作将清除现有屏幕上的曲线数据，并恢复上次实验期间的自动备份数据！是否执行？"),
        QStringLiteral("如果选择“否”，则放弃操作"), MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No);
    if (answer != MsgAnswer::Yes)
        return RestoreOutcome::Declined;

    const QString name = QFileInfo(mPath).fileName();
    if (!QFileInfo(mPath).exists()) {
        refuseRestore(QStringLiteral("找不到自动备份数据文件“%1”，未恢复任何数据。").arg(mPath));
        return RestoreOutcome::Refused;
    }
    const FileRead file = readRegularFile(mPath, backup::kMaxFileBytes);
    if (!file.ok()) {
        refuseRestore(QStringLiteral("无法读取自动备份数据文件“%1”（%2），未恢复任何数据。")
                          .arg(mPath, readRefusalText(file, backup::kMaxFileBytes)));
        return RestoreOutcome::Refused;
    }
    const QByteArray& bytes = file.bytes;
    // Below this size the file has no room for a sample area, and reading the count further down
    // would run past the bytes.
    if (bytes.size() < backup::kSamplesOffset) {
        refuseRestore(QStringLiteral("自动备份数据文件“%1”不完整，未恢复任何数据。").arg(mPath));
        return RestoreOutcome::Refused;
    }
    const QByteArray head = bytes.left(kv8::kHeadSize);

    // The head is first read into copies, so that a file refused for its samples leaves
    // the parameter set and the tables as they were.
    TechnicPara para = mC.para;
    std::array<float, 32> stepValue = gStepValue, batCurrent = gBatCurrent, batTime = gBatTime;
    std::array<std::int32_t, 32> stepTime = gStepTime;
    std::array<float, 128> batLimit = gBatLimit;
    const std::span<float> liveResults = resultTable();
    std::vector<float> results(liveResults.begin(), liveResults.end());
    DataFileExperiment trial;
    bindTechniqueState(trial);
    // These assignments follow bindTechniqueState so that the trial ends up holding the copies and
    // not the live tables.
    trial.para = &para;
    trial.gStepValue = stepValue;
    trial.gStepTime = stepTime;
    trial.gBatCurrent = batCurrent;
    trial.gBatTime = batTime;
    trial.gBatLimit = batLimit;
    trial.gResultTable = results;
    trial.gFileHeaderOnly = true;
    DataFileState trialState = mC.fileState;
    const ReadResult checked = ReadDataFileBytes(head, trial, trialState, showingNothing(), name);
    if (!checked.ok()) {
        if (checked.error != ReadError::Refused) // a refusal has shown its own message
            refuseRestore(QStringLiteral("自动备份数据文件“%1”无法读入（%2），未恢复任何数据。").arg(mPath, checked.detail));
        return RestoreOutcome::Refused;
    }

    // Checked against the trial's para, since technique and curve length must be those of the
    // backup, not of the experiment now loaded.
    if (!backupSampleCount(bytes, para)) {
        refuseRestore(QStringLiteral("自动备份数据文件“%1”的样点数 %2 与文件内容不符，未恢复任何数据。")
                          .arg(mPath)
                          .arg(longAt(bytes, backup::kCountOffset)));
        return RestoreOutcome::Refused;
    }

    // Everything checked: the same head now goes into the experiment.
    DataFileExperiment exp;
    bindTechniqueState(exp);
    exp.para = &mC.para;
    exp.gResultTable = liveResults;
    exp.gFileHeaderOnly = true;
    const ReadResult read = ReadDataFileBytes(head, exp, mC.fileState, host.readWindow, name);
    if (!read.ok())
        return RestoreOutcome::Refused;
    applyTechniqueState(exp);

    // Disabled before the samples are read because the progress display lets events run; both
    // calls must stay paired around the restore.
    if (host.setMainWindowEnabled)
        host.setMainWindowEnabled(false);
    RestoreCountAndSamples(bytes);
    if (host.AfterFileOpen)
        host.AfterFileOpen(exp);
    if (host.setMainWindowEnabled)
        host.setMainWindowEnabled(true);
    return RestoreOutcome::Restored;
}

// Returns the count only if it can be restored without leaving the file or the arrays. For a
// Y-only run with n = 600 the file needs 2400 bytes past kSamplesOffset. A longer file is
// accepted, because a flush may have written samples whose count never followed. A technique
// without a layout may only have a count of 0.
std::optional<std::int32_t> backupSampleCount(const QByteArray& file, const TechnicPara& para)
{
    if (file.size() < backup::kSamplesOffset)
        return std::nullopt;
    const std::int32_t n = longAt(file, backup::kCountOffset);
    const BackupLayout layout = backupLayoutFor(para.plnumtechnic);
    const std::int64_t capacity = static_cast<std::int64_t>(para.NumSaInCurve) + backup::kRestoreSpare;
    const bool fits = n >= 0 && para.NumSaInCurve >= 0 && para.NumSaInCurve <= kv8::kMaxRunSamples
                      && n <= capacity && (layout != BackupLayout::None || n == 0)
                      && file.size() >= backup::kSamplesOffset + backupRecordSize(layout) * n;
    return fits ? std::optional(n) : std::nullopt;
}

bool AutoBackup::RestoreCountAndSamples(const QByteArray& file)
{
    const std::optional<std::int32_t> n = backupSampleCount(file, mC.para);
    if (!n)
        return false;
    // RestoreSamples takes its sample count from plptwork, so this has to come first.
    mC.para.plptwork = *n;
    ReDimCurveArrays(mC.work, *n);
    RestoreSamples(file, restoreKindFor(mC.para.plnumtechnic));
    return true;
}

void AutoBackup::RestoreSamples(const QByteArray& bytes, RestoreKind kind)
{
    if (kind == RestoreKind::None)
        return;
    auto& p = mC.para;
    auto& w = mC.work;
    const std::int32_t n = p.plptwork;
    if (host.progressClear)
        host.progressClear();
    if (kind != RestoreKind::Impedance && host.setCycles)
        host.setCycles(0, p.plnumsegment);
    // backupSampleCount has limited n to this size, which is why the loop below can index without
    // checks.
    const auto size = static_cast<std::size_t>(p.NumSaInCurve) + backup::kRestoreSpare;
    w.gWorkX.assign(size, 0.0f);
    w.gWorkY.assign(size, 0.0f);
    w.gWorkY2.assign(size, 0.0f);

    // For these kinds X and Y2 stay zero in the loop; the switch afterwards derives what the file
    // does not hold.
    const bool yOnly = kind == RestoreKind::SweepY || kind == RestoreKind::TimeY || kind == RestoreKind::CycleY;
    for (std::int32_t i = 0; i < n; ++i) {
        if (i % backup::kProgressStep == 0)
            ShowRestoreProgress(static_cast<float>(i) / static_cast<float>(n));
        const auto k = static_cast<std::size_t>(i);
        if (yOnly) {
            w.gWorkY[k] = singleAt(bytes, backup::kSamplesOffset + 4LL * i);
        } else {
            const std::int64_t o = backup::kSamplesOffset + 16LL * i;
            w.gWorkX[k] = singleAt(bytes, o);
            w.gWorkY[k] = singleAt(bytes, o + 4);
            w.gWorkY2[k] = singleAt(bytes, o + 8);
        }
    }

    switch (kind) {
    case RestoreKind::SweepY: RebuildSweepPotentials(p, w, host.MakeTimeAxis); break;
    case RestoreKind::TimeY: RebuildTimeAxis(p, gStepTime, w); break;
    case RestoreKind::CycleY: RebuildCycleState(w.gWorkX, w.gWorkY, w.gWorkY2, n, p.piperiodP, gBatCurrent); break;
    case RestoreKind::XYZCurrent:
        w.gWorkTime = w.gWorkY2;
        w.gWorkXCurrent = w.gWorkX;
        break;
    case RestoreKind::Impedance:
        if (host.showPointsOnly)
            host.showPointsOnly();
        // Only now is the planned length cut to the points present; the array size above was still
        // taken from the old value.
        p.NumSaInCurve = n;
        break;
    case RestoreKind::XYZ:
    case RestoreKind::None: break;
    }
}

// Recomputes the potential of each sample as a triangle between piEvInit and the turning point.
// With init 0, increment 0.1, five samples per segment and two segments, samples 0 to 4 run from 0
// to 0.4, samples 5 to 9 from 0.5 back to 0.1, and sample 10 closes at 0.
void RebuildSweepPotentials(const TechnicPara& para, WorkCurves& work,
                            const std::function<void(std::int32_t)>& makeTimeAxis)
{
    const std::int64_t n = para.NumSaPerSegment, m = para.plnumsegment;
    auto& x = work.gWorkX;
    const auto reach = static_cast<std::int64_t>(x.size());
    const double diff = static_cast<double>(para.piEvFinal) - para.piEvInit;
    // The sign gives the scan direction; equal initial and final potentials give 0 and thus a flat
    // line at piEvInit.
    const double s = diff > 0 ? 1.0 : diff < 0 ? -1.0 : 0.0;
    const double init = para.piEvInit, inc = para.piEvIncrement;
    if (n <= 0 || m < 0)
        return; // no segment to rebuild
    // Segments past the arrays' end have nothing to rebuild: a head may give any count.
    for (std::int64_t g = 0; g < m && n * g < reach; ++g)
        for (std::int64_t j = 0; j < n; ++j) {
            // The products are 64-bit, so large counts from a file head cannot overflow before the
            // comparison with reach.
            const std::int64_t i = n * g + j;
            if (i >= reach)
                break;
            const std::int64_t k = g % 2 == 0 ? j : n - j;
            x[static_cast<std::size_t>(i)] = static_cast<float>(init + inc * static_cast<double>(k) * s);
        }
    const std::int64_t last = n * m;
    // The closing sample belongs to no segment: an odd number of segments ends at the far
    // potential, an even number back at the start.
    if (last < reach)
        x[static_cast<std::size_t>(last)] = static_cast<float>(m % 2 == 1 ? init + inc * static_cast<double>(n) * s : init);

    const auto t = para.plnumtechnic;
    if ((t >= 11 && t <= 13) || t == 251) {
        work.gWorkTime = work.gWorkX;
        // last + 1 is the number of samples including the closing one, capped because the callback
        // takes 32 bits.
        if (makeTimeAxis)
            makeTimeAxis(static_cast<std::int32_t>(std::min<std::int64_t>(last + 1, INT32_MAX)));
    }
}

void RebuildTimeAxis(const TechnicPara& para, std::span<const std::int32_t> gStepTime, WorkCurves& work)
{
    const double p = viaText(para.piperiodP);
    const auto t = para.plnumtechnic;
    double spacing = p;
    // For these codes one stored sample spans two steps: gStepTime 5 and 5 with a period of 0.1
    // give a spacing of 1.0.
    if (t >= 271 && t <= 276 && gStepTime.size() > 2)
        spacing = (static_cast<double>(gStepTime[1]) + gStepTime[2]) * p;
    auto& x = work.gWorkX;
    // Covers the planned curve, not just the samples restored, but no more than the array holds.
    const std::int64_t count = std::min<std::int64_t>(std::max(para.NumSaInCurve, 0), static_cast<std::int64_t>(x.size()));
    // Each time is index times spacing, so rounding errors do not add up along a long run.
    for (std::int64_t i = 0; i < count; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<double>(i) * spacing);
}

} // namespace kvn
