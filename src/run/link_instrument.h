#pragma once

#include "link/link.h"
#include "run/run_host.h"

#include <functional>

namespace kvn::run {

// The board commands and set-up helpers the sequencer uses beyond the link core. The
// board command builders fill them; an empty one does nothing (an empty zeroing answers
// "no reply").
struct BoardCommands {
    std::function<void()> ResetABoard;
    std::function<void(std::uint8_t)> SendBInitJJJJ;
    std::function<void(std::uint8_t flag, std::uint8_t period)> SendAFeedWatchDog;
    std::function<void(bool)> SetStirrer;
    std::function<void()> SendLRead80mS4Byte;
    std::function<bool()> ZeroAdcOpenE;
    std::function<void()> SelectRangeGain;
    std::function<void(float)> ApplyCurrentRange;
    std::function<void()> SendSetAWithReg4;
    std::function<void(int readMs, int writeMs)> CH375SetTimeout;
    std::function<void()> 发光检测停止;
    std::function<void(bool)> CH375SetBufUpload;
};

// The sequencer's instrument actions on the link: frames, waits and the reply of the
// link core, the rest through the board commands.
class LinkInstrument : public InstrumentActions {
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
    void usbSetTimeout(int readMs, int writeMs) override;
    void lumiDetectStop() override;
    void usbSetBufUpload(bool on) override;

private:
    Link& mLink;

public:
    BoardCommands board;
};

} // namespace kvn::run
