// The display options over a recorded main window: what each handler stores, mirrors and
// the redraw it asks for.

#include "view/display_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace kvn;

namespace {

// A panel wired to plain members: the host callbacks read and write this struct, so a test can
// read back what a handler did. panel must stay below the members its initializer uses, since
// members are built in declaration order. The callbacks hold this, so those in a copied or moved
// Window would still act on the old one.
struct Window {
    DisplayOptions display;
    PlotState state;
    PlotSwitches sw;
    ViewWindow view;
    TechnicPara para;
    // The main window and the graph settings as the host shows them.
    std::array<std::int32_t, kDisplayBoxes> boxes{1, 0, 1, 1, 1}; // lines, points, colour, grid, ticks
    std::map<std::pair<QString, int>, bool> shownBoxes;           // what the handlers set on the boxes
    std::map<QString, bool> marks{{display::kMultiColor, true}, {display::kPeakDisp, true}};
    int fgLineWidth = 1;
    bool x1000 = false, y1000 = false, currentOverlay = false;
    int dialogMode = -1, refreshes = 0;
    std::vector<Redraw> redraws;
    // The three arrays differ in every element, so the contents of X tell which one was copied
    // into it.
    FloatArray X{1, 2, 3}, time{10, 20, 30}, potential{-1, -2, -3};
    DisplayOptionsPanel panel{display, state, sw, view, para, host()};

