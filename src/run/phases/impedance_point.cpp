#include "run/phases/impedance_point.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kvn::run {

namespace {

using service::CalibReference;
using service::calIndex;
using R = CalibReference;

constexpr double kPi = 3.14159265358979;
constexpr float kPiF = static_cast<float>(kPi);
constexpr float kHalfPi = static_cast<float>(kPi / 2);

float intoHalfTurn(float phi)
{
    if (phi > kHalfPi)
        phi -= kPiF;
    else if (phi < -kHalfPi)
        phi += kPiF;
    return phi;
}

// Atn(y / x), -pi/2 for x = 0.
float phaseOf(float x, float y)
{
    return x == 0 ? -kHalfPi : std::atan(y / x);
}

// Takes a series resistance off the real part of a stored admittance (modulus, phase).
void subtractSeries(float& y, float& phi, float ohms)
{
    if (y == 0)
        return; // no current: nothing to take off
    float x = std::cos(phi) / y - ohms;
    if (x < 1e-6f)
        x = 1e-6f;
    const float im = std::sin(phi) / y;
    y = 1.0f / std::sqrt(x * x + im * im);
    phi = intoHalfTurn(std::atan(im / x));
}

QString outside(const char* what, long long value)
{
    return QStringLiteral("阻抗测量数据越界（%1 = %2），停止运行。").arg(QString::fromUtf8(what)).arg(value);
}

// The node of point p: from the frequency table or the fixed node.
PointFault selectNode(ImpedancePointState& s, const ImpedanceEnv& env, std::int32_t p)
{
    if (env.table) {
        if (p < 0 || p >= kImpeTableSize)
            return outside("plptwork", p);
        s.mBand = env.table->mFreqPtBand[p];
        s.mBandPoint = env.table->mFreqPtPoint[p];
    } else {
        s.mBand = s.mFixedBand;
        s.mBandPoint = s.mFixedBandPoint;
    }
    if (s.mBand < 0 || s.mBand >= service::kImpeCalBands)
        return outside("mBand", s.mBand);
    if (s.mBandPoint < 0 || s.mBandPoint >= service::kImpeCalPoints)
        return outside("mBandPoint", s.mBandPoint);
    return std::nullopt;
}

struct Refs {
    float m1000, m100, m20, m10, m5, m3, m1, m0;
    float p1000, p100, p20, p10, p5, p3, p1, p0;
};

Refs refsAt(const ImpedanceEnv& env, int i)
{
    const auto& r = env.ref;
    const auto& d = env.derived;
    return {r.mod(R::R1000)[i], r.mod(R::R100)[i], r.mod(R::R20)[i], d.gImpeCalModulus10[i],
            r.mod(R::R5)[i],    r.mod(R::R3)[i],   d.gImpeCalModulus1[i], r.mod(R::R0)[i],
            r.pha(R::R1000)[i], r.pha(R::R100)[i], r.pha(R::R20)[i], d.gImpeCalPhase10[i],
            r.pha(R::R5)[i],    r.pha(R::R3)[i],   d.gImpeCalPhase1[i], r.pha(R::R0)[i]};
}

// Version 3 on the large-current coding: the first resistance R of a grid whose
// reference-corrected value reaches the reading.
void searchingCorrection(const Refs& c, std::int32_t band, float m, float peak, float phi, float& y, float& py)
{
    if (m == 0)
        m = 1e-9f;
    const float zr = c.m1000 * peak / m;
    struct Leg {
        float lo, hi, step, m1, m2;
    } legs[] = {{1, 5, 0.0001f, c.m1, c.m5}, {5, 10, 0.0005f, c.m5, c.m10}, {10, 20, 0.001f, c.m10, c.m20}};
    std::optional<float> found;
    for (const Leg& l : legs) {
        const int steps = static_cast<int>(std::lround((l.hi - l.lo) / l.step));
        for (int k = 0; k <= steps && !found; ++k) {
            const float r = l.lo + static_cast<float>(k) * l.step;
            if (zr * InterpolateLinear(l.lo, l.m1, l.hi, l.m2, r) <= r)
                found = r;
        }
        if (found)
            break;
    }
    const float r = found ? *found : zr * c.m20;
    float p1 = c.p1, p5 = c.p5, p10 = c.p10, p20 = c.p20;
    if (band >= 10)
        for (float* v : {&p1, &p5, &p10, &p20})
            if (*v > 0)
                *v -= kPiF;
    float pc;
    if (r >= 20)
        pc = p20;
    else if (r >= 10)
        pc = InterpolatePhase(10, p10, 20, p20, r);
    else if (r >= 5)
        pc = InterpolatePhase(5, p5, 10, p10, r);
    else if (r >= 1)
        pc = InterpolatePhase(1, p1, 5, p5, r);
    else
        pc = p1;
    y = 1.0f / r;
    py = phi - pc;
}

float line(float x1, float c1, float x2, float c2, float x) { return c1 + (x - x1) * (c2 - c1) / (x2 - x1); }

// Version 3 on the small-current coding: the modulus factor and phase reference between
// the references around the reading.
void interpolatingCorrection(const Refs& c, const ImpedanceEnv& env, std::int32_t band, float m, float peak,
                             float phi, float& y, float& py)
{
    const float yr = m / (c.m1000 * peak);
    const float zr = yr == 0 ? 1e9f : 1.0f / yr;
    const float pm = c.p100 + (c.p1000 - c.p100) / 2;
    const bool series = env.globals.gSeries100R != 0;
    const bool seriesOn = env.globals.gSeries100ROn != 0;
    float k, pc;
    if (!series) {
        const float u = std::max(zr * 0.01f, 0.5f);
        if (u < 9) {
            k = (c.m100 - 1) * (9 - u) / 8 + 1;
            pc = (1 - (std::log(u) / std::log(2.0f)) / 4) * c.p100;
        } else {
            k = 1;
            pc = c.p1000;
        }
        y = yr / k;
        py = phi - pc;
        return;
    }
    if (!seriesOn) {
        float p1000 = c.p1000;
        if (zr < 100) {
            k = c.m100;
            pc = c.p100;
        } else if (zr < 1000) {
            k = c.m100 + (zr - 100) * (1 - c.m100) / (1000 - 100);
            pc = PhaseLadder100(band, c.p100, p1000, zr);
        } else {
            k = 1;
            pc = c.p1000;
        }
    } else if (zr < 20) {
        k = line(17, c.m0, 20, c.m3, zr);
        pc = PhaseHyperbolaFit(band, 17, c.p0, 20, c.p3, 25, c.p5, zr);
    } else if (zr < 25) {
        k = line(20, c.m3, 25, c.m5, zr);
        pc = PhaseHyperbolaFit(band, 20, c.p3, 25, c.p5, 40, c.p20, zr);
    } else if (zr < 40) {
        k = line(25, c.m5, 40, c.m20, zr);
        pc = PhaseHyperbolaFit(band, 25, c.p5, 40, c.p20, 100, c.p100, zr);
    } else if (zr < 100) {
        k = line(40, c.m20, 100, c.m100, zr);
        pc = PhaseHyperbolaFit(band, 25, c.p5, 40, c.p20, 100, c.p100, zr);
    } else if (zr < 1000) {
        k = line(100, c.m100, 1000, 1, zr);
        pc = PhaseHyperbolaFit(band, 100, c.p100, 250, pm, 1000, c.p1000, zr);
    } else {
        k = 1;
        pc = c.p1000;
    }
    y = yr / k;
    py = intoHalfTurn(phi - pc);
    subtractSeries(y, py, seriesOn ? 16.6666667f : 100.0f);
}

} // namespace

