/*
 * Works out the lines, boxes and circles that show measured results over a curve, and the text
 * that lists them; drawing is left to the caller. The mark functions take sample indices from the
 * results and look them up in the curve arrays through a checked reader, so a missing sample or a
 * non-finite coordinate drops its mark and the rest still appear. Coordinates are in data units,
 * not pixels. Capacitance mode 1 also writes the start of the next cycle back into the results;
 * the other functions only read them.
 */
#include "plot/marks.h"

#include "core/number_text.h"
#include "plot/plot_math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kvn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

int nearest(double v) { return roundToInt32(roundHalfEven(v)); }

// One NaN or infinity among the coordinates is enough to drop the whole mark.
bool finite(std::initializer_list<double> vs)
{
    for (double v : vs)
        if (!std::isfinite(v))
            return false;
    return true;
}

void addLine(Marks& m, double x0, double y0, double x1, double y1, Colour c)
{
    if (finite({x0, y0, x1, y1}))
        m.push_back({Mark::Line, x0, y0, x1, y1, c});
}

void addBox(Marks& m, double x0, double y0, double x1, double y1, Colour c)
{
    if (finite({x0, y0, x1, y1}))
        m.push_back({Mark::Box, x0, y0, x1, y1, c});
}

// The radius takes the slot where a line keeps its second X, and the slot after it is unused and
// set to 0.
void addCircle(Marks& m, double x, double y, double r, Colour c)
{
    if (finite({x, y, r}))
        m.push_back({Mark::Circle, x, y, r, 0, c});
}

// A line whose coordinates are exchanged on the screen while the axes are swapped.
void addLineSwapped(Marks& m, bool swapped, double x0, double y0, double x1, double y1, Colour c)
{
    // Both points are mirrored: (1, 2)-(3, 4) becomes (2, 1)-(4, 3).
    if (swapped)
        addLine(m, y0, x0, y1, x1, c);
    else
        addLine(m, x0, y0, x1, y1, c);
}

// Widens the stored single to double. On failure v is left untouched, so callers must test the
// result before using it. A non-finite sample still counts as read; the add functions filter it
// out.
bool sample(const FloatArray* a, std::int64_t i, double& v)
{
    float f = 0;
    if (!at(a, i, f))
        return false;
    v = f;
    return true;
}

// The entry number indexes the fixed arrays of the peak table, so it has to pass this test before
// they are read.
bool entryInRange(int k) { return k >= 0 && k < 32; }

// The Tafel line of a branch: from the start of the fit window to 20 mV beyond the corrosion
// potential. False when the slope is 0 or a sample is missing.
bool tafelLine(const PeakTable& t, int k, const FloatArray* X, double& xs, double& y1, double& xe,
               double& y2)
{
    double xt = 0;
    const double A = t.gPeakArea[k], H = t.gPeakHeight[k];
    if (A == 0 || !sample(X, t.gPeakStart[k], xs) || !sample(X, t.gPeakTop[k], xt))
        return false;
    // A is the slope in volts per decade and H the logarithm of the current at the top sample.
    // With xt = -0.5, xs = -0.62, A = 0.12 and H = -5, y1 is 1 - 5 = -4 and y2 is about -5.17 at
    // xe = -0.48, all on one straight line.
    y1 = std::fabs(xs - xt) / A + H;
    y2 = H - 0.02 / A;
    // The line ends on the far side of the top sample from its start. Equal potentials count as a
    // start on the left.
    xe = xs > xt ? xt - 0.02 : xt + 0.02;
    return finite({y1, y2, xe});
}

// Singles are written with their own seven digits, the rates and powers as doubles.
QString number(float v, const char* picture) { return formatPicture(v, QString::fromLatin1(picture)); }
QString number(double v, const char* picture) { return formatPicture(v, QString::fromLatin1(picture)); }

bool sampleF(const FloatArray* a, std::int64_t i, float& v) { return at(a, i, v); }

} // namespace

