/*
 * Puts potentials on the cell, sets the current range and scale that go with them, and prepares
 * the sweep as curve points and as a DAC template. The set-up methods first choose range and
 * scale, then zero the ADC, load DAC 1 and send the registers, and only then mark the electrode as
 * on. Stirrer and micro-amplifier supply share one byte in state.mAuxBits. MakeSweepPoints fills
 * the host's arrays, while DownloadScanTemplate sends the template page by page and needs a reply
 * to each.
 */
#include "link/setup/setup.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "link/setup/range_tables.h"

#include <algorithm>
#include <cmath>

namespace kvn::setup {

namespace {

constexpr std::int32_t kTemplateEntries = 65537; // indices 0-65536
constexpr std::int32_t kPageWords = 256;
// The page number travels in one header byte: pages 0-255 cover DAC RAM 0-65535.
constexpr std::int32_t kLastPage = 255;
constexpr std::uint8_t kAuxMicroAmp = 0x01;
constexpr std::uint8_t kAuxStirrer = 0x02;

// Codes beyond the 16-bit range stop at its ends instead of wrapping: 70000 becomes 65535 and -3
// becomes 0. Without the clamp a slightly excessive potential could jump to the opposite end.
std::uint16_t dacWord(double code)
{
    return static_cast<std::uint16_t>(std::clamp(roundHalfEven(code), 0.0, 65535.0));
}

// Makes sure an array has at least n elements, whoever allocated it.
void ensureSize(std::vector<float>& a, std::size_t n)
{
    if (a.size() < n)
        a.resize(n, 0.0f);
}

} // namespace

// The result has 65537 entries whatever the count; entries 0 to count are computed and the rest
// stay 0. Each is calculated from its index, so rounding does not add up along the sweep. With
// start 32768, a step of 0.001 V and 3200 codes per volt, entry 10 is 32768 + 32 = 32800.
std::vector<std::uint16_t> scanTemplate(std::int32_t startCode, float stepVolts,
                                        std::int32_t dacPerVolt, std::int32_t count)
{
    const std::int32_t n = std::clamp(count, 0, kTemplateEntries - 1);
    std::vector<std::uint16_t> v(static_cast<std::size_t>(kTemplateEntries), 0);
    const double perEntry = static_cast<double>(stepVolts) * dacPerVolt;
    for (std::int32_t i = 0; i <= n; ++i)
        v[static_cast<std::size_t>(i)] = dacWord(i * perEntry + startCode);
    return v;
}

std::int32_t Setup::dac1Code(float volts) const
{
    return dacWord(static_cast<double>(volts) * dacPerVolt() + ScanDacZero());
}

// Returns two ticks after the load, so callers can rely on that delay before their next command.
void Setup::OutputDac1(float volts)
{
    mBoards.SendWLoadDac1(dac1Code(volts));
    link().WaitTicks(2);
}

void Setup::SetupEnrichOutputAc() { SetupEnrichOutput(); }

void Setup::SetupEnrichOutput()
{
    SetScanRange(mPara.NumVScanRange);
    image().mBiasRangeCode = 32;
    reg(1) = 64;
    ApplyCurrentRange(0.1f);
    // The 0.1 here must match the range applied above. With NumCurrentSign 1 and gain 1 the scale
    // is -0.1 / 32000 = -3.125E-06.
    link().readings.mCurrentScale =
        static_cast<float>(-mPara.NumCurrentSign * 0.1f / 32000.0f / link().run.mRangeGain);
    OutputEnrichPotential();
}

void Setup::SetupEnrichOutputScaled()
{
    const float i = mPara.piIaScale;
    const auto rows = enrichRangeTable();
    // The first row whose threshold the scale reaches wins, so the table has to run from the
    // largest threshold down. A scale below all thresholds takes the last row's range.
    const auto row = std::find_if(rows.begin(), rows.end(), [i](const EnrichRangeRow& r) { return i >= r.atLeast; });
    const float range = row == rows.end() ? rows.back().range : row->range;
    ApplyCurrentRange(range);
    link().readings.mCurrentScale = range * static_cast<float>(-mPara.NumCurrentSign) / 32000.0f /
                                    link().run.mRangeGain;
    OutputEnrichPotential();
}

void Setup::OutputEnrichPotential()
{
    // The DAC is loaded before the register sends, so the potential is already set when the
    // electrode is marked as on. The stirrer comes last.
    ZeroAdcWithImageAlt();
    OutputDac1(mPara.piEvEnrich);
    if (link().host.DisplayLogLine)
        link().host.DisplayLogLine(QStringLiteral("输出富集电位 电极接通"));
    if (link().readings.mf_FastAdc)
        SendSetAWithReg5();
    else
        SendSetAWithReg4();
    SendSetBWithReg10();
    state.mf_ElectrodeOn = true;
    SetStirrer(mPara.NumStir != 0);
}

void Setup::SetRangeAndQuietPotential()
{
    // The deposition potential settles before the range changes under it.
    if (link().run.mEnrichStep)
        link().WaitTicks(2);
    const bool microAmp = microAmpGain() == 1000.0f;
    float range = mPara.piIaScale;
    if (microAmp)
        for (const auto& row : microAmpTable())
            if (row.amplifier == range) {
                // The exact comparison expects piIaScale to be one of the table's amplifier
                // values; without a match the range stays as set. The break matters because range
                // has just changed and a later row could match the new value.
                range = row.instrument;
                break;
            }
    range = std::max(range, 5E-09f);
    ApplyCurrentRange(range);
    const float gain = link().run.mRangeGain;
    // Technique 15 ignores NumCurrentSign and always takes the negative sign. A range of 0.001 at
    // gain 1 gives -3.125E-08, and with the micro amplifier a further division by 1000 gives
    // -3.125E-11.
    float scale = mPara.plnumtechnic == 15
                      ? range / -32000.0f / gain
                      : range * static_cast<float>(-mPara.NumCurrentSign) / 32000.0f / gain;
    if (microAmp)
        scale /= 1000.0f;
    link().readings.mCurrentScale = scale;
    ZeroAdcWithImageAlt();
    OutputQuietPotential(mPara.piEvQuiet);
    if (link().readings.mf_FastAdc)
        SendSetAWithReg5();
    else
        SendSetAWithReg4();
    SendSetBWithReg10();
    state.mf_ElectrodeOn = true;
}

void Setup::OutputQuietPotential(float volts)
{
    SetStirrer(false);
    if (link().host.DisplayLogLine)
        link().host.DisplayLogLine(QStringLiteral("输出静置电位  电极接通"));
    OutputDac1(volts);
}

// The frame carries all auxiliary bits at once, so callers change their own bit in mAuxBits and
// leave the others. With the supply on (0x01), switching the stirrer on sends 0x03 and switching
// it off sends 0x01 again.
void Setup::sendAux() { mBoards.SendFAuxControl(state.mAuxBits); }

void Setup::SetStirrer(bool on)
{
    state.mAuxBits = static_cast<std::uint8_t>(on ? state.mAuxBits | kAuxStirrer : state.mAuxBits & ~kAuxStirrer);
    sendAux();
}

void Setup::微流放供电(bool AmpPowerOn)
{
    state.mAuxBits =
        static_cast<std::uint8_t>(AmpPowerOn ? state.mAuxBits | kAuxMicroAmp : state.mAuxBits & ~kAuxMicroAmp);
    sendAux();
}

void Setup::MakeSweepPoints(std::int32_t segments, std::int32_t points)
{
    const std::int32_t s = std::max(segments, 0), p = std::max(points, 0);
    const std::int64_t last = static_cast<std::int64_t>(s) * p;
    if (host.ReDimCurveArrays)
        host.ReDimCurveArrays(static_cast<std::int32_t>(last + 1));
    if (!host.gWorkX)
        return;
    auto& x = *host.gWorkX;
    // Needed where the host has no ReDimCurveArrays or it left the array shorter; the closing
    // point is written at index last.
    ensureSize(x, static_cast<std::size_t>(last + 1));
    const double diff = static_cast<double>(mPara.piEvFinal) - mPara.piEvInit;
    const double d = diff > 0 ? 1.0 : diff < 0 ? -1.0 : 0.0;
    const double init = mPara.piEvInit, step = mPara.piEvIncrement;
    for (std::int32_t seg = 0; seg < s; ++seg)
        for (std::int32_t j = 0; j < p; ++j) {
            const std::int32_t k = seg % 2 == 0 ? j : p - j;
            x[static_cast<std::size_t>(seg) * p + j] = static_cast<float>(init + step * k * d);
        }
    x[static_cast<std::size_t>(last)] = static_cast<float>(s % 2 == 1 ? init + step * p * d : init);
    const auto t = mPara.plnumtechnic;
    if ((t >= 11 && t <= 13) || t == 251)
        MakeTimeAxis(static_cast<std::int32_t>(last + 1));
}

void Setup::MakeTimeAxis(std::int32_t n)
{
    if (!host.gWorkX || !host.gWorkPotential || !host.gWorkTime)
        return;
    *host.gWorkPotential = *host.gWorkX;
    // The axis runs one point past n: for n = 9 the indices 0-10 are filled. An increment of 0.001
    // at a rate of 0.1 puts point 10 at 0.1.
    const std::int32_t top = std::max(n, -1) + 1;
    auto& time = *host.gWorkTime;
    ensureSize(time, static_cast<std::size_t>(top) + 1);
    // Through the decimal texts, so that an increment of 0.001 is exactly 0.001.
    const double inc = viaText(mPara.piEvIncrement), rate = viaText(mPara.piRatioScan);
    for (std::int32_t i = 0; i <= top; ++i)
        time[static_cast<std::size_t>(i)] = static_cast<float>(inc * i / rate);
}

// Returns false when a reply fails or the run has been stopped, leaving the pages already sent on
// the board. A count of 300 sends pages 0 and 1; the words of page 1 after entry 300 are zeros.
bool Setup::DownloadScanTemplate(std::int32_t startCode, float stepVolts, std::int32_t count)
{
    const std::int32_t n = std::clamp(count, 0, kTemplateEntries - 1);
    const auto v = scanTemplate(startCode, stepVolts, dacPerVolt(), n);
    state.mf_TemplateLoading = true;
    mBoards.SendWSet3PtUD(0, 65535, 0, 1);
    panel(2, QStringLiteral("正在下载扫描模板，请稍等。"));
    // Whole pages of the first n entries: a count of 256 is one page, a count of 0 none.
    const std::int32_t last = std::min((n + kPageWords - 1) / kPageWords - 1, kLastPage);
    auto& ls = link().state;
    for (std::int32_t page = 0; page <= last; ++page) {
        for (std::int32_t j = 0; j < kPageWords; ++j) {
            const std::uint16_t w = v[static_cast<std::size_t>(page * kPageWords + j)];
            // Each word goes high byte first, so a page fills 512 bytes of gBlockData.
            ls.gBlockData[static_cast<std::size_t>(2 * j)] = static_cast<std::uint8_t>(w >> 8);
            ls.gBlockData[static_cast<std::size_t>(2 * j + 1)] = static_cast<std::uint8_t>(w & 0xFF);
        }
        ls.gCmdHeader[3] = 8;
        ls.gCmdHeader[4] = static_cast<std::uint8_t>(page);
        ls.gCmdHeader[5] = 0;
        ls.gCmdHeader[6] = 64;
        link().SendBlockFrame();
        // The flag is tested after each reply, so a stop that arrives while events are processed
        // below takes effect after the next page. Both ways out clear mf_TemplateLoading.
        if (!link().WaitReply() || !link().run.f_Running) {
            state.mf_TemplateLoading = false;
            return false;
        }
        panel(3, signedNumberText(last - page));
        if (host.templateProgress)
            host.templateProgress(page, last);
        processPendingEvents();
    }
    state.mf_TemplateLoading = false;
    return true;
}

} // namespace kvn::setup
