/*
 * Draws the main curve into mBatch, one loop for each way of walking the data. drawMapping() picks
 * the loop from the kind of the mapping row and flushes the batch when the loop is done. Most
 * loops run over the samples first..last of the working arrays, skip those that give no finite
 * point and leave the last point drawn in X and Y. The end of the line is kept in mMemory (prevX,
 * prevY, prevY2) between calls, so a growing curve can be drawn in portions as long as they come
 * in index order. The cycle curves and the spectra read arrays of their own, are drawn whole in
 * each call and touch neither X and Y nor that memory.
 */
#include "plot/plot_engine.h"

#include "core/number_text.h"
#include "plot/markers.h"
#include "plot/plot_math.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

// One NaN or infinity is enough to lose the point; the loops test this before they hand anything
// to the batch.
bool finitePair(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// A null array counts as empty, so a range clamped to it has no samples and the loops never
// dereference it.
std::int64_t arraySize(const FloatArray* a) { return a ? static_cast<std::int64_t>(a->size()) : 0; }

// The walk over first..last keeps to the samples that exist: a wild range (from a cycle
// table read from a file) cannot become a long empty loop.
void clampRange(std::int64_t& lo, std::int64_t& hi, std::int32_t first, std::int32_t last, std::int64_t n)
{
    // Both ends are inclusive. With n = 200 the range -5..1000 becomes 0..199. lo is not cut at
    // the top: a first of 300 gives 300..199, which the loops take as empty, and n = 0 gives hi =
    // -1 at most.
    lo = std::max<std::int64_t>(first, 0);
    hi = std::min<std::int64_t>(last, n - 1);
}

} // namespace

// Gathers what the mapping functions read. The arrays are borrowed, not copied, so the context
// must not outlive the slots or the input; the loops build a new one in each call. The staging
// arrays are members and never null here, while the working ones are pointers that may be.
MapContext PlotEngine::mapContext(bool overlay) const
{
    MapContext m;
    if (overlay) {
        m.X = &mSlots.gStageX;
        m.Y = &mSlots.gStageY;
        m.Y2 = &mSlots.gStageY2;
    } else {
        m.X = mIn.work.gWorkX;
        m.Y = mIn.work.gWorkY;
        m.Y2 = mIn.work.gWorkY2;
    }
    m.FreqInit = mIn.para->FreqInit;
    m.mDispYScale = mView.mDispYScale;
    m.piMultiArer = mIn.para->piMultiArer;
    m.gf_CurrentDensity = mIn.currentDensity();
    m.overlay = overlay;
    return m;
}

// joinGuard reaches only the battery and 161 loops: samples up to and including that index are
// drawn as dots, later ones are joined to the point before. X and Y keep their values when no
// sample gives a point. Kinds without a case here draw nothing.
void PlotEngine::drawMapping(const MappingRow& row, std::int32_t first, std::int32_t last,
                             std::int32_t joinGuard, bool perCycle, Colour c, float& X, float& Y)
{
    switch (row.kind) {
    case DrawKind::Samples:
        samplesLoop(row, first, last, c, X, Y);
        break;
    case DrawKind::Dual72:
        dual72(first, last, c, X, Y);
        break;
    case DrawKind::Battery:
        battery(first, last, joinGuard, perCycle, c, X, Y);
        break;
    case DrawKind::Voltage161:
        voltage161(first, last, joinGuard, c, X, Y);
        break;
    case DrawKind::CycleCurve161:
        cycleCurve161(row.arg, c);
        break;
    case DrawKind::TimeTraces:
        timeTraces(row.arg, first, last, X, Y);
        break;
    // Both kinds go to one function, because row.arg holds the display mode (3 to 8) and
    // spectrum() tells sticks from a joined curve by it.
    case DrawKind::Sticks:
    case DrawKind::Density:
        spectrum(row.arg);
        break;
    default:
        break;
    }
    // In reduced drawing the batch holds its lines and markers back until now; without the flush
    // the end of the curve would be missing from the surface on return.
    mBatch.flush();
}