// The size of the span is used, so the direction of the sweep does not matter. out is written only
// on success.
bool samplesPerSegment(float piEvInit, float piEvFinal, float piEvIncrement, std::int32_t& out)
{
    const float d = piEvFinal - piEvInit;
    const double q = countViaText(std::fabs(d), piEvIncrement);
    // A zero step, a negative or non-finite count, or one of 2^31 or more is refused here, because
    // casting such a value to int32 would be undefined.
    if (piEvIncrement == 0 || !std::isfinite(q) || q < 0 || q >= 2147483648.0)
        return false;
    out = static_cast<std::int32_t>(std::trunc(q));
    return true;
}

// Cycles count from 1 and hold 2n samples. With n = 100, cycle 3 covers samples 400 to 599; if
// only 450 samples exist the last is 449, and with 400 or fewer the result is false. first and
// last are written only on success.
bool cycleRange(std::int32_t cycle, std::int32_t n, std::int32_t plptwork, std::int32_t& first,
                std::int32_t& last)
{
    if (cycle < 1 || n <= 0)
        return false;
    // 64-bit arithmetic, since cycle times length can far exceed an int32.
    const std::int64_t len = 2 * static_cast<std::int64_t>(n);
    const std::int64_t f = (static_cast<std::int64_t>(cycle) - 1) * len;
    const std::int64_t l = std::min<std::int64_t>(cycle * len - 1, static_cast<std::int64_t>(plptwork) - 1);
    if (f > l || f > INT32_MAX)
        return false;
    first = static_cast<std::int32_t>(f);
    last = static_cast<std::int32_t>(l);
    return true;
}

bool drawsCurrentCycle(int t)
{
    return (t >= 11 && t <= 13) || (t >= 21 && t <= 23) || (t >= 31 && t <= 33) || (t >= 41 && t <= 44);
}

int shadeStep(int c, bool timeAxis, const FloatArray* X, std::int64_t i)
{
    if (timeAxis) {
        // On a time axis the shade is a counter. Starting from 256 it gives 255, 254 and so on
        // down to 156, then returns to 255, a period of 100 samples.
        --c;
        return c == 155 ? 255 : c;
    }
    double x = 0;
    // The limit on x also keeps x * 1000 + 16000 within an int32 for the rounding below.
    if (!sample(X, i, x) || !std::isfinite(x * 1000 + 16000) || std::fabs(x) > 1e6)
        return c; // the shade stays, as a failing statement leaves it
    // On a potential axis the shade follows position: x = 0.123 gives 16123, remainder 23, shade
    // 232. It repeats every 0.1 in x, however densely the samples lie. The offset keeps the sum
    // from going negative down to x = -16.
    return 255 - (nearest(x * 1000 + 16000) % 100);
}

