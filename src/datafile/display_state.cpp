#include "datafile/display_state.h"

#include <bit>
#include <cstddef>
#include <type_traits>

namespace kvn {

namespace {

// Every table element and the value it holds. The action receives the table, the element
// and the value (int32, float32 or raw 4 bytes) by reference.
template <typename State, typename Action>
void eachElement(State& s, Action&& act)
{
    act(0, 0, s.overlayFlag);
    for (int b = 0; b < kDisplayBoxes; ++b)
        act(0, 8 + b, s.boxes[static_cast<std::size_t>(b)]);
    act(0, 15, s.gDispLineWidth);
    act(1, 0, s.gAxesSwapped);
    act(2, 0, s.gViewXScale);
    act(2, 1, s.gViewYScale);
    act(2, 2, s.gViewXCenter);
    act(2, 3, s.gViewYCenter);
    act(2, 8, s.gViewWidth);
    act(2, 9, s.gViewHeight);
    act(2, 10, s.gViewLeft);
    act(2, 11, s.gViewTop);
    act(4, 0, s.gf_Memo1);
    act(4, 1, s.gMemo1Count);
    act(4, 2, s.gMemo1FontSize);
    act(4, 3, s.gMemo1Color);
    act(4, 4, s.gMemo1Spare);
    act(6, 0, s.gMemo1X);
    act(6, 1, s.gMemo1Y);
    act(8, 0, s.gf_Memo2);
    act(8, 1, s.gMemo2Spare1);
    act(8, 2, s.gMemo2FontSize);
    act(8, 3, s.gMemo2Spare3);
    act(8, 4, s.gMemo2Spare4);
    act(10, 0, s.gMemo2X);
    act(10, 1, s.gMemo2Y);
    for (std::size_t k = 0; k < s.slotColor.size(); ++k)
        act(13, static_cast<int>(k), s.slotColor[k]);
}

template <typename Tables>
auto& cell(Tables& t, int table, int element)
{
    return t[static_cast<std::size_t>(table)][static_cast<std::size_t>(element)];
}

template <typename T>
std::uint32_t bitsOf(T v)
{
    return std::bit_cast<std::uint32_t>(v);
}

template <typename T>
T fromBits(std::uint32_t u)
{
    return std::bit_cast<T>(u);
}

} // namespace

void storeDisplayTables(const DisplayState& s, DisplayTables& t)
{
    eachElement(s, [&t](int table, int element, const auto& v) { cell(t, table, element) = bitsOf(v); });
    for (int k = 0; k < 9; ++k)
        cell(t, 14, k) = 0;
}

void loadDisplayTables(const DisplayTables& t, DisplayState& s)
{
    eachElement(s, [&t](int table, int element, auto& v) {
        v = fromBits<std::remove_reference_t<decltype(v)>>(cell(t, table, element));
    });
    // Written so that a damaged size (not a number) is raised to the minimum as well.
    if (!(s.gViewWidth >= kMinWindowWidth))
        s.gViewWidth = kMinWindowWidth;
    if (!(s.gViewHeight >= kMinWindowHeight))
        s.gViewHeight = kMinWindowHeight;
}

} // namespace kvn
