/*
 * Runs the real start code, from RunExe down to the board commands, against a simulated instrument
 * and checks what it heard, what the user was told and which state was left. Host bytes cross the
 * loopback pair to SimDevice, which polls its input as they arrive and hands received frames to
 * the rig, where they become readable names. The same callback arms the EEPROM fault, so tests set
 * faultAddress and wrongEcho before RunExe. Each table row builds its own rig, which makes its
 * clock and messages the global ones.
 */
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/frame.h"
#include "run/link_instrument.h"
#include "sim/calibration_faults.h"
#include "sim/sim_device.h"
#include "start_fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kvn::run {
namespace {

using testing::EventLog;
using testing::FakeStartUi;
using testing::FakeUi;
using Board = sim::Instrument::Board;

// The run start on the real link and board builders, over a loopback cable to the
// simulated instrument in virtual time; the frames are read back as the instrument
// received them. A fault may be put on the reply to one EEPROM address.
class RunStartSim {
public:
    explicit RunStartSim(sim::InstrumentConfig config = {})
        : sim(devEnd, clock, config)
    {
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        sim.onFrame = [this](const sim::CommandFrame& f) {
            frames << frameName(f);
            // Both fault flags are worked out anew for each frame, so a fault touches just the
            // read of faultAddress and the next frame clears it. With 80 and wrongEcho set, the
            // read of 80 gets a wrong echo and the read of 96 after it is answered normally.
            const bool target = faultAddress && frameName(f) == QLatin1String("yReadEEPROM4")
                                && f.word(0) == *faultAddress;
            sim.faults().wrongEcho = target && wrongEcho;
            sim.faults().noReply = target && !wrongEcho;
        };
        wireBoardCommands(inst.board, boards, identity);
        // The set-up helpers of the reset, by their first frame.
        inst.board.ResetABoard = [this] { link.sendCommand("aSetJInitB"); };
        inst.board.SetStirrer = [this](bool) { link.sendCommand("fAuxControl"); };
        para.plnumtechnic = 13;
        para.piMultiArer = 1;
        para.piEvInit = 1.0f;
        para.pitimequiet = 2;
        para.piIaScale = 0.001f;
        // gParaState and gStepValue are globals that outlive a rig; setting them here keeps one
        // test's values out of the next.
        gParaState = ParaConfirmed;
        gStepValue.fill(0);
        testing::registerEveryPhase(seq.phases());
    }
    ~RunStartSim()
    {
        // The global clock and message sink point at members of this rig and must be dropped
        // before those members are destroyed.
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }

    // Run-state and sample-run frames are recognised first because their argument belongs in the
    // name. Other frames are looked up by number in the link's command table, and one not found
    // there becomes "?".
    QString frameName(const sim::CommandFrame& f) const
    {
        if (f.type == kFrameRunState)
            return QStringLiteral("RunState(%1)").arg(f.at(0));
        if (f.number == kSampleRunCommand)
            return QStringLiteral("SampleRun(%1)").arg(f.at(0));
        const auto& t = link.state.table;
        for (int i = 0; i < t.gCmdCount; ++i)
            if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number)
                return QString::fromStdString(t.gCmdNames[static_cast<std::size_t>(i)]);
        return QStringLiteral("?");
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto& m : messages.shown)
            out << m.text;
        return out;
    }

    VirtualClock clock;
    // Members are initialised in the order of declaration, so this one makes the clock current
    // before the link, boards and sequencer below are constructed. It has to stay after clock and
    // ahead of them.
    struct Installed {
        explicit Installed(Clock* c) { Clock::setCurrent(c); }
    } installed{&clock};
    ScriptedMessages messages;
    EventLog log;
    RunState state;
    TechnicPara para;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, devEnd = ends.second;
    sim::SimDevice sim;
    Link link{*hostEnd, state};
    boards::Boards boards{link};
    boards::Identity identity{boards};
    LinkInstrument inst{link};
    FakeUi ui{log, clock};
    FakeStartUi startUi{log};
    RunSequencer seq{state, para, ui, inst};
    setup::SetupGlobals frontEnd;
    RunStart runStart{state, para, seq, ui, startUi, inst, frontEnd};
    QStringList frames;
    // Empty means no fault, whatever wrongEcho says. With an address set, wrongEcho chooses
    // between a wrong echo (true) and no reply at all (false).
    std::optional<unsigned> faultAddress;
    bool wrongEcho = false;
};