std::array<float, kImpeRanges> ImpeRangeTable()
{
    std::array<float, kImpeRanges> t{};
    const int mantissa[] = {1, 2, 5};
    for (int k = 0; k < 14; ++k)
        for (int j = 0; j < 3; ++j) {
            char text[16];
            std::snprintf(text, sizeof text, "%de%d", mantissa[j], k - 12);
            t[3 * k + j] = std::strtof(text, nullptr);
        }
    return t;
}

std::optional<std::int32_t> ImpeRangeIndexOf(float amperes)
{
    const auto t = ImpeRangeTable();
    const auto it = std::find(t.begin(), t.end(), amperes);
    if (it == t.end())
        return std::nullopt;
    return static_cast<std::int32_t>(it - t.begin());
}

void DeriveImpedanceRefTables(const service::ImpedanceReference& ref, DerivedImpedanceRef& out)
{
    const auto wrap = [](float p) { return p > 0.1f ? static_cast<float>(p - kPi) : p; };
    const float below = -1.5707964f;
    for (int i = 0; i < static_cast<int>(out.gImpeCalModulus10.size()); ++i) {
        const float m20 = ref.mod(R::R20)[i], m5 = ref.mod(R::R5)[i];
        const float p20 = wrap(ref.pha(R::R20)[i]), p5 = wrap(ref.pha(R::R5)[i]);
        out.gImpeCalModulus10[i] = m20 + (m5 - m20) * 0.3f;
        float p10 = p20 + (p5 - p20) * 0.4f;
        if (p10 < below)
            p10 = static_cast<float>(p10 + kPi);
        out.gImpeCalPhase10[i] = p10;
        out.gImpeCalModulus1[i] = m5 + (m5 - out.gImpeCalModulus10[i]) * 2.5f;
        float p1 = p5 + (p5 - wrap(p10)) * 2;
        if (p1 < below)
            p1 = static_cast<float>(p1 + kPi);
        out.gImpeCalPhase1[i] = p1;
    }
}

