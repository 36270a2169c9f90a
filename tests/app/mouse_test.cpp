#include "core/number_text.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "view/plot_picture.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// The user's pointer on the main plot's picture, placed in graph units.
struct Pointer {
    ProgramRig& r;
    PlotPicture* picture() const
    {
        QWidget* p1 = r.w.control(QStringLiteral("P1"));
        return p1 ? p1->findChild<PlotPicture*>() : nullptr;
    }
    void send(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        PlotPicture* pic = picture();
        ASSERT_NE(pic, nullptr);
        const PlotSurface& s = r.plot.surfaces().P1;
        const QPointF at(s.toPixelX(x), s.toPixelY(y));
        QMouseEvent e(type, at, pic->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(pic, &e);
    }
    void press(double x, double y) { send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
    void drag(double x, double y) { send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
    void hover(double x, double y) { send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton); }
    void release(double x, double y) { send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }
};

QString text(const ProgramRig& r, const char* name)
{
    auto* box = qobject_cast<QLineEdit*>(r.w.control(QString::fromUtf8(name)));
    return box ? box->text() : QStringLiteral("<none>");
}

TEST(MouseOnThePlot, DraggingABoxZoomsTheViewOntoIt)
{
    ProgramRig r;
    r.runCyclicVoltammogram();
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const ViewWindow before = r.view();
    const float x1 = before.mDispXCenter - before.mDispXScale / 4, x2 = before.mDispXCenter + before.mDispXScale / 8;
    const float y1 = before.mDispYCenter + before.mDispYScale / 4, y2 = before.mDispYCenter;
    Pointer p{r};
    p.press(x1, y1);
    p.drag((x1 + x2) / 2, (y1 + y2) / 2);
    p.drag(x2, y2);
    p.release(x2, y2);

    // Within a pixel of the box dragged.
    const double pxX = std::fabs(r.plot.surfaces().P1.pixelsToUserX(1)) / before.mDispXScale * 4;
    EXPECT_NEAR(r.view().mDispXScale / before.mDispXScale, 0.375, pxX);
    EXPECT_NEAR(r.view().mDispXCenter, (x1 + x2) / 2, before.mDispXScale / 100);
    EXPECT_NEAR(r.view().mDispYScale / before.mDispYScale, 0.25, 0.02);
    EXPECT_NEAR(r.view().mDispYCenter, (y1 + y2) / 2, before.mDispYScale / 100);
    EXPECT_EQ(r.view().mf_AutoFit, 0);
    // The repaint shows the new window.
    EXPECT_NEAR(r.plot.state().mAxisXMin, r.view().mDispXCenter - r.view().mDispXScale / 1.8f, 1e-6);

    // A click is not a box.
    const ViewWindow zoomed = r.view();
    p.press(x1, y1);
    p.release(x1, y1);
    EXPECT_EQ(r.view().mDispXScale, zoomed.mDispXScale);
    EXPECT_EQ(r.view().mDispXCenter, zoomed.mDispXCenter);
}

TEST(MouseOnThePlot, TrackingReadoutShowsTheSampleUnderThePointer)
{
    ProgramRig r;
    r.runCyclicVoltammogram();
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const FloatArray& X = r.exp().work.gWorkX;
    const FloatArray& Y = r.exp().work.gWorkY;
    const std::size_t k = 30; // on the first segment, which comes first in index order
    const float offCurve = Y[k] + r.view().mDispYScale / 4;
    Pointer p{r};

    // Off: the boxes show the pointer itself.
    p.hover(X[k], offCurve);
    EXPECT_NEAR(readValueText(text(r, "Text_鼠标值Y").mid(2)), offCurve, r.view().mDispYScale / 50);

    r.w.runMenuCommand(QStringLiteral("menu_ReadCurveData"));
    ASSERT_TRUE(r.w.menuAction(QStringLiteral("menu_ReadCurveData"))->isChecked());
    EXPECT_TRUE(r.w.toolButton(27)->isChecked());
    p.hover(X[k], offCurve);
    const QString xText = text(r, "Text_鼠标值X"), yText = text(r, "Text_鼠标值Y");
    EXPECT_TRUE(xText.endsWith(QStringLiteral(" V"))) << xText.toStdString();
    EXPECT_TRUE(yText.endsWith(QStringLiteral(" A"))) << yText.toStdString();
    EXPECT_NEAR(readValueText(xText.mid(2).remove(QLatin1Char(' '))), X[k], 1e-6) << xText.toStdString();
    EXPECT_NEAR(readValueText(yText.mid(2)), Y[k], std::fabs(Y[k]) * 1e-4) << yText.toStdString();
    EXPECT_TRUE(r.plot.state().mf_CrossDrawn);

    // A right press ends the readout and releases its button.
    p.send(QEvent::MouseButtonPress, X[k], offCurve, Qt::RightButton, Qt::RightButton);
    p.send(QEvent::MouseButtonRelease, X[k], offCurve, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(r.w.menuAction(QStringLiteral("menu_ReadCurveData"))->isChecked());
    EXPECT_FALSE(r.w.toolButton(27)->isChecked());
}

// A run starts with the readout off: it would track samples that are about to be replaced.
TEST(MouseOnThePlot, RunStartSwitchesTheReadoutOff)
{
    ProgramRig r;
    r.w.runMenuCommand(QStringLiteral("menu_ReadCurveData"));
    ASSERT_TRUE(r.w.menuAction(QStringLiteral("menu_ReadCurveData"))->isChecked());
    r.runCyclicVoltammogram();
    EXPECT_FALSE(r.w.menuAction(QStringLiteral("menu_ReadCurveData"))->isChecked());
    EXPECT_FALSE(r.w.toolButton(27)->isChecked());
}

} // namespace
