/*
 * Offers one typed call per board command and turns it into a frame on the link. A builder passes
 * its command name and values to send, which finds the layout and lets the link fill the frame's
 * data through encodeArgs. Voltages, limits, clock ratios and hex text are first converted to
 * integer codes by the free functions, which mark an unusable input with a negative number so that
 * the encoding refuses it. The hello counters and the expander's relay values are kept in state
 * between calls; SendASetJ8 alone bypasses send and writes the link's data itself.
 */
#include "link/boards/boards.h"

#include "core/number_text.h"
#include "link/boards/arg_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvn::boards {

namespace {

// A real value rounded to the nearest integer, halves to even; a value no integer
// holds (infinite, not a number) becomes one that every encoding refuses.
std::int64_t roundCode(double v)
{
    // The bound keeps the cast below defined and lies under 2^53, so the rounded double is still
    // an exact integer.
    if (!std::isfinite(v) || std::abs(v) > 1e15)
        return std::numeric_limits<std::int32_t>::min();
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(roundHalfEven(v));
}

// A converter code limited to 0-65535. A value that is no number at all is not limited
// to an end of the scale (that would drive the output to full scale): it comes back as
// -1, which the word encoding refuses.
std::int64_t limitCode(double v)
{
    // Tested before the clamp, because clamp hands a NaN back unchanged and would turn an infinity
    // into an end of the scale.
    if (!std::isfinite(v))
        return -1;
    // 70000 becomes 65535 and -5 becomes 0, so a finite input never reaches the encoder out of
    // range.
    return roundCode(std::clamp(v, 0.0, 65535.0));
}

// Both clamping builders change the caller's variable before they send.
void clampToZero(std::int32_t& v)
{
    if (v < 0)
        v = 0;
}

// Packs two choices into one byte: bit 1 is set only for kind 2, bit 0 only for last 1. Kind 2
// with last 1 gives 3; any other kind or last counts as 0, not as an error.
std::int64_t phaseByte(std::uint8_t kind, std::uint8_t last)
{
    return (kind == 2 ? 2 : 0) + (last == 1 ? 1 : 0);
}

} // namespace

// Maps a voltage to a 16-bit code that falls as the voltage rises, 3200 steps per unit around
// 32768, with the zero correction added. Voltage 1 and zero 10 give 32768 - (3200 - 10) = 29578.
// With zero 0 the scale ends near 10.24 either way and the code stays at 0 or 65535 beyond that; a
// NaN or infinite voltage returns -1.
std::int32_t controlVoltageCode(float voltage, std::int32_t zero)
{
    // Widened to double before multiplying, so the product is not rounded to float precision.
    const double code = 32768.0 - (static_cast<double>(voltage) * 3200.0 - zero);
    return static_cast<std::int32_t>(limitCode(code));
}

// Converts a limit into the sum of NumPreSample converter words, not into a single word. Limit
// 1000, scale 1, gain 2 and zero 0 give 500 + 32768 = 33268, and with 10 pre-samples the code is
// 332680.
std::int64_t limitCodeOf(double limit, double rangeScale, float gSoftGain8381,
                         std::int32_t gVadZero, std::int32_t NumPreSample)
{
    const double words = limit / rangeScale / static_cast<double>(gSoftGain8381) + 32768.0 + gVadZero;
    const double code = words * NumPreSample;
    // Only NaN gives -1 here. An infinite limit goes on to the clamp and ends at 0 or at the top,
    // unlike in limitCode.
    if (std::isnan(code))
        return -1;
    // The top grows with the number of samples: 10 allow up to 655350. The max keeps it from going
    // negative, since clamp requires the upper bound not to lie below the lower one; a count of
    // zero or less therefore leaves 0 as the only code.
    const double top = 65535.0 * std::max<std::int32_t>(NumPreSample, 0);
    return roundCode(std::clamp(code, 0.0, top));
}

// Computes 345600 / ratio - 1, rounded: ratio 1152 gives 299. Ratios below about 5.27 give more
// than 65535, which the Divider encoding refuses, as it does the negative result of a negative
// ratio.
std::int64_t turboDivider(float ratio)
{
    // Spares the division by zero and reports the ratio as unusable.
    if (ratio == 0.0f)
        return -1;
    const std::int64_t d = roundCode(345600.0 / static_cast<double>(ratio) - 1.0);
    // roundCode's marker for NaN or an oversized quotient is folded into the same -1, so callers
    // have one failure value to know.
    return d == std::numeric_limits<std::int32_t>::min() ? -1 : d;
}