PointFault CalcImpedancePoint(ImpedancePointState& s, const ImpedanceEnv& env, std::int32_t p,
                              std::vector<float>* workY, std::vector<float>* workY2)
{
    if (PointFault f = selectNode(s, env, p))
        return f;
    if (p < 0 || p >= static_cast<std::int32_t>(std::min(s.mImpeY.size(), s.mImpeY2.size())))
        return outside("plptwork", p);
    const std::int32_t n = env.block.mPointsPerPeriod;
    const std::int32_t periods = s.mPeriods;
    const bool longPeriod = n == AcWaveTables::kLong;
    const std::int32_t column = (n - 2) / 4;
    if (n < 1 || periods < 1 || (!longPeriod && (n > AcWaveTables::kRows || column > 31 || column < 0)))
        return outside("mPointsPerPeriod", n);
    const std::int32_t first = s.mBand < 5 ? 0 : 1;
    if (static_cast<long long>(first + periods) * n >= static_cast<long long>(env.block.mWaveBlock.size()))
        return outside("mWaveBlock", static_cast<long long>(first + periods) * n);

    float totalRe = 0, totalIm = 0, totalMax = 0, totalMin = 0, totalMean = 0;
    for (std::int32_t i = first; i < first + periods; ++i) {
        float re = 0, im = 0, mx = -10, mn = 10, sum = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            const float x = env.block.mWaveBlock[static_cast<std::size_t>(i * n + k + 1)];
            if (longPeriod) {
                re += x * env.wave.mRefCos1000[k];
                im += x * env.wave.mRefSin1000[k];
            } else {
                re += x * env.wave.mRefCosTable[AcWaveTables::at(column, k)];
                im += x * env.wave.mRefSinTable[AcWaveTables::at(column, k)];
            }
            if (x > mx)
                mx = x;
            if (x < mn)
                mn = x;
            sum += x;
        }
        totalRe += re / static_cast<float>(n);
        totalIm += im / static_cast<float>(n);
        totalMax += mx;
        totalMin += mn;
        totalMean += sum / static_cast<float>(n);
    }
    const float fp = static_cast<float>(periods);
    const float re = totalRe / fp, im = totalIm / fp;
    s.mWaveMax = totalMax / fp;
    s.mWaveMin = totalMin / fp;
    s.mDcLevel = totalMean / fp;

    float m = std::sqrt(re * re + im * im);
    if (env.globals.gSeries100ROn != 0)
        m = 6 * m;
    float phi = intoHalfTurn(phaseOf(re, im));
    const int node = calIndex(s.mBand, s.mBandPoint);
    const float peak = s.mAcPeak;
    auto& ref = env.ref;

    if (env.calibration) {
        if (phi < -kHalfPi)
            phi += kPiF;
        const bool on = env.globals.gSeries100ROn != 0;
        const float m1000 = ref.mod(R::R1000)[node];
        const service::CalibReferenceRow* row = service::calibReferenceOfOhm(ref.gCalibRefOhm);
        if (!row)
            return std::nullopt;
        float value = 0;
        switch (row->reference) {
        case R::R1000: value = m * 1000 / peak; break;
        case R::R100: value = m * 100 / peak / m1000; break;
        case R::R20: value = m * (on ? 40.f : 20.f) / peak / m1000; break;
        case R::R5: value = m * (on ? 25.f : 5.f) / peak / m1000; break;
        case R::R3: value = on ? m * 20 / peak / m1000 : 0.f; break;
        case R::R0: value = on ? m * 17 / peak / m1000 : 0.f; break;
        }
        ref.mod(row->reference)[node] = value;
        ref.pha(row->reference)[node] = phi;
        if (workY && p < static_cast<std::int32_t>(workY->size()))
            (*workY)[p] = value * 100;
        if (workY2 && p < static_cast<std::int32_t>(workY2->size()))
            (*workY2)[p] = -phi;
        return std::nullopt;
    }

    const Refs c = refsAt(env, node);
    float& y = s.mImpeY[p];
    float& py = s.mImpeY2[p];
    if (ref.gImpeCalVersion == 1) {
        y = m / (c.m1000 * peak);
        py = phi - c.p1000;
    } else if (ref.gImpeCalVersion == 3) {
        if (env.lowZCoding)
            searchingCorrection(c, s.mBand, m, peak, phi, y, py);
        else
            interpolatingCorrection(c, env, s.mBand, m, peak, phi, y, py);
    } else
        return std::nullopt;
    py = intoHalfTurn(py);
    if (env.instrumentVersion >= 3 && env.lowZCoding)
        subtractSeries(y, py, 5.0f);
    return std::nullopt;
}

