#pragma once

#include "plot/plot_surface.h"

#include <QtCore/QString>

namespace kvn {

struct AcquireHost;

namespace app {

class MainWindow;

inline const QString kRawTraceWindow = QStringLiteral("F3");

// The raw trace the sample handlers draw: picture P2 of F3 ("采样时间波形"). The picture
// lives as long as the program so that the handlers draw on it whether or not the window
// has been made or is shown; the window, made at its first showing, only paints it.
class RawTrace {
public:
    // P2's scale: the handlers place their points at x 0 .. 1600 and y 0 .. 400.
    static constexpr double kScaleWidth = 1650;
    static constexpr double kScaleHeight = 420;
    static constexpr int kPixelWidth = 825;
    static constexpr int kPixelHeight = 210;

    RawTrace();
    PlotSurface& picture() { return mPicture; }
    // Points the handlers' trace calls of `host` at the picture, and registers F3 with the
    // main window's window list.
    void wire(AcquireHost& host, MainWindow& f1);
    static void unwire(AcquireHost& host);

private:
    PlotSurface mPicture;
};

} // namespace app
} // namespace kvn
