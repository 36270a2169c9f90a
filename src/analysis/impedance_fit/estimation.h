#pragma once

// The initial estimate of a circuit's elements, read off the Nyquist plot of the measured
// spectrum: the characteristic points of its arcs, resistances from the real axis, and
// capacitances, exponents and constant-phase values from the closed-form relations of an
// RC or R-CPE arc. A quantity whose division or root fails comes back as NaN, so that the
// caller keeps what it had.

#include "analysis/impedance_fit/circuit.h"

#include <cstdint>

namespace kvn {
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis::impedance_fit {

// The measured spectrum of technique 131: frequency, 1/|Z| and phase in the work arrays.
class Spectrum {
public:
    Spectrum(const WorkCurves& work, std::int32_t count);
    // The points that can be read: the count, limited by the arrays.
    std::int32_t count() const { return mCount; }
    // Zm(i) = (cos(phase) / value, sin(phase) / value); NaN for a point outside the data.
    Impedance Zm(std::int32_t i) const;
    // 6.28318530717958 × frequency of point i; NaN outside the data.
    double omega(std::int32_t i) const;

private:
    const WorkCurves& mWork;
    std::int32_t mCount;
};

// The point indexes of the arcs; a search that finds nothing leaves its index as it was.
struct ArcPoints {
    std::int32_t mPtFirst = 0, mPtApex = 0, mPtArcEnd = 0, mPtMid = 0, mPtLast = 0;
};

struct Point {
    double x = 0, y = 0;
};

void LocateSingleArc(const Spectrum& s, ArcPoints& p);
void LocateTwoArcs(const Spectrum& s, ArcPoints& p);

// C of an R parallel C arc of diameter R behind Rs through point k.
double EstimateCapacitance(const Spectrum& s, double Rs, double R, std::int32_t k);
// The index of the largest -Im over a..b (a later point only when strictly larger).
std::int32_t FindApex(const Spectrum& s, std::int32_t a, std::int32_t b);
double EstimateDiameter(const Spectrum& s, std::int32_t a, std::int32_t b);
// n of a depressed arc of diameter R whose apex is point k.
double EstimateExponent(const Spectrum& s, std::int32_t k, double R);
// Y of an R parallel CPE arc of exponent n behind Rs through point k.
double EstimateCpeValue(const Spectrum& s, std::int32_t k, double Rs, double R, double n);

double SafeRatio(double dx, double dy);
// The crossing of the perpendicular bisectors of P1P2 and P2P3.
Point CircleCentre(double x1, double y1, double x2, double y2, double x3, double y3);

} // namespace kvn::analysis::impedance_fit
