/*
 * Differentiates and integrates a curve in place, with a step picked from kSteps by the kind of
 * technique. derivativeStep and integralStep give that step, or nothing when it cannot be used.
 * The curve functions take the step as given and do not check it again.
 */
#include "process/calculus.h"

#include "core/number_text.h"
#include "process/smooth.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>

namespace kvn::process {

namespace {

// The step of each operation by the kind of technique.
struct StepRow {
    bool sweep; // plnumtechnic 13 or below
    float (*derivative)(const TechnicPara&);
    float (*integral)(const TechnicPara&);
};

// An increment of 0.001 at a rate of 0.1 gives 0.01; a zero rate gives an infinity or a NaN, which
// usable turns into nothing.
float perSweepSample(const TechnicPara& p) { return p.piEvIncrement / p.piRatioScan; }

const StepRow kSteps[] = {
    {true, perSweepSample, perSweepSample},
    {false, [](const TechnicPara& p) { return p.piperiodP / 1000.0f; }, [](const TechnicPara& p) { return p.piperiodP; }},
};

std::optional<float> usable(float step)
{
    if (step == 0 || !std::isfinite(step))
        return std::nullopt;
    return step;
}

const StepRow& stepRow(const TechnicPara& p)
{
    const bool sweep = p.plnumtechnic <= 13;
    for (const StepRow& r : kSteps)
        if (r.sweep == sweep)
            return r;
    return kSteps[1];
}

constexpr std::int16_t kDerivativeSmoothing = 7;
constexpr std::int32_t kMaxTrim = 100;

} // namespace

std::optional<float> derivativeStep(const TechnicPara& p) { return usable(stepRow(p).derivative(p)); }
std::optional<float> integralStep(const TechnicPara& p) { return usable(stepRow(p).integral(p)); }

std::int32_t derivativeTrim(const QString& text)
{
    return std::clamp(roundToInt32(readValueText(text)), 0, kMaxTrim);
}

void DifferentiateCurve(std::span<float> y, float step, int order, std::int32_t trim)
{
    if (order < 1 || order > 3)
        return;
    SmoothCurve(y, kDerivativeSmoothing);
    // Order 2 thus smooths three times and differences twice, each pass working on the result of
    // the one before.
    for (int k = 0; k < order; ++k) {
        DiffCurve(y, step, trim);
        SmoothCurve(y, kDerivativeSmoothing);
    }
}

void IntegrateCurve(std::span<float> y, float step, int order)
{
    if (order < 1 || order > 3 || y.empty())
        return;
    for (int k = 0; k < order; ++k) {
        y[0] = step * y[0];
        // y[i - 1] is already summed here, so i must ascend: 2, 4, 6 with step 0.5 become 1, 3, 6.
        for (std::size_t i = 1; i < y.size(); ++i)
            y[i] = step * y[i] + y[i - 1];
    }
}

} // namespace kvn::process
