// The impedance path: the AC waveform played about the bias, the staircase the bias DAC
// steps, and the cell's response to them as the converter sees it.
#include "sim/instrument.h"
#include "sim/instrument_common.h"

#include "link/command_descs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kvn::sim {

using namespace detail;

std::optional<Instrument::Reading> Instrument::measureImpedance(double dt)
{
    Reading r;
    // The steady-state response to the played period at the frequency it is played: a
    // direct current at the table's centre and the alternating one from Z(jw).
    const WavePoint w = wavePoint();
    const double perUnit = 32000000.0 / scanRangeMv();
    const double centre = codeValue(32768, perUnit) + biasPotential();
    const double amplitude = (static_cast<double>(mRam[std::min<std::size_t>(mPtThird, mRam.size() - 1)]) - 32768.0) / perUnit;
    const double omega = 2 * std::numbers::pi * recordRate() / (static_cast<double>(std::max(mOver, 1)) * static_cast<double>(std::max<std::int64_t>(w.n, 1)));
    const std::complex<double> v = std::polar(amplitude, w.theta);
    const auto z = mCell->closedFormImpedance(omega, centre, mSeconds);
    if (!z && !mAcq.smallSignal)
        return std::nullopt;
    r.potential = codeValue(presentCode(), perUnit) + biasPotential();
    // The large-current path adds no resistance of its own to the lead: the codings an
    // impedance run chooses leave nothing of it for the host to take off.
    // From version D on, group B flag 0 puts the 100 ohm into the working lead of an
    // impedance measurement, which the host takes off again; the direct current passes
    // it too, so a short at the electrodes draws a bounded current. From version E on,
    // the series mode of aSetC lays 20 ohm beside it for the low impedances: the lead
    // then has 100 || 20 ohm and the converter, in the 100 ohm branch, reads a sixth of
    // the cell's current, which the host multiplies back.
    const bool lead = (mGroupBFlags & 0x01) != 0;
    const bool divided = lead && mSeriesIn && mConfig.version >= 5;
    double series = 0.0;
    if (divided)
        series = kSeriesOhms * kDividerOhms / (kSeriesOhms + kDividerOhms);
    else if (lead && !mSeriesIn)
        series = kSeriesOhms;
    const double share = divided ? kDividerOhms / (kSeriesOhms + kDividerOhms) : 1.0;
    // The direct current from the cell's state at the centre, through the lead; the
    // alternating one from the cell's small-signal response at that bias.
    const double direct = directThroughLead(centre, series, omega, dt);
    std::complex<double> alternating;
    if (z) {
        alternating = v / (*z + series);
    } else {
        const std::complex<double> y = smallSignalAdmittance(mSmallSignal, omega, centre);
        alternating = v * y / (1.0 + y * series);
    }
    r.current = share * (direct + alternating.real()) - impedanceDeBiasCurrent();
    mLastReading = r;
    return r;
}

std::complex<double> Instrument::smallSignalAdmittance(SmallSignal& s, double omega, double bias)
{
    // The model is driven once a point: its response at the frequency and the bias stands
    // for the whole point, which lasts a few periods.
    if (!s.valid || s.omega != omega || s.bias != bias) {
        s.admittance = mCell->linearisedAdmittance(omega, bias);
        s.omega = omega;
        s.bias = bias;
        s.valid = true;
    }
    return s.admittance;
}

double Instrument::directThroughLead(double centre, double series, double omega, double dt)
{
    // The direct current moves slowly against the conversions of a played period: the cell
    // is stepped through a millisecond at a time, and between its steps it reads the same.
    // At the high frequencies the steps stay a small fraction of the period, so that the
    // staircase of a decaying direct current adds nothing at the played frequency.
    const double step = std::min(1e-3, 2 * std::numbers::pi / omega / 64);
    Direct& d = mDirect;
    d.pending += dt;
    if (d.valid && d.centre == centre && d.pending < step)
        return d.current;
    d.current = stepThroughLead(centre, series, d.pending);
    d.centre = centre;
    d.pending = 0;
    d.valid = true;
    return d.current;
}

