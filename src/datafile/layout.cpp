/*
 * Computes where the parts of a data file lie, in 64-bit arithmetic, and narrows to the file's
 * int32 words as a separate last step. BuildSectionDir comes first: it picks the directory entries
 * for a technique, and its totalSize() is the directory size that BuildSectionTable takes.
 * BuildSectionTable then advances one running offset over the variable blocks, and blocks() turns
 * the stored offsets into a list. Call representable() before head() or sectionTableWords(), since
 * those two cast without a check.
 */
#include "datafile/layout.h"

#include <algorithm>
#include <limits>
#include <span>

namespace kvn {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool fits(std::int64_t v) { return v >= std::numeric_limits<std::int32_t>::min() && v <= kInt32Max; }

// How many elements a directory entry holds.
enum class Count { Zero, One, Two, PtWork, SlicesTimesPtWork };

// One row of a technique's directory table: the slot to fill, its type code, and the rule that
// gives its element count once PtWork and gSlice are known.
struct DirEntryDesc {
    int index;
    int type;
    Count count;
};

// entryCount is one past the highest slot used, not the number of rows: kDir71 has 6 rows, but its
// last slot is 12, so its count is 13.
struct DirLayoutDesc {
    int entryCount;
    std::span<const DirEntryDesc> entries;
};

// The pulsed detection techniques keep the raw pre/post pulse currents of gPulseYY
// (types 81..84 = columns 1..4); AC voltammetry keeps its slices (type 64).
constexpr DirEntryDesc kDir71[] = {{2, 20, Count::Zero}, {4, 5, Count::One},     {6, 32, Count::Zero},
                                   {8, 49, Count::Zero}, {11, 81, Count::PtWork}, {12, 82, Count::PtWork}};
constexpr DirEntryDesc kDir72[] = {{2, 20, Count::Zero},   {4, 5, Count::One},      {6, 32, Count::Zero},
                                   {8, 49, Count::Zero},   {11, 81, Count::PtWork}, {12, 82, Count::PtWork},
                                   {13, 83, Count::PtWork}, {14, 84, Count::PtWork}};
constexpr DirEntryDesc kDirAc[] = {{2, 20, Count::Zero},
                                   {4, 5, Count::Two},
                                   {6, 32, Count::Zero},
                                   {8, 49, Count::Zero},
                                   {10, 64, Count::SlicesTimesPtWork}};

// `SetDirEntry`.
void setDirEntry(SectionDir& dir, int index, std::int64_t count, int type, std::int64_t slice)
{
    SectionDirEntry& e = dir.entries[static_cast<size_t>(index)];
    e.count = count;
    e.type = type;
    e.elementSize = kv8::dirElementSize(type);
    // Data is padded to whole 256-byte units: 1000 elements of type 81 take 4000 bytes and get
    // 4096. An entry without elements keeps size 0, so it does not move the entries behind it.
    e.size = count > 0 ? ceil256(count * e.elementSize) : 0;
    e.slices = type == 64 ? slice : 0;
}

} // namespace

// For code 71 with PtWork 100 this is 1024 for the head, 256 for the single 32-byte element of
// entry 4, and 512 for each of entries 11 and 12, 2304 in all.
std::int64_t SectionDir::totalSize() const
{
    std::int64_t total = kv8::kDirHeadSize;
    for (int i = 0; i < entryCount; ++i)
        total += entries[static_cast<size_t>(i)].size;
    return total;
}

std::int64_t SectionDir::dataOffset(int i) const
{
    std::int64_t at = kv8::kDirHeadSize;
    // Empty entries add nothing, so for code 71 entry 11 starts at 1024 + 256 = 1280.
    for (int j = 0; j < i; ++j)
        at += entries[static_cast<size_t>(j)].size;
    return at;
}

