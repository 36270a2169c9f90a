#pragma once

#include <cstdint>
#include <span>

namespace kvn {

// The smallest and largest X and Y that the display form `dispMode` of the impedance
// spectrum puts on the graph for one curve: frequency (Hz), admittance modulus (S) and phase
// (rad) of samples 0 .. count-1. Writes the four results in place; a result the form does not
// give keeps the caller's value. Samples without a finite value (a modulus of zero has no
// impedance) are skipped, and a curve with no usable sample writes nothing, so the caller's
// merge always sees finite extents.
//
// Modes 0 to 4 and 7 take X from the two end frequencies only, as decimal logarithms; 5 and 6
// are the complex planes, which include the origin unless the view follows the data
// (`autoFit`) while no experiment runs (`running`).
void FindImpedanceRange(std::span<const float> freq, std::span<const float> modulus,
                        std::span<const float> phase, std::int32_t count, std::int32_t dispMode,
                        bool autoFit, bool running, float& xMin, float& xMax, float& yMin,
                        float& yMax);

} // namespace kvn
