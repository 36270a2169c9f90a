// The conventions every result view shares and the pulse views' tables, over a small
// recording stand-in for the main window's overlay panel and legend boxes.

#include "process/ac_views.h"
#include "process/axis_views.h"
#include "process/noise_view.h"
#include "process/pulse_views.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kvn::process {
namespace {

// Index 0 is the main curve's box, 1 to 8 are the overlay slots. The host's functions capture a
// pointer to this object, so it must stay at its address while a view uses them; a reset with
// legends = {} keeps them working, because assignment does not move the object.
struct Legends {
    std::array<QString, 9> caption, toolTip;
    std::array<bool, 9> ticked{};
    std::array<bool, 9> loadEnabled{true, true, true, true, true, true, true, true, true};
    bool panelShown = false;
    int panelClicks = 0, zooms = 0, tickChanges = 0;
    std::vector<std::string> order;

    ResultViewHost host()
    {
        ResultViewHost h;
        h.overlayPanelShown = [this] { return panelShown; };
        // Opening marks the panel as shown, so overlayPanelShown answers true from then on and
        // panelClicks tells whether a view opened it a second time.
        h.menu_BackAdd_Click = [this] {
            panelShown = true;
            ++panelClicks;
            order.push_back("panel");
        };
        h.setLegendCaption = [this](int k, const QString& t) {
            caption[static_cast<std::size_t>(k)] = t;
            order.push_back("caption");
        };
        h.setLegendToolTip = [this](int k, const QString& t) { toolTip[static_cast<std::size_t>(k)] = t; };
        h.legendTicked = [this](int k) { return ticked[static_cast<std::size_t>(k)]; };
        // A change of a tick refits, as the box's click handler does.
        h.setLegendTicked = [this](int k, bool on) {
            // Counted even when the value stays the same, so a view that ticks an already ticked
            // box is noticed. A call adds to zooms as well, so a test's zoom total is the sum of
            // tick calls and direct menu_ZoomFull_Click calls.
            ticked[static_cast<std::size_t>(k)] = on;
            ++tickChanges;
            ++zooms;
        };
        h.menu_ZoomFull_Click = [this] { ++zooms; };
        h.enableLoadButton = [this](int k, bool on) { loadEnabled[static_cast<std::size_t>(k)] = on; };
        return h;
    }
};

// Four points; gPulseYY columns 1..4 of point i: 1 + i, 10 + 2i, 100 + 3i, 1000 + 5i.
struct PulseFixture : ::testing::Test {
    // The -1 and -2 in Y and Y2, and in the slots {7, 7}, the colour and the markers 41 to 48, are
    // there to be recognised: a test finds them unchanged where a view must not write. Point 2 of
    // gPulseYY is {0, 3, 14, 106, 1010}.
    PulseFixture()
    {
        ReDimCurveArrays(work, 4);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto f = static_cast<float>(i);
            work.gWorkX[i] = 0.1f * f;
            work.gWorkY[i] = -1;
            work.gWorkY2[i] = -2;
            work.gPulseYY[i] = {0, 1 + f, 10 + 2 * f, 100 + 3 * f, 1000 + 5 * f};
        }
        for (int k = 1; k <= 8; ++k) {
            curves.Y2[static_cast<std::size_t>(k)] = {7, 7};
            curves.gSlotColor[static_cast<std::size_t>(k)] = Colour{0x123456};
            curves.gSlotShape[static_cast<std::size_t>(k)] = 40 + k;
        }
    }
    ResultViewBase base() { return ResultViewBase(work, curves, plptwork, host); }
    // Cut to the array's own length, so a slot with fewer than n samples gives a shorter vector
    // and a failed comparison instead of a read past its end.
    std::vector<float> y(int k, std::size_t n = 4) const
    {
        const auto& a = curves.Y[static_cast<std::size_t>(k)];
        return {a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(n, a.size()))};
    }
    // Works out the expected curve from the fixture's formula, independently of gPulseYY and the
    // view. plus and minus are column numbers, and minus 0 subtracts nothing: {2, 1} gives 10 - 1,
    // 12 - 2, 14 - 3, 16 - 4, that is 9, 10, 11, 12.
    static std::vector<float> column(PulseTerm t)
    {
        std::vector<float> v;
        for (int i = 0; i < 4; ++i) {
            const std::array<float, 5> row{0, 1.0f + i, 10.0f + 2 * i, 100.0f + 3 * i, 1000.0f + 5 * i};
            v.push_back(row[static_cast<std::size_t>(t.plus)] - (t.minus ? row[static_cast<std::size_t>(t.minus)] : 0));
        }
        return v;
    }
    // Keeps the four curve points and drops the spare samples behind them; the argument must hold
    // at least four, since its length is not checked.
    std::vector<float> head(const std::vector<float>& a) const { return {a.begin(), a.begin() + 4}; }

    WorkCurves work;
    CurveSlots curves;
    std::int32_t plptwork = 4;
    Legends legends;
    ResultViewHost host = legends.host();
};

