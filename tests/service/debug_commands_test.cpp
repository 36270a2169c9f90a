// The texts and entries of the debug command window.

#include "service/screens/debug_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kvn::service {
namespace {

TEST(DebugCommands, RelayCaptionsInUpperCaseHexWithoutLeadingZero)
{
    EXPECT_EQ(relayCaption(0, 0x3C), QStringLiteral("J0 = 3C"));
    EXPECT_EQ(relayCaption(0, 0x24), QStringLiteral("J0 = 24"));
    EXPECT_EQ(relayCaption(2, 0), QStringLiteral("J2 = 0"));
    EXPECT_EQ(relayCaption(3, 0xC0), QStringLiteral("J3 = C0"));
}

TEST(DebugCommands, EchoLinesAndReadData)
{
    const std::uint8_t header[8] = {0xF7, 0x74, 0x79, 0x00, 0x6E, 0x31, 0x00, 0x0A};
    const std::uint8_t data[8] = {0x24, 0, 0, 0, 0, 0, 0, 0};
    const std::uint8_t trailer[2] = {0x5B, 0xFD};
    // The three parts run together, each byte as two digits and a blank, so a blank also stands
    // before the CR LF.
    EXPECT_EQ(frameEchoLine(header, data, trailer),
              QStringLiteral("F7 74 79 00 6E 31 00 0A 24 00 00 00 00 00 00 00 5B FD \r\n"));
    const std::uint8_t reply[4] = {0x01, 0x23, 0xCD, 0x0F};
    // Unlike the echo line, this text ends in padding blanks and has no line break.
    EXPECT_EQ(readDataText(reply), QStringLiteral("01 23 CD 0F       "));
}

TEST(DebugCommands, DacLimitedAndCoded)
{
    struct Case {
        const char* text;
        std::optional<float> volts;
        float code;
    };
    // The code is 32768 + 10000 * volts after limiting to ±3.2: "5" becomes 3.2 and 64768, "-9"
    // becomes -3.2 and 768. Blanks around the number are accepted, but a trailing unit as in "1V"
    // rejects the whole text.
    const Case cases[] = {
        {"5", 3.2f, 64768}, {"-1", -1.0f, 22768}, {"-9", -3.2f, 768}, {" 0.5 ", 0.5f, 37768},
        {"abc", std::nullopt, 0}, {"1V", std::nullopt, 0}, {"", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto dac = dacSetting(QString::fromUtf8(c.text));
        // Has to be an ASSERT: the lines below dereference both optionals once dac is known to
        // hold a value.
        ASSERT_EQ(dac.has_value(), c.volts.has_value());
        if (!dac)
            continue;
        EXPECT_FLOAT_EQ(dac->volts, *c.volts);
        // Rounded on both sides because the float arithmetic may land a fraction beside the whole
        // code.
        EXPECT_EQ(std::lround(dac->code), std::lround(c.code));
    }
}

TEST(DebugCommands, HexAddressesAndDataBytes)
{
    EXPECT_EQ(hexAddress(QStringLiteral("0C")), std::optional<std::uint16_t>(12));
    EXPECT_EQ(hexAddress(QStringLiteral("ffff")), std::optional<std::uint16_t>(0xFFFF));
    // Unlike hexBoxValue, which reads such texts as some number, this gives no value at all.
    // "10000" is refused because it needs more than 16 bits.
    for (const char* bad : {"10000", "0G", "", " ", "-1", "1 2"})
        EXPECT_FALSE(hexAddress(QString::fromUtf8(bad))) << bad;

    using B = std::array<std::uint8_t, 4>;
    // Each byte needs exactly two digits, with a separator between bytes; a blank and a dash both
    // serve. Digits run together or single digits are refused.
    EXPECT_EQ(hexDataBytes(QStringLiteral("01 23 CD EF")), std::optional<B>(B{0x01, 0x23, 0xCD, 0xEF}));
    EXPECT_EQ(hexDataBytes(QStringLiteral("ab-cd-ef-01")), std::optional<B>(B{0xAB, 0xCD, 0xEF, 0x01}));
    for (const char* bad : {"01 23 CD", "01 23 CD E", "0123CDEF", "01 23 CD EG", "1 2 3 4"})
        EXPECT_FALSE(hexDataBytes(QString::fromUtf8(bad))) << bad;
}

} // namespace
} // namespace kvn::service
