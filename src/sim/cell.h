#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvn::sim {

// What sits between the working and the reference electrode. Potentials in V, currents
// in A with anodic (oxidising) current positive, times in s.
class Cell {
public:
    virtual ~Cell() = default;
    // Holds the electrode at e for dt seconds; returns the current at the end of the step.
    virtual double stepPotentiostatic(double e, double dt) = 0;
    // The mean current of the last potentiostatic step, whose end current was `end`: more
    // than it for a double layer that charged within the step and was all but charged at its
    // end. What a converter takes over its interval, and a sine stepped coarser than the
    // layer charges.
    virtual double meanOfLastStep(double end) const { return end; }
    // Forces the current i for dt seconds; returns the electrode potential at the end.
    virtual double stepGalvanostatic(double i, double dt) = 0;
    // The potential the cell settles at with no current.
    virtual double restPotential() const = 0;
    // The rotation of a rotating disk electrode, rpm (cells without one ignore it).
    virtual void setRotation(double /*rpm*/) {}
    // The stirrer in the solution runs (cells without a solution to stir ignore it).
    virtual void setStirring(bool /*on*/) {}
    // Back to the state of a freshly filled cell.
    virtual void reset() = 0;
    // A cell that sets the working lead's potential itself whatever is applied (two
    // electrodes coupled through the zero-resistance ammeter) says so here; the
    // instrument then records this potential instead of the applied one.
    virtual std::optional<double> ownPotential() const { return std::nullopt; }
    // A copy of the cell as it is now, to be driven apart from it.
    virtual std::unique_ptr<Cell> clone() const = 0;

    // The small-signal impedance about the bias e at the angular frequency omega (Ω), for
    // a cell whose circuit gives it in closed form at its present state; t is the time it
    // has sat in the instrument. The others answer nothing: their response is the model's
    // own, linearisedAdmittance.
    virtual std::optional<std::complex<double>> closedFormImpedance(double /*omega*/, double /*e*/,
                                                                    double /*t*/) const
    {
        return std::nullopt;
    }
    // The small-signal admittance about the bias e at the angular frequency omega (S), as
    // the model itself answers from its present state: copies of the cell held at e with a
    // small sine added and subtracted, stepped finely through whole periods, the
    // fundamental of the difference of their currents. What does not follow the potential
    // (noise, drift, the decay of the direct current) is the same in both and drops out.
    std::complex<double> linearisedAdmittance(double omega, double e) const;

    // A slow linear drift of the background current, ampsPerSecond (0, the default, is
    // none): the current measured grows by that much every second of the cell's life, so
    // that the order of the cycles of a long run can be read from its data.
    void setBackgroundDrift(double ampsPerSecond) { mDrift = ampsPerSecond; }
    double backgroundCurrent() const { return mDrift * mAge; }
    // s the cell has been held or left open.
    double age() const { return mAge; }
    // What the instrument sees: the cell's own response plus the background current.
    double measurePotentiostatic(double e, double dt);
    double measureGalvanostatic(double i, double dt);

private:
    void age(double dt);
    double mDrift = 0.0;
    double mAge = 0.0; // s the cell has been held or left open
};

// A plain resistor from the working electrode to a reference at restE.
class ResistorCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<ResistorCell>(*this); }
    std::optional<std::complex<double>> closedFormImpedance(double, double, double) const override { return mR; }
    explicit ResistorCell(double ohms, double restE = 0.0) : mR(ohms), mRest(restE) {}
    double stepPotentiostatic(double e, double) override { return (e - mRest) / mR; }
    double stepGalvanostatic(double i, double) override { return mRest + i * mR; }
    double restPotential() const override { return mRest; }
    void reset() override {}

private:
    double mR;
    double mRest;
};

