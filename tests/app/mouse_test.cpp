#include "core/number_text.h"
#include "plot/plot_engine.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "view/plot_picture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

// Memo 1 placed with the mouse: the rectangle appears at the memo, follows the pointer, a
// press puts the memo there and the repaint draws it there, also after a save and an open.
TEST(MouseOnThePlot, APressPlacesMemoOneWhereTheRectangleWas)
{
    ProgramRig r;
    ScriptedFileChooser files;
    FileChooser::setCurrent(&files);
    r.runCyclicVoltammogram();
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const ViewWindow v = r.view();
    MemoState& memo = r.plot.inputs().memos;
    const Colour ink = rgbColour(200, 0, 120);
    memo.gf_Memo1 = true;
    memo.gMemo1Count = 2;
    memo.gMemo1Lines[0] = QStringLiteral("Fe(CN)6 3-/4-");
    memo.gMemo1Lines[1] = QStringLiteral("0.5 V/s");
    memo.gMemo1Color = ink;
    memo.gMemo1FontSize = 12;
    memo.gMemo1X = v.mDispXCenter;
    memo.gMemo1Y = v.mDispYCenter;

    // The memo editor's "显示位置".
    ASSERT_TRUE(r.w.hooks.menu_移动备注1_Click);
    r.w.hooks.menu_移动备注1_Click();
    Pointer p{r};
    QWidget* shape = p.picture()->findChild<QWidget*>(QStringLiteral("Shape_Remark"));
    ASSERT_NE(shape, nullptr);
    const PlotSurface& p1 = r.plot.surfaces().P1;
    const auto at = [&p1](float x, float y) {
        return QPoint(static_cast<int>(std::lround(p1.toPixelX(x))), static_cast<int>(std::lround(p1.toPixelY(y))));
    };
    EXPECT_TRUE(shape->isVisible());
    EXPECT_EQ(shape->geometry().topLeft(), at(memo.gMemo1X, memo.gMemo1Y));
    EXPECT_GT(shape->width(), 20);
    EXPECT_GT(shape->height(), 10);
    // A repaint meanwhile leaves it.
    r.plot.ReDrawCurve();
    EXPECT_TRUE(shape->isVisible());

    const float x = v.mDispXCenter - v.mDispXScale / 3, y = v.mDispYCenter + v.mDispYScale / 4;
    p.hover(x, y);
    EXPECT_NEAR(shape->x(), at(x, y).x(), 1);
    EXPECT_NEAR(shape->y(), at(x, y).y(), 1);
    p.press(x, y);
    p.release(x, y);
    EXPECT_FALSE(shape->isVisible());
    EXPECT_NEAR(memo.gMemo1X, x, v.mDispXScale / 400);
    EXPECT_NEAR(memo.gMemo1Y, y, v.mDispYScale / 300);
    EXPECT_EQ(r.view().mDispXScale, v.mDispXScale) << "the press was no zoom";
    // The memo's ink lies in the rectangle below and right of its corner.
    const auto inkNear = [&] {
        const QPoint c = at(memo.gMemo1X, memo.gMemo1Y);
        int n = 0;
        for (int py = c.y(); py < c.y() + 40; ++py)
            for (int px = c.x(); px < c.x() + 120; ++px)
                n += p1.pixel(px, py) == ink;
        return n;
    };
    EXPECT_GT(inkNear(), 0);

    files.answers.push_back(r.home.filePath(QStringLiteral("memo.kv8")));
    r.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(r.home.filePath(QStringLiteral("memo.kv8")))) << r.lastMessage();
    const float placedX = memo.gMemo1X, placedY = memo.gMemo1Y;
    memo.gMemo1X = memo.gMemo1Y = 0;
    files.answers.push_back(r.home.filePath(QStringLiteral("memo.kv8")));
    r.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    EXPECT_EQ(memo.gMemo1X, placedX);
    EXPECT_EQ(memo.gMemo1Y, placedY);
    EXPECT_GT(inkNear(), 0);
    FileChooser::setCurrent(nullptr);
}

// The memo menu entries show their editor modally, then repaint.
TEST(MouseOnThePlot, TheMemoEntriesShowTheirEditorsAndRepaint)
{
    ProgramRig r;
    for (const char* editor : {"frmEditRemark1", "frmEditRemark2"})
        r.w.windows.add(QString::fromUtf8(editor), [] { return new QDialog; });
    int repaints = 0;
    const std::function<void()> redraw = r.w.hooks.ReDrawCurve;
    r.w.hooks.ReDrawCurve = [&] {
        ++repaints;
        redraw();
    };
    for (const char* item : {"menu_编辑备注1", "menu_编辑备注2"}) {
        const QString editor = QStringLiteral("frmEditRemark") + QChar(item[std::strlen(item) - 1]);
        repaints = 0;
        r.withModal(QString::fromUtf8(item), [&](QWidget& shown) {
            EXPECT_EQ(shown.objectName(), editor);
            EXPECT_EQ(repaints, 0) << "the repaint follows the editor";
        });
        EXPECT_EQ(repaints, 1) << item;
    }
    r.w.hooks.ReDrawCurve = redraw;
}