// Reads up to two hex digits starting at first, in either case: "3F" gives 3 * 16 + 15 = 63.
// Reading stops at the first other character or at the end of the text and keeps what it has, so
// "5" gives 5 and an empty or unreadable pair gives 0 without an error.
std::uint8_t hexPair(const QString& text, int first)
{
    // Only the ASCII digits and letters count; digits of other scripts give -1.
    const auto digitOf = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    int value = 0;
    for (int i = first; i < first + 2 && i < text.size(); ++i) {
        const int digit = digitOf(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    // Two digits reach at most 255, so the cast loses nothing.
    return static_cast<std::uint8_t>(value);
}

// Common path of the builders. The layout is looked up before the link is touched, so a name
// absent from the table throws with no command begun. The result is the link's own.
bool Boards::send(std::string_view name, std::initializer_list<std::int64_t> values)
{
    const CommandLayout* layout = findLayout(name);
    if (!layout)
        throw std::logic_error("no argument layout for " + std::string(name));
    // The lambda holds references to this call's layout and values, so it must not be kept after
    // send returns. A refused value throws out of it, past the builder, to the builder's caller.
    return mLink.sendCommand(name, [&](std::array<std::uint8_t, 8>& data) {
        encodeArgs(*layout, values, data);
    });
}

// --- W board ---

bool Boards::SendWHellow() { return send("wHellow"); }
bool Boards::SendWGetCpldVer() { return send("wGetCpldVer"); }
bool Boards::SendWGetYmdVer() { return send("wGetYmdVer"); }
// The low 16 bits of freq go to frame bytes 8 and 9 and mode to byte 15, so a freq of 65536 is
// sent as 0.
bool Boards::SendWSetFreqWord(std::int32_t freq, std::uint8_t mode)
{
    return send("wSetFreqWord", {freq, mode});
}
bool Boards::SendWSetCycEn(std::uint8_t enable) { return send("wSetCycEn", {enable}); }
bool Boards::SendWSetBarrelMode(std::uint8_t mode) { return send("wSetBarrelMode", {mode}); }
bool Boards::SendWSelWP10(std::uint8_t select) { return send("wSelWP10", {select}); }
bool Boards::SendWSet3PtUD(std::int32_t first, std::int32_t second, std::int32_t third,
                           std::int32_t updown)
{
    return send("wSet3PtUD", {first, second, third, updown});
}
bool Boards::SendWView3PtUD() { return send("wView3PtUD"); }
bool Boards::SendWSetPtScan(std::int32_t pointer) { return send("wSetPtScan", {pointer}); }
bool Boards::SendWSetAddrData(std::int32_t address) { return send("wSetAddrData", {address}); }
bool Boards::SendWSetPtCBE12(std::int32_t pointer1, std::int32_t pointer2)
{
    return send("wSetPtCBE12", {pointer1, pointer2});
}
// Small refuses what does not fit a byte: 256 raises the range error here, while the updown of
// SendWSet3PtUD wraps to 0.
bool Boards::SendWSetUD(std::int32_t updown) { return send("wSetUD", {updown}); }
bool Boards::SendWSetExponent(std::uint8_t exponent) { return send("wSetExponent", {exponent}); }
bool Boards::SendWWriteRam(std::int32_t value) { return send("wWriteRam", {value}); }
bool Boards::SendWRamToDac() { return send("wRamToDac"); }
bool Boards::SendWLoadDac0(std::int32_t code) { return send("wLoadDac0", {code}); }
bool Boards::SendWLoadDac1(std::int32_t code) { return send("wLoadDac1", {code}); }
// The three values are signed words, so negative ones are allowed: -1 is sent as 255, 255.
bool Boards::SendWFillRam(std::int32_t first, std::int32_t second, std::int32_t third,
                          std::uint8_t count)
{
    return send("wFillRam", {first, second, third, count});
}
bool Boards::SendWLinearSweep(std::uint8_t mode, std::int32_t points)
{
    return send("wLinearSweep", {mode, points});
}
// Both values come by reference and negative ones are raised to 0 in the caller's own variables,
// which the caller then reads back. Without that the three-byte encoding would refuse them. There
// is no upper clamp: 16777216 wraps to 0.
bool Boards::SendWSetPhase1(std::int32_t& first, std::int32_t& second)
{
    clampToZero(first);
    clampToZero(second);
    return send("wSetPhase1", {first, second});
}
bool Boards::SendWSetPhase2(std::int32_t& first, std::int32_t& second)
{
    clampToZero(first);
    clampToZero(second);
    return send("wSetPhase2", {first, second});
}
bool Boards::SendWSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling)
{
    return send("wSetPreOverSample", {preSamples, overSampling});
}
bool Boards::SendWOnePhase(std::uint8_t mode, std::int32_t points)
{
    return send("wOnePhase", {mode, points});
}
// The unnamed second parameter is accepted but not sent; only points and mode reach the frame.
bool Boards::SendWTwoPhase(std::int32_t points, std::int32_t, std::uint8_t mode)
{
    return send("wTwoPhase", {points, mode});
}
// Kind and last share one frame byte, built by phaseByte, where SendWTwoPhase takes a ready-made
// mode byte.
bool Boards::SendWThreePhase(std::int32_t points, std::uint8_t kind, std::uint8_t last)
{
    return send("wThreePhase", {points, phaseByte(kind, last)});
}
bool Boards::SendWFourPhase(std::int32_t points, std::int32_t, std::uint8_t mode)
{
    return send("wFourPhase", {points, mode});
}
bool Boards::SendWFivePhase(std::int32_t points, std::uint8_t kind, std::uint8_t last)
{
    return send("wFivePhase", {points, phaseByte(kind, last)});
}
bool Boards::SendWImpeMode0(std::int32_t points) { return send("wImpeMode0", {points}); }
bool Boards::SendWImpeMode1(std::int32_t points) { return send("wImpeMode1", {points}); }
bool Boards::SendWImpeMode2(std::int32_t points) { return send("wImpeMode2", {points}); }
bool Boards::SendWImpeMode3() { return send("wImpeMode3"); }
// These two timers have 24 bits each; those of the SendWSet4Timer calls have 16 and wrap from
// 65536.
bool Boards::SendWSetTimerZeroOne(std::int32_t timer0, std::int32_t timer1)
{
    return send("wSetTimerZeroOne", {timer0, timer1});
}
bool Boards::SendWSet4Timer0(std::int32_t t0, std::int32_t t1, std::int32_t t2, std::int32_t t3)
{
    return send("wSet4Timer0", {t0, t1, t2, t3});
}
bool Boards::SendWSet4Timer1(std::int32_t t4, std::int32_t t5, std::int32_t t6, std::int32_t t7)
{
    return send("wSet4Timer1", {t4, t5, t6, t7});
}
bool Boards::SendWSet4Timer2(std::int32_t t8, std::int32_t t9, std::int32_t t10,
                             std::int32_t t11)
{
    return send("wSet4Timer2", {t8, t9, t10, t11});
}
bool Boards::SendWSet4Timer3(std::int32_t t12, std::int32_t t13, std::int32_t t14,
                             std::int32_t t15)
{
    return send("wSet4Timer3", {t12, t13, t14, t15});
}
bool Boards::SendWSet4Timer4(std::int32_t t16, std::int32_t t17, std::int32_t t18,
                             std::int32_t t19)
{
    return send("wSet4Timer4", {t16, t17, t18, t19});
}
bool Boards::SendWOneSpring() { return send("wOneSpring"); }
// Points has 16 bits here, so 65536 is sent as 0; SendWCycleSpring gives it three bytes.
bool Boards::SendWMultiSpring(std::uint8_t mode, std::int32_t levels, std::int32_t points)
{
    return send("wMultiSpring", {mode, levels, points});
}
bool Boards::SendWCycleSpring(std::uint8_t mode, std::int32_t first, std::int32_t second,
                              std::int32_t points)
{
    return send("wCycleSpring", {mode, first, second, points});
}
bool Boards::SendWPulsePlate(std::int32_t levels, std::int32_t onGroups, std::int32_t offGroups)
{
    return send("wPulsePlate", {levels, onGroups, offGroups});
}

// --- L board ---

bool Boards::SendLHellow() { return send("lHellow"); }
bool Boards::SendLGetCpldVer() { return send("lGetCpldVer"); }
bool Boards::SendLGetYmdVer() { return send("lGetYmdVer"); }
bool Boards::SendLSetBarrelEn(std::uint8_t enable) { return send("lSetBarrelEn", {enable}); }
// The pointer is a signed word, so -1 is accepted and sent as 255, 255.
bool Boards::SendLSetPtWr(std::int32_t pointer) { return send("lSetPtWr", {pointer}); }
bool Boards::SendLSetPtRd(std::int32_t pointer) { return send("lSetPtRd", {pointer}); }
// Each limit takes four frame bytes, an enable and a 20-bit code. Only bit 0 of an enable is sent,
// so 1 switches on but 2 goes out as 0.
bool Boards::SendLSetLimitHighLow(std::uint8_t highEnable, std::int32_t highCode,
                                  std::uint8_t lowEnable, std::int32_t lowCode)
{
    return send("lSetLimitHighLow", {highEnable, highCode, lowEnable, lowCode});
}
bool Boards::SendLSetAdcValueStatus(std::uint8_t status)
{
    return send("lSetAdcValueStatus", {status});
}
// Only the low byte of preSamples is sent, so 300 goes out as 44; the W board's command of the
// same kind carries 16 bits.
bool Boards::SendLSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling)
{
    return send("lSetPreOverSample", {preSamples, overSampling});
}
bool Boards::SendLSetCtFZA(std::int32_t firstSample, std::int32_t period)
{
    return send("lSetCtFZA", {firstSample, period});
}
bool Boards::SendLViewPt() { return send("lViewPt"); }
bool Boards::SendLSample4Dot() { return send("lSample4Dot"); }
bool Boards::SendLSampleMtoFFFF() { return send("lSampleMtoFFFF"); }
bool Boards::SendLRead4Dot() { return send("lRead4Dot"); }
bool Boards::SendLRead80mS4Byte() { return send("lRead80mS4Byte"); }
bool Boards::SendLReadRamN8(std::uint8_t groups) { return send("lReadRamN8", {groups}); }
// Range is reduced modulo 16 and sits in the last frame byte, so 17 is sent as 1.
bool Boards::SendLRtGather(std::uint8_t mode, std::uint8_t channels, std::int32_t points,
                           std::int32_t range)
{
    return send("lRtGather", {mode, channels, points, range});
}
bool Boards::SendLFZAGather(std::uint8_t mode, std::int32_t points, std::int32_t range)
{
    return send("lFZAGather", {mode, points, range});
}

