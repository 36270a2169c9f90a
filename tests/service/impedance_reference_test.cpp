/*
 * Checks how the reference tables of modulus and phase are packed into three 512-byte EEPROM
 * images, unpacked, verified by check sums and written to a file. Most tests share a fixture whose
 * `ref` holds both tables and images: a test sets the format number, calls TableToImage, disturbs
 * the tables or images, then calls ImageToTable or CheckImages. The format must be set before
 * packing, because it goes into byte 3 of the A image and counts in that image's sum. User
 * messages land in a scripted recorder, which shows what was reported and in which order.
 */
#include "service/calibration/impedance_reference.h"

#include "core/user_messages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kvn;
using namespace kvn::service;

namespace {

using R = CalibReference;
// One unit of an image word: 1.0 is stored as 0xC000, which is 0x4000 = 16384 words above the zero
// at 0x8000. Rounding to the nearest word is off by at most half of this, so it serves as the
// tolerance for stored elements.
constexpr float kStep = 1.0f / 16384;

// The recorder is a member, so the global pointer to it has to be cleared before the fixture goes
// away.
struct ReferenceTest : ::testing::Test {
    void SetUp() override { UserMessages::setCurrent(&messages); }
    void TearDown() override { UserMessages::setCurrent(nullptr); }

    // Tables of distinct values inside the stored range.
    void fillTables()
    {
        // The fixed seed makes a failure repeatable. The limit of 1.9 stays clear of 2, where
        // ImageWord clamps and a packed value could not be recovered.
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> dist(-1.9f, 1.9f);
        for (auto& t : ref.modulus)
            for (float& v : t)
                v = dist(gen);
        for (auto& t : ref.phase)
            for (float& v : t)
                v = dist(gen);
    }

    // Whether an element travels in the images.
    static bool stored(R r, int band, int point)
    {
        // With 24 points to a band this makes 3 x 24 + 2 x 12 = 96 elements for the 1000 ohm
        // reference and 3 x 12 = 36 for the others. An element takes four bytes, and the A image
        // has room for 88 of the 96 in bytes 16 to 367; the remaining eight, from band 11 point 8
        // on, start at byte 32 of the Qq image.
        const bool even = point % 2 == 0;
        if (r == R::R1000)
            return (band >= 7 && band <= 9) || (band >= 10 && band <= 11 && even);
        return band >= 9 && band <= 11 && even;
    }

    // Both ends are included. A range whose check byte is right sums to 255, not 0.
    static int sum(const EepromImage& image, int first, int last)
    {
        int s = 0;
        for (int i = first; i <= last; ++i)
            s += image[i];
        return s % 256;
    }

    ScriptedMessages messages;
    ImpedanceReference ref;
};

} // namespace

TEST(ImageWord, RuleAtTheEdgesAndHalves)
{
    // A halfway value goes to the even word: 1/32768 is half a word and stays at 0x8000, while
    // 3/32768 is one and a half words and becomes 0x8002. 2.0 would need 0x10000, so it is clamped
    // to 0xFFFF like everything above it.
    struct Row {
        float v;
        std::uint16_t w;
    } rows[] = {{2.0f, 0xFFFF},      {-2.0f, 0x0000},   {0.0f, 0x8000}, {1.0f / 32768, 0x8000},
                {3.0f / 32768, 0x8002}, {100.0f, 0xFFFF}, {-100.0f, 0x0000}, {1.0f, 0xC000}};
    for (const Row& r : rows) {
        EXPECT_EQ(ImageWord(r.v), r.w) << r.v;
    }
    EXPECT_FLOAT_EQ(WordValue(0xC000), 1.0f);
    EXPECT_FLOAT_EQ(WordValue(0x0000), -2.0f);
}

