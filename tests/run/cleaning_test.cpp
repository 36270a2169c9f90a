// Electrode cleaning and the calibration potentials on the simulated instrument: what
// each procedure sends, what the cell then sees, and the countdown in virtual time.

#include "run/phases/sweep_rig.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::SweepRig;

// At 10000 codes per volt, 3.2 V takes 32000 of the 32768 codes on each side of the middle, which
// leaves 768 for the zeros. The tests use these constants as a tolerance of one code.
constexpr double kCode3200 = 1.0 / 10000; // V per DAC code in the 3200 mV range
constexpr double kCode1600 = 1.0 / 20000;

// Joins the cleaning procedure to the rig's user interface hooks and to the simulated instrument,
// and keeps each remaining time shown. The hooks capture this, so a rig has to stay where it was
// constructed.
struct CleanRig : SweepRig {
    explicit CleanRig(sim::InstrumentConfig config = {}) : SweepRig(nullptr, config)
    {
        // The zeros as a run start would have read them from this instrument.
        exp.runStart.calibration.gZeroScanSelf = config.zeroScanSelf;
        // Calibration and instrument take their zeros from the same config. If they differed, the
        // cell would be off by the difference, 0.1 mV for each code.
        exp.runStart.calibration.gZeroScanSys = config.zeroScanSys;
        ui.onStopClean = [this] { exp.clean.StopClean(); };
        ui.onCleanRemain = [this](const QString& t) { exp.clean.setRemainText(t); };
        // Keeps a text only when it differs from the last one, so changes to other controls do not
        // repeat an entry in shownRemain.
        exp.clean.onChanged = [this] {
            if (shownRemain.isEmpty() || shownRemain.back() != exp.clean.controls.Text_RemainTime)
                shownRemain << exp.clean.controls.Text_RemainTime;
        };
        // Comes after the hooks are set, so whatever the load reports is recorded too; a test that
        // wants the countdown alone clears shownRemain first.
        exp.clean.Form_Load();
    }
    // Fills in the controls as a user would and presses the start. The recorded traffic is emptied
    // just before, so names and data afterwards hold what this start sent.
    void clean(const char* potential, const char* time, bool stir)
    {
        auto& c = exp.clean.controls;
        c.Text_CleanE = QString::fromLatin1(potential);
        c.Text_CleanTime = QString::fromLatin1(time);
        c.Check_StirOn = stir;
        names.clear();
        data.clear();
        exp.clean.Cmd_RunClean_Click();
    }
    const sim::Instrument& instrument() { return sim.instrument(); }
    // The code that puts 0 V on the cell: the middle of the 16-bit range plus both zeros.
    std::int32_t zero()
    {
        const auto& c = sim.instrument().config();
        return c.zeroScanSys + c.zeroScanSelf + 32768; // in the 3200 mV range
    }
    QStringList shownRemain;
};

TEST(ElectrodeCleaning, EntriesAreClampedWrittenBackAndHeldOnTheCell)
{
    struct Case {
        const char* potential;
        const char* time;
        const char* potentialShown;
        const char* timeShown;
        float volts;
        float seconds;
    };
    // The potential is limited to 3.2 V either way and the time to 0 to 100000 s. Text without a
    // number counts as 0, and "-0.25V" is read up to its unit. The time is written back with a
    // leading blank.
    const Case cases[] = {
        {"0.5", "3", "0.5", " 3", 0.5f, 3},
        {"5", "200000", "3.2", " 100000", 3.2f, 100000},
        {"-4", "-5", "-3.2", " 0", -3.2f, 0},
        {"abc", "x", "0.", " 0", 0.0f, 0},
        {"-0.25V", "12.5", "-0.25", " 12.5", -0.25f, 12.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.potential);
        CleanRig rig;
        rig.clean(c.potential, c.time, false);
        const auto& ctl = rig.exp.clean.controls;
        EXPECT_EQ(ctl.Text_CleanE, QString::fromLatin1(c.potentialShown));
        EXPECT_EQ(ctl.Text_CleanTime, QString::fromLatin1(c.timeShown));
        EXPECT_EQ(rig.state.gCleanPotential, c.volts);
        EXPECT_EQ(rig.state.gCleanTime, c.seconds);
        EXPECT_EQ(rig.state.gCleanRemain, c.seconds);
        EXPECT_TRUE(rig.state.f_Cleanning);
        // 3.2f lies slightly above 3.2, so the product is about 32000.0005 and has to be rounded
        // to reach the whole code 32000.
        EXPECT_EQ(rig.instrument().dac1(), std::lround(c.volts * 10000.0) + rig.zero());
        EXPECT_TRUE(rig.instrument().electrodeConnected());
        EXPECT_NEAR(rig.instrument().appliedPotential(), c.volts, kCode3200);
    }
}

