#include "acquire/sample_frame.h"

#include <algorithm>
#include <vector>

namespace kvn {

namespace {

// The ring length in use; a length outside 1 .. 50 would read past the ring.
std::int32_t windowOf(const AcquireState& acq)
{
    return std::clamp(acq.mWindow, std::int32_t{1}, kMaxWindow);
}

void resetRing(std::array<float, kMaxWindow>& ring, std::int32_t& pos, float v)
{
    pos = 0;
    ring.fill(v);
}

float pushRing(std::array<float, kMaxWindow>& ring, std::int32_t& pos, std::int32_t window, float v)
{
    if (pos < 0 || pos >= window)
        pos = 0;
    ring[static_cast<std::size_t>(pos)] = v;
    pos = (pos + 1) % window;
    // Summed in single precision, as the stored curves have always been.
    float sum = 0;
    for (std::int32_t k = 0; k < window; ++k)
        sum += ring[static_cast<std::size_t>(k)];
    return sum / static_cast<float>(window);
}

void fixLead(std::vector<float>& y, const AcquireState& acq)
{
    const std::int64_t s = acq.mStartIndex;
    const std::int64_t w = windowOf(acq);
    const std::int64_t h = std::clamp<std::int64_t>(acq.mHalfWindow, 0, w - 1);
    if (h == 0 || s < 0 || s + w - 1 >= static_cast<std::int64_t>(y.size()))
        return;
    const float b = y[static_cast<std::size_t>(s + w - 1 - h)];
    const float c = y[static_cast<std::size_t>(s + w - 1)];
    for (std::int64_t i = 0; i < h; ++i)
        y[static_cast<std::size_t>(s + i)] = b + y[static_cast<std::size_t>(s + h + i)] - c;
}

} // namespace

void startGrouping(AcquireState& acq, std::int32_t startIndex, std::int32_t window)
{
    acq.mGroupCount = 0;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mDropGroup = true;
    acq.mStartIndex = startIndex;
    acq.mRawIndex = startIndex;
    acq.mWindow = std::clamp(window, std::int32_t{1}, kMaxWindow);
    acq.mHalfWindow = acq.mWindow / 2;
    acq.mDataEnd = false;
    acq.mTraceX = 0;
    acq.mReversed = false;
}

void ResetRunningAverage(AcquireState& acq, float v) { resetRing(acq.mRing1, acq.mRing1Pos, v); }
void ResetRunningAverage2(AcquireState& acq, float v) { resetRing(acq.mRing2, acq.mRing2Pos, v); }

float PushRunningAverage(AcquireState& acq, float v)
{
    return pushRing(acq.mRing1, acq.mRing1Pos, windowOf(acq), v);
}

float PushRunningAverage2(AcquireState& acq, float v)
{
    return pushRing(acq.mRing2, acq.mRing2Pos, windowOf(acq), v);
}

void FixLeadSamples(SampleContext& c) { fixLead(c.work.gWorkY, c.acq); }
void FixLeadSamples2(SampleContext& c) { fixLead(c.work.gWorkY2, c.acq); }

void PackWorkYY(SampleContext& c) { PackWorkYY(c.work, c.para.plptwork); }

void UnrollRingBuffer(SampleContext& c)
{
    auto& acq = c.acq;
    if (!c.run.mRingMode)
        return;
    const bool wrapped = acq.mRingWrapped;
    c.run.mRingMode = false;
    if (!wrapped)
        return;

    const std::int32_t segs = std::clamp(acq.mRingSegCount, std::int32_t{1}, kRingSegSlots - 1);
    const auto& start = acq.mRingSegStart;
    const std::int32_t p = c.para.plptwork;
    std::int32_t seg = 0;
    for (std::int32_t k = 0; k < segs; ++k)
        if (p >= start[static_cast<std::size_t>(k)])
            seg = k;
    acq.mRingSeg = seg;

    auto& x = c.work.gWorkX;
    auto& y = c.work.gWorkY;
    auto& y2 = c.work.gWorkY2;
    const std::vector<float> scratchX = x;
    const std::vector<float> scratchY = y;
    // The second electrode's current goes with the same indexes, or a run with E2 would be
    // saved with E2 out of step with E1.
    const std::vector<float> scratchY2 = y2;
    // Only indices both copies hold are moved; a layout beyond the arrays moves no more.
    const std::int64_t size = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    const std::int64_t size2 = static_cast<std::int64_t>(y2.size());
    std::int64_t n = 0;
    auto copy = [&](std::int64_t from, std::int64_t to) { // scratch[from .. to] to the end
        for (std::int64_t i = from; i <= to; ++i, ++n) {
            if (i < 0 || i >= size || n >= size)
                continue;
            x[static_cast<std::size_t>(n)] = scratchX[static_cast<std::size_t>(i)];
            y[static_cast<std::size_t>(n)] = scratchY[static_cast<std::size_t>(i)];
            if (i < size2 && n < size2)
                y2[static_cast<std::size_t>(n)] = scratchY2[static_cast<std::size_t>(i)];
        }
    };
    if (seg != segs - 1)
        copy(start[static_cast<std::size_t>(seg + 1)], start[static_cast<std::size_t>(segs)] - 1);
    copy(0, start[static_cast<std::size_t>(seg)]);
    c.para.plptwork = static_cast<std::int32_t>(std::min(n, size));
}

void tracePoint(SampleContext& c, float value, int qbColor)
{
    auto& h = c.host;
    if (c.acq.mTraceX <= 0 || c.acq.mTraceX >= 1000) {
        c.acq.mTraceX = 0;
        if (h.traceClear)
            h.traceClear();
        if (h.traceLine)
            h.traceLine(0, 200, 800, 200, 8);
    }
    if (h.tracePoint)
        h.tracePoint(c.acq.mTraceX, 200.0 - value / 256.0, qbColor);
    c.acq.mTraceX = static_cast<std::int16_t>((c.acq.mTraceX + 1) % 1000);
}

void showProgress(SampleContext& c)
{
    if (c.run.mRingMode)
        return;
    if (c.host.setPanel3)
        c.host.setPanel3(QStringLiteral("样点:") + QString::number(c.para.plptwork));
    if (c.host.progressFill)
        c.host.progressFill(c.para.plptwork, 100, 12);
}

} // namespace kvn
