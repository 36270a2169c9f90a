/*
 * Carries out the instrument actions of the sequencer and the run start: frames, waits and reply
 * checks go straight to the link, board actions through the hooks in `board`. The wiring functions
 * fill those hooks with lambdas that hold references, so the boards, identity, set-up, calibration
 * and start state must outlive them. The set-up hooks, apart from the gain read, refresh the
 * set-up's zeros and gains before they act.
 */
#include "core/hook.h"
#include "run/link_instrument.h"

#include "link/setup/setup.h"

#include "link/boards/boards.h"
#include "link/boards/identity.h"

#include <algorithm>

namespace kvn::run {

void LinkInstrument::sendRunState(std::uint8_t state) { mLink.SendRunState(state); }

void LinkInstrument::sendSampleRun(std::uint8_t run, std::int32_t count)
{
    mLink.SendSampleRun(run, count);
}

void LinkInstrument::waitSeconds(float seconds) { mLink.WaitSeconds(seconds); }

void LinkInstrument::waitTicks(std::int32_t n)
{
    // Clamped before the cast to 16 bits: 70000 would otherwise wrap to 4464, and a negative count
    // becomes no wait at all.
    mLink.WaitTicks(static_cast<std::int16_t>(std::clamp<std::int32_t>(n, 0, 16383)));
}

bool LinkInstrument::replyComplete() const
{
    // The reply counts as complete when its number matches that of the last command. After
    // clearReplyNumber() this is false unless the command number is 0 as well.
    return mLink.state.gReplyNumber == mLink.state.gCmdNumber;
}

std::array<std::uint8_t, 8> LinkInstrument::replyBytes() const
{
    std::array<std::uint8_t, 8> b{};
    // Copies eight bytes whether or not a reply has arrived, so the caller has to check
    // replyComplete() itself. The reply buffer must hold at least eight.
    std::copy_n(mLink.state.ReplyBuffer.begin(), b.size(), b.begin());
    return b;
}

void LinkInstrument::clearReplyNumber() { mLink.state.gReplyNumber = 0; }
std::int32_t LinkInstrument::vadZero() const { return mLink.state.gVadZero; }
std::int32_t LinkInstrument::transmitErrors() const { return mLink.readings.mRecordErrors; }
// Hands out the link's own counter by reference, so a caller that counts it down changes the
// link's state directly.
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
void LinkInstrument::lumiRunEnd() { call(board.LumiRunEnd); }

bool LinkInstrument::waitReply() { return mLink.WaitReply(); }

bool LinkInstrument::waitReplyQuiet()
{
    // The same twenty receive-timer ticks as WaitReply, but silent: a missing board is
    // the caller's to report.
    mLink.state.gTickCount = 20;
    // Nothing in this loop changes the count or the flag; both depend on the events handled here,
    // so without that call the wait would not end. A flag that is already set ends it at once.
    while (mLink.state.gTickCount > 0 && !mLink.state.gf_ReplyDone)
        processPendingEvents();
    // The flag is read again after the loop, so a reply that comes with the last tick still
    // counts.
    return mLink.state.gf_ReplyDone;
}

bool LinkInstrument::replyEchoOk() const { return replyComplete(); }

std::uint8_t LinkInstrument::replyByte(int index) const
{
    const auto& r = mLink.state.ReplyBuffer;
    // An index outside the buffer reads as 0, which the caller cannot tell from a real zero byte.
    return index >= 0 && static_cast<std::size_t>(index) < r.size() ? r[static_cast<std::size_t>(index)] : 0;
}

bool LinkInstrument::portOpen() const { return mLink.port().isOpen(); }
bool LinkInstrument::openCommPort() { return mLink.OpenCommPort(); }
void LinkInstrument::readCommEmpty() { mLink.ReadCommEmpty(); }

void LinkInstrument::resetStreamDecoder()
{
    // Clears what the decoder gathered in the last stream, so transmitErrors() starts again from
    // 0. The fast-ADC and window-overflow flags are kept, since they have their own setters.
    auto& r = mLink.readings;
    r.mOverflow1[0] = false;
    r.mOverflow2[0] = false;
    r.mf_Resync = false;
    r.mRecordErrors = 0;
    r.mEndMarks = 0;
}

void LinkInstrument::setFastAdc(bool on) { mLink.readings.mf_FastAdc = on; }
// The choice of pulse family reaches the decoder only as its window-overflow flag.
void LinkInstrument::setPulseFamily(bool on) { mLink.readings.mf_WindowOverflow = on; }

void LinkInstrument::setStreamGains(float softGain8381, float softGain850, float gainE2)
{
    mLink.inputs.gSoftGain8381 = softGain8381;
    mLink.inputs.gSoftGain850 = softGain850;
    mLink.inputs.gGainE2 = gainE2;
}

void LinkInstrument::sendAGetCpldVer() { call(board.SendAGetCpldVer); }
void LinkInstrument::sendEGetCpldVer() { call(board.SendEGetCpldVer); }
void LinkInstrument::sendWHellow() { call(board.SendWHellow); }
void LinkInstrument::sendYReadEEPROM4(std::uint8_t d0, std::uint8_t d1, std::uint8_t d6,
                                      std::uint8_t d7)
{
    call(board.SendYReadEEPROM4, d0, d1, d6, d7);
}
void LinkInstrument::sendWSelWP10(std::uint8_t select) { call(board.SendWSelWP10, select); }
void LinkInstrument::clearBoardRegs() { call(board.ClearBoardRegs); }

float LinkInstrument::readGainEEPROM(std::uint8_t address)
{
    // The qualified name calls the base class version; an unqualified call would come back to this
    // override and recurse.
    return board.ReadGainEEPROM ? board.ReadGainEEPROM(address)
                                : StartInstrument::readGainEEPROM(address);
}

void LinkInstrument::readInstrumentType() { call(board.ReadInstrumentType); }
void LinkInstrument::readSerialNumber() { call(board.ReadSerialNumber); }
std::int32_t LinkInstrument::modelCode() const { return board.gModelCode ? board.gModelCode() : 0; }
std::int32_t LinkInstrument::instrumentVersion() const
{
    return board.gInstrumentVersion ? board.gInstrumentVersion() : 0;
}
QString LinkInstrument::serialNumber() const
{
    return board.gSerialNumber ? board.gSerialNumber() : QString();
}

// Fill the hooks of the instrument's own `board` member: LinkInstrument takes its BoardCommands by
// value, so wiring the caller's copy after construction does not reach it. The three getters read
// the identity's state at the time of the call, so they see what a later ReadInstrumentType or
// ReadSerialNumber stores there.
void wireBoardCommands(BoardCommands& c, boards::Boards& b, boards::Identity& id)
{
    c.SendBInitJJJJ = [&b](std::uint8_t v) { b.SendBInitJJJJ(v); };
    c.SendAFeedWatchDog = [&b](std::uint8_t f, std::uint8_t p) { b.SendAFeedWatchDog(f, p); };
    c.SendLRead80mS4Byte = [&b] { b.SendLRead80mS4Byte(); };
    c.SendAGetCpldVer = [&b] { b.SendAGetCpldVer(); };
    c.SendEGetCpldVer = [&b] { b.SendEGetCpldVer(); };
    c.SendWHellow = [&b] { b.SendWHellow(); };
    c.SendYReadEEPROM4 = [&b](std::uint8_t d0, std::uint8_t d1, std::uint8_t d6, std::uint8_t d7) {
        b.SendYReadEEPROM4(d0, d1, d6, d7);
    };
    c.SendWSelWP10 = [&b](std::uint8_t v) { b.SendWSelWP10(v); };
    c.ReadInstrumentType = [&id] { id.ReadInstrumentType(); };
    c.ReadSerialNumber = [&id] { id.ReadSerialNumber(); };
    c.gModelCode = [&id] { return id.state.gModelCode; };
    c.gInstrumentVersion = [&id] { return id.state.gInstrumentVersion; };
    c.gSerialNumber = [&id] { return id.state.gSerialNumber; };
}

// The zeros and gains are copied, so a change in the calibration reaches the set-up only with the
// next call.
void syncSetup(setup::Setup& su, const EepromCalibration& c, const RunStartState& start)
{
    auto& g = su.globals;
    g.gZeroScanSelf = c.gZeroScanSelf;
    g.gZeroScanSys = c.gZeroScanSys;
    g.gZeroBias = c.gZeroBias;
    g.gZeroDeBias = c.gZeroDeBias;
    g.gGainRange05A = c.gGainRange05A;
    g.gGainRange1A = c.gGainRange1A;
    g.gGainRange2A = c.gGainRange2A;
    // A pointer, not a copy: the set-up sees a later change of the scale without another sync, and
    // `start` must live as long as the set-up uses it.
    su.state.mDacPerVolt = &start.mScanDacPerVolt;
}

void wireSetupCommands(BoardCommands& c, setup::Setup& su, const EepromCalibration& calibration,
                       const RunStartState& start)
{
    // The lambdas below capture `sync` by value, since this local is gone when the function
    // returns; a reference to it would dangle. The sync itself holds only references, so each call
    // passes on the values of that moment.
    auto sync = [&su, &calibration, &start] { syncSetup(su, calibration, start); };
    c.ResetABoard = [&su, sync] { sync(); su.ResetABoard(); };
    c.ClearBoardRegs = [&su, sync] { sync(); su.ClearBoardRegs(); };
    c.SetStirrer = [&su, sync](bool on) { sync(); su.SetStirrer(on); };
    c.SelectRangeGain = [&su, sync] { sync(); su.SelectRangeGain(); };
    c.ApplyCurrentRange = [&su, sync](float amperes) { sync(); su.ApplyCurrentRange(amperes); };
    c.SendSetAWithReg4 = [&su, sync] { sync(); su.SendSetAWithReg4(); };
    c.ZeroAdcOpenE = [&su, sync] { sync(); return su.ZeroAdcOpenE(); };
    c.ReadGainEEPROM = [&su](std::uint8_t address) { return su.ReadGainEEPROM(address); };
}

} // namespace kvn::run