RangeDecision ImpedanceRangeControl(ImpedancePointState& s, const ImpedanceEnv& env, std::int32_t& p)
{
    RangeDecision d;
    if (s.mImpeRangeIndex < 0 || s.mImpeRangeIndex >= kImpeRanges) {
        d.fault = outside("mImpeRangeIndex", s.mImpeRangeIndex);
        return d;
    }
    if (p < 0 || p >= static_cast<std::int32_t>(s.mImpeY.size())) {
        d.fault = outside("plptwork", p);
        return d;
    }
    auto& g = env.globals;
    const float r = s.mImpeRangeTable[s.mImpeRangeIndex];
    const float y = s.mImpeY[p];
    const float amax = std::fabs(s.mWaveMax), amin = std::fabs(s.mWaveMin);
    const bool over = amax > 0.93f * r || amin > 0.93f * r;
    const bool small = amax < 0.3f * r && amin < 0.3f * r;
    const bool tiny = amax < 0.1f * r && amin < 0.1f * r;
    const bool offset = std::fabs((s.mWaveMax + s.mWaveMin) / 2) > 0.05f * r;
    const bool saturated = env.mDeBiasCode == 0 || env.mDeBiasCode == 65535;
    std::int32_t lower = 0, upper = 0;
    // The range limits of the point's band; the first point of a strong current starts
    // no lower than entry 25.
    const auto limits = [&]() -> PointFault {
        upper = g.gSeries100R != 0 ? 28 : 38;
        if (env.table) {
            if (p < 0 || p >= kImpeTableSize)
                return outside("plptwork", p);
            s.mBand = env.table->mFreqPtBand[p];
        } else
            s.mBand = 7;
        if (s.mBand == 10 || s.mBand == 11)
            lower = 21;
        else if (s.mBand == 9)
            lower = 18;
        else if (s.mBand == 8)
            lower = 15;
        else if (s.mBand <= 7)
            lower = 12;
        if (env.instrumentVersion >= 5 && env.autoRange && y > 0.005f) {
            lower = 25;
            s.mImpeRangeIndex = std::max(s.mImpeRangeIndex, 25);
        }
        return std::nullopt;
    };
    bool again = false;
    if (over) {
        again = true;
        s.mRangeRetries = 0;
    }
    if (p == 0) {
        if ((d.fault = limits()))
            return d;
        if (s.mImpeRangeIndex > lower && small) {
            again = true;
            s.mRangeRetries = 0;
        }
        if (offset && !saturated && s.mRangeRetries <= 5) {
            again = true;
            ++s.mRangeRetries;
        }
    }
    if (g.gSeries100R != 0) {
        if (env.instrumentVersion >= 5 && y > 0.02f && p == 0 && g.gSeries100ROn == 0) {
            g.gSeries100ROn = -1;
            again = true;
        } else if (!again) {
            bool changed = false;
            if (y < 0.02f && g.gImpeLowZRange) {
                g.gImpeLowZRange = false;
                changed = true;
            } else if (y > 0.025f && !g.gImpeLowZRange) {
                g.gImpeLowZRange = true;
                changed = true;
            }
            if (changed && p == 0)
                again = true;
        }
    }
    if (!env.autoRange)
        again = false;
    if (env.holdPointer) {
        again = true;
        s.mRangeRetries = 0;
    }
    if (!again)
        ++p;
    if (env.autoRange) {
        if ((d.fault = limits()))
            return d;
        if (s.mImpeRangeIndex < upper && over)
            ++s.mImpeRangeIndex;
        if (s.mImpeRangeIndex > lower && (tiny || (small && p == 0) || (small && s.mBand <= 9)))
            --s.mImpeRangeIndex;
    }
    d.ok = !(over && saturated);
    return d;
}

