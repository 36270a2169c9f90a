#pragma once

#include <memory>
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
    // Forces the current i for dt seconds; returns the electrode potential at the end.
    virtual double stepGalvanostatic(double i, double dt) = 0;
    // The potential the cell settles at with no current.
    virtual double restPotential() const = 0;
    // Back to the state of a freshly filled cell.
    virtual void reset() = 0;
};

// A plain resistor from the working electrode to a reference at restE.
class ResistorCell : public Cell {
public:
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
};

class RedoxCell : public Cell {
public:
    explicit RedoxCell(RedoxParams p = {});
    double stepPotentiostatic(double e, double dt) override;
    double stepGalvanostatic(double i, double dt) override;
    double restPotential() const override;
    void reset() override;
    const RedoxParams& params() const { return mP; }
    // Surface concentration of R, mol/cm3.
    double surfaceR() const { return mC.front(); }

private:
    // One implicit diffusion step; the surface either fixed (dirichlet) or fed by a flux.
    void diffuse(double dt, bool fixedSurface, double surfaceValue, double flux);
    double faradaicCurrent() const;

    RedoxParams mP;
    std::vector<double> mX; // grid, expanding away from the electrode
    std::vector<double> mC; // concentration of R on the grid
    double mLastE;
    bool mHaveE = false;
};

// Names the cells the program can be started with: "resistor", "rc", "redox".
std::unique_ptr<Cell> makeCell(const std::string& name, double ohms = 10000.0);

} // namespace kvn::sim
