#include "plot/plot_engine.h"
#include "view/plot_picture.h"
#include "experiment/view_window.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace kvn;

TEST(ViewWindow, RepaintBringsMinAndMaxInLineWithMidAndRange)
{
    // A run start writes only mid and range; the axes of the next repaint fix min and max.
    TechnicPara para;
    para.plnumtechnic = 11;
    para.plNumXdirection = para.plNumydirection = 1;
    PlotSurfaces surfaces;
    surfaces.P1.resize(200, 100);
    CurveSlots slots_;
    PlotState state;
    DisplayOptions display;
    GraphSettings graph;
    ViewWindow view;
    PlotInputs inputs;
    inputs.para = &para;
    PlotHost host;
    PlotEngine engine(surfaces, slots_, state, display, graph, view, inputs, host);
    view.mDataXMid = 0.1f;
    view.mDataXRange = 1.4f;
    view.mDataYMid = -2;
    view.mDataYRange = 4;
    view.mDispXCenter = 0.1f;
    view.mDispXScale = 1.4f;
    view.mDispYCenter = -2;
    view.mDispYScale = 4;
    engine.DrawAxes();
    EXPECT_FLOAT_EQ(view.mDataXMin, -0.6f);
    EXPECT_FLOAT_EQ(view.mDataXMax, 0.8f);
    EXPECT_FLOAT_EQ(view.mDataYMin, -4);
    EXPECT_FLOAT_EQ(view.mDataYMax, 0);
    // The shown window is the span / 1.8 on each side of the centre.
    EXPECT_NEAR(state.mAxisYMin, -2 - 4 / 1.8, 1e-5);
    EXPECT_NEAR(state.mAxisYMax, -2 + 4 / 1.8, 1e-5);
}

TEST(PlotPicture, ShowsTheSurfaceAndFollowsItsChanges)
{
    PlotSurface surface(120, 80);
    {
        PlotPicture picture(surface);
        picture.setObjectName("P1");
        picture.resize(picture.sizeHint());
        picture.show();
        surface.line(0, 0, 119, 79, rgbColour(0, 0, 255));
        QApplication::processEvents();
        const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), surface.image().size());
        EXPECT_EQ(shown, surface.image());
    }
    // The picture is gone: drawing on the surface still works and reaches nobody.
    surface.line(0, 79, 119, 0, 0);
    EXPECT_EQ(surface.pixel(0, 79), 0);
}
