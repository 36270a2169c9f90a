#pragma once

#include "experiment/colour.h"

#include <QtGui/QRgb>

#include <cstdint>

namespace kvn {

// Colour n of the standard 16-colour palette; any other n gives black.
Colour PaletteColor(int n);

inline QRgb toQRgb(Colour c)
{
    const auto u = static_cast<std::uint32_t>(c);
    return qRgb(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

inline Colour fromQRgb(QRgb c) { return rgbColour(qRed(c), qGreen(c), qBlue(c)); }

} // namespace kvn
