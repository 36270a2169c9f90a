/*
 * Checks how the set-up measures the converter's zero: a read returns four words, and their mean
 * less 32768 goes into gVadZero. The words come from a script pushed into the simulated converter,
 * or from its configured offset once the registers select the zero input. Readings subtract
 * gVadZero, so two tests go on to measure a cell's potential and current with it. The reply buffer
 * outlives a call, and one failure test depends on what an earlier read left there.
 */
#include "setup_rig.h"

#include "sim/cell.h"

namespace kvn::test {
namespace {

const QString kNoReply = QStringLiteral("仪器无回应，ADC校零不成功！");
const QString kWrongEcho = QStringLiteral("仪器回应出错，ADC校零不成功！");

TEST(ConverterZero, TheMeanOfFourWordsRoundsHalvesToEven)
{
    // Offsets from 32768 of 0, 2, 1 and 3 average 1.5 and round to 2; -2, -1, -2 and -1 average
    // -1.5 and round to -2.
    const struct {
        std::array<std::uint16_t, 4> words;
        std::int32_t zero;
    } cases[] = {{{32768, 32770, 32769, 32771}, 2},
                 {{32766, 32767, 32766, 32767}, -2},
                 {{32768, 32768, 32768, 32770}, 0}, // 0.5 rounds to the even 0
                 {{32773, 32773, 32773, 32773}, 5},
                 {{0, 0, 0, 0}, -32768},
                 {{65535, 65535, 65535, 65535}, 32767}};
    for (const auto& c : cases) {
        SetupRig r;
        r.device->instrument().converterScript().push(c.words);
        r.setup.ZeroAdc();
        EXPECT_EQ(r.link->state.gVadZero, c.zero);
        EXPECT_TRUE(r.messages.shown.empty());
        EXPECT_EQ(r.dataOf("lRead80mS4Byte").size(), 1u);
    }
}

TEST(ConverterZero, TheFastPathReadsTheFBoardAndShowsItsConverter)
{
    SetupRig r;
    r.link->readings.mf_FastAdc = true;
    // The second converter has a zero too, yet the fast path's text leaves it out; the slow path
    // below shows both.
    r.link->readings.mVadZero2 = -3;
    r.device->instrument().converterScript().push({32768, 32770, 32769, 32771});
    r.setup.ZeroAdc();
    EXPECT_EQ(r.link->state.gVadZero, 2);
    EXPECT_EQ(r.dataOf("fRead80mS4Byte").size(), 1u);
    EXPECT_TRUE(r.dataOf("lRead80mS4Byte").empty());
    EXPECT_EQ(r.vadZeroText, QStringLiteral("ADS850零点 =2"));

    SetupRig slow;
    slow.link->readings.mVadZero2 = -3;
    slow.device->instrument().converterScript().push({32766, 32767, 32766, 32767});
    slow.setup.ZeroAdc();
    EXPECT_EQ(slow.vadZeroText, QStringLiteral("ADS8381零点 =-2 ADS1211零点 =-3"));
}

TEST(ConverterZero, AMissingReplyGoesOnWithTheEchoTestOfTheAnswerStillInTheBuffer)
{
    // The earlier answer came from the same read (its echo matches, its zero is taken) or
    // from the other board's read (its echo differs: the second message and zero).
    const struct {
        bool earlierFast;
        std::int32_t zero;
        std::vector<QString> messages;
    } cases[] = {{false, 2, {kNoReply}}, {true, 0, {kNoReply, kWrongEcho}}};
    for (const auto& c : cases) {
        SetupRig r;
        r.link->readings.mf_FastAdc = c.earlierFast;
        r.device->instrument().converterScript().push({32770, 32770, 32770, 32770});
        r.setup.ZeroAdc();
        ASSERT_EQ(r.link->state.gVadZero, 2);
        // The second read goes to the L board in both cases. With no reply the buffer still holds
        // the first answer, whose mean offset is 2.
        r.link->readings.mf_FastAdc = false;
        r.device->faults().noReply = true;
        r.setup.ZeroAdc();
        EXPECT_EQ(r.link->state.gVadZero, c.zero) << c.earlierFast;
        // The link's not-connected notice comes first.
        ASSERT_EQ(r.messages.shown.size(), c.messages.size() + 1) << c.earlierFast;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(r.messages.shown[i + 1].text, c.messages[i]) << c.earlierFast;
        EXPECT_FALSE(r.run.f_Running);
    }
}

TEST(ConverterZero, AWrongEchoGivesZero)
{
    sim::FaultSwitches faults;
    faults.wrongEcho = true;
    SetupRig r({}, faults);
    // The old 7 shows that a wrong echo replaces the zero with 0 instead of keeping it.
    r.link->state.gVadZero = 7;
    r.setup.ZeroAdc();
    EXPECT_EQ(r.link->state.gVadZero, 0);
    ASSERT_EQ(r.messages.shown.size(), 1u);
    EXPECT_EQ(r.messages.shown[0].text, kWrongEcho);
    EXPECT_TRUE(r.vadZeroText.isEmpty());
}

TEST(ConverterZero, TheZeroInputOfTheImageReadsTheConverterOffset)
{
    sim::InstrumentConfig config;
    config.adcOffset = -4;
    SetupRig r(config);
    // The 49 must still be in the image after the call, although the frame carries 48 in its
    // place.
    r.setup.reg(0) = 49;
    r.setup.ZeroAdcWithImage();
    EXPECT_EQ(r.link->state.gVadZero, -4);
    EXPECT_EQ(r.dataOf("aSetA").at(0)[2], 48);
    EXPECT_EQ(r.setup.reg(0), 49);      // the image only
    EXPECT_EQ(r.setup.reg(5), 133);     // sent with register 5
    EXPECT_EQ(r.device->instrument().registers()[0], 48); // the board keeps it until the next send
}

TEST(ConverterZero, TheAlternativeZeroGroundsThePathAndRestoresTheImage)
{
    const struct {
        bool fast;
        int reg6, sent6;
        const char* fourth; // register in byte 3 of the first aSetA
        int fourthValue;
    } cases[] = {{false, 153, 152, "4", 204}, {false, 145, 144, "4", 204}, {true, 146, 146, "5", 205}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourth);
        SetupRig r;
        // Filling register n with 200 + n lets a frame byte name its register: 204 in byte 3 is
        // register 4, 205 is register 5. Register 6 goes out with its lowest bit cleared, so 153
        // becomes 152 and 146 stays.
        for (int n = 0; n < 18; ++n)
            r.setup.reg(n) = static_cast<std::uint8_t>(200 + n);
        r.setup.reg(0) = 50;
        r.setup.reg(6) = static_cast<std::uint8_t>(c.reg6);
        r.link->readings.mf_FastAdc = c.fast;
        r.setup.ZeroAdcWithImageAlt();
        const auto a = r.dataOf("aSetA").at(0);
        EXPECT_EQ(a[2], 48);
        EXPECT_EQ(a[3], c.fourthValue);
        EXPECT_EQ(a[4], c.sent6);
        EXPECT_EQ(r.setup.reg(0), 50);
        EXPECT_EQ(r.setup.reg(6), c.reg6);
        EXPECT_EQ(r.link->state.gVadZero, r.device->instrument().config().adcOffset);
    }
}

TEST(ConverterZero, OpenCircuitReadingZeroesThenMeasuresThePotential)
{
    SetupRig r;
    r.device->instrument().setCell(std::make_unique<sim::ResistorCell>(1000.0, 0.25));
    // Starts off the 10 V scale to show that the call sets it itself.
    r.para.EvScale = 2;
    ASSERT_TRUE(r.setup.ZeroAdcOpenE());
    EXPECT_EQ(r.para.EvScale, 10.0f);
    EXPECT_EQ(r.link->state.gVadZero, r.device->instrument().config().adcOffset);
    EXPECT_EQ(r.vadZeroText, QStringLiteral("ADS8381零点 =5"));
    EXPECT_EQ(r.device->instrument().registers()[0], 56);
    EXPECT_EQ(r.device->instrument().registers()[2], 90);

    // The board now measures the cell's open-circuit potential on the 10 V scale.
    r.boards->SendLRead80mS4Byte();
    ASSERT_TRUE(r.answered());
    const auto& b = r.link->state.ReplyBuffer;
    const double word = b[0] * 256.0 + b[1];
    const double volts = (word - 32768 - r.link->state.gVadZero) * 10.0 / 32000.0 *
                         r.device->instrument().config().softGain8381;
    // One code is 10 / 32000 V, about 0.31 mV, so the tolerance is less than two codes.
    EXPECT_NEAR(volts, 0.25, 0.5e-3);
}

TEST(ConverterZero, OpenCircuitReadingWithoutAnswer)
{
    sim::FaultSwitches silent;
    silent.noReply = true;
    SetupRig r({}, silent);
    // The two failures differ: silence returns false, keeps the 9 and leaves register 0 at 48,
    // whereas a wrong echo returns true, sets the zero to 0 and goes on to the measuring state,
    // 56. EvScale becomes 10 even without an answer.
    r.link->state.gVadZero = 9;
    r.para.EvScale = 1;
    EXPECT_FALSE(r.setup.ZeroAdcOpenE());
    EXPECT_EQ(r.para.EvScale, 10.0f);
    EXPECT_EQ(r.link->state.gVadZero, 9);
    EXPECT_TRUE(r.messages.sawText(QStringLiteral("仪器无回应，不能测量开路电位！")));
    EXPECT_EQ(r.device->instrument().registers()[0], 48); // left in the zero state

    sim::FaultSwitches wrong;
    wrong.wrongEcho = true;
    SetupRig w({}, wrong);
    w.link->state.gVadZero = 9;
    EXPECT_TRUE(w.setup.ZeroAdcOpenE());
    EXPECT_EQ(w.link->state.gVadZero, 0);
    EXPECT_TRUE(w.messages.sawText(kWrongEcho));
    EXPECT_EQ(w.device->instrument().registers()[0], 56);
}

TEST(ConverterZero, TheSmallCurrentPathReadsTheCellCurrent)
{
    SetupRig r;
    r.device->instrument().setCell(std::make_unique<sim::ResistorCell>(1000.0));
    const auto& cfg = r.device->instrument().config();
    // The set-up's DAC zero must equal the simulated one: a code is 0.1 mV here, as much as the
    // tolerance on the applied potential.
    r.setup.globals.gZeroScanSelf = cfg.zeroScanSelf;
    r.setup.globals.gZeroScanSys = cfg.zeroScanSys;
    r.para.NumVScanRange = 3200;
    r.setup.state.mDacPerVolt = &kDacPerVolt3200;
    r.para.NumCurrentSign = 1;
    r.para.piIaScale = 0.001f;
    r.para.piEvQuiet = 0.5f;
    // Puts the instrument on the 3200 mV range that NumVScanRange and mDacPerVolt assume, before
    // the quiet potential is loaded.
    r.setup.SetScanRange(3200);
    r.setup.SetRangeAndQuietPotential();
    ASSERT_TRUE(r.run.f_Running);
    EXPECT_EQ(r.device->instrument().registers()[0], 49);
    EXPECT_NEAR(r.device->instrument().appliedPotential(), 0.5, 1e-4);
    EXPECT_EQ(r.link->state.gVadZero, cfg.adcOffset);

    r.boards->SendLRead80mS4Byte();
    ASSERT_TRUE(r.answered());
    const auto& b = r.link->state.ReplyBuffer;
    const double word = b[0] * 256.0 + b[1];
    const double amperes = (word - 32768 - r.link->state.gVadZero) * r.link->readings.mCurrentScale *
                           cfg.softGain8381;
    // 0.5 V across 1000 ohm is 0.5 mA. The sign of 1 makes mCurrentScale negative, so this
    // positive current comes from a word below mid-scale.
    EXPECT_NEAR(amperes, 0.5e-3, 1e-6);
}

} // namespace
} // namespace kvn::test
