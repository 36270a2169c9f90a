#pragma once

// What the plot draws of one sample, by technique and display mode: one table for the main
// curve and one for the overlays. Each row names a drawing kind (which loop draws the
// range) and, for the kinds that draw sample by sample, a small function from a sample to
// its drawn values. A function returns false when the sample gives no point (outside the
// arrays, a zero divisor, a value that is not finite): the loop then skips it.

#include "plot/plot_state.h"

#include <cstdint>

namespace kvn {

// The arrays and values a sample mapping reads: the work arrays for the main curve, the
// staging triple for an overlay.
struct MapContext {
    const FloatArray* X = nullptr;
    const FloatArray* Y = nullptr;
    const FloatArray* Y2 = nullptr;
    float FreqInit = 0;
    float mDispYScale = 1;
    float piMultiArer = 1;
    bool gf_CurrentDensity = false;
    bool overlay = false; // the overlay form of the impedance modulus
};

struct MappedPoint {
    float X = 0, Y = 0, Y2 = 0;
    bool pair = false; // two values of one X, drawn with the pair step
};

using SampleMap = bool (*)(const MapContext&, std::int64_t i, MappedPoint& out);

enum class DrawKind {
    Nothing,       // no main curve in this mode
    Generic,       // the generic loop (then the second electrode for 11-64 and 221)
    Samples,       // point or pair step per mapped sample
    Dual72,        // two channels of technique 72 in the slot colours
    Battery,       // 141-159: stage marks, folding, grey current trace
    Voltage161,    // 161 modes 0 and 1: voltage pass, then marker pass
    CycleCurve161, // 161 modes 2-7: one of the per-cycle curves
    TimeTraces,    // 211, 212 modes 0-2
    Sticks,        // 212 modes 3-6
    Density,       // 212 modes 7, 8
    OverlayLine,   // the overlay line loop
    OverlayBattery // 141-159 overlay: stage marks bridged
};

constexpr int kAnyMode = -1000;

struct MappingRow {
    int techLo, techHi;
    int mode; // kAnyMode: every mode
    DrawKind kind;
    SampleMap map; // the sample mapping of the row, or null
    int arg;       // which array or trace a loop kind draws
};

// Which display mode chooses the row: gCycleDispMode for 161, NumDispMode otherwise.
int mappingMode(int technique, const TechnicPara& p, const PlotSwitches& sw);

// The row of the main-curve table (overlay = false) or of the overlay table for a technique
// and mode. Never null: a mode without a mapping gives a row of kind Nothing.
const MappingRow& findMapping(int technique, int mode, bool overlay);

// Applies the row's sample mapping; false when the row has none or the sample gives no point.
bool mapSample(const MappingRow& row, const MapContext& ctx, std::int64_t i, MappedPoint& out);

// The untagged voltage of technique 161 (tags of +-100 and +-200 removed) and the palette
// colour of the tag for the marker pass (-1 when untagged).
float untag161(float y, int* paletteIndex = nullptr);

} // namespace kvn
