/*
 * Pins down the layout of the Y board's EEPROM records and the bytes the encoders produce. A
 * record is four bytes found by its address, and zero and gain records keep their check in the
 * first byte. Expected results are literal bytes or stored numbers, and zero records also pass
 * through the decoder, so both sides of the format have to agree.
 */
#include "link/boards/eeprom_record.h"

#include <gtest/gtest.h>

namespace kvn::boards {
namespace {

EepromRecord rec(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { return {a, b, c, d}; }

const YRecordDesc& row(std::uint8_t address)
{
    const YRecordDesc* r = yRecordAt(address);
    EXPECT_NE(r, nullptr) << int(address);
    return *r;
}

TEST(EepromMap, EveryRecordBelowTheImageOnItsOwnFourBytes)
{
    std::uint8_t last = 0;
    // Rising multiples of four mean that no two records can overlap; last starts at 0, so address
    // 0 is ruled out too.
    for (const YRecordDesc& r : yEepromMap()) {
        EXPECT_EQ(r.address % 4, 0) << int(r.address);
        EXPECT_GT(r.address, last) << int(r.address);
        EXPECT_LT(r.address, 192) << int(r.address);
        last = r.address;
    }
    EXPECT_EQ(yRecordAt(40), nullptr);
}

TEST(EepromEncoders, ZerosAndGainsAreClampedAndCheckedAsTheirRecordsSay)
{
    struct Case {
        std::uint8_t address;
        std::int32_t value;
        std::int32_t stored;
    } zeros[] = {{32, 767, 767},   {32, 768, 767},     {36, -768, -768},  {48, -769, -768},
                 {80, 1000, 1000}, {80, 1001, 1000},   {96, -1000, -1000}, {96, -1001, -1000},
                 {76, 0, 0}};
    for (const Case& c : zeros) {
        const EepromRecord r = encodeZero(row(c.address), c.value);
        EXPECT_TRUE(recordCheckOk(r)) << c.value;
        EXPECT_EQ(zeroRecordValue(r), c.stored) << int(c.address) << " " << c.value;
    }
    // The value is stored as 32768 + 767 = 0x82FF, and the first byte makes the four bytes sum to
    // 0xFF modulo 256: 0x7E + 0x82 + 0xFF = 0x1FF.
    EXPECT_EQ(encodeZero(row(32), 767), rec(0x7E, 0x00, 0x82, 0xFF));

    EXPECT_EQ(encodeGain(1.0f), rec(0x7F, 0x80, 0x00, 0x00));
    struct Gain {
        float factor;
        std::uint32_t n;
    } gains[] = {{2.0f, 8808038}, {1.05f, 8808038}, {0.9f, 7969178}, {0.95f, 7969178}, {1.0021f, 8406224}};
    // A gain is clamped to 0.95..1.05 and counted in units of 1/8388608, so 2.0 is stored like
    // 1.05.
    for (const Gain& g : gains) {
        const EepromRecord r = encodeGain(g.factor);
        EXPECT_TRUE(recordCheckOk(r)) << g.factor;
        EXPECT_EQ(static_cast<std::uint32_t>(r[1] << 16 | r[2] << 8 | r[3]), g.n) << g.factor;
    }
}

TEST(EepromEncoders, IdentityRecords)
{
    // Here the four bytes sum to 0 modulo 256 instead: 185 + 228 + 79 + 20 = 512.
    EXPECT_EQ(encodeModelRecord(0xE4, 79, 20), rec(185, 0xE4, 79, 20));
    EXPECT_EQ(encodeModelRecord(0xE4, 20, 8)[0], 0);
    // A voltage outside 20 to 100 is stored as 0, not clamped.
    for (const auto& [volts, stored] : {std::pair{19.0, 0}, {20.0, 20}, {100.0, 100}, {101.0, 0}, {55.4, 55}})
        EXPECT_EQ(encodeCellVoltage(volts), rec(0, static_cast<std::uint8_t>(stored), 0, 0)) << volts;
    EXPECT_EQ(encodeRemark(2147483648LL), rec(0x7F, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(encodeRemark(258), rec(0, 0, 1, 2));
    EXPECT_FALSE(encodeRemark(-1));
    EXPECT_EQ(serialHighValue(123), 9010101);
    EXPECT_EQ(serialHighValue(99999999), 99123199);
    EXPECT_EQ(encodeSerialHigh(20261231), rec(0x01, 0x35, 0x29, 0x6F));
    // 20 + 26 + 12 + 31 = 89.
    EXPECT_EQ(encodeSerialLow(20261231), rec(0, 0, 0, 89));
    EXPECT_EQ(encodeSerialLow(99123199), rec(0, 0, 0, (99 + 12 + 31 + 99) % 100));
}

} // namespace
} // namespace kvn::boards
