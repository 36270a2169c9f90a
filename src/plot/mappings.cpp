/*
 * Decides how a technique code and a display mode are drawn, and computes the points.
 * findMapping() returns the first matching row of the main or the overlay table; the row names the
 * kind of drawing and, where samples are mapped one by one, the function for it. mapSample() then
 * calls that function with the arrays and settings of a MapContext. The mapping functions keep no
 * state and return false for a sample that gives no point, so a caller may use the output only
 * after true.
 */
#include "plot/mappings.h"

#include "plot/plot_math.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace kvn {


namespace {

// kTwoPi is written to eight digits, not computed from kPi. The difference is about one part in a
// billion, below the single precision of the drawn points.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.2831853;

// Widens to double so that the formulas below are computed in double. On failure v is not touched
// and keeps what the caller put in it.
bool get(const FloatArray* a, std::int64_t i, double& v)
{
    float f = 0;
    if (!at(a, i, f))
        return false;
    v = f;
    return true;
}

// The drawn values are single precision; a value that is not finite there gives no point.
bool finish(MappedPoint& out, double x, double y, double y2 = 0, bool pair = false)
{
    // The output is filled in even when the result is false. Y2 counts only for a pair; a mapping
    // that wants it checked otherwise must do so itself, as plain() does. A y of 1e39 is finite as
    // a double but not as a float, and is refused.
    out.X = static_cast<float>(x);
    out.Y = static_cast<float>(y);
    out.Y2 = static_cast<float>(y2);
    out.pair = pair;
    return std::isfinite(out.X) && std::isfinite(out.Y) && (!pair || std::isfinite(out.Y2));
}

// Modulus, phase and log frequency of an impedance sample.
struct Impedance {
    // Ym is the modulus of the admittance as measured, Zm its inverse, phi the phase in radians
    // and L the logarithm of the frequency.
    double Ym = 0, phi = 0, L = 0, Zm = 0;
};

// Reads one sample as frequency (X), admittance modulus (Y) and phase (Y2), and fails if one of
// them is missing. A Ym of 0.001 gives Zm = 1000. A Ym of -0.5 gives -2 on the main curve, but the
// substitute value on an overlay. Results that are not finite pass through here and are stopped by
// finish().
bool impedance(const MapContext& c, std::int64_t i, Impedance& z)
{
    double f = 0;
    if (!get(c.X, i, f) || !get(c.Y, i, z.Ym) || !get(c.Y2, i, z.phi))
        return false;
    z.L = plotmath::Log10Floor(static_cast<float>(f));
    // An admittance of nothing is drawn at the top of the view: ten times its span for the
    // main curve, a hundred times (compared with its sign) for an overlay.
    if (c.overlay)
        z.Zm = z.Ym <= 1e-20 ? static_cast<double>(static_cast<float>(c.mDispYScale * 100.0)) : 1.0 / z.Ym;
    else
        z.Zm = std::fabs(z.Ym) <= 1e-20 ? static_cast<double>(static_cast<float>(c.mDispYScale * 10.0))
                                         : 1.0 / z.Ym;
    // Zm is a Single in the drawing.
    z.Zm = static_cast<float>(z.Zm);
    return true;
}

// Y2 may be missing and then counts as 0, but one that is there must be finite. pair stays false
// although Y2 is filled in: the loop for 72 reads it directly.
bool plain(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y = 0, y2 = 0;
    if (!get(c.X, i, x) || !get(c.Y, i, y))
        return false;
    get(c.Y2, i, y2);
    return finish(o, x, y, y2) && std::isfinite(o.Y2);
}

bool plainXY(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y = 0;
    return get(c.X, i, x) && get(c.Y, i, y) && finish(o, x, y);
}

bool sweepDensity(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y = 0;
    if (!get(c.X, i, x) || !get(c.Y, i, y))
        return false;
    // Without current density Y is drawn as it is. With it, a zero divisor gives no point at all
    // instead of an infinite one.
    if (c.gf_CurrentDensity) {
        if (c.piMultiArer == 0)
            return false;
        y = static_cast<float>(y / c.piMultiArer);
    }
    return finish(o, x, y);
}

bool logCurrent(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y = 0;
    return get(c.X, i, x) && get(c.Y, i, y) && finish(o, x, plotmath::Log10Floor(static_cast<float>(y)));
}

// Divides whatever gf_CurrentDensity says, unlike sweepDensity(), so a zero divisor refuses every
// sample.
bool logDensity(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y = 0;
    if (!get(c.X, i, x) || !get(c.Y, i, y) || c.piMultiArer == 0)
        return false;
    return finish(o, x, plotmath::Log10Floor(static_cast<float>(y / c.piMultiArer)));
}

// Both axes are logarithmic: Ym = 0.001 at a frequency of 100 gives the point (2, 3).
bool bode131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.L, plotmath::Log10Floor(static_cast<float>(z.Zm)));
}

