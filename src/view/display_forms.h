#pragma once

// The display form of each technique that the menu entry "选择显示模式(...)" opens: the forms
// that derive curves from the main curve (pre-pulse and difference curves, phase-selective
// and harmonic responses, noise spectra, cycling statistics) or switch its X quantity.

#include <QString>

#include <cstdint>
#include <span>

namespace kvn {

struct DisplayFormRow {
    std::int32_t from, to; // technique codes
    const char16_t* form;
};
std::span<const DisplayFormRow> displayFormTable();

// The form of a technique; empty when it has none.
QString displayFormOf(std::int32_t technic);

// The technique whose form first hides the galvanic/noise display frame.
constexpr std::int32_t kNoiseTechnic = 212;
inline const QString kNoiseFrame = QStringLiteral("Frame_电偶腐蚀");

} // namespace kvn
