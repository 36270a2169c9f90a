#pragma once

// Placing a memo with the mouse: the drag rectangle Shape_Remark sized to the memo's text
// and put at its present position; the next press on the plot takes the memo there (the
// mouse tools). Logic only: the rectangle's place is kept in the plot's user units and the
// window shows it over the plot picture, apart from the image, so a repaint leaves it.

#include "plot/plot_results.h"
#include "plot/plot_surface.h"

#include <cstdint>
#include <functional>

namespace kvn {

// Shape_Remark in P1's user units (graph coordinates): the top-left corner and the size.
struct MemoRectangle {
    bool visible = false;
    float left = 0, top = 0, width = 0, height = 0;
};

class MemoPlacement {
public:
    // P1 measures the text (and keeps the memo's font size afterwards); legendTicked(k)
    // answers whether CkFb(k) is ticked.
    MemoPlacement(PlotSurface& p1, const MemoState& memos, std::function<bool(int k)> legendTicked);

    // Public methods of the main window that the memo editors' "显示位置" calls.
    void menu_移动备注1_Click();
    void menu_移动备注2_Click();

    // What the mouse tools use while placing.
    bool shapeVisible() const { return Shape_Remark.visible; }
    std::int32_t memoMoving() const { return mMemoMoving; }
    void moveShape(float x, float y);
    void hideShape();

    MemoRectangle Shape_Remark;
    std::int32_t mMemoMoving = 0; // 1 memo 1, 2 memo 2
    // After every change of the rectangle.
    std::function<void()> onChanged;

private:
    void show(std::int32_t which, std::int32_t fontSize, std::int32_t lines, const QString* texts, int count,
              float x, float y);
    void changed()
    {
        if (onChanged)
            onChanged();
    }

    PlotSurface& mP1;
    const MemoState& mMemos;
    std::function<bool(int)> mLegendTicked;
};

} // namespace kvn
