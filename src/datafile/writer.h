#pragma once

// `SaveDataFile`: writes the current experiment as a ".kv8" file.
//
// The writer reads the experiment through `DataFileInputs` (views of the state that other
// subsystems own, filled by the caller), keeps its own working state in `DataFileState`,
// and reports to the main window through `DataFileHost`. It changes in memory only what a
// save is meant to change: the four identity texts of the parameter set, the channel
// flags, the section directory and its texts, slot captions 0..8, the result table (for
// the techniques that keep results there) and, for 161, the storage mark gBatLimit(124).

#include "core/hook.h"
#include "datafile/datafile_state.h"
#include "datafile/layout.h"
#include "datafile/output_file.h"
#include "datafile/result_table.h"
#include "technique/technic_para.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace kvn {

// A column of a two-dimensional float array, whatever its storage order.
struct FloatColumn {
    const float* data = nullptr;
    std::size_t size = 0;   // elements reachable
    std::ptrdiff_t stride = 1;
    float operator[](std::size_t i) const { return data[static_cast<std::ptrdiff_t>(i) * stride]; }
    static FloatColumn of(std::span<const float> s) { return {s.data(), s.size(), 1}; }
};

// One curve slot: X, Y and second Y arrays (gBackkX, gBackkY, gBackkY2).
struct CurveSlotView {
    std::span<const float> x, y, y2;
};

// The program's own version, stored as major.minor.revision.
struct SoftwareVersion {
    int majorPart = KVN_VERSION_MAJOR, minorPart = KVN_VERSION_MINOR, revision = KVN_VERSION_REVISION;
};

// What a save reads of the rest of the program. Spans must hold at least the elements the
// file takes from them (checked before anything is written).
struct DataFileInputs {
    // Parameter set; the writer sets SoftwareVer, InstrumentType, InstrumentSerial and
    // StrTechnicName in it. PtWork (plptwork) and the technique code come from here.
    TechnicPara* para = nullptr;

    std::span<const float> gStepValue;      // 32
    std::span<const std::int32_t> gStepTime; // 32
    std::span<const float> gBatCurrent;     // 32
    std::span<const float> gBatTime;        // 32
    std::span<float> gBatLimit;             // 128; element 124 set for 161
    std::span<float> gResultTable;          // 512; rebuilt for the result techniques
    ResultValues results;

    // gWorkX, gWorkY, gWorkY2, gWorkY3, gWorkY4: samples 0..PtWork-1 of each stored channel.
    std::array<std::span<const float>, kv8::kStoredChannels> work;
    // AC voltammetry slices (111..115): gSlice per sample.
    std::int32_t gSlice = 0;
    std::span<const float> gSliceData;
    // Columns 0..4 of gPulseYY (71, 72 store columns 1..4).
    std::array<FloatColumn, 5> gPulseYY{};

    QString gHeadLine;
    QString gSingleCurveMode;
    std::array<QString, kv8::kMemo1Lines> gMemo1Lines;
    std::array<QString, kv8::kMemo2Lines> gMemo2Lines;
    // Captions of the legend boxes CkFb(0..8) of the main window.
    std::array<QString, kv8::kOverlays + 1> legendCaptions;
    // Curve slots 0..8; 1..8 are the overlays written.
    std::array<CurveSlotView, kv8::kOverlays + 1> curveSlots;

    QString gModelText;
    QString gSerialNumber;
    SoftwareVersion version;

    // The automatic backup asks for the head only (the first 8192 bytes).
    bool gFileHeaderOnly = false;
    // Time written into header text 2; the current time when not valid.
    QDateTime writtenAt;
};

// How the writer shows itself in the main window. Every member may be empty.
struct DataFileHost {
    Hook<void(bool)> setMainWindowEnabled{"DataFileHost::setMainWindowEnabled"};  // F1.Enabled
    Hook<void(const QString&)> setStatusText{"DataFileHost::setStatusText"}; // SB1 panel 3
    Hook<void()> clearProgressBar{"DataFileHost::clearProgressBar"};           // PicCourse scaled 0..100 and cleared
    Hook<void(int)> fillProgressBar{"DataFileHost::fillProgressBar"};         // red box from (0, 0) to (p, 100)
    Hook<void()> letEventsRun{"DataFileHost::letEventsRun"};               // kvn::processPendingEvents when empty
    OutputFileFactory openOutput;                     // openReplacingFile when empty
};

enum class SaveError {
    None,
    BadInput,  // the state cannot be laid out as a file (nothing written)
    Open,      // the temporary file could not be created
    Write,     // a write, the sync or the final rename failed
};

struct SaveResult {
    SaveError error = SaveError::None;
    QString detail;
    bool ok() const { return error == SaveError::None; }
};

// Samples between two progress updates (each lets window events run).
constexpr std::int64_t kProgressStep = 100000;

// Writes path. On failure the previous file at path is left as it was.
SaveResult SaveDataFile(const QString& path, DataFileInputs& in, DataFileState& state,
                        const DataFileHost& host = {});

// The steps that build what the file holds, also used by the reader's checks.
ParaKeyTable BuildParaKeyTable(const TechnicPara& para);
// Points the inputs at the technique subsystem's process-wide state (gTechnicPara, the step
// and battery tables, gSlice) and copies the results it keeps (step validity, resistance
// values and sample dimensions). The rest is the caller's to fill.
void bindTechniqueState(DataFileInputs& in);
// Layout of the file a save of this state would write.
DataFileLayout LayoutFor(const DataFileInputs& in, const DataFileState& state);

} // namespace kvn
