#pragma once

// `OpenDataFile` and `PeekDataFile`: reading a ".kv8" (or ".ecd") file back.
//
// A file is outside input. The reader takes the whole file into memory, parses it into a
// local image and checks every offset and size against the file's length and every count
// against what its target can hold; only a file that passes every check is committed to
// the experiment. A refused file gets a message and changes nothing in memory.
//
// The reader fills `DataFileExperiment` (the counterpart of the writer's `DataFileInputs`:
// the parameter set and the tables through pointers, the rest held here for the caller to
// apply) and the data files' own `DataFileState`. Blocks that an older version of the
// format does not carry leave the corresponding members as they were.

#include "core/hook.h"
#include "datafile/datafile_state.h"
#include "datafile/result_table.h"
#include "datafile/writer.h"
#include "technique/technic_para.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn {

namespace kv8 {
// Largest overlay point count a file may give; larger counts skip the overlay.
constexpr std::int32_t kMaxOverlayPoints = 20999999;
// Largest run the acquisition holds: the most a header-only (backup) head may ask the work
// arrays to be sized for, since such a head has no channel to bound it.
constexpr std::int32_t kMaxRunSamples = 1280000;
// Spare elements behind the samples of a 161 record's time, voltage and current arrays.
constexpr std::int32_t kCycleSpare = 1666;
// Largest file the reader takes: every offset of the file is a signed 32-bit number, and the
// largest file the writer lays out (five full channels, eight overlays of the most points)
// stays below it.
constexpr std::int64_t kMaxFileBytes = 0x7FFFFFFF;
} // namespace kv8

// `gReadParaKeyTable`: the key table of the file read last, each key and value trimmed of
// blanks. Only the entries read are ever searched.
struct ReadParaKeyTable {
    std::array<QString, kv8::kKeyTableSlots> key;
    std::array<QString, kv8::kKeyTableSlots> value;
    int entriesRead = 0;
    int searchCount = 0; // entries 1..searchCount are compared
};

// The value text of key (exact, case-sensitive), or the empty text when absent.
QString ReadParaKey(const ReadParaKeyTable& table, QStringView key);
// `ReadParaKeys`: every key but StrTechnicName into para; a missing key gives 0 or the
// empty text; the two direction members are put back to a legal sign.
void ReadParaKeys(const ReadParaKeyTable& table, TechnicPara& para);

// `RebuildCycleState`: a 161 record stores only its voltage channel, with the phase
// changes written into it as marker samples (magnitude ≥ 199: charging starts, 99 up to
// 199: discharging starts). Rebuilds the time axis and the current of samples
// 0..ptWork-1 (held to what the arrays reach).
void RebuildCycleState(std::span<float> workX, std::span<const float> workY, std::span<float> workY2,
                       std::int32_t ptWork, float periodP, std::span<const float> batCurrent);

// X, Y, Y2 of a curve slot (gBackkX, gBackkY, gBackkY2).
struct CurveSlotArrays {
    std::vector<float> x, y, y2;
};

// What a read changes of the experiment.
struct DataFileExperiment {
    // Committed in place (bindTechniqueState points them at the technique's globals).
    TechnicPara* para = nullptr;
    std::span<float> gStepValue;       // 32
    std::span<std::int32_t> gStepTime; // 32
    std::span<float> gBatCurrent;      // 32
    std::span<float> gBatTime;         // 32
    std::span<float> gBatLimit;        // 128
    std::span<float> gResultTable;     // 512
    // Results handed back from the result table by technique code (NumResult goes to para).
    ResultValues results;

    // Header-only mode (the backup restore): only the head is read.
    bool gFileHeaderOnly = false;

    // Held here for the caller to apply.
    std::int32_t gDataVersion = 0;
    ReadParaKeyTable gReadParaKeyTable;
    std::array<std::int32_t, kv8::kSectionTableEntries> sectionTable{}; // as read
    // gWorkX, gWorkY, gWorkY2, gWorkY3, gWorkY4 as sized by the read: indexes 0..PtWork+9
    // (ReDimCurveArrays), for 161 channels 0..2 indexes 0..PtWork+1666 and 3, 4 as they were.
    std::array<std::vector<float>, kv8::kStoredChannels> work;
    // True when the read sized every work array (every technique but 161): the caller sizes
    // its other work arrays the same way.
    bool workResizedAll = false;
    QString gHeadLine;
    QString gSingleCurveMode;
    std::array<QString, kv8::kMemo1Lines> gMemo1Lines;
    std::array<QString, kv8::kMemo2Lines> gMemo2Lines;
    std::array<std::int32_t, kv8::kSlotCaptions> gSlotCount{};
    std::array<CurveSlotArrays, kv8::kOverlays + 1> curveSlots; // 1..8 used
    std::int32_t gSlice = 0;
    std::vector<float> gSliceData;
    std::array<std::vector<float>, 5> gPulseYY; // columns 0..4
};

// Points para and the tables at the technique subsystem's globals and copies the results
// it keeps (and gSlice) into the experiment, so that what a file does not carry stays.
void bindTechniqueState(DataFileExperiment& exp);
// Copies back what bindTechniqueState took: the results the technique subsystem keeps and
// gSlice. The caller calls it after a successful read.
void applyTechniqueState(const DataFileExperiment& exp);

// How the reader shows itself in the main window. Every member may be empty.
struct DataFileReadHost {
    DataFileHost window; // enable, status text, progress box, events (openOutput unused)
    Hook<void(int slot, const QString& caption, bool ticked)> setLegendBox{"DataFileReadHost::setLegendBox"}; // CkFb(1..8)
    // Option_阳正 (anodic current positive) when true, else Option_阴正.
    Hook<void(bool anodicPositive)> selectCurrentSign{"DataFileReadHost::selectCurrentSign"};
};

enum class ReadError {
    None,
    Open,      // the file could not be opened or read; no message shown, the caller reports
    Refused,   // the file is not a data file this program can hold; the message was shown
    BadTarget, // the experiment's tables are shorter than a file's sections (a program fault)
};

struct ReadResult {
    ReadError error = ReadError::None;
    QString detail;
    bool ok() const { return error == ReadError::None; }
};

// Reads the data file at path into the experiment.
ReadResult OpenDataFile(const QString& path, DataFileExperiment& exp, DataFileState& state,
                        const DataFileReadHost& host = {});
// The same on the file's bytes; name is what a refusal message calls the file.
ReadResult ReadDataFileBytes(const QByteArray& file, DataFileExperiment& exp, DataFileState& state,
                             const DataFileReadHost& host = {}, const QString& name = {});

// The head alone (version, section table, key table), checked as the full read checks it
// first; shows no refusal message. Refused when the full read would refuse the file there.
ReadResult ReadDataFileHead(const QByteArray& file);

// The staging triple of the plot.
struct StageArrays {
    std::vector<float>* gStageX = nullptr;
    std::vector<float>* gStageY = nullptr;
    std::vector<float>* gStageY2 = nullptr;
};

// `PeekDataFile`: the curve of the file (channels 0..2 as its technique stores them) into
// the staging triple, sized 0..count, with count the file's PtWork; unstored channels stay 0.
// gDataVersion takes the file's version. slot is the caller's and not used. Nothing else
// changes.
ReadResult PeekDataFile(const QString& path, std::int32_t& count, int slot, StageArrays stage,
                        std::int32_t& gDataVersion);
ReadResult PeekDataFileBytes(const QByteArray& file, std::int32_t& count, StageArrays stage,
                             std::int32_t& gDataVersion, const QString& name = {});

// The text of the notice for files newer than this program.
QString newerVersionNotice(int version);

} // namespace kvn