// The range is cut to the X array alone; whether Y and Y2 have a value at i is left to the mapping
// function. A sample it refuses is passed over whole, so no step is taken and X and Y stay at the
// last good point.
void PlotEngine::samplesLoop(const MappingRow& row, std::int32_t first, std::int32_t last, Colour c,
                             float& X, float& Y)
{
    const MapContext ctx = mapContext(false);
    std::int64_t lo, hi;
    clampRange(lo, hi, first, last, arraySize(ctx.X));
    for (std::int64_t i = lo; i <= hi; ++i) {
        MappedPoint m;
        if (!mapSample(row, ctx, i, m))
            continue;
        // pair is set by mappings that give two ordinates for one abscissa, such as zParts131 with
        // the sine and cosine parts over one log frequency.
        if (m.pair)
            pairStep(i, m.X, m.Y, m.Y2, c);
        else
            pointStep(i, m.X, m.Y, c);
        X = m.X;
        Y = m.Y;
    }
}

// Two curves over one X: Y in the colour of slot 0 and Y2 in that of slot 1. Only index 0 starts
// them with dots; every other sample is joined to mMemory, so a call with first above 0 relies on
// the call before it having left the previous point there.
void PlotEngine::dual72(std::int32_t first, std::int32_t last, Colour c, float& X, float& Y)
{
    const MapContext ctx = mapContext(false);
    // The row for 72 accepts any mode, so the 0 has no influence. Its mapping, plain(), also
    // refuses a sample whose Y2 is not finite, hence both curves always advance together.
    const MappingRow& row = findMapping(72, 0, false);
    const Colour c0 = mSlots.gSlotColor[0], c1 = mSlots.gSlotColor[1];
    const int width = mDisplay.gLineWidth;
    const int mode = mIn.para->NumDispMode;
    std::int64_t lo, hi;
    clampRange(lo, hi, first, last, arraySize(ctx.X));
    for (std::int64_t i = lo; i <= hi; ++i) {
        MappedPoint m;
        if (!mapSample(row, ctx, i, m))
            continue;
        if (mDisplay.Check_显示连线 == 1) {
            if (i != 0) {
                mBatch.line(mMemory.prevX, mMemory.prevY2, m.X, m.Y2, c1, width);
                mBatch.line(mMemory.prevX, mMemory.prevY, m.X, m.Y, c0, width);
            } else {
                mBatch.dot(m.X, m.Y2, c1, width);
                mBatch.dot(m.X, m.Y, c0, width);
            }
            // Stored only after both lines, since both start at the old prevX.
            mMemory.prevX = m.X;
            mMemory.prevY = m.Y;
            mMemory.prevY2 = m.Y2;
        }
        // NumDispMode chooses the markers: 0 for both curves, 1 for Y, 2 for Y2. The lines above
        // do not depend on it.
        if (mDisplay.Check_显示样点 == 1) {
            gShapeTarget = &mSurfaces.P1;
            if (mode == 0 || mode == 1)
                mBatch.marker(m.X, m.Y, mSlots.gSlotShape[0], c);
            if (mode == 0 || mode == 2)
                mBatch.marker(m.X, m.Y2, mSlots.gSlotShape[1], c1);
        }
        X = m.X;
        Y = m.Y;
    }
}

