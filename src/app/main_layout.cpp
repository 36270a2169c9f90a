/*
 * Works out the place of the main window's controls from its inner size, in twips, without
 * touching a widget. computeLayout goes from the outside in: the plot frame from the window, the
 * plot rectangle from the frame, the axis pictures around the plot, then the left column, whose
 * lower panels hang from the bottom edge. The result is a list of named places and a list of
 * visibility decisions. footUnderProgress reads the finished list to see how far the progress bar
 * covers a panel.
 */
#include "app/main_layout.h"

#include <cmath>

namespace kvn::app {

namespace {

// The design of the window, in twips.
constexpr int kFrameTop = 450, kFrameLeft = 3000;
constexpr int kFrameRightGap = 20, kFrameBottomGap = 300;
constexpr int kPlotLeft = 1200, kPlotTop = 600, kPlotRightGap = 500, kPlotBottomGap = 1000;
constexpr int kYTicksWidth = 600, kYTitleLeft = 70, kYTitleWidth = 450;
constexpr int kXAxisHeight = 650, kPlotGap = 8;
constexpr int kColumnLeft = 20, kColumnTop = 450, kColumnWidth = 2950;
constexpr int kTextListBottomGap = 3200;
constexpr int kPanelHeight = 2850, kPanelBottomGap = 320;
constexpr int kMainPanelHeight = 2620, kDisplayPanelHeight = 2000;
constexpr int kBackAddHeight = 5350;
constexpr int kCourseBottomGap = 600, kCourseHeight = 280;

// The panels that get the lower height of 2000. They are matched by text, so a name must be
// spelled here exactly as in leftColumnPanels.
const QString kDisplayPanels[] = {
    QStringLiteral("Frame_Impedance"), QStringLiteral("Frame_阻抗电位"),
    QStringLiteral("Frame_阻抗时间"),  QStringLiteral("Frame_电容频率"),
    QStringLiteral("Frame_电偶腐蚀"),  QStringLiteral("Frame_恒流循环充放电"),
};

// Zero counts as too small here, just like a negative value.
int positiveOr(int value, int otherwise) { return value > 0 ? value : otherwise; }
int positiveOrZero(int value) { return value > 0 ? value : 0; }

} // namespace

// At 96 dpi a pixel is 15 twips, so 450 twips give 30 pixels.
int twipsToPixels(int twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

// A DPI of zero or less gives 0 instead of a division by it. The way back is not exact: 20 twips
// are 1 pixel at 96 dpi, and that pixel is 15 twips.
int pixelsToTwips(int pixels, double dpi)
{
    return dpi > 0 ? static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi)) : 0;
}

// The pointer leads into places and is valid only as long as that vector is neither changed nor
// destroyed.
const Placement* MainLayout::find(const QString& name) const
{
    for (const Placement& p : places)
        if (p.name == name)
            return &p;
    return nullptr;
}

const std::vector<QString>& leftColumnPanels()
{
    static const std::vector<QString> panels = {
        QStringLiteral("Frame_Smooth"),       QStringLiteral("Frame_Integral"),
        QStringLiteral("Frame_Derivative"),   QStringLiteral("Frame_TafelMeasure"),
        QStringLiteral("Frame_Impedance"),    QStringLiteral("Frame_阻抗电位"),
        QStringLiteral("Frame_阻抗时间"),     QStringLiteral("Frame_电容频率"),
        QStringLiteral("Frame_电偶腐蚀"),     QStringLiteral("Frame_恒流循环充放电"),
        QStringLiteral("Frame_阻抗谱删除样点"), QStringLiteral("Frame_Main"),
    };
    return panels;
}

