#include "plot/plot_state.h"

namespace kvn {

PlotSurfaces::PlotSurfaces()
{
    // P2 keeps a grey like a window's face; the others are white.
    const Colour white = PaletteColor(15);
    for (PlotSurface* s : {&Pic, &P1, &P1V, &P1H, &P1YName, &P2V, &P2YName})
        s->setBackColor(white);
    P2.setBackColor(rgbColour(240, 240, 240));
    Pic.setBackColor(rgbColour(240, 240, 240));
}

} // namespace kvn