// Sets the write and read pointers to 0, then chooses the transfer mode from the conversion rate.
// The results of the sends are dropped, so a caller does not learn from here whether a command
// went out.
void Boards::SetupPtAndBarrel(float piRatioConvert, std::int32_t plnumtechnic)
{
    // Above 1400 conversions per second the instrument transfers from its buffer.
    constexpr float kBufferedAbove = 1400.0f;
    constexpr std::int32_t kPulsePlating = 84;
    SendLSetPtWr(0);
    SendLSetPtRd(0);
    // Exactly 1400 still sends 0, and so does a NaN rate, because the comparison is then false.
    SendLSetBarrelEn(piRatioConvert > kBufferedAbove ? 1 : 0);
    // Must come after the rate's choice, since it overrides it: for technique 84 at 2000
    // conversions per second the board receives 1 and then 0.
    if (plnumtechnic == kPulsePlating)
        SendLSetBarrelEn(0);
}

// --- Y board ---

bool Boards::SendYHellow()
{
    state.yHelloCounter += 3;
    return send("yHellow", {state.yHelloCounter});
}
bool Boards::SendYGetCpldVer() { return send("yGetCpldVer"); }
bool Boards::SendYGetYmdVer() { return send("yGetYmdVer"); }
bool Boards::SendYSetNumSegP32P33(std::int32_t segments)
{
    return send("ySetNumSegP32P33", {segments});
}
bool Boards::SendYSetJ(std::uint8_t relay) { return send("ySetJ", {relay}); }
bool Boards::SendYStep(std::int32_t first, std::int32_t second, std::int32_t third,
                       std::int32_t fourth)
{
    return send("yStep", {first, second, third, fourth});
}
bool Boards::SendYBiasOut(std::int32_t code) { return send("yBiasOut", {code}); }
bool Boards::SendYDeBiasOut(std::int32_t code) { return send("yDeBiasOut", {code}); }
bool Boards::SendYControlOut(float voltage, std::int32_t zero)
{
    return send("yControlOut", {controlVoltageCode(voltage, zero)});
}
// Start, high and low are voltages and share one zero correction. The increment is not scaled: it
// must already be in code steps, is rounded (2.5 gives 2) and held to 0-65535. If one of the four
// is NaN, its -1 makes the word encoding throw.
bool Boards::SendYSetTWaveE(float start, float high, float low, float increment,
                            std::int32_t zero)
{
    return send("ySetTWaveE", {controlVoltageCode(start, zero), controlVoltageCode(high, zero),
                               controlVoltageCode(low, zero),
                               limitCode(increment)});
}
bool Boards::SendYSetTWaveFD(std::int32_t divider, std::uint8_t value)
{
    return send("ySetTWaveFD", {divider, value});
}
bool Boards::SendYTWaveRunStop(std::uint8_t run) { return send("yTWaveRunStop", {run}); }
bool Boards::SendYSaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow,
                              std::uint8_t d0, std::uint8_t d1, std::uint8_t d2,
                              std::uint8_t d3, std::uint8_t e0, std::uint8_t e1)
{
    return send("ySaveEEPROM4", {addressHigh, addressLow, d0, d1, d2, d3, e0, e1});
}
// e0 and e1 go to frame bytes 14 and 15, the same places as in the save command; bytes 10 to 13,
// which carry the data there, stay 0.
bool Boards::SendYReadEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow,
                              std::uint8_t e0, std::uint8_t e1)
{
    return send("yReadEEPROM4", {addressHigh, addressLow, e0, e1});
}
bool Boards::SendYReadEEPROM8(std::uint8_t addressHigh, std::uint8_t addressLow)
{
    return send("yReadEEPROM8", {addressHigh, addressLow});
}
bool Boards::SendYReadEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                               std::uint8_t groups)
{
    return send("yReadEEPROMN8", {addressHigh, addressLow, groups});
}
bool Boards::SendYSaveQqEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow,
                                std::uint8_t d0, std::uint8_t d1, std::uint8_t d2,
                                std::uint8_t d3, std::uint8_t e0, std::uint8_t e1)
{
    return send("ySaveQqEEPROM4", {addressHigh, addressLow, d0, d1, d2, d3, e0, e1});
}
bool Boards::SendYReadQqEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                                 std::uint8_t groups)
{
    return send("yReadQqEEPROMN8", {addressHigh, addressLow, groups});
}

