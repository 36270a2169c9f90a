/*
 * Turns Qt mouse events on the main plot's picture into calls of the mouse tools in graph units,
 * and connects those tools with the tracking readout, the line measurement and the memo rectangle.
 * An event filter takes press, move and release, and the tools call back through MouseHost, whose
 * functions are filled in here. The readout and edit modes live in the check marks of two menu
 * items, not in flags of this class. Hooks placed in the main window point into the private
 * members, so the destructor takes them out again.
 */
#include "app/mouse_wiring.h"

#include "analysis/line_measure.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "view/memo_placement.h"
#include "view/mouse_tools.h"
#include "view/plot_picture.h"
#include "view/tracking_readout.h"
#include "view/view_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kvn::app {

namespace {

// Serves a press, which passes the one button that caused it, and a move, which passes all buttons
// held. Other buttons add no bit.
int buttonBits(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? kLeftButton : 0) | (b & Qt::RightButton ? kRightButton : 0) |
           (b & Qt::MiddleButton ? kMiddleButton : 0);
}

int shiftBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? kShiftKey : 0) | (m & Qt::ControlModifier ? kCtrlKey : 0) |
           (m & Qt::AltModifier ? kAltKey : 0);
}

Qt::CursorShape cursorOf(PointerShape s)
{
    switch (s) {
    case PointerShape::Cross:
        return Qt::CrossCursor;
    case PointerShape::SizeWE:
        return Qt::SizeHorCursor;
    case PointerShape::SizeAll:
        return Qt::SizeAllCursor;
    // Arrow leaves the switch for the final return, which also catches a value without a case.
    case PointerShape::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

const QString kReadout = QStringLiteral("menu_ReadCurveData");
const QString kEditPermission = QStringLiteral("menu_允许跟踪读数时修改样点数值");

} // namespace

struct MouseWiring::Members : QObject {
    Members(MainWindow& f1, PlotWiring& plot, run::Experiment& exp)
        : f1(f1), plot(plot),
          tools(plot.surfaces().P1, exp.view, plot.state(), plot.display(), plot.inputs().memos, f1.pub.mStatus,
                plot.inputs().results.tool.line, host),
          readout(plot.surfaces().P1, plot.state(), plot.inputs(), plot.display(),
                  TrackedCurve{&exp.work.gWorkX, &exp.work.gWorkY, &exp.work.gWorkY2}, readoutHost),
          memo(plot.surfaces().P1, plot.inputs().memos,
               [&f1](int k) {
                   const auto* box = qobject_cast<QCheckBox*>(f1.control(QStringLiteral("CkFb"), k));
                   return box && box->isChecked();
               })
    {
        wireReadout();
        host.ReDrawCurve = [&plot] { plot.ReDrawCurve(); };
        host.peakMethod = [&plot] { return static_cast<int>(plot.inputs().results.peaks.gPeakMethod); };
        host.tafelWindow = [] { return gTechnicPara.plnumtechnic == 101; };
        host.tafelBranch = [&f1] { return f1.pub.mPj; };
        // A base line drawn or an entry's ends dragged: the entry measured, then edited.
        host.lineReleased = [&f1, &plot, &exp](std::int16_t mode) {
            MeasureResults& r = plot.inputs().results;
            const analysis::LineMeasure m{gTechnicPara, exp.work.gWorkX, exp.work.gWorkY, r.peaks, f1.pub.mPj,
                                          r.tool.line};
            // A release that gives no measurement returns false here and leaves tool status and
            // drawing as they are.
            if (!analysis::lineToolReleased(m, mode, f1.hooks.Let_mXm))
                return;
            // The status changes before the repaint, so that the curve is drawn with the edit tool
            // already selected.
            f1.pub.mStatus = kToolEditPeak;
            plot.ReDrawCurve();
        };
        host.setPointer = [this](PointerShape s) {
            // Tested at the time of the call: the picture is looked up further down and may be
            // destroyed before this object.
            if (picture)
                picture->setCursor(cursorOf(s));
        };
        if (QWidget* p1 = f1.control(QStringLiteral("P1")))
            picture = p1->findChild<PlotPicture*>();
        if (picture) {
            // Without tracking, Qt reports moves only while a button is held, and the readout
            // could not follow a free pointer.
            picture->setMouseTracking(true);
            picture->installEventFilter(this);
        }
        // Has to follow the search for the picture, because the memo frame is created as its
        // child.
        wireMemo();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != picture.data())
            return false;
        const QEvent::Type t = event->type();
        // Other events go on to the picture. The second press of a double click is among them, as
        // Qt gives it a type of its own, but the release after it is handled here.
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const PlotSurface& p1 = plot.surfaces().P1;
        const QPointF at = e->position();
        const auto x = static_cast<float>(p1.toUserX(at.x()));
        const auto y = static_cast<float>(p1.toUserY(at.y()));
        const int shift = shiftBits(e->modifiers());
        // Qt's button() is empty for a move, so a press uses the button that caused the event and
        // a move the set of buttons held down.
        if (t == QEvent::MouseButtonPress)
            tools.press(buttonBits(e->button()), shift, x, y);
        else if (t == QEvent::MouseMove)
            tools.move(buttonBits(e->buttons()), shift, x, y);
        else
            tools.release(x, y);
        // Ends the handling here: the picture's own mouse handlers do not see these three events.
        return true;
    }

    // An item without an action counts as unmarked.
    bool marked(const QString& item) const
    {
        const QAction* a = f1.menuAction(item);
        return a && a->isChecked();
    }
    void enableImpedanceFrame(bool on)
    {
        if (QWidget* frame = f1.control(QStringLiteral("Frame_Impedance")))
            frame->setEnabled(on);
    }
    void wireReadout();
    void wireMemo();
    void placeMemoShape();
    void menu_ReadCurveData_Click();
    void menu_EditPermission_Click();

    MainWindow& f1;
    PlotWiring& plot;
    // The hosts have to stay declared above the objects built from them, host before tools and
    // readoutHost before readout, since members are constructed in the order of declaration.
    MouseHost host;
    MouseTools tools;
    ReadoutHost readoutHost;
    TrackingReadout readout;
    MemoPlacement memo;
    QPointer<PlotPicture> picture;
    QPointer<QFrame> memoShape; // Shape_Remark, over the picture and not in its image
};