// Mode 1 shades the inside of one cycle, mode 2 two index ranges down to zero. Without the area
// switch, or with a mode of 0 or less, nothing is drawn and the results stay unchanged.
Marks capacitanceAreaMarks(MeasureResults& r, std::int32_t mode, std::int32_t N, const FloatArray* X,
                           const FloatArray* Y, bool timeAxis)
{
    Marks m;
    if (mode <= 0 || r.Check_显示面积 != 1)
        return m;
    CapacitanceAreas& a = r.areas;
    const std::int64_t size = X ? static_cast<std::int64_t>(X->size()) : 0;
    if (mode == 1) {
        // The next cycle starts 2N samples later. The sum is formed in 64 bits and clamped before
        // it is stored, so a large start or N cannot wrap round. The value is stored even when no
        // line follows.
        const std::int64_t next = static_cast<std::int64_t>(a.m绘电容面本圈起点) + 2 * static_cast<std::int64_t>(N);
        a.m绘电容面下圈起点 = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX));
        int c = 256;
        // Lines whose ends both lie outside the curve draw nothing; the walk stops there.
        const std::int64_t count = std::min<std::int64_t>(N, size);
        for (std::int64_t i = 0; i < count; ++i) {
            // Pairs samples from both ends of the cycle towards its middle. With a start of 400
            // and N = 100 the lines join 400 with 600, 401 with 599, and finally 499 with 501.
            const std::int64_t ia = a.m绘电容面本圈起点 + i, ib = a.m绘电容面下圈起点 - i;
            c = shadeStep(c, timeAxis, X, i);
            double xa, ya, xb, yb;
            if (sample(X, ia, xa) && sample(Y, ia, ya) && sample(X, ib, xb) && sample(Y, ib, yb))
                addLine(m, xa, ya, xb, yb, rgbColour(nearest(0.25 * c), c, c));
        }
        return m;
    }
    if (mode == 2) {
        double p5 = 0, p3 = 0;
        // False also when either potential is missing, so the first area is then green and the
        // second blue.
        const bool positiveFirst = r.gWorkPotential && sample(r.gWorkPotential, 5, p5) &&
                                   sample(r.gWorkPotential, 3, p3) && p5 > p3;
        // The main channel carries the shade and the others follow in proportion: c = 200 gives
        // (60, 120, 200) here and (60, 200, 120) for green.
        auto blue = [](int c) { return rgbColour(nearest(0.3 * c), nearest(0.6 * c), c); };
        auto green = [](int c) { return rgbColour(nearest(0.3 * c), c, nearest(0.6 * c)); };
        const std::int32_t from[2] = {a.m绘电容面起点0, a.m绘电容面起点1};
        const std::int32_t to[2] = {a.m绘电容面终点0, a.m绘电容面终点1};
        for (int area = 0; area < 2; ++area) {
            const bool useBlue = (area == 0) == positiveFirst;
            // Each area starts its shading afresh, so the colours of the second do not depend on
            // the length of the first.
            int c = 256;
            const std::int64_t lo = std::max<std::int64_t>(from[area], 0);
            const std::int64_t hi = std::min<std::int64_t>(to[area], size - 1);
            // Samples before the curve only step the shade (their lines fail).
            for (std::int64_t i = from[area]; i < lo && i <= to[area]; ++i)
                c = shadeStep(c, timeAxis, X, i);
            for (std::int64_t i = lo; i <= hi; ++i) {
                c = shadeStep(c, timeAxis, X, i);
                double x, y;
                // A vertical line from zero to the curve. A sample that cannot be read leaves a
                // gap, though the shade has already moved on.
                if (sample(X, i, x) && sample(Y, i, y))
                    addLine(m, x, 0, x, y, useBlue ? blue(c) : green(c));
            }
        }
    }
    return m;
}

