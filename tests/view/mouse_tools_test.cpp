/*
 * Drives the plot's mouse tools with made-up press, move and release calls and checks what they
 * leave in the view window, the measuring line, the memos and the pixels of the plot. The tools
 * work on state that the rig owns and reach the window through callbacks in the host, which a test
 * replaces before the call that needs them. A drag is a press, one or more moves and a release,
 * while a move without a button picks the end of a line that the next press will hold. Rubber
 * shapes are checked by comparing whole images, the Tafel limits also by calling their rule
 * function directly.
 */
#include "view/mouse_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn {
namespace {

// The tools are built on references to the members above them, so those must be declared first.
// Tests change mStatus and the host after construction and the tools act on the new values.
struct Rig {
    PlotSurface p1{200, 100};
    ViewWindow view;
    PlotState state;
    DisplayOptions display;
    MemoState memos;
    std::int16_t mStatus = kToolZoomBox;
    MeasureLine line;
    MouseHost host;
    MouseTools tools{p1, view, state, display, memos, mStatus, line, host};
    int redraws = 0, unlocks = 0;

    Rig()
    {
        // Left, top, right, bottom: the picture spans 1 by 1 graph unit with Y upward, the same
        // window as the centre 0 and scale 1 set below, so pointer positions read directly as data
        // values.
        p1.setScale(-0.5, 0.5, 0.5, -0.5);
        view.mDispXCenter = 0;
        view.mDispXScale = 1;
        view.mDispYCenter = 0;
        view.mDispYScale = 1;
        view.mDataXRange = 1;
        view.mDataYRange = 1;
        // Automatic fitting starts switched on, so that an accepted box, which sets it to 0, can
        // be told from a refused one, which leaves -1.
        view.mf_AutoFit = -1;
        host.ReDrawCurve = [this] { ++redraws; };
        host.clearTrackLock = [this] { ++unlocks; };
    }
    // The release comes at the point of the last move, so the box is the same whichever of the two
    // the tools take as its end.
    void drag(float x1, float y1, float x2, float y2)
    {
        tools.press(kLeftButton, 0, x1, y1);
        tools.move(kLeftButton, 0, x2, y2);
        tools.release(x2, y2);
    }
};

struct BoxCase {
    const char* what;
    bool swapped;
    float dispXScale, dataXRange;
    float x1, y1, x2, y2;
    bool accepted;
    // What the view must hold after an accepted box. For a refused one these are not read, and the
    // view is compared with a copy taken before the drag.
    float xCenter, xScale, yCenter, yScale;
};

TEST(ZoomBox, AcceptsABoxAndRefusesClicksAndSlivers)
{
    // In the first row X runs from 0.1 to 0.3, giving centre 0.2 and span 0.2, and Y from 0.2 to
    // -0.1, giving centre 0.05 and span 0.3. The sliver rows have a side of 0.005, below a
    // hundredth of the shown span, 0.01.
    const BoxCase cases[] = {
        {"a box sets centre and spans", false, 1, 1, 0.1f, 0.2f, 0.3f, -0.1f, true, 0.2f, 0.2f, 0.05f, 0.3f},
        {"dragged right to left, the same box", false, 1, 1, 0.3f, -0.1f, 0.1f, 0.2f, true, 0.2f, 0.2f, 0.05f, 0.3f},
        {"a click", false, 1, 1, 0.1f, 0.1f, 0.1f, 0.1f, false, 0, 1, 0, 1},
        {"no height", false, 1, 1, 0.1f, 0.1f, 0.4f, 0.1f, false, 0, 1, 0, 1},
        {"narrower than a hundredth of the span", false, 1, 1, 0.1f, 0.1f, 0.105f, 0.4f, false, 0, 1, 0, 1},
        {"lower than a hundredth of the span", false, 1, 1, 0.1f, 0.1f, 0.4f, 0.105f, false, 0, 1, 0, 1},
        {"no data range", false, 1, 0, 0.1f, 0.1f, 0.4f, 0.4f, false, 0, 1, 0, 1},
        // Shown span 0.001 of a range of 100: a side of 0.005 passes the click test but
        // stays under range/10000, so the span becomes 0.01 about the box centre.
        {"never below a ten-thousandth of the range", false, 0.001f, 100, 0.1f, 0.1f, 0.105f, 0.4f, true, 0.1025f,
         0.01f, 0.25f, 0.3f},
        // Exchanged axes: the picture's horizontal side is the data Y.
        {"exchanged axes", true, 1, 1, 0.1f, 0.2f, 0.3f, -0.1f, true, 0.05f, 0.3f, 0.2f, 0.2f},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.display.gAxesSwapped = c.swapped;
        r.view.mDispXScale = c.dispXScale;
        r.view.mDataXRange = c.dataXRange;
        // Copied after the case has set its own scale, so a refused box is measured against the
        // starting view of that case.
        const ViewWindow before = r.view;
        r.drag(c.x1, c.y1, c.x2, c.y2);
        if (c.accepted) {
            EXPECT_NEAR(r.view.mDispXCenter, c.xCenter, 1e-6);
            EXPECT_NEAR(r.view.mDispXScale, c.xScale, 1e-6);
            EXPECT_NEAR(r.view.mDispYCenter, c.yCenter, 1e-6);
            EXPECT_NEAR(r.view.mDispYScale, c.yScale, 1e-6);
            EXPECT_EQ(r.view.mf_AutoFit, 0);
            // A box must cause a single redraw and a single unlocking of the track; a refused one
            // causes neither.
            EXPECT_EQ(r.redraws, 1);
            EXPECT_EQ(r.unlocks, 1);
        } else {
            EXPECT_EQ(r.view.mDispXCenter, before.mDispXCenter);
            EXPECT_EQ(r.view.mDispXScale, before.mDispXScale);
            EXPECT_EQ(r.view.mDispYCenter, before.mDispYCenter);
            EXPECT_EQ(r.view.mDispYScale, before.mDispYScale);
            EXPECT_EQ(r.view.mf_AutoFit, -1);
            EXPECT_EQ(r.redraws, 0);
            EXPECT_EQ(r.unlocks, 0);
        }
    }
}

TEST(ZoomBox, RubberBandLeavesOnlyTheLastBoxAndTheNormalPen)
{
    Rig r;
    r.tools.press(kLeftButton, 0, -0.3f, 0.3f);
    r.tools.move(kLeftButton, 0, 0.1f, -0.1f);
    r.tools.move(kLeftButton, 0, 0.2f, -0.2f);

    // The reference gets the second box only. The images can match only if the box of the first
    // move was removed, which drawing it again in Xor mode does, since two equal Xor strokes
    // cancel.
    PlotSurface expected{200, 100};
    expected.setScale(-0.5, 0.5, 0.5, -0.5);
    expected.setDrawMode(DrawMode::Xor);
    expected.setDrawStyle(PenStyle::Dot);
    expected.box(-0.3, 0.3, 0.2, -0.2, PaletteColor(15));
    EXPECT_EQ(r.p1.image(), expected.image());
    // A pen left in Xor or dotted would spoil whatever is drawn on the plot next.
    EXPECT_EQ(r.p1.drawMode(), DrawMode::Copy);
    EXPECT_EQ(r.p1.drawStyle(), PenStyle::Solid);
}

// The last box is still on the plot when the button goes up, so the release has to erase it even
// though no redraw follows a refusal.
TEST(ZoomBox, RefusedBoxLeavesThePictureAsItWas)
{
    for (bool swapped : {false, true}) {
        Rig r;
        r.display.gAxesSwapped = swapped;
        const QImage before = r.p1.image();
        r.tools.press(kLeftButton, 0, -0.3f, 0.3f);
        r.tools.move(kLeftButton, 0, 0.2f, 0.1f);
        // The height is 0.301 - 0.3 = 0.001, under the limit of 0.01, while the width of 0.5 is
        // ample. Both data axes have span 1, so the box is refused with the axes exchanged as
        // well.
        r.tools.move(kLeftButton, 0, 0.2f, 0.301f); // a sliver: refused
        r.tools.release(0.2f, 0.301f);
        EXPECT_EQ(r.view.mDispXScale, 1);
        EXPECT_EQ(r.p1.image(), before) << swapped;
    }
}

TEST(ZoomBox, DemonstrationPressEndsItAndMovesWhilePlayingDoNothing)
{
    Rig r;
    r.state.mf_DemoPlaying = true;
    r.state.mf_DemoPaused = true;
    // With no press before it, this drag must not zoom while the demonstration plays.
    r.tools.move(kLeftButton, 0, 0.3f, 0.3f);
    r.tools.release(0.3f, 0.3f);
    EXPECT_EQ(r.view.mDispXScale, 1);
    // The press that ends the demonstration also starts a box: the drag from 0.1 to 0.3 that
    // follows gives the span 0.2.
    r.tools.press(kLeftButton, 0, 0.1f, 0.1f);
    EXPECT_FALSE(r.state.mf_DemoPlaying);
    EXPECT_FALSE(r.state.mf_DemoPaused);
    r.tools.move(kLeftButton, 0, 0.3f, 0.3f);
    r.tools.release(0.3f, 0.3f);
    EXPECT_NEAR(r.view.mDispXScale, 0.2f, 1e-6);
}

TEST(ZoomBox, ReadoutWithoutASampleKeepsTheBoxStill)
{
    Rig r;
    // A readout that returns false stands for a pointer with no sample under it, here from X = 0.2
    // on.
    r.host.pointerReadout = [](int, float x, float) { return x < 0.2f; };
    r.tools.press(kLeftButton, 0, 0.0f, 0.0f);
    r.tools.move(kLeftButton, 0, 0.1f, 0.1f);
    r.tools.move(kLeftButton, 0, 0.4f, 0.4f); // no sample here: the box stays at 0.1
    // The release does not take its own position as the end. The box stays 0 to 0.1, hence centre
    // 0.05 and span 0.1; using 0.4 would give 0.2 and 0.4.
    r.tools.release(0.4f, 0.4f);
    EXPECT_NEAR(r.view.mDispXCenter, 0.05f, 1e-6);
    EXPECT_NEAR(r.view.mDispXScale, 0.1f, 1e-6);
}

TEST(MouseTools, PressPlacesAShownMemoAndSetsTheBoxEnds)
{
    for (int which : {1, 2}) {
        Rig r;
        bool shown = true;
        r.host.memoShapeVisible = [&shown] { return shown; };
        r.host.memoMoving = [which] { return which; };
        r.host.hideMemoShape = [&shown] { shown = false; };
        // The right button is used here: with the memo rectangle visible, the press drops the memo
        // at the pointer, hides the rectangle and redraws once.
        r.tools.press(kRightButton, 0, 0.25f, -0.125f);
        const float mx = which == 1 ? r.memos.gMemo1X : r.memos.gMemo2X;
        const float my = which == 1 ? r.memos.gMemo1Y : r.memos.gMemo2Y;
        EXPECT_EQ(mx, 0.25f);
        EXPECT_EQ(my, -0.125f);
        EXPECT_FALSE(shown);
        EXPECT_EQ(r.redraws, 1);
        // The press sets both ends of the box to the same point, so no end from an earlier drag is
        // left over.
        EXPECT_EQ(r.tools.mMouseX1, 0.25f);
        EXPECT_EQ(r.tools.mMouseY2, -0.125f);
    }
}

TEST(MouseTools, EditModeTakesTheNearerEndAndEndTwoWhenBothAreNear)
{
    struct Case {
        float x, y;
        // Index of the end within reach: 0 for end 1, 1 for end 2, -1 for none.
        std::int16_t dragEnd;
        PointerShape shape;
    };
    const Case cases[] = {
        {0.101f, 0.1f, 0, PointerShape::SizeWE},
        {0.2f, 0.3f, 1, PointerShape::SizeAll},
        {0.4f, 0.4f, -1, PointerShape::Arrow},
    };
    for (const Case& c : cases) {
        Rig r;
        r.mStatus = kToolEditPeak;
        r.tools.mMouseX1 = 0.1f;
        r.tools.mMouseY1 = 0.1f;
        r.tools.mMouseX2 = 0.2f;
        r.tools.mMouseY2 = 0.3f;
        // Starts with a shape that none of the cases expects, so a match shows that the callback
        // has run.
        PointerShape shown = PointerShape::Cross;
        r.host.setPointer = [&shown](PointerShape s) { shown = s; };
        r.tools.move(0, 0, c.x, c.y);
        EXPECT_EQ(r.tools.mDragEnd, c.dragEnd) << c.x;
        EXPECT_EQ(shown, c.shape) << c.x;
    }
    // Both ends within reach: end 2 wins.
    Rig r;
    r.mStatus = kToolEditPeak;
    r.tools.mMouseX1 = 0.1f;
    r.tools.mMouseY1 = 0.1f;
    r.tools.mMouseX2 = 0.12f;
    r.tools.mMouseY2 = 0.11f;
    // The pointer lies 0.01 in X and 0.005 in Y from either end, so distance does not decide
    // between them.
    r.tools.move(0, 0, 0.11f, 0.105f);
    EXPECT_EQ(r.tools.mDragEnd, 1);
    // Dragging moves only the held end; the release hands the ends to the peak tools.
    std::vector<std::int16_t> released;
    r.host.lineReleased = [&released](std::int16_t mode) { released.push_back(mode); };
    // In edit mode a press keeps the ends where they are, unlike a zoom press; otherwise end 1
    // would not still be at 0.1 after the drag.
    r.tools.press(kLeftButton, 0, 0.11f, 0.105f);
    r.tools.move(kLeftButton, 0, 0.3f, 0.2f);
    r.tools.release(0.3f, 0.2f);
    EXPECT_EQ(r.tools.mMouseX1, 0.1f);
    EXPECT_EQ(r.tools.mMouseX2, 0.3f);
    EXPECT_EQ(r.tools.mMouseY2, 0.2f);
    EXPECT_EQ(released, std::vector<std::int16_t>{kToolEditPeak});
    EXPECT_EQ(r.view.mDispXScale, 1); // no zoom in this mode
}

// A base line on an exchanged plot: both ends in the curve's units (the pointer's X is the
// curve's Y), the rubber line where the pointer drew it, and nothing left after the release.
TEST(MouseTools, ABaseLineOnAnExchangedPlotKeepsItsEndsInTheCurvesUnits)
{
    for (bool swapped : {false, true}) {
        Rig r;
        r.display.gAxesSwapped = swapped;
        r.mStatus = kToolBaseLine;
        std::vector<std::int16_t> released;
        r.host.lineReleased = [&released](std::int16_t mode) { released.push_back(mode); };
        const QImage before = r.p1.image();
        r.tools.press(kLeftButton, 0, -0.3f, 0.25f);
        r.tools.move(kLeftButton, 0, 0.2f, -0.1f);

        PlotSurface expected{200, 100};
        expected.setScale(-0.5, 0.5, 0.5, -0.5);
        expected.setDrawMode(DrawMode::Xor);
        expected.setDrawStyle(PenStyle::Dot);
        // Drawn from the pointer's own coordinates in both passes, since exchanging the axes
        // changes the stored ends and not the place of the line on the screen.
        expected.line(-0.3, 0.25, 0.2, -0.1, PaletteColor(15));
        EXPECT_EQ(r.p1.image(), expected.image()) << swapped;

        r.tools.release(0.2f, -0.1f);
        EXPECT_EQ(r.p1.image(), before) << swapped;
        // With exchanged axes the press at (-0.3, 0.25) is stored as X 0.25 and Y -0.3.
        const float x1 = swapped ? 0.25f : -0.3f, y1 = swapped ? -0.3f : 0.25f;
        const float x2 = swapped ? -0.1f : 0.2f, y2 = swapped ? 0.2f : -0.1f;
        EXPECT_EQ(r.line.mLineX1, x1) << swapped;
        EXPECT_EQ(r.line.mLineY1, y1) << swapped;
        EXPECT_EQ(r.line.mLineX2, x2) << swapped;
        EXPECT_EQ(r.line.mLineY2, y2) << swapped;
        EXPECT_EQ(released, std::vector<std::int16_t>{kToolBaseLine}) << swapped;
    }
}

TEST(TafelWindow, EndsStayInTheirBranchAndApart)
{
    // Corrosion potential -0.3 V, curve from -0.6 V to 0 V.
    const TafelBounds b{-0.3f, -0.6f, 0.0f};
    struct Case {
        const char* what;
        std::int16_t branch;
        float x1, x2;
        float x1After, x2After;
    };
    // End 1 is the outer end and stays 0.01 V beyond end 2, away from the corrosion potential. End
    // 2 stays 0.01 V from that potential, and end 1 stays 0.01 V inside the curve. So cathodic
    // ends both at -0.7 become -0.6 + 0.01 = -0.59 and -0.58, and an anodic end 2 at -0.35 becomes
    // -0.3 + 0.01 = -0.29.
    const Case cases[] = {
        {"cathodic inside", 1, -0.45f, -0.35f, -0.45f, -0.35f},
        {"cathodic end 1 past Eo - 0.02 stops there", 1, -0.25f, -0.31f, -0.32f, -0.31f},
        {"cathodic end 2 below end 1 pushes end 1", 1, -0.4f, -0.5f, -0.51f, -0.5f},
        {"cathodic ends beyond the curve's end", 1, -0.7f, -0.7f, -0.59f, -0.58f},
        {"anodic inside", 2, -0.1f, -0.2f, -0.1f, -0.2f},
        {"anodic end 2 past the corrosion potential", 2, -0.1f, -0.35f, -0.1f, -0.29f},
        {"anodic end 1 beyond the curve's end", 2, 0.05f, -0.2f, -0.01f, -0.2f},
        {"anodic end 2 beyond end 1 pulls end 1", 2, -0.2f, -0.15f, -0.14f, -0.15f},
        {"no branch", 3, 0.5f, 0.6f, 0.5f, 0.6f},
    };
    for (const Case& c : cases) {
        // The rules change their arguments in place, so they work on copies of the constant case.
        float x1 = c.x1, x2 = c.x2;
        applyTafelRules(c.branch, b, x1, x2);
        EXPECT_NEAR(x1, c.x1After, 1e-6) << c.what;
        EXPECT_NEAR(x2, c.x2After, 1e-6) << c.what;
    }
}

TEST(TafelWindow, DraggingAMarkerMovesOnlyTheHeldEndWithinTheRules)
{
    Rig r;
    r.mStatus = kToolEditPeak;
    r.host.tafelWindow = [] { return true; };
    r.host.tafelBranch = [] { return std::int16_t{1}; };
    r.host.tafelBounds = [] { return TafelBounds{-0.3f, -0.6f, 0.0f}; };
    r.tools.mMouseX1 = -0.45f;
    r.tools.mMouseX2 = -0.35f;
    const QImage before = r.p1.image();
    r.tools.move(0, 0, -0.45f, 0); // takes end 1
    // Without a held end the drag below would prove nothing, so the test stops here.
    ASSERT_EQ(r.tools.mDragEnd, 0);
    r.tools.press(kLeftButton, 0, -0.45f, 0);
    r.tools.move(kLeftButton, 0, -0.2f, 0.1f);
    EXPECT_NEAR(r.tools.mMouseX1, -0.36f, 1e-6); // held below end 2 by 0.01 V
    // The limits apply to X only; Y follows the pointer.
    EXPECT_EQ(r.tools.mMouseY1, 0.1f);
    EXPECT_EQ(r.tools.mMouseX2, -0.35f);
    EXPECT_NE(r.p1.image(), before); // the held end's marker is shown
    EXPECT_EQ(r.p1.drawMode(), DrawMode::Copy);
}

} // namespace
} // namespace kvn