// A solution resistance in series with a capacitor that leaks through a parallel
// resistance: the charging transient of a blocking electrode.
class RcCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<RcCell>(*this); }
    // Rs in series with C, which the leak shunts.
    std::optional<std::complex<double>> closedFormImpedance(double omega, double, double) const override;
    RcCell(double seriesOhms, double farads, double leakOhms = 1e9);
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return 0.0; }
    void reset() override { mVc = 0.0; }
    double capacitorVoltage() const { return mVc; }

private:
    double mRs;
    double mC;
    double mRp;
    double mVc = 0.0;
};

// An electrode whose open-circuit potential relaxes from an offset to its rest value with a
// time constant once it is let go, drifts linearly and carries potential noise; under control it is a plain
// resistance to that potential. Gives the open-circuit curves that move, limits that can be
// crossed, and the drift and stability of the open-circuit monitor.
struct RelaxingParams {
    double rest = -0.3;        // V
    double offset = 0.05;      // V above the rest at the start
    double tau = 2.0;          // s
    double driftPerSecond = 0; // V/s
    double noiseVolts = 0;     // rms
    double ohms = 10000;
    std::uint32_t seed = 1;
};
class RelaxingCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<RelaxingCell>(*this); }
    // Under control the electrode is its resistance to the moving open-circuit potential.
    std::optional<std::complex<double>> closedFormImpedance(double, double, double) const override { return mP.ohms; }
    explicit RelaxingCell(RelaxingParams p = {});
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.rest; }
    void reset() override;
    double elapsed() const { return mT; }

private:
    double openCircuit();
    RelaxingParams mP;
    double mT = 0;     // the cell's life, for the drift
    double mOpenT = 0; // since the electrode was last let go
    std::uint32_t mRandom;
};

// A reversible one-electron couple O + e = R under semi-infinite linear diffusion,
// starting with only R in solution, plus the double-layer charging current. Gives the
// peak-shaped sweeps and Cottrell decays of a real electrode.
struct RedoxParams {
    double e0 = 0.2;           // formal potential, V
    double concentration = 1e-6; // bulk R, mol/cm3 (1 mM)
    double diffusion = 1e-5;   // cm2/s, the same for O and R
    double area = 0.0707;      // cm2 (3 mm disc)
    double doubleLayer = 20e-6; // F/cm2
    double temperature = 298.15; // K
    // Between the working lead and the interface; small enough that a sweep of tenths of
    // a volt a second stays reversible.
    double solutionOhms = 10;
    // A quiescent cell is not still: natural convection renews the solution beyond a layer
    // of a few tenths of a millimetre with a time constant of seconds, so that within about
    // a minute the depletion a run left is gone. A running stirrer renews everything beyond
    // a thin Nernst layer at once.
    double convectionLayer = 0.03;  // cm
    double convectionSeconds = 10;  // s
    double stirredLayer = 0.002;    // cm
};

class RedoxCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<RedoxCell>(*this); }
    explicit RedoxCell(RedoxParams p = {});
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override;
    void reset() override;
    const RedoxParams& params() const { return mP; }
    // Surface concentration of R, mol/cm3.
    double surfaceR() const { return mC.front(); }
    void setStirring(bool on) override { mStirring = on; }
    double meanOfLastStep(double end) const override { return end + mChargedBeyondEnd; }

private:
    double mChargedBeyondEnd = 0.0; // A: the double layer's mean charging less its end current
    // The solution beyond the convection layer (the stirred layer while the stirrer runs)
    // renewed for dt seconds.
    void convect(double dt);
    bool mStirring = false;
    // One implicit diffusion step; the surface either fixed (dirichlet) or fed by a flux.
    void diffuse(double dt, bool fixedSurface, double surfaceValue, double flux);
    // One implicit step with the surface at the Nernst value of an interface potential
    // the solution resistance and the double layer decide in the same step: the interface
    // potential.
    double diffuseBehindSolution(double e, double dt);
    double faradaicCurrent() const;
    double gradient(const std::vector<double>& c) const;

    RedoxParams mP;
    std::vector<double> mX; // grid, expanding away from the electrode
    std::vector<double> mC; // concentration of R on the grid
    std::vector<double> mA, mB, mCc, mR; // tridiagonal rows of a step
    std::vector<double> mUnit;           // the step's answer to a unit surface value
    double mLastE = 0.0;                 // interface potential of the last step
    bool mHaveE = false;
};

