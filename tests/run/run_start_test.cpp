/*
 * Checks the run start against fakes: what it refuses, which commands it sends in which order, and
 * what it derives from calibration records and parameters. StartRig joins a fake UI, a fake
 * instrument and a message sink around one RunStart, and the fakes write into one log, so tests
 * can compare the order of calls and not just their presence. A test arranges the rig, calls
 * RunExe or menu_Run, then reads log, state and plan. Tables get a fresh rig per row, but
 * gParaState and gStepValue are globals outside it.
 */
#include "start_fakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvn::run {
namespace {

using testing::gainRecord;
using testing::StartRig;
using testing::zeroRecord;

// The commands that open a start once it has passed the checks that need no instrument. Other
// expected lists are built on this one, so a change of the reset sequence is made here once.
const QStringList kReset = {"RunState(0)", "WaitTicks(2)", "SampleRun(0,0)", "ResetABoard",
                            "WaitTicks(2)", "Stirrer(0)", "WaitTicks(2)"};
// The list is taken by value, so kReset stays unchanged while a case chains several events; they
// are appended from left to right in the order they are expected.
QStringList operator+(QStringList a, const char* b)
{
    a << QString::fromUtf8(b);
    return a;
}

// ---------------------------------------------------------------------------------------
// A start that passes every check

TEST(RunStartTest, ConfirmedSweepStartsWithTheResetTheChecksAndTheCalibrationInOrder)
{
    StartRig rig;
    // Leftovers of an earlier run, set to the opposite of what a start leaves, so that the checks
    // below prove they were cleared and did not merely begin that way.
    rig.state.mAutoRange = true;
    rig.state.mFeedWatchdog = true;
    rig.state.mRTScanStatus = ScanDataComplete;
    rig.state.mOcpDialogOpen = true;
    rig.para.plptwork = 500;
    rig.para.NumEnrich = 1;
    rig.startUi.anodic = false;
    rig.runStart.RunExe();

    QStringList expected = kReset;
    expected << "aGetCpldVer" << "wHellow" << "ResetDecoder" << "ReadInstrumentType"
             << "ReadSerialNumber" << "ClearBoardRegs" << "RunState(0)" << "WaitTicks(2)";
    // Six zeros come first and then five gains, which is why 96 stands before 88. The second
    // electrode's 76, 60 and 108 are absent because it is not in use here.
    for (int a : {32, 36, 48, 64, 80, 96, 88, 104, 128, 132, 136})
        expected << QStringLiteral("yReadEEPROM4(%1)").arg(a);
    expected << "ReadCommEmpty" << "ResetABoard" << "wSelWP10(0)" << "PulseFamily(0)";
    EXPECT_EQ(rig.instrumentEvents(), expected);
    EXPECT_TRUE(rig.messages.shown.empty());

    const auto& s = rig.state;
    EXPECT_TRUE(s.f_Running);
    EXPECT_EQ(s.mRTScanStatus, ScanIdle);
    EXPECT_EQ(s.mMonit, 0);
    EXPECT_EQ(rig.para.plptwork, 0);
    EXPECT_FALSE(s.mAutoRange);
    EXPECT_FALSE(s.mFeedWatchdog);
    EXPECT_FALSE(s.mOcpDialogOpen);
    EXPECT_TRUE(s.mEnrichStep);
    EXPECT_EQ(s.mWatchdogReload, 100);
    EXPECT_FALSE(rig.startInst.fastAdc);
    EXPECT_EQ(rig.para.NumCurrentSign, -1);
    EXPECT_EQ(rig.para.NumExpDate, 20261231);
    // The time is packed in decimal: 10 * 10000 + 5 * 100 + 9 = 100509, the same moment the panel
    // shows as 10:05:09.
    EXPECT_EQ(rig.para.NumExpTime, 100509);
    EXPECT_EQ(rig.para.NumVScanRange, 800);
    EXPECT_EQ(rig.runStart.start.mScanDacPerVolt, 40000);
    EXPECT_EQ(rig.ui.panels[2], QStringLiteral("Scan DAC：800"));
    EXPECT_EQ(rig.ui.panels[4], QStringLiteral("2026/12/31 10:05:09 Begin"));
    EXPECT_EQ(rig.seq.plan().mPlanPara3[1], QStringLiteral("循环伏安法0"));
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 6);
    // The view goes to the full range before the parameters are looked at, the
    // parameter text is rebuilt after the scan range is known, the menus last.
    const auto order = rig.log.only({"ZoomScale", "ClearForNewRun", "MakeTxtPara", "ShowLines",
                                     "RefreshMenu"});
    EXPECT_EQ(order, (QStringList{"RefreshMenu", "ZoomScale", "ClearForNewRun", "RefreshMenu",
                                  "MakeTxtPara", "ShowLines(1)", "RefreshMenu"}));
}

// ---------------------------------------------------------------------------------------
// Refusals: the message, what the instrument heard, and the state left behind

