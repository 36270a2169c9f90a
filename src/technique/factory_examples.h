#pragma once

// The factory examples ("出厂例子"): a complete, runnable parameter set per technique that
// the user starts from.

#include <cstdint>

namespace kvn {

// Loads the example of a technique code into gTechnicPara and the step, battery and
// resistance tables. Leaves plnumtechnic (the caller has set it) and gParaState alone.
// Fields the example does not name keep what ClearTechnicPara leaves; gStepTime and the
// battery tables keep their previous contents where the example does not name an entry.
void SetDefaultPara(std::int16_t technic);

// The impedance example of 131 and 172 (172 when plnumtechnic is 172): cleared set, the
// frequency span, amplitude and ranges, and the points and cycles of each frequency band;
// then rebuilds the frequency grid (gAcCount, gAcDivisor, gAcPointsPerPeriod, gAcSlice).
// A divider the instrument cannot take ends the program after "Slice太小！" (unreachable
// with the built-in grid: its largest divider is 548).
void SetDefaultAc();

} // namespace kvn
