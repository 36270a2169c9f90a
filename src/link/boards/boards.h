#pragma once

#include "link/link.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace kvn::boards {

// State the builders own or read beyond their arguments.
struct BoardsState {
    // Hello counters: 0 at program start, never reset; each hello first adds its step
    // (Y 3, A 5, E 11, B 7) and then sends the counter.
    std::int32_t yHelloCounter = 0;
    std::int32_t aHelloCounter = 0;
    std::int32_t eHelloCounter = 0;
    std::int32_t bHelloCounter = 0;

    // The current extender is enabled; SendASetJInitB then clears its relays too.
    bool gf_Expander = false;
    // The last relay bytes sent to the current extender with eSetJ.
    std::uint8_t mJMA = 0, mJMB = 0, mJMC = 0, mJMS = 0, mJME = 0, mJMF = 0;
};

// One builder per board command. Each runs SetCommand, writes the data bytes of its
// argument layout (arg_layout.cpp) and sends the frame; none waits for the reply. The
// result is false when an argument did not fit its bytes: the frame was not sent and the
// caller goes on with its next statement, as the continue-on-error rule of the link has
// it. Callers that need the answer call WaitReply and compare gReplyNumber with
// gCmdNumber before they read ReplyBuffer.
class Boards {
public:
    explicit Boards(Link& link) : mLink(link) {}

    Link& link() { return mLink; }
    BoardsState state;

