#include "setup_rig.h"

#include "run/link_instrument.h"

namespace kvn::test {
namespace {

TEST(RunWiring, TheSequencersSetUpCommandsReachTheSetUpWithTheRunStartsCalibration)
{
    SetupRig r;
    run::BoardCommands commands;
    run::EepromCalibration calibration;
    run::RunStartState start;
    run::wireSetupCommands(commands, r.setup, calibration, start);

    // Read by the run start after the wiring: the set-up must see them at the next call.
    calibration.gZeroScanSelf = 2;
    calibration.gZeroScanSys = 0;
    calibration.gGainRange05A = 1.02f;
    start.mScanDacPerVolt = 10000;
    r.para.NumVScanRange = 3200;
    r.para.piIaScale = 0.5f;
    commands.SelectRangeGain();
    EXPECT_EQ(r.run.mRangeGain, 1.02f);
    EXPECT_EQ(r.setup.ScanDacZero(), 32770);
    EXPECT_EQ(r.setup.dac1Code(-0.2f), 30770);
    // One value of codes per volt: a later run start's scan range (the calibration output's
    // 1600 mV) is the set-up's at once, without another command between.
    start.mScanDacPerVolt = 20000;
    EXPECT_EQ(r.setup.dac1Code(-0.2f), 28770);
    start.mScanDacPerVolt = 10000;

    commands.ApplyCurrentRange(0.005f);
    EXPECT_EQ(r.setup.state.image.reg[8], 177);
    commands.SendSetAWithReg4();
    EXPECT_EQ(r.dataOf("aSetA").size(), 2u);
    commands.SetStirrer(true);
    EXPECT_EQ(r.dataOf("fAuxControl").back()[0], 2);
    EXPECT_TRUE(commands.ZeroAdcOpenE());
    EXPECT_EQ(r.link->state.gVadZero, r.device->instrument().config().adcOffset);
    commands.ResetABoard();
    EXPECT_EQ(r.dataOf("aSetB").back()[0], 240);
    commands.ClearBoardRegs();
    EXPECT_EQ(r.setup.state.image.reg, (std::array<std::uint8_t, 18>{}));
    EXPECT_EQ(commands.ReadGainEEPROM(201), 1.0f); // an erased record
}

} // namespace
} // namespace kvn::test
