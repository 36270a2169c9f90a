#include "sim/cell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvn::sim {

namespace {
constexpr double kFaraday = 96485.332;
constexpr double kGas = 8.314462;

// The double layer's charging current per volt its potential moves over a step of dt, for an
// implicit step of the interface: C dx/dt = g (x_inf - x) decays by exactly e^(-g dt / C)
// over the step when the step charges C (x - x0) at q = g / (e^(g dt / C) - 1) a volt, g being
// the conductance the interface discharges through (the solution resistance and the
// reactions'). A plain implicit step (q = C / dt) would leave 1 / (1 + g dt / C) of the
// charging current where e^(-g dt / C) is left: 0.22 for 0.03 at 50 us behind 10 ohm.
double chargingPerVolt(double farads, double g, double dt)
{
    const double a = g * dt / farads;
    if (!(a > 1e-9))
        return farads / dt;
    return g / std::expm1(a);
}
} // namespace

void Cell::age(double dt)
{
    if (dt > 0)
        mAge += dt;
}

double Cell::measurePotentiostatic(double e, double dt)
{
    age(dt);
    return stepPotentiostatic(e, dt) + backgroundCurrent();
}

std::complex<double> Cell::linearisedAdmittance(double omega, double e) const
{
    // Fine enough in time that the implicit steps of the models lag the sine by well under
    // a degree; the periods let pass take the start of the sine's own transient (a
    // diffusion layer's decays slowest) out of the ones taken.
    constexpr int kSteps = 256;
    constexpr int kSettle = 3;
    constexpr int kTaken = 3;
    // Small against the thermal voltage, so that the curvature of an exponential law is
    // well below a per mille; added and subtracted, its even orders cancel as well.
    constexpr double kAmplitude = 1e-3;
    if (!(omega > 0))
        return {};
    const auto up = clone();
    const auto down = clone();
    const double dt = 2 * std::numbers::pi / (omega * kSteps);
    std::complex<double> sum = 0.0;
    for (int k = 0; k < (kSettle + kTaken) * kSteps; ++k) {
        // Each step ends at its phase; the current returned is the one at its end.
        const double phase = 2 * std::numbers::pi * (k + 1) / kSteps;
        const double v = kAmplitude * std::sin(phase);
        // The steps' mean currents: a double layer that charges within a step carries its
        // charge all the same.
        const double iu = up->stepPotentiostatic(e + v, dt), id = down->stepPotentiostatic(e - v, dt);
        const double di = 0.5 * (up->meanOfLastStep(iu) - down->meanOfLastStep(id));
        if (k >= kSettle * kSteps)
            sum += di * std::polar(1.0, -phase);
    }
    const std::complex<double> current = 2.0 * sum / static_cast<double>(kTaken * kSteps);
    // a sin(wt) is Re(-j a e^(jwt)): the phasor -j a.
    return current / std::complex<double>(0.0, -kAmplitude);
}

double Cell::measureGalvanostatic(double i, double dt)
{
    // The forced current feeds the background first; the rest drives the cell.
    age(dt);
    return stepGalvanostatic(i - backgroundCurrent(), dt);
}

RelaxingCell::RelaxingCell(RelaxingParams p) : mP(p), mRandom(p.seed ? p.seed : 1) {}

void RelaxingCell::reset()
{
    mT = 0;
    mOpenT = 0;
    mRandom = mP.seed ? mP.seed : 1;
}

double RelaxingCell::openCircuit()
{
    double e = mP.rest + mP.offset * std::exp(-mOpenT / mP.tau) + mP.driftPerSecond * mT;
    if (mP.noiseVolts > 0) {
        // Twelve uniform draws give a near-normal deviate; the same seed, the same noise.
        double sum = 0;
        for (int k = 0; k < 12; ++k) {
            mRandom = mRandom * 1664525u + 1013904223u;
            sum += double(mRandom >> 8) / double(1u << 24);
        }
        e += (sum - 6.0) * mP.noiseVolts;
    }
    return e;
}

double RelaxingCell::stepPotentiostatic(double e, double dt)
{
    // Held by the potentiostat the electrode is kept from its rest: the relaxation starts
    // again when it is let go.
    mT += dt;
    mOpenT = 0;
    return (e - openCircuit()) / mP.ohms;
}

