#include "app/mouse_wiring.h"

#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "view/mouse_tools.h"
#include "view/plot_picture.h"
#include "view/tracking_readout.h"
#include "view/view_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace kvn::app {

namespace {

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
    case PointerShape::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

const QString kReadout = QStringLiteral("menu_ReadCurveData");
const QString kEditPermission = QStringLiteral("menu_允许跟踪读数时修改样点数值");

} // namespace

struct MouseWiring::Parts : QObject {
    Parts(MainWindow& f1, PlotWiring& plot, run::Experiment& exp)
        : f1(f1), plot(plot),
          tools(plot.surfaces().P1, exp.view, plot.state(), plot.display(), plot.inputs().memos, f1.pub.mStatus, host),
          readout(plot.surfaces().P1, plot.state(), plot.inputs(), plot.display(),
                  TrackedCurve{&exp.work.gWorkX, &exp.work.gWorkY, &exp.work.gWorkY2}, readoutHost)
    {
        wireReadout();
        host.ReDrawCurve = [&plot] { plot.ReDrawCurve(); };
        host.peakMethod = [&plot] { return static_cast<int>(plot.inputs().results.peaks.gPeakMethod); };
        host.tafelWindow = [] { return gTechnicPara.plnumtechnic == 101; };
        host.tafelBranch = [&f1] { return f1.pub.mPj; };
        host.setPointer = [this](PointerShape s) {
            if (picture)
                picture->setCursor(cursorOf(s));
        };
        if (QWidget* p1 = f1.control(QStringLiteral("P1")))
            picture = p1->findChild<PlotPicture*>();
        if (picture) {
            picture->setMouseTracking(true);
            picture->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != picture.data())
            return false;
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const PlotSurface& p1 = plot.surfaces().P1;
        const QPointF at = e->position();
        const auto x = static_cast<float>(p1.toUserX(at.x()));
        const auto y = static_cast<float>(p1.toUserY(at.y()));
        const int shift = shiftBits(e->modifiers());
        if (t == QEvent::MouseButtonPress)
            tools.press(buttonBits(e->button()), shift, x, y);
        else if (t == QEvent::MouseMove)
            tools.move(buttonBits(e->buttons()), shift, x, y);
        else
            tools.release(x, y);
        return true;
    }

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
    void menu_ReadCurveData_Click();
    void menu_EditPermission_Click();

    MainWindow& f1;
    PlotWiring& plot;
    MouseHost host;
    MouseTools tools;
    ReadoutHost readoutHost;
    TrackingReadout readout;
    QPointer<PlotPicture> picture;
};

void MouseWiring::Parts::wireReadout()
{
    readoutHost.readoutOn = [this] { return marked(kReadout); };
    readoutHost.editAllowed = [this] { return marked(kEditPermission); };
    readoutHost.showTexts = [this](const QString& x, const QString& y) {
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_鼠标值X"))))
            box->setText(x);
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_鼠标值Y"))))
            box->setText(y);
    };
    readoutHost.switchOff = [this] {
        f1.setMenuChecked(kReadout, false); // the tool-bar button follows the mark
        enableImpedanceFrame(true);
    };
    readoutHost.ReDrawCurve = [this] { plot.ReDrawCurve(); };

    host.readoutOn = readoutHost.readoutOn;
    host.readoutPress = [this](int button, int shift, float x, float y) { readout.pressActions(button, shift, x, y); };
    host.pointerReadout = [this](int shift, float x, float y) { return readout.pointerReadout(shift, x, y); };
    host.clearTrackLock = [this] { readout.mf_TrackLocked = false; };

    f1.hooks.menuCommands[kReadout] = [this] { menu_ReadCurveData_Click(); };
    f1.hooks.menuCommands[kEditPermission] = [this] { menu_EditPermission_Click(); };
}

void MouseWiring::Parts::menu_ReadCurveData_Click()
{
    TechnicPara& p = gTechnicPara;
    if (p.plnumtechnic == 161)
        return;
    const bool on = !marked(kReadout);
    f1.setMenuChecked(kReadout, on);
    if (on && p.plnumtechnic == 131) {
        // Samples are picked in the impedance plane.
        p.NumDispMode = 5;
        auto* plane = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Option_ImpeDispMode"), 5));
        if (plane && !plane->isChecked())
            plane->click();
        f1.runMenuCommand(QStringLiteral("menu_ZoomScale"));
        enableImpedanceFrame(false);
    }
    if (!on)
        enableImpedanceFrame(true);
    plot.ReDrawCurve();
}

void MouseWiring::Parts::menu_EditPermission_Click()
{
    const bool was = marked(kEditPermission);
    f1.setMenuChecked(kEditPermission, !was);
    if (QAction* a = f1.menuAction(kReadout))
        a->setText(was ? QStringLiteral("跟踪读数") : QStringLiteral("跟踪读数、按下键盘Shift键,鼠标左键改值"));
}

MouseWiring::MouseWiring(MainWindow& f1, PlotWiring& plot, run::Experiment& experiment)
    : d(std::make_unique<Parts>(f1, plot, experiment))
{
}

MouseWiring::~MouseWiring()
{
    d->f1.hooks.menuCommands.erase(kReadout);
    d->f1.hooks.menuCommands.erase(kEditPermission);
    if (d->picture)
        d->picture->removeEventFilter(d.get());
}

} // namespace kvn::app