struct RefusalCase {
    const char* name;
    std::function<void(StartRig&)> arrange;
    QString text; // empty: a silent return
    QString title;
    QStringList frames;
    bool resetRunState; // the reset of the run flags had happened
};

const QString kVersionHead = QStringLiteral("本主机软件（KVN7720电化学工作站）的版本为：V3.10.8\r\n\r\n");

// The rows copy kReset and kVersionHead while this array is being initialised. Objects at
// namespace scope are initialised in the order of their definition within a source file, so both
// must stay above it.
const RefusalCase kRefusals[] = {
    {"ViewOnly", [](StartRig& r) { r.startUi.viewOnlyWindow = true; },
     QStringLiteral("本窗口只用于查看数据文件，不可操控仪器。"), QString(), {}, false},
    {"LuminescenceOffline", [](StartRig& r) { r.state.mf_LumiOn = true; },
     QStringLiteral("发光检测仪未联机，不可运行。"), QString(), {}, false},
    // A plan whose phase this build lacks would hold the cell until Stop.
    {"PhasesNotBuilt",
     [](StartRig& r) {
         // Registering nullptr takes a phase away. The plan of technique 21 needs this one, so the
         // start is refused before the flags are reset or a command is sent.
         r.para.plnumtechnic = 21;
         r.seq.phases().registerProcedure("RunPhasePulse2", nullptr);
     },
     QStringLiteral("本版本尚未提供该方法的运行程序：阶梯伏安法"), QString(), {}, false},
    {"PhasesNotBuiltOfItsSharedQuietStep",
     [](StartRig& r) {
         // Phases shared between techniques count too: 51 is refused for want of the quiet phase
         // alone.
         r.para.plnumtechnic = 51;
         r.seq.phases().registerProcedure("RunPhaseQuiet", nullptr);
     },
     QStringLiteral("本版本尚未提供该方法的运行程序：单电位阶跃计时电流法"), QString(), {}, false},
    {"TableDownloadRunning", [](StartRig& r) { r.state.mDownloadBusy = true; }, QString(),
     QString(), {}, true},
    {"HostOneRevisionTooLow", [](StartRig& r) { r.startInst.aVersion = {0, 0, 0, 0, 3, 10, 9, 0}; },
     kVersionHead + QStringLiteral("您所连接的仪器需要版本高于：V3.10.9 的主机软件，请升级本软件！"),
     QStringLiteral("仪器对主机软件的版本要求"), kReset + "aGetCpldVer", true},
    {"ExpanderOneMinorTooLow",
     [](StartRig& r) {
         // Versions are compared from the major number down: 3.11.0 is above the host's 3.10.8
         // although its last number is lower. The reply carries the three numbers in bytes 4 to 6,
         // counted from 0.
         r.startUi.expander = true;
         r.startInst.eVersion = {0, 0, 0, 0, 3, 11, 0, 0};
     },
     kVersionHead + QStringLiteral("您所连接的扩展器需要版本高于：V3.11.0 的主机软件，请升级本软件！"),
     QStringLiteral("扩展器对主机软件的版本要求"), kReset + "aGetCpldVer" + "eGetCpldVer", true},
    // Nothing is sent: the cell stays as the cleaning holds it.
    {"CleaningRuns", [](StartRig& r) { r.state.f_Cleanning = true; },
     QStringLiteral("正在运行<清洗电极>，请先将其关闭。"), QStringLiteral("操作冲突"), {}, true},
    {"SaveCancelled", [](StartRig& r) { r.startUi.saveAnswer = QStringLiteral("Cancel"); },
     QString(), QString(), kReset + "aGetCpldVer", true},
    {"ParametersNotConfirmed",
     [](StartRig& r) {
         // The dialog is made to close without confirming, which ends the start without a message.
         gParaState = ParaEditing;
         r.startUi.dialogLeaves = ParaEditing;
     },
     QString(), QString(), kReset + "aGetCpldVer" + "wHellow" + "ResetDecoder" + "WaitTicks(10)", true},
    {"UnknownModel", [](StartRig& r) { r.startInst.model = 0; },
     QStringLiteral("仪器型号未知，本软件不支持，请更换软件。"), QStringLiteral("仪器型号检测"),
     kReset + "aGetCpldVer" + "wHellow" + "ResetDecoder" + "ReadInstrumentType" + "ReadSerialNumber", true},
    {"TechniqueNotOffered",
     [](StartRig& r) {
         // The limit depends on the instrument's version, so this refusal can come only after
         // ReadInstrumentType; the serial number has been read by then as well.
         r.para.plnumtechnic = 161; // fast cycling needs an instrument above version 4
         r.startInst.version = 4;
     },
     QStringLiteral("本仪器型号不支持该方法。"), QStringLiteral("仪器型号检测"),
     kReset + "aGetCpldVer" + "wHellow" + "ResetDecoder" + "ReadInstrumentType" + "ReadSerialNumber", true},
    {"PortWillNotOpen",
     [](StartRig& r) {
         r.startInst.portIsOpen = false;
         r.startInst.portOpens = false;
     },
     QString(), QString(),
     kReset + "aGetCpldVer" + "wHellow" + "ResetDecoder" + "ReadInstrumentType" + "ReadSerialNumber"
         + "ClearBoardRegs" + "OpenCommPort",
     true},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ShowsItsMessageAndLeavesNoRun)
{
    const auto& c = GetParam();
    StartRig rig;
    // Markers that tell whether the reset happened: if it did, mAutoRange turns false and
    // mEndCountdown goes from 4 to 0; if the start was refused earlier, both keep these values.
    rig.state.mAutoRange = true;
    rig.state.mEndCountdown = 4;
    rig.para.plptwork = 77;
    c.arrange(rig);
    rig.runStart.RunExe();

    if (c.text.isEmpty()) {
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    } else {
        ASSERT_EQ(rig.messages.shown.size(), 1u) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.messages.shown[0].text, c.text);
        EXPECT_EQ(rig.messages.shown[0].title, c.title);
        EXPECT_EQ(rig.messages.shown[0].buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(rig.instrumentEvents(), c.frames);
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_FALSE(rig.planWritten());
    // Before the reset nothing of the run state changes; after it the flags are idle.
    EXPECT_EQ(rig.state.mAutoRange, !c.resetRunState);
    EXPECT_EQ(rig.state.mEndCountdown, c.resetRunState ? 0 : 4);
    // This holds for TableDownloadRunning too, so the refused start itself took the busy flag
    // down.
    EXPECT_FALSE(rig.state.mDownloadBusy);
    EXPECT_EQ(rig.para.piMultiArer, 1.0f);
}

// The case name becomes part of the test name, so it has to be unique and made of ASCII letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunStartTest, HostVersionEqualToTheRequiredOnePasses)
{
    StartRig rig;
    rig.startUi.expander = true;
    rig.startInst.aVersion = {0, 0, 0, 0, 3, 10, 8, 0};
    rig.startInst.eVersion = {0, 0, 0, 0, 3, 10, 8, 0};
    rig.runStart.RunExe();
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_TRUE(rig.state.f_Running);
    EXPECT_TRUE(rig.planWritten());
}

TEST(RunStartTest, MissingExpanderWithdrawsTheOptionAndAsksForParametersAgain)
{
    // Silence and an answer with the wrong echo are treated alike: either way the expander counts
    // as missing. In the silent pass expanderEchoOk plays no part.
    for (bool answers : {false, true}) {
        StartRig rig;
        rig.startUi.expander = true;
        rig.startInst.expanderAnswers = answers;
        rig.startInst.expanderEchoOk = false; // an answer to another command
        rig.runStart.RunExe();
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text,
                  QStringLiteral("您启用的扩展器不存在，“启用扩展器”已被取消。请重新设置参数后再运行。"));
        EXPECT_EQ(rig.messages.shown[0].title, QStringLiteral("停用扩展器"));
        EXPECT_FALSE(rig.startUi.expander); // gf_Expander False
        EXPECT_EQ(gParaState, ParaEditing);
        EXPECT_EQ(rig.instrumentEvents(), kReset + "aGetCpldVer" + "eGetCpldVer");
        EXPECT_FALSE(rig.state.f_Running);
    }
}

