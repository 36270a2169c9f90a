/*
 * Runs the analog output against a simulated instrument and checks the command frames it sends,
 * the texts it fills and the messages it shows. The fixture records each frame with a known
 * command name, and outputs() hides the EEPROM reads that fetch the control zero, so the tests
 * compare only what drives the output. The expected output codes follow one rule: 0 V is 32768, a
 * volt takes off 3200, and the stored zero is added. The search for the triangle's divider is
 * tested by itself, without the simulator.
 */
#include "accessories/analog_output.h"

#include "link/boards/eeprom_record.h"
#include "link/boards/sim_rig.h"
#include "link/command_descs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn::accessories {
namespace {

using test::SimRig;

// Checks the choice of divider d, exact step and whole step n. The step has to be large enough and
// close enough to a whole number, and d grows from 4 until it is.
TEST(TriangleSettings, DividerSearch)
{
    struct Case {
        double span, period;
        std::int32_t d;
        double increment;
        std::int32_t n;
    };
    // Apart from the rows held at 10, the increment is span * 0.8 * d / period: 8 * 0.8 * 4 / 1 =
    // 25.6, and 3 * 0.8 * 5 / 1 = 12.
    const Case cases[] = {
        {8, 1, 4, 25.6, 26},            // the window's defaults: no search
        {0.2, 1, 62, 10, 10},           // a slow wave: step held at 10, the divider lengthens
        {0, 1, 4, 10, 10},              // high equal to low
        {0, 250, 4, 10, 10},            // whatever the period
        {3, 1, 5, 12, 12},              // 9.6 codes at d 4, a whole 12 at d 5
        {3.0625, 1, 9, 3.0625 * 7.2, 22}, // 9.8 rounds to 10 but is 0.2 off; d 9 gives 22.05
        {8, 2, 4, 12.8, 13},            // at least 10 codes: no search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " period " << c.period);
        const auto s = triangleSettings(c.span, c.period);
        // Stops here when no settings come back, because the lines below dereference the result.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->d, c.d);
        EXPECT_NEAR(s->increment, c.increment, 1e-9);
        EXPECT_EQ(s->n, c.n);
    }
    EXPECT_FALSE(triangleSettings(8, 0)); // a period of 0 has no wave
}

class AnalogOutputTest : public ::testing::Test {
protected:
    // The zero has to be in the configuration before the rig is built, so it comes in as a
    // constructor argument.
    explicit AnalogOutputTest(int zero = 0) : rig(config(zero))
    {
        rig.device->onFrame = [this](const sim::CommandFrame& f) {
            // Frames whose number has no command name are not recorded.
            if (auto name = commandName(f.number))
                sent.push_back({std::string(*name), f.data});
        };
    }
    static sim::InstrumentConfig config(int zero)
    {
        sim::InstrumentConfig c;
        c.zeroControl = zero;
        return c;
    }
    struct Sent {
        std::string name;
        Bytes data;
    };
    // The frames sent, without the EEPROM read of the zero.
    std::vector<Sent> outputs() const
    {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.name != "yReadEEPROM4")
                out.push_back(s);
        return out;
    }
    // Reads two bytes, high byte first: 103 and 0 give 26368. The index counts bytes, so the words
    // of a frame lie at 0, 2, 4 and 6.
    static unsigned word(const Bytes& d, std::size_t i) { return d[i] * 256u + d[i + 1]; }

    SimRig rig;
    AnalogOutput output{*rig.boards};
    std::vector<Sent> sent;
};

// The frames must come in the order divider, levels, start. The levels follow 32768 - 3200 *
// volts: 2 V gives 26368 and 10 V gives 768.
TEST_F(AnalogOutputTest, TriangleWithTheDefaults)
{
    output.Cmd_运行_Click();
    const auto out = outputs();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].name, "ySetTWaveFD");
    EXPECT_EQ(word(out[0].data, 0), 3u); // divider 4 - 1
    EXPECT_EQ(out[0].data[2], 0);
    EXPECT_EQ(out[1].name, "ySetTWaveE");
    EXPECT_EQ(word(out[1].data, 0), 26368u); // start 2 V
    EXPECT_EQ(word(out[1].data, 2), 768u);   // high 10 V
    EXPECT_EQ(word(out[1].data, 4), 26368u); // low 2 V
    EXPECT_EQ(word(out[1].data, 6), 26u);    // 25.6 codes a step
    EXPECT_EQ(out[2].name, "yTWaveRunStop");
    EXPECT_EQ(out[2].data[0], 1);
    EXPECT_EQ(output.Label_电压增量, QStringLiteral("电压增量(LSB) = 25.6     26     4"));
    EXPECT_TRUE(rig.messages.shown.empty());
}

