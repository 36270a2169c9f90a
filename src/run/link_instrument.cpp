#include "run/link_instrument.h"

#include <algorithm>

namespace kvn::run {

namespace {
template <typename F, typename... A>
void call(const F& f, A... a)
{
    if (f)
        f(a...);
}
} // namespace

void LinkInstrument::sendRunState(std::uint8_t state) { mLink.SendRunState(state); }

void LinkInstrument::sendSampleRun(std::uint8_t run, std::int32_t count)
{
    mLink.SendSampleRun(run, count);
}

void LinkInstrument::waitSeconds(float seconds) { mLink.WaitSeconds(seconds); }

void LinkInstrument::waitTicks(std::int32_t n)
{
    mLink.WaitTicks(static_cast<std::int16_t>(std::clamp<std::int32_t>(n, 0, 16383)));
}

bool LinkInstrument::replyComplete() const
{
    return mLink.state.gReplyNumber == mLink.state.gCmdNumber;
}

std::array<std::uint8_t, 8> LinkInstrument::replyBytes() const
{
    std::array<std::uint8_t, 8> b{};
    std::copy_n(mLink.state.ReplyBuffer.begin(), b.size(), b.begin());
    return b;
}

void LinkInstrument::clearReplyNumber() { mLink.state.gReplyNumber = 0; }
std::int32_t LinkInstrument::vadZero() const { return mLink.state.gVadZero; }
std::int32_t LinkInstrument::transmitErrors() const { return mLink.readings.mRecordErrors; }
std::int32_t& LinkInstrument::backupCountdown() { return mLink.readings.mBackupCountdown; }

void LinkInstrument::resetABoard() { call(board.ResetABoard); }
void LinkInstrument::sendBInitJJJJ(std::uint8_t b) { call(board.SendBInitJJJJ, b); }
void LinkInstrument::sendAFeedWatchDog(std::uint8_t flag, std::uint8_t period)
{
    call(board.SendAFeedWatchDog, flag, period);
}
void LinkInstrument::setStirrer(bool on) { call(board.SetStirrer, on); }
void LinkInstrument::sendLRead80mS4Byte() { call(board.SendLRead80mS4Byte); }
bool LinkInstrument::zeroAdcOpenE() { return board.ZeroAdcOpenE ? board.ZeroAdcOpenE() : false; }
void LinkInstrument::selectRangeGain() { call(board.SelectRangeGain); }
void LinkInstrument::applyCurrentRange(float amperes) { call(board.ApplyCurrentRange, amperes); }
void LinkInstrument::sendSetAWithReg4() { call(board.SendSetAWithReg4); }
void LinkInstrument::usbSetTimeout(int readMs, int writeMs) { call(board.CH375SetTimeout, readMs, writeMs); }
void LinkInstrument::lumiDetectStop() { call(board.发光检测停止); }
void LinkInstrument::usbSetBufUpload(bool on) { call(board.CH375SetBufUpload, on); }

} // namespace kvn::run
