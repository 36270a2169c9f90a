/*
 * Fits a least-squares line from one pass of single-precision sums, working with their means and
 * writing slope and intercept only once the slope proves finite.
 */
#include "analysis/line_fit.h"

#include <cmath>
#include <cstddef>

namespace kvn::analysis {

bool LineFitLeastSquares(std::span<const float> x, std::span<const float> y, LineFit& fit)
{
    const std::size_t n = x.size() < y.size() ? x.size() : y.size();
    if (n == 0)
        return false;
    bool twoDifferent = false;
    float sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        twoDifferent = twoDifferent || x[i] != x[0];
        sx += x[i];
        sy += y[i];
        sxy += x[i] * y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
    }
    if (!twoDifferent)
        return false;
    const float count = static_cast<float>(n);
    const float mx = sx / count, my = sy / count, mxy = sxy / count, mxx = sxx / count,
                myy = syy / count;
    const float denominator = mx * mx - mxx;
    // Distinct x can still round to a zero spread in single precision.
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    // For the points (0,1) and (1,3) the means are mx 0.5, my 2, mxy 1.5 and mxx 0.5, so the slope
    // is (1 - 1.5) / (0.25 - 0.5) = 2 and the intercept 2 - 0.5 * 2 = 1.
    const float slope = (mx * my - mxy) / denominator;
    if (!std::isfinite(slope))
        return false;
    fit.slope = slope;
    fit.intercept = my - mx * slope;
    const float spread = (mxx - mx * mx) * (myy - my * my);
    if (spread > 0 && std::isfinite(spread))
        fit.r = (mxy - mx * my) / std::sqrt(spread);
    return true;
}

} // namespace kvn::analysis