TEST(RunStartSimTest, StartReadsTheFactoryCalibrationAndTheInstrumentHearsTheStartInOrder)
{
    RunStartSim rig;
    // The second electrode adds the records 76, 60 and 108; without it the loop below would have
    // to count 11 reads instead of 14.
    rig.para.NumE2Mode = 1;
    rig.runStart.RunExe();
    ASSERT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();

    QStringList expected = {"RunState(0)", "SampleRun(0)", "aSetJInitB", "fAuxControl",
                            "aGetCpldVer", "wHellow", "aGetIn51Type", "yReadEEPROM4",
                            "yReadEEPROM4", "RunState(0)"};
    for (int i = 0; i < 9 + 5; ++i) // eight zeros, the E2 gain, five gains
        expected << "yReadEEPROM4";
    expected << "aSetJInitB" << "wSelWP10";
    EXPECT_EQ(rig.frames, expected);

    const auto& c = rig.runStart.calibration;
    const auto& truth = rig.sim.instrument().config();
    EXPECT_EQ(c.gZeroScanSelf, truth.zeroScanSelf);
    EXPECT_EQ(c.gZeroScanSys, truth.zeroScanSys);
    EXPECT_EQ(c.gZeroBias, truth.zeroBias);
    EXPECT_EQ(c.gZeroDeBias, truth.zeroDeBias);
    EXPECT_EQ(c.gE2ScanZero, truth.zeroE2Scan);
    EXPECT_EQ(c.gZeroE2Const, truth.zeroE2Const);
    EXPECT_EQ(c.gSoftZero8381, truth.softZero8381);
    EXPECT_EQ(c.gZero850, truth.softZero850);
    EXPECT_NEAR(c.gSoftGain8381, truth.softGain8381, 1e-6);
    EXPECT_NEAR(c.gSoftGain850, truth.softGain850, 1e-6);
    EXPECT_NEAR(c.gGainE2, truth.gainE2, 1e-6);
    EXPECT_NEAR(c.gGainRange05A, truth.gainRange05A, 1e-6);
    EXPECT_NEAR(c.gGainRange1A, truth.gainRange1A, 1e-6);
    EXPECT_NEAR(c.gGainRange2A, truth.gainRange2A, 1e-6);
    // The receive timer converts with the gains just read.
    EXPECT_EQ(rig.link.inputs.gSoftGain8381, c.gSoftGain8381);
    EXPECT_EQ(rig.link.inputs.gGainE2, c.gGainE2);
    // piEvInit is 1.0 in the rig, above the 800 range and within the 1600 one.
    EXPECT_EQ(rig.para.NumVScanRange, 1600);
    EXPECT_TRUE(rig.state.f_Running);
    EXPECT_EQ(rig.seq.plan().mPlanPara3[1], QStringLiteral("循环伏安法0"));
}

struct RecordFault {
    const char* what;
    std::function<void(RunStartSim&)> arrange;
    std::function<float(const EepromCalibration&)> value;
    float expected;
    QStringList messages;
};

