/*
 * Checks how a pointer position over a plot becomes a tracked sample, a crosshair and two
 * coordinate texts, and how a mouse press edits a sample or locks the tracking. Rig holds the
 * arrays, surface and host callbacks that a TrackingReadout works on; a test fills the arrays and
 * then sends moves and presses. pointerReadout leaves mTrackIndex and the crosshair position
 * behind, and a Shift press through pressActions edits the sample at that index. On the impedance
 * plane a press without Shift sets mf_TrackLocked, which holds the index until a Shift edit clears
 * it. The number forms are checked separately through readoutTexts.
 */
#include "view/tracking_readout.h"

#include "view/mouse_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn {
namespace {

// sx and sy are positions on the axes, so on a decade axis sy is an exponent: -5 with technique
// 101 reads as 1.0000E-5. x and y are the complete expected texts, label and unit included.
struct TextCase {
    std::int32_t technique;
    bool scaleLog;
    std::int32_t dispMode;
    float sx, sy;
    const char* x;
    const char* y;
};

TEST(ReadoutTexts, NumberFormsFollowTheTechnique)
{
    // The rows for technique 132 differ only in NumDispMode: mode 11 prints 2.5e-12 as 2.5000E0, a
    // factor of 1E12, while the unit text stays as passed in. Technique 106 prints its -4.5 as it
    // stands, and technique 0 leaves the number out but keeps label and unit.
    const TextCase cases[] = {
        {11, false, 0, 0.1234567f, 1.23456e-5f, "X=0.123 457 V", "Y=1.2346E-5 A"},
        {13, false, 0, -0.5f, -3e2f, "X=-0.500 000 V", "Y=-3.0000E2 A"},
        {81, false, 0, 12.5f, 0.001f, "X= 12.5 V", "Y=1.0000E-3 A"},
        {131, false, 0, 100, -50.25f, "X= 100 V", "Y=-50.25 A"},
        {101, true, 0, 0.2f, -5, "X=0.200 000 V", "Y=1.0000E-5 A"},
        {101, true, 0, 0.2f, 1, "X=0.200 000 V", "Y= A"}, // 10 A or more: off the decade axis
        {106, false, 0, 0.2f, -4.5f, "X=0.200 000 V", "Y=-4.500000 A"},
        {132, false, 11, 0.2f, 2.5e-12f, "X=0.200 000 V", "Y=2.5000E0 A"},
        {132, false, 1, 0.2f, 2.5e-12f, "X=0.200 000 V", "Y=2.5000E-12 A"},
        {211, false, 0, 0.2f, 0.0123f, "X=0.200 000 V", "Y=1.230000E-2 A"},
        {0, false, 0, 0.2f, 0.0123f, "X= V", "Y= A"},
    };
    for (const TextCase& c : cases) {
        TechnicPara p;
        p.plnumtechnic = c.technique;
        p.NumDispMode = c.dispMode;
        const ReadoutTexts t = readoutTexts(p, c.scaleLog, c.sx, c.sy, QStringLiteral("V"), QStringLiteral("A"));
        EXPECT_EQ(t.x.toStdString(), c.x) << c.technique;
        EXPECT_EQ(t.y.toStdString(), c.y) << c.technique;
    }
}

// A Rig must not be copied or moved: its callbacks capture this, and the readout holds the
// addresses of its arrays.
struct Rig {
    PlotSurface p1{200, 100};
    PlotState state;
    PlotInputs inputs;
    DisplayOptions display;
    TechnicPara para;
    FloatArray X, Y, Y2;
    ReadoutHost host;
    // Built while the arrays and the host are still empty. Samples and callbacks set later reach
    // the readout because it refers to these same objects, which therefore stand before it.
    TrackingReadout readout{p1, state, inputs, display, TrackedCurve{&X, &Y, &Y2}, host};
    bool on = true, edit = false;
    int redraws = 0, offs = 0;
    // A marker distinct from the empty string, so that a text cleared by the readout can be told
    // from one that was not written.
    QString tx = QStringLiteral("<unset>"), ty = QStringLiteral("<unset>");