double RelaxingCell::stepGalvanostatic(double i, double dt)
{
    mT += dt;
    if (i == 0)
        mOpenT += dt;
    else
        mOpenT = 0;
    return openCircuit() + i * mP.ohms;
}

RcCell::RcCell(double seriesOhms, double farads, double leakOhms)
    : mRs(seriesOhms), mC(farads), mRp(leakOhms)
{
}

std::optional<std::complex<double>> RcCell::closedFormImpedance(double omega, double, double) const
{
    return mRs + 1.0 / std::complex<double>(1.0 / mRp, omega * mC);
}

double RcCell::stepPotentiostatic(double e, double dt)
{
    // Exact solution of the linear charging equation over the step, so that any sample
    // period is stable.
    const double tau = mRs * mRp * mC / (mRs + mRp);
    const double vInf = e * mRp / (mRs + mRp);
    mVc = vInf + (mVc - vInf) * std::exp(-dt / tau);
    return (e - mVc) / mRs;
}

double RcCell::stepGalvanostatic(double i, double dt)
{
    const double vInf = i * mRp;
    mVc = vInf + (mVc - vInf) * std::exp(-dt / (mRp * mC));
    return mVc + i * mRs;
}

RedoxCell::RedoxCell(RedoxParams p) : mP(p)
{
    // Fine near the electrode, where the diffusion layer of a fast sweep lives, coarse
    // towards the bulk; 0.2 cm stays untouched for the longest runs of minutes.
    double x = 0.0;
    double h = 2e-6;
    while (x < 0.2) {
        mX.push_back(x);
        x += h;
        h *= 1.07;
    }
    mX.push_back(x);
    reset();
}

void RedoxCell::reset()
{
    mC.assign(mX.size(), mP.concentration);
    mHaveE = false;
}

double RedoxCell::restPotential() const
{
    // With almost no O in solution the rest potential sits well below the formal one.
    return mP.e0 - 0.3;
}

void RedoxCell::diffuse(double dt, bool fixedSurface, double surfaceValue, double flux)
{
    const std::size_t n = mX.size();
    const double d = mP.diffusion;
    // Work rows kept between steps: a record of sixteen conversions runs this sixteen
    // times, thousands of times a second.
    auto& a = mA;
    auto& b = mB;
    auto& c = mCc;
    auto& r = mR;
    a.assign(n, 0.0);
    b.assign(n, 1.0);
    c.assign(n, 0.0);
    r = mC;
    if (fixedSurface) {
        r[0] = surfaceValue;
    } else {
        // Flux into the electrode: D dC/dx at 0 = flux, by a ghost point.
        const double h0 = mX[1] - mX[0];
        const double k = 2.0 * d * dt / (h0 * h0);
        b[0] = 1.0 + k;
        c[0] = -k;
        r[0] = mC[0] - 2.0 * dt * flux / h0;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double hl = mX[i] - mX[i - 1];
        const double hr = mX[i + 1] - mX[i];
        const double s = 2.0 * d * dt / (hl + hr);
        a[i] = -s / hl;
        c[i] = -s / hr;
        b[i] = 1.0 - a[i] - c[i];
    }
    r[n - 1] = mP.concentration; // bulk
    // Thomas algorithm.
    for (std::size_t i = 1; i < n; ++i) {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] -= m * r[i - 1];
    }
    mC[n - 1] = r[n - 1] / b[n - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        mC[i] = (r[i] - c[i] * mC[i + 1]) / b[i];
}

double RedoxCell::gradient(const std::vector<double>& c) const
{
    // Second-order one-sided gradient at the surface on the uneven grid.
    const double h1 = mX[1] - mX[0];
    const double h2 = mX[2] - mX[1];
    return (-(2 * h1 + h2) / (h1 * (h1 + h2))) * c[0] + ((h1 + h2) / (h1 * h2)) * c[1]
           - (h1 / (h2 * (h1 + h2))) * c[2];
}

double RedoxCell::faradaicCurrent() const
{
    // R diffusing towards the electrode is oxidised there: anodic current.
    return kFaraday * mP.area * mP.diffusion * gradient(mC);
}