TEST_F(ReferenceTest, PackedImagesHoldTheirZerosAndCheckBytes)
{
    fillTables();
    ref.gImpeCalVersion = 3;
    TableToImage(ref, 0x80);
    const EepromImage& a = ref.gEepromImageA;
    EXPECT_EQ(a[0], 0x80);
    EXPECT_EQ(a[3], 3);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[5], 100);
    EXPECT_EQ(a[6], 20);
    EXPECT_EQ(a[7], 5);
    for (int i : {1, 2})
        EXPECT_EQ(a[i], 0) << i;
    // 368 is the first byte after the 88 records that start at 16. Byte 511 is left out of the
    // last range; the sum over the whole image covers it.
    for (auto [first, last] : {std::pair{8, 15}, {368, 383}, {496, 510}})
        for (int i = first; i <= last; ++i)
            EXPECT_EQ(a[i], 0) << i;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(ref.gEepromImageY[i], 0) << i;
    EXPECT_EQ(sum(a, 0, 511), 255);
    EXPECT_EQ(sum(ref.gEepromImageY, 192, 511), 255);
    // The two Qq ranges overlap in bytes 192 to 255, so a change there upsets both sums. Packing
    // has to settle both at once.
    EXPECT_EQ(sum(ref.gEepromImageQq, 32, 255), 255);
    EXPECT_EQ(sum(ref.gEepromImageQq, 192, 511), 255);
    // The first record of the A image: 1000 ohm, band 7 point 0, modulus then phase.
    EXPECT_EQ(a[16] << 8 | a[17], ImageWord(ref.mod(R::R1000)[calIndex(7, 0)]));
    EXPECT_EQ(a[18] << 8 | a[19], ImageWord(ref.pha(R::R1000)[calIndex(7, 0)]));
    // The 20 ohm block of the Y image starts at band 9 point 0; Qq's high points at 32.
    EXPECT_EQ(ref.gEepromImageY[256] << 8 | ref.gEepromImageY[257], ImageWord(ref.mod(R::R20)[calIndex(9, 0)]));
    EXPECT_EQ(ref.gEepromImageQq[32] << 8 | ref.gEepromImageQq[33], ImageWord(ref.mod(R::R1000)[calIndex(11, 8)]));
    EXPECT_TRUE(CheckImages(ref, 6));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReferenceTest, UnpackingAfterPackingKeepsEveryStoredElement)
{
    fillTables();
    ref.gImpeCalVersion = 3;
    const ImpedanceReference before = ref;
    TableToImage(ref, 0x8E);
    // 9 lies outside the stored range of -2 to 2, so an element that still reads 9 afterwards was
    // certainly not unpacked.
    for (auto& t : ref.modulus)
        t.fill(9);
    for (auto& t : ref.phase)
        t.fill(9);
    ASSERT_TRUE(ImageToTable(ref));
    EXPECT_EQ(ref.gImpeCalVersion, 3);
    // Elements that are neither stored nor left alone, such as the bands below the stored ones,
    // are recomputed by ImageToTable. They get no check here; the next test covers them.
    for (int k = 0; k < kCalibReferences; ++k)
        for (int b = 0; b < kImpeCalBands; ++b)
            for (int p = 0; p < kImpeCalPoints; ++p) {
                const R r = static_cast<R>(k);
                const int i = calIndex(b, p);
                if (stored(r, b, p)) {
                    EXPECT_NEAR(ref.mod(r)[i], before.mod(r)[i], kStep) << k << " " << b << "," << p;
                    EXPECT_NEAR(ref.pha(r)[i], before.pha(r)[i], kStep) << k << " " << b << "," << p;
                } else if (b >= 12 || (b >= 10 && p % 2 == 1)) {
                    // Not rebuilt: keeps what the tables held.
                    EXPECT_EQ(ref.mod(r)[i], 9) << k << " " << b << "," << p;
                }
            }
}