float PhaseHyperbolaFit(std::int32_t band, float x1, float y1, float x2, float y2, float x3, float y3, float x)
{
    if (band == 11) {
        if (y2 > y3)
            y2 -= kPiF;
        if (y1 > y2)
            y1 -= kPiF;
    }
    const double a = x2 - x1, b = x3 - x1, c = y2 - y1, d = y3 - y1;
    const double det = a * d - c * b;
    if (det == 0 || std::fabs(d) < 0.0001 || std::fabs(c) < 0.0001)
        return y2;
    const double e = static_cast<double>(x1) * y1, f = static_cast<double>(x2) * y2, g = static_cast<double>(x3) * y3;
    const double pp = ((e - f) * b - (e - g) * a) / det;
    const double q = -((e - f) * d - (e - g) * c) / det;
    if (x == pp)
        return y2; // on the asymptote: no value of its own
    const double k = (y1 - q) * (x1 - pp);
    float result = static_cast<float>(q + k / (x - pp));
    if (result < -kHalfPi)
        result += kPiF;
    else if (result > kHalfPi)
        result -= kPiF;
    return result;
}

float PhaseLadder100(std::int32_t band, float p100, float& p1000, float z)
{
    if (band == 11 && p100 > p1000)
        p1000 += kPiF;
    const float delta = p1000 - p100;
    const float xs[] = {100, 150, 250, 500, 800};
    const float ys[] = {p100, p100 + delta / 4, p100 + delta / 2, p100 + 5 * delta / 4, p1000};
    float result;
    if (z < 100)
        result = p100;
    else if (z >= 800)
        result = p1000;
    else {
        int k = 0;
        while (k < 3 && z >= xs[k + 1])
            ++k;
        result = InterpolateLinear(xs[k], ys[k], xs[k + 1], ys[k + 1], z);
    }
    if (result > kHalfPi)
        result -= kPiF;
    return result;
}

float InterpolatePhase(float x1, float& y1, float x2, float& y2, float x)
{
    if (y1 > 0)
        y1 -= kPiF;
    if (y2 > 0)
        y2 -= kPiF;
    return InterpolateLinear(x1, y1, x2, y2, x);
}

float InterpolateLinear(float x1, float y1, float x2, float y2, float x)
{
    const float s = (y2 - y1) / (x2 - x1);
    return (x - x1) * s + y1;
}

std::int32_t SelectAcBandCode3(float f)
{
    if (f >= 10000)
        return 1;
    if (f >= 100)
        return 2;
    if (f >= 10)
        return 3;
    return 4;
}

std::int32_t SelectAcBandCode(float f)
{
    if (f >= 10000)
        return 1;
    if (f >= 1000)
        return 2;
    if (f >= 100)
        return 3;
    return 4;
}

void SetAcBandCode(setup::ABoardImage& image, std::int32_t code)
{
    struct Row {
        std::uint8_t r12, r13, r15;
    } static constexpr kCodes[] = {{80, 96, 144}, {80, 97, 144}, {82, 97, 144}, {82, 99, 144}, {84, 99, 145}};
    if (code < 0 || code > 4) {
        image.reg[15] = 144;
        return;
    }
    image.reg[12] = kCodes[code].r12;
    image.reg[13] = kCodes[code].r13;
    image.reg[15] = kCodes[code].r15;
}

} // namespace kvn::run
