#include "plot/plot_engine.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

constexpr int kOlderColour = 9;  // light blue
constexpr int kNewColour = 12;   // light red

// The block starts a write index passes on its way from `from` to `to`: those after `from`
// up to `to`, or, when the index went round the end of the ring, those after `from`, the
// end itself (the start of block 0) and those up to `to`. `lastPassed` tells whether the
// start of the last block was among them.
struct Passes {
    std::int32_t count = 0;
    bool lastPassed = false;
};

Passes blockStartsPassed(const RingState& r, std::int32_t blocks, std::int32_t from, std::int32_t to)
{
    Passes p;
    auto passed = [&](std::int32_t b) {
        ++p.count;
        if (b == blocks - 1)
            p.lastPassed = true;
    };
    for (std::int32_t b = 1; b < blocks; ++b) {
        const std::int32_t s = r.mRingSegStart[static_cast<std::size_t>(b)];
        if (to >= from ? (s > from && s <= to) : (s > from || s <= to))
            passed(b);
    }
    if (to < from)
        passed(0);
    return p;
}

QString twoDigits(std::int64_t v) { return formatPicture(static_cast<double>(v), QStringLiteral("00")); }

} // namespace

void PlotEngine::ringLine(RingState& r, std::int64_t from, std::int64_t to, Colour c, bool restart)
{
    const FloatArray* X = mIn.work.gWorkX;
    const FloatArray* Y = mIn.work.gWorkY;
    if (!X || !Y)
        return;
    const std::int64_t n = static_cast<std::int64_t>(std::min(X->size(), Y->size()));
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, n - 1);
    if (from > to)
        return;
    if (restart) {
        r.ringPrevX = (*X)[static_cast<std::size_t>(from)];
        r.ringPrevY = (*Y)[static_cast<std::size_t>(from)];
    }
    const auto first = static_cast<std::size_t>(from);
    const auto count = static_cast<std::size_t>(to - from + 1);
    mBatch.polyline(r.ringPrevX, r.ringPrevY, X->data() + first, Y->data() + first, count, c, 1);
    r.ringPrevX = (*X)[static_cast<std::size_t>(to)];
    r.ringPrevY = (*Y)[static_cast<std::size_t>(to)];
}

void PlotEngine::PlotRingSegments()
{
    if (!mIn.ring)
        return;
    RingState& r = *mIn.ring;
    const TechnicPara& p = *mIn.para;
    std::int32_t& plotted = mState.mPtPlotted;

    // 1.
    const std::int32_t write = p.plptwork;
    if (plotted == write)
        return;
    mBatch.setSurface(mSurfaces.P1);
    const std::int32_t blocks = std::clamp(r.mRingSegCount, std::int32_t{1}, kRingSegSlots - 1);
    auto start = [&r](std::int32_t b) { return r.mRingSegStart[static_cast<std::size_t>(b)]; };

    // 2. The block being written, and every block start passed since the previous call:
    // a batch may pass more than one (a stalled receive timer, short segments), and one
    // that runs past the end of the ring still reaches the last block.
    std::int32_t block = 0;
    for (std::int32_t b = 0; b < blocks; ++b)
        if (write >= start(b))
            block = b;
    const Passes passes = blockStartsPassed(r, blocks, r.mRingLastWrite, write);
    r.mRingLastWrite = write;
    r.mRingSeg = block;
    if (block == blocks - 1 || passes.lastPassed)
        r.mRingWrapped = true;
    const std::int32_t changes = std::max(passes.count, block != r.mRingLastBlock ? 1 : 0);

    // 3. A block change: the frame again and the older cycles in time order, once however
    // many blocks began.
    if (changes > 0) {
        mBatch.flush();
        DrawAxes();
        const Colour older = PaletteColor(kOlderColour);
        bool restart = true;
        if (r.mRingWrapped && block < blocks - 1) {
            ringLine(r, start(block + 1), std::int64_t{start(blocks)} - 1, older, restart);
            restart = false;
            plotted = -1;
        }
        if (block >= 1) {
            ringLine(r, 0, std::int64_t{start(block)} - 1, older, restart);
            plotted = start(block) - 1;
        }
        mBatch.flush();

        r.mRingSegsDone += changes;
        const double left = roundHalfEven(
            static_cast<double>(p.TimeAll - r.mRingCycleTime * static_cast<float>(r.mRingSegsDone)));
        const auto R = static_cast<std::int64_t>(std::clamp(left, -1e15, 1e15));
        if (mHost.setStatusPanel3)
            mHost.setStatusPanel3(QStringLiteral("已扫") + plainNumberText(2 * std::int64_t{r.mRingSegsDone}) +
                                  QStringLiteral("段，剩余时间") + twoDigits(R / 3600) + QLatin1Char(':') +
                                  twoDigits(R % 3600 / 60) + QLatin1Char(':') + twoDigits(R % 60));
        if (mHost.progressFill)
            mHost.progressFill(2.0 * r.mRingSegsDone, 100, kNewColour);
        if (2 * std::int64_t{r.mRingSegsDone} >= p.plnumsegment) {
            if (mHost.unrollRingBuffer)
                mHost.unrollRingBuffer();
            if (mHost.ringDataComplete)
                mHost.ringDataComplete();
        }
        r.mRingLastBlock = block;
    }

    // 4. The new samples of the block being written.
    const Colour now = PaletteColor(kNewColour);
    if (plotted == 0) {
        plotted = start(block);
        float x = 0, y = 0;
        if (at(mIn.work.gWorkX, plotted, x) && at(mIn.work.gWorkY, plotted, y)) {
            r.ringPrevX = x;
            r.ringPrevY = y;
            mBatch.dot(x, y, now, 1);
        }
    } else if (plotted == -1) {
        plotted = 0;
    }
    ringLine(r, plotted, std::int64_t{p.plptwork} - 1, now, false);
    // The last index drawn, not one past it: the next call joins that sample to itself.
    plotted = p.plptwork - 1;
    mBatch.flush();
}

} // namespace kvn
