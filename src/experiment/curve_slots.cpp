#include "experiment/curve_slots.h"

namespace kvn {

const std::array<Colour, 10>& gCurveColor()
{
    static const std::array<Colour, 10> colours = {
        rgbColour(255, 0, 0),   rgbColour(0, 0, 255),   rgbColour(255, 0, 255),
        rgbColour(0, 128, 128), rgbColour(255, 128, 0), rgbColour(0, 128, 255),
        rgbColour(128, 0, 255), rgbColour(128, 0, 128), rgbColour(0, 0, 0),
        rgbColour(208, 0, 0),
    };
    return colours;
}

CurveSlots::CurveSlots()
{
    // Start-up values of the main window; slot 9 gets its own each time the fit is drawn.
    for (std::size_t k = 0; k < 9; ++k) {
        gSlotColor[k] = gCurveColor()[k];
        gSlotShape[k] = kStartShapes[k];
    }
}

void CurveSlots::StageSlot(CurveSlotIndex k)
{
    if (k < 1 || k > 9)
        return;
    const auto i = static_cast<std::size_t>(k);
    gStageX = X[i];
    gStageY = Y[i];
    gStageY2 = Y2[i];
}

} // namespace kvn