// From radians to degrees: a phi of -0.7854 is drawn at about -45.
bool phase131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.L, z.phi * 180 / kPi);
}

// The sine part goes to Y and the cosine part to Y2. The true makes it a pair, so both must be
// finite and the loop draws two curves.
bool zParts131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.L, z.Zm * std::sin(z.phi), z.Zm * std::cos(z.phi), true);
}

// Works from Ym directly, so the substitute for a vanishing admittance plays no part here.
bool yParts131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.L, z.Ym * std::sin(z.phi), z.Ym * std::cos(z.phi), true);
}

// The cosine part is the abscissa here: Zm = 100 and phi = 0.5236 give about (86.6, 50).
bool zPlane131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.Zm * std::cos(z.phi), z.Zm * std::sin(z.phi));
}

bool yPlane131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.Ym * std::cos(z.phi), z.Ym * std::sin(z.phi));
}

// The two ordinates have different units: Y is the admittance modulus, Y2 the phase in degrees.
bool yAndPhase131(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    return impedance(c, i, z) && finish(o, z.L, z.Ym, z.phi * 180 / kPi, true);
}

// X is drawn as it stands. impedance() takes its logarithm as well, but z.L is not used, so an X
// of zero or below does not cost the point.
bool modulus132(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    Impedance z;
    double x = 0;
    return impedance(c, i, z) && get(c.X, i, x) && finish(o, x, z.Zm);
}

// Y is not read, so the phase is drawn even where the admittance is missing. The factor is 180 /
// pi rounded to six digits.
bool phase132(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, phi = 0;
    return get(c.X, i, x) && get(c.Y2, i, phi) && finish(o, x, phi * 57.2958);
}

bool mottSchottky132(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, ym = 0, phi = 0;
    if (!get(c.X, i, x) || !get(c.Y, i, ym) || !get(c.Y2, i, phi))
        return false;
    const double s = std::sin(phi);
    // Both are divisors below; a phase of zero or an unset frequency gives no point.
    if (s == 0 || c.FreqInit == 0)
        return false;
    // C = Ym / (2 pi f sin phi), scaled by a million, with one fixed frequency for the whole
    // curve. Ym = 0.0062831853 at 1000 with phi = pi / 2 gives C = 1 and the ordinate 1; twice
    // that Ym gives C = 2 and 0.25. Rounding to single can turn a tiny C into 0, hence the test
    // after it.
    const double C = static_cast<float>(ym / (c.FreqInit * kTwoPi * s) * 1e6);
    if (C == 0)
        return false;
    return finish(o, x, 1 / (C * C));
}

// Overlays of 132 and 133 show the modulus from the admittance floored at 1e-9.
bool overlayModulus132(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, ym = 0;
    if (!get(c.X, i, x) || !get(c.Y, i, ym))
        return false;
    // Zero and negative admittances are raised too, so the modulus never exceeds about 1e9 and the
    // division needs no test for zero.
    if (ym < 1e-9)
        ym = static_cast<float>(1e-9);
    return finish(o, x, 1 / ym);
}

// The admittance floored at 1e-9, for the capacitance of 171 and 172.
bool flooredAdmittance(const MapContext& c, std::int64_t i, double& y0)
{
    if (!get(c.Y, i, y0))
        return false;
    if (y0 < 1e-9)
        y0 = static_cast<float>(1e-9);
    return true;
}