// A rechargeable cell for the charge/discharge techniques: an open-circuit voltage that
// follows the state of charge, an ohmic resistance and one polarisation RC. Anodic
// current (into the positive electrode at the working lead) charges it.
struct BatteryParams {
    double capacityAh = 0.01;     // 10 mAh
    double emptyVolts = 3.0;      // open-circuit voltage at 0 % and 100 %
    double fullVolts = 4.2;
    double ohms = 0.5;            // ohmic resistance
    double polarisationOhms = 0.3;
    double polarisationFarads = 100.0;
    double initialCharge = 0.5;   // state of charge at the start, 0-1
    // The leads on the wrong terminals: the instrument reads the negated voltage and its
    // forced current flows the other way through the cell.
    bool reversed = false;
};

// A battery of a few seconds' capacity at milliamperes, so that a short virtual run
// reaches the charge and discharge limits: 0.05 mAh from 3.0 to 4.2 V.
BatteryParams quickBattery();
// A flat cell left at 0.03 V whose leads are swapped: it reads -0.03 V.
BatteryParams reversedBattery();

class BatteryCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<BatteryCell>(*this); }
    // The ohmic resistance, the polarisation RC and the capacity, whose charge moves the
    // open-circuit voltage by its slope at the present state of charge.
    std::optional<std::complex<double>> closedFormImpedance(double omega, double, double) const override;
    explicit BatteryCell(BatteryParams p = {});
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.reversed ? -openCircuit() : openCircuit(); }
    void reset() override;
    double stateOfCharge() const { return mSoc; }
    double openCircuit() const;
    // dV/dQ of the open-circuit voltage at the present state of charge (V/C).
    double openCircuitSlope() const;

private:
    void charge(double i, double dt);
    BatteryParams mP;
    double mSoc;
    double mVp = 0.0; // voltage over the polarisation RC
};

// A corroding electrode at rest for the noise technique: a polarisation resistance and
// random current fluctuations with a corner frequency, reproducible from the seed.
class NoiseCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<NoiseCell>(*this); }
    NoiseCell(double restE = -0.45, double polarisationOhms = 1e5, double noiseAmps = 2e-9,
              double cornerHz = 1.0, unsigned seed = 212);
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mRest; }
    void reset() override;

private:
    double fluctuation(double dt);
    double mRest, mRp, mSigma, mCorner;
    unsigned mSeed;
    std::uint64_t mState;
    double mNoise = 0.0;
};

// Gaussian noise through a first-order low pass, reproducible from its seed: flat below the
// corner frequency, falling as 1/f^2 above it, with the given rms.
class LowPassNoise {
public:
    LowPassNoise(double rms, double cornerHz, std::uint64_t seed) : mRms(rms), mCorner(cornerHz), mSeed(seed), mState(seed) {}
    double next(double dt);
    void reset();

private:
    double mRms, mCorner;
    std::uint64_t mSeed, mState;
    double mValue = 0.0;
};

// Two dissimilar metals joined through the zero-resistance ammeter: the coupling current has
// a mean that drifts and its own noise, the couple's mixed potential another noise. The
// applied potential does not move either; a current forced through the couple shifts its
// potential over the coupling resistance.
struct GalvanicCoupleParams {
    double potential = -0.5;          // V, the couple's mixed potential
    double meanAmps = 0.0;            // coupling current at the start
    double driftAmpsPerSecond = 0.0;  // how the mean moves
    double currentNoiseAmps = 2e-9;   // rms
    double potentialNoiseVolts = 1e-4; // rms
    double cornerHz = 1.0;            // of both noises
    double ohms = 1e4;                // coupling resistance
    std::uint32_t seed = 211;
};

class GalvanicCoupleCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<GalvanicCoupleCell>(*this); }
    explicit GalvanicCoupleCell(GalvanicCoupleParams p = {});
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.potential; }
    void reset() override;
    std::optional<double> ownPotential() const override { return mE; }
    // The coupling current's mean at the cell's present age, A.
    double meanCurrent() const { return mP.meanAmps + mP.driftAmpsPerSecond * mT; }
    const GalvanicCoupleParams& params() const { return mP; }

private:
    void advance(double dt);
    GalvanicCoupleParams mP;
    LowPassNoise mCurrentNoise, mPotentialNoise;
    double mT = 0.0;
    double mI = 0.0; // coupling current and potential of the last step
    double mE;
};

// A passive metal that pits: a small, noisy passive current below the breakdown potential,
// rising a decade every few millivolts above it until the pit current saturates.
struct PittingParams {
    double rest = -0.2;            // V
    double breakdown = 0.3;        // V
    double passiveAmps = 1e-6;
    double relativeNoise = 0.1;    // of the passive current
    double voltsPerDecade = 0.0025;
    double decades = 4;            // rise of the pit current
    unsigned seed = 106;
};

class PittingCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<PittingCell>(*this); }
    explicit PittingCell(PittingParams p = {}) : mP(p), mState(p.seed) {}
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.rest; }
    void reset() override { mState = mP.seed; }
    const PittingParams& params() const { return mP; }

private:
    double passive();
    PittingParams mP;
    std::uint64_t mState;
};

// A corroding metal at its mixed potential: the anodic dissolution and the cathodic
// reduction each follow their Tafel line, i = icorr * area * (10^(eta/ba) - 10^(-eta/bc)) with
// eta = E - Ecorr at the interface, which a double layer separates from the solution and a
// small solution resistance from the working lead.
struct CorrosionParams {
    double ecorr = -0.45;        // corrosion potential, V
    double icorr = 1e-6;         // corrosion current density, A/cm2
    double ba = 0.05, bc = 0.07; // anodic and cathodic Tafel slopes, V/decade
    double area = 1.0;           // cm2
    double doubleLayer = 20e-6;  // F/cm2
    double ohms = 1.0;           // solution resistance; 0 puts the lead on the interface
};

class CorrosionCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<CorrosionCell>(*this); }
    // The solution resistance and the double layer across the polarisation resistance of
    // both Tafel lines at the present interface potential.
    std::optional<std::complex<double>> closedFormImpedance(double omega, double, double) const override;
    explicit CorrosionCell(CorrosionParams p = {}) : mP(p), mE(p.ecorr) {}
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.ecorr; }
    void reset() override { mE = mP.ecorr; }
    const CorrosionParams& params() const { return mP; }
    // The faradaic current at interface potential e, A.
    double faradaic(double e) const;
    double interfacePotential() const { return mE; }
    double meanOfLastStep(double end) const override { return end + mChargedBeyondEnd; }

private:
    double mChargedBeyondEnd = 0.0; // A: the double layer's mean charging less its end current
    // The interface potential at the end of a step of dt in which the current from the lead
    // is lead(x) at interface potential x (a falling function of x).
    template <typename Lead>
    double settle(double dt, Lead lead, double leadConductance);
    // The reactions' conductance at interface potential e, S.
    double faradaicSlope(double e) const;

    CorrosionParams mP;
    double mE; // interface potential
};