    Window()
    {
        para.plnumtechnic = 13;
        // Gives the panel addresses, so the time-axis handler can change X in place.
        panel.timeAxis = {&X, &time, &potential};
    }
    DisplayOptionsHost host()
    {
        DisplayOptionsHost h;
        h.displayBox = [this](DisplayBox b) { return boxes[static_cast<std::size_t>(b)]; };
        h.setDisplayBox = [this](DisplayBox b, std::int32_t v) { boxes[static_cast<std::size_t>(b)] = v; };
        h.selectLineWidth = [this](int k) { fgLineWidth = k; };
        // Kept apart from boxes: boxes holds the stored settings, shownBoxes the ticks that a
        // handler set itself. A handler that refuses a click has to put the tick back too.
        h.setBox = [this](const QString& box, int i, bool on) { shownBoxes[{box, i}] = on; };
        // Indexing adds a missing item as false, so an item not listed in marks starts unticked.
        // The checks use at(), which throws for an item that was neither read nor set.
        h.marked = [this](const QString& item) { return marks[item]; };
        h.setMarked = [this](const QString& item, bool on) { marks[item] = on; };
        h.x1000 = [this] { return x1000; };
        h.setX1000 = [this](bool on) { x1000 = on; };
        h.setY1000 = [this](bool on) { y1000 = on; };
        h.setCurrentOverlay = [this](bool on) { currentOverlay = on; };
        h.selectDialogDisplayMode = [this](int k) { dialogMode = k; };
        h.RefreshMenu = [this] { ++refreshes; };
        // Recorded, not carried out, so that a test sees both the kind and the number of requests.
        h.redraw = [this](Redraw r) { redraws.push_back(r); };
        return h;
    }
    // False both for a box that was set off and for one that was never set; a case that must tell
    // them apart looks at shownBoxes itself.
    bool shown(const QString& box, int i = 0) const
    {
        auto it = shownBoxes.find({box, i});
        return it != shownBoxes.end() && it->second;
    }
    std::int32_t box(DisplayBox b) const { return boxes[static_cast<std::size_t>(b)]; }
};

// One user action: arrange prepares the window and may be null, act calls the handler, check looks
// at the result.
struct Case {
    const char* what;
    std::function<void(Window&)> arrange;
    std::function<void(Window&)> act;
    std::function<void(const Window&)> check;
    // The single request expected, or None for no request. It can depend on the view: the galvanic
    // group asks for FullRange, but for Fit when mf_AutoFit is -1.
    Redraw redraw;
};

const Case kCases[] = {
    {"colour off", nullptr, [](Window& w) { w.panel.Check_显示彩色_Click(false); },
     [](const Window& w) { EXPECT_EQ(w.box(BoxColour), 0); }, Redraw::Repaint},
    {"lines off while the markers show", [](Window& w) { w.boxes[BoxPoints] = 1; },
     [](Window& w) { w.panel.Check_显示连线_Click(false); },
     [](const Window& w) {
         EXPECT_EQ(w.box(BoxLines), 0);
         // The markers still show the curve, so the lines may go and the clicked box needs no
         // correction.
         EXPECT_TRUE(w.shownBoxes.empty());
     },
     Redraw::Repaint},
    {"lines off without markers stays on", nullptr, [](Window& w) { w.panel.Check_显示连线_Click(false); },
     [](const Window& w) {
         // The markers start off, so hiding the lines as well would leave nothing of the curve:
         // the setting stays 1 and the box is ticked again.
         EXPECT_EQ(w.box(BoxLines), 1);
         EXPECT_TRUE(w.shown(display::kLines));
     },
     Redraw::Repaint},
    {"markers off without lines stays on",
     [](Window& w) {
         w.boxes[BoxPoints] = 1;
         w.boxes[BoxLines] = 0;
     },
     [](Window& w) { w.panel.Check_显示样点_Click(false); },
     [](const Window& w) {
         EXPECT_EQ(w.box(BoxPoints), 1);
         EXPECT_TRUE(w.shown(display::kPoints));
     },
     Redraw::Repaint},
    {"markers on", nullptr, [](Window& w) { w.panel.Check_显示样点_Click(true); },
     [](const Window& w) { EXPECT_EQ(w.box(BoxPoints), 1); }, Redraw::Repaint},
    {"thick lines", nullptr, [](Window& w) { w.panel.Check_显示细中粗_Click(3); },
     [](const Window& w) {
         EXPECT_EQ(w.display.gLineWidth, 3);
         EXPECT_EQ(w.fgLineWidth, 3);
         EXPECT_FALSE(w.shown(display::kWidth, 1));
         EXPECT_FALSE(w.shown(display::kWidth, 2));
         EXPECT_TRUE(w.shown(display::kWidth, 3));
     },
     Redraw::Repaint},
    {"the ticked width clicked stays ticked", nullptr, [](Window& w) { w.panel.Check_显示细中粗_Click(1); },
     [](const Window& w) {
         EXPECT_EQ(w.display.gLineWidth, 1);
         // shown() is false for a box that was never set, so this holds only if the handler ticks
         // width 1 again by itself.
         EXPECT_TRUE(w.shown(display::kWidth, 1));
         EXPECT_FALSE(w.shown(display::kWidth, 3));
     },
     Redraw::Repaint},
    {"grid off", nullptr, [](Window& w) { w.panel.Check_显示坐标网格_Click(false); },
     [](const Window& w) { EXPECT_EQ(w.box(BoxGrid), 0); }, Redraw::Repaint},
    {"tick labels off", nullptr, [](Window& w) { w.panel.Check_显示坐标刻度_Click(false); },
     [](const Window& w) { EXPECT_EQ(w.box(BoxTicks), 0); }, Redraw::Repaint},
    {"logarithmic axes", nullptr, [](Window& w) { w.panel.menu_ScaleLog_Click(); },
     [](const Window& w) {
         // The mark and the switch are two copies of one state and must agree after the click.
         EXPECT_TRUE(w.marks.at(display::kScaleLog));
         EXPECT_TRUE(w.sw.menu_ScaleLog);
     },
     Redraw::Repaint},
    {"double-click with X in thousands", [](Window& w) { w.x1000 = true; },
     [](Window& w) { w.panel.Pic_DblClick(); },
     [](const Window& w) {
         // With X in thousands, the double-click turns both factors off and the logarithm on.
         EXPECT_FALSE(w.x1000);
         EXPECT_FALSE(w.y1000);
         EXPECT_TRUE(w.sw.menu_ScaleLog);
     },
     Redraw::Repaint},
    {"double-click without", [](Window& w) { w.marks[display::kScaleLog] = true; },
     [](Window& w) { w.panel.Pic_DblClick(); },
     [](const Window& w) {
         // The way back: both factors come on and the logarithm goes off, so repeated
         // double-clicks alternate between the two displays.
         EXPECT_TRUE(w.x1000);
         EXPECT_TRUE(w.y1000);
         EXPECT_FALSE(w.marks.at(display::kScaleLog));
     },
     Redraw::Repaint},
    {"cycle colours off", nullptr, [](Window& w) { w.panel.menu_MultiColor_Click(); },
     [](const Window& w) {
         EXPECT_FALSE(w.marks.at(display::kMultiColor));
         EXPECT_FALSE(w.display.menu_MultiColor);
     },
     Redraw::Fit},
    {"folded cycles", nullptr, [](Window& w) { w.panel.menu_OverLap_Click(); },
     [](const Window& w) { EXPECT_TRUE(w.marks.at(display::kOverLap)); }, Redraw::Fit},
    {"axes exchanged for a sweep", [](Window& w) { w.para.plnumtechnic = 11; },
     [](Window& w) { w.panel.menu_坐标系转置_Click(); },
     [](const Window& w) {
         EXPECT_TRUE(w.marks.at(display::kSwapAxes));
         EXPECT_TRUE(w.display.gAxesSwapped);
     },
     Redraw::FullRange},
    {"axes exchanged back for 106",
     [](Window& w) {
         // Mark and flag are both set first, as an earlier click would leave them, so that this
         // click undoes the exchange.
         w.para.plnumtechnic = 106;
         w.marks[display::kSwapAxes] = true;
         w.display.gAxesSwapped = true;
     },
     [](Window& w) { w.panel.menu_坐标系转置_Click(); },
     [](const Window& w) {
         EXPECT_FALSE(w.marks.at(display::kSwapAxes));
         EXPECT_FALSE(w.display.gAxesSwapped);
     },
     Redraw::FullRange},
    {"axes for impedance only reset",
     [](Window& w) {
         w.para.plnumtechnic = 131;
         w.marks[display::kSwapAxes] = true;
         w.display.gAxesSwapped = true;
     },
     [](Window& w) { w.panel.menu_坐标系转置_Click(); },
     [](const Window& w) {
         // For 131 the item does not toggle: the flag is cleared, the mark stays and no redraw is
         // requested.
         EXPECT_TRUE(w.marks.at(display::kSwapAxes));
         EXPECT_FALSE(w.display.gAxesSwapped);
     },
     Redraw::None},
    {"time axis of 251", [](Window& w) { w.para.plnumtechnic = 251; },
     [](Window& w) { w.panel.Check_X_时间轴_Click(true); },
     [](const Window& w) {
         // X takes the contents of time. For technique 13 the same click leaves X at 1, 2, 3 and
         // asks for no redraw.
         EXPECT_EQ(w.X, w.time);
         EXPECT_TRUE(w.sw.mf_TimeAxis251);
     },
     Redraw::FullRange},
    {"potential axis of 251", [](Window& w) { w.para.plnumtechnic = 251; },
     [](Window& w) { w.panel.Check_X_时间轴_Click(false); },
     [](const Window& w) { EXPECT_EQ(w.X, w.potential); }, Redraw::FullRange},
    {"time axis of another technique", nullptr, [](Window& w) { w.panel.Check_X_时间轴_Click(true); },
     [](const Window& w) { EXPECT_EQ(w.X, (FloatArray{1, 2, 3})); }, Redraw::None},
    {"current overlay of a small current", [](Window& w) { w.para.EvScale = 10; },
     [](Window& w) { w.panel.Check_显示电流_Click(true, 0.001f); },
     [](const Window& w) {
         // A quarter of the range 10 is 2.5: 0.001 * 10^3 = 1 fits and 10^4 would give 10, so the
         // exponent is 3.
         EXPECT_EQ(w.state.m电流坐标指数, 3);
         EXPECT_TRUE(w.currentOverlay);
     },
     Redraw::FullRange},
    {"impedance plane", nullptr, [](Window& w) { w.panel.displayMode_Click(QStringLiteral("Option_ImpeDispMode"), 5); },
     [](const Window& w) {
         EXPECT_EQ(w.para.NumDispMode, 5);
         // The impedance group also moves the dialog's selection; the capacitance group in the
         // next case stores the mode and leaves this at -1.
         EXPECT_EQ(w.dialogMode, 5);
     },
     Redraw::Fit},
    {"capacitance mode", nullptr,
     [](Window& w) { w.panel.displayMode_Click(QStringLiteral("Option_电容频率显示模式"), 2); },
     [](const Window& w) {
         EXPECT_EQ(w.para.NumDispMode, 2);
         EXPECT_EQ(w.dialogMode, -1);
     },
     Redraw::Fit},
    {"galvanic potential, view fixed", nullptr,
     [](Window& w) { w.panel.displayMode_Click(QStringLiteral("Option_电偶腐蚀"), 2); },
     [](const Window& w) { EXPECT_EQ(w.para.NumDispMode, 2); }, Redraw::FullRange},
    {"galvanic potential, view following", [](Window& w) { w.view.mf_AutoFit = -1; },
     [](Window& w) { w.panel.displayMode_Click(QStringLiteral("Option_电偶腐蚀"), 2); },
     [](const Window& w) { EXPECT_EQ(w.para.NumDispMode, 2); }, Redraw::Fit},
    {"not a display-mode group", nullptr, [](Window& w) { w.panel.displayMode_Click(QStringLiteral("Option_Grid1"), 2); },
     [](const Window& w) { EXPECT_EQ(w.para.NumDispMode, 0); }, Redraw::None},
    {"measurement lines off", nullptr, [](Window& w) { w.panel.Check_DispMeasure_Click(false); },
     [](const Window& w) {
         EXPECT_FALSE(w.marks.at(display::kPeakDisp));
         EXPECT_EQ(w.refreshes, 1);
     },
     Redraw::Repaint},
};

TEST(DisplayOptions, EachOptionStoresItsChoiceAndAsksForItsRedraw)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new window for each case keeps the marks and redraws of one action out of the next.
        Window w;
        if (c.arrange)
            c.arrange(w);
        c.act(w);
        c.check(w);
        if (c.redraw == Redraw::None)
            EXPECT_TRUE(w.redraws.empty());
        else
            EXPECT_EQ(w.redraws, std::vector<Redraw>{c.redraw});
    }
}

TEST(DisplayOptions, CurrentExponentKeepsTheCurrentWithinAQuarterOfTheRange)
{
    // The exponent is the largest power of ten that keeps the scaled current within a quarter of
    // the range, limit included. In a range of 10 that is 2.5: 0.26 would become 2.6 and stays at
    // 0, while 0.25 becomes 2.5 and gets 1. Zero and negative currents give 0; no power of ten
    // would bring zero up to the limit.
    const struct {
        float current, range;
        std::int32_t exponent;
    } cases[] = {
        {0.5f, 10, 0}, {0.001f, 10, 3}, {0.26f, 10, 0}, {0.25f, 10, 1}, {0.2f, 10, 1}, {1e-6f, 1, 5}, {0, 10, 0}, {-0.01f, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currentAxisExponent(c.current, c.range), c.exponent) << c.current << " A in " << c.range << " V";
}

} // namespace