TEST_F(ReferenceTest, RebuildFillsTheNodesBelowTheStoredBands)
{
    ref.gImpeCalVersion = 3;
    // The inputs are whole numbers of words, so packing loses nothing and the expected values
    // below show the rebuilding alone.
    ref.pha(R::R100)[calIndex(9, 0)] = -1.0f;
    ref.mod(R::R100)[calIndex(9, 0)] = 0.75f;
    ref.mod(R::R100)[calIndex(9, 20)] = 0.5f;
    ref.mod(R::R100)[calIndex(9, 22)] = 1.0f;
    ref.pha(R::R100)[calIndex(9, 20)] = 0.25f;
    ref.pha(R::R100)[calIndex(9, 22)] = 0.5f;
    ref.mod(R::R1000)[calIndex(7, 0)] = 0.5f;
    TableToImage(ref, 0x88);
    ref.pha(R::R100).fill(3);
    ref.mod(R::R1000).fill(3);
    ASSERT_TRUE(ImageToTable(ref));
    const ImpeCalTable& m = ref.mod(R::R100);
    const ImpeCalTable& ph = ref.pha(R::R100);
    // Going down from band 9 point 0 the phase shrinks by the factor 0.85 per point: -1 becomes
    // -0.85 at band 8 point 23, and after two bands of 24 points it is -0.85^48, about -0.0004.
    // The modulus keeps the 0.75 of band 9 point 0.
    EXPECT_NEAR(ph[calIndex(8, 23)], -0.85f, 1e-4);
    EXPECT_NEAR(ph[calIndex(7, 0)], -std::pow(0.85, 48), 1e-5);
    EXPECT_NEAR(m[calIndex(7, 5)], 0.75f, kStep);
    for (int b = 0; b <= 6; ++b) {
        EXPECT_EQ(ph[calIndex(b, 3)], 0) << b;
        EXPECT_NEAR(m[calIndex(b, 3)], 0.75f, kStep) << b;
        EXPECT_NEAR(ref.mod(R::R1000)[calIndex(b, 3)], 0.5f, kStep) << b;
        EXPECT_EQ(ref.pha(R::R1000)[calIndex(b, 3)], 0) << b;
    }
    // An odd point takes the mean of its even neighbours: (0.5 + 1.0) / 2 = 0.75 and (0.25 + 0.5)
    // / 2 = 0.375. Point 23 has no upper neighbour within the band; its modulus equals that of
    // point 22, but its phase moves on from 0.5 to 0.535.
    EXPECT_NEAR(m[calIndex(9, 21)], 0.75f, kStep);
    EXPECT_NEAR(ph[calIndex(9, 21)], 0.375f, kStep);
    EXPECT_NEAR(m[calIndex(9, 23)], 1.0f, kStep);
    EXPECT_NEAR(ph[calIndex(9, 23)], 0.535f, kStep);
}

TEST_F(ReferenceTest, UnknownVersionLeavesTheTables)
{
    ref.gEepromImageA[3] = 2;
    ref.mod(R::R1000).fill(0.3f);
    EXPECT_FALSE(ImageToTable(ref));
    // The version number is taken over even though the call fails; the tables are what must stay
    // as they were.
    EXPECT_EQ(ref.gImpeCalVersion, 2);
    EXPECT_EQ(ref.mod(R::R1000)[calIndex(8, 8)], 0.3f);
    EXPECT_TRUE(messages.sawText(QStringLiteral("阻抗基准版本未知，需要重新标校，退出运行。")));
}

TEST_F(ReferenceTest, FormatOneReadsTheOldLayoutAndScales)
{
    EepromImage& a = ref.gEepromImageA;
    a[3] = 1;
    // Band 7 point 0 at byte 64; band 10 point 2 at 356; band 11 point 6 at 412.
    struct Rec {
        int at, band, point;
        std::uint16_t mod, phase;
    } recs[] = {{64, 7, 0, 0xC000, 0x8100}, {356, 10, 2, 0x6000, 0x7F00}, {412, 11, 6, 0x8000, 0x9000}};
    // From byte 64 the three full bands take 3 x 24 x 4 = 288 bytes, so band 10 starts at 352.
    // From there on the odd points are absent: point 2 is one record further at 356, and band 11
    // point 6 is at 400 + 3 x 4 = 412.
    for (const Rec& r : recs) {
        a[r.at] = r.mod >> 8;
        a[r.at + 1] = r.mod & 0xFF;
        a[r.at + 2] = r.phase >> 8;
        a[r.at + 3] = r.phase & 0xFF;
    }
    ASSERT_TRUE(ImageToTable(ref));
    EXPECT_EQ(ref.gImpeCalVersion, 1);
    for (const Rec& r : recs) {
        // This format spans -1 to 1 instead of -2 to 2, and its phase is scaled by 90: 0xC000
        // gives 0.5, and 0x8100 gives 256 / 32768 x 90 = 0.703125.
        EXPECT_FLOAT_EQ(ref.mod(R::R1000)[calIndex(r.band, r.point)], (r.mod - 32768.f) / 32768.f);
        EXPECT_FLOAT_EQ(ref.pha(R::R1000)[calIndex(r.band, r.point)], (r.phase - 32768.f) / 32768.f * 90);
    }
    EXPECT_FLOAT_EQ(ref.mod(R::R1000)[calIndex(3, 3)], 0.5f); // bands 0-6 from band 7 point 0
}

