/*
 * Paints a PlotSurface's image in a widget and updates whenever the surface reports a change.
 */
#include "view/plot_picture.h"

#include "plot/plot_surface.h"

#include <QtGui/QPainter>

namespace kvn {

PlotPicture::PlotPicture(PlotSurface& surface, QWidget* parent) : QWidget(parent), mSurface(surface)
{
    // Qt then erases nothing beforehand, so paintEvent must cover the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mSurface.onChanged = [this] { update(); };
}

PlotPicture::~PlotPicture()
{
    // The callback captures this, which is about to become invalid.
    mSurface.onChanged = nullptr;
}

QSize PlotPicture::sizeHint() const
{
    return mSurface.image().size();
}

void PlotPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(toQRgb(mSurface.backColor())));
    p.drawImage(0, 0, mSurface.image());
}

} // namespace kvn
