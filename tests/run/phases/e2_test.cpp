/*
 * Checks the set-up of the second electrode, from single code choices up to a whole cyclic run on
 * a simulated instrument. The rig keeps the commands it receives, their names in names and their
 * bytes in data at the same index, so a test can compare order as well as content. The first tests
 * take one step each; the later ones run a sweep and SetupE2, where the same steps must follow one
 * another. Parameters, faults and potentials are set before the call that uses them.
 */
#include "sweep_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

TEST(SecondElectrodeTest, DacRelayAndCodeByModeAndPotential)
{
    struct Case {
        // The code falls as the potential rises: 32768 less 13107.2 per volt at full scale, plus
        // the zero, then rounded. For 1 V that is 19660.8, so 19661; a negative potential ends
        // above the middle.
        std::int32_t mode;
        float volts;
        std::int32_t zero;
        // In mode 1 relay 6 goes with the full scale and 7 with the quarter scale, so relay and
        // code belong together: 2.4414 V gives 768 with relay 6 but would need about 24768 with
        // relay 7.
        std::uint8_t relay;
        std::uint16_t code;
    };
    const Case cases[] = {
        {1, 3.0f, 0, 7, 22938},    // above 2.4414 V: quarter scale, 0.75 V worth of code
        {1, 0.5f, -4, 6, 26210},   // 32768 - 6553.6 - 4
        {2, 0.0f, 2, 2, 32770},
        {3, -3.0f, 0, 3, 42598},   // 32768 + 9830.4
        {0, 1.0f, 0, 0, 19661},
        {1, 2.4414f, 0, 6, 768},   // at the split still the full scale: 32768 - 31999.98
        {1, 0.1f, 40000, 6, 65535}, // held at the DAC's end
    };
    for (const auto& c : cases) {
        const E2DacSetting s = e2DacSetting(c.mode, c.volts, c.zero);
        EXPECT_EQ(s.relay, c.relay) << c.mode << ' ' << c.volts;
        EXPECT_EQ(s.code, c.code) << c.mode << ' ' << c.volts;
    }
}