TEST_F(PulseFixture, WritingASlotShowsThePanelFirstAndLeavesY2ColourAndMarker)
{
    ResultViewBase b = base();
    legends.toolTip[2] = QStringLiteral("C:/loaded.kv8");
    // Seven values are passed while plptwork is 4: the slot keeps the whole array but counts four
    // points.
    b.writeOverlay(2, {5, 6, 7, 8, 9, 9, 9}, QStringLiteral("前置曲线"), true);
    ASSERT_FALSE(legends.order.empty());
    EXPECT_EQ(legends.order.front(), "panel");
    EXPECT_EQ(legends.panelClicks, 1);
    EXPECT_EQ(curves.X[2], work.gWorkX);
    EXPECT_EQ(curves.Y[2].size(), 7u); // the whole array it was made from
    EXPECT_EQ(curves.gSlotCount[2], 4);
    EXPECT_EQ(legends.caption[2], QStringLiteral("前置曲线"));
    EXPECT_EQ(legends.toolTip[2], QString());
    EXPECT_TRUE(legends.ticked[2]);
    EXPECT_EQ(curves.Y2[2], (std::vector<float>{7, 7}));
    EXPECT_EQ(curves.gSlotColor[2], Colour{0x123456});
    EXPECT_EQ(curves.gSlotShape[2], 42);

    // Shown already: the panel is left alone; a slot ticked already is not ticked again.
    const int changes = legends.tickChanges;
    b.writeOverlay(2, {1, 1, 1, 1}, QStringLiteral("x"), true);
    EXPECT_EQ(legends.panelClicks, 1);
    EXPECT_EQ(legends.tickChanges, changes);

    b.emptyOverlay(2);
    EXPECT_EQ(curves.gSlotCount[2], 0);
    EXPECT_EQ(legends.caption[2], QString());
    EXPECT_FALSE(legends.ticked[2]);
    EXPECT_EQ(curves.Y[2].size(), 4u); // the arrays stay

    // No points: the slot counts none and nothing is written.
    plptwork = 0;
    b.writeOverlay(3, {}, QStringLiteral("y"), false);
    EXPECT_EQ(curves.gSlotCount[3], 0);
}