std::array<std::int32_t, kv8::kDirHeadEntries> SectionDir::head() const
{
    // Starts zeroed, so head words with no assignment below, and the last three words of each
    // entry, come out as 0.
    std::array<std::int32_t, kv8::kDirHeadEntries> h{};
    h[0] = static_cast<std::int32_t>(totalSize());
    h[1] = kv8::kDirHeadSize;
    h[4] = entryCount;
    h[8] = technicCode;
    // All 30 slots are written, not just the first entryCount; the last one takes words 248..255
    // and so ends exactly at the end of the 256-word head.
    for (int i = 0; i < kv8::kDirEntries; ++i) {
        const SectionDirEntry& e = entries[static_cast<size_t>(i)];
        const size_t at = static_cast<size_t>(kv8::kDirEntryFirst + 8 * i);
        h[at + 0] = static_cast<std::int32_t>(e.size);
        h[at + 1] = static_cast<std::int32_t>(e.count);
        h[at + 2] = e.elementSize;
        h[at + 3] = e.type;
        h[at + 4] = static_cast<std::int32_t>(e.slices);
    }
    return h;
}

bool SectionDir::representable() const
{
    for (const SectionDirEntry& e : entries)
        if (!fits(e.size) || !fits(e.count) || !fits(e.slices))
            return false;
    return fits(totalSize());
}

SectionDir BuildSectionDir(std::int32_t code, std::int64_t ptWork, std::int64_t slice)
{
    SectionDir dir;
    dir.technicCode = code;
    DirLayoutDesc desc{0, {}};
    if (code == 71) {
        dir.texts[0] = "1111111111111111";
        desc = {13, kDir71};
    } else if (code == 72) {
        dir.texts[0] = "2222222222222222";
        desc = {15, kDir72};
    } else if (code >= 111 && code <= 115) {
        dir.texts[0] = "0123456789ABCDEF";
        dir.texts[1] = QByteArray("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF").left(32);
        desc = {11, kDirAc};
    }
    dir.entryCount = desc.entryCount;
    for (const DirEntryDesc& s : desc.entries) {
        std::int64_t count = 0;
        switch (s.count) {
        case Count::Zero: count = 0; break;
        case Count::One: count = 1; break;
        case Count::Two: count = 2; break;
        case Count::PtWork: count = ptWork; break;
        // The product is formed in 64 bits, so one beyond int32 keeps its value for
        // representable() to reject.
        case Count::SlicesTimesPtWork: count = slice * ptWork; break;
        }
        setDirEntry(dir, s.index, count, s.type, slice);
    }
    return dir;
}

bool DataFileLayout::representable() const
{
    // The end marker is the last offset; every other offset lies at or before it.
    return std::all_of(sectionTable.begin(), sectionTable.end(), [](std::int64_t v) { return fits(v); })
        && fits(fileSize());
}

std::array<std::int32_t, kv8::kSectionTableEntries> DataFileLayout::sectionTableWords() const
{
    std::array<std::int32_t, kv8::kSectionTableEntries> w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<std::int32_t>(sectionTable[i]);
    return w;
}

std::vector<FileBlock> DataFileLayout::blocks(bool headerOnly) const
{
    std::vector<FileBlock> b = {
        {BlockKind::Header, 0, kv8::kHeaderOffset, kv8::kHeaderSize},
        {BlockKind::SectionTable, 0, kv8::kSectionTableOffset, kv8::kSectionTableSize},
        {BlockKind::HeadGap, 0, kv8::kSectionTableOffset + kv8::kSectionTableSize,
         kv8::kKeyTableOffset - (kv8::kSectionTableOffset + kv8::kSectionTableSize)},
        {BlockKind::ParaKeyTable, 0, kv8::kKeyTableOffset, kv8::kSection1Offset - kv8::kKeyTableOffset},
        {BlockKind::Section1, 0, kv8::kSection1Offset, kv8::kStepTablesOffset - kv8::kSection1Offset},
        {BlockKind::StepTables, 0, kv8::kStepTablesOffset, kv8::kBatteryLimitsOffset - kv8::kStepTablesOffset},
        {BlockKind::BatteryLimits, 0, kv8::kBatteryLimitsOffset,
         kv8::kResultTableOffset - kv8::kBatteryLimitsOffset},
        {BlockKind::ResultTable, 0, kv8::kResultTableOffset, kv8::kHeadSize - kv8::kResultTableOffset},
    };
    if (headerOnly)
        return b;
    // Blocks of size 0, such as channels a technique does not store, stay in the list, so
    // consecutive blocks may share an offset.
    for (int k = 0; k < kv8::kStoredChannels; ++k)
        b.push_back({BlockKind::Channel, k, channelOffset(k), channelSize[static_cast<size_t>(k)]});
    for (int k = 0; k < kv8::kTextBlocks; ++k)
        b.push_back({BlockKind::TextBlock, k, textsOffset() + kv8::kTextBlockSize * k, kv8::kTextBlockSize});
    b.push_back({BlockKind::RemarkTexts, 0, sectionTable[kv8::kEntryRemark1], kv8::kRemark1Size});
    b.push_back({BlockKind::DisplayTables, 0, sectionTable[kv8::kEntryRemark2], kv8::kRemark2Size});
    for (int k = 1; k <= kv8::kOverlays; ++k)
        b.push_back({BlockKind::Overlay, k, overlayOffset(k), overlaySize[static_cast<size_t>(k)]});
    b.push_back({BlockKind::SectionDir, 0, directoryOffset(), directorySize});
    b.push_back({BlockKind::EndMarker, 0, endMarkerOffset(), kv8::kEndMarkerSize});
    return b;
}