TEST(SecondElectrodeTest, RangeRelaysFilterCodesAndScale)
{
    struct Case {
        float range;
        std::uint8_t r8, r9, r16, r17;
        float rh; // 0: the main range's stays
    };
    // The 2.0 and 1.0 rows switch the same relays, so only the check of mScale2 tells them apart.
    const Case cases[] = {
        {2.0f, 0, 0, 4, 0, 0},   {1.0f, 0, 0, 4, 0, 0},    {0.5f, 2, 0, 2, 0, 10},
        {0.1f, 2, 0, 4, 1, 10},  {0.05f, 2, 0, 4, 3, 10},  {0.01f, 1, 0, 4, 1, 100},
        {1e-3f, 0, 64, 4, 1, 1e3f}, {2e-4f, 0, 32, 4, 0, 1e4f}, {1e-5f, 0, 16, 4, 1, 1e5f},
        {5e-7f, 0, 8, 4, 3, 1e6f}, {1e-7f, 0, 4, 4, 1, 1e7f}, {5e-9f, 0, 2, 4, 3, 1e8f},
    };
    for (const auto& c : cases) {
        SweepRig rig;
        rig.para.NumCurrentSign = -1;
        // No row expects 77 as a new value, so it shows when a range leaves RhScale alone.
        rig.para.RhScale = 77;
        rig.exp.sweep.secondElectrode().SetE2Range(c.range, 0);
        // Both range registers open first, then the decade, then the relays of the range.
        const QStringList expected(7, QStringLiteral("bSetJGroup1"));
        EXPECT_EQ(rig.names, expected) << c.range;
        // Only the first two bytes, register and value, are compared. For 0.05 the list reads 8:2,
        // 9:64, 16:4, 17:3, 18:0, 8:2, 9:0.
        const std::vector<std::array<int, 2>> writes = [&] {
            std::vector<std::array<int, 2>> w;
            for (const auto& d : rig.data)
                w.push_back({d[0], d[1]});
            return w;
        }();
        const std::vector<std::array<int, 2>> want = {
            {8, 2}, {9, 64}, {16, c.r16}, {17, c.r17}, {18, 0}, {8, c.r8}, {9, c.r9}};
        EXPECT_EQ(writes, want) << c.range;
        EXPECT_EQ(rig.para.RhScale, c.rh == 0 ? 77.0f : c.rh) << c.range;
        EXPECT_FLOAT_EQ(rig.state.mScale2, -c.range / 31969.0f) << c.range;
        EXPECT_TRUE(rig.messages.shown.empty()) << c.range;
    }
    SweepRig bad;
    bad.exp.sweep.secondElectrode().SetE2Range(0.3f, 0);
    EXPECT_TRUE(bad.messages.sawText(QStringLiteral("E2量程错误！")));

    // The filter registers: code 21 from the sense resistance shifted by the frequency,
    // code 20 from the frequency alone.
    QString text;
    // Zero and nullopt differ: zero is a code, nullopt means that none was found, and text then
    // holds the reason. At 1e5 a frequency a hundred times higher takes the code from 11 down to
    // 9.
    EXPECT_EQ(e2FilterCode21(1e5f, 100, &text), 11);
    EXPECT_EQ(e2FilterCode21(1e5f, 1e4f, &text), 9);
    EXPECT_EQ(e2FilterCode21(1e8f, 1e6f, &text), 0); // below 8
    EXPECT_EQ(e2FilterCode21(10, 0.001f, &text), 14); // above 14
    EXPECT_EQ(e2FilterCode21(1e3f, 0, &text), 0);
    EXPECT_EQ(e2FilterCode21(5, 100, &text), std::nullopt);
    EXPECT_EQ(text, QStringLiteral("滤波器无对应量程"));
    EXPECT_EQ(e2FilterCode21(1e3f, 0.0001f, &text), std::nullopt);
    EXPECT_EQ(text, QStringLiteral("无对应滤波器C"));
    EXPECT_EQ(e2FilterCode20(2e7f, &text), 8);
    EXPECT_EQ(e2FilterCode20(500, &text), 13);
    EXPECT_EQ(e2FilterCode20(0.5f, &text), 14);
    EXPECT_EQ(e2FilterCode20(-1, &text), 0);
    EXPECT_EQ(e2FilterCode20(-2, &text), std::nullopt);
    EXPECT_EQ(text, QStringLiteral("无对应滤波器A"));
}

TEST(SecondElectrodeTest, ZeroIsTheMeanOfTheConverterOrTheLoggedCommunicationError)
{
    struct Case {
        bool noReply, wrongEcho;
        const char* logged;
    };
    const Case cases[] = {{false, false, nullptr}, {true, false, "log:通信错误B1！"},
                          {false, true, "log:通信错误B2！"}};
    for (const auto& c : cases) {
        SweepRig rig;
        rig.para.piRatioConvert = 500;
        // A value from before the measurement: after a communication error it must still be there.
        rig.link.readings.mVadZero2 = 99;
        rig.sim.faults().noReply = c.noReply;
        rig.sim.faults().wrongEcho = c.wrongEcho;
        rig.exp.sweep.secondElectrode().MeasureE2Zero();
        const Bytes cmr = rig.last("bSetAllCMR");
        ASSERT_FALSE(cmr.empty());
        // 345600 / 500 - 1 = 690.2: divider 690.
        EXPECT_EQ(cmr[0], 224);
        // The divider goes out as high and low byte, with 128 added to the high one: 690 gives 2 +
        // 128 = 130 and 178.
        EXPECT_EQ(cmr[2], 690 / 256 + 128);
        EXPECT_EQ(cmr[3], 690 % 256);
        if (!c.logged) {
            EXPECT_EQ(rig.link.readings.mVadZero2, rig.sim.instrument().config().adcOffset2);
            EXPECT_EQ(rig.last("bSetJGroup1"), (Bytes{4, 1, 0, 0, 0, 0, 0, 0}));
        } else {
            EXPECT_TRUE(rig.log.has(QString::fromUtf8(c.logged)));
            EXPECT_EQ(rig.link.readings.mVadZero2, 99);
            // The last write to register 4 carries 1 after a good measurement and 0 after an
            // error.
            EXPECT_EQ(rig.last("bSetJGroup1"), (Bytes{4, 0, 0, 0, 0, 0, 0, 0}));
        }
        EXPECT_TRUE(rig.messages.shown.empty()); // the set-up goes on
    }
}