std::optional<MainLayout> computeLayout(const LayoutInputs& in)
{
    if (in.minimised)
        return std::nullopt;
    MainLayout out;
    auto place = [&out](const QString& name, int left, int top, std::optional<int> width = {},
                        std::optional<int> height = {}) {
        out.places.push_back({name, left, top, width, height});
    };

    // A window too small for the plot keeps the frame's last size rather than a
    // negative one.
    const int frameW = positiveOr(in.width - kFrameLeft - kFrameRightGap, in.framePicWidth);
    // An inner size of 15000 by 10000 gives a frame of 11980 by 9250.
    const int frameH = positiveOr(in.height - kFrameTop - kFrameBottomGap, in.framePicHeight);
    place(QStringLiteral("Frame_Pic"), kFrameLeft, kFrameTop, frameW, frameH);
    place(QStringLiteral("Pic"), 0, 0, frameW, frameH);

    const int L = kPlotLeft, T = kPlotTop;
    const int R = frameW - kPlotRightGap, B = frameH - kPlotBottomGap;
    // A frame narrower than the two side gaps together (1700) gives a plot of width 0, not a
    // negative one. For the 11980 by 9250 frame the plot is 10280 by 7650.
    const int p1W = positiveOrZero(R - L);
    int p1H = positiveOrZero(B - T);

    if (in.xTime) {
        const bool lumi = in.lumiDetectorOn;
        out.visible.push_back({QStringLiteral("Picture_CH372状态"), lumi});
        if (lumi)
            place(QStringLiteral("Picture_CH372状态"), 11000, 60);
        // Halved before P1 and its axis pictures are placed, because both plots and their axes
        // share this height: 7650 becomes 3825.
        p1H /= 2;
        for (const char* n : {"P2", "P2V", "P2YName", "Check_X_时间轴"})
            out.visible.push_back({QString::fromUtf8(n), true});
        place(QStringLiteral("Check_X_时间轴"), 11400, 80);
    } else {
        for (const char* n : {"P2", "P2V", "P2YName", "Check_X_时间轴", "Picture_CH372状态"})
            out.visible.push_back({QString::fromUtf8(n), false});
    }
    place(QStringLiteral("P1"), L, T, p1W, p1H);
    place(QStringLiteral("P1V"), L - kYTicksWidth, T, kYTicksWidth, p1H);
    place(QStringLiteral("P1YName"), kYTitleLeft, T, kYTitleWidth, p1H);
    // Below the plot area, so in the two-plot layout it serves both plots.
    place(QStringLiteral("P1H"), L, B, p1W, kXAxisHeight);
    // With the halved height of 3825 the second plot starts at 600 + 3825 + 8 = 4433. P2 and its
    // axis get a place in the one-plot layout too, where they are hidden.
    const int p2Top = T + p1H + kPlotGap;
    place(QStringLiteral("P2"), L, p2Top, p1W, p1H);
    place(QStringLiteral("P2V"), L - kYTicksWidth, p2Top, kYTicksWidth, p1H);
    place(QStringLiteral("P2YName"), kYTitleLeft, p2Top, kYTitleWidth, p1H);

    place(QStringLiteral("text_XMeasure"), 50, 50);
    place(QStringLiteral("Text_YMeasure"), 50, 280);
    place(QStringLiteral("Text_鼠标值X"), 50, B + 200);
    place(QStringLiteral("Text_鼠标值Y"), 50, B + 450);

    const int listH = positiveOr(in.height - kColumnTop - kTextListBottomGap, in.textListHeight);
    place(QStringLiteral("Text_List"), kColumnLeft, kColumnTop, kColumnWidth, listH);

    // Every panel starts at this top whatever its height, so the lower ones end further up. At an
    // inner height of 10000 the top is 6830; a full panel ends at 9680, Frame_Main at 9450 and a
    // display panel at 8830.
    const int panelTop = in.height - kPanelHeight - kPanelBottomGap;
    for (const QString& panel : leftColumnPanels()) {
        int h = kPanelHeight;
        if (panel == QLatin1String("Frame_Main"))
            h = kMainPanelHeight;
        for (const QString& d : kDisplayPanels)
            if (panel == d)
                h = kDisplayPanelHeight;
        place(panel, kColumnLeft, panelTop, kColumnWidth, h);
    }
    place(QStringLiteral("PicBackAdd"), kColumnLeft, in.height - kBackAddHeight - kPanelBottomGap,
          kColumnWidth, kBackAddHeight);
    place(QStringLiteral("PicCourse"), kColumnLeft, in.height - kCourseBottomGap, kColumnWidth,
          kCourseHeight);
    return out;
}

// At an inner height of 10000 the bar starts at 9400, so a full panel ending at 9680 gives 280,
// Frame_Main ending at 9450 gives 50 and a display panel ending at 8830 gives 0. A name without a
// place, a place without a size and the bar itself give 0 as well.
int footUnderProgress(const MainLayout& layout, const QString& panel)
{
    const Placement* p = layout.find(panel);
    const Placement* bar = layout.find(QStringLiteral("PicCourse"));
    if (!p || p == bar || !bar || !p->width || !p->height || !bar->width || !bar->height)
        return 0;
    const int bottom = p->top + *p->height;
    // Edges that only touch do not count as an overlap.
    if (bar->top >= bottom || bar->top + *bar->height <= p->top || bar->left >= p->left + *p->width ||
        bar->left + *bar->width <= p->left)
        return 0;
    return bottom - bar->top;
}

} // namespace kvn::app
