/*
 * Turns the potential step into window widths in samples, splits the chosen cycle into half-cycles
 * and fills the peak table from them. For the half-peak and Gaussian methods, peaks() repeats
 * search, findTop, findStart and store until nothing more is found or the table is full; the
 * three-tangent method makes one entry from the forward half. Storing an entry also moves
 * para.NumResult, mPj and the shared measurement line, so the table fields must be written before
 * select() and the measuring calls come after it.
 */
#include "analysis/auto_peaks.h"

#include "analysis/cycle_layout.h"
#include "analysis/line_measure.h"
#include "analysis/measure_line.h"
#include "core/user_messages.h"
#include "plot/plot_results.h"
#include "process/clear_peak.h"
#include "process/smooth.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::analysis {

namespace {

constexpr int kEntries = 8;

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i); }

// Nearest whole number, halves to the even one.
std::int64_t nearest(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

// One half-cycle being searched: samples S .. E of the curve, the sign that makes its peaks
// point upwards and the direction of its scan.
struct Half {
    std::int64_t S = 0, E = -1;
    int dir = 1, s = 1;
    bool holds(std::int64_t i) const { return i >= S && i <= E; }
    std::int64_t clamp(std::int64_t i) const { return std::clamp(i, S, std::max(S, E)); }
};

class Measurement {
public:
    Measurement(const AutoPeaks& a, const PeakWindows& w) : a(a), t(a.table), w(w) {}

    // The peak loop over one half-cycle; false once the table is full.
    bool peaks(const Half& h)
    {
        double lo = static_cast<double>(h.S + w.pts100);
        const double hi = static_cast<double>(h.E - w.pts100);
        std::int64_t cand0 = 0;
        // search() moves lo beyond the peak it reports, which is what lets the loop advance and
        // end.
        while (search(h, lo, hi, cand0)) {
            const std::int64_t top = findTop(h, cand0);
            const std::int64_t st = findStart(h, top);
            store(h, top, st);
            // k stays on the last entry here, and the false result keeps the caller from starting
            // the return half.
            if (k == kEntries)
                return false;
            ++k;
        }
        return true;
    }

    // Takes the steepest point of the wave as its top and walks out on both sides to where the
    // slope stops rising, which gives the start and end. Returns without an entry when the half is
    // too short for the 0.1 V margins.
    void threeTangents(const Half& h)
    {
        const std::int64_t n = count();
        if (n < 2 || h.E < h.S)
            return;
        // The signed slope, smoothed over 0.01 V; the work curve is not touched.
        std::vector<float> d(at(n));
        // The difference is not divided by the potential step, because just its sign and the place
        // of its maximum are used.
        for (std::int64_t i = 1; i <= n - 2; ++i)
            d[at(i)] = (Y(i + 1) - Y(i - 1)) * static_cast<float>(h.s);
        d[0] = d[1];
        d[at(n - 1)] = d[at(n - 2)];
        process::SmoothCurve(d, static_cast<std::int16_t>(std::min<std::int32_t>(w.pts10, INT16_MAX)));

        const std::int64_t lo = h.clamp(h.S + w.pts100), hi = std::min(h.E - w.pts100, h.E);
        if (hi < lo)
            return;
        std::int64_t top = lo;
        for (std::int64_t i = lo; i <= hi; ++i)
            if (d[at(i)] > d[at(top)])
                top = i;
        // The walk begins 0.05 V before the top, so noise near the steepest point can't end it,
        // and goes back 0.2 V at most. The start is then set 0.01 V inside the point where it
        // stopped; the end is found in the same way.
        const std::int64_t down = std::max(top - 2 * w.pts100, h.S);
        std::int64_t i = top - w.pts50;
        while (i >= down && d[at(i)] > 0)
            --i;
        const std::int64_t start = h.clamp(i + w.pts10);
        const std::int64_t up = std::min(top + 2 * w.pts100, h.E);
        i = top + w.pts50;
        while (i <= up && d[at(i)] > 0)
            ++i;
        const std::int64_t end = h.clamp(i - w.pts10);

        const auto e = at(k);
        t.gPeakTop[e] = static_cast<std::int32_t>(top);
        t.gPeakStart[e] = static_cast<std::int32_t>(start);
        t.gPeakEnd[e] = static_cast<std::int32_t>(end);
        t.gPeakOn[e] = 1;
        // Lays the line from the start, end and top just stored, so it has to come after them and
        // before measure() hands the line on.
        select();
        const LineMeasure m = measure();
        float xll = 0, yll = 0, xhh = 0, yhh = 0;
        SeekLH(m, xll, yll, xhh, yhh);
        t.gPeakWinLo[e] = xll;
        t.gPeakWinHi[e] = xhh;
        t.gPeakHeight[e] = yhh - yll;
        // For this method the area field carries yhh itself, not an integral.
        t.gPeakArea[e] = yhh;
        SeekKw(m);
    }

private:
    std::int64_t count() const
    {
        // plptwork is held to the shorter span, so an oversized count can't lead past the data.
        const auto reach = static_cast<std::int64_t>(std::min(a.x.size(), a.y.size()));
        return std::clamp<std::int64_t>(a.para.plptwork, 0, reach);
    }
    float X(std::int64_t i) const { return a.x[at(i)]; }
    float Y(std::int64_t i) const { return a.y[at(i)]; }
    float up(const Half& h, std::int64_t i) const { return Y(i) * static_cast<float>(h.s); }

    LineMeasure measure() const { return {a.para, a.x, a.y, t, a.mPj, a.line}; }

    // Entry k becomes the one measured, its line laid as the table gives it.
    void select()
    {
        a.para.NumResult = k;
        a.mPj = static_cast<std::int16_t>(k);
        Let_mXm(t, k, a.x, a.y, static_cast<std::int32_t>(count()), a.line);
    }

    // Three candidates within 0.02 V: rising over the 0.05 V before, falling over the 0.05 V
    // after. cand0 is the first of them; lo moves 0.1 V past the third.
    bool search(const Half& h, double& lo, double hi, std::int64_t& cand0) const
    {
        // Both bounds keep 0.05 V clear of the half's ends, since the test below reads pts50
        // samples to either side.
        const std::int64_t from = std::max(nearest(lo), h.S + w.pts50);
        const std::int64_t to = std::min(nearest(hi), h.E - w.pts50);
        if (to < from)
            return false;
        float largest = -100, smallest = 100;
        for (std::int64_t i = from; i <= to; ++i) {
            largest = std::max(largest, Y(i));
            smallest = std::min(smallest, Y(i));
        }
        // The range covers just the samples still to be searched, so the thresholds adapt once a
        // large peak is passed. A range of 2 asks for a rise above 0.01 and a fall above 0.002.
        const double range = static_cast<double>(largest) - smallest;
        const auto rise = static_cast<float>(range / 200), fall = static_cast<float>(range / 1000);
        std::int64_t cand[3] = {0, 0, 0};
        int j = 0;
        for (std::int64_t i = from; i <= to; ++i) {
            const double dL = (static_cast<double>(Y(i)) - Y(i - w.pts50)) * h.s;
            const double dR = (static_cast<double>(Y(i)) - Y(i + w.pts50)) * h.s;
            // Written as a negation so that a NaN difference is skipped as well.
            if (!(dL > rise && dR > fall))
                continue;
            cand[j] = i;
            if (j < 2) {
                ++j;
                continue;
            }
            // Candidates need not be neighbours. At a 0.001 V step, samples 300, 301 and 305 span
            // 0.005 V and are accepted; a wider spread than 0.02 V drops all three and counting
            // starts afresh.
            if (static_cast<float>(std::fabs(static_cast<double>(X(cand[2])) - X(cand[0]))) <= 0.02f) {
                lo = static_cast<double>(i + w.pts100);
                cand0 = cand[0];
                return true;
            }
            j = 0;
        }
        return false;
    }

    // The last sample of the 0.1 V after cand0 at the largest value of its first 0.05 V.
    std::int64_t findTop(const Half& h, std::int64_t cand0) const
    {
        float m = -100;
        for (std::int64_t i = cand0; i <= std::min(cand0 + w.pts50, h.E); ++i)
            m = std::max(m, up(h, i));
        std::int64_t top = cand0;
        // Exact comparison works because m came from the same expression. On a plateau of 3, 3, 2
        // the second 3 becomes the top.
        for (std::int64_t i = cand0; i <= std::min(cand0 + w.pts100, h.E); ++i)
            if (up(h, i) == m)
                top = i;
        return top;
    }

    // Four times the distance to the half-height point before the top, moved up to a valley
    // or to the end of a flat foot.
    std::int64_t findStart(const Half& h, std::int64_t top) const
    {
        const std::int64_t lowest = h.S + w.pts100;
        const std::int64_t hh = h.clamp(top - 2 * w.pts100);
        // Half the change between the top and the point 0.2 V before it; the walk back from the
        // top stops at the first sample that differs by this much.
        const float half = std::fabs(Y(hh) - Y(top)) * 0.5f;
        std::int64_t hp = hh;
        for (std::int64_t i = top; i >= hh; --i)
            if (std::fabs(Y(i) - Y(top)) >= half) {
                hp = i;
                break;
            }
        // With the top at 500 and the half-height point at 470 the start is 380. A start closer
        // than 0.1 V to the beginning of the half is replaced by lowest.
        std::int64_t st = top - 4 * (top - hp);
        if (st - h.S < w.pts100)
            st = lowest;
        for (std::int64_t i = top - w.pts50; i >= st; --i) {
            if (!h.holds(i - w.pts10))
                continue;
            // A higher value 0.01 V earlier means the curve was still falling towards i, so i is
            // the valley. The search starts 0.05 V before the top to stay off its rounded crown.
            if (up(h, i - w.pts10) > up(h, i))
                return h.clamp(peakStartPast(i, top - st, 20));
        }
        int flat = 0;
        const double step = 0.02;
        for (std::int64_t i = st; i <= top - 2 * w.pts100; ++i) {
            if (!h.holds(i - 2 * w.pts20) || !h.holds(i + 2 * w.pts20)) {
                flat = 0;
                continue;
            }
            // Changes before, around and after i, each over 2 * pts20 samples. The foot is flat
            // where the middle one is the smallest for three samples in a row; the common divisor
            // does not affect that comparison.
            const double sa = std::fabs((static_cast<double>(Y(i)) - Y(i - 2 * w.pts20)) / step);
            const double sb = std::fabs((static_cast<double>(Y(i + w.pts20)) - Y(i - w.pts20)) / step);
            const double sc = std::fabs((static_cast<double>(Y(i + 2 * w.pts20)) - Y(i)) / step);
            flat = sa > sb && sc > sb ? flat + 1 : 0;
            if (flat == 3)
                return h.clamp(peakStartPast(i, top - st, 30));
        }
        return h.clamp(st);
    }

    void store(const Half& h, std::int64_t top, std::int64_t st)
    {
        const auto e = at(k);
        const bool gaussian = t.gPeakMethod == 1;
        // The Gaussian end mirrors the start: 380 and 500 give 620, cut at the end of the half.
        // The height is then taken above the mean of the two ends.
        const std::int64_t end = gaussian ? std::min(top + (top - st), h.E) : h.clamp(top + w.pts50);
        float height = 0;
        if (gaussian) {
            height = Y(top) - (Y(st) + Y(end)) / 2;
        } else {
            // The tangent at the start carried to the top.
            const std::int64_t before = h.clamp(st - w.pts10), after = h.clamp(st + w.pts10);
            const double slope = (static_cast<double>(Y(after)) - Y(before)) / 0.02;
            // The slope is per volt travelled, so dir turns it into a slope over X. From 0.2 V
            // down to 0.1 V with Y(st) = 1 and slope 5 the baseline is 1 + 5 * (-1) * (-0.1) =
            // 1.5.
            const double baseline = Y(st) + slope * h.dir * (static_cast<double>(X(top)) - X(st));
            height = static_cast<float>(Y(top) - baseline);
        }
        t.gPeakOn[e] = 1;
        t.gPeakStart[e] = static_cast<std::int32_t>(st);
        t.gPeakEnd[e] = static_cast<std::int32_t>(end);
        t.gPeakTop[e] = static_cast<std::int32_t>(top);
        t.gPeakHeight[e] = height;
        t.gPeakArea[e] = 0;
        select();
        // The half-peak method passes the top as the upper bound, the Gaussian one the end of the
        // peak.
        t.gPeakArea[e] = 计算峰面积(measure(), t.gPeakStart[e], gaussian ? t.gPeakEnd[e] : t.gPeakTop[e]);
    }

    // AutoPeaks holds references, so the table, para and mPj can be changed through this const
    // reference.
    const AutoPeaks& a;
    PeakTable& t;
    PeakWindows w;

public:
    int k = 1; // the entry being filled
};

} // namespace