TEST(RunStartTest, CleaningConflictShowsTheCleaningWindow)
{
    StartRig rig;
    rig.state.f_Cleanning = true;
    rig.runStart.RunExe();
    EXPECT_TRUE(rig.log.has("CleanWindow"));
    EXPECT_TRUE(rig.state.f_Cleanning); // the cleaning goes on
}

TEST(RunStartTest, SilentInstrumentEndsTheStartAtTheVersionQueryOrTheLinkTest)
{
    StartRig rig;
    // The start still gets past the version query here and ends at wHellow, with a message.
    rig.startInst.helloAnswers = false;
    rig.runStart.RunExe();
    EXPECT_EQ(rig.instrumentEvents(), kReset + "aGetCpldVer" + "wHellow");
    EXPECT_TRUE(rig.messages.sawText(QStringLiteral("未联机")));
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_FALSE(rig.planWritten());
}

TEST(RunStartTest, SecondWindowWarnsAboutTheBackupAndStillRuns)
{
    StartRig rig;
    rig.state.mAutoBackupOn = true;
    rig.startUi.second = true;
    rig.startUi.demo = true;
    // A 0 here is replaced by 1 and does not stop the start.
    rig.para.piMultiArer = 0;
    rig.runStart.RunExe();
    EXPECT_EQ(rig.messageTexts(),
              QStringList{QStringLiteral("这是KVN7720电化学工作站的第二个运行窗口，没有自动备份功能。")});
    EXPECT_FALSE(rig.state.mAutoBackupOn);
    EXPECT_TRUE(rig.log.has("StopDemo"));
    EXPECT_EQ(rig.para.piMultiArer, 1.0f);
    EXPECT_TRUE(rig.planWritten());
}