    // --- W board ---
    bool SendWHellow();
    bool SendWGetCpldVer();
    bool SendWGetYmdVer();
    bool SendWSetFreqWord(std::int32_t freq, std::uint8_t mode);
    bool SendWSetCycEn(std::uint8_t enable);
    bool SendWSetBarrelMode(std::uint8_t mode);
    bool SendWSelWP10(std::uint8_t select);
    bool SendWSet3PtUD(std::int32_t first, std::int32_t second, std::int32_t third,
                       std::int32_t updown);
    bool SendWView3PtUD();
    bool SendWSetPtScan(std::int32_t pointer);
    bool SendWSetAddrData(std::int32_t address);
    bool SendWSetPtCBE12(std::int32_t pointer1, std::int32_t pointer2);
    bool SendWSetUD(std::int32_t updown);
    bool SendWSetExponent(std::uint8_t exponent);
    bool SendWWriteRam(std::int32_t value);
    bool SendWRamToDac();
    bool SendWLoadDac0(std::int32_t code);
    bool SendWLoadDac1(std::int32_t code);
    bool SendWFillRam(std::int32_t first, std::int32_t second, std::int32_t third,
                      std::uint8_t count);
    bool SendWLinearSweep(std::uint8_t mode, std::int32_t points);
    // A negative argument is set to 0, in the caller's variable too.
    bool SendWSetPhase1(std::int32_t& first, std::int32_t& second);
    bool SendWSetPhase2(std::int32_t& first, std::int32_t& second);
    bool SendWSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling);
    bool SendWOnePhase(std::uint8_t mode, std::int32_t points);
    // The second argument has no effect.
    bool SendWTwoPhase(std::int32_t points, std::int32_t ignored, std::uint8_t mode);
    bool SendWThreePhase(std::int32_t points, std::uint8_t kind, std::uint8_t last);
    bool SendWFourPhase(std::int32_t points, std::int32_t ignored, std::uint8_t mode);
    bool SendWFivePhase(std::int32_t points, std::uint8_t kind, std::uint8_t last);
    bool SendWImpeMode0(std::int32_t points);
    bool SendWImpeMode1(std::int32_t points);
    bool SendWImpeMode2(std::int32_t points);
    bool SendWImpeMode3();
    bool SendWSetTimerZeroOne(std::int32_t timer0, std::int32_t timer1);
    bool SendWSet4Timer0(std::int32_t t0, std::int32_t t1, std::int32_t t2, std::int32_t t3);
    bool SendWSet4Timer1(std::int32_t t4, std::int32_t t5, std::int32_t t6, std::int32_t t7);
    bool SendWSet4Timer2(std::int32_t t8, std::int32_t t9, std::int32_t t10, std::int32_t t11);
    bool SendWSet4Timer3(std::int32_t t12, std::int32_t t13, std::int32_t t14, std::int32_t t15);
    bool SendWSet4Timer4(std::int32_t t16, std::int32_t t17, std::int32_t t18, std::int32_t t19);
    bool SendWOneSpring();
    bool SendWMultiSpring(std::uint8_t mode, std::int32_t levels, std::int32_t points);
    bool SendWCycleSpring(std::uint8_t mode, std::int32_t first, std::int32_t second,
                          std::int32_t points);
    bool SendWPulsePlate(std::int32_t levels, std::int32_t onGroups, std::int32_t offGroups);

    // --- L board ---
    bool SendLHellow();
    bool SendLGetCpldVer();
    bool SendLGetYmdVer();
    bool SendLSetBarrelEn(std::uint8_t enable);
    bool SendLSetPtWr(std::int32_t pointer);
    bool SendLSetPtRd(std::int32_t pointer);
    bool SendLSetLimitHighLow(std::uint8_t highEnable, std::int32_t highCode,
                              std::uint8_t lowEnable, std::int32_t lowCode);
    bool SendLSetAdcValueStatus(std::uint8_t status);
    bool SendLSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling);
    bool SendLSetCtFZA(std::int32_t firstSample, std::int32_t period);
    bool SendLViewPt();
    bool SendLSample4Dot();
    bool SendLSampleMtoFFFF();
    bool SendLRead4Dot();
    bool SendLRead80mS4Byte();
    bool SendLReadRamN8(std::uint8_t groups);
    bool SendLRtGather(std::uint8_t mode, std::uint8_t channels, std::int32_t points,
                       std::int32_t range);
    bool SendLFZAGather(std::uint8_t mode, std::int32_t points, std::int32_t range);
    // Before every start of gathering: both memory pointers to 0, then the buffered
    // transfer on above 1400 conversions per second (and off again for pulse plating,
    // technique 84). No waits between the frames.
    void SetupPtAndBarrel(float piRatioConvert, std::int32_t plnumtechnic);

    // --- Y board ---
    bool SendYHellow();
    bool SendYGetCpldVer();
    bool SendYGetYmdVer();
    bool SendYSetNumSegP32P33(std::int32_t segments);
    bool SendYSetJ(std::uint8_t relay);
    bool SendYStep(std::int32_t first, std::int32_t second, std::int32_t third,
                   std::int32_t fourth);
    bool SendYBiasOut(std::int32_t code);
    bool SendYDeBiasOut(std::int32_t code);
    // The control-voltage code of voltage (V) with the zero code, limited to 0-65535.
    bool SendYControlOut(float voltage, std::int32_t zero);
    bool SendYSetTWaveE(float start, float high, float low, float increment, std::int32_t zero);
    bool SendYSetTWaveFD(std::int32_t divider, std::uint8_t value);
    bool SendYTWaveRunStop(std::uint8_t run);
    bool SendYSaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t d0,
                          std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t e0,
                          std::uint8_t e1);
    bool SendYReadEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t e0,
                          std::uint8_t e1);
    bool SendYReadEEPROM8(std::uint8_t addressHigh, std::uint8_t addressLow);
    bool SendYReadEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                           std::uint8_t groups);
    bool SendYSaveQqEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t d0,
                            std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t e0,
                            std::uint8_t e1);
    bool SendYReadQqEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                             std::uint8_t groups);

    // --- F board ---
    bool SendFHellow();
    bool SendFGetCpldVer();
    bool SendFGetYmdVer();
    bool SendFGetP0P1P2P3();
    bool SendFSetPreOverSample(std::int32_t preSamples, std::int32_t overSampling);
    bool SendFRead80mS4Byte();
    bool SendFGather(std::uint8_t mode, std::int32_t points, std::int32_t range,
                     std::int32_t extra);
    bool SendFAuxControl(std::uint8_t aux);

    // --- A board ---
    bool SendAHellow();
    bool SendAGetCpldVer();
    bool SendAGetYmdVer();
    bool SendAGetIn51Type();
    bool SendAFeedWatchDog(std::uint8_t enable, std::uint8_t period);
    bool SendASaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t d0,
                          std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);
    bool SendAReadEEPROM8(std::uint8_t addressHigh, std::uint8_t addressLow);
    bool SendAReadEEPROMN8(std::uint8_t addressHigh, std::uint8_t addressLow,
                           std::uint8_t groups);
    bool SendASetA(std::uint8_t a0, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                   std::uint8_t a4, std::uint8_t a5, std::uint8_t a6, std::uint8_t a7);
    bool SendASetB(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                   std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7);
    // The board takes bit 0 of c0 inverted.
    bool SendASetC(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                   std::uint8_t c4, std::uint8_t c5, std::uint8_t c6, std::uint8_t c7);
    bool SendASetP2All(std::uint8_t value);
    bool SendASetP33(std::uint8_t value);
    bool SendASetP34(std::uint8_t value);
    bool SendASetP35(std::uint8_t value);
    bool SendASetJGroup1(std::uint8_t address, std::uint8_t value);
    bool SendASetTogetherEndEn(std::uint8_t enable);
    // Initial relay state; with the extender enabled its six relay mirrors are cleared
    // and sent with eSetJ first, without waiting for that reply.
    bool SendASetJInitB();
    bool SendAOffJAll();
    // Eight relay bytes into data bytes 0-7. "aSetJ8" has no number in the command table
    // yet: SetCommand reports it and no frame goes out, since a frame numbered 0 would be
    // a command the instrument does not define.
    bool SendASetJ8(const std::array<std::uint8_t, 8>& relays);
    bool SendAChange(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3,
                     std::uint8_t r4, std::uint8_t r5, std::uint8_t r6, std::uint8_t r7);
    bool SendAFZAProcess(std::uint8_t mode);
    bool SendAOutDac8811(std::int32_t code);

    // --- z commands ---
    bool SendZEraseEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow);
    bool SendZSaveEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t d0,
                          std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);
    bool SendZReadEEPROM4(std::uint8_t addressHigh, std::uint8_t addressLow);
    bool SendZSetJ(std::uint8_t j0, std::uint8_t j1, std::uint8_t j2, std::uint8_t j3);
    // The DAC8560 code, rounded half to even; 0-65535.
    bool SendZSetDac(float code);

    // --- E board ---
    bool SendEHellow();
    bool SendEGetCpldVer();
    bool SendEGetYmdVer();
    bool SendEGetIn51Type();
    bool SendESetJ(std::uint8_t j0, std::uint8_t j1, std::uint8_t j2, std::uint8_t j3,
                   std::uint8_t j4, std::uint8_t j5);

    // --- B board ---
    bool SendBHellow();
    bool SendBGetCpldVer();
    bool SendBGetYmdVer();
    bool SendBInitJJJJ(std::uint8_t mode);
    bool SendBSetJGroup1(std::uint8_t address, std::uint8_t value);
    // The mode is first limited to 2..3, in the caller's variable too.
    bool SendBGatherContinue(std::int32_t& mode);
    bool SendBSetAllCMR(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3);
    bool SendBGetAllCMR();
    bool SendBSetCaliGainCh(std::uint8_t channel);
    bool SendBGetCaliGainCh();
    // Clock divider D = round(345600 / ratio - 1); a ratio of 0 sends nothing.
    bool SendBSetTurboRatio(float ratio);
    bool SendBGetTurboRatio();
    // Each text holds three hexadecimal pairs at characters 1-2, 4-5 and 7-8.
    bool SendBSetZeroFull(const QString& zero, const QString& full);
    bool SendBGetZeroFull();
    bool SendBGet2x3Byte(std::uint8_t selector);
    bool SendBGet4x2Byte(std::uint8_t selector);
    bool SendBSetDac8560(std::uint8_t high, std::uint8_t low);

    // The common step of every builder: SetCommand, the data bytes of the command's
    // layout from the values in argument order, SendFrame.
    bool send(std::string_view name, std::initializer_list<std::int64_t> values = {});

