/*
 * Keeps the raw trace on a surface owned by RawTrace and routes the host's clear, line and point
 * callbacks to it. Wiring also registers a factory for a window that shows the same surface, so
 * drawing does not depend on the window. The callbacks hold this, so unwire must come before the
 * object's end if the host is still in use.
 */
#include "app/raw_trace_window.h"

#include "acquire/acquire_host.h"
#include "app/main_window.h"
#include "plot/colors.h"
#include "view/plot_picture.h"

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace kvn::app {

RawTrace::RawTrace() : mPicture(kPixelWidth, kPixelHeight)
{
    // Two units fall on each pixel both ways (1650 / 825 and 420 / 210), so x 1600 lands at pixel
    // 800.
    mPicture.setScale(0, 0, kScaleWidth, kScaleHeight);
    mPicture.cls();
}

void RawTrace::wire(AcquireHost& host, MainWindow& f1)
{
    host.traceClear = [this] { mPicture.cls(); };
    host.traceLine = [this](double x0, double y0, double x1, double y1, int qbColor) {
        mPicture.line(x0, y0, x1, y1, PaletteColor(qbColor));
    };
    host.tracePoint = [this](double x, double y, int qbColor) { mPicture.pset(x, y, PaletteColor(qbColor)); };
    f1.windows.add(kRawTraceWindow, [this]() -> QWidget* {
        auto* window = new QWidget;
        window->setObjectName(kRawTraceWindow);
        window->setWindowTitle(QStringLiteral("采样时间波形"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* p2 = new PlotPicture(mPicture, window);
        p2->setObjectName(QStringLiteral("P2"));
        p2->setFixedSize(kPixelWidth, kPixelHeight);
        layout->addWidget(p2);
        return window;
    });
}

void RawTrace::unwire(AcquireHost& host)
{
    host.traceClear = nullptr;
    host.traceLine = nullptr;
    host.tracePoint = nullptr;
}

} // namespace kvn::app