// A Y of 1000 or more is not a reading but a stage mark; it is never drawn and only steers the
// join, the X offset and the colour. The offset and the colour counter are local, so both start
// afresh in each call.
void PlotEngine::battery(std::int32_t first, std::int32_t last, std::int32_t joinGuard, bool perCycle,
                         Colour c, float& X, float& Y)
{
    const FloatArray* ax = mIn.work.gWorkX;
    const FloatArray* ay = mIn.work.gWorkY;
    const FloatArray* ay2 = mIn.work.gWorkY2;
    // Y2 is drawn times a power of ten: with an exponent of 3 a raw 0.002 appears at 2.
    const double scale2 = std::pow(10.0, mState.m电流坐标指数);
    const int width = mDisplay.gLineWidth;
    const bool grey = mGraph.Check_叠加电流曲线 == 1;
    const Colour dark = PaletteColor(8);
    float xoff = 0;
    int k = 0;
    float y0 = 0;
    // The first Y of the record serves as the mark that opens a cycle. With Y = 1000, 3.5, 2000,
    // 3.2, 1000 the indexes 0 and 4 open cycles, and 2000 is some other stage. If the first Y is
    // below 1000, no mark can equal it and no cycle is told apart.
    const bool haveFirst = at(ay, 0, y0);
    std::int64_t lo, hi;
    // X and Y are indexed directly below, so the shorter of them sets the end; Y2 goes through
    // at() and may be shorter.
    clampRange(lo, hi, first, last, std::min(arraySize(ax), arraySize(ay)));
    for (std::int64_t i = lo; i <= hi; ++i) {
        const float xi = (*ax)[static_cast<std::size_t>(i)];
        const float yi = (*ay)[static_cast<std::size_t>(i)];
        if (yi >= 1000) {
            // A stage mark: not drawn.
            if (mIn.f_Running) {
                // While running, a mark takes the join ordinates from the sample before it, if
                // that is a finite reading and lies within the joined part. prevX is not changed.
                float py = 0, py2 = 0;
                if (i > joinGuard && at(ay, i - 1, py) && py < 1000 && std::isfinite(py)) {
                    mMemory.prevY = py;
                    if (at(ay2, i - 1, py2) && std::isfinite(static_cast<float>(py2 * scale2)))
                        mMemory.prevY2 = static_cast<float>(py2 * scale2);
                }
            } else if (haveFirst && yi == y0) {
                // Overlapped cycles each start at X = 0: with the mark at X = 120, a sample at 121
                // is drawn at 1. The join point is set to that same sample, so the first line of
                // the main curve has no length and no stroke runs back from the end of the
                // previous cycle.
                if (mIn.sw.menu_OverLap) {
                    xoff = xi;
                    // The cycle starts from the sample after its opening mark, unless that
                    // is a mark itself.
                    float nx = 0, ny = 0;
                    if (at(ax, i + 1, nx) && at(ay, i + 1, ny) && ny < 1000 &&
                        finitePair(nx - xoff, ny)) {
                        mMemory.prevX = nx - xoff;
                        mMemory.prevY = ny;
                    }
                }
                // Each opening mark takes the next of eight slot colours, the ninth cycle
                // beginning again with slot 0. c is a copy, so the caller's colour stays as it
                // was.
                if (perCycle) {
                    c = mSlots.gSlotColor[static_cast<std::size_t>(k)];
                    k = (k + 1) % 8;
                }
            }
            continue;
        }
        float y2raw = 0;
        at(ay2, i, y2raw);
        const float x = xi - xoff;
        const float y2 = static_cast<float>(y2raw * scale2);
        // Only X and Y decide whether the sample counts; a Y2 that is not finite loses just its
        // own stroke below.
        if (!finitePair(x, yi))
            continue;
        const bool joined = i > joinGuard;
        if (grey && std::isfinite(y2)) {
            if (joined)
                mBatch.line(mMemory.prevX, mMemory.prevY2, x, y2, dark, width);
            else
                mBatch.dot(x, y2, dark, width);
        }
        if (joined)
            mBatch.line(mMemory.prevX, mMemory.prevY, x, yi, c, width);
        else
            mBatch.dot(x, yi, c, width);
        // prevX serves both curves and so moves after both are drawn. prevY2 keeps its last finite
        // value.
        mMemory.prevX = x;
        mMemory.prevY = yi;
        if (std::isfinite(y2))
            mMemory.prevY2 = y2;
        X = x;
        Y = yi;
    }
}