TEST_F(PulseFixture, TheMainCurveChoicesOf71And72)
{
    // The terms name columns of gPulseYY. For 71 a choice changes Y alone; for 72 it sets both
    // curves, and choice 6 puts a different pair on each: {2, 1} makes Y 9 to 12, {4, 3} makes Y2
    // 900, 902, 904, 906.
    struct Case {
        std::int32_t technic;
        int choice;
        PulseTerm y, y2; // y2.plus 0: Y2 untouched
    };
    const Case cases[] = {
        {71, 0, {1, 0}, {}},     {71, 1, {2, 0}, {}},     {71, 2, {2, 1}, {}},
        {72, 0, {1, 0}, {1, 0}}, {72, 1, {2, 0}, {2, 0}}, {72, 2, {2, 1}, {2, 1}},
        {72, 3, {3, 0}, {3, 0}}, {72, 4, {4, 0}, {4, 0}}, {72, 5, {4, 3}, {4, 3}},
        {72, 6, {2, 1}, {4, 3}},
    };
    for (const Case& c : cases) {
        // Y2 gets its marker value back for each case, so a curve left by an earlier case can't
        // pass for a freshly written one.
        std::fill(work.gWorkY2.begin(), work.gWorkY2.end(), -2.0f);
        legends = {};
        PulseDetectionView v(c.technic, base());
        v.制作差分脉冲主曲线并显示(c.choice);
        EXPECT_EQ(head(work.gWorkY), column(c.y)) << c.technic << " " << c.choice;
        EXPECT_EQ(head(work.gWorkY2), c.y2.plus ? column(c.y2) : std::vector<float>(4, -2.0f))
            << c.technic << " " << c.choice;
        EXPECT_EQ(work.gWorkY[4], 0.0f); // beyond plptwork nothing changes
        EXPECT_EQ(legends.zooms, 1);
        EXPECT_FALSE(legends.ticked[0]); // the public method leaves the main box
        v.Option_选择主曲线_Click(c.choice);
        EXPECT_TRUE(legends.ticked[0]);
    }
    EXPECT_EQ(pulseChoices(71).size(), 3u);
    EXPECT_EQ(pulseChoices(72).size(), 7u);
}

