#pragma once

// The layout model of a ".kv8" file: from the few numbers that decide the shape of a file
// (technique code, PtWork, gSlice, channel flags, stored overlay counts) to the section
// table, the section directory and the list of blocks with their offsets and sizes. The
// writer streams exactly these blocks; the reader checks a file against the same model.

#include "datafile/format.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// `SectionDirEntry`: one entry of the section directory.
struct SectionDirEntry {
    std::int64_t size = 0;        // ceil256(count × element size)
    std::int64_t count = 0;       // elements; 0 = no data
    std::int32_t elementSize = 0; // from the type code
    std::int32_t type = 0;
    std::int64_t slices = 0;      // type 64 only: gSlice
    bool operator==(const SectionDirEntry&) const = default;
};

// The section directory of a technique, as `BuildSectionDir` makes it: head entries and
// the marker texts `gDirTexts`.
struct SectionDir {
    std::int32_t technicCode = 0;
    int entryCount = 0; // n; entries 0..n-1 are in use
    std::array<SectionDirEntry, kv8::kDirEntries> entries{};
    std::array<QByteArray, kv8::kDirTexts> texts; // gDirTexts, ASCII, padded to 32 on writing

    // Head entry 0: the head plus the data of every entry.
    std::int64_t totalSize() const;
    // Offset of entry i's data from the start of the directory.
    std::int64_t dataOffset(int i) const;
    // The 256 int32 of the head (`gSectionDir`). Only meaningful when representable().
    std::array<std::int32_t, kv8::kDirHeadEntries> head() const;
    // Every count, size and total fits the file's int32.
    bool representable() const;
};

// 71 and 72 keep their pulse currents, 111..115 their AC slices; all other codes have an
// empty directory (the head alone).
SectionDir BuildSectionDir(std::int32_t technicCode, std::int64_t ptWork, std::int64_t slice);

enum class BlockKind {
    Header,        // header texts and tags
    SectionTable,  // 61 int32
    HeadGap,       // bytes 500..511, zero
    ParaKeyTable,  // section 0
    Section1,      // reserved, zero
    StepTables,    // section 2
    BatteryLimits, // section 3
    ResultTable,   // section 4
    Channel,       // index 0..4
    TextBlock,     // index 0..3
    RemarkTexts,   // remark block 1
    DisplayTables, // remark block 2
    Overlay,       // index 1..8
    SectionDir,    // head and entry data
    EndMarker,
};

struct FileBlock {
    BlockKind kind;
    int index;
    std::int64_t offset;
    std::int64_t size;
    bool operator==(const FileBlock&) const = default;
};

// What `BuildSectionTable` decides: every offset of the section table and the sizes of
// the variable blocks.
struct DataFileLayout {
    std::array<std::int64_t, kv8::kSectionTableEntries> sectionTable{};
    std::array<std::int64_t, kv8::kStoredChannels> channelSize{};
    std::array<std::int64_t, kv8::kOverlays + 1> overlaySize{}; // element 0 always 0
    std::int64_t directorySize = 0;

    std::int64_t channelOffset(int k) const { return sectionTable[kv8::kEntryChannels + k]; }
    std::int64_t textsOffset() const { return sectionTable[kv8::kEntryTextBlocks]; } // T
    std::int64_t overlayOffset(int k) const { return sectionTable[kv8::kEntryOverlays + k]; }
    std::int64_t directoryOffset() const { return sectionTable[kv8::kEntryDirectory]; } // D
    std::int64_t endMarkerOffset() const { return sectionTable[kv8::kEntryEndMarker]; }  // E
    std::int64_t fileSize() const { return endMarkerOffset() + kv8::kEndMarkerSize; }

    // Every offset fits the file's int32.
    bool representable() const;
    std::array<std::int32_t, kv8::kSectionTableEntries> sectionTableWords() const;
    // The blocks of the whole file in file order; they tile it from 0 to fileSize()
    // (header-only: the blocks up to the end of section 4).
    std::vector<FileBlock> blocks(bool headerOnly = false) const;
};

// Offsets from PtWork, the channel flags, the stored overlay counts 1..8 (element 0 is
// ignored) and the directory's total size. Negative counts take no room.
DataFileLayout BuildSectionTable(std::int64_t ptWork, const ChannelFlags& flags,
                                 const std::array<std::int32_t, kv8::kOverlays + 1>& saveSlotCount,
                                 std::int64_t directorySize);

} // namespace kvn
