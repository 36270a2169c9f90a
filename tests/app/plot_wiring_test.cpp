// The graph of the main window: a run draws through the plot engine, the zoom items of
// the menu and the tool bar change the view window and repaint, and a window without a
// technique shows only the technique name.

#include "app/settings/settings_windows.h"
#include "experiment/work_curves.h"
#include "plot/plot_engine.h"
#include "program_rig.h"
#include "technique/sample_plan.h"
#include "view/plot_picture.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

using Rig = ProgramRig;

void cyclicVoltammetry(TechnicPara& p)
{
    p = TechnicPara{};
    p.plnumtechnic = 13;
    p.plNumXdirection = 1;
    p.plNumydirection = 1;
    p.piMultiArer = 1;
    p.piIaScale = 1e-4f;
}

// A finished voltammogram of n samples: X from -0.1 to 0.5 V, one period of a sine current.
void loadCurve(Rig& r, int n)
{
    cyclicVoltammetry(gTechnicPara);
    WorkCurves& work = r.exp().work;
    ReDimCurveArrays(work, n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        work.gWorkX[static_cast<std::size_t>(i)] = static_cast<float>(-0.1 + 0.6 * t);
        work.gWorkY[static_cast<std::size_t>(i)] = static_cast<float>(2e-5 * std::sin(6.283185 * t) + 5e-6);
    }
    gTechnicPara.plptwork = n;
}

// Where the main curve's colour lies on a surface.
struct Extent {
    int pixels = 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    double widthShare(const PlotSurface& s) const { return (right - left + 1.0) / s.pixelWidth(); }
    double heightShare(const PlotSurface& s) const { return (bottom - top + 1.0) / s.pixelHeight(); }
};