double RedoxCell::diffuseBehindSolution(double e, double dt)
{
    // The implicit step is linear in its surface value s: the profile is C0 + s U, C0 the
    // answer with the surface at 0 and U the answer to a unit surface alone. The interface
    // potential x then balances the current through the solution against the faradaic
    // current of the Nernst surface value at x and the double layer's charging.
    const std::size_t n = mX.size();
    const double d = mP.diffusion;
    auto& a = mA;
    auto& b = mB;
    auto& c = mCc;
    auto& r = mR;
    auto& u = mUnit;
    a.assign(n, 0.0);
    b.assign(n, 1.0);
    c.assign(n, 0.0);
    u.assign(n, 0.0);
    r = mC;
    r[0] = 0.0;
    u[0] = 1.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double hl = mX[i] - mX[i - 1];
        const double hr = mX[i + 1] - mX[i];
        const double s = 2.0 * d * dt / (hl + hr);
        a[i] = -s / hl;
        c[i] = -s / hr;
        b[i] = 1.0 - a[i] - c[i];
    }
    r[n - 1] = mP.concentration;
    for (std::size_t i = 1; i < n; ++i) {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] -= m * r[i - 1];
        u[i] -= m * u[i - 1];
    }
    r[n - 1] /= b[n - 1];
    u[n - 1] /= b[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        r[i] = (r[i] - c[i] * r[i + 1]) / b[i];
        u[i] = (u[i] - c[i] * u[i + 1]) / b[i];
    }
    const double k = kFaraday * mP.area * d;
    const double g0 = k * gradient(r), g1 = k * gradient(u);
    const double f = kFaraday / (kGas * mP.temperature);
    const double rs = mP.solutionOhms;
    const double cdl = mP.doubleLayer * mP.area;
    auto surface = [&](double x) { return mP.concentration / (1.0 + std::exp(std::clamp(f * (x - mP.e0), -200.0, 200.0))); };
    // The reactions' conductance at x: how much more current the Nernst surface draws a volt.
    auto faradaicSlope = [&](double x) {
        const double t = std::exp(std::clamp(f * (x - mP.e0), -200.0, 200.0));
        return -g1 * mP.concentration * f * t / ((1 + t) * (1 + t));
    };
    // The interface potential that balances the current through the solution against the
    // faradaic current of the Nernst surface value and the double layer's charging at q a
    // volt. The balance falls with x: more current through the solution below, more taken above.
    auto solve = [&](double q) {
        auto balance = [&](double x) { return (e - x) / rs - g0 - g1 * surface(x) - q * (x - mLastE); };
        auto slope = [&](double x) { return -1.0 / rs - faradaicSlope(x) - q; };
        double lo = e - 0.01, hi = e + 0.01;
        for (int i = 0; i < 64 && balance(lo) < 0; ++i)
            lo -= 2 * (hi - lo);
        for (int i = 0; i < 64 && balance(hi) > 0; ++i)
            hi += 2 * (hi - lo);
        // Newton's steps inside the bracket, halving it where a step would leave it.
        double x = std::clamp(mHaveE ? mLastE : e, lo, hi);
        for (int i = 0; i < 100; ++i) {
            const double fx = balance(x);
            if (fx > 0)
                lo = x;
            else
                hi = x;
            double next = x - fx / slope(x);
            if (!(next > lo && next < hi))
                next = 0.5 * (lo + hi);
            if (std::fabs(next - x) < 1e-13)
                break;
            x = next;
        }
        return x;
    };
    double x = e;
    mChargedBeyondEnd = 0.0;
    if (!mHaveE) {
        x = solve(0.0);
    } else {
        // The discharge conductance at the start of the step, then again at its end.
        x = solve(chargingPerVolt(cdl, 1.0 / rs + faradaicSlope(mLastE), dt));
        const double q = chargingPerVolt(cdl, 1.0 / rs + faradaicSlope(x), dt);
        x = solve(q);
        mChargedBeyondEnd = (cdl / dt - q) * (x - mLastE);
    }
    const double cs = surface(x);
    for (std::size_t i = 0; i < n; ++i)
        mC[i] = r[i] + cs * u[i];
    return x;
}