// A reversible couple R = O + e at a rotating disk, starting with only R in solution: the
// steady convective-diffusion current, anodic positive, i = iL / (1 + exp(-(E - E0) F / RT)),
// with the limiting current of Levich, iL = 0.620 n F A D^(2/3) w^(1/2) v^(-1/6) C, whose
// Nernst layer thins with the rotation rate as w^(-1/2). Quasi-steady: the layer follows the
// rotation at once, which holds for modulations slow against its time constant d^2 / D.
struct RotatingDiskParams {
    double e0 = 0.2;               // formal potential, V
    double concentration = 1e-6;   // bulk R, mol/cm3 (1 mM)
    double diffusion = 1e-5;       // cm2/s
    double viscosity = 0.01;       // kinematic, cm2/s
    double area = 0.196;           // cm2 (5 mm disc)
    double temperature = 298.15;   // K
};

class RotatingDiskCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<RotatingDiskCell>(*this); }
    explicit RotatingDiskCell(RotatingDiskParams p = {}) : mP(p) {}
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override { return mP.e0 - 0.3; }
    void reset() override { mRpm = 0; }
    void setRotation(double rpm) override { mRpm = rpm; }
    double rotation() const { return mRpm; }
    // The limiting current at a rotation rate, A.
    double levich(double rpm) const;
    const RotatingDiskParams& params() const { return mP; }

private:
    RotatingDiskParams mP;
    double mRpm = 0;
};

// A circuit whose small-signal impedance is known in closed form, for the AC impedance
// techniques: an impedance measurement takes its current from Z(jω) at the frequency the
// instrument plays. A leak resistance across the whole circuit lets a bias draw a direct
// current (the capacitive circuits block it otherwise).
struct ImpedanceCircuit {
    enum class Kind {
        Resistor,          // rs
        SeriesRParallelRC, // rs + (c ∥ r)
        Randles,           // rs + (c ∥ (r + Warburg sigma))
        // rs + (Csc(E) ∥ r): a semiconductor's space charge, 1/Csc² rising linearly with
        // the potential above the flat band (Mott-Schottky).
        SpaceCharge,
        GrowingFilm, // rs + (c ∥ (r + growth × t)), t the time the cell has sat in the instrument
    };
    Kind kind = Kind::Randles;
    double rs = 100;       // Ω
    double r = 1000;       // Ω, the charge-transfer or parallel resistance
    double c = 1e-6;       // F
    double sigma = 200;    // Ω s^-1/2
    double leakOhms = 0;   // 0: no leak
    double rest = 0;       // V, the potential the cell settles at with no current
    double flatBand = -0.5;   // V (SpaceCharge)
    double donors = 1e17;     // cm^-3
    double area = 1;          // cm2
    double permittivity = 10; // relative
    double growth = 0;        // Ω/s (GrowingFilm)
};

class ImpedanceCell : public Cell {
public:
    std::unique_ptr<Cell> clone() const override { return std::make_unique<ImpedanceCell>(*this); }
    std::optional<std::complex<double>> closedFormImpedance(double omega, double e, double t) const override
    {
        return impedance(omega, e, t);
    }
    explicit ImpedanceCell(ImpedanceCircuit c = {}) : mC(c) {}
    // Ω at the angular frequency (rad/s), the leak included, at the bias e (V) and the
    // time t (s) in the instrument for the circuits that depend on them.
    std::complex<double> impedance(double omega, double e = 0, double t = 0) const;
    // The space-charge capacitance at e (F).
    double spaceCharge(double e) const;
    // S at zero frequency: the circuit's own direct path and the leak.
    double dcConductance() const;
    double stepPotentiostatic(double e, double) override { return (e - mC.rest) * dcConductance(); }
    double stepGalvanostatic(double i, double) override;
    double restPotential() const override { return mC.rest; }
    void reset() override {}
    const ImpedanceCircuit& circuit() const { return mC; }

private:
    ImpedanceCircuit mC;
};

// Names the cells the program can be started with: "resistor", "rc", "redox",
// "battery", "noise", "couple", "pitting", "corrosion", "randles", "disk" (with its default values).
std::unique_ptr<Cell> makeCell(const std::string& name, double ohms = 10000.0);

} // namespace kvn::sim
