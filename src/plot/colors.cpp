/*
 * Looks up a drawing colour by number in a fixed table, where an entry's position is its number.
 */
#include "plot/colors.h"

#include <array>

namespace kvn {

Colour PaletteColor(int n)
{
    static constexpr std::array<Colour, 16> palette = {
        rgbColour(0, 0, 0),       rgbColour(0, 0, 128),     rgbColour(0, 128, 0),
        rgbColour(0, 128, 128),   rgbColour(128, 0, 0),     rgbColour(128, 0, 128),
        rgbColour(128, 128, 0),   rgbColour(192, 192, 192), rgbColour(128, 128, 128),
        rgbColour(0, 0, 255),     rgbColour(0, 255, 0),     rgbColour(0, 255, 255),
        rgbColour(255, 0, 0),     rgbColour(255, 0, 255),   rgbColour(255, 255, 0),
        rgbColour(255, 255, 255),
    };
    // Checked before the cast, which would turn -1 into a huge index; -1 and 16 both give 0.
    if (n < 0 || n >= 16)
        return 0;
    return palette[static_cast<std::size_t>(n)];
}

} // namespace kvn
