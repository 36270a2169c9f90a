#include "app/mouse_wiring.h"

#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "view/mouse_tools.h"
#include "view/plot_picture.h"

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

} // namespace

struct MouseWiring::Parts : QObject {
    Parts(MainWindow& f1, PlotWiring& plot, run::Experiment& exp)
        : f1(f1), plot(plot),
          tools(plot.surfaces().P1, exp.view, plot.state(), plot.display(), plot.inputs().memos, f1.pub.mStatus, host)
    {
        host.ReDrawCurve = [&plot] { plot.ReDrawCurve(); };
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

    MainWindow& f1;
    PlotWiring& plot;
    MouseHost host;
    MouseTools tools;
    QPointer<PlotPicture> picture;
};

MouseWiring::MouseWiring(MainWindow& f1, PlotWiring& plot, run::Experiment& experiment)
    : d(std::make_unique<Parts>(f1, plot, experiment))
{
}

MouseWiring::~MouseWiring()
{
    if (d->picture)
        d->picture->removeEventFilter(d.get());
}

} // namespace kvn::app