TEST(RunStartSimTest, CalibrationRecordFaultsAreCaughtOneByOne)
{
    using C = EepromCalibration;
    const auto zero = [](std::int32_t C::*m) {
        return [m](const C& c) { return static_cast<float>(c.*m); };
    };
    const auto gain = [](float C::*m) { return [m](const C& c) { return c.*m; }; };
    // The scan and bias limits are not symmetrical: 767 is reported, -767 is not, -768 is. A value
    // far outside is cut first, so 20000 is stored and reported as 1000. A zero with a bad check
    // or a wrong echo gives 0 and a message, while a gain in the same trouble gives 1 and no
    // message.
    const RecordFault cases[] = {
        {"767 kept and reported",
         [](auto& r) { sim::storeZeroRecord(r.sim.instrument(), Board::Y, 32, 767); },
         zero(&C::gZeroScanSelf), 767, {QStringLiteral("<扫描Self零点>超限。767")}},
        {"-767 passes",
         [](auto& r) { sim::storeZeroRecord(r.sim.instrument(), Board::Y, 36, -767); },
         zero(&C::gZeroScanSys), -767, {}},
        {"-768 reported",
         [](auto& r) { sim::storeZeroRecord(r.sim.instrument(), Board::Y, 48, -768); },
         zero(&C::gZeroBias), -768, {QStringLiteral("<偏置零点>超限。-768")}},
        {"far out of range",
         [](auto& r) { sim::storeZeroRecord(r.sim.instrument(), Board::Y, 64, 20000); },
         zero(&C::gZeroDeBias), 1000, {QStringLiteral("<去偏零点>超限。1000")}},
        {"bad check", [](auto& r) { sim::spoilRecordCheck(r.sim.instrument(), Board::Y, 36); },
         zero(&C::gZeroScanSys), 0, {QStringLiteral("<扫描Sys零点>校验未过。")}},
        {"wrong echo",
         [](auto& r) {
             r.faultAddress = 80;
             r.wrongEcho = true;
         },
         zero(&C::gSoftZero8381), 0, {QStringLiteral("未读到<8381零点>。")}},
        {"gain beyond 1.05",
         [](auto& r) { sim::storeGainRecord(r.sim.instrument(), Board::Y, 104, 1.07); },
         gain(&C::gSoftGain850), 1.0f, {}},
        {"gain with a bad check",
         [](auto& r) { sim::spoilRecordCheck(r.sim.instrument(), Board::Y, 128); },
         gain(&C::gGainRange05A), 1.0f, {}},
        {"gain with a wrong echo",
         [](auto& r) {
             r.faultAddress = 132;
             r.wrongEcho = true;
         },
         gain(&C::gGainRange1A), 1.0f, {}},
    };
    for (const auto& c : cases) {
        RunStartSim rig;
        c.arrange(rig);
        rig.runStart.RunExe();
        EXPECT_EQ(c.value(rig.runStart.calibration), c.expected) << c.what;
        EXPECT_EQ(rig.messageTexts(), c.messages) << c.what;
        EXPECT_TRUE(rig.state.f_Running) << c.what;
        EXPECT_TRUE(rig.frames.contains("wSelWP10")) << c.what << ": the start went on";
    }
}

TEST(RunStartSimTest, UnansweredZeroRecordEndsTheStartAsALostLink)
{
    RunStartSim rig;
    // wrongEcho stays false, so address 64 is not answered at all. A wrong echo costs the start
    // one record; silence ends it.
    rig.faultAddress = 64;
    rig.runStart.RunExe();
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_TRUE(rig.messages.sawText(QStringLiteral("仪器未联机")));
    EXPECT_EQ(rig.frames.count("yReadEEPROM4"), 2 + 4); // serial number, then up to 64
    EXPECT_FALSE(rig.frames.contains("wSelWP10"));
    // No plan was written: a completed start leaves a nonzero value in this entry.
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 0);
}

TEST(RunStartSimTest, MissingExpanderIsWithdrawnBeforeAnythingElseIsAsked)
{
    RunStartSim rig; // no E board fitted: its query goes unanswered
    rig.startUi.expander = true;
    rig.runStart.RunExe();
    EXPECT_EQ(rig.messageTexts(),
              QStringList{QStringLiteral("您启用的扩展器不存在，“启用扩展器”已被取消。请重新设置参数后再运行。")});
    EXPECT_FALSE(rig.startUi.expander);
    // The rig began with ParaConfirmed, so it is the start that took the confirmation back.
    EXPECT_EQ(gParaState, ParaEditing);
    EXPECT_EQ(rig.frames, (QStringList{"RunState(0)", "SampleRun(0)", "aSetJInitB", "fAuxControl",
                                       "aGetCpldVer", "eGetCpldVer"}));
    EXPECT_FALSE(rig.state.f_Running);
}

TEST(RunStartSimTest, InstrumentAskingForANewerHostIsRefused)
{
    for (std::uint8_t revision : {std::uint8_t{8}, std::uint8_t{9}}) {
        sim::InstrumentConfig config;
        config.oldestHost = {3, 10, revision};
        RunStartSim rig(config);
        rig.runStart.RunExe();
        // Only a demand above the host's own version is refused: with a host at 3.10.8, 8 passes
        // and 9 does not. The text below names 3.10.9 and is tied to the second value of the loop.
        const bool refused = revision > kHostVersion.revision;
        EXPECT_EQ(rig.messages.sawText(QStringLiteral("您所连接的仪器需要版本高于：V3.10.9 的主机软件")), refused);
        EXPECT_EQ(rig.frames.contains("wHellow"), !refused);
        EXPECT_EQ(rig.state.f_Running, !refused);
    }
}

} // namespace
} // namespace kvn::run