// Builds a heading that depends on the method and then a block for each marked entry. Potentials
// come from X at the stored top index, while currents and areas come straight from the peak table.
QString resultText(const MeasureResults& r, const TechnicPara& p, const FloatArray* X)
{
    const PeakTable& t = r.peaks;
    const int method = t.gPeakMethod;
    QString s;
    const int tech = p.plnumtechnic;
    if (tech == 13 || tech == 23 || tech == 33)
        s = QStringLiteral("测峰圈号 =") + signedNumberText(t.gPeakCycle) + kCrLf;
    // No results in use: nothing at all, even for entries still marked (the table's own
    // rule, not the marks', which draw every marked entry).
    if (p.NumResult < 1)
        return QString();
    if (method == 0) {
        s += QStringLiteral("半峰法") + kCrLf + QStringLiteral("峰电位,峰电流,半峰面积:") + kCrLf;
    } else if (method == 1) {
        s += QStringLiteral("高斯法") + kCrLf + QStringLiteral("峰电位,峰电流,峰面积:") + kCrLf;
    } else if (method == 2) {
        s = QStringLiteral("三切线法") + kCrLf + QStringLiteral("半波电位,波电流:") + kCrLf;
    }
    for (int k = 1; k <= 8; ++k) {
        if (t.gPeakOn[k] != 1)
            continue;
        const QString n = QString::number(k);
        float xt = 0;
        // A top index outside the curve drops the entry's whole block in methods 0 to 2, but only
        // the Eo line in method 3.
        const bool haveTop = sampleF(X, t.gPeakTop[k], xt);
        if (method == 0 || method == 1) {
            if (!haveTop)
                continue; // the entry's block needs its top sample
            s += QStringLiteral("Ep") + n + QStringLiteral("(V) = ") + number(xt, "0.######") + kCrLf +
                 QStringLiteral("ip") + n + QStringLiteral("(A) = ") + number(t.gPeakHeight[k], "0.000000E-0") +
                 kCrLf + (method == 0 ? QStringLiteral("Ah") : QStringLiteral("Ap")) + n +
                 QStringLiteral("(C) = ") + number(t.gPeakArea[k], "0.000000E-0") + kCrLf + kCrLf;
        } else if (method == 2) {
            if (!haveTop)
                continue;
            s += QStringLiteral("E") + n + QStringLiteral("(V) = ") + number(xt, "0.######") + kCrLf +
                 QStringLiteral("i") + n + QStringLiteral("(A) = ") + number(t.gPeakHeight[k], "0.000000E-0") +
                 kCrLf + kCrLf;
        } else if (method == 3) {
            // The Tafel block stands for both branches; each line that has no number is left out.
            s = kCrLf;
            // The potential is read from entry 1; the currents and slopes below pair entry 1 with
            // bc and entry 2 with ba, whichever entry the loop has reached.
            float eo = 0;
            if (sampleF(X, t.gPeakTop[1], eo))
                s += QStringLiteral("Eo(V) = ") + number(eo, "0.000###") + kCrLf;
            // The heights hold logarithms in this method, so -5 is written as a current of 1E-05.
            // An exponent too large for a double gives infinity, and that line is left out.
            const double ic = std::pow(10.0, static_cast<double>(t.gPeakHeight[1]));
            const double ia = std::pow(10.0, static_cast<double>(t.gPeakHeight[2]));
            s += QStringLiteral("bc(V/dec) = ") + number(t.gPeakArea[1], "0.000###") + kCrLf;
            if (std::isfinite(ic))
                s += QStringLiteral("Ic(A/cm^2) = ") + number(ic, "0.000###E-00") + kCrLf;
            s += QStringLiteral("ba(V/dec) = ") + number(t.gPeakArea[2], "0.000###") + kCrLf;
            if (std::isfinite(ia))
                s += QStringLiteral("Ia(A/cm^2) = ") + number(ia, "0.000###E-00") + kCrLf;
            s += kCrLf;
            const double M = p.GramAtomicWt, rho = p.MaterialDensity, ne = p.NumElectron;
            // Both rates use the current of entry 2. With M = 56, ia = 1E-05, ne = 2 and rho =
            // 7.8, v is about 0.104 and d about 0.118. The divisions come before the zero tests,
            // and those tests keep a meaningless quotient out of the text.
            const double v = 373.0 * M * ia / ne;
            const double d = 3280.0 * M * ia / (rho * ne);
            if (ne != 0 && std::isfinite(v))
                s += QStringLiteral("v(g/m^2 h) = ") + number(v, "0.000###E-00") + kCrLf;
            if (rho * ne != 0 && std::isfinite(d))
                s += QStringLiteral("d(mm/年) = ") + number(d, "0.000###E-00") + kCrLf;
        }
    }
    return s;
}

