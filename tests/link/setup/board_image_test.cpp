/*
 * Checks the frames that Setup sends to the boards, and the image of the board registers it keeps
 * beside them. A test loads the image or the globals of a SetupRig, calls one Setup operation,
 * then compares the recorded frames by command name and data bytes, and often the image too. The
 * later tests cover what follows from a current range: the scale, the panel text, the zoom and the
 * gain, which can be read from an EEPROM record.
 */
#include "setup_rig.h"

#include "core/number_text.h"

#include <functional>

namespace kvn::test {
namespace {

using Frames = std::vector<std::pair<QString, Bytes>>;

// Registers 200 + n, so that every byte of a frame tells which register it came from.
void fillImage(SetupRig& r)
{
    // The 18 registers get 200 to 217, which still fits a byte. The range codes 21 and 34 lie
    // outside that span, and so do the relay bytes 1 to 6, which are expected in the eSetJ frames.
    auto& im = r.setup.state.image;
    for (std::size_t n = 0; n < im.reg.size(); ++n)
        im.reg[n] = static_cast<std::uint8_t>(200 + n);
    im.mScanRangeCode = 21;
    im.mBiasRangeCode = 34;
    im.mGalvanicReg = 208;
    auto& s = r.boards->state;
    s.gf_Expander = true;
    s.mJMA = 1, s.mJMB = 2, s.mJMC = 3, s.mJMS = 4, s.mJME = 5, s.mJMF = 6;
}

TEST(BoardImage, EverySendOperationTakesItsRegisterSet)
{
    const Bytes relays{1, 2, 3, 4, 5, 6, 0, 0};
    const struct {
        const char* name;
        std::int32_t seriesOn;
        // For aSetA the fourth data byte carries the chosen register, and the last byte changes
        // with the operation too: 0 with register 2, register 1 (201) with register 4, register 9
        // (209) with registers 3 and 5.
        std::function<void(setup::Setup&)> send;
        Frames frames;
        std::vector<std::pair<int, int>> after; // image registers changed by the send
    } cases[] = {
        {"register 2, then 5 and group C", 1, [](setup::Setup& s) { s.SendSetAWithReg2(); },
         {{"aSetA", {21, 34, 200, 202, 206, 207, 208, 0}},
          {"eSetJ", relays},
          {"aSetA", {21, 34, 200, 133, 206, 207, 208, 209}},
          {"aSetC", {0, 0, 0, 0, 0, 0, 0, 0}}}, // resistor in: the board receives 0
         {{5, 133}}},
        {"register 4, then 3", 0, [](setup::Setup& s) { s.SendSetAWithReg4(); },
         {{"aSetA", {21, 34, 200, 204, 206, 207, 208, 201}},
          {"eSetJ", relays},
          {"aSetA", {21, 34, 200, 106, 206, 207, 208, 209}}},
         {{3, 106}}},
        {"register 3", 0, [](setup::Setup& s) { s.SendSetAWithReg3(); },
         {{"aSetA", {21, 34, 200, 203, 206, 207, 208, 209}}}, {}},
        {"register 5 without the series resistor", 0, [](setup::Setup& s) { s.SendSetAWithReg5(); },
         {{"aSetA", {21, 34, 200, 205, 206, 207, 208, 209}}, {"aSetC", {1, 0, 0, 0, 0, 0, 0, 0}}}, {}},
        {"group B from register 10", 0, [](setup::Setup& s) { s.SendSetBWithReg10(); },
         {{"aSetB", {0xF0, 210, 211, 215, 214, 216, 0, 217}}}, {}},
        {"group B from register 12", 0, [](setup::Setup& s) { s.SendSetBWithReg12(); },
         {{"aSetB", {0xF0, 212, 213, 215, 208, 0, 0, 217}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupRig r;
        fillImage(r);
        r.setup.globals.gSeries100ROn = c.seriesOn;
        auto before = r.setup.state.image.reg;
        c.send(r.setup);
        EXPECT_EQ(r.named(), c.frames);
        // The expected image is the old one plus the listed changes, so a send that touches some
        // other register fails the comparison.
        for (const auto& [n, v] : c.after)
            before[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(v);
        EXPECT_EQ(r.setup.state.image.reg, before);
        // The image holds the switch itself while the board gets its inverse: gSeries100ROn 1 is
        // kept as 1 and sent as 0.
        EXPECT_EQ(r.setup.state.image.mSetCByte, c.seriesOn);
    }
}

TEST(BoardImage, GroupBFlagsCollectTheSwitches)
{
    // The flags start from 0xF0. A nonzero series value, -1 as well as 1, sets bit 0, and a
    // floating ground sets bit 2. Large path and high cell voltage share bit 1, so both together
    // still give 2: the first row is 0xF0 + 1 + 2 = 0xF3.
    const struct {
        int series;
        bool largeB, highCell, floating;
        int flags;
    } cases[] = {{-1, true, true, false, 0xF3}, {0, false, false, false, 0xF0}, {0, true, false, false, 0xF2},
                 {0, false, true, false, 0xF2}, {1, false, false, true, 0xF5}, {-1, true, true, true, 0xF7}};
    for (const auto& c : cases) {
        SetupRig r;
        r.setup.globals.gSeries100R = c.series;
        r.setup.state.mf_LargePathBFlag = c.largeB;
        r.setup.globals.gHighCellVoltage = c.highCell;
        r.floatGround = c.floating;
        r.setup.SendSetBWithReg10();
        ASSERT_EQ(r.dataOf("aSetB").size(), 1u);
        EXPECT_EQ(r.dataOf("aSetB")[0][0], c.flags) << c.flags;
        EXPECT_EQ(r.setup.state.image.mGroupBFlags, c.flags);
    }
}

TEST(BoardImage, ResetWithFloatingGroundSends244AndKeepsTheImage)
{
    SetupRig r;
    fillImage(r);
    r.boards->state.gf_Expander = false;
    r.floatGround = true;
    const auto before = r.setup.state.image.reg;
    r.setup.ResetABoard();
    // 244 is 0xF0 plus 4 for the floating ground; the grounded rig below sends 240. The register
    // bytes go out as 0 while the image keeps 200 to 217, so after a reset the image does not
    // mirror what was sent.
    const Frames expected{{"aSetJInitB", {60, 0, 0, 0, 0, 0, 0, 0}},
                          {"aSetC", {1, 0, 0, 0, 0, 0, 0, 0}},
                          {"aSetB", {244, 0, 0, 0, 0, 0, 0, 0}}};
    EXPECT_EQ(r.named(), expected);
    EXPECT_EQ(r.setup.state.image.reg, before);

    SetupRig grounded;
    grounded.setup.ResetABoard();
    EXPECT_EQ(grounded.dataOf("aSetB").at(0)[0], 240);
}

TEST(BoardImage, ClearBoardRegsEmptiesTheImageAndSendsNothing)
{
    SetupRig r;
    fillImage(r);
    // fillImage leaves the group B flags alone, so they are set here to make sure that clearing
    // has something to clear.
    r.setup.state.image.mGroupBFlags = 0xF3;
    r.setup.ClearBoardRegs();
    const auto& im = r.setup.state.image;
    EXPECT_EQ(im.reg, (std::array<std::uint8_t, 18>{}));
    EXPECT_EQ((std::array<int, 4>{im.mScanRangeCode, im.mBiasRangeCode, im.mGroupBFlags, im.mGalvanicReg}),
              (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(r.frames.empty());
}

TEST(BoardImage, AutoRangingChangesTheRangeAndRaisesTheScale)
{
    const struct {
        std::int32_t index;
        float scaleBefore, scaleAfter;
        Bytes change;
        QString panel;
    } cases[] = {
        {4, 2E-05f, 1E-04f, {229, 166, 177, 145, 0, 113, 0, 4}, "1.0E-4"},
        {4, 5E-04f, 5E-04f, {229, 166, 177, 145, 0, 113, 0, 4}, "5.0E-4"},
        {0, 0.1f, 0.5f, {229, 167, 178, 153, 0, 117, 0, 0}, "5.0E-1"},
        {2, 0.001f, 0.01f, {229, 167, 177, 153, 0, 113, 0, 2}, "1.0E-2"},
        {8, 1E-09f, 1E-09f, {229, 162, 177, 145, 0, 113, 0, 8}, "1.0E-9"},
    };
    for (const auto& c : cases) {
        SetupRig r;
        r.para.piIaScale = c.scaleBefore;
        r.setup.globals.gGainRange05A = 1.25f;
        r.setup.SetCurrentRange(c.index);
        ASSERT_EQ(r.dataOf("aChange").size(), 1u);
        EXPECT_EQ(r.dataOf("aChange")[0], c.change) << c.index;
        EXPECT_EQ(r.para.piIaScale, c.scaleAfter) << c.index;
        EXPECT_EQ(r.panels[2], c.panel);
        EXPECT_EQ(r.zoom, std::make_pair(c.scaleAfter, -c.scaleAfter));
    }
    SetupRig raised;
    raised.para.piIaScale = 0.1f;
    raised.setup.globals.gGainRange05A = 1.25f;
    raised.setup.SetCurrentRange(0);
    EXPECT_EQ(raised.run.mRangeGain, 1.25f);

    SetupRig log;
    log.para.plnumtechnic = 101;
    log.para.piMultiArer = 0.5f;
    log.para.piIaScale = 2E-05f;
    log.setup.SetCurrentRange(4);
    // On the logarithmic axis the limits come from the raised scale divided by piMultiArer:
    // log10(1E-04 / 0.5) = -3.69897. The other limit lies six decades lower.
    EXPECT_NEAR(log.zoom.first, -3.69897f, 1e-5);
    EXPECT_NEAR(log.zoom.second, -9.69897f, 1e-5);
}

TEST(BoardImage, RangeGainFollowsTheCalibratedHighRanges)
{
    const struct {
        // The gain goes by particular scales, not by thresholds: 0.05 and 0.32 take gGainRange05A,
        // but 0.3 between them gives 1.
        float scale, gain;
    } cases[] = {{0.05f, 1.01f}, {0.32f, 1.01f}, {0.64f, 1.01f}, {1.0f, 0.98f}, {1.28f, 0.98f},
                 {2.0f, 1.03f},  {2.56f, 1.03f}, {0.01f, 1.0f},  {0.3f, 1.0f}};
    for (const auto& c : cases) {
        SetupRig r;
        r.setup.globals.gGainRange05A = 1.01f;
        r.setup.globals.gGainRange1A = 0.98f;
        r.setup.globals.gGainRange2A = 1.03f;
        r.para.piIaScale = c.scale;
        r.setup.SelectRangeGain();
        EXPECT_EQ(r.run.mRangeGain, c.gain) << c.scale;
    }
}

TEST(BoardImage, GainRecordsReadWithinFivePercentOrAsOne)
{
    const struct {
        std::uint32_t value;
        bool spoilCheck;
        // A record holds the gain times 8388608 (2^23). 1.05 times that is 8808038.4 and 0.95
        // times is 7969177.6, so 8808038 and 7969178 are the last values accepted and 7969177
        // reads as 1. The spoiled 8400000 would read as about 1.00136 if its check were ignored.
        float gain;
    } cases[] = {{8388608, false, 1.0f},        {8808038, false, 1.04999995f}, {9000000, false, 1.0f},
                 {7969178, false, 7969178 / 8388608.0f}, {7969177, false, 1.0f}, {8400000, true, 1.0f}};
    for (const auto& c : cases) {
        SetupRig r;
        const auto d1 = static_cast<std::uint8_t>(c.value >> 16), d2 = static_cast<std::uint8_t>(c.value >> 8),
                   d3 = static_cast<std::uint8_t>(c.value);
        // For 8388608 the bytes are 128, 0 and 0, so the check is 255 - 128 = 127.
        auto check = static_cast<std::uint8_t>(255 - (d1 + d2 + d3) % 256);
        if (c.spoilCheck)
            ++check;
        r.boards->SendYSaveEEPROM4(0, 200, check, d1, d2, d3, 0, 0);
        ASSERT_TRUE(r.answered());
        EXPECT_EQ(r.setup.ReadGainEEPROM(200), c.gain) << c.value;
    }
    // With no reply from the simulated board the read has to fall back to a gain of 1, as it does
    // for a bad record.
    sim::FaultSwitches silent;
    silent.noReply = true;
    SetupRig r({}, silent);
    EXPECT_EQ(r.setup.ReadGainEEPROM(200), 1.0f);
}

} // namespace
} // namespace kvn::test