// ---------------------------------------------------------------------------------------
// Micro-current amplifier

struct MicroAmpCase {
    std::int32_t technique;
    float range;
    bool autoRange;
    QStringList messages;
};

TEST(RunStartTest, MicroCurrentAmplifierIsSwitchedOffWhereItCannotServe)
{
    const QString method = QStringLiteral("本方法将停用微电流放大器");
    const QString autoRange = QStringLiteral("因启用自动量程，将停用微电流放大器。");
    const QString range = QStringLiteral("电流量程>=5nA，将停用微电流放大器。");
    // The reasons are looked at separately, so their messages add up in the order method, auto
    // range, current range; the row of 211 gets all three. As a float, 5e-9f lies a little below
    // 5e-9, and at that value the amplifier stays on, whereas 1e-6f switches it off.
    const MicroAmpCase cases[] = {
        {13, 1e-6f, false, {range}},
        {13, 5e-9f, false, {}},
        {13, 1e-9f, true, {autoRange}},
        {131, 1e-9f, false, {method}},
        {211, 1e-3f, true, {method, autoRange, range}},
    };
    for (const auto& c : cases) {
        StartRig rig;
        // Stands for an amplifier in use; switching it off puts the gain back to 1.
        rig.startUi.gain = 1000.0f;
        rig.para.plnumtechnic = c.technique;
        rig.para.piIaScale = c.range;
        // The start clears mAutoRange, as the confirmed sweep checks, yet the message depends on
        // it, so its value has to be looked at before the flags are reset.
        rig.state.mAutoRange = c.autoRange;
        rig.runStart.RunExe();
        EXPECT_EQ(rig.messageTexts(), c.messages) << c.technique << ' ' << c.range;
        EXPECT_EQ(rig.log.has("MicroAmpOff"), !c.messages.isEmpty());
        EXPECT_EQ(rig.startUi.gain, c.messages.isEmpty() ? 1000.0f : 1.0f);
        EXPECT_TRUE(rig.state.f_Running) << "the run proceeds";
    }
}

// ---------------------------------------------------------------------------------------
// EEPROM zero records

struct ZeroCase {
    int address;
    std::function<void(testing::FakeStartInstrument&)> arrange;
    // Names the calibration field that the record at address ends up in, so one loop can preset
    // and check a different field per row.
    std::int32_t EepromCalibration::*zero;
    std::int32_t expected;
    QString message; // empty: none
};

TEST(RunStartTest, ZeroRecordsAreClampedAndReportedAtTheirLimits)
{
    using C = EepromCalibration;
    const auto value = [](int a, int v) {
        return [a, v](testing::FakeStartInstrument& i) { i.eeprom[a] = zeroRecord(v); };
    };
    // Values at a limit are kept but already reported: 767 and -768 for the scan and bias zeros,
    // 1000 for gZeroDeBias. Beyond it the value is cut first and the message shows the result, so
    // 2000 becomes 767 and -5000 at address 96 becomes -1000. A record that fails its check, or is
    // absent from the fake EEPROM, gives 0 and the check message; a reply with the wrong echo
    // gives 0 and the message that nothing was read.
    const ZeroCase cases[] = {
        {32, value(32, 12), &C::gZeroScanSelf, 12, {}},
        {32, value(32, 767), &C::gZeroScanSelf, 767, QStringLiteral("<扫描Self零点>超限。767")},
        {36, value(36, 2000), &C::gZeroScanSys, 767, QStringLiteral("<扫描Sys零点>超限。767")},
        {48, value(48, -767), &C::gZeroBias, -767, {}},
        {48, value(48, -768), &C::gZeroBias, -768, QStringLiteral("<偏置零点>超限。-768")},
        {64, value(64, 999), &C::gZeroDeBias, 999, {}},
        {64, value(64, 1000), &C::gZeroDeBias, 1000, QStringLiteral("<去偏零点>超限。1000")},
        {96, value(96, -5000), &C::gZero850, -1000, QStringLiteral("<850零点>超限。-1000")},
        {48, [](auto& i) { i.eeprom[48] = {0x10, 0, 0x80, 0x0C}; }, &C::gZeroBias, 0,
         QStringLiteral("<偏置零点>校验未过。")},
        {80, [](auto& i) { i.eeprom.erase(80); }, &C::gSoftZero8381, 0,
         QStringLiteral("<8381零点>校验未过。")},
        {80, [](auto& i) { i.wrongEchoAddresses.insert(80); }, &C::gSoftZero8381, 0,
         QStringLiteral("未读到<8381零点>。")},
    };
    for (const auto& c : cases) {
        StartRig rig;
        c.arrange(rig.startInst);
        rig.runStart.calibration.*c.zero = 55; // the last start's value is not kept
        rig.runStart.RunExe();
        EXPECT_EQ(rig.runStart.calibration.*c.zero, c.expected) << c.address;
        EXPECT_EQ(rig.messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message})
            << c.address;
        // None of them stops the start.
        EXPECT_TRUE(rig.planWritten()) << c.address;
    }
}