Marks peakMarks(const MeasureResults& r, const FloatArray* X, const FloatArray* Y, bool swapped)
{
    Marks m;
    const PeakTable& t = r.peaks;
    const Colour black = PaletteColor(0);
    for (int k = 1; k <= 8; ++k) {
        if (t.gPeakOn[k] != 1)
            continue;
        const double H = t.gPeakHeight[k], A = t.gPeakArea[k];
        double xt = 0, yt = 0, xs = 0, ys = 0, xe = 0, ye = 0;
        // The three samples are looked up separately, so an entry with a bad end index still gets
        // the marks that need only its top or start.
        const bool top = sample(X, t.gPeakTop[k], xt) && sample(Y, t.gPeakTop[k], yt);
        const bool start = sample(X, t.gPeakStart[k], xs) && sample(Y, t.gPeakStart[k], ys);
        const bool end = sample(X, t.gPeakEnd[k], xe) && sample(Y, t.gPeakEnd[k], ye);
        switch (t.gPeakMethod) {
        case 0:
            // The drop line runs from the peak down by its height to the baseline. The baseline
            // itself ends at the foot of that line in method 0 and runs on to the end sample in
            // method 1.
            if (top)
                addLine(m, xt, yt, xt, yt - H, black);
            if (top && start)
                addLine(m, xs, ys, xt, yt - H, black);
            break;
        case 1:
            if (top)
                addLine(m, xt, yt, xt, yt - H, black);
            if (start && end)
                addLine(m, xs, ys, xe, ye, black);
            break;
        case 2: {
            // In this method A is the upper level of the wave, not an area, and H the step height.
            // With A = 5 and H = 3 the path goes from the start sample to (wl, 2), up to (wh, 5)
            // and on to the end sample.
            const double wl = t.gPeakWinLo[k], wh = t.gPeakWinHi[k];
            if (start)
                addLine(m, xs, ys, wl, A - H, black);
            addLine(m, wl, A - H, wh, A, black);
            if (end)
                addLine(m, wh, A, xe, ye, black);
            break;
        }
        case 3: {
            double x0, y1, x1, y2;
            // Of the methods here, only the Tafel line follows swapped axes.
            if (tafelLine(t, k, X, x0, y1, x1, y2))
                addLineSwapped(m, swapped, x0, y1, x1, y2, black);
            break;
        }
        default:
            break;
        }
    }
    return m;
}