private:
    Link& mLink;
};

// The control-voltage code of the Y board: round(32768 - (V x 3200 - zero)), halves to
// even, limited to 0-65535 (3200 codes a volt; a higher voltage gives a lower code).
// A voltage that is not a finite number gives -1, which no builder sends.
std::int32_t controlVoltageCode(float voltage, std::int32_t zero);

// The limit code of lSetLimitHighLow for a limit value (in the unit of the quantity
// measured): the sum of NumPreSample converter words the limit reads as,
// round((limit / rangeScale / gSoftGain8381 + 32768 + gVadZero) x NumPreSample), halves to
// even. A limit beyond the converter's scale is held at its end (0 or NumPreSample x
// 65535): the 20 bits would otherwise wrap it to a code inside the scale.
std::int64_t limitCodeOf(double limit, double rangeScale, float gSoftGain8381,
                         std::int32_t gVadZero, std::int32_t NumPreSample);

// The B converter's clock divider for a clock ratio: round(345600 / ratio - 1).
// A value that cannot be a divider (ratio 0, not a number) comes back as -1.
std::int64_t turboDivider(float ratio);

// One byte of a hexadecimal pair as the zero/full texts hold it: the digits from the
// first character up to the first that is not a hexadecimal digit; none gives 0.
std::uint8_t hexPair(const QString& text, int first);

} // namespace kvn::boards
