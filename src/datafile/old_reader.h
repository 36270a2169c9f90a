#pragma once

// `OpenOldDataFile`: reading a data file of the older workstation series (".elc"). These
// files are read, never written, and carry only part of an experiment: a subset of the
// parameter set, the main curve, the four raw channels and the graph headline. Everything
// else the experiment holds stays as it was.
//
// A file is outside input. The reader takes the whole file into memory, parses it into a
// local image with every record checked against the file's length and every count against
// what its target can hold, and commits only a file that passes; a refused file gets a
// message and changes nothing.

#include "core/hook.h"
#include "experiment/units.h"
#include "experiment/work_curves.h"
#include "technique/technic_para.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kvn {

namespace elc {
constexpr int kHeadSize = 192;
constexpr int kFormatWordOffset = 136; // the format number is the byte at 137
constexpr int kBlock1Offset = 144;
constexpr int kBlock2Offset = 148;
constexpr int kHeadlineOffset = 152;
constexpr int kDirectoryOffset = 176;

// Sizes of the records the older writer used; every offset is rounded to one of them.
constexpr int kWordRecord = 4;
constexpr int kParaRecord = 32;
constexpr int kHeadlineRecord = 128;
constexpr int kParaRecords = 4; // per parameter block
constexpr int kDirectoryWords = 6;
constexpr int kChannels = 4;

// A block head: word 8 its length n, word 9 the value count; at least 16 words are read.
constexpr int kBlockHeadRead = 16;
constexpr int kBlockHeadHeld = 64;
constexpr int kHeadLengthWord = 8;
constexpr int kCountWord = 9;

inline const QString kOldVersionMessage = QStringLiteral("旧文件版本，不支持！");

// Largest file the reader takes. The format carries five blocks of at most a run's samples
// (about 25.6 MB) and a few records; a file several times that is none of its files.
constexpr std::int64_t kMaxFileBytes = 64 << 20;
} // namespace elc

// What the older file carries only for the debug window: the E and N words of parameter
// block 2, the spare words of block 1 and the heads of the data blocks (row 0 of gManageYY
// is never filled).
struct OldFileBlocks {
    std::array<float, 8> gV{};
    std::array<std::int32_t, 8> gN{};
    std::int32_t gSTemp3 = 0, gSTemp6 = 0;  // scan record, words 3 and 6
    std::array<std::int32_t, 3> gPTemp{};   // period record, words 5-7
    std::int32_t gTTemp4 = 0, gTTemp5 = 0;  // technique record, words 4 and 5
    std::uint8_t gTTemp6 = 0;               // and the first byte of word 6
    std::array<std::int32_t, elc::kBlockHeadHeld> gManageX{};
    std::array<std::array<std::int32_t, elc::kBlockHeadHeld>, elc::kChannels + 1> gManageYY{};
};

// What a read changes, owned elsewhere.
struct OldDataFileTarget {
    TechnicPara& para;
    WorkCurves& work;
    QString& gHeadLine;
    UnitExponents& gDiskUnit;
    const UnitExponents& gProgUnit;
    OldFileBlocks& blocks;
    // Option_阳正 (anodic current positive) of the graph settings when true, else Option_阴正.
    Hook<void(bool anodicPositive)> selectCurrentSign{"OldDataFileTarget::selectCurrentSign"};
};

// The format number of a file: bits 8..15 of the int32 at byte 136 when that word is 0 or
// more; -1 for a negative word or a file too short to hold it.
int oldFormatNumber(const QByteArray& file);
// Whether that number is one of the two formats this reader reads.
bool oldFormatKnown(const QByteArray& file);

class OldDataFileReader {
public:
    explicit OldDataFileReader(OldDataFileTarget target) : t(std::move(target)) {}

    // Checks the format number and reads the file; true when it was read. Every refusal
    // was shown to the user.
    bool OpenOldDataFile(const QString& path);
    // The same on the file's bytes; name is what a message calls the file.
    bool openBytes(const QByteArray& file, const QString& name);

    // The path OpenOldDataFile was given last.
    const QString& path() const { return mPath; }

private:
    bool ReadOldDataFile(const QByteArray& file, const QString& name);

    OldDataFileTarget t;
    QString mPath;
};

} // namespace kvn
