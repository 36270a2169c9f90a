#pragma once

// The display state a data file carries in its display tables: the overlay panel's boxes,
// the line width, the axes transposition, the view and window size, the memo settings and
// the curve colours. One list of where each value lies serves both directions.

#include "datafile/datafile_state.h"

#include <array>
#include <cstdint>

namespace kvn {

// The five boxes of the overlay panel, in the order the tables keep them (table 0,
// elements 8 to 12).
enum DisplayBox : int {
    BoxLines,  // Check_显示连线
    BoxPoints, // Check_显示样点
    BoxColour, // Check_显示彩色
    BoxGrid,   // Check_显示坐标网格
    BoxTicks,  // Check_显示坐标刻度
    kDisplayBoxes
};

// The working values of the display tables. They live as long as the program: a save
// gathers them, a read of a file that carries them replaces them, and the saves in
// between write them as they stand.
struct DisplayState {
    std::int32_t overlayFlag = 0; // 1 when the file stores at least one overlay
    std::array<std::int32_t, kDisplayBoxes> boxes{};
    std::int32_t gDispLineWidth = 0;
    std::int32_t gAxesSwapped = 0; // -1 when X and Y are exchanged
    // The personal view and the main window's size and place (twips).
    float gViewXScale = 0, gViewYScale = 0, gViewXCenter = 0, gViewYCenter = 0;
    float gViewWidth = 0, gViewHeight = 0, gViewLeft = 0, gViewTop = 0;
    std::int32_t gf_Memo1 = 0, gMemo1Count = 0, gMemo1FontSize = 0, gMemo1Color = 0;
    std::uint32_t gMemo1Spare = 0;
    float gMemo1X = 0, gMemo1Y = 0;
    std::int32_t gf_Memo2 = 0, gMemo2FontSize = 0;
    std::uint32_t gMemo2Spare1 = 0, gMemo2Spare3 = 0, gMemo2Spare4 = 0;
    float gMemo2X = 0, gMemo2Y = 0;
    std::array<std::int32_t, 9> slotColor{}; // main curve and overlays 1..8
};

// The smallest main window a file may ask for (twips).
constexpr float kMinWindowWidth = 10000;
constexpr float kMinWindowHeight = 7000;

// Writes every value into its table element; table 14 elements 0..8 become 0. Elements
// not listed keep what they hold (what the last file read carried there).
void storeDisplayTables(const DisplayState& s, DisplayTables& t);
// Takes every value from its table element, then raises a window smaller than the
// minimum to it.
void loadDisplayTables(const DisplayTables& t, DisplayState& s);

} // namespace kvn