TEST(ElectrodeCleaning, RunCleanSendsTheHoldInOrderAndTheStirrerAsTicked)
{
    for (const bool stir : {true, false}) {
        SCOPED_TRACE(stir);
        CleanRig rig;
        // Old texts in the three panels, so the empty strings expected below prove that the start
        // clears them.
        rig.ui.panels[2] = rig.ui.panels[3] = rig.ui.panels[4] = QStringLiteral("old");
        rig.clean("0.5", "3", stir);
        // SendSetAWithReg4 sends its register set, then register 3's.
        EXPECT_EQ(rig.names, (QStringList{"wLoadDac1", "wLoadDac0", "aSetA", "aSetA", "fAuxControl"}));
        // 0.5 V at 10000 codes per volt is 5000 codes above the zero.
        EXPECT_EQ(SweepRig::word(rig.last("wLoadDac1"), 0), 5000 + rig.zero());
        const Bytes setA = rig.last("aSetA");
        EXPECT_EQ(setA[0], 19); // the 3200 mV scan range
        EXPECT_EQ(setA[1], 32); // below every bias range
        EXPECT_DOUBLE_EQ(rig.instrument().currentRange(), 0.1);
        EXPECT_EQ(rig.instrument().stirrerOn(), stir);
        EXPECT_EQ(rig.para.NumVScanRange, 3200);
        for (int p : {2, 3, 4})
            EXPECT_EQ(rig.ui.panels[p], QString()) << p;
        EXPECT_FALSE(rig.exp.clean.controls.settingsEnabled);
        EXPECT_TRUE(rig.exp.clean.controls.stopEnabled());
    }
}

TEST(ElectrodeCleaning, StopCleanOpensTheCellAndStopsTheStirrer)
{
    CleanRig rig;
    rig.clean("0.5", "100", true);
    ASSERT_TRUE(rig.instrument().stirrerOn());
    // Forgets the traffic of the start, so the list below is what the stop alone sends.
    rig.names.clear();
    rig.data.clear();
    rig.exp.clean.StopClean();
    EXPECT_EQ(rig.names,
              (QStringList{"wLoadDac1", "RunState(0)", "aSetJInitB", "aSetC", "aSetB", "fAuxControl"}));
    // The DAC returns to 32768, the middle of its range, as the first step; the list above fixes
    // that order, with the stirrer last.
    EXPECT_EQ(SweepRig::word(rig.last("wLoadDac1"), 0), 32768);
    EXPECT_FALSE(rig.instrument().electrodeConnected());
    EXPECT_FALSE(rig.instrument().stirrerOn());
    EXPECT_FALSE(rig.state.f_Cleanning);
    EXPECT_EQ(rig.exp.clean.controls.Text_RemainTime, kCleanStopped);
    EXPECT_TRUE(rig.exp.clean.controls.settingsEnabled);
    EXPECT_FALSE(rig.exp.clean.controls.stopEnabled());
    EXPECT_TRUE(rig.exp.clean.mayClose());
}