void RedoxCell::convect(double dt)
{
    if (!(dt > 0))
        return;
    const double layer = mStirring ? mP.stirredLayer : mP.convectionLayer;
    const double kept = mStirring ? 0.0 : std::exp(-dt / mP.convectionSeconds);
    for (std::size_t i = 0; i < mX.size(); ++i)
        if (mX[i] > layer)
            mC[i] = mP.concentration + (mC[i] - mP.concentration) * kept;
}

double RedoxCell::stepPotentiostatic(double e, double dt)
{
    mChargedBeyondEnd = 0.0;
    if (dt <= 0)
        return faradaicCurrent();
    convect(dt);
    if (mP.solutionOhms > 0) {
        const double x = diffuseBehindSolution(e, dt);
        mLastE = x;
        mHaveE = true;
        return (e - x) / mP.solutionOhms;
    }
    const double f = kFaraday / (kGas * mP.temperature);
    // Nernst: O/R = exp(f (E - E0)), O + R = bulk everywhere with equal diffusion.
    const double theta = std::exp(std::clamp(f * (e - mP.e0), -200.0, 200.0));
    diffuse(dt, true, mP.concentration / (1.0 + theta), 0.0);
    const double charging = mHaveE ? mP.doubleLayer * mP.area * (e - mLastE) / dt : 0.0;
    mChargedBeyondEnd = 0.0;
    mLastE = e;
    mHaveE = true;
    return faradaicCurrent() + charging;
}

double RedoxCell::stepGalvanostatic(double i, double dt)
{
    const double flux = i / (kFaraday * mP.area); // mol/(cm2 s) of R consumed
    convect(dt);
    if (dt > 0)
        diffuse(dt, false, 0.0, flux);
    const double cr = std::clamp(mC[0], 1e-12 * mP.concentration, mP.concentration);
    const double co = std::max(mP.concentration - cr, 1e-12 * mP.concentration);
    const double f = kFaraday / (kGas * mP.temperature);
    mC[0] = cr;
    const double e = std::clamp(mP.e0 + std::log(co / cr) / f, -12.8, 12.8);
    mLastE = e;
    mHaveE = true;
    return e + i * std::max(mP.solutionOhms, 0.0);
}

BatteryCell::BatteryCell(BatteryParams p) : mP(p), mSoc(p.initialCharge) {}

void BatteryCell::reset()
{
    mSoc = mP.initialCharge;
    mVp = 0.0;
}

double BatteryCell::openCircuit() const
{
    // Steep near empty and full, flat in between, as intercalation electrodes are.
    const double s = std::clamp(mSoc, 0.0, 1.0);
    const double span = mP.fullVolts - mP.emptyVolts;
    return mP.emptyVolts + span * (0.15 + 0.7 * s) + 0.03 * std::log((s + 1e-3) / (1.0 - s + 1e-3)) * span / 1.2;
}

double BatteryCell::openCircuitSlope() const
{
    const double s = std::clamp(mSoc, 0.0, 1.0);
    const double span = mP.fullVolts - mP.emptyVolts;
    const double perCharge = span * 0.7 + 0.03 * span / 1.2 * (1.0 / (s + 1e-3) + 1.0 / (1.0 - s + 1e-3));
    return perCharge / (mP.capacityAh * 3600.0);
}

std::optional<std::complex<double>> BatteryCell::closedFormImpedance(double omega, double, double) const
{
    using C = std::complex<double>;
    const C jw(0.0, omega);
    return mP.ohms + mP.polarisationOhms / (1.0 + jw * mP.polarisationOhms * mP.polarisationFarads)
           + openCircuitSlope() / jw;
}

void BatteryCell::charge(double i, double dt)
{
    mSoc = std::clamp(mSoc + i * dt / (mP.capacityAh * 3600.0), 0.0, 1.0);
    const double tau = mP.polarisationOhms * mP.polarisationFarads;
    const double vInf = i * mP.polarisationOhms;
    mVp = vInf + (mVp - vInf) * std::exp(-dt / tau);
}

double BatteryCell::stepGalvanostatic(double i, double dt)
{
    const double sign = mP.reversed ? -1.0 : 1.0;
    const double own = sign * i;
    charge(own, dt);
    return sign * (openCircuit() + mVp + own * mP.ohms);
}