void MouseWiring::Members::wireMemo()
{
    if (picture) {
        memoShape = new QFrame(picture);
        memoShape->setObjectName(QStringLiteral("Shape_Remark"));
        memoShape->setFrameShape(QFrame::Box);
        // The frame lies over the picture and would otherwise take the mouse events that the
        // filter waits for.
        memoShape->setAttribute(Qt::WA_TransparentForMouseEvents);
        memoShape->hide();
    }
    // The memo tool works in graph units only; each change it reports moves the frame on the
    // screen.
    memo.onChanged = [this] { placeMemoShape(); };
    host.memoShapeVisible = [this] { return memo.shapeVisible(); };
    host.memoMoving = [this] { return static_cast<int>(memo.memoMoving()); };
    host.moveMemoShape = [this](float x, float y) { memo.moveShape(x, y); };
    host.hideMemoShape = [this] { memo.hideShape(); };
    f1.hooks.menu_移动备注1_Click = [this] { memo.menu_移动备注1_Click(); };
    f1.hooks.menu_移动备注2_Click = [this] { memo.menu_移动备注2_Click(); };
}

// The rectangle's graph units in the picture's pixels, as the plot's scale stands now.
void MouseWiring::Members::placeMemoShape()
{
    if (!memoShape)
        return;
    const MemoRectangle& r = memo.Shape_Remark;
    const PlotSurface& p1 = plot.surfaces().P1;
    // Graph units per pixel, taken as absolute values because an axis may run against the pixel
    // direction. With 0.01 units per pixel, a rectangle 2 units wide becomes 200 pixels.
    const double perX = std::abs(p1.pixelsToUserX(1)), perY = std::abs(p1.pixelsToUserY(1));
    // Infinity and NaN give 0; other values are rounded and then clamped, so 12.6 becomes 13.
    const auto pixels = [](double v) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(std::lround(v), -100000L, 100000L)) : 0;
    };
    // Width and height are at least one pixel, also when the scale is zero and the division is
    // skipped.
    memoShape->setGeometry(pixels(p1.toPixelX(r.left)), pixels(p1.toPixelY(r.top)),
                           std::max(1, pixels(perX > 0 ? r.width / perX : 0)),
                           std::max(1, pixels(perY > 0 ? r.height / perY : 0)));
    memoShape->setVisible(r.visible);
    if (r.visible)
        memoShape->raise();
}

