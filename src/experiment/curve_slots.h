#pragma once

// The curve slots: the overlay curves, the fitted and the blank curve with their colours
// and markers. One copy: the legend, the graph and the data files read and write it.

#include "experiment/colour.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// Index of a curve slot: 0 main curve, 1..8 overlays, 9 fitted impedance, 15 blank.
using CurveSlotIndex = int;
constexpr CurveSlotIndex kSlotMain = 0;
constexpr CurveSlotIndex kSlotFit = 9;
constexpr CurveSlotIndex kSlotBlank = 15;

using FloatArray = std::vector<float>;

// Curve slots 1..9 and 15 (slot 0 is the work arrays of the acquisition) with the slot
// tables. The X, Y, Y2 arrays of a slot are held here; only 0..count-1 are valid.
struct CurveSlots {
    std::array<FloatArray, 16> X, Y, Y2;      // index k: gBack<k>X.. (1..8), gFit (9), gBlank (15)
    std::array<std::int32_t, 16> gSlotCount{}; // entry 0 unused: the main curve counts with plptwork
    std::array<Colour, 10> gSlotColor{};
    std::array<std::int32_t, 10> gSlotShape{};
    // The staging triple: the curve in hand.
    FloatArray gStageX, gStageY, gStageY2;

    CurveSlots();
    // Copies the three arrays of slot k (1..9) whole, bounds included, over the staging
    // triple. Any other k leaves the staging triple as it is.
    void StageSlot(CurveSlotIndex k);
};

// Default colour of each slot, filled once at start-up (gCurveColor).
const std::array<Colour, 10>& gCurveColor();
// Start-up markers of slots 0..8.
constexpr std::array<std::int32_t, 9> kStartShapes = {13, 23, 64, 56, 66, 31, 18, 76, 55};

} // namespace kvn