TEST(RunStartTest, SilentZeroRecordEndsTheStart)
{
    StartRig rig;
    // 48 is the third record, so it is still asked for and nothing after it is. Records with bad
    // contents let the start go on; one without an answer does not.
    rig.startInst.silentAddresses.insert(48);
    rig.runStart.RunExe();
    const auto reads = rig.log.only({"yReadEEPROM4"});
    EXPECT_EQ(reads, (QStringList{"yReadEEPROM4(32)", "yReadEEPROM4(36)", "yReadEEPROM4(48)"}));
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_FALSE(rig.planWritten());
}

TEST(RunStartTest, SecondElectrodeRecordsAreReadOnlyWhileItIsInUse)
{
    for (std::int32_t e2 : {0, 1}) {
        StartRig rig;
        rig.para.NumE2Mode = e2;
        rig.startInst.eeprom[76] = zeroRecord(-21);
        rig.startInst.eeprom[60] = zeroRecord(33);
        rig.startInst.eeprom[kGainE2Address] = gainRecord(1.01);
        auto& cal = rig.runStart.calibration;
        // Distinct starting values show that these fields are left alone while the electrode is
        // off. A record that is read and found bad, in contrast, replaces the old value.
        cal.gE2ScanZero = 7;
        cal.gZeroE2Const = 8;
        cal.gGainE2 = 0.99f;
        rig.runStart.RunExe();
        QStringList reads;
        for (int a : e2 ? std::vector<int>{32, 36, 48, 64, 76, 60, 108, 80, 96}
                        : std::vector<int>{32, 36, 48, 64, 80, 96})
            reads << QStringLiteral("yReadEEPROM4(%1)").arg(a);
        for (int a : {88, 104, 128, 132, 136})
            reads << QStringLiteral("yReadEEPROM4(%1)").arg(a);
        EXPECT_EQ(rig.log.only({"yReadEEPROM4"}), reads) << e2;
        EXPECT_EQ(cal.gE2ScanZero, e2 ? -21 : 7);
        EXPECT_EQ(cal.gZeroE2Const, e2 ? 33 : 8);
        EXPECT_FLOAT_EQ(cal.gGainE2, e2 ? 1.01f : 0.99f);
    }
}

TEST(RunStartTest, OneUnitTakesItsE2ScanZeroForABrokenConstantZeroRecord)
{
    for (bool thatUnit : {true, false}) {
        StartRig rig;
        rig.para.NumE2Mode = 1;
        // Only the unit with this serial gets the substitute: record 60 fails its check, so the
        // value of 76, read just before it, is used and no message appears. For the other serial
        // the same record gives 0 and the message. Reading 60 ahead of 76 would leave nothing
        // fresh to fall back on.
        rig.runStart.start.mE2ZeroFallbackSerial = QStringLiteral("2026123107");
        rig.startInst.serial = thatUnit ? QStringLiteral("2026123107") : QStringLiteral("2026123199");
        rig.startInst.eeprom[76] = zeroRecord(-21);
        rig.startInst.eeprom[60] = {1, 2, 3, 4};
        rig.runStart.RunExe();
        EXPECT_EQ(rig.runStart.calibration.gZeroE2Const, thatUnit ? -21 : 0);
        EXPECT_EQ(rig.messageTexts(), thatUnit ? QStringList{}
                                               : QStringList{QStringLiteral("<E2恒位零点>校验未过。")});
    }
}

// ---------------------------------------------------------------------------------------
// Gains

TEST(RunStartTest, UnusableGainRecordsGiveOne)
{
    StartRig rig;
    auto& e = rig.startInst.eeprom;
    // 0.951 is accepted and 1.06 is not. A refused gain becomes the neutral 1 instead of being cut
    // to the limit as a zero is.
    e[88] = gainRecord(1.0021);
    e[104] = gainRecord(1.06);  // beyond 1.05
    e[128] = gainRecord(0.951);
    e[132] = {0x11, 0x80, 0x00, 0x00}; // check fails
    rig.startInst.wrongEchoAddresses.insert(136);
    // 0.5 belongs to the group of gGainRange05A, so the 0.951 of address 128 has to arrive in
    // mRangeGain.
    rig.para.piIaScale = 0.5f;
    rig.runStart.RunExe();
    const auto& c = rig.runStart.calibration;
    EXPECT_NEAR(c.gSoftGain8381, 1.0021, 1e-6);
    EXPECT_EQ(c.gSoftGain850, 1.0f);
    EXPECT_NEAR(c.gGainRange05A, 0.951, 1e-6);
    EXPECT_EQ(c.gGainRange1A, 1.0f);
    EXPECT_EQ(c.gGainRange2A, 1.0f);
    EXPECT_TRUE(rig.messages.shown.empty()); // gains never complain
    // The range gain of 0.5 A and the receive timer's gains come from these records.
    EXPECT_EQ(rig.state.mRangeGain, c.gGainRange05A);
    EXPECT_EQ(rig.startInst.streamGains[0], c.gSoftGain8381);
    EXPECT_TRUE(rig.planWritten());
}

