#pragma once

#include "plot/plot_surface.h"

#include <QPointer>

#include <cstdint>

class QWidget;

namespace kvn {
class PlotPicture;
struct DataFileHost;
}

namespace kvn::app {

// The run progress picture PicCourse of the main window: a user scale, filled boxes in
// it, cleared at the start of each stage. The run, the acquisition, the scan-template
// download and the backup restore draw on it.
class ProgressBox {
public:
    explicit ProgressBox(QWidget* picCourse);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // (0, 0) at the top left, (width, height) at the bottom right.
    void scale(double width, double height);
    // rgb as 0xRRGGBB.
    void fill(double x0, double y0, double x1, double y1, std::uint32_t rgb);
    void clear();

    const PlotSurface& surface() const { return mSurface; }

    // The writer's and the reader's progress: scaled 0..100, a red box up to p percent.
    void showFileProgress(DataFileHost& host);

private:
    void followBox();
    PlotSurface mSurface;
    QPointer<QWidget> mBox;
    QPointer<PlotPicture> mPicture;
    double mWidth = 1, mHeight = 1;
};

} // namespace kvn::app
