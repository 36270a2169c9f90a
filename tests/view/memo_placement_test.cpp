// The drag rectangle of memo placement: sized from the plot's text extents at the memo's
// font size, put at the memo, moved and hidden.

#include "view/memo_placement.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace kvn;

namespace {

// A test fills in the memos or the ticks first, then calls a click handler and reads Shape_Remark.
// The lambda looks at ticked when it is called, so ticks changed after construction count in the
// next click.
struct Placement : ::testing::Test {
    void SetUp() override
    {
        p1.resize(500, 400);
        // Graph units with Y upward, as the axes leave the plot: heights measure negative.
        p1.setScale(-2, 3, 6, -1);
    }
    // Measures on a fresh surface, so the font size of p1, which a test checks after the click,
    // stays untouched. The sign is dropped because the rectangle's sizes are compared as positive
    // numbers.
    double width(const QString& text, int size)
    {
        PlotSurface probe(500, 400);
        probe.setScale(-2, 3, 6, -1);
        probe.setFontSize(size);
        return std::abs(probe.textWidth(text));
    }
    double lineHeight(int size)
    {
        PlotSurface probe(500, 400);
        // The scale must match that of p1: extents come out in graph units, so another scale would
        // give another height for the same font.
        probe.setScale(-2, 3, 6, -1);
        probe.setFontSize(size);
        return std::abs(probe.textHeight(QStringLiteral("字")));
    }

    PlotSurface p1;
    MemoState memos;
    std::array<bool, 9> ticked{};
    // Declared last because it is built from p1 and memos, and members are initialised in order of
    // declaration.
    MemoPlacement placement{p1, memos, [this](int k) { return ticked[static_cast<std::size_t>(k)]; }};
};

// The lower bound of the rectangle's width, which applies when the memo's lines are all narrower
// than this text.
const QString kNarrowest = QStringLiteral("至少五个字");
const QString kWide = QStringLiteral("a memo line far wider than five characters");

TEST_F(Placement, MemoOneIsAsHighAsItsLinesAndAsWideAsItsWidestLineOrFiveCharacters)
{
    struct Case {
        const char* what;
        int count, fontSize;
        std::vector<std::pair<int, QString>> lines;
        const QString* widest; // nullptr: the five characters
    };
    const Case cases[] = {
        {"no lines", 0, 10, {}, nullptr},
        {"narrow lines", 2, 10, {{0, QStringLiteral("ab")}, {1, QStringLiteral("c")}}, nullptr},
        {"a wide line", 3, 10, {{0, QStringLiteral("ab")}, {2, kWide}}, &kWide},
        {"a wide line past the count", 1, 10, {{31, kWide}}, &kWide},
        {"font 20", 2, 20, {{0, kWide}}, &kWide},
        {"font 8", 2, 8, {{0, kWide}}, &kWide},
    };
    for (const Case& c : cases) {
        // Assigning in place clears the lines of the previous case, such as the wide one at index
        // 31, while placement goes on using the same object.
        memos = MemoState{};
        memos.gMemo1Count = c.count;
        memos.gMemo1FontSize = c.fontSize;
        memos.gMemo1X = 1.5f;
        memos.gMemo1Y = 2.25f;
        for (const auto& [k, text] : c.lines)
            memos.gMemo1Lines[static_cast<std::size_t>(k)] = text;
        placement.menu_移动备注1_Click();
        const MemoRectangle& r = placement.Shape_Remark;
        EXPECT_TRUE(r.visible) << c.what;
        EXPECT_EQ(placement.mMemoMoving, 1) << c.what;
        EXPECT_FLOAT_EQ(r.left, 1.5f) << c.what;
        EXPECT_FLOAT_EQ(r.top, 2.25f) << c.what;
        // The height follows the count alone. With text at index 31 and a count of 1 it is one
        // line, although that text sets the width; a count of 0 gives height 0 with the rectangle
        // still visible.
        EXPECT_FLOAT_EQ(r.height, static_cast<float>(lineHeight(c.fontSize) * c.count)) << c.what;
        EXPECT_FLOAT_EQ(r.width, static_cast<float>(width(c.widest ? *c.widest : kNarrowest, c.fontSize))) << c.what;
        EXPECT_EQ(p1.fontSize(), c.fontSize) << "the plot keeps the memo's size: " << c.what;
    }
    EXPECT_GT(width(kWide, 20), 2 * width(kWide, 8)) << "the rectangle scales with the font";
}

TEST_F(Placement, MemoTwoCoversTheSlotsUpToTheHighestTickedOne)
{
    struct Case {
        const char* what;
        std::vector<int> ticks;
        int lines;
    };
    // Lines run from slot 0 to the highest ticked slot, gaps included: a tick on 5 gives 5 + 1 = 6
    // lines, ticks on 0 and 8 give 9, and no tick gives 0.
    const Case cases[] = {
        {"only overlay 5", {5}, 6},
        {"none", {}, 0},
        {"main curve and overlay 8", {0, 8}, 9},
        {"main curve alone", {0}, 1},
    };
    memos.gMemo2FontSize = 12;
    memos.gMemo2X = -1;
    memos.gMemo2Y = 0.5f;
    for (const Case& c : cases) {
        ticked.fill(false);
        for (int k : c.ticks)
            ticked[static_cast<std::size_t>(k)] = true;
        placement.menu_移动备注2_Click();
        EXPECT_EQ(placement.mMemoMoving, 2) << c.what;
        EXPECT_FLOAT_EQ(placement.Shape_Remark.height, static_cast<float>(lineHeight(12) * c.lines)) << c.what;
        EXPECT_FLOAT_EQ(placement.Shape_Remark.left, -1.0f) << c.what;
        EXPECT_FLOAT_EQ(placement.Shape_Remark.top, 0.5f) << c.what;
        EXPECT_FLOAT_EQ(placement.Shape_Remark.width, static_cast<float>(width(kNarrowest, 12))) << c.what;
    }
    // The widest legend line sets the width though its slot is not ticked.
    ticked.fill(false);
    // The highest tick is slot 1, so the height is 1 + 1 = 2 lines, while the text in slot 7 still
    // counts for the width.
    ticked[1] = true;
    memos.gMemo2Lines[7] = kWide;
    placement.menu_移动备注2_Click();
    EXPECT_FLOAT_EQ(placement.Shape_Remark.width, static_cast<float>(width(kWide, 12)));
    EXPECT_FLOAT_EQ(placement.Shape_Remark.height, static_cast<float>(lineHeight(12) * 2));
}

TEST_F(Placement, TheRectangleFollowsThePointerAndASecondCallSwitchesTheMemo)
{
    int changes = 0;
    placement.onChanged = [&changes] { ++changes; };
    memos.gMemo1FontSize = 10;
    placement.menu_移动备注1_Click();
    placement.moveShape(4, -0.5f);
    EXPECT_FLOAT_EQ(placement.Shape_Remark.left, 4.0f);
    EXPECT_FLOAT_EQ(placement.Shape_Remark.top, -0.5f);
    EXPECT_TRUE(placement.shapeVisible());
    memos.gMemo2FontSize = 10;
    placement.menu_移动备注2_Click();
    EXPECT_EQ(placement.memoMoving(), 2);
    EXPECT_TRUE(placement.shapeVisible());
    placement.hideShape();
    EXPECT_FALSE(placement.shapeVisible());
    // One change for each of the four calls: the first click, the move, the second click and the
    // hiding.
    EXPECT_EQ(changes, 4);
}

} // namespace