TEST(RunStartTest, RangeGainGroups)
{
    // Three different gains keep the groups apart. Outside the groups the gain is 1, above the top
    // one as well as below the lowest: 5.0 does not take the gain of 2.0 and 2.56.
    EepromCalibration c;
    c.gGainRange05A = 1.01f;
    c.gGainRange1A = 1.02f;
    c.gGainRange2A = 1.03f;
    for (float r : {0.05f, 0.1f, 0.2f, 0.32f, 0.5f, 0.64f})
        EXPECT_EQ(rangeGainFor(r, c), 1.01f) << r;
    for (float r : {1.0f, 1.28f})
        EXPECT_EQ(rangeGainFor(r, c), 1.02f) << r;
    for (float r : {2.0f, 2.56f})
        EXPECT_EQ(rangeGainFor(r, c), 1.03f) << r;
    for (float r : {0.01f, 1e-6f, 5.0f})
        EXPECT_EQ(rangeGainFor(r, c), 1.0f) << r;
}

TEST(RunStartTest, GainRecordThatLosesTheLinkEndsTheStart)
{
    StartRig rig;
    // Gains forgive bad contents but not silence: 104 is the second gain, and without its answer
    // the start ends before wSelWP10 is sent.
    rig.startInst.silentAddresses.insert(104);
    rig.runStart.RunExe();
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_FALSE(rig.planWritten());
    EXPECT_FALSE(rig.log.has("wSelWP10(0)"));
}

// ---------------------------------------------------------------------------------------
// Scan DAC full scale

struct DacCase {
    const char* what;
    std::function<void(TechnicPara&, std::array<float, 32>&)> set;
    bool highCell;
    // Their product is 32,000,000 in each row, for example 400 * 80000 and 12800 * 2500. Full
    // scale is thus 32000 DAC counts whatever the range: 0.4 V times 80000 per volt, or 12.8 V
    // times 2500.
    std::int32_t range, perVolt;
};

TEST(RunStartTest, ScanDacRangeFollowsTheLargestPotentialInSinglePrecision)
{
    // The smallest range that holds the largest absolute potential is chosen, and a value equal to
    // a range still fits. That depends on single precision: 0.4f is about 0.400000006, so a
    // comparison with the double 0.4 would push it into 800. The high cell option sets a floor of
    // 800, which changes the result for 0.1 but not for 2.0.
    const DacCase cases[] = {
        {"nothing", [](auto&, auto&) {}, false, 400, 80000},
        {"0.4 exactly", [](auto& p, auto&) { p.piEvInit = 0.4f; }, false, 400, 80000},
        {"0.41", [](auto& p, auto&) { p.piEvQuiet = -0.41f; }, false, 800, 40000},
        {"0.8", [](auto& p, auto&) { p.piEvEnrich = 0.8f; }, false, 800, 40000},
        {"1.6", [](auto& p, auto&) { p.piEvInit = -1.6f; }, false, 1600, 20000},
        {"3.2", [](auto& p, auto&) { p.piEvInit = 3.2f; }, false, 3200, 10000},
        {"6.4", [](auto& p, auto&) { p.piEvInit = 6.4f; }, false, 6400, 5000},
        {"7", [](auto& p, auto&) { p.piEvInit = 7.0f; }, false, 12800, 2500},
        {"high cell 0.1", [](auto& p, auto&) { p.piEvInit = 0.1f; }, true, 800, 40000},
        {"high cell 2", [](auto& p, auto&) { p.piEvInit = 2.0f; }, true, 3200, 10000},
        {"final plus amplitude",
         [](auto& p, auto&) {
             // The final potential counts with the amplitude added: 0.3 + 0.2 = 0.5 needs 800.
             p.piEvFinal = 0.3f;
             p.piEvAmplitude = 0.2f;
         },
         false, 800, 40000},
        {"final minus amplitude",
         [](auto& p, auto&) {
             // 0.6 alone would need 800, but the signed sum 0.6 - 0.3 = 0.3 is what counts, so 400
             // is enough.
             p.piEvFinal = 0.6f;
             p.piEvAmplitude = -0.3f;
         },
         false, 400, 80000},
        // A falling square wave starts an amplitude above its initial potential.
        {"square wave from 0.4 down",
         [](auto& p, auto&) {
             p.plnumtechnic = 31;
             p.piEvInit = 0.4f;
             p.piEvFinal = -0.1f;
             p.piEvAmplitude = 0.05f;
         },
         false, 800, 40000},
        {"pulses from -0.38 up",
         [](auto& p, auto&) {
             // A rising sweep starts an amplitude below its initial potential: -0.38 - 0.05 =
             // -0.43, beyond 400 although -0.38 alone would fit.
             p.plnumtechnic = 44;
             p.piEvInit = -0.38f;
             p.piEvFinal = 0.2f;
             p.piEvAmplitude = 0.05f;
         },
         false, 800, 40000},
        {"a staircase has no pulses",
         [](auto& p, auto&) {
             // The same potentials as the square wave above, but for technique 21 the amplitude is
             // not added to the initial potential, so the largest value stays 0.4.
             p.plnumtechnic = 21;
             p.piEvInit = 0.4f;
             p.piEvFinal = -0.1f;
             p.piEvAmplitude = 0.05f;
         },
         false, 400, 80000},
        {"step 16", [](auto&, auto& s) { s[16] = -2.5f; }, false, 3200, 10000},
        {"step 17 not looked at", [](auto&, auto& s) { s[17] = 9.0f; }, false, 400, 80000},
    };
    for (const auto& c : cases) {
        TechnicPara p;
        // Zeroed entries do not influence the result. Entry 16 still counts, as its -2.5 gives
        // 3200, while 9.0 in entry 17 leaves the range at 400.
        std::array<float, 32> steps{};
        c.set(p, steps);
        const auto r = chooseScanDacRange(p, steps, c.highCell);
        EXPECT_EQ(r.NumVScanRange, c.range) << c.what;
        EXPECT_EQ(r.mScanDacPerVolt, c.perVolt) << c.what;
    }
}

