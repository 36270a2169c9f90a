#pragma once

#include "link/boards/boards.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvn::run {

// The excitation cosine of every period length the instrument plays and the two
// correlation references of each, as the AC techniques keep them. Column i serves the
// period n = 4i + 2 (column 0: n = 4); element (i, j) lies at i + 32 j; entries past
// n - 1 stay 0.
struct AcWaveTables {
    static constexpr int kColumns = 32;
    static constexpr int kRows = 128;
    static constexpr int kLong = 1000; // the 1000-sample period
    std::vector<float> mAcWaveTable = std::vector<float>(kColumns * kRows, 0.0f);
    std::vector<float> mRefCosTable = std::vector<float>(kColumns * kRows, 0.0f);
    std::vector<float> mRefSinTable = std::vector<float>(kColumns * kRows, 0.0f);
    std::array<float, kLong + 1> mAcWave1000{};
    std::array<float, kLong + 1> mRefCos1000{};
    std::array<float, kLong + 1> mRefSin1000{};

    static constexpr std::size_t at(int column, int j)
    {
        return static_cast<std::size_t>(column + kColumns * j);
    }
    // The period length of a column.
    static constexpr int periodOf(int column) { return column == 0 ? 4 : 4 * column + 2; }
};

// Fills all six tables.
void fillAcWaveTables(AcWaveTables& t);

// The ten 512-byte pages as 2560 words: half a period plus one sample of every column's
// cosine at words 64 i .. 64 i + n \ 2, the 1000-sample one at 2048 .. 2548, scaled by a
// (a x 10000 counts around the zero level 32768); every other word 0.
inline constexpr int kAcPages = 10;
inline constexpr int kAcPageWords = 256;
std::array<std::int32_t, kAcPages * kAcPageWords> acDownloadImage(float a, const AcWaveTables& t);

// Prepares the sinusoidal excitation once per run: the tables, then the image downloaded
// page by page, each page acknowledged. mDownloadBusy is set meanwhile; a stop (f_Running
// cleared) or a lost reply ends the download after the current page. 255 when all pages
// were acknowledged, else 0. The impedance techniques use the same object.
class AcWaveform {
public:
    explicit AcWaveform(boards::Boards& boards) : mBoards(boards) {}
    std::uint8_t LoadAcWaveform(float a);
    AcWaveTables tables;

private:
    boards::Boards& mBoards;
};

} // namespace kvn::run