    Rig()
    {
        inputs.para = &para;
        para.plnumtechnic = 11;
        para.piMultiArer = 1;
        // x runs from -1 to 1 and y from 1 at the top down to -1, the same limits as the axis
        // values in state below.
        p1.setScale(-1, 1, 1, -1);
        state.mAxisXMin = -1;
        state.mAxisXMax = 1;
        state.mAxisYMin = -1;
        state.mAxisYMax = 1;
        state.mXUnitText = QStringLiteral("V");
        state.mYUnitText = QStringLiteral("A");
        host.readoutOn = [this] { return on; };
        host.editAllowed = [this] { return edit; };
        host.showTexts = [this](const QString& x, const QString& y) {
            tx = x;
            ty = y;
        };
        host.ReDrawCurve = [this] { ++redraws; };
        // Clears the flag that readoutOn reports, so the readout finds itself off the next time it
        // asks.
        host.switchOff = [this] {
            ++offs;
            on = false;
        };
    }
    void add(float x, float y, float y2 = 0)
    {
        X.push_back(x);
        Y.push_back(y);
        Y2.push_back(y2);
        // Keeps the sample count equal to the array length; filling the arrays without add would
        // leave it behind.
        para.plptwork = static_cast<std::int32_t>(X.size());
    }
    // A sweep 0, 0.1, .. 0.4 V and back, with Y = 10 x.
    void cyclic()
    {
        for (int i = 0; i <= 4; ++i)
            add(0.1f * i, i * 1.0f);
        // The way back repeats the X values with the sign of Y turned, which gives nine samples.
        // Sample 5 is (0.3, -3) and shares its X with sample 3 at (0.3, 3).
        for (int i = 3; i >= 0; --i)
            add(0.1f * i, -i * 1.0f);
    }
    // Impedance samples at the given (Z', Z'') points, kept as |Y| and phase.
    void impedance(const std::vector<std::pair<float, float>>& z)
    {
        para.plnumtechnic = 131;
        for (auto [re, im] : z) {
            // The point (30, -40) has a length of 50 and is kept as 1/50 = 0.02 with a phase of
            // about -0.927. The origin cannot be given, as its length of 0 would be divided by. X
            // stays 0 in these samples, so a pick has to come from Y and Y2.
            const float m = std::hypot(re, im);
            add(0, 1 / m, std::atan2(im, re));
        }
    }
};

TEST(TrackingReadout, PointerPicksTheSampleWhoseWindowHoldsIt)
{
    struct Case {
        float x;
        bool found;
        std::int32_t index;
    };
    // With a spacing of 0.1 the window of sample 1 ends at 0.15, which itself no longer belongs to
    // it. Beyond the ends, -0.06 and 0.46 lie more than half a spacing from the outermost samples
    // at 0 and 0.4.
    const Case cases[] = {
        {0.0f, true, 0},
        {0.149f, true, 1},
        {0.15f, true, 2}, // half a spacing above sample 1 belongs to sample 2
        {0.3f, true, 3},  // the rising segment's sample, not the falling one's
        {-0.06f, false, 0},
        {0.46f, false, 0},
    };
    for (const Case& c : cases) {
        Rig r;
        r.cyclic();
        EXPECT_EQ(r.readout.pointerReadout(0, c.x, 0.5f), c.found) << c.x;
        if (c.found) {
            EXPECT_EQ(r.readout.mTrackIndex, c.index) << c.x;
            // The crosshair takes the sample's own coordinates, not the pointer's: a pointer at
            // 0.149 puts it at 0.1.
            EXPECT_EQ(r.readout.mCrossX, r.X[static_cast<std::size_t>(c.index)]);
            EXPECT_EQ(r.readout.mCrossY, r.Y[static_cast<std::size_t>(c.index)]);
            EXPECT_TRUE(r.tx.startsWith(QStringLiteral("X=0.")));
        } else {
            // A miss empties both texts instead of leaving the last reading on show.
            EXPECT_EQ(r.tx, QString());
            EXPECT_EQ(r.ty, QString());
        }
    }
}

TEST(TrackingReadout, OffOrEmptyCurveShowsThePointerOrNothing)
{
    Rig r;
    r.on = false;
    r.cyclic();
    // With the readout off the call still succeeds, but it prints the pointer's own position,
    // between two samples here, and draws no crosshair.
    EXPECT_TRUE(r.readout.pointerReadout(0, 0.25f, 0.5f));
    EXPECT_EQ(r.tx, QStringLiteral("X=0.250 000 V"));
    EXPECT_EQ(r.ty, QStringLiteral("Y=5.0000E-1 A"));
    EXPECT_FALSE(r.state.mf_CrossDrawn);

    Rig empty;
    EXPECT_FALSE(empty.readout.pointerReadout(0, 0.25f, 0.5f));
    EXPECT_EQ(empty.tx, QString());
}

TEST(TrackingReadout, UnevenSpacingLeavesGapsBetweenWindows)
{
    Rig r;
    r.add(0, 0);
    r.add(0.1f, 1);
    r.add(0.5f, 2);
    // 0.3 is 0.2 away from both neighbours and gets no sample, while 0.52 is only 0.02 past the
    // last one and does.
    EXPECT_FALSE(r.readout.pointerReadout(0, 0.3f, 0));
    EXPECT_TRUE(r.readout.pointerReadout(0, 0.52f, 0));
    EXPECT_EQ(r.readout.mTrackIndex, 2);
}

TEST(TrackingReadout, CrosshairReadsTheSampleByTechnique)
{
    struct Case {
        std::int32_t technique;
        bool density;
        float y;      // sample value
        float crossY; // where the crosshair's line crosses
    };
    // The area of 2 counts only with density on: 2e-5 / 2 = 1e-5. Techniques 101 and 106 cross at
    // the decade logarithm of the magnitude, so 1e-5 gives -5 and -1e-3 gives -3.
    const Case cases[] = {
        {11, false, 2e-5f, 2e-5f},
        {11, true, 2e-5f, 1e-5f}, // current density on an electrode of 2 cm^2
        {101, false, 1e-5f, -5},
        {106, false, -1e-3f, -3},
    };
    for (const Case& c : cases) {
        Rig r;
        r.para.plnumtechnic = c.technique;
        r.para.piMultiArer = 2;
        r.inputs.gf_CurrentDensity = &c.density;
        r.add(0, c.y);
        r.add(0.1f, c.y);
        ASSERT_TRUE(r.readout.pointerReadout(0, 0.01f, 0.7f));
        // The tolerance is relative because the expected values range from 1e-5 to 5.
        EXPECT_NEAR(r.readout.mCrossY, c.crossY, std::fabs(c.crossY) * 1e-5) << c.technique;
    }
}

TEST(TrackingReadout, CrosshairIsErasedBeforeTheNextOneUntilARepaint)
{
    Rig r;
    r.cyclic();
    const QImage blank = r.p1.image();
    r.readout.pointerReadout(0, 0.1f, 0);
    r.readout.pointerReadout(0, 0.2f, 0);
    EXPECT_TRUE(r.state.mf_CrossDrawn);
    // Holds the second crosshair alone. Drawing a line twice in Xor mode restores the pixels, so
    // the pictures match only if the first crosshair was drawn again before the second one.
    PlotSurface expected{200, 100};
    expected.setScale(-1, 1, 1, -1);
    expected.setDrawMode(DrawMode::Xor);
    expected.setDrawStyle(PenStyle::Dash);
    // Sample 2 has Y = 2, outside the scale of -1 to 1, so the vertical line at 0.2 is what shows.
    expected.line(-1, 2, 1, 2, PaletteColor(14));
    expected.line(0.2f, -1, 0.2f, 1, PaletteColor(14));
    EXPECT_EQ(r.p1.image(), expected.image());
    EXPECT_EQ(r.p1.drawMode(), DrawMode::Copy);
    // Outside every window the old crosshair stays.
    r.readout.pointerReadout(0, 0.9f, 0);
    EXPECT_EQ(r.p1.image(), expected.image());
    // Guards the comparisons above, which two blank pictures would satisfy as well.
    EXPECT_NE(r.p1.image(), blank);
}

TEST(TrackingReadout, ShiftSnapsTheCrosshairXAndKeepsTheTrackedSample)
{
    Rig r;
    r.cyclic();
    r.readout.pointerReadout(0, 0.1f, 0);
    ASSERT_EQ(r.readout.mTrackIndex, 1);
    r.readout.pointerReadout(kShiftKey, 0.2f, 0.77f);
    // Shift alone keeps sample 1 as the one a press will edit, although the crosshair moves to the
    // X of sample 2 and takes its Y from the pointer.
    EXPECT_EQ(r.readout.mTrackIndex, 1);
    EXPECT_EQ(r.readout.mCrossX, r.X[2]);
    EXPECT_EQ(r.readout.mCrossY, 0.77f);
    // Shift with Ctrl is not Shift alone: the index follows.
    r.readout.pointerReadout(kShiftKey | kCtrlKey, 0.2f, 0.77f);
    EXPECT_EQ(r.readout.mTrackIndex, 2);
}

TEST(TrackingReadout, ShiftPressWritesThePointerOnlyWithThePermission)
{
    struct Case {
        const char* what;
        std::int32_t technique;
        bool edit, swapped;
        int shift;
        float x, y;
        float y1; // sample 1 afterwards
    };
    // Sample 1 starts as (0.1, 1). A Shift edit stores the pointer's y, except that the exchanged
    // plot stores its x of 7 and the decade axis turns -3 into 1e-3.
    const Case cases[] = {
        {"no permission", 11, false, false, kShiftKey, 0.1f, 9, 1},
        {"permission, no Shift", 11, true, false, 0, 0.1f, 9, 1},
        {"Shift with Alt", 11, true, false, kShiftKey | kAltKey, 0.1f, 9, 1},
        {"Shift edit", 11, true, false, kShiftKey, 0.1f, 9, 9},
        {"exchanged plot reads the picture's x", 11, true, true, kShiftKey, 7, 0.1f, 7},
        {"decade axis", 101, true, false, kShiftKey, 0.1f, -3, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.cyclic();
        r.para.plnumtechnic = c.technique;
        r.edit = c.edit;
        r.display.gAxesSwapped = c.swapped;
        r.readout.mTrackIndex = 1;
        r.readout.pressActions(kLeftButton, c.shift, c.x, c.y);
        EXPECT_NEAR(r.Y[1], c.y1, std::fabs(c.y1) * 1e-5);
        EXPECT_EQ(r.X[1], 0.1f);
        // A redraw is asked for once if the sample changed and not at all otherwise.
        EXPECT_EQ(r.redraws, r.Y[1] != 1 ? 1 : 0);
    }
    // A tracked index outside the curve edits nothing.
    Rig r;
    r.cyclic();
    r.edit = true;
    // The curve has samples 0 to 8, so 9 is the first index past its end.
    r.readout.mTrackIndex = 9;
    r.readout.pressActions(kLeftButton, kShiftKey, 0.1f, 5);
    EXPECT_EQ(r.redraws, 0);
}

TEST(TrackingReadout, ImpedancePlanePickLocksAndShiftEditUnlocks)
{
    Rig r;
    r.impedance({{10, -1}, {20, -8}, {30, -9}, {40, -5}});
    r.edit = true;
    // The pointer's plane window is half the step to the previous point.
    ASSERT_TRUE(r.readout.pointerReadout(0, 21, -3));
    EXPECT_EQ(r.readout.mTrackIndex, 1);
    // The plane position is worked back from the stored 1/|Z| and phase, hence the tolerance.
    EXPECT_NEAR(r.readout.mCrossX, 20, 1e-4);
    EXPECT_NEAR(r.readout.mCrossY, -8, 1e-4);

    // A plain press picks the nearest point in the plane and locks it.
    r.readout.pressActions(kLeftButton, 0, 31, -8);
    EXPECT_TRUE(r.readout.mf_TrackLocked);
    EXPECT_EQ(r.readout.mTrackIndex, 2);
    EXPECT_EQ(r.redraws, 1);
    r.readout.pointerReadout(0, 40, -5);
    EXPECT_EQ(r.readout.mTrackIndex, 2); // locked

    // Shift writes the pointer as (Z', Z'') into the locked sample and unlocks.
    r.readout.pressActions(kLeftButton, kShiftKey, 30, -40);
    EXPECT_FALSE(r.readout.mf_TrackLocked);
    EXPECT_NEAR(r.Y[2], 1.0f / 50, 1e-7);
    EXPECT_NEAR(r.Y2[2], std::atan(-40.0 / 30), 1e-6);
    // A point on the imaginary axis has no such sample: nothing changes.
    r.readout.pressActions(kLeftButton, kShiftKey, 0, -40);
    // Z' = 0 leaves no quotient Z''/Z' for the phase. Had the point been written, Y would now be
    // 1/40 instead of 1/50.
    EXPECT_NEAR(r.Y[2], 1.0f / 50, 1e-7);
}

TEST(TrackingReadout, RightPressSwitchesOffAndStillPicks)
{
    Rig r;
    r.impedance({{10, -1}, {20, -8}, {30, -9}});
    r.edit = true;
    r.readout.pressActions(kRightButton, 0, 11, -1);
    EXPECT_EQ(r.offs, 1);
    // A pick alone asks for one redraw, as in the test above; the switching off accounts for the
    // other.
    EXPECT_EQ(r.redraws, 2);
    EXPECT_TRUE(r.readout.mf_TrackLocked);
    EXPECT_EQ(r.readout.mTrackIndex, 0);
}

} // namespace
} // namespace kvn
