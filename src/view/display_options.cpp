/*
 * Turns clicks on the display controls into stored settings and a redraw request. A handler writes
 * the choice to the shared state objects or through a host hook before it calls redraw(), so the
 * drawing that follows sees the new value. Menu marks are flipped by toggle() and read back with
 * marked(), which leaves the host as the owner of the mark. The state objects are held by
 * reference and must outlive the panel.
 */
#include "view/display_options.h"

#include "view/host_call.h"

#include <utility>

namespace kvn {

namespace {

constexpr std::int32_t kTimeAxisTechnic = 251;
constexpr int kWidthBoxes = 3; // Check_显示细中粗 1 "细", 2 "中", 3 "粗"

} // namespace

const std::vector<DisplayModeGroup>& displayModeGroups()
{
    static const std::vector<DisplayModeGroup> groups = {
        {u"Option_ImpeDispMode", false},     {u"Option_阻抗电位显示模式", false},
        {u"Option_阻抗时间显示模式", false}, {u"Option_电容频率显示模式", false},
        {u"Option_电偶腐蚀", true},
    };
    return groups;
}

std::int32_t currentAxisExponent(float current, float potentialRange)
{
    // With current 0.01 and range 10 the quarter is 2.5; the scaled current goes 0.1, 1, 10, so
    // the loop stops at n = 3 and returns 2. A current that already exceeds the quarter after one
    // step gives 0.
    const float quarter = potentialRange / 4.0f;
    float scaled = current;
    // Beyond 10^38 a single overflows; a current that small is taken as none.
    for (std::int32_t n = 1; n <= 38; ++n) {
        scaled *= 10.0f;
        if (scaled > quarter)
            return n - 1;
    }
    return 0;
}

bool axesSwappable(std::int32_t technic)
{
    return (technic >= 11 && technic <= 13) || technic == 101 || technic == 106;
}

DisplayOptionsPanel::DisplayOptionsPanel(DisplayOptions& display, PlotState& state, PlotSwitches& sw,
                                         ViewWindow& view, TechnicPara& para, DisplayOptionsHost h)
    : host(std::move(h)), mDisplay(display), mState(state), mSw(sw), mView(view), mPara(para)
{
}

void DisplayOptionsPanel::redraw(Redraw kind)
{
    if (kind != Redraw::None)
        call(host.redraw, kind);
}

bool DisplayOptionsPanel::marked(const QString& item) const { return host.marked && host.marked(item); }

void DisplayOptionsPanel::toggle(const QString& item) { call(host.setMarked, item, !marked(item)); }

void DisplayOptionsPanel::Check_显示彩色_Click(bool ticked)
{
    call(host.setDisplayBox, BoxColour, ticked ? 1 : 0);
    redraw(Redraw::Repaint);
}

// Lines and markers are never both off: the clicked box is ticked again when the other
// one is off.
void DisplayOptionsPanel::linesOrPoints(DisplayBox clicked, DisplayBox other, const QString& box, bool ticked)
{
    // Without a displayBox hook the other box counts as off, so the clicked one cannot be
    // unticked.
    const bool otherOn = host.displayBox && host.displayBox(other) == 1;
    if (!ticked && !otherOn) {
        ticked = true;
        call(host.setBox, box, 0, true);
    }
    call(host.setDisplayBox, clicked, ticked ? 1 : 0);
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::Check_显示连线_Click(bool ticked) { linesOrPoints(BoxLines, BoxPoints, display::kLines, ticked); }

void DisplayOptionsPanel::Check_显示样点_Click(bool ticked) { linesOrPoints(BoxPoints, BoxLines, display::kPoints, ticked); }

void DisplayOptionsPanel::Check_显示细中粗_Click(int k)
{
    if (k < 1 || k > kWidthBoxes)
        return;
    // An index outside 1 to 3 has returned by now, so gLineWidth and the boxes never get a width
    // that has no box.
    call(host.selectLineWidth, k);
    // Exactly box k stays ticked, also when the user clicked the ticked one.
    for (int i = 1; i <= kWidthBoxes; ++i)
        call(host.setBox, display::kWidth, i, i == k);
    mDisplay.gLineWidth = k;
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::Check_显示坐标网格_Click(bool ticked)
{
    call(host.setDisplayBox, BoxGrid, ticked ? 1 : 0);
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::Check_显示坐标刻度_Click(bool ticked)
{
    call(host.setDisplayBox, BoxTicks, ticked ? 1 : 0);
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::menu_ScaleLog_Click()
{
    toggle(display::kScaleLog);
    // The switch takes the mark as the host now reports it, not the value that was requested;
    // without a marked hook it becomes false.
    mSw.menu_ScaleLog = marked(display::kScaleLog);
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::Pic_DblClick()
{
    toggle(display::kScaleLog);
    mSw.menu_ScaleLog = marked(display::kScaleLog);
    // The X box alone decides for both axes, which brings them into step: with X on and Y off,
    // both go off.
    const bool thousands = !(host.x1000 && host.x1000());
    call(host.setX1000, thousands);
    call(host.setY1000, thousands);
    redraw(Redraw::Repaint);
}

void DisplayOptionsPanel::menu_MultiColor_Click()
{
    toggle(display::kMultiColor);
    mDisplay.menu_MultiColor = marked(display::kMultiColor);
    redraw(Redraw::Fit);
}

void DisplayOptionsPanel::menu_OverLap_Click()
{
    toggle(display::kOverLap);
    redraw(Redraw::Fit);
}

void DisplayOptionsPanel::menu_坐标系转置_Click()
{
    // For other techniques the click only clears the flag; the menu mark stays as it is and
    // nothing is redrawn.
    if (!axesSwappable(mPara.plnumtechnic)) {
        mDisplay.gAxesSwapped = false;
        return;
    }
    toggle(display::kSwapAxes);
    mDisplay.gAxesSwapped = marked(display::kSwapAxes);
    redraw(Redraw::FullRange);
}

void DisplayOptionsPanel::Check_X_时间轴_Click(bool ticked)
{
    // The choice is stored for any technique, but SelectTimeAxis() acts on it only for 251.
    mSw.mf_TimeAxis251 = ticked;
    SelectTimeAxis();
}

void DisplayOptionsPanel::SelectTimeAxis()
{
    if (mPara.plnumtechnic != kTimeAxisTechnic)
        return;
    // The chosen curve is copied over gWorkX while both sources stay intact, so the axis can be
    // switched back and forth. If a pointer is null the X values stay, yet the redraw is still
    // requested.
    const FloatArray* source = mSw.mf_TimeAxis251 ? timeAxis.gWorkTime : timeAxis.gWorkPotential;
    if (timeAxis.gWorkX && source)
        *timeAxis.gWorkX = *source;
    redraw(Redraw::FullRange);
}

void DisplayOptionsPanel::Check_显示电流_Click(bool ticked, float batCurrent1)
{
    // The exponent is set before the redraw is requested, so the overlay is not drawn with the one
    // from an earlier current.
    mState.m电流坐标指数 = currentAxisExponent(batCurrent1, mPara.EvScale);
    call(host.setCurrentOverlay, ticked);
    redraw(Redraw::FullRange);
}

void DisplayOptionsPanel::displayMode_Click(const QString& group, int k)
{
    for (const DisplayModeGroup& g : displayModeGroups()) {
        if (group != QString::fromUtf16(g.group))
            continue;
        mPara.NumDispMode = k;
        if (group == QStringLiteral("Option_ImpeDispMode"))
            call(host.selectDialogDisplayMode, k);
        // Only Option_电偶腐蚀 has the flag set: with mf_AutoFit at 0 it asks for the full range,
        // otherwise for a refit. The other groups refit regardless of mf_AutoFit.
        redraw(g.fitOnlyWhenFollowing && mView.mf_AutoFit == 0 ? Redraw::FullRange : Redraw::Fit);
        return;
    }
}

void DisplayOptionsPanel::Check_DispMeasure_Click(bool ticked)
{
    call(host.setMarked, display::kPeakDisp, ticked);
    call(host.RefreshMenu);
    redraw(Redraw::Repaint);
}

} // namespace kvn