double BatteryCell::stepPotentiostatic(double e, double dt)
{
    // The ohmic drop sets the current at the start of the step; the charge it moves
    // shifts the voltages for the next one.
    const double sign = mP.reversed ? -1.0 : 1.0;
    const double i = (sign * e - openCircuit() - mVp) / mP.ohms;
    charge(i, dt);
    return sign * i;
}

BatteryParams quickBattery()
{
    BatteryParams p;
    p.capacityAh = 0.05e-3;
    p.polarisationFarads = 1.0;
    return p;
}

BatteryParams reversedBattery()
{
    BatteryParams p;
    p.emptyVolts = 0.03;
    p.fullVolts = 0.03;
    p.reversed = true;
    return p;
}

NoiseCell::NoiseCell(double restE, double polarisationOhms, double noiseAmps, double cornerHz, unsigned seed)
    : mRest(restE), mRp(polarisationOhms), mSigma(noiseAmps), mCorner(cornerHz), mSeed(seed), mState(seed)
{
}

void NoiseCell::reset()
{
    mState = mSeed;
    mNoise = 0.0;
}

double NoiseCell::fluctuation(double dt)
{
    // Gaussian steps (sum of uniforms) through a first-order low pass: the spectrum is
    // flat below the corner and falls as 1/f^2 above it, with the given rms.
    auto uniform = [this] {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(mState >> 11) / 9007199254740992.0;
    };
    double g = -6.0;
    for (int k = 0; k < 12; ++k)
        g += uniform();
    const double a = std::exp(-2.0 * M_PI * mCorner * std::max(dt, 1e-6));
    mNoise = a * mNoise + std::sqrt(1.0 - a * a) * mSigma * g;
    return mNoise;
}

double NoiseCell::stepPotentiostatic(double e, double dt)
{
    return (e - mRest) / mRp + fluctuation(dt);
}

double NoiseCell::stepGalvanostatic(double i, double dt)
{
    // The fluctuating current flows through the polarisation resistance.
    return mRest + (i - fluctuation(dt)) * mRp;
}

double PittingCell::passive()
{
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = static_cast<double>(mState >> 11) / 9007199254740992.0;
    return mP.passiveAmps * (1.0 + mP.relativeNoise * (2.0 * u - 1.0));
}

double PittingCell::stepPotentiostatic(double e, double)
{
    const double base = passive();
    if (e < mP.rest)
        return -base; // cathodic below rest
    if (e <= mP.breakdown)
        return base;
    return base * std::pow(10.0, std::min((e - mP.breakdown) / mP.voltsPerDecade, mP.decades));
}

double PittingCell::stepGalvanostatic(double i, double)
{
    const double base = passive();
    if (i <= 0)
        return mP.rest + std::max(i / base, -1.0) * 0.05;
    if (i <= base)
        return mP.rest + (i / base) * (mP.breakdown - mP.rest);
    return mP.breakdown + mP.voltsPerDecade * std::min(std::log10(i / base), mP.decades);
}

double CorrosionCell::faradaic(double e) const
{
    const double eta = e - mP.ecorr;
    return mP.icorr * mP.area * (std::pow(10.0, eta / mP.ba) - std::pow(10.0, -eta / mP.bc));
}

std::optional<std::complex<double>> CorrosionCell::closedFormImpedance(double omega, double, double) const
{
    return std::max(mP.ohms, 0.0) + 1.0 / std::complex<double>(faradaicSlope(mE), omega * mP.doubleLayer * mP.area);
}

double CorrosionCell::faradaicSlope(double e) const
{
    const double eta = e - mP.ecorr;
    return mP.icorr * mP.area * std::log(10.0)
           * (std::pow(10.0, eta / mP.ba) / mP.ba + std::pow(10.0, -eta / mP.bc) / mP.bc);
}