double Instrument::stepThroughLead(double centre, double series, double dt)
{
    if (series <= 0)
        return mCell->measurePotentiostatic(centre, dt);
    // Within a conversion the cell answers as a source behind its resistance at the
    // highest frequencies (its solution resistance, the double layer shorted): the lead
    // and that resistance divide the centre against the source the last conversion showed.
    // That resistance is the least the cell offers, so the division never overshoots, and
    // a cell at rest behind the lead settles at the division of its direct path. It hardly
    // moves with the cell's state: it is found again only at another bias.
    constexpr double kLeadingOmega = 2 * std::numbers::pi * 1e7;
    const auto z = mCell->closedFormImpedance(kLeadingOmega, centre, mSeconds);
    const double g = std::max(0.0, (z ? 1.0 / *z : smallSignalAdmittance(mLeading, kLeadingOmega, centre)).real());
    if (!std::isfinite(mBehindLead))
        mBehindLead = mCell->restPotential();
    const double atCell = std::isfinite(g) ? (centre + series * g * mBehindLead) / (1 + series * g) : mBehindLead;
    const double i = mCell->measurePotentiostatic(atCell, dt);
    if (g > 0 && std::isfinite(g))
        mBehindLead = atCell - i / g;
    else if (!std::isfinite(g))
        mBehindLead = atCell;
    else
        mBehindLead = centre;
    return i;
}

void Instrument::startWave(const CommandFrame& f, Bytes&)
{
    // The AC waveforms play the half period in memory forth and back (a whole cosine)
    // for as many points as were gathered; their own count is a time, not points.
    const bool half = mGatherHalf;
    startAcquisition(std::max(mGatherL, mGatherF), true);
    mAcq.impedance = true;
    // The AC voltammetry's block reads the harmonics of the cell's own response, which a
    // small-signal answer has not: a cell without a closed form is stepped through it.
    mAcq.smallSignal = commandNumber("wImpeMode1") != f.number;
    mAcq.halfSum = half;
    mGatherHalf = false;
    // The cell has moved on since the last block: its response is taken afresh.
    mSmallSignal.valid = false;
    mDirect.valid = false;
}

void Instrument::setStaircase(const CommandFrame& f, Bytes&)
{
    mStair.armed = true;
    mStair.start = static_cast<std::uint16_t>(f.word(0));
    mStair.step = static_cast<std::uint16_t>(f.word(2) & 0x7FFF);
    mStair.rising = (f.word(2) & 0x8000) != 0;
    mStair.perSegment = std::max<std::int64_t>(static_cast<std::int64_t>(f.word(4)) - 1, 1);
    mStair.waves = std::max<std::int64_t>(f.word(6), 1);
}

void Instrument::setSegments(const CommandFrame& f, Bytes&)
{
    mStair.segments = std::max<std::int64_t>(f.word(0), 1);
}

void Instrument::stepStaircase()
{
    // The first point is a lead-in at the start code, the host's discarded point; the
    // first record leads the periods in.
    const std::int64_t period = 2 * (static_cast<std::int64_t>(std::max(mPtSecond, mPtThird)) - mPtThird);
    if (period <= 0)
        return;
    const std::int64_t point = std::max<std::int64_t>((mAcq.sent - 1) / (mStair.waves * period) - 1, 0);
    std::int64_t pos = point;
    if (mStair.segments > 1) {
        const std::int64_t n = mStair.perSegment;
        const std::int64_t r = point % (2 * n);
        pos = r <= n ? r : 2 * n - r;
    }
    const std::int64_t move = pos * mStair.step;
    const std::int64_t code = mStair.rising ? mStair.start - move : mStair.start + move;
    mBiasCode16 = static_cast<std::uint16_t>(std::clamp<std::int64_t>(code, 0, 0xFFFF));
}

double Instrument::impedanceDeBiasCurrent() const
{
    // On the impedance path the de-bias DAC feeds the converter's input through its own
    // resistor: 5 mA / 32768 a code, a code above the zero taking current off, as the
    // program's tracking of the direct current expects.
    const double zero = 32768.0 - mConfig.zeroDeBias;
    return (mDeBiasCode16 - zero) * 0.005 / 32768.0;
}

Instrument::WavePoint Instrument::wavePoint() const
{
    WavePoint w;
    const auto low = static_cast<std::int64_t>(mPtThird);
    const auto top = static_cast<std::int64_t>(std::max(mPtThird, mPtSecond));
    const std::int64_t half = top - low;
    w.index = static_cast<std::size_t>(std::clamp(mSweepIndex, 0, 65536));
    if (half <= 0)
        return w;
    // Forth from the low end is the first half of the period, back the second.
    const std::int64_t n = 2 * half;
    const std::int64_t q = mSweepIndex - low;
    std::int64_t pos = (mSweepDir > 0 ? q : n - q) - 1;
    pos = ((pos % n) + n) % n;
    w.ok = true;
    w.n = n;
    w.theta = 2 * std::numbers::pi * static_cast<double>(pos) / static_cast<double>(n);
    w.index = static_cast<std::size_t>(pos <= half ? low + pos : low + n - pos);
    return w;
}

} // namespace kvn::sim
