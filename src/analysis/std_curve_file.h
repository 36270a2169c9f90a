#pragma once

// The standard curve file ".StdL": 256 bytes, little-endian. Four 32-byte text records
// (a 16-bit byte count, then GBK text, zero padding), then from byte 128 the line and the
// eight standards as Singles.

#include <QByteArray>

#include <array>
#include <optional>

namespace kvn::analysis {

inline constexpr int kStdCurveFileSize = 256;
// The concentration of a row without a standard; any concentration from 3e38 up counts so.
inline constexpr float kUnusedConcentration = 3.4e38f;
inline constexpr float kUnusedFrom = 3e38f;

struct StdCurveFile {
    float k = 0, b = 0, r = 0;
    std::array<float, 8> c{}; // concentrations, unused rows kUnusedConcentration
    std::array<float, 8> p{}; // peak heights, unused rows 0
};

QByteArray writeStdCurveFile(const StdCurveFile& file);

// Anything but exactly 256 bytes is not a standard curve file. The head texts are not
// looked at.
std::optional<StdCurveFile> readStdCurveFile(const QByteArray& bytes);

} // namespace kvn::analysis