void MouseWiring::Members::wireReadout()
{
    readoutHost.readoutOn = [this] { return marked(kReadout); };
    readoutHost.editAllowed = [this] { return marked(kEditPermission); };
    readoutHost.showTexts = [this](const QString& x, const QString& y) {
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_鼠标值X"))))
            box->setText(x);
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_鼠标值Y"))))
            box->setText(y);
    };
    // Turns the mode off from within the readout. It does not repaint; that is a separate call of
    // the host.
    readoutHost.switchOff = [this] {
        f1.setMenuChecked(kReadout, false); // the tool-bar button follows the mark
        enableImpedanceFrame(true);
    };
    readoutHost.ReDrawCurve = [this] { plot.ReDrawCurve(); };

    // A copy of the function set above, so readoutHost.readoutOn must be assigned before this
    // line.
    host.readoutOn = readoutHost.readoutOn;
    host.readoutPress = [this](int button, int shift, float x, float y) { readout.pressActions(button, shift, x, y); };
    host.pointerReadout = [this](int shift, float x, float y) { return readout.pointerReadout(shift, x, y); };
    host.clearTrackLock = [this] { readout.mf_TrackLocked = false; };

    f1.hooks.menuCommands[kReadout] = [this] { menu_ReadCurveData_Click(); };
    f1.hooks.menuCommands[kEditPermission] = [this] { menu_EditPermission_Click(); };
}

void MouseWiring::Members::menu_ReadCurveData_Click()
{
    TechnicPara& p = gTechnicPara;
    // Technique 161 has no tracking readout: the command returns before the mark changes.
    if (p.plnumtechnic == 161)
        return;
    const bool on = !marked(kReadout);
    // The mark is set before the repaint at the end, as readoutOn looks at nothing else.
    f1.setMenuChecked(kReadout, on);
    if (on && p.plnumtechnic == 131) {
        // Samples are picked in the impedance plane.
        p.NumDispMode = 5;
        // click() is used rather than setChecked() because the option's handler listens to
        // clicked. An option already checked is left alone.
        auto* plane = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Option_ImpeDispMode"), 5));
        if (plane && !plane->isChecked())
            plane->click();
        f1.runMenuCommand(QStringLiteral("menu_ZoomScale"));
        // Disabled last, since click() does nothing on a disabled button. The display mode then
        // stays fixed while samples are read.
        enableImpedanceFrame(false);
    }
    // Done for every technique, so that a change of technique during the readout cannot leave the
    // frame disabled.
    if (!on)
        enableImpedanceFrame(true);
    plot.ReDrawCurve();
}

void MouseWiring::Members::menu_EditPermission_Click()
{
    // The old mark picks the text: turning permission on adds the Shift and left button hint to
    // the readout item, turning it off restores the short name.
    const bool was = marked(kEditPermission);
    f1.setMenuChecked(kEditPermission, !was);
    if (QAction* a = f1.menuAction(kReadout))
        a->setText(was ? QStringLiteral("跟踪读数") : QStringLiteral("跟踪读数、按下键盘Shift键,鼠标左键改值"));
}

MouseWiring::MouseWiring(MainWindow& f1, PlotWiring& plot, run::Experiment& experiment)
    : d(std::make_unique<Members>(f1, plot, experiment))
{
}

MouseTools& MouseWiring::tools() { return d->tools; }
MouseHost& MouseWiring::host() { return d->host; }

MouseWiring::~MouseWiring()
{
    // These four hooks capture the members and would point to freed memory if they stayed in the
    // window. The window must therefore still exist when this runs.
    d->f1.hooks.menuCommands.erase(kReadout);
    d->f1.hooks.menuCommands.erase(kEditPermission);
    d->f1.hooks.menu_移动备注1_Click = nullptr;
    d->f1.hooks.menu_移动备注2_Click = nullptr;
    if (d->picture)
        d->picture->removeEventFilter(d.get());
}

} // namespace kvn::app
