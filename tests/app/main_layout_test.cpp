#include "app/main_layout.h"

#include <gtest/gtest.h>

using namespace kvn::app;

namespace {

struct Box {
    int left, top, width, height;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

Box box(const MainLayout& l, const char* name)
{
    const Placement* p = l.find(QString::fromUtf8(name));
    if (!p)
        return {-1, -1, -1, -1};
    return {p->left, p->top, p->width.value_or(-1), p->height.value_or(-1)};
}

std::optional<bool> shown(const MainLayout& l, const char* name)
{
    for (const auto& [n, on] : l.visible)
        if (n == QString::fromUtf8(name))
            return on;
    return std::nullopt;
}

LayoutInputs window(int w, int h)
{
    LayoutInputs in;
    in.width = w;
    in.height = h;
    in.framePicWidth = 7777;
    in.framePicHeight = 5555;
    in.textListHeight = 3333;
    return in;
}

} // namespace

TEST(MainLayout, OnePlotFillsThePlotFrameAndTheLeftColumnStacksItsPanels)
{
    const auto l = computeLayout(window(15000, 10000));
    ASSERT_TRUE(l);
    EXPECT_EQ(box(*l, "Frame_Pic"), (Box{3000, 450, 11980, 9250}));
    EXPECT_EQ(box(*l, "Pic"), (Box{0, 0, 11980, 9250}));
    EXPECT_EQ(box(*l, "P1"), (Box{1200, 600, 10280, 7650}));
    EXPECT_EQ(box(*l, "P1V"), (Box{600, 600, 600, 7650}));
    EXPECT_EQ(box(*l, "P1YName"), (Box{70, 600, 450, 7650}));
    EXPECT_EQ(box(*l, "P1H"), (Box{1200, 8250, 10280, 650}));
    EXPECT_EQ(box(*l, "text_XMeasure"), (Box{50, 50, -1, -1}));
    EXPECT_EQ(box(*l, "Text_YMeasure"), (Box{50, 280, -1, -1}));
    EXPECT_EQ(box(*l, "Text_鼠标值X"), (Box{50, 8450, -1, -1}));
    EXPECT_EQ(box(*l, "Text_鼠标值Y"), (Box{50, 8700, -1, -1}));
    EXPECT_EQ(box(*l, "Text_List"), (Box{20, 450, 2950, 6350}));
    EXPECT_EQ(box(*l, "Frame_Smooth"), (Box{20, 6830, 2950, 2850}));
    EXPECT_EQ(box(*l, "Frame_阻抗谱删除样点"), (Box{20, 6830, 2950, 2850}));
    EXPECT_EQ(box(*l, "Frame_Main"), (Box{20, 6830, 2950, 2620}));
    for (const char* display : {"Frame_Impedance", "Frame_阻抗电位", "Frame_阻抗时间", "Frame_电容频率",
                                "Frame_电偶腐蚀", "Frame_恒流循环充放电"})
        EXPECT_EQ(box(*l, display), (Box{20, 6830, 2950, 2000})) << display;
    EXPECT_EQ(box(*l, "PicBackAdd"), (Box{20, 4330, 2950, 5350}));
    EXPECT_EQ(box(*l, "PicCourse"), (Box{20, 9400, 2950, 280}));
    for (const char* hidden : {"P2", "P2V", "P2YName", "Check_X_时间轴", "Picture_CH372状态"})
        EXPECT_EQ(shown(*l, hidden), false) << hidden;
    EXPECT_EQ(leftColumnPanels().size(), 12u);
}

// The progress bar lies over the foot of the taller panels of the left column: how far, so
// that they keep their controls above it; the shorter ones and the plot reach not so far down.
TEST(MainLayout, TheProgressBarCoversTheFootOfTheTallerPanels)
{
    const auto l = computeLayout(window(15000, 10000));
    ASSERT_TRUE(l);
    const struct {
        const char* name;
        int foot;
    } cases[] = {
        {"Frame_TafelMeasure", 280}, {"Frame_Smooth", 280}, {"Frame_阻抗谱删除样点", 280},
        {"PicBackAdd", 280},         {"Frame_Main", 50},    {"Frame_Impedance", 0},
        {"Text_List", 0},            {"Frame_Pic", 0},      {"PicCourse", 0},
        {"no such control", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(footUnderProgress(*l, QString::fromUtf8(c.name)), c.foot) << c.name;
}

TEST(MainLayout, ATooSmallWindowKeepsThePreviousSizesAndNeverGoesNegative)
{
    struct Case {
        int w, h;
        Box frame, p1;
        int textListHeight;
    } cases[] = {
        // 3000 wide: the frame would be -20 wide; its previous width stays.
        {3000, 10000, {3000, 450, 7777, 9250}, {1200, 600, 6077, 7650}, 6350},
        // A frame of 1580 (< 1700): P1 gets width 0.
        {4600, 10000, {3000, 450, 1580, 9250}, {1200, 600, 0, 7650}, 6350},
        // Exactly 1700: still 0, one more twip gives 1.
        {4720, 10000, {3000, 450, 1700, 9250}, {1200, 600, 0, 7650}, 6350},
        {4721, 10000, {3000, 450, 1701, 9250}, {1200, 600, 1, 7650}, 6350},
        // Too short for the frame and the panel text: both keep theirs; P1 height 0.
        {15000, 750, {3000, 450, 11980, 5555}, {1200, 600, 10280, 3955}, 3333},
        {15000, 2000, {3000, 450, 11980, 1250}, {1200, 600, 10280, 0}, 3333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const auto l = computeLayout(window(c.w, c.h));
        ASSERT_TRUE(l);
        EXPECT_EQ(box(*l, "Frame_Pic"), c.frame);
        EXPECT_EQ(box(*l, "P1"), c.p1);
        EXPECT_EQ(box(*l, "Text_List").height, c.textListHeight);
        for (const Placement& p : l->places) {
            EXPECT_GE(p.width.value_or(0), 0) << p.name.toStdString();
            EXPECT_GE(p.height.value_or(0), 0) << p.name.toStdString();
        }
    }
}

TEST(MainLayout, TheTwoPlotLayoutOfTheLuminescenceTechnique)
{
    for (bool detector : {true, false}) {
        SCOPED_TRACE(detector);
        LayoutInputs in = window(15000, 10000);
        in.xTime = true;
        in.lumiDetectorOn = detector;
        const auto l = computeLayout(in);
        ASSERT_TRUE(l);
        // Two plots of equal height, 8 twips apart; the X axis below both.
        EXPECT_EQ(box(*l, "P1"), (Box{1200, 600, 10280, 3825}));
        EXPECT_EQ(box(*l, "P2"), (Box{1200, 4433, 10280, 3825}));
        EXPECT_EQ(box(*l, "P2V"), (Box{600, 4433, 600, 3825}));
        EXPECT_EQ(box(*l, "P2YName"), (Box{70, 4433, 450, 3825}));
        EXPECT_EQ(box(*l, "P1V").height, 3825);
        EXPECT_EQ(box(*l, "P1H"), (Box{1200, 8250, 10280, 650}));
        for (const char* on : {"P2", "P2V", "P2YName", "Check_X_时间轴"})
            EXPECT_EQ(shown(*l, on), true) << on;
        EXPECT_EQ(box(*l, "Check_X_时间轴"), (Box{11400, 80, -1, -1}));
        EXPECT_EQ(shown(*l, "Picture_CH372状态"), detector);
        if (detector) {
            EXPECT_EQ(box(*l, "Picture_CH372状态"), (Box{11000, 60, -1, -1}));
        }
    }
}

TEST(MainLayout, MinimisedDoesNothing)
{
    LayoutInputs in = window(15000, 10000);
    in.minimised = true;
    EXPECT_FALSE(computeLayout(in));
}

TEST(MainLayout, TwipsMapToPixelsThroughTheLogicalDpi)
{
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(twipsToPixels(3000, 96), 200);
    EXPECT_EQ(twipsToPixels(3000, 144), 300);
    EXPECT_EQ(twipsToPixels(8, 96), 1); // 0.53 px rounds up: the gap between the plots stays
    EXPECT_EQ(pixelsToTwips(200, 96), 3000);
    EXPECT_EQ(pixelsToTwips(1, 0), 0);
}