TEST(SecondElectrodeTest, CyclicRunWithTheSecondElectrodeFillsBothChannels)
{
    SweepRig rig;
    rig.para.NumE2Mode = E2Constant;
    rig.para.IaScaleE2 = 1e-4f;
    gEvE2 = 0.3f;
    rig.cyclicSweep(0.0f, 0.4f, 0.1f, 0.001f);
    const std::int32_t n = rig.para.NumSaInCurve;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, n);
    EXPECT_EQ(rig.link.readings.mVadZero2, rig.sim.instrument().config().adcOffset2);
    EXPECT_FLOAT_EQ(rig.state.mScale2, 1e-4f / 31969.0f);
    EXPECT_EQ(rig.para.EvBias, 0.3f);
    const Bytes gather = rig.last("lRtGather");
    EXPECT_EQ(gather[1], 1); // both channels
    EXPECT_EQ(rig.last("bGatherContinue")[0], 2);
    // The simulated second electrode sees half the first one's current.
    const auto& y = rig.exp.work.gWorkY;
    const auto& y2 = rig.exp.work.gWorkY2;
    // Both channels are compared at the peak of the first. With y above 5e-6 its half is over
    // 2.5e-6, so a second channel left at zero would miss the 1e-6 tolerance.
    const auto top = std::max_element(y.begin(), y.begin() + n) - y.begin();
    EXPECT_GT(y[static_cast<std::size_t>(top)], 5e-6f);
    EXPECT_NEAR(y2[static_cast<std::size_t>(top)], y[static_cast<std::size_t>(top)] / 2, 1e-6f);
    EXPECT_EQ(rig.state.mRTScanStatus, ScanIdle);
    EXPECT_FALSE(rig.state.f_Running);
}

} // namespace
} // namespace kvn::run

namespace kvn::run {
namespace {

using testing::SweepRig;

TEST(SecondElectrodeTest, SetupSendsDacRelaysRangeAndZeroInOrder)
{
    testing::SweepRig rig;
    rig.para.NumE2Mode = E2Constant;
    rig.para.piIaScale = 1e-4f;
    rig.para.IaScaleE2 = 1e-3f;
    rig.para.piRatioConvert = 1000;
    rig.exp.runStart.calibration.gZeroE2Const = -4;
    gEvE2 = 3.0f;
    rig.exp.sweep.secondElectrode().SetupE2();
    // Nine relay writes follow the DAC code: registers 1 and 12, then seven, as many as SetE2Range
    // sends. The converter is read after them, with the range already switched; the last write
    // goes to register 24.
    const QStringList expected = {"bSetDac8560", "bSetJGroup1", "bSetJGroup1", "bSetJGroup1", "bSetJGroup1",
                                  "bSetJGroup1", "bSetJGroup1", "bSetJGroup1", "bSetJGroup1", "bSetJGroup1",
                                  "bSetAllCMR", "bSetCaliGainCh", "bSetJGroup1", "bGet4x2Byte",
                                  "bSetJGroup1", "bSetJGroup1"};
    EXPECT_EQ(rig.names, expected);
    // 3 V on the quarter scale: relay 7 and 0.75 V worth of code from the constant zero.
    EXPECT_EQ(SweepRig::word(rig.data[0], 0), 22938 - 4);
    EXPECT_EQ(rig.data[1][0], 1);
    EXPECT_EQ(rig.data[1][1], 7);
    EXPECT_EQ(rig.data[2][0], 12);
    EXPECT_EQ(rig.data.back()[0], 24);
    EXPECT_EQ(rig.data.back()[1], 2);
    EXPECT_EQ(rig.para.EvScale, 1e-3f);
    EXPECT_EQ(rig.para.EvBias, 3.0f);
    // The wider E2 range widens the full-scale view.
    EXPECT_EQ(rig.exp.view.mDataYRange, 2e-3f);
    EXPECT_EQ(rig.exp.view.mDispYScale, 2e-3f);
    // gEvE2 is not part of the rig and outlives it, so the 3 V would otherwise reach later tests
    // in the same process.
    gEvE2 = 0;
}

} // namespace
} // namespace kvn::run
