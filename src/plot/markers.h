#pragma once

#include "plot/colors.h"
#include "plot/plot_surface.h"

#include <cstdint>

namespace kvn {

// The surface DrawShape draws on; every caller sets it immediately before each call.
extern PlotSurface* gShapeTarget;

// Valid marker ids run from 10 to 79.
bool isMarkerId(std::int32_t id);

// Draws marker IdShape in colour C at (X, Y) of gShapeTarget's user scale. The marker is
// laid out in screen pixels around the pixel of (X, Y), so it has the same size and
// orientation on every surface. Leaves the target's fill transparent and its fill colour
// at the last value the marker set (white when nothing else).
void DrawShape(float X, float Y, std::int32_t IdShape, Colour C);

// The same on a given surface at a pixel position (the fast path of the curve plotter).
void drawShapeAtPixel(PlotSurface& target, std::int64_t px, std::int64_t py, std::int32_t IdShape,
                      Colour C);

} // namespace kvn
