#pragma once

#include <span>

namespace kvn::analysis {

// A straight line y = slope * x + intercept and its correlation coefficient.
struct LineFit {
    float slope = 0;
    float intercept = 0;
    float r = 0;
};

// Least-squares line through the points, with the means (and every sum behind them) held in
// single precision, as the stored results were computed. The fit is renewed in place; what
// cannot be computed keeps its previous value: no line at all without two different x, and
// r alone when the heights are all equal (the root of zero or of a negative rounding
// residue). Returns whether slope and intercept were renewed. x and y have the same length.
bool LineFitLeastSquares(std::span<const float> x, std::span<const float> y, LineFit& fit);

} // namespace kvn::analysis
