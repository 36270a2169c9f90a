/*
 * Translates a second working electrode's range, filter frequency and potential into register
 * codes and sends them to the B board. The free functions only compute; SecondElectrode does the
 * sending. Phase 0 calls SetupE2 after it has set the view: the DAC comes first, then the range
 * relays, then a measurement of the converter zero, and last the axes are drawn for the wider of
 * the two current ranges. A range or filter value without a code is reported, a failed zero
 * reading is logged, and the set-up continues.
 */
#include "run/phases/second_electrode.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

constexpr float kDacSplitVolts = 2.4414f; // above it the DAC runs on its quarter scale
constexpr std::int16_t kQuietReplyTicks = 20;

} // namespace

using Rel = E2Relay;
const std::array<E2RangeRow, 27> E2RangeTable = {{
    {2.0f, Rel::None, 0, 0},   {1.0f, Rel::None, 0, 0},
    {0.5f, Rel::A, 10, 0},     {0.2f, Rel::A, 10, 0},     {0.1f, Rel::A, 10, 1},   {0.05f, Rel::A, 10, 3},
    {0.02f, Rel::B, 100, 0},   {0.01f, Rel::B, 100, 1},   {0.005f, Rel::B, 100, 3},
    {0.002f, Rel::C, 1e3f, 0}, {0.001f, Rel::C, 1e3f, 1}, {0.0005f, Rel::C, 1e3f, 3},
    {2e-4f, Rel::D, 1e4f, 0},  {1e-4f, Rel::D, 1e4f, 1},  {5e-5f, Rel::D, 1e4f, 3},
    {2e-5f, Rel::E, 1e5f, 0},  {1e-5f, Rel::E, 1e5f, 1},  {5e-6f, Rel::E, 1e5f, 3},
    {2e-6f, Rel::F, 1e6f, 0},  {1e-6f, Rel::F, 1e6f, 1},  {5e-7f, Rel::F, 1e6f, 3},
    {2e-7f, Rel::G, 1e7f, 0},  {1e-7f, Rel::G, 1e7f, 1},  {5e-8f, Rel::G, 1e7f, 3},
    {2e-8f, Rel::H, 1e8f, 0},  {1e-8f, Rel::H, 1e8f, 1},  {5e-9f, Rel::H, 1e8f, 3},
}};

const E2RangeRow* findE2Range(float amperes)
{
    for (const auto& row : E2RangeTable)
        if (row.amperes == amperes)
            return &row;
    return nullptr;
}

std::uint8_t e2Register8(E2Relay r)
{
    return static_cast<std::uint8_t>(2 * (r == Rel::A) + (r == Rel::B));
}

std::uint8_t e2Register9(E2Relay r)
{
    return static_cast<std::uint8_t>(64 * (r == Rel::C) + 32 * (r == Rel::D) + 16 * (r == Rel::E)
                                     + 8 * (r == Rel::F) + 4 * (r == Rel::G) + 2 * (r == Rel::H));
}

namespace {

// The frequency steps of the filters, highest first: limit and the shift of code 21,
// the code of register 20.
struct FilterStep {
    float atLeast;
    std::int32_t shift21;
    std::int32_t code20;
};
// Must stay in falling order, because the first limit the frequency reaches wins: 5000 Hz takes
// the 1000 row, and below 0.001 Hz no row fits.
constexpr std::array<FilterStep, 11> kFilterSteps = {{
    {1e7f, -5, 8}, {1e6f, -4, 9}, {1e5f, -3, 10}, {1e4f, -2, 11}, {1000, -1, 12},
    {100, 0, 13}, {10, 1, 14}, {1, 2, 14}, {0.1f, 3, 14}, {0.01f, 4, 14}, {0.001f, 5, 14},
}};

const FilterStep* filterStep(float f)
{
    for (const auto& s : kFilterSteps)
        if (f >= s.atLeast)
            return &s;
    return nullptr;
}

bool filterOff(float f) { return f == 0 || f == -1; }

} // namespace

