#pragma once

// The automatic backup of a running experiment: the file "\KVN7自动备份数据文件11.kvnbak"
// in the data folder, into which the samples of a run are copied at an interval, and the
// restore that rebuilds the curve of an interrupted run from it.
//
// The file: bytes 0..8191 the data-file head (the header-only save, PtWork 0), bytes
// 8192..32763 zero, the Long sample count N at 32764, the N samples from 32768 on in the
// layout of the technique. Samples are appended behind the ones already there and synced
// before the count that covers them is written and synced, so a program killed during a
// flush leaves every sample of the earlier flushes and a count that matches them.

#include "core/hook.h"
#include "core/run_state.h"
#include "datafile/reader.h"
#include "datafile/writer.h"
#include "experiment/config_values.h"
#include "experiment/work_curves.h"
#include "technique/technic_para.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kvn {

namespace backup {
inline const QString kFileName = QStringLiteral("\\KVN7自动备份数据文件11.kvnbak");
constexpr std::int64_t kCountOffset = 32764;
constexpr std::int64_t kSamplesOffset = 32768;
constexpr std::int32_t kIntervalMin = 60;
constexpr std::int32_t kIntervalMax = 600;
// Samples between two progress updates of the restore.
constexpr std::int32_t kProgressStep = 100000;
// Elements behind NumSaInCurve that the restore gives the X, Y and Y2 arrays.
constexpr std::int32_t kRestoreSpare = 1667;
// Largest file the restore takes: the samples of the largest run, in the widest layout.
constexpr std::int64_t kMaxFileBytes = kSamplesOffset + 16LL * (kv8::kMaxRunSamples + kRestoreSpare);
} // namespace backup

// How a technique's samples are kept in the file.
enum class BackupLayout {
    None,       // head and a count of 0 only
    AppendY,    // A: gWorkY as 4-byte Singles, appended
    AppendXYZ,  // B: X, Y, Y2 and a reserved Long 0 (16 bytes), appended
    RewriteXYZ, // C: the records of B, all rewritten from sample 0 at every flush
};

BackupLayout backupLayoutFor(std::int32_t technic);
// Bytes a sample takes in the file (0 for None).
std::int64_t backupRecordSize(BackupLayout layout);

// What the restore does after reading the samples, by technique.
enum class RestoreKind {
    None,
    SweepY,     // layout A, X rebuilt as the sweep potentials
    TimeY,      // layout A, X rebuilt as the time axis
    CycleY,     // layout A, X and Y2 rebuilt from the cycling markers (161)
    XYZ,        // layout B
    XYZCurrent, // layout B, then gWorkTime := Y2 and gWorkXCurrent := X (181)
    Impedance,  // layout C
};
RestoreKind restoreKindFor(std::int32_t technic);

// The interval clamped to 60..600 s.
std::int32_t clampBackupInterval(std::int32_t seconds);

// What the backup needs of the main window. Every member may be empty; an empty one does
// nothing (an empty clock reads the time of day).
struct AutoBackupHost {
    Hook<void(const QString&)> DisplayLogLine{"AutoBackupHost::DisplayLogLine"}; // log line (and panel 2)
    Hook<void(const QString&)> setPanel2{"AutoBackupHost::setPanel2"};
    Hook<void(const QString&)> setPanel3{"AutoBackupHost::setPanel3"};
    // PicCourse scaled to (0, 0)-(1, 1) and cleared; a box from (0, 0) to (f, 1) in QBColor(12).
    Hook<void()> progressClear{"AutoBackupHost::progressClear"};
    Hook<void(double f)> progressFill{"AutoBackupHost::progressFill"};
    Hook<void()> letEventsRun{"AutoBackupHost::letEventsRun"}; // kvn::processPendingEvents when empty
    Hook<void(bool)> setMainWindowEnabled{"AutoBackupHost::setMainWindowEnabled"};
    // Seconds since midnight with fractions.
    Hook<double()> secondsOfDay{"AutoBackupHost::secondsOfDay"};

    // The head write: the window handling of the data-file writer, and what the app fills
    // beyond the technique state (model text, serial number, captions).
    DataFileHost headerWindow;
    Hook<void(DataFileInputs&)> prepareHeader{"AutoBackupHost::prepareHeader"};