// --- F board ---

bool Boards::SendFHellow() { return send("fHellow"); }
bool Boards::SendFGetCpldVer() { return send("fGetCpldVer"); }
bool Boards::SendFGetYmdVer() { return send("fGetYmdVer"); }
bool Boards::SendFGetP0P1P2P3() { return send("fGetP0P1P2P3"); }
bool Boards::SendFSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling)
{
    return send("fSetPreOverSample", {preSamples, overSampling});
}
bool Boards::SendFRead80mS4Byte() { return send("fRead80mS4Byte"); }
// The values follow the layout's order, not the frame's: range goes to byte 15 and extra to byte
// 14. Swapping them to match the frame would exchange their meaning.
bool Boards::SendFGather(std::uint8_t mode, std::int32_t points, std::int32_t range,
                         std::int32_t extra)
{
    return send("fGather", {mode, points, range, extra});
}
bool Boards::SendFAuxControl(std::uint8_t aux) { return send("fAuxControl", {aux}); }

// --- A board ---

bool Boards::SendAHellow()
{
    state.aHelloCounter += 5;
    return send("aHellow", {state.aHelloCounter});
}
bool Boards::SendAGetCpldVer() { return send("aGetCpldVer"); }
bool Boards::SendAGetYmdVer() { return send("aGetYmdVer"); }
bool Boards::SendAGetIn51Type() { return send("aGetIn51Type"); }
bool Boards::SendAFeedWatchDog(std::uint8_t enable, std::uint8_t period)
{
    return send("aFeedWatchDog", {enable, period});
}
bool Boards::SendASaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow,
                              std::uint8_t d0, std::uint8_t d1, std::uint8_t d2,
                              std::uint8_t d3)
{
    return send("aSaveEEPROM4", {addressHigh, addressLow, d0, d1, d2, d3});
}
bool Boards::SendAReadEEPROM8(std::uint8_t addressHigh, std::uint8_t addressLow)
{
    return send("aReadEEPROM8", {addressHigh, addressLow});
}
bool Boards::SendAReadEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                               std::uint8_t groups)
{
    return send("aReadEEPROMN8", {addressHigh, addressLow, groups});
}
bool Boards::SendASetA(std::uint8_t a0, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                       std::uint8_t a4, std::uint8_t a5, std::uint8_t a6, std::uint8_t a7)
{
    return send("aSetA", {a0, a1, a2, a3, a4, a5, a6, a7});
}
bool Boards::SendASetB(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                       std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7)
{
    return send("aSetB", {b0, b1, b2, b3, b4, b5, b6, b7});
}
// Bit 0 of the first byte is sent inverted, the other bits as given: 0 goes out as 1 and 6 as 7.
// Callers pass the uninverted value.
bool Boards::SendASetC(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                       std::uint8_t c4, std::uint8_t c5, std::uint8_t c6, std::uint8_t c7)
{
    return send("aSetC", {c0 ^ 1, c1, c2, c3, c4, c5, c6, c7});
}
bool Boards::SendASetP2All(std::uint8_t value) { return send("aSetP2All", {value}); }
bool Boards::SendASetP33(std::uint8_t value) { return send("aSetP33", {value}); }
bool Boards::SendASetP34(std::uint8_t value) { return send("aSetP34", {value}); }
bool Boards::SendASetP35(std::uint8_t value) { return send("aSetP35", {value}); }
bool Boards::SendASetJGroup1(std::uint8_t address, std::uint8_t value)
{
    return send("aSetJGroup1", {address, value});
}
bool Boards::SendASetTogetherEndEn(std::uint8_t enable)
{
    return send("aSetTogetherEndEn", {enable});
}
bool Boards::SendASetJInitB()
{
    // The board's initial relay pattern.
    constexpr std::int64_t kInitialRelays = 60;
    // With an expander, its six relay values are zeroed in state and sent to the E board before
    // the A board gets its own pattern. State holds the zeros whatever that send returns, and the
    // method's result reports the A command alone.
    if (state.gf_Expander) {
        auto& s = state;
        s.mJMA = s.mJMB = s.mJMC = s.mJMS = s.mJME = s.mJMF = 0;
        SendESetJ(s.mJMA, s.mJMB, s.mJMC, s.mJMS, s.mJME, s.mJMF);
    }
    return send("aSetJInitB", {kInitialRelays});
}
bool Boards::SendAOffJAll() { return send("aOffJAll"); }
// Copies eight ready bytes into the frame as they are, index 0 to frame byte 8. It cannot go
// through send, since the table has no layout under this name.
bool Boards::SendASetJ8(const std::array<std::uint8_t, 8>& relays)
{
    // Has to come first, because it clears the data bytes; relays copied before it would be lost.
    mLink.SetCommand("aSetJ8");
    // With command number 0 nothing is copied or sent.
    if (mLink.state.gCmdNumber == 0)
        return false;
    mLink.state.gCmdData = relays;
    mLink.SendFrame();
    return true;
}
bool Boards::SendAChange(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3,
                         std::uint8_t r4, std::uint8_t r5, std::uint8_t r6, std::uint8_t r7)
{
    return send("aChange", {r0, r1, r2, r3, r4, r5, r6, r7});
}
bool Boards::SendAFZAProcess(std::uint8_t mode) { return send("aFZAProcess", {mode}); }
// The code is not clamped: 65536 wraps to 0, so the caller must keep it within 0-65535.
bool Boards::SendAOutDac8811(std::int32_t code) { return send("aOutDac8811", {code}); }