TEST(ElectrodeCleaning, CountdownRunsOnTheOneSecondServicesToTheStop)
{
    CleanRig rig;
    rig.clean("0.5", "3", true);
    // Drops the texts of the load and of the start, so the list begins with the first second
    // counted off.
    rig.shownRemain.clear();
    EXPECT_FALSE(rig.exp.clean.mayClose());
    rig.clock.advance(2500);
    EXPECT_TRUE(rig.state.f_Cleanning);
    EXPECT_NEAR(rig.instrument().appliedPotential(), 0.5, kCode3200);
    // The limit is virtual time too: a cleaning that never ends fails here after ten simulated
    // seconds and does not hang the test.
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.state.f_Cleanning; }, 10000));
    // Three seconds show as 2, 1 and 0, and the stop then replaces the 0 with its own text.
    EXPECT_EQ(rig.shownRemain, (QStringList{" 2", " 1", " 0", kCleanStopped}));
    EXPECT_FALSE(rig.instrument().electrodeConnected());
    EXPECT_FALSE(rig.instrument().stirrerOn());
    EXPECT_TRUE(rig.exp.clean.mayClose());

    // No time at all: the cleaning ends at the next whole second.
    rig.clean("0.5", "-5", false);
    const auto started = rig.clock.nowMs();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.state.f_Cleanning; }, 10000));
    // The entry of -5 was raised to 0, but the end still waits for a one-second service. That can
    // be a full second away, and the limit leaves a tenth more.
    EXPECT_LE(rig.clock.nowMs() - started, 1100);
    EXPECT_EQ(rig.exp.clean.controls.Text_RemainTime, kCleanStopped);
}

TEST(ElectrodeCleaning, MenuSetsTheEnabledStatesFromTheCleaningFlag)
{
    CleanRig rig;
    // The flag is set by hand with no cleaning started, so the enabled states can come only from
    // the menu call reading it.
    rig.state.f_Cleanning = true;
    rig.exp.clean.menu_CleanElectrode();
    EXPECT_FALSE(rig.exp.clean.controls.settingsEnabled);
    rig.state.f_Cleanning = false;
    rig.exp.clean.menu_CleanElectrode();
    EXPECT_TRUE(rig.exp.clean.controls.settingsEnabled);
}

TEST(ElectrodeCleaning, LoadShowsTheStartValues)
{
    CleanRig rig;
    const auto& c = rig.exp.clean.controls;
    EXPECT_EQ(c.Text_CleanE, QStringLiteral("0.8"));
    EXPECT_EQ(c.Text_CleanTime, QStringLiteral(" 180"));
    // The remaining time shows the full entry before any start.
    EXPECT_EQ(c.Text_RemainTime, QStringLiteral(" 180"));
    EXPECT_FALSE(c.Check_StirOn);
}

// DAC zeros that add up to more than 767 codes put +-3.2 V beyond the DAC: the code is
// held at its end instead of wrapping round.
TEST(ElectrodeCleaning, DacCodeIsHeldInsideTheDacWithLargeZeros)
{
    struct Case {
        int zeroSelf, zeroSys;
        const char* potential;
        std::int32_t code;
    };
    // Zeros of 767 each put 0 V at 32768 + 1534 = 34302. Adding 32000 gives 66302, held at 65535,
    // while subtracting it gives 2302, which fits. Zeros of -768 each put 0 V at 31232, where the
    // lower end would be -768 and is held at 0.
    const Case cases[] = {
        {767, 767, "5", 65535},
        {767, 767, "-5", 34302 - 32000},
        {-768, -768, "-5", 0},
        {-768, -768, "5", 31232 + 32000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.potential);
        sim::InstrumentConfig config;
        config.zeroScanSelf = c.zeroSelf;
        config.zeroScanSys = c.zeroSys;
        CleanRig rig(config);
        rig.clean(c.potential, "10", false);
        EXPECT_EQ(SweepRig::word(rig.last("wLoadDac1"), 0), c.code);
    }
    // The same limits on the function itself, called with the volts, the range in mV and the zero
    // code.
    EXPECT_EQ(cleanDacCode(3.2f, 3200, 34302), 65535);
    EXPECT_EQ(cleanDacCode(-3.2f, 3200, 31232), 0);
    EXPECT_EQ(cleanDacCode(0.00005f, 3200, 32768), 32768); // half a code: to the even one
}

