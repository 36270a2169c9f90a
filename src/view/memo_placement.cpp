#include "view/memo_placement.h"

#include <cmath>

namespace kvn {

namespace {

// The narrowest rectangle is five characters wide; a line is one "字" high.
const QString kNarrowest = QStringLiteral("至少五个字");
const QString kLineHeight = QStringLiteral("字");
constexpr int kLegendLines = 9; // slots 0..8

} // namespace

MemoPlacement::MemoPlacement(PlotSurface& p1, const MemoState& memos, std::function<bool(int)> legendTicked)
    : mP1(p1), mMemos(memos), mLegendTicked(std::move(legendTicked))
{
}

void MemoPlacement::show(std::int32_t which, std::int32_t fontSize, std::int32_t lines, const QString* texts,
                         int count, float x, float y)
{
    mMemoMoving = which;
    mP1.setFontSize(fontSize);
    // The user scale may run either way on each axis: extents are taken as magnitudes.
    const double lineHeight = std::abs(mP1.textHeight(kLineHeight));
    double width = std::abs(mP1.textWidth(kNarrowest));
    for (int k = 0; k < count; ++k)
        width = std::max(width, std::abs(mP1.textWidth(texts[k])));
    Shape_Remark.height = static_cast<float>(lineHeight * std::max(lines, 0));
    Shape_Remark.width = static_cast<float>(width);
    Shape_Remark.left = x;
    Shape_Remark.top = y;
    Shape_Remark.visible = true;
    changed();
}

void MemoPlacement::menu_移动备注1_Click()
{
    const MemoState& m = mMemos;
    show(1, m.gMemo1FontSize, m.gMemo1Count, m.gMemo1Lines.data(), static_cast<int>(m.gMemo1Lines.size()), m.gMemo1X,
         m.gMemo1Y);
}

void MemoPlacement::menu_移动备注2_Click()
{
    // The legend covers slots 0 up to the highest ticked one, ticked or not between.
    std::int32_t n = 0;
    for (int k = kLegendLines - 1; k >= 0; --k)
        if (mLegendTicked && mLegendTicked(k)) {
            n = k + 1;
            break;
        }
    const MemoState& m = mMemos;
    show(2, m.gMemo2FontSize, n, m.gMemo2Lines.data(), kLegendLines, m.gMemo2X, m.gMemo2Y);
}

void MemoPlacement::moveShape(float x, float y)
{
    Shape_Remark.left = x;
    Shape_Remark.top = y;
    changed();
}

void MemoPlacement::hideShape()
{
    Shape_Remark.visible = false;
    changed();
}

} // namespace kvn
