/*
 * Lays one technique's results out as cells of the result table. The technique code picks one of
 * four fixed layouts, each a list of row, column and value that place() writes over a table
 * cleared to zero, so cells a layout does not name read 0. Nothing is kept between calls, and the
 * table belongs to the caller.
 */
#include "datafile/result_table.h"

#include "datafile/format.h"

#include <algorithm>
#include <initializer_list>

namespace kvn {

namespace {

// Row must stay in 0..31 and column in 0..15; cell (3, 1) is element 16 × 3 + 1 = 49.
struct Cell {
    int row;
    int column;
    float value;
};

void place(std::span<float, kResultElements> table, std::initializer_list<Cell> cells)
{
    for (const Cell& c : cells)
        table[static_cast<size_t>(kv8::resultTableElement(c.row, c.column))] = c.value;
}

// Whole numbers travel as float32 in the table.
float f(std::int32_t v) { return static_cast<float>(v); }

} // namespace

bool FillResultTable(std::int32_t code, std::int32_t numResult, const ResultValues& r,
                     std::span<float, kResultElements> table)
{
    const bool resistance = code >= 271 && code <= 276;
    const bool peaks = code >= 11 && code <= 129;
    if (code != 81 && code != 86 && !resistance && !peaks)
        return false;
    // Without the clear, a table last filled for a peak technique would keep its old peak columns
    // beside the four cells of code 81.
    std::fill(table.begin(), table.end(), 0.0f);
    if (code == 81) {
        place(table, {{1, 0, r.gStepResultValid},
                      {1, 1, r.gSolutionResistance},
                      {2, 1, r.gDoubleLayerCapacitance},
                      {3, 1, r.gPolarizationResistance}});
    } else if (code == 86) {
        place(table, {{1, 0, r.gStepResultValid},
                      {0, 1, r.gTinSpare0},
                      {1, 1, r.gTinT1},
                      {2, 1, r.gTinT2},
                      {3, 1, r.gTinSpare3},
                      {4, 1, r.gTinSpare4},
                      {5, 1, r.gTinAmount},
                      {6, 1, r.gAlloyAmount}});
    } else if (resistance) {
        place(table, {{1, 0, r.gStepResultValid},
                      {1, 1, f(r.gResistanceOverflow)},
                      {2, 1, r.gDeviceResistance},
                      {3, 1, r.gSheetResistance},
                      {4, 1, r.gResistivity},
                      {0, 2, r.gMaterialArea},
                      {1, 2, r.gMaterialLength},
                      {2, 2, r.gMaterialWidth},
                      {3, 2, r.gMaterialThickness},
                      {1, 3, r.gDiameterFactor},
                      {2, 3, r.gThicknessFactor},
                      {3, 3, r.gSpacingFactor}});
    } else {
        // Here (1, 0) holds the peak method, not the validity mark the other three layouts put
        // there.
        place(table, {{0, 0, f(numResult)}, {1, 0, f(r.gPeakMethod)}, {2, 0, f(r.gPeakMethodAux)},
                      {8, 0, f(r.gPeakCycle)}});
        // Peak k takes column k, and eight columns are written whatever numResult says. The top of
        // peak 3 goes to (3, 3), element 51.
        for (int k = 1; k <= kPeakEntries; ++k) {
            const auto i = static_cast<size_t>(k);
            place(table, {{0, k, f(r.gPeakOn[i])},
                          {1, k, f(r.gPeakStart[i])},
                          {2, k, f(r.gPeakEnd[i])},
                          {3, k, f(r.gPeakTop[i])},
                          {8, k, r.gPeakWinLo[i]},
                          {9, k, r.gPeakWinHi[i]},
                          {12, k, r.gPeakHeight[i]},
                          {13, k, r.gPeakArea[i]}});
        }
    }
    return true;
}

} // namespace kvn
