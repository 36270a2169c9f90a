#pragma once

#include <QtWidgets/QWidget>

namespace kvn {

class PlotSurface;

// Shows one plot surface. The surface keeps the persistent image; this widget only paints
// it and repaints when the surface changes.
class PlotPicture : public QWidget {
    Q_OBJECT
public:
    explicit PlotPicture(PlotSurface& surface, QWidget* parent = nullptr);
    ~PlotPicture() override;

    PlotSurface& surface() const { return mSurface; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlotSurface& mSurface;
};

} // namespace kvn