template <typename Lead>
double CorrosionCell::settle(double dt, Lead lead, double leadConductance)
{
    // Implicit in the step: the lead's current feeds the reactions and charges the double
    // layer, q (x - mE) = lead(x) - faradaic(x), q such that the charge decays over the step
    // as it does through the lead and the reactions (their conductance at the start of the
    // step, then at its end). The balance falls with x, so halving its bracket finds the
    // root at any step length.
    const double c = mP.doubleLayer * mP.area;
    auto solve = [&](double q) {
        auto balance = [&](double x) { return lead(x) - faradaic(x) - q * (x - mE); };
        double lo = mE - 0.05, hi = mE + 0.05;
        for (int i = 0; i < 64 && balance(lo) < 0; ++i)
            lo -= 2 * (hi - lo);
        for (int i = 0; i < 64 && balance(hi) > 0; ++i)
            hi += 2 * (hi - lo);
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            if (balance(mid) > 0)
                lo = mid;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    };
    mChargedBeyondEnd = 0.0;
    if (!(dt > 0))
        return solve(0.0);
    const double first = solve(chargingPerVolt(c, leadConductance + faradaicSlope(mE), dt));
    const double q = chargingPerVolt(c, leadConductance + faradaicSlope(first), dt);
    const double x = solve(q);
    mChargedBeyondEnd = (c / dt - q) * (x - mE);
    return x;
}

double CorrosionCell::stepPotentiostatic(double e, double dt)
{
    if (mP.ohms <= 0) {
        // The lead on the interface: the double layer charges at once.
        const double charging = dt > 0 ? mP.doubleLayer * mP.area * (e - mE) / dt : 0.0;
        mE = e;
        mChargedBeyondEnd = 0.0;
        return faradaic(e) + charging;
    }
    mE = settle(dt, [&](double x) { return (e - x) / mP.ohms; }, 1.0 / mP.ohms);
    return (e - mE) / mP.ohms;
}

double CorrosionCell::stepGalvanostatic(double i, double dt)
{
    mE = settle(dt, [i](double) { return i; }, 0.0);
    return mE + i * std::max(mP.ohms, 0.0);
}

double LowPassNoise::next(double dt)
{
    auto uniform = [this] {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(mState >> 11) / 9007199254740992.0;
    };
    double g = -6.0; // the sum of twelve uniforms, near enough a unit Gaussian
    for (int k = 0; k < 12; ++k)
        g += uniform();
    const double a = std::exp(-2.0 * M_PI * mCorner * std::max(dt, 1e-6));
    mValue = a * mValue + std::sqrt(1.0 - a * a) * mRms * g;
    return mValue;
}

void LowPassNoise::reset()
{
    mState = mSeed;
    mValue = 0.0;
}

GalvanicCoupleCell::GalvanicCoupleCell(GalvanicCoupleParams p)
    // The two noises come from unrelated streams of the one seed.
    : mP(p), mCurrentNoise(p.currentNoiseAmps, p.cornerHz, p.seed),
      mPotentialNoise(p.potentialNoiseVolts, p.cornerHz, ~static_cast<std::uint64_t>(p.seed) * 0x9E3779B97F4A7C15ULL),
      mE(p.potential)
{
}

void GalvanicCoupleCell::reset()
{
    mCurrentNoise.reset();
    mPotentialNoise.reset();
    mT = 0.0;
    mI = 0.0;
    mE = mP.potential;
}

void GalvanicCoupleCell::advance(double dt)
{
    if (dt > 0)
        mT += dt;
    mI = meanCurrent() + mCurrentNoise.next(dt);
    mE = mP.potential + mPotentialNoise.next(dt);
}

double GalvanicCoupleCell::stepPotentiostatic(double, double dt)
{
    advance(dt);
    return mI;
}

double GalvanicCoupleCell::stepGalvanostatic(double i, double dt)
{
    advance(dt);
    // The forced current replaces the coupling current over the coupling resistance.
    return mE + (i - mI) * mP.ohms;
}

double RotatingDiskCell::levich(double rpm) const
{
    const double w = std::max(rpm, 0.0) * 2 * 3.14159265358979 / 60; // rad/s
    return 0.620 * kFaraday * mP.area * std::pow(mP.diffusion, 2.0 / 3) * std::sqrt(w) *
           std::pow(mP.viscosity, -1.0 / 6) * mP.concentration;
}