std::optional<std::int32_t> e2FilterCode21(float rhScale, float f, QString* message)
{
    struct Base {
        float rh;
        std::int32_t code;
    };
    static constexpr Base kBase[] = {{10, 14}, {100, 14}, {1e3f, 13}, {1e4f, 12},
                                     {1e5f, 11}, {1e6f, 10}, {1e7f, 9}, {1e8f, 8}};
    std::optional<std::int32_t> base;
    for (const auto& b : kBase)
        if (b.rh == rhScale)
            base = b.code;
    // Checked before the frequency, so an RhScale without a base code is reported even with the
    // filter off.
    if (!base) {
        if (message)
            *message = QStringLiteral("滤波器无对应量程");
        return std::nullopt;
    }
    if (filterOff(f))
        return 0;
    const FilterStep* s = filterStep(f);
    if (!s) {
        if (message)
            *message = QStringLiteral("无对应滤波器C");
        return std::nullopt;
    }
    std::int32_t code = *base + s->shift21;
    // Codes under 8 become 0, the value also returned for no filter, and codes over 14 stay at 14.
    // RhScale 1e6 gives 10 - 1 = 9 at 1 kHz but 10 - 3 = 7, so 0, at 100 kHz; RhScale 10 at 10 Hz
    // gives 15, so 14.
    if (code < 8)
        code = 0;
    return std::min(code, 14);
}

std::optional<std::int32_t> e2FilterCode20(float f, QString* message)
{
    if (filterOff(f))
        return 0;
    const FilterStep* s = filterStep(f);
    if (!s) {
        if (message)
            *message = QStringLiteral("无对应滤波器A");
        return std::nullopt;
    }
    return s->code20;
}

E2DacSetting e2DacSetting(std::int32_t mode, float volts, std::int32_t zero)
{
    std::uint8_t relay = mode == 1 ? 6 : (mode == 2 || mode == 3) ? 2 : 0;
    double e = volts;
    if (std::fabs(volts) > kDacSplitVolts) {
        relay = static_cast<std::uint8_t>(relay + 1);
        e = volts / 4.0f;
    }
    // With a zero code of 0, 1 V gives -13107.2 + 32768, rounded to 19661. 4 V is above the split:
    // it is divided to 1 V and gets the same code, with the relay byte one higher. The clamp keeps
    // the code in 16 bits when the zero shifts it out.
    const double code = roundHalfEven(e * -0.4 * 32768 + 32768 + zero);
    return {relay, static_cast<std::uint16_t>(std::clamp(code, 0.0, 65535.0))};
}

void SecondElectrode::SetupE2()
{
    auto& p = mC.para;
    if (p.NumE2Mode == E2Off)
        return;
    if (p.IaScaleE2 == 0)
        p.IaScaleE2 = p.piIaScale; // a set without its own E2 range takes the main one
    p.EvScale = p.IaScaleE2;
    p.EvBias = gEvE2;
    SetE2Dac(p.NumE2Mode, gEvE2,
             p.NumE2Mode == E2Constant ? mC.calibration.gZeroE2Const : mC.calibration.gE2ScanZero);
    relay(12, 0);
    // The 0 leaves filter registers 20 and 21 as they are.
    SetE2Range(p.IaScaleE2, 0);
    MeasureE2Zero();
    relay(24, 2);
    // The caller must have set mDataYRange for the main range; it is replaced only when the second
    // range is larger.
    if (p.IaScaleE2 > p.piIaScale)
        mC.view.mDataYRange = 2 * p.IaScaleE2;
    mC.view.mDispYScale = mC.view.mDataYRange;
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();
}

void SecondElectrode::SetE2Dac(std::int32_t mode, float volts, std::int32_t zero)
{
    const E2DacSetting s = e2DacSetting(mode, volts, zero);
    mC.boards.SendBSetDac8560(static_cast<std::uint8_t>(s.code >> 8),
                              static_cast<std::uint8_t>(s.code & 0xFF));
    relay(1, s.relay);
}