Marks measuredEntryMarks(const MeasureResults& r, const FloatArray* X, const FloatArray* Y,
                         const ViewWindow& view, bool swapped)
{
    Marks m;
    const PeakTable& t = r.peaks;
    const MeasureTool& tool = r.tool;
    const int j = tool.entry();
    // The range test comes first, so the table is not read with a bad entry number. Any positive
    // on value is accepted here, whereas peakMarks asks for exactly 1.
    if (!entryInRange(j) || !(t.gPeakOn[j] > 0) || tool.status() < 1)
        return m;
    const Colour blue = PaletteColor(9);
    const double H = t.gPeakHeight[j], A = t.gPeakArea[j];
    const MeasureLine& l = tool.line;
    const double mx1 = l.mLineX1, my1 = l.mLineY1, mx2 = l.mLineX2, my2 = l.mLineY2;
    double xt = 0, yt = 0;
    const bool top = sample(X, t.gPeakTop[j], xt) && sample(Y, t.gPeakTop[j], yt);
    auto toolBoxes = [&] {
        // The half sizes are fractions of the view's scales, so the handles at both ends of the
        // tool's line grow and shrink with the view.
        const double dx = view.mDispXScale / 120.0, dy = view.mDispYScale / 100.0;
        addBox(m, mx1 - dx, my1 - dy, mx1 + dx, my1 + dy, blue);
        addBox(m, mx2 - dx, my2 - dy, mx2 + dx, my2 + dy, blue);
    };
    switch (t.gPeakMethod) {
    case 0:
    case 1: {
        if (top)
            addLine(m, xt, yt, xt, yt - H, blue);
        addLine(m, mx1, my1, mx2, my2, blue);
        toolBoxes();
        if (top)
            addCircle(m, xt, yt, 0.01, blue);
        // A vertical measurement line has no slope: the peak is not filled.
        double xs;
        if (r.Check_显示面积 == 1 && mx2 != mx1 && sample(X, t.gPeakStart[j], xs)) {
            // The half-peak method fills only up to the top, the other up to the end sample.
            const std::int64_t last = t.gPeakMethod == 0 ? t.gPeakTop[j] : t.gPeakEnd[j];
            const std::int64_t size = X ? static_cast<std::int64_t>(X->size()) : 0;
            const double slope = (my2 - my1) / (mx2 - mx1);
            const std::int64_t hi = std::min<std::int64_t>(last, size - 1);
            for (std::int64_t i = std::max<std::int64_t>(t.gPeakStart[j], 0); i <= hi; ++i) {
                double x, y;
                // Fills between the curve and the tool's line, which is taken to have the height
                // my1 at the start sample. With my1 = 1 and a slope of 2, a sample 0.5 further on
                // is joined to height 2.
                if (sample(X, i, x) && sample(Y, i, y))
                    addLine(m, x, y, x, my1 + slope * (x - xs), PaletteColor(11));
            }
        }
        break;
    }
    case 2: {
        // The same two levels as in peakMarks, but the outer ends follow the tool's line instead
        // of the start and end samples.
        const double wl = t.gPeakWinLo[j], wh = t.gPeakWinHi[j];
        addCircle(m, wl, A - H, 0.01, blue);
        addCircle(m, wh, A, 0.01, blue);
        if (top)
            addCircle(m, xt, yt, 0.01, blue);
        addLine(m, mx1, my1, wl, A - H, blue);
        addLine(m, wl, A - H, wh, A, blue);
        addLine(m, wh, A, mx2, my2, blue);
        toolBoxes();
        break;
    }
    case 3: {
        const double dy = view.mDispYScale / 10.0;
        // Draws a short stroke across the curve at one sample, a tenth of the Y scale to each
        // side. The height is either given or taken from the sample's own Y.
        auto tick = [&](std::int64_t idx, bool fromY, double yGiven, Colour c) {
            double x, y = yGiven;
            if (!sample(X, idx, x))
                return;
            if (fromY) {
                double v;
                if (!sample(Y, idx, v))
                    return;
                // Y holds plain values, while the marks of this method, like H, are logarithms.
                y = plotmath::Log10Floor(static_cast<float>(v));
            }
            addLineSwapped(m, swapped, x, y - dy, x, y + dy, c);
        };
        tick(t.gPeakStart[j], true, 0, PaletteColor(13));
        tick(t.gPeakEnd[j], true, 0, PaletteColor(2));
        tick(t.gPeakTop[j], false, H, PaletteColor(3));
        double x0, y1, x1, y2;
        if (tafelLine(t, j, X, x0, y1, x1, y2))
            addLineSwapped(m, swapped, x0, y1, x1, y2, blue);
        break;
    }
    default:
        break;
    }
    return m;
}

Marks tinMarks(const MeasureResults& r, int technique, const FloatArray* X, const ViewWindow& view)
{
    Marks m;
    if (!tinResultsValid(r) || technique != 86)
        return m;
    // The lines overshoot the data range by a tenth at both ends: data from 0 to 10 gives lines
    // from 11 down to -1.
    const double h = (static_cast<double>(view.mDataYMax) - view.mDataYMin) / 10;
    const double top = view.mDataYMax + h, bottom = view.mDataYMin - h;
    double x;
    // The stored value is a position counted in samples, so it is rounded to an index and looked
    // up in X. It must be present and finite before it is rounded. The two lines are independent,
    // and one may appear without the other.
    if (r.gTinT1 && std::isfinite(*r.gTinT1) && sample(X, nearest(*r.gTinT1), x))
        addLine(m, x, top, x, bottom, PaletteColor(9));
    if (r.gTinT2 && std::isfinite(*r.gTinT2) && sample(X, nearest(*r.gTinT2), x))
        addLine(m, x, top, x, bottom, PaletteColor(3));
    return m;
}

} // namespace kvn