double RotatingDiskCell::stepPotentiostatic(double e, double)
{
    const double f = kFaraday / (kGas * mP.temperature);
    const double x = std::clamp(-(e - mP.e0) * f, -700.0, 700.0);
    return levich(mRpm) / (1 + std::exp(x));
}

double RotatingDiskCell::stepGalvanostatic(double i, double)
{
    const double limit = levich(mRpm);
    if (limit <= 0)
        return restPotential();
    const double q = std::clamp(i / limit, 1e-9, 1 - 1e-9);
    return mP.e0 + kGas * mP.temperature / kFaraday * std::log(q / (1 - q));
}

std::unique_ptr<Cell> makeCell(const std::string& name, double ohms)
{
    if (name == "disk")
        return std::make_unique<RotatingDiskCell>();
    if (name == "corrosion")
        return std::make_unique<CorrosionCell>();
    if (name == "pitting")
        return std::make_unique<PittingCell>();
    if (name == "battery")
        return std::make_unique<BatteryCell>();
    if (name == "battery-reversed")
        return std::make_unique<BatteryCell>(reversedBattery());
    if (name == "noise")
        return std::make_unique<NoiseCell>();
    if (name == "couple")
        return std::make_unique<GalvanicCoupleCell>();
    if (name == "rc")
        return std::make_unique<RcCell>(ohms, 10e-6);
    if (name == "redox")
        return std::make_unique<RedoxCell>();
    if (name == "randles")
        return std::make_unique<ImpedanceCell>();
    if (name == "resistor")
        return std::make_unique<ResistorCell>(ohms);
    return nullptr;
}

} // namespace kvn::sim

namespace kvn::sim {

double ImpedanceCell::spaceCharge(double e) const
{
    constexpr double q = 1.602176634e-19, eps0 = 8.8541878128e-12, kT = 0.025693; // C, F/m, eV at 298.15 K
    const double n = mC.donors * 1e6, a = mC.area * 1e-4;                            // m^-3, m2
    // Towards the flat band the depletion layer vanishes: the capacitance is held at its
    // value a millivolt above it.
    const double u = std::max(e - mC.flatBand - kT, 1e-3);
    return std::sqrt(q * mC.permittivity * eps0 * n * a * a / (2 * u));
}

std::complex<double> ImpedanceCell::impedance(double omega, double e, double t) const
{
    using C = std::complex<double>;
    const C jw(0.0, omega);
    C z(mC.rs, 0.0);
    switch (mC.kind) {
    case ImpedanceCircuit::Kind::Resistor:
        break;
    case ImpedanceCircuit::Kind::SeriesRParallelRC:
        z += 1.0 / (jw * mC.c + 1.0 / mC.r);
        break;
    case ImpedanceCircuit::Kind::Randles: {
        // The Warburg element: sigma (1 - j) / sqrt(omega); it blocks at zero frequency.
        C faradaic(mC.r, 0.0);
        if (omega > 0)
            faradaic += mC.sigma * C(1.0, -1.0) / std::sqrt(omega);
        z += 1.0 / (jw * mC.c + 1.0 / faradaic);
        break;
    }
    case ImpedanceCircuit::Kind::SpaceCharge:
        z += 1.0 / (jw * spaceCharge(e) + 1.0 / mC.r);
        break;
    case ImpedanceCircuit::Kind::GrowingFilm:
        z += 1.0 / (jw * mC.c + 1.0 / (mC.r + mC.growth * t));
        break;
    }
    if (mC.leakOhms > 0)
        z = 1.0 / (1.0 / z + 1.0 / mC.leakOhms);
    return z;
}

double ImpedanceCell::dcConductance() const
{
    double g = 0;
    if (mC.kind == ImpedanceCircuit::Kind::Resistor)
        g = 1.0 / mC.rs;
    else if (mC.kind == ImpedanceCircuit::Kind::SeriesRParallelRC || mC.kind == ImpedanceCircuit::Kind::SpaceCharge)
        g = 1.0 / (mC.rs + mC.r);
    if (mC.leakOhms > 0)
        g += 1.0 / mC.leakOhms;
    return g;
}

double ImpedanceCell::stepGalvanostatic(double i, double)
{
    const double g = dcConductance();
    return g > 0 ? mC.rest + i / g : mC.rest;
}

} // namespace kvn::sim
