/*
 * Turns the arguments of a board command into the eight data bytes of its frame. A constant table
 * gives, for each listed command name, the encoding and frame byte of its arguments in the order a
 * builder passes them. A caller looks the name up with findLayout and hands layout and values to
 * encodeArgs, which feeds them one by one to encodeArg; that splits a value into bytes and stores
 * them through put, where a byte outside 0-255 is refused.
 */
#include "link/boards/arg_layout.h"

#include "link/frame.h"

#include <stdexcept>
#include <string>

namespace kvn::boards {

namespace {

// Short makers for the table's fields: the letter picks the encoding, the number is the frame byte
// where the value starts. W(10) fills frame bytes 10 and 11, T(10) fills 10 to 12, so the next
// field must leave room for that.
constexpr ArgField B(std::uint8_t at) { return {Enc::Byte, at}; }
constexpr ArgField S(std::uint8_t at) { return {Enc::Small, at}; }
constexpr ArgField F(std::uint8_t at) { return {Enc::Flag, at}; }
constexpr ArgField Lo(std::uint8_t at) { return {Enc::LowByte, at}; }
constexpr ArgField N(std::uint8_t at) { return {Enc::Nibble, at}; }
constexpr ArgField W(std::uint8_t at) { return {Enc::Word, at}; }
constexpr ArgField SW(std::uint8_t at) { return {Enc::SignedWord, at}; }
constexpr ArgField T(std::uint8_t at) { return {Enc::Triple, at}; }
constexpr ArgField X20(std::uint8_t at) { return {Enc::Bits20, at}; }
constexpr ArgField C(std::uint8_t at) { return {Enc::Counter, at}; }
constexpr ArgField D(std::uint8_t at) { return {Enc::Divider, at}; }

// Commands without arguments are listed too, so that every builder goes through the
// same lookup and a name missing here shows at once in the layout test.
constexpr CommandLayout kLayouts[] = {
    // W board
    {"wHellow", {}},
    {"wGetCpldVer", {}},
    {"wGetYmdVer", {}},
    {"wSetFreqWord", {W(8), B(15)}},
    {"wSetCycEn", {B(8)}},
    {"wSetBarrelMode", {B(8)}},
    {"wSelWP10", {B(8)}},
    {"wSet3PtUD", {W(8), W(10), W(12), Lo(15)}},
    {"wView3PtUD", {}},
    {"wSetPtScan", {W(8)}},
    {"wSetAddrData", {W(8)}},
    {"wSetPtCBE12", {W(10), W(12)}},
    {"wSetUD", {S(15)}},
    {"wSetExponent", {B(8)}},
    {"wWriteRam", {W(8)}},
    {"wRamToDac", {}},
    {"wLoadDac0", {W(8)}},
    {"wLoadDac1", {W(8)}},
    {"wFillRam", {SW(8), SW(10), SW(12), B(14)}},
    {"wLinearSweep", {B(8), T(10)}},
    {"wSetPhase1", {T(8), T(11)}},
    {"wSetPhase2", {T(8), T(11)}},
    {"wSetPreOverSample", {W(8), T(10)}},
    {"wOnePhase", {B(8), T(10)}},
    {"wTwoPhase", {T(10), B(13)}},
    {"wThreePhase", {T(10), B(13)}},
    {"wFourPhase", {T(10), B(13)}},
    {"wFivePhase", {T(10), B(13)}},
    {"wImpeMode0", {T(10)}},
    {"wImpeMode1", {T(10)}},
    {"wImpeMode2", {T(10)}},
    {"wImpeMode3", {}},
    {"wSetTimerZeroOne", {T(8), T(11)}},
    {"wSet4Timer0", {W(8), W(10), W(12), W(14)}},
    {"wSet4Timer1", {W(8), W(10), W(12), W(14)}},
    {"wSet4Timer2", {W(8), W(10), W(12), W(14)}},
    {"wSet4Timer3", {W(8), W(10), W(12), W(14)}},
    {"wSet4Timer4", {W(8), W(10), W(12), W(14)}},
    {"wOneSpring", {}},
    {"wMultiSpring", {B(8), W(10), W(12)}},
    {"wCycleSpring", {B(8), W(9), W(11), T(13)}},
    {"wPulsePlate", {W(10), W(12), W(14)}},
    // L board
    {"lHellow", {}},
    {"lGetCpldVer", {}},
    {"lGetYmdVer", {}},
    {"lSetBarrelEn", {B(8)}},
    {"lSetPtWr", {SW(9)}},
    {"lSetPtRd", {SW(9)}},
    {"lSetLimitHighLow", {F(8), X20(9), F(12), X20(13)}},
    {"lSetAdcValueStatus", {B(8)}},
    {"lSetPreOverSample", {Lo(9), T(10)}},
    {"lSetCtFZA", {T(8), T(11)}},
    {"lViewPt", {}},
    {"lSample4Dot", {}},
    {"lSampleMtoFFFF", {}},
    {"lRead4Dot", {}},
    {"lRead80mS4Byte", {}},
    {"lReadRamN8", {B(15)}},
    {"lRtGather", {B(8), B(9), T(10), N(15)}},
    {"lFZAGather", {B(8), T(10), N(15)}},
    // Y board
    {"yHellow", {C(8)}},
    {"yGetCpldVer", {}},
    {"yGetYmdVer", {}},
    {"ySetNumSegP32P33", {W(8)}},
    {"ySetJ", {B(8)}},
    {"yStep", {W(8), W(10), W(12), W(14)}},
    {"yBiasOut", {W(8)}},
    {"yDeBiasOut", {W(8)}},
    {"yControlOut", {W(8)}},
    {"ySetTWaveE", {W(8), W(10), W(12), W(14)}},
    {"ySetTWaveFD", {W(8), B(10)}},
    {"yTWaveRunStop", {B(8)}},
    {"ySaveEEPROM4", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"yReadEEPROM4", {B(8), B(9), B(14), B(15)}},
    {"yReadEEPROM8", {B(8), B(9)}},
    {"yReadEEPROMN8", {B(8), B(9), B(15)}},
    {"ySaveQqEEPROM4", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"yReadQqEEPROMN8", {B(8), B(9), B(15)}},
    // F board
    {"fHellow", {}},
    {"fGetCpldVer", {}},
    {"fGetYmdVer", {}},
    {"fGetP0P1P2P3", {}},
    {"fSetPreOverSample", {Lo(9), T(10)}},
    {"fRead80mS4Byte", {}},
    {"fGather", {B(8), T(10), N(15), S(14)}},
    {"fAuxControl", {B(8)}},
    // A board
    {"aHellow", {C(8)}},
    {"aGetCpldVer", {}},
    {"aGetYmdVer", {}},
    {"aGetIn51Type", {}},
    {"aFeedWatchDog", {F(8), B(9)}},
    {"aSaveEEPROM4", {B(8), B(9), B(10), B(11), B(12), B(13)}},
    {"aReadEEPROM8", {B(8), B(9)}},
    {"aReadEEPROMN8", {B(8), B(9), B(15)}},
    {"aSetA", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"aSetB", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"aSetC", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"aSetP2All", {B(8)}},
    {"aSetP33", {B(8)}},
    {"aSetP34", {B(8)}},
    {"aSetP35", {B(8)}},
    {"aSetJGroup1", {B(8), B(9)}},
    {"aSetTogetherEndEn", {B(8)}},
    {"aSetJInitB", {B(8)}},
    {"aOffJAll", {}},
    {"aChange", {B(8), B(9), B(10), B(11), B(12), B(13), B(14), B(15)}},
    {"aFZAProcess", {B(8)}},
    {"aOutDac8811", {W(8)}},
    // z commands: the E side's EEPROM, relays and DAC8560
    {"zEraseEEPROM4", {B(8), B(9)}},
    {"zSaveEEPROM4", {B(8), B(9), B(10), B(11), B(12), B(13)}},
    {"zReadEEPROM4", {B(8), B(9)}},
    {"zSetJ", {B(8), B(9), B(10), B(11)}},
    {"zSetDac", {C(8)}},
    // E board (current extender)
    {"eHellow", {C(8)}},
    {"eGetCpldVer", {}},
    {"eGetYmdVer", {}},
    {"eGetIn51Type", {}},
    {"eSetJ", {B(8), B(9), B(10), B(11), B(12), B(13)}},
    // B board (second working electrode)
    {"bHellow", {C(8)}},
    {"bGetCpldVer", {}},
    {"bGetYmdVer", {}},
    {"bInitJJJJ", {B(8)}},
    {"bSetJGroup1", {B(8), B(9)}},
    {"bGatherContinue", {S(8)}},
    {"bSetAllCMR", {B(8), B(9), B(10), B(11)}},
    {"bGetAllCMR", {}},
    {"bSetCaliGainCh", {B(8)}},
    {"bGetCaliGainCh", {}},
    {"bSetTurboRatio", {D(8)}},
    {"bGetTurboRatio", {}},
    {"bSetZeroFull", {B(8), B(9), B(10), B(12), B(13), B(14)}},
    {"bGetZeroFull", {}},
    {"bGet2x3Byte", {B(8)}},
    {"bGet4x2Byte", {B(8)}},
    {"bSetDac8560", {B(8), B(9)}},
};

// Frame byte 8 is index 0 of the data and frame byte 15 is index 7. The index is not checked, so a
// layout must keep its fields within 8-15; toByte does check the value.
void put(std::array<std::uint8_t, 8>& data, int at, std::int64_t byte)
{
    data[static_cast<std::size_t>(at - 8)] = toByte(byte);
}

void putWord(std::array<std::uint8_t, 8>& data, int at, std::int64_t v)
{
    // 1000 is stored as 3 and 232. The quotient is reduced modulo 256, so callers that must not
    // wrap cannot use this helper.
    put(data, at, (v / 256) % 256);
    put(data, at + 1, v % 256);
}

} // namespace

std::span<const CommandLayout> commandLayouts() { return kLayouts; }

// Scans the table from the top for an exact, case-sensitive match. The pointer refers to the
// constant table, so it stays valid for the whole run and needs no release.
const CommandLayout* findLayout(std::string_view name)
{
    for (const auto& l : kLayouts)
        if (l.name == name)
            return &l;
    return nullptr;
}

void encodeArg(const ArgField& field, std::int64_t v, std::array<std::uint8_t, 8>& data)
{
    const int at = field.at;
    // Division truncates toward zero and the remainder keeps the dividend's sign, so a
    // negative value produces a negative byte and fails in put().
    switch (field.enc) {
    case Enc::None:
        return;
    case Enc::Byte:
    case Enc::Small:
        put(data, at, v);
        return;
    case Enc::Flag:
        put(data, at, v & 1);
        return;
    case Enc::LowByte:
        // Wraps where Byte refuses: 300 is stored as 44.
        put(data, at, v % 256);
        return;
    case Enc::Nibble:
        put(data, at, v % 16);
        return;
    case Enc::Word:
        // 65537 wraps to 1, whereas -1 stays -1 after the remainder and is refused.
        putWord(data, at, v % 65536);
        return;
    case Enc::SignedWord:
        // The added 65536 turns -2 into 65534, bytes 255 and 254, while 5 becomes 65541 and wraps
        // back to 5. For -65537 the sum is still negative, so it is refused.
        putWord(data, at, (v + 65536) % 65536);
        return;
    case Enc::Triple:
        // 70000 gives 1 here and 4464 for the word below, so the bytes are 1, 17 and 112.
        put(data, at, (v / 65536) % 256);
        putWord(data, at + 1, v % 65536);
        return;
    case Enc::Bits20:
        // Only four bits of the top byte are kept: 1048575 gives 15, 255 and 255, and 1048576
        // wraps to three zero bytes.
        put(data, at, (v / 65536) % 16);
        putWord(data, at + 1, v % 65536);
        return;
    case Enc::Counter:
        // The quotient is not reduced, so 65536 gives a high byte of 256 and is refused instead of
        // wrapping to 0.
        put(data, at, v / 256);
        put(data, at + 1, v % 256);
        return;
    case Enc::Divider:
        // Tested before the first byte is written, so a divider out of range leaves the data
        // untouched.
        if (v < 0 || v > 65535)
            throw RangeError("clock divider does not fit");
        // The OR comes after the division and so touches only the high byte: 299 is stored as 129
        // and 43.
        put(data, at, (v / 256) | 0x80);
        put(data, at + 1, v % 256);
        return;
    }
}

void encodeArgs(const CommandLayout& layout, std::initializer_list<std::int64_t> values,
                std::array<std::uint8_t, 8>& data)
{
    // Checked before any write. It also keeps the walk below on real fields, since a surplus value
    // would meet an end marker or run past the array. A wrong count is a mistake in the calling
    // code, hence logic_error and not RangeError.
    if (static_cast<int>(values.size()) != layout.argCount())
        throw std::logic_error("argument count does not match the layout of " +
                               std::string(layout.name));
    // Values and fields advance together, so the order in the call decides the place. If a value
    // is refused, the fields before it are already in the data.
    auto field = layout.args.begin();
    for (std::int64_t v : values)
        encodeArg(*field++, v, data);
}

} // namespace kvn::boards