TEST(RunStartTest, ScanDacRangeUsesTheStepTableAndTheHighCellVoltageOption)
{
    StartRig rig;
    rig.para.piEvInit = 0.1f;
    rig.para.piEvFinal = 0.1f;
    rig.startUi.highCell = true;
    rig.runStart.RunExe();
    EXPECT_EQ(rig.para.NumVScanRange, 800);
    EXPECT_EQ(rig.runStart.start.mScanDacPerVolt, 40000);

    StartRig steps;
    // gStepValue is global and outlives both rigs, hence the fill at the end; a failed EXPECT does
    // not leave the test, so that line is still reached. 5.0 is above 3.2 and gives 6400.
    gStepValue[3] = 5.0f;
    steps.runStart.RunExe();
    EXPECT_EQ(steps.para.NumVScanRange, 6400);
    EXPECT_EQ(steps.ui.panels[2], QStringLiteral("Scan DAC：6400"));
    gStepValue.fill(0);
}

// ---------------------------------------------------------------------------------------
// Builder dispatch

struct DispatchCase {
    std::int32_t technique;
    const char16_t* firstStep;
    QStringList around; // what the start does around the builder, in order
    bool series;
};

TEST(RunStartTest, EachTechniqueGetsItsBuilderAndItsDisplaySetUp)
{
    const DispatchCase cases[] = {
        {11, u"循环伏安法0", {}, false},
        {31, u"脉冲伏安法0", {"PulseFamily(1)"}, false},
        {51, u"计时电流法0", {}, false},
        {71, u"差分脉冲电流检测0", {}, false},
        {73, u"三脉冲电流检测0", {}, false},
        {77, u"积分脉冲电流检测0", {}, false},
        {81, u"计时电位法0", {}, false},
        {92, u"开路电位0", {}, false},
        {111, u"交流伏安法0", {}, false},
        {131, u"交流阻抗1", {"ShowPoints(1)", "ShowLines(0)"}, true},
        {172, u"交流阻抗1", {"ShowPoints(1)", "ShowLines(0)"}, true},
        {132, u"阻抗电位0", {}, true},
        {133, u"阻抗时间0", {}, true},
        {141, u"电池重复充放电0", {"CycleDisplay"}, false},
        {161, u"循环阶跃计时电位法0", {"CycleDisplay"}, false},
        {171, u"微分电容电位频域法0", {}, true},
        {181, u"电流扫描计时电位法0", {}, false},
        {200, u"断开电极等待0", {}, false},
        {211, u"电偶腐蚀0", {}, false},
        {271, u"分立器件内阻测量0", {}, false},
        {261, u"循环伏安法0", {}, false},
    };
    for (const auto& c : cases) {
        for (std::int32_t version : {5, 3}) {
            if (c.technique == 161 && version < 5)
                continue; // not offered there
            StartRig rig;
            rig.para.plnumtechnic = c.technique;
            rig.startInst.version = version;
            rig.runStart.RunExe();
            ASSERT_TRUE(rig.messages.shown.empty())
                << c.technique << rig.messageTexts().join('|').toStdString();
            EXPECT_EQ(rig.seq.plan().mPlanPara3[1], QString::fromUtf16(c.firstStep)) << c.technique;
            EXPECT_EQ(rig.seq.plan().mPlanPara1[0], c.technique == 200 ? 5 : 6);
            // After the display reset of every start (lines on, pulse flags off).
            QStringList after;
            // Events up to and including the first PulseFamily(0) belong to the common display
            // reset and are dropped. The append stands before the test for the marker, so the
            // marker itself is left out, while a second one later would be recorded.
            bool reset = false;
            for (const auto& e : rig.log.only({"PulseFamily", "ShowPoints", "ShowLines", "CycleDisplay"})) {
                if (reset)
                    after << e;
                if (e == QLatin1String("PulseFamily(0)"))
                    reset = true;
            }
            EXPECT_EQ(after, c.around) << c.technique;
            EXPECT_EQ(rig.runStart.start.mPulseFamily, c.around.contains("PulseFamily(1)"));
            EXPECT_EQ(rig.frontEnd.gSeries100R != 0, c.series && version >= 4) << c.technique;
        }
    }
}