// Y may carry a tag of 100 or 200 added or subtracted, which untag161() takes off. The first pass
// draws the lines without regard to the tag; the second hands over the markers, coloured by it,
// after all the lines.
void PlotEngine::voltage161(std::int32_t first, std::int32_t last, std::int32_t joinGuard, Colour c,
                            float& X, float& Y)
{
    const FloatArray* ax = mIn.work.gWorkX;
    const FloatArray* ay = mIn.work.gWorkY;
    const FloatArray* ay2 = mIn.work.gWorkY2;
    const double scale2 = std::pow(10.0, mState.m电流坐标指数);
    const int width = mDisplay.gLineWidth;
    const bool grey = mGraph.Check_叠加电流曲线 == 1;
    const Colour dark = PaletteColor(8);
    std::int64_t lo, hi;
    clampRange(lo, hi, first, last, std::min(arraySize(ax), arraySize(ay)));
    for (std::int64_t i = lo; i <= hi; ++i) {
        const float x = (*ax)[static_cast<std::size_t>(i)];
        if (mIn.sw.mf_叠显161 && x == -1)
            continue; // separator of the folded display
        const float y = untag161((*ay)[static_cast<std::size_t>(i)]);
        float y2raw = 0;
        at(ay2, i, y2raw);
        const float y2 = static_cast<float>(y2raw * scale2);
        if (!finitePair(x, y))
            continue;
        const bool joined = i > joinGuard;
        if (grey && std::isfinite(y2)) {
            if (joined)
                mBatch.line(mMemory.prevX, mMemory.prevY2, x, y2, dark, width);
            else
                mBatch.dot(x, y2, dark, width);
        }
        // An X of 0 begins a new cycle in folded data. For X = 9.8, 9.9, 0, 0.1 the third sample
        // becomes a dot and the fourth is joined to it, so the main curve has no stroke back
        // across the picture.
        if (x != 0 && joined) {
            mBatch.line(mMemory.prevX, mMemory.prevY, x, y, c, width);
        } else {
            mBatch.dot(x, y, c, width);
            if (mIn.sw.gf_CycleByCycle)
                letEventsRun();
        }
        mMemory.prevX = x;
        mMemory.prevY = y;
        if (std::isfinite(y2))
            mMemory.prevY2 = y2;
        X = x;
        Y = y;
    }
    // Set before the early return, so it is kept whether sample points are shown or not. It is the
    // index asked for, not the clamped one.
    mMemory.lastIndex161 = last;
    if (mDisplay.Check_显示样点 == 0)
        return;
    gShapeTarget = &mSurfaces.P1;
    for (std::int64_t i = lo; i <= hi; ++i) {
        float x = 0, y = 0;
        if (!at(ax, i, x) || !at(ay, i, y))
            continue;
        int pal = -1;
        // A tagged 103.7 gives a marker at 3.7 in palette colour 9; an untagged value leaves pal
        // at -1 and the marker takes the colour of the curve.
        const float yu = untag161(y, &pal);
        if (finitePair(x, yu))
            mBatch.marker(x, yu, mSlots.gSlotShape[0], pal < 0 ? c : PaletteColor(pal));
    }
}

void PlotEngine::cycleCurve161(int which, Colour c)
{
    const PlotCycleCurves& cc = mIn.cycles;
    const FloatArray* A = which == 0 ? cc.gUndoY : which == 1 ? cc.gUndoY2 : cc.gCyclePeriod;
    const auto n = std::min<std::int64_t>(
        {static_cast<std::int64_t>(cc.count()), arraySize(cc.gUndoX), arraySize(A)});
    // Must come before the first element is read below.
    if (arraySize(A) == 0)
        return;
    // The curve starts on the axis at the height of the first cycle. For X = 1, 2 and values 5, 7
    // it is a dot at (0, 5), then lines to (1, 5) and (2, 7). A point that is not finite is left
    // out and its neighbours are joined.
    double px = 0, py = (*A)[0];
    mBatch.dot(px, py, c, 1);
    for (std::int64_t j = 0; j < n; ++j) {
        const float x = (*cc.gUndoX)[static_cast<std::size_t>(j)], y = (*A)[static_cast<std::size_t>(j)];
        if (!finitePair(x, y))
            continue;
        mBatch.line(px, py, x, y, c, 1);
        px = x;
        py = y;
    }
}

