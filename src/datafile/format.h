#pragma once

// Byte layout of the workstation data file ".kv8" (version 4). Everything here is pure:
// constants, the few encodings the file uses and the per-technique tables that decide
// what a file holds. The layout model (layout.h) and the writer build on it.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

namespace kvn {

// Every block of the file starts at a multiple of 128 and the variable blocks take room
// in units of 256 bytes.
constexpr std::int64_t ceil256(std::int64_t x) { return ((x + 255) / 256) * 256; }

namespace kv8 {

constexpr int kFormatVersion = 4;

// Fixed part of the file (offsets from the start).
constexpr int kHeaderOffset = 0;
constexpr int kHeaderSize = 256;
constexpr int kHeaderText1Size = 64;
constexpr int kHeaderText2Size = 64;
constexpr int kTagsOffset = 128;
constexpr int kTagCount = 32;
constexpr int kTagSize = 4;
constexpr int kSectionTableOffset = 256;
constexpr int kSectionTableEntries = 61;
constexpr int kSectionTableSize = 4 * kSectionTableEntries; // 244, then 12 zero bytes
constexpr int kKeyTableOffset = 512;
constexpr int kKeyTableSlots = 128;
constexpr int kKeyEntrySize = 32;
constexpr int kKeyFieldSize = 16;
constexpr int kSection1Offset = 4608;
constexpr int kStepTablesOffset = 5120;
constexpr int kBatteryLimitsOffset = 5632;
constexpr int kResultTableOffset = 6144;
constexpr int kHeadSize = 8192; // end of section 4: all a header-only file holds
constexpr int kFirstChannelOffset = kHeadSize;

constexpr std::array<int, 5> kSectionOffsets = {kKeyTableOffset, kSection1Offset, kStepTablesOffset,
                                                kBatteryLimitsOffset, kResultTableOffset};

// Section table entries.
constexpr int kEntrySections = 0;     // 0..15
constexpr int kEntryChannels = 16;    // 16..31
constexpr int kEntryTextBlocks = 32;  // 32..47
constexpr int kEntryRemark1 = 48;
constexpr int kEntryRemark2 = 49;
constexpr int kEntryOverlays = 50;    // 50..58, block 0 always empty
constexpr int kEntryDirectory = 59;
constexpr int kEntryEndMarker = 60;

constexpr int kStoredChannels = 5;    // gWorkX, gWorkY, gWorkY2, gWorkY3, gWorkY4
constexpr int kTextBlocks = 4;
constexpr int kTextBlockSize = 128;
constexpr int kRemark1Size = 4096;
constexpr int kRemarkSlotSize = 64;
constexpr int kRemarkSlots = 64;
constexpr int kMemo1Lines = 32;
constexpr int kMemo2Lines = 16;
constexpr int kSlotCaptions = 16;
constexpr int kRemark2Size = 1024;
constexpr int kDisplayTables = 16;
constexpr int kDisplayTableElements = 16;
constexpr int kOverlaySlotTable = 12; // display table that is the overlay point counts
constexpr int kOverlays = 8;
constexpr int kOverlayPointSize = 12; // X, Y, Y2 as float32

constexpr int kDirHeadEntries = 256;
constexpr int kDirHeadSize = 4 * kDirHeadEntries;
constexpr int kDirEntries = 30;
constexpr int kDirEntryFirst = 16;    // entry i at head elements 16 + 8i .. 23 + 8i
constexpr int kDirTextSize = 32;
constexpr int kDirTexts = 9;
constexpr int kEndMarkerSize = 16;
constexpr std::int16_t kEndMarkerValue = 26;

// Index of the 161 storage mark in gBatLimit (file position 31 of section 3).
constexpr int kStorageMarkElement = 124;

// File position p of section 3 holds element 4 × (p mod 32) + (p div 32) of gBatLimit.
constexpr int batteryLimitElement(int filePosition) { return 4 * (filePosition % 32) + filePosition / 32; }
// The result table is stored column by column: element (r, c) at float 32c + r.
constexpr int resultTablePosition(int row, int column) { return 32 * column + row; }
constexpr int resultTableElement(int row, int column) { return 16 * row + column; }

// What a file of each format version holds (tag 1). Version 4 is what this program
// writes; 5 and above are read as 4.
struct VersionTraits {
    int sectionTableEntries = 0; // 49, 49, 59, 61
    bool keySlotsFromTag8 = false; // else 64 slots whose entry 0 value is the key count
    bool remarkTexts = false;      // remark block 1 is read from version 3 on
    bool displayAndOverlays = false;
    bool directory = false;        // section directory and end marker
    bool newer = false;            // above the version written here
};
VersionTraits versionTraits(int version);
constexpr int kVersion1KeySlots = 64;

// Bytes per element of a section directory entry, by its type code; 0 for unknown types.
int dirElementSize(int typeCode);

// Texts the program itself writes.
inline constexpr char kHeaderText1[] = "KV8                     KVN7720 Electrochemistry Workstation.";
inline constexpr char kHeaderMaker[] = "Varden Quelnova Electronic Co., Ltd. ";
inline constexpr char kRegKey[] = "Reg0";

} // namespace kv8

// The five channel flags of a technique: which of gWorkX, gWorkY, gWorkY2, gWorkY3,
// gWorkY4 its files store.
struct ChannelFlags {
    std::array<bool, kv8::kStoredChannels> stored{};
    int count() const;
    bool operator==(const ChannelFlags&) const = default;
};

// Codes 31..44 keep all five channels, 82 and 84 channels 0 and 1, 161 only channel 1
// (channels 0 and 2 are rebuilt on reading), every other code channels 0..2.
ChannelFlags SetTechnicChannels(std::int32_t technicCode);

// --- Encodings --------------------------------------------------------------------------

// A text in a fixed field of n bytes: code page 936, cut at n bytes (never through a
// double-byte character), padded with blanks.
QByteArray fixedText(const QString& text, int n);
QByteArray fixedAscii(const QByteArray& ascii, int n);
// A length-prefixed text in a slot of n bytes: int16 byte count, the bytes, zero padding.
QByteArray prefixedText(const QString& text, int n);

inline void putI32(char* at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    at[0] = static_cast<char>(u & 0xFF);
    at[1] = static_cast<char>((u >> 8) & 0xFF);
    at[2] = static_cast<char>((u >> 16) & 0xFF);
    at[3] = static_cast<char>((u >> 24) & 0xFF);
}
inline void putU32(char* at, std::uint32_t v) { putI32(at, static_cast<std::int32_t>(v)); }
inline void putI16(char* at, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<char>(u & 0xFF);
    at[1] = static_cast<char>((u >> 8) & 0xFF);
}
inline void putF32(char* at, float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    putU32(at, u);
}
inline std::int32_t getI32(const char* at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(at[0]))
                                     | static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 8
                                     | static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 16
                                     | static_cast<std::uint32_t>(static_cast<unsigned char>(at[3])) << 24);
}
inline float getF32(const char* at)
{
    const auto u = static_cast<std::uint32_t>(getI32(at));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

} // namespace kvn
