/*
 * Draws filled boxes, in a scale the caller chooses, on an off-screen surface that a picture
 * inside the given widget displays. Scaling, filling and clearing each go through followBox, which
 * first fits the surface to the picture's current size. With a null widget no picture is made, and
 * the surface stays at 1 by 1 pixel.
 */
#include "app/progress_box.h"

#include "datafile/writer.h"
#include "plot/colors.h"
#include "run/run_host.h"
#include "view/plot_picture.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace kvn::app {

namespace {

Colour colourOf(std::uint32_t rgb)
{
    return rgbColour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                     static_cast<int>(rgb & 0xFF));
}

} // namespace

ProgressBox::ProgressBox(QWidget* picCourse) : mSurface(1, 1), mBox(picCourse)
{
    mSurface.setBackColor(rgbColour(255, 255, 255));
    if (!picCourse)
        return;
    auto* layout = new QVBoxLayout(picCourse);
    layout->setContentsMargins(0, 0, 0, 0);
    mPicture = new PlotPicture(mSurface, picCourse);
    layout->addWidget(mPicture);
    followBox();
    mSurface.cls();
}

// The picture goes before the surface it shows.
ProgressBox::~ProgressBox() { delete mPicture.data(); }

// The surface takes the box's present size, so the bar spans the whole box.
void ProgressBox::followBox()
{
    // A QPointer also reads null once Qt has destroyed the picture together with its parent
    // widget.
    if (!mPicture)
        return;
    const QSize size = mPicture->size();
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    if (w != mSurface.pixelWidth() || h != mSurface.pixelHeight())
        mSurface.resize(w, h);
    // Set even when the size is unchanged, because scale() relies on this call to apply a new
    // mWidth and mHeight.
    mSurface.setScale(0, 0, mWidth, mHeight);
}

void ProgressBox::scale(double width, double height)
{
    // A zero or negative extent becomes 1, so the surface is never given an empty scale.
    mWidth = width > 0 ? width : 1;
    mHeight = height > 0 ? height : 1;
    followBox();
}

void ProgressBox::fill(double x0, double y0, double x1, double y1, std::uint32_t rgb)
{
    followBox();
    mSurface.filledBox(x0, y0, x1, y1, colourOf(rgb));
}

void ProgressBox::showFileProgress(DataFileHost& host)
{
    // Both callbacks hold this, so the box must outlive their use by host.
    host.clearProgressBar = [this] {
        scale(100, 100);
        clear();
    };
    host.fillProgressBar = [this](int percent) { fill(0, 0, percent, 100, run::qbColorRgb(12)); };
}

void ProgressBox::clear()
{
    followBox();
    mSurface.cls();
}

} // namespace kvn::app
