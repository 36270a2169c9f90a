#pragma once

#include "plot/colors.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

namespace kvn {

enum class PenStyle { Solid, Dash, Dot };
enum class DrawMode { Copy, Xor };

// A picture box of the graph: a persistent image with a user scale and the drawing
// operations the plot uses. Coordinates are user units unless a name says pixel.
//
// Every operation accepts any value: non-finite coordinates draw nothing, coordinates far
// outside are clipped, so a drawing statement never fails.
//
// Lines are rasterised here rather than by QPainter so that a segment paints its start
// pixel and stops one pixel short of its end (the markers complete their strokes with
// explicit pixels), and so that a reduced curve gives exactly the pixels of the full one.
class PlotSurface {
public:
    explicit PlotSurface(int pixelWidth = 0, int pixelHeight = 0);

    // Resizes the image; the content is cleared to the back colour.
    void resize(int pixelWidth, int pixelHeight);
    int pixelWidth() const { return mImage.width(); }
    int pixelHeight() const { return mImage.height(); }
    const QImage& image() const { return mImage; }
    // Called after every change of the image (the widget that shows it repaints).
    std::function<void()> onChanged;

    // User scale from two corners: (left, top) is the top-left pixel corner, (right,
    // bottom) the bottom-right one. Equal corners on an axis keep the previous scale.
    void setScale(double left, double top, double right, double bottom);
    // Scale in pixels (0, 0)-(width, height).
    void setPixelScale();
    double scaleLeft() const { return mLeft; }
    double scaleTop() const { return mTop; }
    double scaleWidth() const { return mWidth; }
    double scaleHeight() const { return mHeight; }
    // Counts the changes of the scale (and of the size), so that cached mappings notice.
    std::uint64_t scaleVersion() const { return mScaleVersion; }

    // Pixel <-> user conversions. The lengths keep the sign of the scale, so n pixels to
    // the right or downward on the screen is pixelsToUserX(n) / pixelsToUserY(n).
    double pixelsToUserX(double n) const;
    double pixelsToUserY(double n) const;
    // pixel = user * a + b on each axis (for loops that map many points).
    void mapping(double& ax, double& bx, double& ay, double& by) const
    {
        ax = mAx;
        bx = mBx;
        ay = mAy;
        by = mBy;
    }
    double toPixelX(double x) const { return x * mAx + mBx; } // fractional pixel position
    double toPixelY(double y) const { return y * mAy + mBy; }
    // The pixel a user point falls into (the nearest; clamped far outside, so that it
    // never overflows).
    std::int64_t pixelX(double x) const { return clampPixel(toPixelX(x)); }
    std::int64_t pixelY(double y) const { return clampPixel(toPixelY(y)); }
    static std::int64_t clampPixel(double p)
    {
        // A point this far outside the picture is drawn towards the clamped position.
        constexpr double limit = 268435456.0; // 2^28: the line arithmetic cannot overflow
        p += 0.5;
        if (!(p > -limit))
            return p != p ? 0 : -static_cast<std::int64_t>(limit);
        if (p > limit)
            p = limit;
        // floor as the truncation of a positive value (std::floor is a library call on the
        // baseline instruction set, and this is the inner loop of every curve)
        return static_cast<std::int64_t>(p + limit) - static_cast<std::int64_t>(limit);
    }
    double toUserX(double px) const;
    double toUserY(double py) const;

    Colour backColor() const { return mBack; }
    void setBackColor(Colour c) { mBack = c; }
    Colour foreColor() const { return mFore; }
    void setForeColor(Colour c) { mFore = c; }
    Colour fillColor() const { return mFill; }
    void setFillColor(Colour c) { mFill = c; }
    bool fillSolid() const { return mFillSolid; }
    void setFillSolid(bool solid) { mFillSolid = solid; }
    int drawWidth() const { return mDrawWidth; }
    void setDrawWidth(int w);
    PenStyle drawStyle() const { return mStyle; }
    void setDrawStyle(PenStyle s) { mStyle = s; }
    DrawMode drawMode() const { return mMode; }
    void setDrawMode(DrawMode m) { mMode = m; }
    double fontSize() const { return mFontSize; }
    void setFontSize(double points);
    QString fontFamily() const { return mFontFamily; }
    void setFontFamily(const QString& family) { mFontFamily = family; }

    double currentX() const { return mCurX; }
    double currentY() const { return mCurY; }
    void setCurrentX(double x) { mCurX = x; }
    void setCurrentY(double y) { mCurY = y; }