// --- z commands ---

bool Boards::SendZEraseEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow)
{
    return send("zEraseEEPROM4", {addressHigh, addressLow});
}
bool Boards::SendZSaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow,
                              std::uint8_t d0, std::uint8_t d1, std::uint8_t d2,
                              std::uint8_t d3)
{
    return send("zSaveEEPROM4", {addressHigh, addressLow, d0, d1, d2, d3});
}
bool Boards::SendZReadEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow)
{
    return send("zReadEEPROM4", {addressHigh, addressLow});
}
bool Boards::SendZSetJ(std::uint8_t j0, std::uint8_t j1, std::uint8_t j2, std::uint8_t j3)
{
    return send("zSetJ", {j0, j1, j2, j3});
}
// Rounded but not clamped: 1000.5 is sent as 1000, bytes 3 and 232, while a negative, NaN or too
// large code makes the Counter encoding throw.
bool Boards::SendZSetDac(float code) { return send("zSetDac", {roundCode(code)}); }

// --- E board ---

bool Boards::SendEHellow()
{
    state.eHelloCounter += 11;
    return send("eHellow", {state.eHelloCounter});
}
bool Boards::SendEGetCpldVer() { return send("eGetCpldVer"); }
bool Boards::SendEGetYmdVer() { return send("eGetYmdVer"); }
bool Boards::SendEGetIn51Type() { return send("eGetIn51Type"); }
bool Boards::SendESetJ(std::uint8_t j0, std::uint8_t j1, std::uint8_t j2, std::uint8_t j3,
                       std::uint8_t j4, std::uint8_t j5)
{
    return send("eSetJ", {j0, j1, j2, j3, j4, j5});
}

