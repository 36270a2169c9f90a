/*
 * Turns the data bytes of each setting command's last frame into named numbers, with one table
 * giving the place and width of every field. A lookup by name finds the field in that table, asks
 * the instrument for the command's latest data and decodes the bytes it covers. The step duration
 * table goes round the field table and reads its five blocks directly. Nothing is cached, so each
 * call reflects what the instrument holds at that moment; the instrument is held by reference and
 * must outlive the reader.
 */
#include "sim/board_settings.h"

#include <stdexcept>
#include <string>

namespace kvn::sim {

namespace {

using K = BoardSettings::Kind;
using F = BoardSettings::Field;

// These one-letter helpers keep the table readable. The number is the field's first data byte;
// Word takes two bytes from there, Triple and Bits20 three, so a Word at 2 leaves 4 as the next
// free position.
constexpr F b(std::string_view n, std::uint8_t at) { return {n, K::Byte, at}; }
constexpr F bit(std::string_view n, std::uint8_t at) { return {n, K::Bit0, at}; }
constexpr F nib(std::string_view n, std::uint8_t at) { return {n, K::Nibble, at}; }
constexpr F w(std::string_view n, std::uint8_t at) { return {n, K::Word, at}; }
constexpr F t(std::string_view n, std::uint8_t at) { return {n, K::Triple, at}; }
constexpr F x20(std::string_view n, std::uint8_t at) { return {n, K::Bits20, at}; }

// The boards' reading of the setting commands; positions are data bytes 0-7.
constexpr BoardSettings::Command kCommands[] = {
    // W board
    {"wSetFreqWord", {w("reload", 0), b("mode", 7)}},
    {"wSetCycEn", {b("enable", 0)}},
    {"wSetBarrelMode", {b("mode", 0)}},
    {"wSelWP10", {b("select", 0)}},
    {"wSetExponent", {b("exponent", 0)}},
    {"wSet3PtUD", {w("first", 0), w("second", 2), w("third", 4), b("updown", 7)}},
    {"wSetPtScan", {w("pointer", 0)}},
    {"wSetAddrData", {w("address", 0)}},
    {"wSetPtCBE12", {w("pointer1", 2), w("pointer2", 4)}},
    {"wSetUD", {b("updown", 7)}},
    {"wLoadDac0", {w("code", 0)}},
    {"wLoadDac1", {w("code", 0)}},
    {"wFillRam", {w("first", 0), w("second", 2), w("third", 4), b("count", 6)}},
    {"wLinearSweep", {b("mode", 0), t("points", 2)}},
    {"wOnePhase", {b("mode", 0), t("points", 2)}},
    {"wTwoPhase", {t("points", 2), b("mode", 5)}},
    {"wThreePhase", {t("points", 2), b("mode", 5)}},
    {"wFourPhase", {t("points", 2), b("mode", 5)}},
    {"wFivePhase", {t("points", 2), b("mode", 5)}},
    {"wImpeMode0", {t("points", 2)}},
    {"wImpeMode1", {t("points", 2)}},
    {"wImpeMode2", {t("points", 2)}},
    {"wSetPhase1", {t("first", 0), t("second", 3)}},
    {"wSetPhase2", {t("first", 0), t("second", 3)}},
    {"wSetPreOverSample", {w("preSamples", 0), t("overSampling", 2)}},
    {"wSetTimerZeroOne", {t("timer0", 0), t("timer1", 3)}},
    {"wMultiSpring", {b("mode", 0), w("levels", 2), w("points", 4)}},
    {"wCycleSpring", {b("mode", 0), w("first", 1), w("second", 3), t("points", 5)}},
    {"wPulsePlate", {w("levels", 2), w("onGroups", 4), w("offGroups", 6)}},
    // L board
    {"lSetBarrelEn", {b("enable", 0)}},
    {"lSetPtWr", {w("pointer", 1)}},
    {"lSetPtRd", {w("pointer", 1)}},
    {"lSetLimitHighLow",
     {bit("highEnable", 0), x20("highCode", 1), bit("lowEnable", 4), x20("lowCode", 5)}},
    {"lSetAdcValueStatus", {b("status", 0)}},
    {"lSetPreOverSample", {b("preSamples", 1), t("overSampling", 2)}},
    {"lSetCtFZA", {t("firstSample", 0), t("period", 3)}},
    {"lRtGather", {b("mode", 0), b("channels", 1), t("points", 2), nib("range", 7)}},
    {"lFZAGather", {b("mode", 0), t("points", 2), nib("range", 7)}},
    // Y board
    {"ySetNumSegP32P33", {w("segments", 0)}},
    {"ySetJ", {b("relay", 0)}},
    {"yStep", {w("first", 0), w("second", 2), w("third", 4), w("fourth", 6)}},
    {"yBiasOut", {w("code", 0)}},
    {"yDeBiasOut", {w("code", 0)}},
    {"yControlOut", {w("code", 0)}},
    {"ySetTWaveE", {w("start", 0), w("high", 2), w("low", 4), w("increment", 6)}},
    {"ySetTWaveFD", {w("divider", 0), b("value", 2)}},
    {"yTWaveRunStop", {b("run", 0)}},
    // F board
    {"fSetPreOverSample", {b("preSamples", 1), t("overSampling", 2)}},
    {"fGather", {b("mode", 0), t("points", 2), b("extra", 6), nib("range", 7)}},
    {"fAuxControl", {bit("supply", 0), {"stirrer", K::Bit1, 0}}},
    // A board
    {"aFeedWatchDog", {bit("enable", 0), b("period", 1)}},
    {"aSetA", {b("r0", 0), b("r1", 1), b("r2", 2), b("r3", 3), b("r4", 4), b("r5", 5), b("r6", 6), b("r7", 7)}},
    {"aSetB", {b("r0", 0), b("r1", 1), b("r2", 2), b("r3", 3), b("r4", 4), b("r5", 5), b("r6", 6), b("r7", 7)}},
    // The board takes bit 0 of the first byte inverted; r0 is the byte as it arrived.
    {"aSetC", {b("r0", 0), b("r1", 1), b("r2", 2), b("r3", 3), b("r4", 4), b("r5", 5), b("r6", 6), b("r7", 7)}},
    {"aChange", {b("r0", 0), b("r1", 1), b("r2", 2), b("r3", 3), b("r4", 4), b("r5", 5), b("r6", 6), b("r7", 7)}},
    {"aSetP2All", {b("value", 0)}},
    {"aSetP33", {b("value", 0)}},
    {"aSetP34", {b("value", 0)}},
    {"aSetP35", {b("value", 0)}},
    {"aSetJGroup1", {b("address", 0), b("value", 1)}},
    {"aSetTogetherEndEn", {b("enable", 0)}},
    {"aSetJInitB", {b("relays", 0)}},
    {"aFZAProcess", {b("mode", 0)}},
    {"aOutDac8811", {w("code", 0)}},
    // E side
    {"zSetJ", {b("j0", 0), b("j1", 1), b("j2", 2), b("j3", 3)}},
    {"zSetDac", {w("code", 0)}},
    {"eSetJ", {b("j0", 0), b("j1", 1), b("j2", 2), b("j3", 3), b("j4", 4), b("j5", 5)}},
    // B board
    {"bInitJJJJ", {b("mode", 0)}},
    {"bSetJGroup1", {b("address", 0), b("value", 1)}},
    {"bGatherContinue", {b("mode", 0)}},
    {"bSetAllCMR", {b("r0", 0), b("r1", 1), b("r2", 2), b("r3", 3)}},
    {"bSetCaliGainCh", {b("channel", 0)}},
    {"bSetTurboRatio", {{"divider", K::Divider, 0}}},
    {"bSetZeroFull", {b("zero0", 0), b("zero1", 1), b("zero2", 2), b("full0", 4), b("full1", 5), b("full2", 6)}},
    {"bSetDac8560", {w("code", 0)}},
};

// Multi-byte fields are high byte first. The result is unsigned in meaning: no kind sign-extends,
// so a Word runs from 0 to 65535 and a Triple up to 16777215.
std::int64_t decode(const Bytes& d, const BoardSettings::Field& f)
{
    // Bytes past the end of the data count as zero, so a short frame cannot cause a read out of
    // bounds: a Word at 0 over the single byte 5 gives 5 * 256 + 0 = 1280.
    const auto at = [&](std::size_t i) -> std::int64_t { return i < d.size() ? d[i] : 0; };
    const std::size_t i = f.at;
    switch (f.kind) {
    case K::None: break;
    case K::Byte: return at(i);
    case K::Bit0: return at(i) & 1;
    case K::Bit1: return (at(i) >> 1) & 1;
    case K::Nibble: return at(i) & 0x0F;
    case K::Word: return at(i) * 256 + at(i + 1);
    case K::Triple: return at(i) * 65536 + at(i + 1) * 256 + at(i + 2);
    // The upper half of the first byte is masked off, so other bits there do not disturb the code:
    // 0xFA 0xBC 0xDE gives 0xABCDE, which is 703710.
    case K::Bits20: return (at(i) & 0x0F) * 65536 + at(i + 1) * 256 + at(i + 2);
    // The marker bit 15 is not part of the divider; the board reads bits 0-12.
    case K::Divider: return (at(i) * 256 + at(i + 1)) & 0x1FFF;
    }
    // Reached only for Kind::None, which value() filters out before it decodes.
    return 0;
}

} // namespace

// The span views a constant with static storage, so it stays valid for the whole run and callers
// need not copy it.
std::span<const BoardSettings::Command> BoardSettings::commands() { return kCommands; }

// The table is searched before the instrument is asked, so a misspelt name throws even when the
// command never came; an empty result therefore means only that there is no data yet.
std::optional<std::int64_t> BoardSettings::value(std::string_view command,
                                                 std::string_view field) const
{
    for (const auto& c : kCommands) {
        if (c.name != command)
            continue;
        for (const auto& f : c.fields) {
            // A command with fewer than eight fields leaves the rest of its array as Kind::None,
            // and those slots must never match a name.
            if (f.kind == Kind::None || f.name != field)
                continue;
            // Keyed by command alone: all fields of a command come from the same last frame, and a
            // newer frame replaces every one of them.
            const Bytes d = mInstrument.lastData(command);
            if (d.empty())
                return std::nullopt;
            return decode(d, f);
        }
    }
    // Also reached when the command is known but the field is not, since the search then simply
    // runs on to the end of the table.
    throw std::logic_error("no setting " + std::string(command) + "." + std::string(field));
}

std::array<std::optional<std::int64_t>, 20> BoardSettings::timerTable() const
{
    // The order sets the place in the result: block n fills entries 4n to 4n + 3, so reordering
    // the names would shuffle the steps.
    static constexpr std::string_view kBlocks[] = {"wSet4Timer0", "wSet4Timer1", "wSet4Timer2",
                                                   "wSet4Timer3", "wSet4Timer4"};
    std::array<std::optional<std::int64_t>, 20> table{};
    for (std::size_t blk = 0; blk < 5; ++blk) {
        const Bytes d = mInstrument.lastData(kBlocks[blk]);
        // A block counts only when all four of its words are there. Its entries otherwise stay
        // empty, unlike in decode(), where absent bytes read as zero.
        if (d.size() < 8)
            continue;
        // Each entry is two bytes, high byte first: in block 2, bytes 2 and 3 (k = 1) fill entry
        // 9, and 0x01 0xF4 there reads as 500.
        for (std::size_t k = 0; k < 4; ++k)
            table[4 * blk + k] = d[2 * k] * 256 + d[2 * k + 1];
    }
    return table;
}

} // namespace kvn::sim