TEST_F(ReferenceTest, ChecksByFormatAndVersionLetter)
{
    struct Row {
        const char* name;
        int format;
        int version;
        std::vector<std::pair<char, int>> corrupt; // image, byte
        std::vector<const char*> messages;
    } rows[] = {
        {"format 1 checks A alone", 1, 6, {{'Y', 300}, {'Q', 300}, {'Q', 100}}, {}},
        {"letter D skips Qq", 3, 4, {{'Q', 300}, {'Q', 100}}, {}},
        {"letter E checks Qq's upper part", 3, 5, {{'Q', 100}}, {}},
        {"letter E, upper part", 3, 5, {{'Q', 300}}, {"YQqImage，校验错误！"}},
        {"letter F, high points", 3, 6, {{'Q', 100}}, {"YQqImage高频8点，校验错误！"}},
        {"every failure reported", 3, 6, {{'A', 20}, {'Y', 400}, {'Q', 240}},
         {"AImage，校验错误！", "YImage，校验错误！", "YQqImage，校验错误！", "YQqImage高频8点，校验错误！"}},
    };
    // Byte 240 of Qq lies in both of its checked ranges, so the last row gets four messages from
    // three corrupted bytes. Bytes 100 and 300 lie in one range each.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ref = ImpedanceReference{};
        ref.gImpeCalVersion = r.format;
        TableToImage(ref, 0x80);
        for (auto [image, at] : r.corrupt) {
            EepromImage& img = image == 'A' ? ref.gEepromImageA : image == 'Y' ? ref.gEepromImageY : ref.gEepromImageQq;
            img[at] ^= 0x01;
        }
        messages.shown.clear();
        EXPECT_EQ(CheckImages(ref, r.version), r.messages.empty());
        ASSERT_EQ(messages.shown.size(), r.messages.size());
        for (std::size_t k = 0; k < r.messages.size(); ++k)
            EXPECT_EQ(messages.shown[k].text, QString::fromUtf8(r.messages[k]));
    }
}

TEST_F(ReferenceTest, ReferenceFileBytes)
{
    fillTables();
    ref.gImpeCalVersion = 3;
    TableToImage(ref, 0x80);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("KVN7ImpeRefTable_2024060113_UserV30.cfg"));
    ASSERT_TRUE(ImageToDisk(ref, name, QStringLiteral("2024060113")));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_EQ(b.size(), 2048);
    // "阻抗基准V3.0": twelve bytes in code page 936, the count little-endian first.
    EXPECT_EQ(b.left(14), QByteArray::fromHex("0c00d7e8bfb9bbf9d7bc56332e30"));
    EXPECT_EQ(b.mid(32, 12), QByteArray::fromHex("0a00") + "2024060113");
    // The six characters take two bytes each in this code page: 16 + 12 = 28.
    EXPECT_EQ(static_cast<std::uint8_t>(b[64]), 28); // "KVN7720" + nine blanks + six characters
    EXPECT_EQ(b.mid(66, 16), QByteArray("KVN7720         "));
    EXPECT_EQ(static_cast<std::uint8_t>(b[96]), 22);
    EXPECT_EQ(b.mid(128, 384), QByteArray(384, '\0'));
    EXPECT_EQ(b.mid(512, 512), QByteArray(reinterpret_cast<const char*>(ref.gEepromImageA.data()), 512));
    EXPECT_EQ(b.mid(1024, 512), QByteArray(reinterpret_cast<const char*>(ref.gEepromImageY.data()), 512));
    EXPECT_EQ(b.mid(1536, 512), QByteArray(reinterpret_cast<const char*>(ref.gEepromImageQq.data()), 512));
    // A write that cannot happen says so.
    EXPECT_FALSE(ImageToDisk(ref, dir.filePath(QStringLiteral("no/such/dir/x.cfg")), QStringLiteral("1")));
}

TEST(CalibReferenceRows, FlagsAndOhms)
{
    EXPECT_EQ(calibReferenceOfOhm(1000)->flag, 0x80);
    EXPECT_EQ(calibReferenceOfOhm(0)->flag, 0x10);
    EXPECT_EQ(calibReferenceOfOhm(3)->flag, 0x20);
    // A resistance without a row gives a null pointer, so callers must test the result before
    // using it.
    EXPECT_EQ(calibReferenceOfOhm(50), nullptr);
}