// --- B board ---

bool Boards::SendBHellow()
{
    state.bHelloCounter += 7;
    return send("bHellow", {state.bHelloCounter});
}
bool Boards::SendBGetCpldVer() { return send("bGetCpldVer"); }
bool Boards::SendBGetYmdVer() { return send("bGetYmdVer"); }
bool Boards::SendBInitJJJJ(std::uint8_t mode) { return send("bInitJJJJ", {mode}); }
bool Boards::SendBSetJGroup1(std::uint8_t address, std::uint8_t value)
{
    return send("bSetJGroup1", {address, value});
}
// Forces the caller's variable into 2-3 before sending, so 0 becomes 2 and 9 becomes 3, and the
// caller sees the mode that was really sent.
bool Boards::SendBGatherContinue(std::int32_t& mode)
{
    mode = std::clamp(mode, 2, 3);
    return send("bGatherContinue", {mode});
}
bool Boards::SendBSetAllCMR(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3)
{
    return send("bSetAllCMR", {r0, r1, r2, r3});
}
bool Boards::SendBGetAllCMR() { return send("bGetAllCMR"); }
bool Boards::SendBSetCaliGainCh(std::uint8_t channel) { return send("bSetCaliGainCh", {channel}); }
bool Boards::SendBGetCaliGainCh() { return send("bGetCaliGainCh"); }
// A ratio of 0 or NaN becomes -1 and raises the clock divider error instead of a frame. Ratio 1152
// gives 299, sent as 129 and 43 with the marker bit.
bool Boards::SendBSetTurboRatio(float ratio)
{
    return send("bSetTurboRatio", {turboDivider(ratio)});
}
bool Boards::SendBGetTurboRatio() { return send("bGetTurboRatio"); }
// Zero fills frame bytes 8 to 10 and full 12 to 14. A short text is not refused: "12-34" sends 18,
// 52 and 0.
bool Boards::SendBSetZeroFull(const QString& zero, const QString& full)
{
    // Pairs at characters 1-2, 4-5 and 7-8; the separators are not looked at.
    return send("bSetZeroFull", {hexPair(zero, 0), hexPair(zero, 3), hexPair(zero, 6),
                                 hexPair(full, 0), hexPair(full, 3), hexPair(full, 6)});
}
bool Boards::SendBGetZeroFull() { return send("bGetZeroFull"); }
bool Boards::SendBGet2x3Byte(std::uint8_t selector) { return send("bGet2x3Byte", {selector}); }
bool Boards::SendBGet4x2Byte(std::uint8_t selector) { return send("bGet4x2Byte", {selector}); }
// The caller splits the code into high and low byte itself, whereas SendZSetDac takes the whole
// code.
bool Boards::SendBSetDac8560(std::uint8_t high, std::uint8_t low)
{
    return send("bSetDac8560", {high, low});
}

} // namespace kvn::boards