TEST(CalibrationOutput, OutputSetsUpThe1600mVRangeAndHoldsThePotential)
{
    for (const float e : {0.0f, 1.6f, -0.75f}) {
        SCOPED_TRACE(e);
        CleanRig rig;
        // This and the next three values differ from those expected after the output, so the
        // checks below show that the procedure sets them itself.
        rig.para.piEvEnrich = e;
        rig.para.piRatioScan = 0.5f;
        rig.para.piIaScale = 1e-5f;
        rig.state.mRangeGain = 3.0f;
        rig.exp.calibrationOutput.输出标定电位();
        EXPECT_EQ(rig.para.NumVScanRange, 1600);
        // 20000 codes per volt make 1.6 V come to 32000 codes, the same span as 3.2 V in the wider
        // range.
        EXPECT_EQ(rig.exp.runStart.start.mScanDacPerVolt, 20000);
        EXPECT_EQ(rig.exp.setup.dacPerVolt(), 20000);
        const Bytes setA = rig.last("aSetA");
        EXPECT_EQ(setA[0], 18); // the 1600 mV scan range
        EXPECT_EQ(setA[1], 32);
        EXPECT_EQ(rig.exp.setup.image().reg[1], 64);
        EXPECT_EQ(rig.para.piRatioScan, 0.05f);
        EXPECT_EQ(rig.para.piIaScale, 0.002f);
        EXPECT_EQ(rig.state.mRangeGain, 1.0f);
        // Filter code 3 in registers 10, 11 and 15, as the board received them.
        setup::Setup probe(rig.exp.boards, rig.exp.identity, rig.para);
        // A second Setup on the same boards and identity works out the expected registers, so the
        // test need not hold their values as numbers.
        probe.SetFilterCode(3);
        const Bytes setB = rig.last("aSetB");
        EXPECT_EQ(setB[1], probe.reg(10));
        EXPECT_EQ(setB[2], probe.reg(11));
        EXPECT_EQ(setB[3], probe.reg(15));
        EXPECT_TRUE(rig.instrument().electrodeConnected());
        EXPECT_NEAR(rig.instrument().appliedPotential(), e, kCode1600);
    }
}

TEST(CalibrationOutput, ChangeOnlyRewritesTheDacCode)
{
    struct Case {
        float volts;
        std::int32_t code; // beyond the zero code
        bool clampedHigh, clampedLow;
    };
    // 0.01 V × 20000 is 200 codes. 4 V would be 80000 codes from the zero, beyond a 16-bit DAC, so
    // the code is held at 65535 or 0; the code column is not read in those rows.
    const Case cases[] = {{0.0f, 0, false, false}, {0.01f, 200, false, false},
                          {4.0f, 0, true, false},  {-4.0f, 0, false, true}};
    CleanRig rig;
    rig.para.piEvEnrich = 0.2f;
    // The full output has to come first: the change alone sends nothing but a DAC code and relies
    // on the range already set.
    rig.exp.calibrationOutput.输出标定电位();
    const auto zero = rig.exp.setup.ScanDacZero();
    // Kept now, because the loop empties the recorded data before each change.
    const Bytes setB = rig.last("aSetB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volts);
        rig.names.clear();
        rig.data.clear();
        rig.para.piEvEnrich = c.volts;
        rig.exp.calibrationOutput.只改变电位();
        EXPECT_EQ(rig.names, QStringList{"wLoadDac1"});
        const auto sent = SweepRig::word(rig.last("wLoadDac1"), 0);
        if (c.clampedHigh)
            EXPECT_EQ(sent, 65535);
        else if (c.clampedLow)
            EXPECT_EQ(sent, 0);
        else
            EXPECT_EQ(sent, zero + c.code);
        EXPECT_EQ(rig.para.NumVScanRange, 1600);
        EXPECT_EQ(rig.para.piIaScale, 0.002f);
        EXPECT_EQ(rig.state.mRangeGain, 1.0f);
    }
    // The range, filter and current range stay as the full output set them.
    rig.para.piEvEnrich = -0.3f;
    rig.exp.calibrationOutput.只改变电位();
    EXPECT_NEAR(rig.instrument().appliedPotential(), -0.3, kCode1600);
    // Empty because the last pass of the loop cleared the data and the change since then sent no
    // register set.
    EXPECT_EQ(rig.last("aSetA"), Bytes());
    EXPECT_EQ(rig.instrument().registers()[10], setB[1]);
}

} // namespace
} // namespace kvn::run
