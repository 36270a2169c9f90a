/*
 * Draws the measured curve piece by piece: PlotCurve works out which samples are still undrawn,
 * chooses colour and drawing kind, and hands the range to genericLoop or drawMapping.
 * mState.mPtPlotted is the shared cursor where the next call resumes, and mMemory holds the last
 * joined point so that successive batches connect. genericLoop queues its shapes in mBatch, which
 * is flushed before events run and at the end of the loop. Events can repaint the graph in the
 * middle of a pass; mf_PlotRestart then tells the running loop to go back to the cursor.
 */
#include "plot/plot_engine.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "plot/markers.h"
#include "plot/plot_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace kvn {


namespace {

bool inRange(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Index arithmetic on values that may come from a file: held at the 32-bit limits.
std::int32_t add32(std::int64_t a, std::int64_t b)
{
    // The sum is formed in 64 bits before it is clamped, so a count at INT32_MAX plus 1 stays at
    // INT32_MAX instead of wrapping to a negative index.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// Looks up the first sample index of cycle k. A missing table, a negative k or a k past the end
// returns false and leaves out untouched, so callers use the value only behind the test.
bool cycleStart(const std::vector<std::int32_t>* table, std::int64_t k, std::int32_t& out)
{
    if (!table || k < 0 || k >= static_cast<std::int64_t>(table->size()))
        return false;
    out = (*table)[static_cast<std::size_t>(k)];
    return true;
}

QString readoutText(const char* name, float v)
{
    return QString::fromLatin1(name) + formatPicture(v, QStringLiteral("0.0000E-0"));
}

} // namespace

// Flushes first, so that shapes already queued reach the surface before a handler can repaint it.
// The host's own event hook takes precedence over the global one. The result tells whether a
// restart was requested; the loops here ignore it and test mf_PlotRestart themselves.
bool PlotEngine::letEventsRun()
{
    mBatch.flush();
    if (mHost.processPendingEvents) {
        mHost.processPendingEvents();
    } else {
        try {
            kvn::processPendingEvents();
        } catch (const std::exception&) {
            // No clock installed (a tool drawing offline): there are no events to run.
        }
    }
    return mState.mf_PlotRestart;
}

namespace {

// How the generic loop forms Y from gWorkY.
enum class YMap { Plain, Density, Log, LogDensity };

// The samples of the work arrays as the loop reads them; taken again after events ran,
// since a handler may have replaced the arrays.
struct SampleView {
    const float* x = nullptr;
    const float* y = nullptr;
    std::int64_t n = 0;
    // The pointers are borrowed and hold only until the arrays are resized or replaced. n is the
    // shorter length, so 100 X values with 98 Y values give 98, and a missing array gives 0, which
    // leaves nothing to read.
    void take(const FloatArray* X, const FloatArray* Y)
    {
        x = X ? X->data() : nullptr;
        y = Y ? Y->data() : nullptr;
        n = (X && Y) ? static_cast<std::int64_t>(std::min(X->size(), Y->size())) : 0;
    }
};

} // namespace

// Draws samples first to last, both included. Long runs of plain lines go out as polylines;
// markers, per-cycle colours and demo playback take the one-sample path further down. X and Y
// return the last sample formed, in data order even when the axes are swapped, and keep the
// caller's values if none could be formed.
void PlotEngine::genericLoop(std::int32_t first, std::int32_t last, bool perCycle, Colour& c,
                             float& X, float& Y)
{
    const TechnicPara& p = *mIn.para;
    const bool swapped = mDisplay.gAxesSwapped;
    const int width = mDisplay.gLineWidth;
    const int t = p.plnumtechnic;
    // Techniques 11 to 13 are divided by the area only when current density is selected, whereas
    // 106 is always divided before its logarithm is taken.
    const YMap ymap = (inRange(t, 11, 13) && mIn.currentDensity()) ? YMap::Density
                      : t == 101                                      ? YMap::Log
                      : t == 106                                      ? YMap::LogDensity
                                                                      : YMap::Plain;
    const float area = p.piMultiArer;
    // A cycle is two segments. A length of 0 switches per-cycle colouring off, which also keeps it
    // from being used as a divisor below.
    const std::int64_t cycleLen = 2 * static_cast<std::int64_t>(p.NumSaPerSegment);
    SampleView sv;
    sv.take(mIn.work.gWorkX, mIn.work.gWorkY);
    mDemoCount = 0;
    // Lines only, one colour: the samples between two event points go as one polyline.
    const bool fast = mDisplay.Check_显示连线 == 1 && mDisplay.Check_显示样点 != 1 &&
                      !(perCycle && cycleLen != 0);
    // Events run at every sample index that is a multiple of 5000.
    auto nextMultiple = [](std::int64_t i) { return i <= 0 ? 0 : ((i + 4999) / 5000) * 5000; };
    // Indices outside the arrays draw nothing: the walk keeps to them, so that a wild range
    // (a cycle table read from a file) cannot become a long empty loop.
    const std::int64_t lo = std::max<std::int64_t>(first, 0);
    // hi is fixed on entry, but sv.n may change whenever events run, which is why the body checks
    // indices against sv.n again.
    const std::int64_t hi = std::min<std::int64_t>(last, sv.n - 1);
    // The first event point at or after lo: 0 stays 0, 1 gives 5000, 5000 stays 5000 and 5001
    // gives 10000.
    std::int64_t nextEvents = nextMultiple(lo);
    for (std::int64_t i = lo; i <= hi; ++i) {
        // Equality is enough because the polyline path never runs past nextEvents, so the index
        // always lands on it.
        if (i == nextEvents) {
            letEventsRun();
            sv.take(mIn.work.gWorkX, mIn.work.gWorkY);
            nextEvents = i + 5000;
        }
        if (mState.mf_PlotRestart) {
            // A view command repainted the graph meanwhile: start over in the new scale.
            mState.mf_PlotRestart = false;
            mBatch.discard();
            // A repaint run from the events sets mPtPlotted to 0, and its own PlotCurve call
            // returns at once because mf_Plotting is set; the redraw is therefore done by this
            // loop. The floor keeps it out of the lead-in.
            i = std::max(mState.mPtPlotted, mRestartFloor);
            // The remembered point still belongs to the pass that was cut short. Loading it from
            // sample i itself makes the first segment zero length. Index 0 needs none of this,
            // since it is drawn as a dot.
            if (i == mRestartFloor && i > 0) {
                at(mIn.work.gWorkX, i, mMemory.prevX);
                at(mIn.work.gWorkY, i, mMemory.prevY);
            }
            // Strictly beyond i, so events do not run again at the restart sample: 0 gives 5000
            // and 12000 gives 15000.
            nextEvents = (i / 5000 + 1) * 5000;
            if (i > hi)
                break;
        }
        if (mState.mf_DemoPlaying) {
            mBatch.flush();
            // The flags can change only while handlers run, so the wait keeps running events;
            // stopping the demo ends it as well as resuming.
            while (mState.mf_DemoPaused && mState.mf_DemoPlaying)
                letEventsRun();
            if (i == 0 && mHost.waitTicks)
                mHost.waitTicks(6);
            ++mDemoCount;
            // With a setting of 10 the pause comes just before every tenth sample is drawn. The
            // count is already at least 1 here, so a setting of 0 never matches and playback runs
            // without pauses.
            if (mDemoCount == mState.mDemoPauseEvery) {
                mDemoCount = 0;
                if (mHost.pause)
                    mHost.pause(1);
            }
            sv.take(mIn.work.gWorkX, mIn.work.gWorkY);
        }
        // Demo playback is kept off this path so that its samples appear one at a time.
        if (fast && !mState.mf_DemoPlaying && i >= 0) {
            // Up to the next event point the samples are only joined: they go as one
            // polyline (formed first where Y is computed from the sample).
            const std::int64_t end = std::min<std::int64_t>({hi + 1, nextEvents, sv.n});
            if (ymap == YMap::Plain) {
                // The samples are the points: the polyline reads them where they are and
                // skips those that are not finite itself.
                std::int64_t lastOk = end - 1;
                // Finds the last finite sample of the run, which becomes the remembered point. If
                // there is none, nothing is drawn and the remembered point stays.
                while (lastOk >= i && !(std::isfinite(sv.x[lastOk]) && std::isfinite(sv.y[lastOk])))
                    --lastOk;
                if (lastOk >= i) {
                    // Exchanging the two pointers swaps the axes without copying. The remembered
                    // point is stored in data order, so it has to be swapped separately where it
                    // is used.
                    const float* px = swapped ? sv.y : sv.x;
                    const float* py = swapped ? sv.x : sv.y;
                    const std::size_t n = static_cast<std::size_t>(end - i);
                    // Sample 0 has no predecessor: it is drawn as a dot and serves as the base of
                    // the polyline, which then takes the remaining n - 1 points.
                    if (i == 0 && std::isfinite(sv.x[0]) && std::isfinite(sv.y[0])) {
                        mBatch.dot(px[0], py[0], c, width);
                        mBatch.polyline(px[0], py[0], px + 1, py + 1, n - 1, c, width);
                    } else {
                        const float bx = swapped ? mMemory.prevY : mMemory.prevX;
                        const float by = swapped ? mMemory.prevX : mMemory.prevY;
                        mBatch.polyline(bx, by, px + i, py + i, n, c, width);
                    }
                    X = sv.x[lastOk];
                    Y = sv.y[lastOk];
                    mMemory.prevX = X;
                    mMemory.prevY = Y;
                }
                // The loop's own increment then lands on end: from i = 0 with end = 5000, i
                // becomes 4999 and the next pass starts at 5000. The max keeps i from moving
                // backwards, and so looping forever, when the arrays have shrunk below it.
                i = std::max(i, end - 1);
                continue;
            }
            // The scratch arrays only grow here and are reused by later runs, so their size says
            // nothing about the points in use; n does.
            if (static_cast<std::int64_t>(mFastX.size()) < end - i) {
                mFastX.resize(static_cast<std::size_t>(end - i));
                mFastY.resize(static_cast<std::size_t>(end - i));
            }
            std::size_t n = 0;
            float* fx = mFastX.data();
            float* fy = mFastY.data();
            bool startsAtZero = false;
            for (std::int64_t j = i; j < end; ++j) {
                const float x = sv.x[j];
                if ((ymap == YMap::Density || ymap == YMap::LogDensity) && area == 0)
                    continue;
                // Plain has left through the continue above, so the last branch is LogDensity.
                const float y = ymap == YMap::Density ? sv.y[j] / area
                                : ymap == YMap::Log   ? plotmath::Log10Floor(sv.y[j])
                                                      : plotmath::Log10Floor(sv.y[j] / area);
                if (!std::isfinite(x) || !std::isfinite(y))
                    continue;
                if (j == 0)
                    startsAtZero = true;
                // The scratch arrays are in screen order, while X and Y stay in data order for the
                // readout and the remembered point.
                fx[n] = swapped ? y : x;
                fy[n] = swapped ? x : y;
                ++n;
                X = x;
                Y = y;
            }
            if (n > 0) {
                if (startsAtZero) {
                    mBatch.dot(mFastX[0], mFastY[0], c, width);
                    mBatch.polyline(mFastX[0], mFastY[0], mFastX.data() + 1, mFastY.data() + 1,
                                    n - 1, c, width);
                } else {
                    const float bx = swapped ? mMemory.prevY : mMemory.prevX;
                    const float by = swapped ? mMemory.prevX : mMemory.prevY;
                    mBatch.polyline(bx, by, mFastX.data(), mFastY.data(), n, c, width);
                }
                mMemory.prevX = X;
                mMemory.prevY = Y;
            }
            i = std::max(i, end - 1);
            continue;
        }
        // A point that cannot be formed (outside the arrays, not a number, a division by
        // zero) is skipped; the previous point stays.
        if (i < 0 || i >= sv.n)
            continue;
        const float x = sv.x[i];
        float y = sv.y[i];
        switch (ymap) {
        case YMap::Plain:
            break;
        case YMap::Density:
            // Inside the switch, continue still applies to the for loop, so the sample is dropped
            // before X, Y or the remembered point change.
            if (area == 0)
                continue;
            y /= area;
            break;
        case YMap::Log:
            y = plotmath::Log10Floor(y);
            break;
        case YMap::LogDensity:
            if (area == 0)
                continue;
            y = plotmath::Log10Floor(y / area);
            break;
        }
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        X = x;
        Y = y;
        if (mDisplay.Check_显示连线 == 1) {
            if (perCycle && cycleLen != 0) {
                // Sample 0 is the starting point and counts with the first cycle. With cycleLen
                // 200, samples 0 to 200 give k = 0 and sample 201 gives 1. The colours repeat
                // after eight cycles, and the double remainder keeps the index in 0 to 7 even for
                // a negative k.
                const std::int64_t k = (i - 1) / cycleLen;
                c = mSlots.gSlotColor[static_cast<std::size_t>(((k % 8) + 8) % 8)];
            }
            const float ax = swapped ? Y : X, ay = swapped ? X : Y;
            if (i != 0) {
                const float bx = swapped ? mMemory.prevY : mMemory.prevX;
                const float by = swapped ? mMemory.prevX : mMemory.prevY;
                mBatch.line(bx, by, ax, ay, c, width);
            } else {
                mBatch.dot(ax, ay, c, width);
            }
            mMemory.prevX = X;
            mMemory.prevY = Y;
        }
        markerStep(X, Y, c);
    }
    mBatch.flush();
}

// Takes the point in data order and swaps it itself, so callers must not swap it first. The shape
// target is set to P1 before the marker is queued.
void PlotEngine::markerStep(float X, float Y, Colour c)
{
    if (mDisplay.Check_显示样点 != 1)
        return;
    gShapeTarget = &mSurfaces.P1;
    if (mDisplay.gAxesSwapped)
        mBatch.marker(Y, X, mSlots.gSlotShape[0], c);
    else
        mBatch.marker(X, Y, mSlots.gSlotShape[0], c);
}

// Draws one point that has already been formed, joined to the remembered point, or as a dot at
// index 0. The remembered point moves only while lines are switched on.
void PlotEngine::pointStep(std::int64_t i, float X, float Y, Colour c)
{
    if (mDisplay.Check_显示连线 == 1) {
        const int width = mDisplay.gLineWidth;
        if (i != 0)
            mBatch.line(mMemory.prevX, mMemory.prevY, X, Y, c, width);
        else
            mBatch.dot(X, Y, c, width);
        mMemory.prevX = X;
        mMemory.prevY = Y;
    }
    markerStep(X, Y, c);
}

// Draws two curves that share X. Each has its own previous Y, and all three remembered values are
// updated only after both lines are queued, because both start from the old prevX.
void PlotEngine::pairStep(std::int64_t i, float X, float Y, float Y2, Colour c)
{
    if (mDisplay.Check_显示连线 == 1) {
        const int width = mDisplay.gLineWidth;
        if (i != 0) {
            mBatch.line(mMemory.prevX, mMemory.prevY2, X, Y2, c, width);
            mBatch.line(mMemory.prevX, mMemory.prevY, X, Y, c, width);
        } else {
            mBatch.dot(X, Y, c, width);
            mBatch.dot(X, Y2, c, width);
        }
        mMemory.prevX = X;
        mMemory.prevY = Y;
        mMemory.prevY2 = Y2;
    }
    if (mDisplay.Check_显示样点 == 1) {
        gShapeTarget = &mSurfaces.P1;
        // Rounds the shape number down to an even one so that the curves get neighbouring shapes:
        // 5 gives 4 for Y2 and 5 for Y.
        const std::int32_t pair = (mSlots.gSlotShape[0] / 2) * 2;
        mBatch.marker(X, Y2, pair, c);
        mBatch.marker(X, Y, pair + 1, c);
    }
}

// Runs after genericLoop over the same range. It keeps its own previous X in prevXE2, because
// genericLoop has by then moved prevX to the end of the range.
void PlotEngine::secondElectrodeTrace(std::int32_t first, std::int32_t last)
{
    const Colour c = mSlots.gSlotColor[6];
    const bool swapped = mDisplay.gAxesSwapped;
    const int width = mDisplay.gLineWidth;
    const FloatArray* ax = mIn.work.gWorkX;
    const FloatArray* ay = mIn.work.gWorkY2;
    const std::int64_t n = (ax && ay) ? static_cast<std::int64_t>(std::min(ax->size(), ay->size())) : 0;
    const std::int64_t lo = std::max<std::int64_t>(first, 0);
    const std::int64_t hi = std::min<std::int64_t>(last, n - 1);
    for (std::int64_t i = lo; i <= hi; ++i) {
        if (i % 5000 == 0)
            letEventsRun();
        if (mState.mf_PlotRestart) {
            mState.mf_PlotRestart = false;
            mBatch.discard();
            i = mState.mPtPlotted;
            if (i > hi)
                break;
        }
        float X = 0, Y2 = 0;
        // Read through mIn.work for each sample, not through the pointers taken above, because a
        // handler may have replaced the arrays since.
        if (!at(mIn.work.gWorkX, i, X) || !at(mIn.work.gWorkY2, i, Y2) || !std::isfinite(X) ||
            !std::isfinite(Y2))
            continue;
        if (mDisplay.Check_显示连线 != 1)
            continue;
        const float ax = swapped ? Y2 : X, ay = swapped ? X : Y2;
        if (i != 0) {
            const float bx = swapped ? mMemory.prevY2 : mMemory.prevXE2;
            const float by = swapped ? mMemory.prevXE2 : mMemory.prevY2;
            mBatch.line(bx, by, ax, ay, c, width);
        } else {
            mBatch.dot(ax, ay, c, width);
        }
        mMemory.prevXE2 = X;
        mMemory.prevY2 = Y2;
    }
    mBatch.flush();
}

// Draws what has been acquired since the last call, or everything after ReDrawCurve has reset the
// cursors. mf_Plotting turns a nested call made from an event handler into a no-op, so it must be
// cleared on every way out below.
void PlotEngine::PlotCurve()
{
    if (mState.mf_Plotting)
        return;
    mState.mf_Plotting = true;
    mState.mf_PlotRestart = false;
    mBatch.setSurface(mSurfaces.P1);

    // Comes before the test for new samples because this trace has its own cursor, mPtPlotted2.
    PlotSecondTrace();

    const TechnicPara& p = *mIn.para;
    const int t = p.plnumtechnic;
    const std::int32_t plptwork = p.plptwork;

    // The lead-in segment of technique 13, from the initial to the start potential, is
    // never drawn.
    std::int32_t leadIn = 0;
    if (mState.mPtPlotted == 0 && t == 13 && p.NumCareStart == 1) {
        const float q = std::fabs(p.piEvInit - p.piEvStart) / p.piEvIncrement;
        // A zero increment makes q infinite or not a number and a negative one makes it negative;
        // both are refused, as is a count beyond 32 bits. From 0.5 to 0.2 in steps of 0.001 the
        // lead-in is 300 points, the rounding absorbing the float error.
        if (std::isfinite(q) && q >= 0 && q < 2147483647.0f) {
            mState.mLeadInPoints = roundToInt32(roundHalfEven(q));
            mState.mPtPlotted = mState.mLeadInPoints;
            at(mIn.work.gWorkX, mState.mLeadInPoints, mMemory.prevX);
            at(mIn.work.gWorkY, mState.mLeadInPoints, mMemory.prevY);
        }
    }
    if (t == 13 && p.NumCareStart == 1) {
        leadIn = std::max(mState.mLeadInPoints, 0);
        // The first drawn sample joins only itself, even when it arrived after the call
        // that skipped the lead-in.
        if (mState.mPtPlotted == leadIn) {
            at(mIn.work.gWorkX, leadIn, mMemory.prevX);
            at(mIn.work.gWorkY, leadIn, mMemory.prevY);
        }
    }
    mRestartFloor = leadIn;

    if (mState.mPtPlotted == plptwork) {
        mState.mf_Plotting = false;
        return;
    }

    // Range.
    std::int32_t last = add32(plptwork, -1);
    // Used only for the window length test below and by drawMapping.
    std::int32_t joinGuard = inRange(t, 141, 159) ? 1 : 0;
    const auto* cs = mIn.work.gCycleStart;
    const bool cycleTech = t == 143 || t == 153 || t == 161;
    const ShownCycles& shown = mIn.shownCycles();
    std::int32_t v = 0;
    if ((t == 143 || t == 153) && mIn.f_Running) {
        joinGuard = 1;
        // The cursor only ever moves forward here: with the first shown cycle starting at 400, a
        // cursor at 120 jumps to 400 and joinGuard becomes 401, while one already at 450 stays.
        if (cycleStart(cs, shown.mPt起始循环, v) && mState.mPtPlotted < v) {
            mState.mPtPlotted = v;
            joinGuard = add32(v, 1);
        }
    } else if (t == 161 && mIn.f_Running) {
        // ReDrawCurve sets this flag, so the first pass after a repaint begins at the cycle
        // mFitFirstCycle; later passes continue after lastIndex161.
        if (mState.mf_CycleViewReset) {
            mState.mf_CycleViewReset = false;
            if (cycleStart(cs, mState.mFitFirstCycle, v))
                mState.mPtPlotted = joinGuard = v;
        } else {
            mState.mPtPlotted = add32(mMemory.lastIndex161, 1);
        }
    } else if (cycleTech) {
        if (cycleStart(cs, shown.mPt起始循环, v))
            mState.mPtPlotted = v;
        // The window ends just before the first cycle not shown: with first index 2 and 3 cycles,
        // one sample before entry 5. If the table has no such entry, last stays at the newest
        // sample.
        if (cycleStart(cs, static_cast<std::int64_t>(shown.mPt起始循环) + shown.m显示循环数, v))
            last = add32(v, -1);
        joinGuard = t == 161 ? mState.mPtPlotted : add32(mState.mPtPlotted, 1);
    }
    if (cycleTech && !mIn.f_Running &&
        static_cast<std::int64_t>(last) - joinGuard > 10000 && shown.m显示循环数 > 1 &&
        mDisplay.Check_显示样点 != 0) {
        // A long window of several cycles is drawn without markers. The box is unticked
        // quietly: its own handler would repaint from inside this pass and restart the
        // window from sample 0.
        mDisplay.Check_显示样点 = 0;
        if (mHost.displayOptionsChanged)
            mHost.displayOptionsChanged();
    }
    // Copied now because a repaint during the drawing may reset the cursor.
    const std::int32_t first = mState.mPtPlotted;

    // Colour.
    Colour c = mSlots.gSlotColor[0];
    bool perCycle = false;
    if (mDisplay.Check_显示彩色 == 1) {
        if (mDisplay.menu_MultiColor && (t == 13 || t == 23 || t == 33 || inRange(t, 141, 159)))
            perCycle = true;
    } else {
        c = 0;
    }

    if (!mIn.f_Running) {
        if (mHost.setStatusPanel3)
            mHost.setStatusPanel3(QStringLiteral("正在绘图，请稍等"));
        if (mHost.menuZeroFullVisible) {
            mMemory.drawCount = (mMemory.drawCount + 1) % 10000;
            if (mHost.displayLogLine)
                mHost.displayLogLine(QStringLiteral("正在绘图，请稍等 ") + QString::number(mMemory.drawCount));
        }
    }

    // These stay 0 if no sample can be drawn, and the readout then shows zeros.
    float X = 0, Y = 0;
    const MappingRow& row = findMapping(t, mappingMode(t, p, mIn.sw), false);
    if (row.kind == DrawKind::Generic) {
        genericLoop(first, last, perCycle, c, X, Y);
        if ((inRange(t, 11, 64) || t == 221) && p.NumE2Mode >= 1 && p.NumE2Mode <= 3)
            secondElectrodeTrace(first, last);
    } else {
        drawMapping(row, first, last, joinGuard, perCycle, c, X, Y);
    }

    if (!mIn.f_Running && mHost.setStatusPanel3)
        mHost.setStatusPanel3(QString());
    // Set from last, since a repaint may have moved the cursor during the pass. With 120 samples
    // last is 119 and the cursor becomes 120, so the next call returns early unless more have
    // arrived; samples added meanwhile lie beyond last and are left for it.
    mState.mPtPlotted = add32(last, 1);
    // Never back into the lead-in, which a first batch shorter than it would otherwise
    // leave to be drawn by the next call.
    if (leadIn > mState.mPtPlotted)
        mState.mPtPlotted = leadIn;
    if (mHost.setReadout)
        mHost.setReadout(readoutText("X=", X), readoutText("Y=", Y));
    mState.mf_Plotting = false;
}

// Draws the second trace of technique 251 on P2 through a batch of its own, as mBatch is set to
// P1. The pen position is kept in P2's current X and Y, so it survives from one call to the next.
void PlotEngine::PlotSecondTrace()
{
    const TechnicPara& p = *mIn.para;
    if (p.plnumtechnic != 251)
        return;
    // A missing counter counts as 0, which makes last -1 during a run and ends the call.
    const std::int32_t stored = mIn.work.mLumiCount ? *mIn.work.mLumiCount : 0;
    const std::int32_t last = add32(mIn.f_Running ? stored : p.plptwork, -1);
    if (last < 0)
        return;
    PlotSurface& P2 = mSurfaces.P2;
    CurveBatch batch(P2);
    const Colour red = PaletteColor(12);
    float x = 0, y = 0;
    if (mState.mPtPlotted2 == 0 && at(mIn.work.gWorkX, 0, x) && at(mIn.work.gWorkY2, 0, y)) {
        batch.dot(x, y, red, 1);
        P2.setCurrentX(x);
        P2.setCurrentY(y);
    }
    const std::int64_t n = (mIn.work.gWorkX && mIn.work.gWorkY2)
                               ? static_cast<std::int64_t>(std::min(mIn.work.gWorkX->size(), mIn.work.gWorkY2->size()))
                               : 0;
    const std::int64_t hi = std::min<std::int64_t>(last, n - 1);
    for (std::int64_t i = std::max<std::int64_t>(mState.mPtPlotted2, 0); i <= hi; ++i) {
        if (!at(mIn.work.gWorkX, i, x) || !at(mIn.work.gWorkY2, i, y) || !std::isfinite(x) ||
            !std::isfinite(y))
            continue;
        batch.line(P2.currentX(), P2.currentY(), x, y, red, 1);
        P2.setCurrentX(x);
        P2.setCurrentY(y);
    }
    batch.flush();
    // Holds the last index, not the one after it as mPtPlotted does. After a last of 49 the next
    // call starts at 49 again, which adds only a zero-length segment if the pen is already there.
    mState.mPtPlotted2 = last;
}

} // namespace kvn
