/*
 * Checks the byte layout of the data file against numbers worked out by hand, without writing a
 * file. The table-driven tests chain the real steps: the technique code gives the directory and
 * the channel flags, and the directory's total size then goes into the section table along with
 * the point and overlay counts. One test compares absolute offsets, the other walks the resulting
 * blocks in order. The remaining tests pin the inputs to that chain and its neighbours: directory
 * entries, channel flags, format version traits and text encodings.
 */
#include "datafile/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn {
namespace {

using Counts = std::array<std::int32_t, kv8::kOverlays + 1>;

// One row of the table. T, D and E chain together: T is where the channels end, D = T + 5632 + the
// padded overlays, and E = D + dirTotal. A changed block size therefore moves every later number
// in the row.
struct LayoutCase {
    const char* name;
    std::int32_t code;
    std::int64_t ptWork;
    // Multiplies the point count in the directory only; the channel sizes depend on ptWork alone.
    std::int64_t slice;
    // Indexed by overlay number 1..8; element 0 stays zero in these rows.
    Counts overlays;
    std::array<std::int64_t, 5> channels; // section table entries 16..20
    std::int64_t T;
    // An empty overlay has the same offset as the next one. With 22 points in overlay 1, 264 bytes
    // round up to 512, so entry 52 is 26112 + 512 = 26624.
    std::array<std::int64_t, 8> overlayOffsets; // entries 51..58
    std::int64_t D;
    std::int64_t dirTotal;
    std::int64_t E;
};

// Offsets worked out by hand from the block sizes: channels ceil256(4 × PtWork), texts 512,
// remark blocks 4096 and 1024, overlays ceil256(12 × count), the directory head 1024.
const LayoutCase kCases[] = {
    {"cv13_1000", 13, 1000, 0, {}, {8192, 12288, 16384, 20480, 20480}, 20480,
     {26112, 26112, 26112, 26112, 26112, 26112, 26112, 26112}, 26112, 1024, 27136},
    {"ptwork0", 13, 0, 0, {}, {8192, 8192, 8192, 8192, 8192}, 8192,
     {13824, 13824, 13824, 13824, 13824, 13824, 13824, 13824}, 13824, 1024, 14848},
    {"ptwork64_no_padding", 11, 64, 0, {}, {8192, 8448, 8704, 8960, 8960}, 8960,
     {14592, 14592, 14592, 14592, 14592, 14592, 14592, 14592}, 14592, 1024, 15616},
    {"ac111_slice4", 111, 100, 4, {}, {8192, 8704, 9216, 9728, 9728}, 9728,
     {15360, 15360, 15360, 15360, 15360, 15360, 15360, 15360}, 15360, 3072, 18432},
    {"pulse71_100", 71, 100, 0, {}, {8192, 8704, 9216, 9728, 9728}, 9728,
     {15360, 15360, 15360, 15360, 15360, 15360, 15360, 15360}, 15360, 2304, 17664},
    // 21 points: 252 bytes of data and 4 of padding; an empty overlay takes no room.
    {"overlay3_21pts", 13, 1000, 0, {0, 0, 0, 21, 0, 0, 0, 0, 0}, {8192, 12288, 16384, 20480, 20480}, 20480,
     {26112, 26112, 26112, 26368, 26368, 26368, 26368, 26368}, 26368, 1024, 27392},
    {"overlays_1_and_8", 13, 1000, 0, {0, 22, 0, 0, 0, 0, 0, 0, 1}, {8192, 12288, 16384, 20480, 20480}, 20480,
     {26112, 26624, 26624, 26624, 26624, 26624, 26624, 26624}, 26880, 1024, 27904},
    {"cycling161_only_y", 161, 1000, 0, {}, {8192, 8192, 12288, 12288, 12288}, 12288,
     {17920, 17920, 17920, 17920, 17920, 17920, 17920, 17920}, 17920, 1024, 18944},
    {"squarewave31_five", 31, 1000, 0, {}, {8192, 12288, 16384, 20480, 24576}, 28672,
     {34304, 34304, 34304, 34304, 34304, 34304, 34304, 34304}, 34304, 1024, 35328},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LayoutCase. Without it a failure would print the row as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, OffsetsMatchTheHandComputedTable)
{
    const LayoutCase& c = GetParam();
    const SectionDir dir = BuildSectionDir(c.code, c.ptWork, c.slice);
    // The directory has to be built first, because its total size fixes the last table entry and
    // the file size.
    const DataFileLayout l = BuildSectionTable(c.ptWork, SetTechnicChannels(c.code), c.overlays, dir.totalSize());
    // ASSERT stops here on failure, since the offsets below mean nothing once a value does not fit
    // the file's integers.
    ASSERT_TRUE(l.representable());
    const auto& t = l.sectionTable;

    EXPECT_EQ(t[0], 512);
    EXPECT_EQ(t[1], 4608);
    EXPECT_EQ(t[2], 5120);
    EXPECT_EQ(t[3], 5632);
    EXPECT_EQ(t[4], 6144);
    for (int i = 5; i < 16; ++i)
        EXPECT_EQ(t[i], 8192) << "section " << i;
    // A channel that is not stored takes no room but still has an entry. For code 161 entries 16
    // and 17 are both 8192, and the 4096 bytes of the second channel put entry 18 at 12288.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(t[16 + k], c.channels[k]) << "channel " << k;
    for (int k = 21; k < 32; ++k)
        EXPECT_EQ(t[k], c.T) << "empty channel entry " << k;
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(t[32 + b], c.T + 128 * b) << "text block " << b;
    for (int b = 36; b < 48; ++b)
        EXPECT_EQ(t[b], c.T + 512) << "empty text block entry " << b;
    // The two remark blocks fill 4096 + 1024 bytes after the 512 bytes of texts, hence T + 4608
    // and T + 5632 for the entries that follow.
    EXPECT_EQ(t[48], c.T + 512);
    EXPECT_EQ(t[49], c.T + 4608);
    EXPECT_EQ(t[50], c.T + 5632);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(t[50 + k], c.overlayOffsets[k - 1]) << "overlay " << k;
    EXPECT_EQ(t[59], c.D);
    EXPECT_EQ(dir.totalSize(), c.dirTotal);
    EXPECT_EQ(t[60], c.E);
    // Sixteen more bytes follow the position in entry 60.
    EXPECT_EQ(l.fileSize(), c.E + 16);
}

// The writer streams the blocks one after the other, so they must tile the file with no
// overlap and no hole, each starting on a 128-byte boundary.
TEST_P(LayoutTable, BlocksTileTheFile)
{
    const LayoutCase& c = GetParam();
    const SectionDir dir = BuildSectionDir(c.code, c.ptWork, c.slice);
    const DataFileLayout l = BuildSectionTable(c.ptWork, SetTechnicChannels(c.code), c.overlays, dir.totalSize());
    std::int64_t at = 0;
    for (const FileBlock& b : l.blocks()) {
        EXPECT_EQ(b.offset, at) << static_cast<int>(b.kind) << "/" << b.index;
        // These two kinds are exempt from the alignment check, but not from the check for gaps and
        // overlaps.
        if (b.kind != BlockKind::HeadGap && b.kind != BlockKind::SectionTable) {
            EXPECT_EQ(b.offset % 128, 0) << static_cast<int>(b.kind) << "/" << b.index;
        }
        // The end of this block is the offset expected of the next, so a hole or an overlap shows
        // up at the block after it.
        at = b.offset + b.size;
    }
    EXPECT_EQ(at, l.fileSize());

    // With true, the list ends where the channel data begins, at 8192.
    const auto head = l.blocks(true);
    EXPECT_EQ(head.back().offset + head.back().size, 8192);
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Examples, LayoutTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectionDir, AcVoltammetryKeepsTextsAndSlices)
{
    const SectionDir d = BuildSectionDir(111, 100, 4);
    EXPECT_EQ(d.entryCount, 11);
    EXPECT_EQ(d.entries[4], (SectionDirEntry{256, 2, 32, 5, 0}));
    // 100 points × 4 slices = 400 values of 4 bytes, 1600 bytes, padded to 1792.
    EXPECT_EQ(d.entries[10], (SectionDirEntry{1792, 400, 4, 64, 4}));
    // An entry without data keeps its element size and its fourth field; only the byte size and
    // the count are zero.
    EXPECT_EQ(d.entries[2], (SectionDirEntry{0, 0, 4, 20, 0}));
    EXPECT_EQ(d.entries[6], (SectionDirEntry{0, 0, 4, 32, 0}));
    EXPECT_EQ(d.entries[8], (SectionDirEntry{0, 0, 4, 49, 0}));
    EXPECT_EQ(d.texts[0], "0123456789ABCDEF");
    EXPECT_EQ(d.texts[1], "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(d.dataOffset(4), 1024);
    // Offsets count from the start of the directory. Entry 4 takes the first 256 bytes after the
    // 1024-byte head, and the empty entries between add nothing.
    EXPECT_EQ(d.dataOffset(10), 1024 + 256);

    const auto h = d.head();
    EXPECT_EQ(h[0], 3072);
    EXPECT_EQ(h[1], 1024);
    EXPECT_EQ(h[4], 11);
    EXPECT_EQ(h[8], 111);
    // Entry 10 at head elements 96..103.
    EXPECT_EQ(std::vector<std::int32_t>(h.begin() + 96, h.begin() + 104),
              (std::vector<std::int32_t>{1792, 400, 4, 64, 4, 0, 0, 0}));
    // The head has room for 30 entries of 8 elements after its first 16, 256 elements in all.
    // Element 3 of an entry is its fourth field, which must be zero past entryCount.
    for (int i = 11; i < 30; ++i)
        EXPECT_EQ(h[16 + 8 * i + 3], 0) << "unused entry " << i;
}

TEST(SectionDir, PulsedDetectionKeepsPulseColumns)
{
    const SectionDir d71 = BuildSectionDir(71, 100, 0);
    EXPECT_EQ(d71.entryCount, 13);
    EXPECT_EQ(d71.entries[4], (SectionDirEntry{256, 1, 32, 5, 0}));
    EXPECT_EQ(d71.entries[11], (SectionDirEntry{512, 100, 4, 81, 0}));
    EXPECT_EQ(d71.entries[12], (SectionDirEntry{512, 100, 4, 82, 0}));
    EXPECT_EQ(d71.totalSize(), 2304);
    EXPECT_EQ(d71.texts[0], "1111111111111111");

    // Code 72 has four columns where 71 has two, which makes two more entries and 1024 more bytes.
    const SectionDir d72 = BuildSectionDir(72, 100, 0);
    EXPECT_EQ(d72.entryCount, 15);
    EXPECT_EQ(d72.entries[14], (SectionDirEntry{512, 100, 4, 84, 0}));
    EXPECT_EQ(d72.totalSize(), 1024 + 256 + 4 * 512);
    EXPECT_EQ(d72.texts[0], "2222222222222222");

    // The slice count of 4 has no effect for this code: there are no entries, yet the head is
    // still present and carries the code.
    const SectionDir plain = BuildSectionDir(13, 100, 4);
    EXPECT_EQ(plain.entryCount, 0);
    EXPECT_EQ(plain.totalSize(), 1024);
    EXPECT_EQ(plain.head()[8], 13);
}

TEST(SectionDir, CountsBeyondTheFileRangeAreNotRepresentable)
{
    // 1280000 × 4000 is 5.12 billion values, beyond a 32-bit count; with 16 slices it is 20.48
    // million, or about 82 MB, which fits.
    EXPECT_FALSE(BuildSectionDir(111, 1280000, 4000).representable());
    EXPECT_TRUE(BuildSectionDir(111, 1280000, 16).representable());
}

TEST(ChannelFlags, ByTechniqueCode)
{
    using F = std::array<bool, 5>;
    const struct {
        int code;
        F stored;
    } cases[] = {
        {31, {true, true, true, true, true}},     {44, {true, true, true, true, true}},
        {30, {true, true, true, false, false}},   {45, {true, true, true, false, false}},
        {82, {true, true, false, false, false}},  {84, {true, true, false, false, false}},
        {83, {true, true, true, false, false}},   {161, {false, true, false, false, false}},
        {11, {true, true, true, false, false}},   {0, {true, true, true, false, false}},
    };
    // Code 0 expects the same three channels as code 11.
    for (const auto& c : cases)
        EXPECT_EQ(SetTechnicChannels(c.code).stored, c.stored) << c.code;
    EXPECT_EQ(SetTechnicChannels(31).count(), 5);
    EXPECT_EQ(SetTechnicChannels(161).count(), 1);
}

TEST(FormatVersions, WhatEachVersionHolds)
{
    // The entry counts follow the table's order: 59 entries end with overlay 8 at index 58, and 61
    // add the directory start and end at 59 and 60.
    const struct {
        int version;
        int entries;
        bool tag8, remarks, overlays, directory, newer;
    } cases[] = {
        {1, 49, false, false, false, false, false}, {2, 49, true, false, false, false, false},
        {3, 59, true, true, true, false, false},    {4, 61, true, true, true, true, false},
        {5, 61, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        const kv8::VersionTraits t = kv8::versionTraits(c.version);
        EXPECT_EQ(t.sectionTableEntries, c.entries) << c.version;
        EXPECT_EQ(t.keySlotsFromTag8, c.tag8) << c.version;
        EXPECT_EQ(t.remarkTexts, c.remarks) << c.version;
        EXPECT_EQ(t.displayAndOverlays, c.overlays) << c.version;
        EXPECT_EQ(t.directory, c.directory) << c.version;
        EXPECT_EQ(t.newer, c.newer) << c.version;
    }
}

TEST(Encodings, FixedAndPrefixedTexts)
{
    // Short text is padded with spaces here, while the prefixed form below pads with zero bytes.
    EXPECT_EQ(fixedText(QStringLiteral("ab"), 4), QByteArray("ab  "));
    // A cut never splits a double-byte character: 主曲线 is 6 bytes in code page 936.
    EXPECT_EQ(fixedText(QStringLiteral("主曲线"), 5), QByteArray("\xD6\xF7\xC7\xFA ", 5));
    const QByteArray p = prefixedText(QStringLiteral("主曲线"), 64);
    ASSERT_EQ(p.size(), 64);
    // The length comes first as two bytes, low byte first. The explicit size of 8 is needed
    // because the literal contains a zero byte.
    EXPECT_EQ(p.left(8), QByteArray("\x06\x00\xD6\xF7\xC7\xFA\xCF\xDF", 8));
    EXPECT_EQ(p.mid(8), QByteArray(56, '\0'));
    // At most n - 2 bytes of text in a slot.
    const QByteArray longSlot = prefixedText(QString(200, QChar('x')), 128);
    EXPECT_EQ(longSlot.size(), 128);
    // 128 - 2 = 126 = 0x7E: the prefix holds the length after the cut, not the 200 characters
    // passed in.
    EXPECT_EQ(longSlot.left(2), QByteArray("\x7E\x00", 2));
}

} // namespace
} // namespace kvn