// The frequency is the fixed FreqInit, and X is drawn as it stands. Ym = 0.0062831853 at 1000 with
// phi = pi / 2 gives 1e-6; there is no scaling by a million as in mottSchottky132().
bool capacitance171(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double x = 0, y0 = 0, phi = 0;
    if (!get(c.X, i, x) || !flooredAdmittance(c, i, y0) || !get(c.Y2, i, phi))
        return false;
    const double s = std::sin(phi);
    if (s == 0 || c.FreqInit == 0)
        return false;
    return finish(o, x, y0 / (c.FreqInit * kTwoPi * s));
}

// The same formula as capacitance171(), but X holds the frequency of each sample: it enters the
// division and, as a logarithm, the abscissa.
bool capacitance172(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double f = 0, y0 = 0, phi = 0;
    if (!get(c.X, i, f) || !flooredAdmittance(c, i, y0) || !get(c.Y2, i, phi))
        return false;
    const double s = std::sin(phi);
    if (s == 0 || f == 0)
        return false;
    return finish(o, plotmath::Log10Floor(static_cast<float>(f)), y0 / (f * kTwoPi * s));
}

// Needs only frequency and phase: phi = pi / 4 gives 1, and the value falls towards 0 as phi nears
// pi / 2. The tangent is tested because it is the divisor.
bool lossTangent172(const MapContext& c, std::int64_t i, MappedPoint& o)
{
    double f = 0, phi = 0;
    if (!get(c.X, i, f) || !get(c.Y2, i, phi))
        return false;
    const double t = std::tan(phi);
    if (t == 0)
        return false;
    return finish(o, plotmath::Log10Floor(static_cast<float>(f)), 1 / t);
}

// Arrays of the per-cycle curves of 161 and the traces and spectra of 211 and 212 (arg).
enum { kUndoY = 0, kUndoY2 = 1, kPeriod = 2 };
// The drawing loops compare row.arg with plain numbers: timeTraces() takes 1 for Y2 and 2 for Y,
// cycleCurve161() takes 0 for gUndoY and 1 for gUndoY2. Renumbering here means changing them too.
enum { kBoth = 0, kCurrent = 1, kVoltage = 2 };

using K = DrawKind;
// A row with A must stand below the rows of the same codes that name a mode, or it would hide
// them. The Nothing rows end such a group: 131 with mode 9 stops there and does not fall through
// to the last row, which would plot the raw values.
constexpr int A = kAnyMode;

// The main curve, tested from the top; the first row whose code and mode match decides.
const MappingRow kMainRows[] = {
    {72, 72, A, K::Dual72, plain, 0},
    {131, 131, 0, K::Samples, bode131, 0},
    {131, 131, 1, K::Samples, bode131, 0},
    {131, 131, 2, K::Samples, phase131, 0},
    {131, 131, 3, K::Samples, zParts131, 0},
    {131, 131, 4, K::Samples, yParts131, 0},
    {131, 131, 5, K::Samples, zPlane131, 0},
    {131, 131, 6, K::Samples, yPlane131, 0},
    {131, 131, 7, K::Samples, yAndPhase131, 0},
    {131, 131, A, K::Nothing, nullptr, 0},
    {132, 133, 1, K::Samples, modulus132, 0},
    {132, 133, 2, K::Samples, phase132, 0},
    {132, 133, 11, K::Samples, mottSchottky132, 0},
    {132, 133, A, K::Nothing, nullptr, 0},
    {141, 159, A, K::Battery, plain, 0},
    {161, 161, 0, K::Voltage161, plain, 0},
    {161, 161, 1, K::Voltage161, plain, 0},
    {161, 161, 2, K::CycleCurve161, nullptr, kUndoY2},
    {161, 161, 3, K::CycleCurve161, nullptr, kUndoY},
    {161, 161, 4, K::CycleCurve161, nullptr, kPeriod},
    {161, 161, 5, K::CycleCurve161, nullptr, kUndoY2},
    {161, 161, 6, K::CycleCurve161, nullptr, kUndoY},
    {161, 161, 7, K::CycleCurve161, nullptr, kPeriod},
    {161, 161, A, K::Nothing, nullptr, 0},
    {171, 171, A, K::Samples, capacitance171, 0},
    {172, 172, 1, K::Samples, capacitance172, 0},
    {172, 172, 2, K::Samples, lossTangent172, 0},
    {172, 172, A, K::Nothing, nullptr, 0},
    {211, 212, 0, K::TimeTraces, plain, kBoth},
    {211, 212, 1, K::TimeTraces, plain, kCurrent},
    {211, 212, 2, K::TimeTraces, plain, kVoltage},
    {211, 212, 3, K::Sticks, nullptr, 3},
    {211, 212, 4, K::Sticks, nullptr, 4},
    {211, 212, 5, K::Sticks, nullptr, 5},
    {211, 212, 6, K::Sticks, nullptr, 6},
    {211, 212, 7, K::Density, nullptr, 7},
    {211, 212, 8, K::Density, nullptr, 8},
    {211, 212, A, K::Nothing, nullptr, 0},
    {11, 13, A, K::Generic, sweepDensity, 0},
    {101, 101, A, K::Generic, logCurrent, 0},
    {106, 106, A, K::Generic, logDensity, 0},
    {INT32_MIN, INT32_MAX, A, K::Generic, plainXY, 0},
};

