#pragma once

// The measurements that give their result at once from the curve in the main window: the
// pitting potential of a polarisation sweep, the resistances and capacitance of a current
// step, the resistance of a device and the tin coating of a stripped sample. Each reads
// only the samples 0 .. count - 1 that also lie inside the arrays handed to it; a term that
// would fall outside is skipped, never read.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace kvn {
struct TechnicPara;
}

namespace kvn::analysis {

// The sample of the pitting potential on a sweep of X potential (V) against Y current: the
// sample where the summed log |Y| of the next 10 mV (after a 5 mV gap) rises most above
// that of the 10 mV before it, searched from 0.1 V past the first sample on. 0 when the
// current never rises; nothing for an empty curve. evIncrement is the potential step.
std::optional<std::int32_t> pittingIndex(std::span<const float> x, std::span<const float> y, std::int32_t count,
                                         float evIncrement);

// The pitting potential as the user sees it ("点蚀电位(V) = ..."); nothing for an empty curve.
void showPittingPotential(std::span<const float> x, std::span<const float> y, std::int32_t count, float evIncrement);

// What a current step gives, with the validity mark they share.
struct StepResults {
    float& gStepResultValid;
    float& gSolutionResistance;     // Ω
    float& gPolarizationResistance; // Ω
    float& gDoubleLayerCapacitance; // µF
};

// What the step measurement judged its results by.
struct StepFindings {
    bool computed = false; // a current step was found
    float tau = 0;         // s, 0 when not computed
    bool stepTooShort = false;
    bool polarisationTooSmall = false;
};

// The step polarisation of a single current step (X time, Y potential): the jump at the
// step (times 1.041) gives the solution resistance, the final change the polarisation
// resistance, the time to 63.212 % of that change the time constant and with it the
// double-layer capacitance. stepSamples is the length of the first step (gStepTime(0)),
// stepBefore and stepAfter the currents before and after it (gStepValue(0), (1), A ×
// rhScale). Only what this curve gives is reported: a value it cannot give is 0, and without
// a step inside the curve or a current change nothing is valid. The two warnings judge
// these values and are shown through the user messages.
StepFindings measureStepPolarisation(std::span<const float> y, std::int32_t count, std::int32_t stepSamples,
                                     float stepBefore, float stepAfter, float rhScale, float periodP,
                                     const StepResults& out);

// The device resistance: the mean of Y over the curve, marked valid; 0 and not valid for a
// curve without samples.
void measureDeviceResistance(std::span<const float> y, std::int32_t count, float& gDeviceResistance,
                             float& gStepResultValid);

struct TinResults {
    float& gTinT1;
    float& gTinT2;
    float& gTinAmount;   // g/m²
    float& gAlloyAmount; // g/m²
    float& gStepResultValid;
};

// The two transitions on the second derivative d (after smoothing and differencing): the
// deepest negative sample A, then the deepest one outside the lobe around it, ordered.
struct TinTransitions {
    std::int32_t t1 = 0, t2 = 0;
    std::int32_t deepest = 0; // A, found first
};
TinTransitions findTinTransitions(std::span<const float> d, std::int32_t count);

// Number of edge samples the derivative fills, from the text of its box: rounded, 0 .. 100.
std::int32_t derivativeTrim(const QString& text);

// The tin coating of a stripping curve (X time, Y potential) run with the parameters para
// and stripping current stepValue1 (A × RhScale): the transitions, the free tin and the tin
// of the alloy layer. Y is the same afterwards, to the bit, whatever was computed. Without
// an electrode area or current scale the amounts are neither computed nor marked valid.
void measureTinCoating(const TechnicPara& para, float stepValue1, const QString& trimText,
                       std::span<const float> x, std::span<float> y, const TinResults& out);

} // namespace kvn::analysis
