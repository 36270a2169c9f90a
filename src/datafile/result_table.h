#pragma once

// Section 4 of the data file: the result table `gResultTable` (32 rows by 16 columns of
// float32, element (r, c) at 16r + c) and the per-technique results the writer places in
// it.

#include <array>
#include <cstdint>
#include <span>

namespace kvn {

constexpr int kResultRows = 32;
constexpr int kResultColumns = 16;
constexpr int kResultElements = kResultRows * kResultColumns;
constexpr int kPeakEntries = 8;

// The results that live elsewhere (measurement, step and resistance runs) and that a save
// copies into the table. Peak arrays are indexed 1..8 (element 0 unused).
struct ResultValues {
    // Step measurement (81) and the shared validity mark.
    float gStepResultValid = 0;
    float gSolutionResistance = 0;
    float gDoubleLayerCapacitance = 0;
    float gPolarizationResistance = 0;
    // Tin coating (86); the spares only carry what a read file held.
    float gTinSpare0 = 0, gTinT1 = 0, gTinT2 = 0, gTinSpare3 = 0, gTinSpare4 = 0;
    float gTinAmount = 0, gAlloyAmount = 0;
    // Resistance techniques (271..276).
    std::int32_t gResistanceOverflow = 0;
    float gDeviceResistance = 0, gSheetResistance = 0, gResistivity = 0;
    float gMaterialArea = 0, gMaterialLength = 0, gMaterialWidth = 0, gMaterialThickness = 0;
    float gDiameterFactor = 0, gThicknessFactor = 0, gSpacingFactor = 0;
    // Peak table (sweep, pulse and other analytic techniques 11..129); its count is the
    // parameter `NumResult`.
    std::int32_t gPeakMethod = 0, gPeakMethodAux = 0, gPeakCycle = 0;
    std::array<std::int32_t, kPeakEntries + 1> gPeakOn{}, gPeakStart{}, gPeakEnd{}, gPeakTop{};
    std::array<float, kPeakEntries + 1> gPeakWinLo{}, gPeakWinHi{}, gPeakHeight{}, gPeakArea{};
};

// `FillResultTable`: for 81, 86, 271..276 and 11..129 (tested in this order, so 81 and 86
// keep their own layouts) the table is cleared and the results are placed; every other
// code leaves the table as it is (the battery runs keep their stage table in it).
// Returns whether the table was rebuilt.
bool FillResultTable(std::int32_t technicCode, std::int32_t numResult, const ResultValues& results,
                     std::span<float, kResultElements> table);

} // namespace kvn