TEST(RunStartTest, FastCyclingTakesItsCycleCountOnlyFromConfirmedParameters)
{
    StartRig rig;
    rig.para.plnumtechnic = 161;
    rig.para.plnumsegment = 3;
    rig.startUi.cycles = 40;
    rig.runStart.RunExe();
    EXPECT_EQ(rig.para.plnumsegment, 40);

    StartRig editing;
    editing.para.plnumtechnic = 161;
    editing.para.plnumsegment = 3;
    editing.startUi.cycles = 40;
    gParaState = ParaEditing;
    editing.runStart.RunExe(); // the dialog confirms: the count stays the dialog's
    EXPECT_EQ(editing.para.plnumsegment, 3);
    EXPECT_TRUE(editing.log.has("SetPara"));
    EXPECT_TRUE(editing.planWritten());
}

// ---------------------------------------------------------------------------------------
// Save prompt, menu_Run

TEST(RunStartTest, MacroStepNeverShowsTheSavePrompt)
{
    // The prompt would answer Cancel in both passes, so a written plan for -1 proves that a macro
    // step does not consult it.
    for (std::int16_t macro : {std::int16_t{-1}, std::int16_t{0}}) {
        StartRig rig;
        rig.state.gMacroBusy = macro;
        rig.startUi.saveAnswer = QStringLiteral("Cancel");
        rig.runStart.RunExe();
        EXPECT_EQ(rig.log.has("AskSaveData"), macro == 0);
        EXPECT_EQ(rig.planWritten(), macro != 0) << "Cancel ends only a start from the user";
    }
}

TEST(RunStartTest, MenuRunIgnoresASecondClickWhileTheStartWaits)
{
    StartRig rig;
    int inner = 0;
    // menu_Run is entered again from inside itself. The inner call has to return before it logs
    // HideSweepResult, so each count below stays at 1. Without the guard it would reset the
    // instrument a second time while the first start is still under way.
    rig.startInst.onWait = [&] {
        ++inner;
        rig.runStart.menu_Run(); // the click arrives during the first wait
    };
    rig.runStart.menu_Run();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(rig.log.only({"aGetCpldVer"}).size(), 1);
    EXPECT_EQ(rig.log.only({"HideSweepResult"}).size(), 1);
    EXPECT_TRUE(rig.planWritten());

    // Once the first start returned, the menu starts again.
    rig.runStart.menu_Run();
    // A guard left set after the first start would keep this count at 1.
    EXPECT_EQ(rig.log.only({"aGetCpldVer"}).size(), 2);
}

TEST(RunStartTest, MenuRunOpensTheDialogOfTechniquesThatStartFromIt)
{
    // menu_Run ends at the dialog for these techniques and sends no RunState. RunExe called
    // directly does start 131, as the dispatch table shows, so the difference lies in menu_Run.
    for (std::int32_t t : {0, 101, 106, 131}) {
        StartRig rig;
        rig.para.plnumtechnic = t;
        rig.runStart.menu_Run();
        EXPECT_EQ(rig.log.only({"SetPara", "HideSweepResult", "RunState"}),
                  (QStringList{"SetPara", "HideSweepResult"}))
            << t;
        EXPECT_FALSE(rig.planWritten());
    }
}

// Also the techniques that start from their dialog are refused before it opens.
TEST(RunStartTest, MenuRunRefusesATechniqueWithoutItsPhasesBeforeAnyDialog)
{
    for (std::int32_t t : {13, 101, 131}) {
        StartRig rig;
        rig.para.plnumtechnic = t;
        // Taking these two phases away leaves each of the three techniques short of one it needs.
        // 101 and 131 open their dialog when nothing is missing, so the empty event list below
        // shows that the phase check comes first.
        rig.seq.phases().registerProcedure("RunPhaseSweep1", nullptr);
        rig.seq.phases().registerProcedure("RunPhaseImpedance3", nullptr);
        rig.runStart.menu_Run();
        ASSERT_EQ(rig.messages.shown.size(), 1u) << t;
        EXPECT_TRUE(rig.messages.shown[0].text.startsWith(QStringLiteral("本版本尚未提供该方法的运行程序：")));
        EXPECT_EQ(rig.log.only({"SetPara", "RunState", "SampleRun", "ResetABoard"}), QStringList()) << t;
        EXPECT_FALSE(rig.state.f_Running);
        EXPECT_FALSE(rig.planWritten());
    }
}

} // namespace
} // namespace kvn::run