// With PtWork 100, three stored channels, no overlays and a 1024-byte directory, the channels take
// 3 × 512 from 8192, the texts start at 9728, remark block 1 at 10240, remark block 2 at 14336,
// the directory at 15360 and the end marker at 16384, giving a file of 16400 bytes.
DataFileLayout BuildSectionTable(std::int64_t ptWork, const ChannelFlags& flags,
                                 const std::array<std::int32_t, kv8::kOverlays + 1>& saveSlotCount,
                                 std::int64_t directorySize)
{
    DataFileLayout l;
    auto& t = l.sectionTable;
    for (size_t i = 0; i < kv8::kSectionOffsets.size(); ++i)
        t[i] = kv8::kSectionOffsets[i];
    for (int i = static_cast<int>(kv8::kSectionOffsets.size()); i < 16; ++i)
        t[static_cast<size_t>(i)] = kv8::kHeadSize; // sections 5..15 are empty

    const std::int64_t channelBytes = ceil256(4 * std::max<std::int64_t>(ptWork, 0));
    std::int64_t at = kv8::kFirstChannelOffset;
    for (int k = 0; k < 16; ++k) {
        // The offset is recorded before the size is added, so a channel that is not stored gets
        // the offset of the next one, and channel entries 5..15 get the end of the last channel.
        t[static_cast<size_t>(kv8::kEntryChannels + k)] = at;
        if (k < kv8::kStoredChannels) {
            const std::int64_t size = flags.stored[static_cast<size_t>(k)] ? channelBytes : 0;
            l.channelSize[static_cast<size_t>(k)] = size;
            at += size;
        }
    }
    for (int k = 0; k < 16; ++k) {
        t[static_cast<size_t>(kv8::kEntryTextBlocks + k)] = at;
        if (k < kv8::kTextBlocks)
            at += kv8::kTextBlockSize;
    }
    t[kv8::kEntryRemark1] = at;
    at += kv8::kRemark1Size;
    t[kv8::kEntryRemark2] = at;
    at += kv8::kRemark2Size;
    t[kv8::kEntryOverlays] = at; // overlay block 0 exists only as an offset
    for (int k = 1; k <= kv8::kOverlays; ++k) {
        t[static_cast<size_t>(kv8::kEntryOverlays + k)] = at;
        const std::int64_t count = std::max<std::int64_t>(saveSlotCount[static_cast<size_t>(k)], 0);
        // Points are 12 bytes, so 30 of them make 360 bytes and take 512.
        const std::int64_t size = ceil256(kv8::kOverlayPointSize * count);
        l.overlaySize[static_cast<size_t>(k)] = size;
        at += size;
    }
    t[kv8::kEntryDirectory] = at;
    l.directorySize = directorySize;
    // No rounding here: the directory size has to arrive as a multiple of 256 already, which
    // SectionDir::totalSize() yields, or the end marker would leave the 256-byte grid.
    at += directorySize;
    t[kv8::kEntryEndMarker] = at;
    return l;
}

} // namespace kvn