// The arguments are in thousandths of a volt: 1000 with an amplitude of 100 gives 1.1 and 0.9 V.
// That span of 0.2 at period 1 is the slow-wave row of DividerSearch, with divider 62 and step 10.
TEST_F(AnalogOutputTest, RotatingDiskFillsTheFieldsAndStartsTheWave)
{
    float centre = 1000, amplitude = 100, frequency = 1;
    output.启动旋转圆盘(centre, amplitude, frequency);
    EXPECT_EQ(output.Text_起始电压, QStringLiteral(" 1"));
    EXPECT_EQ(output.Text_高电压, QStringLiteral(" 1.1"));
    EXPECT_EQ(output.Text_低电压, QStringLiteral(" .9"));
    EXPECT_EQ(output.Text_循环周期, QStringLiteral(" 1"));
    const auto out = outputs();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(word(out[0].data, 0), 61u); // divider 62 - 1
    EXPECT_EQ(word(out[1].data, 6), 10u);

    // Drops the first wave's frames, so that the three counted below belong to the second call.
    sent.clear();
    float zero = 0, none = 0, one = 1;
    output.启动旋转圆盘(zero, none, one);
    const auto rest = outputs();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(word(rest[0].data, 0), 3u);
    for (std::size_t i : {0u, 2u, 4u})
        EXPECT_EQ(word(rest[1].data, i), 32768u) << "0 V at word " << i;
    // A span of 0 still sends a step of 10, with the shortest divider.
    EXPECT_EQ(word(rest[1].data, 6), 10u);
}

TEST_F(AnalogOutputTest, DirectOutputStopsTheWaveFirst)
{
    struct Case {
        const char* volts;
        unsigned code;
    };
    // 5 V gives 32768 - 16000 = 16768. For -12 V the rule gives 71168, which is held at 65535, and
    // a text without a number counts as 0 V.
    for (const Case c : {Case{"5", 16768}, Case{"-12", 65535}, Case{"abc", 32768}}) {
        sent.clear();
        output.Text_Vctl = QString::fromLatin1(c.volts);
        output.Cmd_执行_Click();
        const auto out = outputs();
        ASSERT_EQ(out.size(), 2u) << c.volts;
        EXPECT_EQ(out[0].name, "yTWaveRunStop");
        EXPECT_EQ(out[0].data[0], 0);
        EXPECT_EQ(out[1].name, "yControlOut");
        EXPECT_EQ(word(out[1].data, 0), c.code) << c.volts;
    }
}

// The zero is the two bytes as a word less 32768: 0x82FF is 33535, so 767. Values from -767 to 766
// pass in silence; one step beyond is reported but still taken over, while a wrong check byte
// gives 0.
TEST_F(AnalogOutputTest, ZeroRecordReading)
{
    struct Case {
        std::uint8_t high, low;
        bool validCheck;
        std::int32_t zero;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {0x82, 0xFF, true, 767, "<CTL零点>超限。 767"},
        {0x7D, 0x00, true, -768, "<CTL零点>超限。-768"},
        {0x82, 0xFE, true, 766, nullptr},
        {0x7D, 0x01, true, -767, nullptr},
        {0x80, 0x05, false, 0, "<CTL零点>校验未过。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.high) << " " << int(c.low));
        // The check byte makes the sum of the three bytes 255 modulo 256. For 0x82 and 0xFF the
        // difference is -130, which the cast wraps to 126.
        std::uint8_t check = static_cast<std::uint8_t>(255 - c.high - c.low);
        if (!c.validCheck)
            ++check;
        rig.boards->SendYSaveEEPROM4(0, kControlZeroRecord, check, 0, c.high, c.low, 0, 0);
        ASSERT_TRUE(rig.answered());
        // Removes whatever writing the record may have shown, so only messages of the reading are
        // counted.
        rig.messages.shown.clear();
        // A value none of the cases expects, so a reading that leaves the zero untouched fails the
        // test.
        output.gControlZero8560 = 99;
        output.ReadControlZero();
        EXPECT_EQ(output.gControlZero8560, c.zero);
        if (c.message) {
            ASSERT_EQ(rig.messages.shown.size(), 1u);
            EXPECT_EQ(rig.messages.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(rig.messages.shown[0].buttons, MsgButtons::Ok);
        } else {
            EXPECT_TRUE(rig.messages.shown.empty());
        }
    }
}

TEST_F(AnalogOutputTest, OutputGoesOutWithAZeroOfNoneWhenTheReadingFails)
{
    rig.device->pullCable();
    // An old zero of 40 must not survive a failed reading.
    output.gControlZero8560 = 40;
    output.Text_Vctl = QStringLiteral("0");
    output.Cmd_执行_Click();
    EXPECT_EQ(output.gControlZero8560, 0);
    EXPECT_TRUE(rig.messages.sawText(QStringLiteral("电化学工作站仪器未联机！")));
}

// The same fixture on an instrument whose stored control zero is 5.
class AnalogOutputWithZero : public AnalogOutputTest {
protected:
    AnalogOutputWithZero() : AnalogOutputTest(5) {}
};

TEST_F(AnalogOutputWithZero, CodesCarryTheStoredZero)
{
    output.Text_Vctl = QStringLiteral("1");
    output.Cmd_执行_Click();
    EXPECT_EQ(output.gControlZero8560, 5);
    const auto out = outputs();
    ASSERT_EQ(out.size(), 2u);
    // 1 V is 32768 - 3200 = 29568, and the zero of 5 is added to it.
    EXPECT_EQ(word(out[1].data, 0), 29573u);
}

} // namespace
} // namespace kvn::accessories