void SecondElectrode::SetE2Range(float range, std::int32_t sendFilter)
{
    auto& p = mC.para;
    auto& msg = UserMessages::current();
    const E2RangeRow* row = findE2Range(range);
    // An unknown range still runs through: no relay, register 17 at 0, and RhScale unchanged.
    if (!row)
        msg.inform(QStringLiteral("E2量程错误！"));
    const E2Relay r = row ? row->relay : Rel::None;
    if (row && row->rhScale != 0)
        p.RhScale = row->rhScale;
    const std::uint8_t r8 = e2Register8(r), r9 = e2Register9(r);
    // 0.5 A and 0.2 A share relay A and the register 17 value; register 16 alone tells them apart.
    const std::uint8_t r16 = range == 0.5f ? 2 : 4;
    const std::uint8_t r17 = row ? row->r17 : 0;
    // While registers 16 to 18 change, registers 8 and 9 hold the bits of relays A and C; the
    // final bits follow after five ticks.
    relay(8, 2);
    relay(9, 64);
    relay(16, r16);
    relay(17, r17);
    relay(18, 0);
    if (sendFilter == 1) {
        QString text;
        if (auto c21 = e2FilterCode21(p.RhScale, mC.options.gFilterFreq, &text))
            relay(21, static_cast<std::uint8_t>(*c21));
        else
            msg.inform(text);
        if (auto c20 = e2FilterCode20(mC.options.gFilterFreq, &text))
            relay(20, static_cast<std::uint8_t>(*c20));
        else
            msg.inform(text);
    }
    mC.link.WaitTicks(5);
    relay(8, r8);
    relay(9, r9);
    // Current per count: the 1 mA range gives 0.001 / 31969, about 3.13e-8 A, multiplied by
    // NumCurrentSign.
    mC.run.mScale2 = static_cast<float>(range * p.NumCurrentSign / 31969.0f);
}

void SecondElectrode::MeasureE2Zero()
{
    auto& link = mC.link;
    // A conversion rate below one would divide by zero: the slowest clock is taken.
    const std::int32_t rate = std::clamp(roundToInt32(mC.para.piRatioConvert), 1, 1000);
    const std::int32_t c = roundToInt32(345600.0 / rate - 1);
    mC.boards.SendBSetAllCMR(224, 0, static_cast<std::uint8_t>(c / 256 + 128),
                             static_cast<std::uint8_t>(c % 256));
    link.WaitTicks(5);
    mC.boards.SendBSetCaliGainCh(32);
    relay(4, 0); // converter input to zero
    link.WaitTicks(5);
    mC.boards.SendBGet4x2Byte(0);
    // The set-up goes on without the zero: a missing answer is logged, not the lost link.
    link.state.gTickCount = kQuietReplyTicks;
    // Pending events are handled while it waits; the loop ends on the reply or when the 20 ticks
    // are used up.
    while (link.state.gTickCount > 0 && !link.state.gf_ReplyDone)
        processPendingEvents();
    if (!link.state.gf_ReplyDone) {
        mC.ui.displayLogLine(QStringLiteral("通信错误B1！"));
        return;
    }
    // An answer to another command is not taken for the zero; mVadZero2 stays as it was.
    if (link.state.gReplyNumber != link.state.gCmdNumber) {
        mC.ui.displayLogLine(QStringLiteral("通信错误B2！"));
        return;
    }
    const auto& b = link.state.ReplyBuffer;
    double sum = 0;
    // Four words, high byte first, are averaged; a mean of 32770 gives a zero of 2.
    for (int k = 0; k < 4; ++k)
        sum += b[static_cast<std::size_t>(2 * k)] * 256 + b[static_cast<std::size_t>(2 * k + 1)];
    link.readings.mVadZero2 = roundToInt32(sum / 4 - 32768);
    relay(4, 1);
}

} // namespace kvn::run
