#pragma once

#include "plot/colors.h"
#include "plot/plot_surface.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kvn {

// Draws the segments, dots and markers of a curve onto a surface, reduced in screen space:
// the consecutive vertices of a polyline that fall into one pixel column become one
// vertical run of pixels (first, last, minimum and maximum decide it, the M4 aggregation),
// which paints exactly the pixels of drawing every segment with the same pen. A marker is
// drawn once per distinct pixel position (its last occurrence, which would cover the
// earlier ones). Drawing happens at flush(); with reduce off every call draws at once.
// One drawing call handed to a batch, in user units (for tests and tools that watch what a
// curve drawing does).
struct DrawnOp {
    enum Kind { Line, Dot, Marker } kind;
    double x0, y0, x1, y1;
    Colour c;
    int arg; // pen width; marker id for a marker
};

class CurveBatch {
public:
    explicit CurveBatch(PlotSurface& surface) : mSurface(&surface) {}

    void setSurface(PlotSurface& surface);
    PlotSurface& surface() const { return *mSurface; }
    bool reduce = true;
    // Sees every line, dot and marker as it is handed over (polylines segment by segment).
    std::function<void(const DrawnOp&)> observer;

    // A segment in user units, in colour c with pen width w (start painted, end not).
    void line(double x0, double y0, double x1, double y1, Colour c, int w);
    // Lines from (x0, y0) through the n points in order. A point that is not finite is
    // skipped (its neighbours are joined); without a finite start the lines start at the
    // first finite point.
    void polyline(double x0, double y0, const float* xs, const float* ys, std::size_t n, Colour c,
                  int w);
    // One pixel in colour c with pen width w.
    void dot(double x, double y, Colour c, int w);
    // Marker id in colour c (see DrawShape).
    void marker(double x, double y, std::int32_t id, Colour c);

    // Draws what is pending.
    void flush();
    // Drops what is pending (the picture it was meant for has been cleared, or its scale
    // has changed).
    void discard();

    // Counters for the benchmark: operations drawn since construction.
    std::int64_t segmentsDrawn = 0;
    std::int64_t markersDrawn = 0;

private:
    enum class Kind : std::uint8_t { Segment, Column, Pixel, Marker };
    struct Op {
        Kind kind;
        std::int32_t id; // marker id; pen width otherwise
        Colour c;
        std::int64_t x0, y0, x1, y1;
    };
    void linePixels(std::int64_t px0, std::int64_t py0, std::int64_t px1, std::int64_t py1,
                    Colour c, int w);
    void endRun();
    void pushColumn(std::int64_t x, std::int64_t tailY, std::int64_t minExcl,
                    std::int64_t maxExcl, Colour c, int w);
    // Continues the run in hand through the points (reduced drawing).
    void reduceRun(const float* xs, const float* ys, std::size_t n, Colour c, int w);
    void startRun(std::int64_t x, std::int64_t y, Colour c, int w);
    void push(const Op& op);
    void execute(const Op& op);
    bool direct() const
    {
        return !reduce || mSurface->drawMode() != DrawMode::Copy ||
               mSurface->drawStyle() != PenStyle::Solid;
    }

    PlotSurface* mSurface;
    std::vector<Op> mOps;
    bool mHasMarkers = false;
    bool mDrewDirect = false; // drawn at once since the last flush (the picture must repaint)

    // The polyline in hand: its last vertex and the run of vertices in its pixel column.
    bool mTail = false;
    std::int64_t mTailX = 0, mTailY = 0;
    Colour mRunColour = 0;
    int mRunWidth = 1;
    bool mRunHasExcl = false; // a value other than the trailing one was seen in the run
    std::int64_t mRunMinExcl = 0, mRunMaxExcl = 0;
    // The last end point mapped, valid while the surface's scale stays.
    bool mHaveLast = false;
    std::uint64_t mLastVersion = 0;
    double mLastUX = 0, mLastUY = 0;
    std::int64_t mLastPX = 0, mLastPY = 0;
};

} // namespace kvn