    // Fills the image with the back colour and puts the text position at the top left.
    void cls();
    // A line from (x1, y1) to (x2, y2): paints the start, not the end; ends at (x2, y2).
    void line(double x1, double y1, double x2, double y2, Colour c);
    // A line from the current position.
    void lineTo(double x2, double y2, Colour c);
    // Rectangle outline; its interior takes the fill colour while the fill is solid.
    void box(double x1, double y1, double x2, double y2, Colour c);
    // Rectangle filled with c.
    void filledBox(double x1, double y1, double x2, double y2, Colour c);
    // One pixel; the current position moves there.
    void pset(double x, double y, Colour c);
    // Circle of radius r in X units; interior in the fill colour while the fill is solid.
    void circle(double x, double y, double r, Colour c);
    // Prints at the current position in the fore colour and moves to the next line.
    void print(const QString& text);
    // Text extents in user units (signed like the scale).
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    // Text drawn upward (rotated by 90 degrees) with its start at pixel (x, y).
    void printRotatedPixel(int x, int y, const QString& text, int pixelHeight, int pixelWidth);

    // Pixel-level primitives (no user scale). Lines exclude their end pixel.
    void pixelLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Colour c);
    void pixelSet(std::int64_t x, std::int64_t y, Colour c);
    void pixelBox(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Colour c,
                  bool filled, Colour fill);
    void pixelCircle(std::int64_t cx, std::int64_t cy, std::int64_t r, Colour c, bool filled,
                     Colour fill);
    // A vertical run of pixels y0..y1 inclusive (either order) in the pen of a line.
    void pixelColumn(std::int64_t x, std::int64_t y0, std::int64_t y1, Colour c);

    // Keeps the pixels taken between the pixel-level calls that follow, up to release(), so
    // that a batch of many small drawings checks the image's sharing once. Nothing else may
    // touch the image meanwhile.
    void hold();
    void release() { mHeld = false; }

    // Colour of one pixel (black outside the image), for tests and tools.
    Colour pixel(int x, int y) const;

    void notifyChanged();

private:
    void updateMapping();
    void prepare(); // takes the image's pixels for writing (detaches a shared copy)
    void plot(std::int64_t x, std::int64_t y, std::uint32_t rgb)
    {
        if (x < 0 || y < 0 || x >= mW || y >= mH)
            return;
        std::uint32_t& px = mBits[y * mStride + x];
        if (mMode == DrawMode::Xor)
            px ^= (rgb & 0xFFFFFFu);
        else
            px = 0xFF000000u | rgb;
    }
    void stamp(std::int64_t x, std::int64_t y, std::uint32_t rgb)
    {
        if (mDrawWidth <= 1) {
            plot(x, y, rgb);
            return;
        }
        stampWide(x, y, rgb);
    }
    void stampWide(std::int64_t x, std::int64_t y, std::uint32_t rgb);
    void span(std::int64_t x0, std::int64_t x1, std::int64_t y, std::uint32_t rgb);
    // Rows lo..hi may now differ from the colour of the last clearing.
    void touchRows(std::int64_t lo, std::int64_t hi)
    {
        mDirtyLo = std::min(mDirtyLo, std::max<std::int64_t>(lo, 0));
        mDirtyHi = std::max(mDirtyHi, std::min<std::int64_t>(hi, mH - 1));
    }
    void solidLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                   std::uint32_t v);
    QFont font() const;

    QImage mImage;
    double mLeft = 0, mTop = 0, mWidth = 1, mHeight = 1;
    double mAx = 1, mBx = 0, mAy = 1, mBy = 0; // pixel = user * a + b
    std::uint64_t mScaleVersion = 0;
    std::uint32_t* mBits = nullptr;
    std::int64_t mStride = 0, mW = 0, mH = 0;
    bool mHeld = false;
    // Outside rows mDirtyLo..mDirtyHi the image holds the colour it was last cleared to, so
    // that clearing again fills only what was drawn on.
    std::int64_t mDirtyLo = INT64_MAX, mDirtyHi = -1;
    bool mCleared = false;
    std::uint32_t mClearedTo = 0;
    Colour mBack = rgbColour(255, 255, 255);
    Colour mFore = 0;
    Colour mFill = 0;
    bool mFillSolid = false;
    int mDrawWidth = 1;
    PenStyle mStyle = PenStyle::Solid;
    DrawMode mMode = DrawMode::Copy;
    double mFontSize = 9;
    QString mFontFamily = QStringLiteral("Arial");
    double mCurX = 0, mCurY = 0;
};

} // namespace kvn