std::optional<PeakWindows> peakWindows(float evIncrement)
{
    const double inc = std::fabs(static_cast<double>(evIncrement));
    // Rejects NaN as well as 0.
    if (!(inc > 0))
        return std::nullopt;
    // A step of 0.001 V gives 100, 50, 20 and 10 samples. The cap leaves room for the 32-bit
    // product 2 * pts100.
    auto points = [inc](double volts) {
        return static_cast<std::int32_t>(std::clamp<double>(std::nearbyint(volts / inc), 0, INT32_MAX / 8));
    };
    const PeakWindows w{points(0.1), points(0.05), points(0.02), points(0.01)};
    if (w.pts10 < 1)
        return std::nullopt;
    return w;
}

std::int64_t peakStartPast(std::int64_t i, std::int64_t span, int share)
{
    // 400 with span 130 and share 20 is 406.5 and gives 406; span 150 is 407.5 and gives 408.
    return nearest(static_cast<double>(i) + static_cast<double>(span) / share);
}

bool 半峰法高斯法自动测量(const AutoPeaks& a)
{
    TechnicPara& p = a.para;
    PeakTable& t = a.table;
    // Cleared before the step is checked, so a refused measurement leaves no old entries.
    process::ClearPeak(t, p.NumResult);
    const std::optional<PeakWindows> w = peakWindows(p.piEvIncrement);
    if (!w) {
        UserMessages::current().inform(QStringLiteral("电位间隔太大"));
        return false;
    }
    const std::int64_t n = std::clamp<std::int64_t>(p.plptwork, 0,
                                                    static_cast<std::int64_t>(std::min(a.x.size(), a.y.size())));
    const std::int32_t N = p.NumSaPerSegment;
    const CycleRange c = cycleRange(t.gPeakCycle, N);
    Half h;
    h.dir = p.piEvIncrement > 0 ? 1 : -1;
    h.s = h.dir * p.NumCurrentSign;
    h.S = c.first;
    // An unfinished curve ends the half at its last sample; an end before S makes the searches
    // return at once.
    h.E = std::min(c.forwardLast, n - 1);
    Measurement m(a, *w);
    if (t.gPeakMethod == 2) {
        m.threeTangents(h);
        return true; // the return half holds no wave of its own
    }
    // The return half is tried once the curve reaches 10 samples beyond the forward segment.
    if (!m.peaks(h) || p.plptwork < static_cast<std::int64_t>(N) + 10)
        return true;
    // The scan reverses, and the sign that turns peaks upwards with it; m is reused, so its
    // entries follow those of the forward half.
    h.dir = -h.dir;
    h.s = h.dir * p.NumCurrentSign;
    h.S = c.forwardLast + 1;
    h.E = std::min(c.closing - 1, n - 1);
    m.peaks(h);
    return true;
}

} // namespace kvn::analysis