TEST_F(PulseFixture, TheOverlayDisplayOf71And72FillsNamesAndTicksItsSlots)
{
    // tick is the state the box must end in: the pre-pulse and post-pulse curves are ticked, the
    // difference curves are filled but left unticked. For 72, columns 1 and 2 feed slots 2 to 4
    // (group A), columns 3 and 4 feed slots 6 to 8 (group B).
    struct Row {
        int slot;
        PulseTerm term;
        const char16_t* caption;
        bool tick;
    };
    struct Case {
        std::int32_t technic;
        std::vector<Row> filled;
        std::vector<int> empty;
    };
    const Case cases[] = {
        {71,
         {{2, {1, 0}, u"前置曲线", true}, {3, {2, 0}, u"后置曲线", true}, {4, {2, 1}, u"差分曲线", false}},
         {1, 5, 6, 7, 8}},
        {72,
         {{2, {1, 0}, u"A组前置曲线", true},
          {3, {2, 0}, u"A组后置曲线", true},
          {4, {2, 1}, u"A组差分曲线", false},
          {6, {3, 0}, u"B组前置曲线", true},
          {7, {4, 0}, u"B组后置曲线", true},
          {8, {4, 3}, u"B组差分曲线", false}},
         {1, 5}},
    };
    for (const Case& c : cases) {
        legends = {};
        legends.panelShown = true;
        // All eight slots start out looking used, with three points, an old caption and tool tip,
        // and a tick. A slot the view forgets therefore fails the checks, whether it should be
        // filled or emptied.
        for (int k = 1; k <= 8; ++k) {
            curves.gSlotCount[static_cast<std::size_t>(k)] = 3;
            legends.caption[static_cast<std::size_t>(k)] = QStringLiteral("old");
            legends.toolTip[static_cast<std::size_t>(k)] = QStringLiteral("C:/old.kv8");
            legends.ticked[static_cast<std::size_t>(k)] = true;
        }
        PulseDetectionView v(c.technic, base());
        v.Cmd_显示叠加曲线_Click();
        for (const Row& r : c.filled) {
            EXPECT_EQ(y(r.slot), column(r.term)) << c.technic << " slot " << r.slot;
            EXPECT_EQ(curves.Y[static_cast<std::size_t>(r.slot)].size(), work.gWorkY.size());
            EXPECT_EQ(curves.gSlotCount[static_cast<std::size_t>(r.slot)], 4);
            EXPECT_EQ(legends.caption[static_cast<std::size_t>(r.slot)], QString::fromUtf16(r.caption));
            EXPECT_EQ(legends.ticked[static_cast<std::size_t>(r.slot)], r.tick) << c.technic << " slot " << r.slot;
        }
        for (int k : c.empty) {
            EXPECT_EQ(curves.gSlotCount[static_cast<std::size_t>(k)], 0) << k;
            EXPECT_EQ(legends.caption[static_cast<std::size_t>(k)], QString());
            EXPECT_EQ(legends.toolTip[static_cast<std::size_t>(k)], QString());
            EXPECT_FALSE(legends.ticked[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(head(work.gWorkY), std::vector<float>(4, -1.0f)); // the main curve stays

        // Clearing empties all eight; the tool tips stay.
        legends.toolTip[3] = QStringLiteral("kept");
        v.Cmd_清除叠加曲线_Click();
        for (int k = 1; k <= 8; ++k) {
            EXPECT_EQ(curves.gSlotCount[static_cast<std::size_t>(k)], 0);
            EXPECT_EQ(legends.caption[static_cast<std::size_t>(k)], QString());
            EXPECT_FALSE(legends.ticked[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(legends.toolTip[3], QStringLiteral("kept"));
    }
}

TEST_F(PulseFixture, TheSquareWaveButtonsWriteTheirSlotsFromBothElectrodes)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const auto f = static_cast<float>(i);
        // The four arrays start at 1, 10, 100 and 1000, so a swapped channel or a wrong sum shows
        // in the numbers. The post-pulse curve is not stored but expected as pre-pulse plus
        // difference: 11, 13, 15, 17 for E1.
        work.gWorkY[i] = 1 + f;    // E1 difference
        work.gWorkY3[i] = 10 + f;  // E1 pre-pulse
        work.gWorkY2[i] = 100 + f; // E2 difference
        work.gWorkY4[i] = 1000 + f;
    }
    // With a length unlike gWorkY's, the sizes checked below tell which array the view went by:
    // slots 4 to 6 must hold 6 samples.
    work.gWorkY2.resize(6); // E2 curves are sized from gWorkY2
    const std::vector<float> e1d{1, 2, 3, 4}, e1p{10, 11, 12, 13}, e2d{100, 101, 102, 103}, e2p{1000, 1001, 1002, 1003};
    auto sum = [](const std::vector<float>& a, const std::vector<float>& b) {
        std::vector<float> s;
        for (std::size_t i = 0; i < a.size(); ++i)
            s.push_back(a[i] + b[i]);
        return s;
    };
    const std::vector<std::vector<float>> expected = {e1p, sum(e1p, e1d), e1d, e2p, sum(e2p, e2d), e2d};
    const char16_t* captions[] = {u"E1前置曲线", u"E1后置曲线", u"E1差分曲线",
                                  u"E2前置曲线", u"E2后置曲线", u"E2差分曲线"};
    SquareWaveView v(base());
    for (const SquareWaveButton& b : squareWaveButtons())
        v.click(b);
    for (int k = 1; k <= 6; ++k) {
        const auto s = static_cast<std::size_t>(k);
        EXPECT_EQ(y(k), expected[s - 1]) << k;
        EXPECT_EQ(curves.Y[s].size(), k <= 3 ? work.gWorkY.size() : 6u) << k;
        EXPECT_EQ(legends.caption[s], QString::fromUtf16(captions[s - 1]));
        EXPECT_TRUE(legends.ticked[s]);
    }
    EXPECT_EQ(legends.panelClicks, 1);
    // Six buttons, six ticks, six refits: the recorder's tick handler already refits, so a further
    // menu_ZoomFull_Click by the view would raise the total.
    EXPECT_EQ(legends.zooms, 6); // from the ticks only
    EXPECT_EQ(curves.gSlotCount[7], 0);

    // Clearing one electrode must leave the other's three boxes ticked, so the ticks are checked
    // between the two calls.
    v.Cmd_清除E1叠加曲线_Click();
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(legends.ticked[static_cast<std::size_t>(k)], k > 3) << k;
    v.Cmd_清除E2叠加曲线_Click();
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(curves.gSlotCount[static_cast<std::size_t>(k)], 0) << k;
}

TEST(ResultViewOffsets, TheSquareWaveViewSitsLeftAndTheAcViewsLower)
{
    EXPECT_EQ(resultViewOffset(QStringLiteral("frm_显示031前置曲线后置曲线")).left, -2300);
    EXPECT_EQ(resultViewOffset(QStringLiteral("frm_显示114选相")).top, 300);
    EXPECT_EQ(resultViewOffset(QStringLiteral("frm_显示115谐波")).top, 300);
    const ViewOffset none = resultViewOffset(QStringLiteral("frm_显示071差分脉冲电流检测"));
    EXPECT_EQ(none.top, 0);
    EXPECT_EQ(none.left, 0);
}

// Four points of eight slices for the AC views: point i is -(1 + i) cos(k w1) - 0.5 cos(k w2)
// + i, w1 and w2 the first and second harmonic.
struct AcFixture : PulseFixture {
    AcFixture()
    {
        UserMessages::setCurrent(&messages);
        // gSlice is a global that outlives the test, so its value is kept here and put back by the
        // destructor. gTechnicPara is not saved: the destructor resets it to a default-constructed
        // TechnicPara.
        savedSlice = gSlice;
        gSlice = 8;
        gTechnicPara.plnumtechnic = 114;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 8; ++k) {
                const double t = 2 * 3.14159265358979 * k / 8;
                // Samples are stored point after point, so slice k of point i lands at index 8 * i
                // + k. At i = 1, k = 4 the value is 2 - 0.5 + 1 = 2.5. The cosines cancel over the
                // eight slices, which leaves i as the mean of point i.
                work.gSliceData.push_back(
                    static_cast<float>(-(1.0 + i) * std::cos(t) - 0.5 * std::cos(2 * t) + i));
            }
    }
    ~AcFixture() override
    {
        gSlice = savedSlice;
        gTechnicPara = TechnicPara{};
        UserMessages::setCurrent(nullptr);
    }
    Slices slices() { return {work.gSliceData, gSlice, plptwork}; }
    ScriptedMessages messages;
    std::int32_t savedSlice = 0;
    std::int16_t phaseCurve = 0;
    float phaseAngle = 0, harmonicOrder = 1;
    // Bound to the three fields above, which must therefore be declared first; the views write
    // through it, and the tests read the fields to learn what the main curve is said to be.
    AcCurveChoice choice{phaseCurve, phaseAngle, harmonicOrder};
};

TEST_F(AcFixture, TheEightPhasesFillEverySlotAndDisableItsLoadButton)
{
    PhaseSelectView v(base(), choice);
    // Start angle and step come as text. Slot k holds 90 - 45 * (k - 1) degrees, so slot 3 is 0
    // and slot 8 is -225. In the captions a minus sign takes the place of the space after the
    // equals sign.
    v.Cmd_显示叠加曲线_Click(QStringLiteral("90"), QStringLiteral("-45"));
    EXPECT_EQ(legends.panelClicks, 1);
    const char16_t* captions[] = {u"相位 = 90°", u"相位 = 45°", u"相位 = 0°", u"相位 =-45°",
                                  u"相位 =-90°", u"相位 =-135°", u"相位 =-180°", u"相位 =-225°"};
    for (int k = 1; k <= 8; ++k) {
        const auto s = static_cast<std::size_t>(k);
        EXPECT_EQ(legends.caption[s], QString::fromUtf16(captions[k - 1])) << k;
        EXPECT_TRUE(legends.ticked[s]) << k;
        EXPECT_FALSE(legends.loadEnabled[s]) << k;
        EXPECT_EQ(curves.X[s], work.gWorkX) << k;
        EXPECT_EQ(curves.gSlotCount[s], 4) << k;
        EXPECT_EQ(curves.Y2[s], (std::vector<float>{7, 7})) << k;
        EXPECT_EQ(curves.gSlotShape[s], 40 + k) << k;
    }
    // At 0 degrees the second harmonic's in-phase part: 2.001 / (2 sqrt 2) x 0.5.
    EXPECT_NEAR(curves.Y[3][2], 2.001 / (2 * std::sqrt(2.0)) * 0.5, 1e-6);
    EXPECT_EQ(y(3), head(*MakePhaseSelectedCurve(slices(), 114, true, 0)));
    // The main curve and what it is said to be stay.
    EXPECT_EQ(head(work.gWorkY), (std::vector<float>{-1, -1, -1, -1}));
    EXPECT_EQ(phaseCurve, 0);
}

TEST_F(AcFixture, MainCurvesSayWhatTheyAreAndARefusedEvaluationChangesNothing)
{
    PhaseSelectView phase(base(), choice);
    // Mode 1 evaluates at the typed angle and describes the curve by phaseCurve -1 and that angle.
    // Mode 0, further down, gives the curve made with false and angle 0 whatever the text says,
    // and sets phaseCurve to 0.
    phase.Option_相位模式_Click(1, QStringLiteral("60"));
    EXPECT_EQ(head(work.gWorkY), head(*MakePhaseSelectedCurve(slices(), 114, true, 60)));
    EXPECT_EQ(phaseCurve, -1);
    EXPECT_EQ(phaseAngle, 60.0f);
    EXPECT_TRUE(legends.ticked[0]);
    phase.Option_相位模式_Click(0, QStringLiteral("60"));
    EXPECT_EQ(head(work.gWorkY), head(*MakePhaseSelectedCurve(slices(), 114, false, 0)));
    EXPECT_EQ(phaseCurve, 0);

    HarmonicView harmonic(base(), choice);
    harmonic.Cmd_刷新主曲线_Click(QStringLiteral("3.5"));
    EXPECT_EQ(harmonicOrder, 4.0f);
    // Choice 0 shows the direct part and ignores the typed 2: the mean of point i is i, and
    // harmonicOrder 0 describes such a curve.
    harmonic.Option_主曲线显示谐波或直流_Click(0, QStringLiteral("2"));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(work.gWorkY[i], static_cast<float>(i), 1e-6) << i;
    EXPECT_EQ(harmonicOrder, 0.0f);

    // Slices that do not fit their tables: one message, and the curve, its description and
    // the slots stay.
    gSlice = 2000;
    const std::vector<float> before = work.gWorkY;
    const int zooms = legends.zooms;
    harmonic.制作谐波主曲线并显示(2);
    phase.Cmd_显示叠加曲线_Click(QStringLiteral("0"), QStringLiteral("10"));
    EXPECT_EQ(work.gWorkY, before);
    EXPECT_EQ(harmonicOrder, 0.0f);
    EXPECT_EQ(messages.shown.size(), 2u);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(curves.gSlotCount[static_cast<std::size_t>(k)], 0) << k;
    // The two refused calls add one refit between them, although no curve was written.
    EXPECT_EQ(legends.zooms, zooms + 1);
}

TEST_F(AcFixture, HarmonicOverlaysTakeTheTickedOnesInOrderAndEmptyTheRest)
{
    HarmonicView v(base(), choice);
    // Position n - 1 stands for harmonic n, 1 to 24. Ten are ticked for eight slots: the first
    // eight are shown, and the view unticks 9 and 10 in the caller's vector, so the ticks agree
    // with the slots.
    std::vector<bool> ticked(24, false);
    for (int n = 1; n <= 10; ++n)
        ticked[static_cast<std::size_t>(n - 1)] = true;
    v.Cmd_显示叠加曲线_Click(ticked);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(legends.caption[static_cast<std::size_t>(k)], QStringLiteral(" %1次谐波").arg(k)) << k;
        EXPECT_FALSE(legends.loadEnabled[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_FALSE(ticked[8]);
    EXPECT_FALSE(ticked[9]);
    EXPECT_TRUE(ticked[7]);
    EXPECT_EQ(y(2), head(*MakeHarmonicCurve(slices(), 2)));

    ticked = std::vector<bool>(24, false);
    // Harmonics 3, 6 and 24 go to slots 1, 2 and 3 in rising order, without gaps. X is emptied
    // next to prove that the view writes it in all eight slots, also in those left without points.
    ticked[2] = ticked[5] = ticked[23] = true;
    for (int k = 1; k <= 8; ++k)
        curves.X[static_cast<std::size_t>(k)].clear();
    v.Cmd_显示叠加曲线_Click(ticked);
    EXPECT_EQ(legends.caption[3], QStringLiteral(" 24次谐波"));
    for (int k = 1; k <= 8; ++k) {
        const auto s = static_cast<std::size_t>(k);
        EXPECT_EQ(curves.X[s], work.gWorkX) << k;
        EXPECT_EQ(curves.gSlotCount[s], k <= 3 ? 4 : 0) << k;
        EXPECT_EQ(legends.ticked[s], k <= 3) << k;
        if (k > 3) {
            EXPECT_EQ(legends.caption[s], QString()) << k;
        }
    }
    // Band 1 is harmonics 9 to 16, positions 8 to 15 of the 24.
    EXPECT_EQ(harmonicBand(1), [] {
        std::vector<bool> b(24, false);
        for (int n = 9; n <= 16; ++n)
            b[static_cast<std::size_t>(n - 1)] = true;
        return b;
    }());
}

TEST(NoiseView, SpectrumModesComputeTheSpectraTheDcBoxOnlyMovesTheFirstBin)
{
    WorkCurves work;
    ReDimCurveArrays(work, 64);
    // The signal repeats 1, 2, 3, 4, whose mean is 2.5. The first amplitude bin must hold that
    // mean, which the setSpectra callback checks at each computation.
    for (std::size_t j = 0; j < 64; ++j)
        work.gWorkY[j] = 1.0f + static_cast<float>(j % 4);
    TechnicPara para;
    para.plptwork = 64;
    para.piperiodP = 0.5f;
    int computed = 0, zooms = 0, restored = 0;
    std::int32_t firstBin = -1;
    bool log = true;
    NoiseViewHost h;
    h.setSpectra = [&](NoiseSpectrumArrays s) {
        ++computed;
        EXPECT_EQ(s.gSpectrumCount, 64);
        EXPECT_FLOAT_EQ(s.gNoiseAmpI[0], 2.5f);
    };
    h.setFirstBin = [&](std::int32_t b) { firstBin = b; };
    h.setLogAxes = [&](bool on) { log = on; };
    h.menu_ZoomFull_Click = [&] { ++zooms; };
    h.restoreMainFrame = [&] { ++restored; };
    NoiseSpectrumView v(work, para, h);
    v.load();
    EXPECT_FALSE(log);
    for (int mode = 0; mode < 9; ++mode) {
        v.Option_显示模式_Click(mode, mode == 4);
        EXPECT_EQ(para.NumDispMode, mode);
        // Modes 0 to 2 compute nothing and 3 to 8 compute once per click: the total is 1 after
        // mode 3 and 6 after mode 8. Every one of the nine clicks refits once.
        EXPECT_EQ(computed, std::max(0, mode - 2)) << mode;
        EXPECT_EQ(zooms, mode + 1);
    }
    EXPECT_EQ(firstBin, 1);
    v.Check_在频谱中显示直流分量_Click(true);
    // Showing the direct part starts the plot at bin 0 instead of 1; the count of computations
    // stays at 6, since the spectra are the same.
    EXPECT_EQ(firstBin, 0);
    EXPECT_EQ(computed, 6);
    v.Option_对数坐标系_Click(1);
    EXPECT_TRUE(log);
    v.unload();
    EXPECT_FALSE(log);
    EXPECT_EQ(restored, 1);
    // Nine mode clicks, then the direct-part box, the axis choice and unload make up the other
    // three.
    EXPECT_EQ(zooms, 12);
}

TEST(AxisViews, AChoiceCopiesItsAxisWholeAndLeavesXWhenTheAxisWasNeverMade)
{
    WorkCurves work;
    ReDimCurveArrays(work, 3);
    // The arrays have 4, 4 and 5 samples for a curve of 3 points, so comparing whole vectors shows
    // that the copy takes over the source's length too. gWorkXCurrent holds one sample, fewer than
    // the count, and so stands for an axis that was never made.
    work.gWorkX = {1, 2, 3, 0};
    work.gWorkPotential = {1, 2, 3, 0};
    work.gWorkTime = {0, 0.5f, 1, 0, 0};
    work.gWorkXCurrent = {7}; // shorter than the curve
    std::int32_t count = 3, technic = 251;
    bool timeOnX = false;
    int zooms = 0;
    AxisViewHost host{[&zooms] { ++zooms; }};
    SweepAxisView sweep(work, count, technic, timeOnX, host);
    sweep.Option_显示时间_Click(1, false);
    EXPECT_TRUE(timeOnX);
    EXPECT_EQ(work.gWorkX, work.gWorkTime);
    EXPECT_EQ(zooms, 0); // not shown yet: no refit
    EXPECT_EQ(sweep.loadedChoice(), 1);
    sweep.Option_显示时间_Click(0, true);
    EXPECT_EQ(work.gWorkX, work.gWorkPotential);
    EXPECT_EQ(zooms, 1);

    technic = 181;
    bool currentOnX = true;
    CurrentAxisView current(work, count, technic, currentOnX, host);
    current.Option_显示电流_Click(1);
    EXPECT_EQ(work.gWorkX, work.gWorkPotential);
    current.Option_显示电流_Click(0);
    EXPECT_EQ(work.gWorkX, work.gWorkTime);
    EXPECT_FALSE(currentOnX);
    // The current that was never made stays off X, and so does its title.
    current.Option_显示电流_Click(1);
    EXPECT_EQ(work.gWorkX, work.gWorkTime);
    EXPECT_FALSE(currentOnX);
    // One refit from the sweep view and three from the current view: a choice that leaves X alone
    // refits as well.
    EXPECT_EQ(zooms, 4);
}

// The arrays a technique does not keep have the curve's length (every run start sizes them)
// but hold zeros: a choice of their axis leaves X, whatever their size.
TEST(AxisViews, AnAxisTheTechniqueDoesNotKeepLeavesX)
{
    struct Case {
        std::int32_t technic;
        bool sweepView; // else the current-scan view
        int choice;
    };
    // In the sweep view choice 0 is the potential and 1 the time; in the current-scan view 0 is
    // the time and 1 the current.
    const Case cases[] = {{41, true, 0}, {41, true, 1}, {131, true, 1}, {13, false, 1}, {41, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.technic << (c.sweepView ? " sweep view " : " current view ") << c.choice);
        WorkCurves work;
        std::int32_t count = 3, technic = c.technic;
        ReDimCurveArrays(work, count);
        // Thirteen samples, three points and ten spare, like the arrays ReDimCurveArrays makes. A
        // check of size alone would accept the zero-filled axis, so the refusal has to come from
        // what the technique keeps.
        const std::vector<float> x = {-0.2f, -0.196f, -0.192f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        work.gWorkX = x;
        bool flag = false;
        AxisViewHost host{[] {}};
        if (c.sweepView)
            SweepAxisView(work, count, technic, flag, host).Option_显示时间_Click(c.choice, true);
        else
            EXPECT_FALSE(copyAxis(work.gWorkX, c.choice == 1 ? work.gWorkXCurrent : work.gWorkTime, count,
                                  c.choice == 1 ? keepsCurrentAxis(technic) : keepsTimeAxis(technic)));
        EXPECT_EQ(work.gWorkX, x);
    }
}

} // namespace
} // namespace kvn::process