// The measurement line of the selected entry: set from the table, dragged by the pointer
// and drawn by the repaint are one and the same line.
TEST(MouseOnThePlot, TheSelectedEntrysLineIsTheOneThePointerDrags)
{
    ProgramRig r;
    r.runCyclicVoltammogram();
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const std::vector<float>& x = r.exp().work.gWorkX;
    const std::vector<float>& y = r.exp().work.gWorkY;
    PeakTable& t = r.plot.inputs().results.peaks;
    t.gPeakMethod = 1; // the line joins the curve at both ends
    t.gPeakOn[1] = 1;
    t.gPeakStart[1] = 20;
    t.gPeakEnd[1] = 60;
    t.gPeakTop[1] = 40;
    gTechnicPara.NumResult = 1;
    r.w.pub.mPj = 1;
    r.w.pub.mStatus = 2; // measuring the selected entry
    ASSERT_TRUE(r.w.hooks.Let_mXm);
    r.w.hooks.Let_mXm();
    const MeasureLine& line = r.plot.inputs().results.tool.line;
    EXPECT_EQ(line.mLineX1, x[20]);
    EXPECT_EQ(line.mLineY1, y[20]);
    EXPECT_EQ(line.mLineX2, x[60]);
    EXPECT_EQ(line.mLineY2, y[60]);

    // End 2 taken by the pointer and dropped elsewhere.
    const ViewWindow& v = r.view();
    const float toX = line.mLineX2 + v.mDispXScale / 5, toY = line.mLineY2 - v.mDispYScale / 5;
    Pointer p{r};
    p.hover(line.mLineX2, line.mLineY2);
    p.press(line.mLineX2, line.mLineY2);
    p.drag(toX, toY);
    p.release(toX, toY);
    const double pxX = std::fabs(r.plot.surfaces().P1.pixelsToUserX(1));
    // The dropped end remeasures the entry: X2 where it was dropped, Y2 onto the curve.
    EXPECT_NEAR(line.mLineX2, toX, 2 * pxX);
    EXPECT_NE(t.gPeakEnd[1], 60);
    EXPECT_EQ(line.mLineY2, y[static_cast<std::size_t>(t.gPeakEnd[1])]);
    EXPECT_EQ(line.mLineX1, x[20]); // end 1 stays
    EXPECT_EQ(t.gPeakStart[1], 20);

    QStringList steps;
    r.plot.engine().repaintTrace = [&steps](const QString& step) { steps << step; };
    r.plot.ReDrawCurve();
    r.plot.engine().repaintTrace = nullptr;
    EXPECT_TRUE(steps.contains(QStringLiteral("MeasuredEntry"))) << steps.join(' ').toStdString();
}

// A base line drawn across the forward peak of a voltammogram measures the selected entry
// at its release; the tool then edits that entry.
TEST(MouseOnThePlot, ABaseLineDrawnAcrossAPeakMeasuresIt)
{
    ProgramRig r;
    r.runCyclicVoltammogram();
    r.w.runMenuCommand(QStringLiteral("menu_ZoomFull"));
    const std::vector<float>& x = r.exp().work.gWorkX;
    const std::vector<float>& y = r.exp().work.gWorkY;
    const std::int32_t n = gTechnicPara.NumSaPerSegment;
    ASSERT_GT(n, 40);
    // The forward peak: the largest current of the first segment's middle half.
    const auto i1 = static_cast<std::size_t>(n / 4), i2 = static_cast<std::size_t>(3 * n / 4);
    std::size_t peak = i1;
    for (std::size_t i = i1; i <= i2; ++i)
        if (std::fabs(y[i]) > std::fabs(y[peak]))
            peak = i;
    ASSERT_GT(peak, i1 + 2);
    ASSERT_LT(peak, i2 - 2);

    PeakTable& t = r.plot.inputs().results.peaks;
    t.gPeakMethod = 1;
    t.gPeakCycle = 1;
    r.w.pub.mPj = 1;
    r.w.pub.mStatus = 1; // drawing a base line
    Pointer p{r};
    p.press(x[i1], y[i1]);
    p.drag(x[(i1 + i2) / 2], y[(i1 + i2) / 2]);
    p.drag(x[i2], y[i2]);
    p.release(x[i2], y[i2]);

    EXPECT_EQ(r.w.pub.mStatus, 2);
    EXPECT_EQ(t.gPeakOn[1], 1);
    EXPECT_NEAR(t.gPeakStart[1], static_cast<double>(i1), 2);
    EXPECT_NEAR(t.gPeakEnd[1], static_cast<double>(i2), 2);
    EXPECT_NEAR(t.gPeakTop[1], static_cast<double>(peak), 2);
    EXPECT_GT(std::fabs(t.gPeakArea[1]), 0);
    const MeasureLine& line = r.plot.inputs().results.tool.line;
    EXPECT_EQ(line.mLineY1, y[static_cast<std::size_t>(t.gPeakStart[1])]);

    // Drawn from right to left: the return scan runs that way, and its peak is measured.
    r.w.pub.mStatus = 1;
    p.press(x[i2], y[i2]);
    p.drag(x[i1], y[i1]);
    p.release(x[i1], y[i1]);
    EXPECT_EQ(r.w.pub.mStatus, 2);
    EXPECT_GE(t.gPeakStart[1], n);
    EXPECT_TRUE(r.messages.shown.empty()) << r.lastMessage();
}

} // namespace