Extent curveExtent(const PlotSurface& s)
{
    const QImage& img = s.image();
    Extent e;
    e.left = img.width();
    e.top = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                ++e.pixels;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

int inkPixels(const PlotSurface& s)
{
    const QImage& img = s.image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

int pixelsOf(const PlotSurface& s, Colour c)
{
    const QImage& img = s.image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += fromQRgb(img.pixel(x, y)) == c;
    return n;
}

int curveSegments(Rig& r)
{
    int segments = 0;
    r.plot.engine().setDrawObserver([&segments](const DrawnOp& op) {
        segments += op.kind == DrawnOp::Line && op.c == rgbColour(255, 0, 0);
    });
    r.plot.ReDrawCurve();
    r.plot.engine().setDrawObserver(nullptr);
    return segments;
}

TEST(PlotWiring, RunOfACyclicVoltammogramDrawsAxesAndTheGrowingCurveThroughTheEngine)
{
    Rig r;
    auto& p = gTechnicPara;
    cyclicVoltammetry(p);
    p.plnumsegment = 2;
    p.pitimequiet = 1;
    p.piEvInit = p.piEvStart = p.piEvQuiet = -0.1f;
    p.piEvFinal = 0.5f;
    p.piRatioScan = 0.2f;
    p.piEvIncrement = 0.002f;
    ASSERT_TRUE(calcSampleSweep(p, 0.2f, 0.002f, r.messages));
    gParaState = ParaConfirmed;
    gStepValue.fill(0);

    r.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(r.w.pub.run.f_Running);
    ASSERT_TRUE(r.clock.advanceUntil([&] { return p.plptwork > p.NumSaInCurve / 2; }, 60000));
    // The receive timer's plotter has drawn what had arrived by its last call, no more.
    const PlotState& state = r.plot.state();
    EXPECT_GT(state.mPtPlotted, p.NumSaInCurve / 4);
    EXPECT_LE(state.mPtPlotted, p.plptwork);
    const PlotSurfaces& s = r.plot.surfaces();
    const int halfWay = curveExtent(s.P1).pixels;
    EXPECT_GT(halfWay, 50);
    // The run's axes: tick labels under and left of the plot.
    EXPECT_GT(inkPixels(s.P1H), 20);
    EXPECT_GT(inkPixels(s.P1V), 20);

    ASSERT_TRUE(r.clock.advanceUntil([&] { return !r.w.pub.run.f_Running && r.w.pub.run.mMonit == 0; }, 60000));
    EXPECT_TRUE(r.messages.shown.empty());
    ASSERT_EQ(p.plptwork, p.NumSaInCurve);
    EXPECT_GT(curveExtent(s.P1).pixels, halfWay);

    // The whole curve again: one segment per pair of neighbouring samples.
    EXPECT_EQ(curveSegments(r), p.plptwork - 1);
    EXPECT_EQ(state.mPtPlotted, p.plptwork);
    EXPECT_GT(inkPixels(s.P1YName), 20);
}

TEST(PlotWiring, ZoomFullFitsTheViewToTheCurveAndThePictureFollows)
{
    Rig r;
    loadCurve(r, 301);
    r.plot.ReDrawCurve();
    r.w.tbToolBar_ButtonClick(QStringLiteral("放大"));
    r.w.tbToolBar_ButtonClick(QStringLiteral("放大"));

    QAction* zoomFull = r.w.menuAction(QStringLiteral("menu_ZoomFull"));
    ASSERT_NE(zoomFull, nullptr);
    zoomFull->trigger();

    const WorkCurves& work = r.exp().work;
    const auto [xLo, xHi] = std::minmax_element(work.gWorkX.begin(), work.gWorkX.begin() + 301);
    const auto [yLo, yHi] = std::minmax_element(work.gWorkY.begin(), work.gWorkY.begin() + 301);
    const ViewWindow& v = r.view();
    EXPECT_FLOAT_EQ(v.mDataXMin, *xLo);
    EXPECT_FLOAT_EQ(v.mDataXMax, *xHi);
    EXPECT_FLOAT_EQ(v.mDataYMin, *yLo);
    EXPECT_FLOAT_EQ(v.mDataYMax, *yHi);
    EXPECT_FLOAT_EQ(v.mDispXCenter, (*xLo + *xHi) / 2);
    EXPECT_FLOAT_EQ(v.mDispXScale, *xHi - *xLo);
    EXPECT_FLOAT_EQ(v.mDispYScale, *yHi - *yLo);
    EXPECT_EQ(v.mf_AutoFit, -1);

    // The axes show centre +- span / 1.8: the curve fills nine tenths of the plot, centred.
    const PlotSurface& P1 = r.plot.surfaces().P1;
    ASSERT_GT(P1.pixelWidth(), 100);
    const Extent e = curveExtent(P1);
    EXPECT_NEAR(e.widthShare(P1), 0.9, 0.02);
    EXPECT_NEAR(e.heightShare(P1), 0.9, 0.02);
    EXPECT_NEAR(e.left, P1.pixelWidth() * 0.05, 3);
    EXPECT_NEAR(e.top, P1.pixelHeight() * 0.05, 3);
    EXPECT_EQ(curveSegments(r), 300);
}

TEST(PlotWiring, ZoomButtonsChangeTheSpansAboutTheCentresAndRepaint)
{
    struct Case {
        const char* key; // tool-bar button
        double xFactor, yFactor;
    };
    const Case cases[] = {
        {"放大", 0.707, 0.707},
        {"缩小", 1.414, 1.414},
        {"增高", 1.0, 0.707},
        {"降低", 1.0, 1.414},
    };
    Rig r;
    loadCurve(r, 301);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
        const ViewWindow before = r.view();
        r.w.tbToolBar_ButtonClick(QString::fromUtf8(c.key));
        const ViewWindow& v = r.view();
        EXPECT_FLOAT_EQ(v.mDispXScale, static_cast<float>(before.mDispXScale * c.xFactor));
        EXPECT_FLOAT_EQ(v.mDispYScale, static_cast<float>(before.mDispYScale * c.yFactor));
        EXPECT_FLOAT_EQ(v.mDispXCenter, before.mDispXCenter);
        EXPECT_FLOAT_EQ(v.mDispYCenter, before.mDispYCenter);
        EXPECT_EQ(v.mf_AutoFit, 0);
        // Repainted in the new window: a larger span shows the curve smaller, a smaller
        // one runs it off the edges.
        const PlotSurface& P1 = r.plot.surfaces().P1;
        const Extent e = curveExtent(P1);
        EXPECT_NEAR(e.widthShare(P1), std::min(1.0, 0.9 / c.xFactor), 0.02);
        EXPECT_NEAR(e.heightShare(P1), std::min(1.0, 0.9 / c.yFactor), 0.02);
    }
}

TEST(PlotWiring, ResizedWindowRedrawsOnSurfacesOfThePictureSizes)
{
    Rig r;
    loadCurve(r, 301);
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const PlotSurface& P1 = r.plot.surfaces().P1;
    const int oldWidth = P1.pixelWidth();
    r.w.resize(r.w.width() + 200, r.w.height() + 100);
    const QWidget* box = r.w.control(QStringLiteral("P1"));
    ASSERT_NE(box, nullptr);
    EXPECT_GT(P1.pixelWidth(), oldWidth);
    EXPECT_EQ(P1.pixelWidth(), box->contentsRect().width());
    EXPECT_EQ(P1.pixelHeight(), box->contentsRect().height());
    EXPECT_NEAR(curveExtent(P1).widthShare(P1), 0.9, 0.02);
    // The box shows its surface, pixel for pixel.
    auto* picture = box->findChild<PlotPicture*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->grab().toImage().convertToFormat(QImage::Format_RGB32),
              P1.image().convertToFormat(QImage::Format_RGB32));
}