    // Restore: the reader's window handling; `MakeTimeAxis`(n) of the set-up layer;
    // Check_显示样点 ticked and Check_显示连线 cleared; `AfterFileOpen` with what was read.
    DataFileReadHost readWindow;
    Hook<void(std::int32_t)> MakeTimeAxis{"AutoBackupHost::MakeTimeAxis"};
    Hook<void()> showPointsOnly{"AutoBackupHost::showPointsOnly"};
    // mPt当前循环 and gSetCycles of the cycle display.
    Hook<void(std::int32_t currentCycle, std::int32_t setCycles)> setCycles{"AutoBackupHost::setCycles"};
    Hook<void(DataFileExperiment&)> AfterFileOpen{"AutoBackupHost::AfterFileOpen"};
};

// The state the backup reads and writes, owned by others.
struct AutoBackupContext {
    RunState& run;                // f_Running, mRingMode, mAutoBackupOn
    TechnicPara& para;            // the technique parameter set (plptwork, NumSaInCurve ...)
    WorkCurves& work;        // gWorkX, gWorkY, gWorkY2 ...
    RuntimeConfig& config;   // gAutoBakInterval, gAutoBakSwitch
    std::int32_t& countdown;      // mBackupCountdown, the receive timer flushes at 0
    DataFileState& fileState;     // the data files' state, used by the head write
    // gResultTable (512 elements); when shorter, the backup keeps a table of its own.
    std::span<float> gResultTable = {};
};

enum class RestoreOutcome {
    Restored,
    Declined, // the user answered anything but Yes
    Refused,  // a run is under way, or the file is missing, short or inconsistent
};

class AutoBackup {
public:
    AutoBackup(AutoBackupContext ctx, QString path, AutoBackupHost host = {});

    // The window's role, given when the window is initialised: sets mAutoBackupOn and is
    // what a ring-mode run gives back after it has suppressed its own backup.
    void setBackupRole(bool on);

    // Called once per run by the phase that starts acquisition.
    void StartAutoBackup();
    // Called by the receive timer when the countdown reads 0, by the orderly end, the
    // manual stop and the watchdog abort. Writes only for a run begun by a start of this
    // process; a flush when no run is under way is that run's last.
    void FlushAutoBackup();

    // `menu_恢复自动备份数据` Click.
    RestoreOutcome Restore();
    // The count-and-samples part of Restore, on the parameter set as the head left it: false
    // (nothing changed) when the count does not fit; else the samples read into the work
    // arrays and the X (and the technique's other curves) rebuilt.
    bool RestoreCountAndSamples(const QByteArray& file);

    const QString& mBackupPath() const { return mPath; }
    std::int32_t mBackupCount = 0; // samples already in the file for this run
    std::int32_t mBackupFrom = 0;  // first sample of the flush under way
    // A flush of the current run would write (a start of this process opened it).
    bool runOpen() const { return mRunOpen; }

    AutoBackupHost host;

private:
    bool BackupAppend(BackupLayout layout);
    bool BackupRewriteXYZ();
    bool writeSamples(std::int64_t from, std::int64_t to, BackupLayout layout, std::int32_t count);
    void reportFailure(const QString& why);
    void panel2(const QString& text);
    void ShowRestoreProgress(float f);
    void RestoreSamples(const QByteArray& file, RestoreKind kind);
    void refuseRestore(const QString& text);
    std::span<float> resultTable();

    AutoBackupContext mC;
    QString mPath;
    std::optional<bool> mRole;
    bool mRunOpen = false;
    BackupLayout mRunLayout = BackupLayout::None;
    QString mPanel2;
    std::vector<float> mOwnResultTable;
};

// The sample count of a backup file when it fits the run the head describes and the file's
// length: at most NumSaInCurve + kRestoreSpare samples, all of them in the file.
std::optional<std::int32_t> backupSampleCount(const QByteArray& file, const TechnicPara& para);

// The X of a triangular sweep between piEvInit and the vertex for plnumsegment segments of
// NumSaPerSegment samples, with the closing sample; for 11-13 and 251 gWorkTime then takes
// a copy of X and makeTimeAxis (if any) is called with the sample count.
void RebuildSweepPotentials(const TechnicPara& para, WorkCurves& work,
                            const std::function<void(std::int32_t)>& makeTimeAxis = {});
// The X of samples 0..NumSaInCurve-1 as a time axis of period piperiodP (271-276: one point
// per gStepTime(1) + gStepTime(2) samples).
void RebuildTimeAxis(const TechnicPara& para, std::span<const std::int32_t> gStepTime, WorkCurves& work);

} // namespace kvn