// The overlays: the same mappings on the staging triple, with the differences of an overlay.
const MappingRow kOverlayRows[] = {
    {101, 101, A, K::OverlayLine, logCurrent, 0},
    {106, 106, A, K::OverlayLine, logDensity, 0},
    {131, 131, 0, K::Samples, bode131, 0},
    {131, 131, 1, K::Samples, bode131, 0},
    {131, 131, 2, K::Samples, phase131, 0},
    {131, 131, 3, K::Samples, zParts131, 0},
    {131, 131, 4, K::Samples, yParts131, 0},
    {131, 131, 5, K::Samples, zPlane131, 0},
    {131, 131, 6, K::Samples, yPlane131, 0},
    {131, 131, 7, K::Samples, yAndPhase131, 0},
    {131, 131, A, K::Nothing, nullptr, 0},
    {132, 133, 1, K::Samples, overlayModulus132, 0},
    {132, 133, 2, K::Samples, phase132, 0},
    {132, 133, A, K::Nothing, nullptr, 0},
    {141, 159, A, K::OverlayBattery, plainXY, 0},
    {171, 171, A, K::Samples, capacitance171, 0},
    {172, 172, 1, K::Samples, capacitance172, 0},
    {172, 172, 2, K::Samples, lossTangent172, 0},
    {172, 172, A, K::Nothing, nullptr, 0},
    {INT32_MIN, INT32_MAX, A, K::OverlayLine, plainXY, 0},
};

// The last row of either table spans every code and mode, so the loop always finds a row and the
// reference is always valid; a new table needs such a row as well. Code 150 matches 141..159 in
// any mode, while 132 with mode 11 is the mottSchottky132 row in the main table and Nothing in the
// overlay one.
template <std::size_t N>
const MappingRow& find(const MappingRow (&rows)[N], int t, int mode)
{
    for (const MappingRow& r : rows)
        if (t >= r.techLo && t <= r.techHi && (r.mode == kAnyMode || r.mode == mode))
            return r;
    return rows[N - 1];
}

} // namespace

// 161 keeps its display mode in the switches, the other codes in the parameters. Take the mode for
// findMapping() from here, or 161 would be looked up by the wrong setting.
int mappingMode(int technique, const TechnicPara& p, const PlotSwitches& sw)
{
    return technique == 161 ? sw.gCycleDispMode : p.NumDispMode;
}

const MappingRow& findMapping(int technique, int mode, bool overlay)
{
    return overlay ? find(kOverlayRows, technique, mode) : find(kMainRows, technique, mode);
}

bool mapSample(const MappingRow& row, const MapContext& ctx, std::int64_t i, MappedPoint& out)
{
    // Rows without a function (Nothing, cycle curves, sticks, density) give no point and leave out
    // as it was.
    return row.map && row.map(ctx, i, out);
}

float untag161(float y, int* paletteIndex)
{
    int pal = -1;
    if (y > 99) {
        y -= 100;
        pal = 9;
        if (y > 99) {
            y -= 100;
            pal = 10;
        }
    } else if (y < -99) {
        y += 100;
        pal = 1;
        if (y < -99) {
            y += 100;
            pal = 2;
        }
    }
    // The index is optional; a caller that only draws lines can leave it out.
    if (paletteIndex)
        *paletteIndex = pal;
    return y;
}

} // namespace kvn