TEST(PlotWiring, EachRepaintTakesTheGridOfTheGraphSettings)
{
    Rig r;
    SettingsWindows& settings = r.program.settings();
    loadCurve(r, 301);
    const PlotSurface& P1 = r.plot.surfaces().P1;
    // Solid, none, then dotted: each differs from the one before and from the plot's own
    // start value.
    std::map<int, int> greyPixels;
    for (int grid : {2, 0, 1}) {
        settings.FG.selectGrid(grid);
        r.plot.ReDrawCurve();
        greyPixels[grid] = pixelsOf(P1, PaletteColor(8));
    }
    EXPECT_EQ(greyPixels[0], 0);
    EXPECT_GT(greyPixels[1], 200);
    EXPECT_GT(greyPixels[2], greyPixels[1] * 3 / 2); // a solid line has about twice the pixels
}

TEST(PlotWiring, WithoutATechniqueTheGraphStaysAndTextListShowsOnlyTheName)
{
    Rig r;
    loadCurve(r, 301);
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const QImage drawn = r.plot.surfaces().P1.image().copy();
    ASSERT_GT(curveExtent(r.plot.surfaces().P1).pixels, 100);

    const QString name = QStringLiteral("电化学方法（未选定）"), lines = QStringLiteral("扫描速度 = 0.1");
    r.plot.state().mTechnicName = &name;
    r.plot.state().mParaText = &lines;
    gTechnicPara.plnumtechnic = 0;
    for (const char* item : {"menu_ZoomFull", "menu_ZoomScale", "menu_Tall", "menu_Flat", "menu_ZoomIn",
                             "menu_ZoomOut"}) {
        SCOPED_TRACE(item);
        r.w.runMenuCommand(QString::fromLatin1(item));
        EXPECT_EQ(r.textList(), QStringLiteral("电化学方法（未选定）"));
        EXPECT_TRUE(r.plot.surfaces().P1.image() == drawn);
    }
    r.w.hooks.ReDrawCurve();
    EXPECT_EQ(r.textList(), QStringLiteral("电化学方法（未选定）"));
    EXPECT_TRUE(r.plot.surfaces().P1.image() == drawn);

    // With a technique the panel shows the name and the parameter lines.
    gTechnicPara.plnumtechnic = 13;
    r.w.hooks.ReDrawCurve();
    EXPECT_EQ(r.textList(), QStringLiteral("电化学方法（未选定）\n扫描速度 = 0.1"));
}

} // namespace
