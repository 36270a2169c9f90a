#pragma once

#include "core/hook.h"
#include "link/link.h"
#include "run/run_host.h"
#include "run/run_start.h"

#include <functional>

namespace kvn::boards {
class Boards;
class Identity;
} // namespace kvn::boards

namespace kvn::setup {
class Setup;
} // namespace kvn::setup

namespace kvn::run {

// The board commands and set-up helpers the sequencer uses beyond the link core. The
// board command builders fill them; an empty one does nothing (an empty zeroing answers
// "no reply").
struct BoardCommands {
    Hook<void()> ResetABoard{"BoardCommands::ResetABoard"};
    Hook<void(std::uint8_t)> SendBInitJJJJ{"BoardCommands::SendBInitJJJJ"};
    Hook<void(std::uint8_t flag, std::uint8_t period)> SendAFeedWatchDog{"BoardCommands::SendAFeedWatchDog"};
    Hook<void(bool)> SetStirrer{"BoardCommands::SetStirrer"};
    Hook<void()> SendLRead80mS4Byte{"BoardCommands::SendLRead80mS4Byte"};
    Hook<bool()> ZeroAdcOpenE{"BoardCommands::ZeroAdcOpenE"};
    Hook<void()> SelectRangeGain{"BoardCommands::SelectRangeGain"};
    Hook<void(float)> ApplyCurrentRange{"BoardCommands::ApplyCurrentRange"};
    Hook<void()> SendSetAWithReg4{"BoardCommands::SendSetAWithReg4"};
    Hook<void()> LumiRunEnd{"BoardCommands::LumiRunEnd"};

    // What the run start needs besides. An empty ReadGainEEPROM reads the record itself.
    Hook<void()> SendAGetCpldVer{"BoardCommands::SendAGetCpldVer"};
    Hook<void()> SendEGetCpldVer{"BoardCommands::SendEGetCpldVer"};
    Hook<void()> SendWHellow{"BoardCommands::SendWHellow"};
    Hook<void(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t)> SendYReadEEPROM4{"BoardCommands::SendYReadEEPROM4"};
    Hook<void(std::uint8_t)> SendWSelWP10{"BoardCommands::SendWSelWP10"};
    Hook<void()> ClearBoardRegs{"BoardCommands::ClearBoardRegs"};
    Hook<float(std::uint8_t address)> ReadGainEEPROM{"BoardCommands::ReadGainEEPROM"};
    Hook<void()> ReadInstrumentType{"BoardCommands::ReadInstrumentType"};
    Hook<void()> ReadSerialNumber{"BoardCommands::ReadSerialNumber"};
    Hook<std::int32_t()> gModelCode{"BoardCommands::gModelCode"};
    Hook<std::int32_t()> gInstrumentVersion{"BoardCommands::gInstrumentVersion"};
    Hook<QString()> gSerialNumber{"BoardCommands::gSerialNumber"};
};

// Fills the commands that the board builders and the instrument identity provide; the
// set-up helpers (ResetABoard, ClearBoardRegs, SetStirrer, SelectRangeGain, the zeroing)
// are left to their owner.
void wireBoardCommands(BoardCommands& commands, boards::Boards& boards,
                       boards::Identity& identity);

// Fills the set-up helpers (ResetABoard, ClearBoardRegs, SetStirrer, SelectRangeGain,
// ApplyCurrentRange, SendSetAWithReg4, ZeroAdcOpenE, ReadGainEEPROM) from the set-up
// layer. Each first hands the set-up what the run start has read since (syncSetup).
void wireSetupCommands(BoardCommands& commands, setup::Setup& setup,
                       const EepromCalibration& calibration, const RunStartState& start);

// The zeros and range gains of the instrument's EEPROM, as the run start keeps them, into
// the set-up whose operations read them; the set-up reaches the run start's scan DAC codes
// per volt.
void syncSetup(setup::Setup& setup, const EepromCalibration& calibration,
               const RunStartState& start);

// The sequencer's and the run start's instrument actions on the link: frames, waits and
// the reply of the link core, the rest through the board commands.
class LinkInstrument : public InstrumentActions, public StartInstrument {
public:
    explicit LinkInstrument(Link& link, BoardCommands board = {})
        : mLink(link), board(std::move(board))
    {
    }

    void sendRunState(std::uint8_t state) override;
    void sendSampleRun(std::uint8_t run, std::int32_t count) override;
    void waitSeconds(float seconds) override;
    void waitTicks(std::int32_t n) override;
    bool replyComplete() const override;
    bool replyAwaited() const override { return mLink.replyAwaited(); }
    std::array<std::uint8_t, 8> replyBytes() const override;
    void clearReplyNumber() override;
    std::int32_t vadZero() const override;
    std::int32_t transmitErrors() const override;
    std::int32_t& backupCountdown() override;

    void resetABoard() override;
    void sendBInitJJJJ(std::uint8_t b) override;
    void sendAFeedWatchDog(std::uint8_t flag, std::uint8_t period) override;
    void setStirrer(bool on) override;
    void sendLRead80mS4Byte() override;
    bool zeroAdcOpenE() override;
    void selectRangeGain() override;
    void applyCurrentRange(float amperes) override;
    void sendSetAWithReg4() override;
    void lumiRunEnd() override;

    // Run start.
    bool waitReply() override;
    bool waitReplyQuiet() override;
    bool replyEchoOk() const override;
    std::uint8_t replyByte(int index) const override;
    bool portOpen() const override;
    bool openCommPort() override;
    void readCommEmpty() override;
    void resetStreamDecoder() override;
    void setFastAdc(bool on) override;
    void setPulseFamily(bool on) override;
    void setStreamGains(float softGain8381, float softGain850, float gainE2) override;
    void sendAGetCpldVer() override;
    void sendEGetCpldVer() override;
    void sendWHellow() override;
    void sendYReadEEPROM4(std::uint8_t d0, std::uint8_t d1, std::uint8_t d6, std::uint8_t d7) override;
    void sendWSelWP10(std::uint8_t select) override;
    void clearBoardRegs() override;
    float readGainEEPROM(std::uint8_t address) override;
    void readInstrumentType() override;
    void readSerialNumber() override;
    std::int32_t modelCode() const override;
    std::int32_t instrumentVersion() const override;
    QString serialNumber() const override;

private:
    Link& mLink;

public:
    BoardCommands board;
};

} // namespace kvn::run