void PlotEngine::timeTraces(int traces, std::int32_t first, std::int32_t last, float& X, float& Y)
{
    const FloatArray* ax = mIn.work.gWorkX;
    const FloatArray* ay = mIn.work.gWorkY;
    const FloatArray* ay2 = mIn.work.gWorkY2;
    // 0 draws both traces, 1 only Y2 (the current), 2 only Y (the voltage). The current is
    // multiplied by its factor only when both share the picture; alone it keeps its own values.
    const bool current = traces == 0 || traces == 1;
    const bool voltage = traces == 0 || traces == 2;
    const double factor = traces == 0 ? mState.mCurrentTraceFactor : 1;
    const Colour c0 = mSlots.gSlotColor[0], c1 = mSlots.gSlotColor[1];
    const int width = mDisplay.gLineWidth;
    std::int64_t lo, hi;
    clampRange(lo, hi, first, last, arraySize(ax));
    for (std::int64_t i = lo; i <= hi; ++i) {
        float x = 0, yv = 0, yc = 0;
        at(ax, i, x);
        const bool haveV = voltage && at(ay, i, yv) && finitePair(x, yv);
        // Tested after scaling and in single precision, because the factor can push a finite
        // reading out of range. Either trace may be missing at a sample without stopping the
        // other.
        const bool haveC = current && at(ay2, i, yc) && finitePair(x, static_cast<float>(yc * factor));
        yc = static_cast<float>(yc * factor);
        if (!haveV && !haveC)
            continue;
        if (mDisplay.Check_显示连线 == 1) {
            if (haveC) {
                if (i != 0)
                    mBatch.line(mMemory.prevX, mMemory.prevY2, x, yc, c0, width);
                else
                    mBatch.dot(x, yc, c0, width);
                mMemory.prevY2 = yc;
            }
            if (haveV) {
                if (i != 0)
                    mBatch.line(mMemory.prevX, mMemory.prevY, x, yv, c1, width);
                else
                    mBatch.dot(x, yv, c1, width);
                mMemory.prevY = yv;
            }
            mMemory.prevX = x;
        }
        if (mDisplay.Check_显示样点 == 1) {
            gShapeTarget = &mSurfaces.P1;
            if (haveC)
                mBatch.marker(x, yc, mSlots.gSlotShape[0], c0);
            if (haveV)
                mBatch.marker(x, yv, mSlots.gSlotShape[1], c1);
        }
        X = x;
        // With both traces shown, the voltage is the one reported back.
        Y = traces == 1 ? yc : yv;
    }
}

void PlotEngine::spectrum(int mode)
{
    const PlotNoiseSpectra& s = mIn.noise;
    const int width = mDisplay.gLineWidth;
    const std::int32_t N = s.count();
    const std::int32_t N2 = roundToInt32(roundHalfEven(N / 2.0));
    const bool ofCurrent = mode % 2 == 1; // 3, 5, 7: the current channel
    const Colour c = ofCurrent ? mSlots.gSlotColor[0] : mSlots.gSlotColor[1];
    const FloatArray* f = nullptr;
    const FloatArray* a = nullptr;
    std::int32_t from = s.m始显谱, to = N;
    switch (mode) {
    case 3:
    case 4:
        f = s.gNoiseFreq;
        a = ofCurrent ? s.gNoiseAmpE : s.gNoiseAmpI;
        break;
    case 5:
    case 6:
        f = s.gNoiseFreqRms;
        a = ofCurrent ? s.gNoiseRmsE : s.gNoiseRmsI;
        to = N2;
        break;
    default:
        f = s.gNoiseFreqPsd;
        a = ofCurrent ? s.gNoisePsdE : s.gNoisePsdI;
        to = N2;
        break;
    }
    const std::int64_t size = std::min(arraySize(f), arraySize(a));
    // to is inclusive, and the shorter array limits it: with N = 1000 and arrays of 1000 values,
    // modes 3 and 4 end at 999, the others at 500.
    const std::int64_t hi = std::min<std::int64_t>(to, size - 1);
    // Each stick stands alone on the zero line, so no previous point is needed and a skipped value
    // leaves only a gap.
    if (mode <= 6) {
        for (std::int64_t j = std::max<std::int64_t>(from, 0); j <= hi; ++j) {
            const float x = (*f)[static_cast<std::size_t>(j)], y = (*a)[static_cast<std::size_t>(j)];
            if (finitePair(x, y))
                mBatch.line(x, 0, x, y, c, width);
        }
        return;
    }
    const bool logAxes = mIn.sw.option212Log;
    // On log axes the curve starts at index 1, whatever first index was set for the spectra.
    if (logAxes)
        from = 1;
    // The first point that can be drawn may lie at any index, so a flag and not the index decides
    // between the dot and a line.
    bool started = false;
    double px = 0, py = 0;
    for (std::int64_t j = std::max<std::int64_t>(from, 0); j <= hi; ++j) {
        float x = (*f)[static_cast<std::size_t>(j)], y = (*a)[static_cast<std::size_t>(j)];
        if (logAxes && !(plotmath::Log10Plain(x, x) && plotmath::Log10Plain(y, y)))
            continue;
        if (!finitePair(x, y))
            continue;
        if (!started)
            mBatch.dot(x, y, c, width);
        else
            mBatch.line(px, py, x, y, c, width);
        started = true;
        px = x;
        py = y;
    }
}

} // namespace kvn
