#pragma once

// The data files' own process-wide state: what the writer builds on each save and what the
// reader fills and later saves carry on.

#include "datafile/format.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace kvn {

// `ParaKeyEntry`: a 16-byte key and a 16-byte value text, both fixed fields (blank padded;
// an entry never given a value is all zero bytes).
struct ParaKeyEntry {
    std::array<char, kv8::kKeyFieldSize> key{};
    std::array<char, kv8::kKeyFieldSize> value{};
    bool operator==(const ParaKeyEntry&) const = default;
};

// `gParaKeyTable`: entries 0..128, of which 0..127 are written; entry 0 is "Reg0", the keys
// follow from entry 1.
struct ParaKeyTable {
    std::array<ParaKeyEntry, kv8::kKeyTableSlots + 1> entries{};
    int count = 0;
};

// `gDisplayTables`: sixteen tables of sixteen 4-byte elements, each element the raw bits of
// its int32 or float32 variable. Table 12 is never taken from here: the writer stores
// `gSaveSlotCount` in its place.
using DisplayTables = std::array<std::array<std::uint32_t, kv8::kDisplayTableElements>, kv8::kDisplayTables>;

struct DataFileState {
    ChannelFlags gChannelFlags;
    std::array<std::int32_t, kv8::kDirHeadEntries> gSectionDir{};
    std::array<QByteArray, kv8::kDirTexts> gDirTexts;
    ParaKeyTable gParaKeyTable;
    // Legend captions of curve slots 0..15; 0..8 are set by each save, 9..15 carried from
    // the last file read.
    std::array<QString, kv8::kSlotCaptions> gSlotCaption;
    QString gFileText1;
    QString gFileText3;
    DisplayTables gDisplayTables{};
    // Stored point count of overlay slots 1..8 (element 0 stays 0), set by the save
    // preparation.
    std::array<std::int32_t, kv8::kOverlays + 1> gSaveSlotCount{};
};

} // namespace kvn
