/*
 * Draws the staged samples of one curve slot onto P1 through the shared curve batch. The current
 * technique and switches pick a mapping row, and the row's kind picks the loop: mapped lines, raw
 * battery samples, or single and paired samples. The loops may leave operations pending in the
 * batch, so it is flushed before the pen width is reset and events run.
 */
#include "plot/plot_engine.h"

#include "core/clock.h"
#include "plot/markers.h"

#include <algorithm>
#include <cmath>

namespace kvn {

// The staging arrays must already hold slot k's samples: k itself selects only the colour, count
// and marker shape.
void PlotEngine::DrawOverlayCurve(CurveSlotIndex k)
{
    if (k < 1 || k > 9)
        return;
    const std::size_t ks = static_cast<std::size_t>(k);
    const Colour cs = mDisplay.Check_显示彩色 == 1 ? mSlots.gSlotColor[ks] : 0;
    const std::int32_t count = mSlots.gSlotCount[ks];
    if (count <= 0 || mIn.para->piIaScale == 0)
        return;
    mBatch.setSurface(mSurfaces.P1);
    const int t = mIn.para->plnumtechnic;
    // The row follows the main curve's technique and switches; nothing here asks which technique
    // the slot was measured with.
    const MappingRow& row = findMapping(t, mappingMode(t, *mIn.para, mIn.sw), true);
    const MapContext ctx = mapContext(true);
    // Points beyond the staging arrays are not drawn.
    const std::int64_t n = std::min<std::int64_t>(
        count, static_cast<std::int64_t>(std::min({mSlots.gStageX.size(), mSlots.gStageY.size()})));
    const bool swapped = mDisplay.gAxesSwapped;
    const bool lines = mDisplay.Check_显示连线 == 1;
    const bool markers = mDisplay.Check_显示样点 == 1;
    const int width = mDisplay.gLineWidth;
    const std::int32_t shape = mSlots.gSlotShape[ks];
    gShapeTarget = &mSurfaces.P1;

    // Swapped axes exchange both line ends here. The Samples case calls the batch directly and
    // keeps its lines in (X, Y) order, as pointStep does.
    auto lineStep = [&](float px, float py, float x, float y) {
        if (!lines)
            return;
        if (swapped)
            mBatch.line(py, px, y, x, cs, width);
        else
            mBatch.line(px, py, x, y, cs, width);
    };
    auto markerAt = [&](float x, float y, std::int32_t id) {
        if (swapped)
            mBatch.marker(y, x, id, cs);
        else
            mBatch.marker(x, y, id, cs);
    };

    switch (row.kind) {
    case DrawKind::OverlayLine: {
        bool havePrev = false;
        float px = 0, py = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            MappedPoint m;
            // A sample without a mapped point leaves px and py alone, so the next line bridges the
            // gap.
            if (!mapSample(row, ctx, i, m))
                continue;
            // The first point's line runs from the point to itself.
            if (!havePrev) {
                px = m.X;
                py = m.Y;
                havePrev = true;
            }
            lineStep(px, py, m.X, m.Y);
            px = m.X;
            py = m.Y;
            if (markers)
                markerAt(m.X, m.Y, shape);
        }
        break;
    }
    case DrawKind::OverlayBattery: {
        float px = 0, py = 0;
        // Sample 0 is not drawn as a point of its own; the first line normally runs from sample 1
        // to itself.
        bool havePrev = at(&mSlots.gStageX, 1, px) && at(&mSlots.gStageY, 1, py) && py < 1000;
        for (std::int64_t i = 1; i < n; ++i) {
            const float x = mSlots.gStageX[static_cast<std::size_t>(i)];
            const float y = mSlots.gStageY[static_cast<std::size_t>(i)];
            if (y >= 1000) {
                // The line bridges the stage mark from the sample before it.
                float bx = 0, by = 0;
                // This matters when sample 1 is itself a mark: sample 0, which the loop does not
                // visit, then starts the line to sample 2. After two marks in a row the older
                // previous point stays.
                if (at(&mSlots.gStageX, i - 1, bx) && at(&mSlots.gStageY, i - 1, by) && by < 1000 &&
                    std::isfinite(bx) && std::isfinite(by)) {
                    px = bx;
                    py = by;
                    havePrev = true;
                }
                continue;
            }
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (havePrev)
                lineStep(px, py, x, y);
            px = x;
            py = y;
            havePrev = true;
        }
        break;
    }
    case DrawKind::Samples: {
        // The point and pair steps with the slot's colour and marker and this call's own
        // previous point.
        float px = 0, py = 0, py2 = 0;
        bool first = true;
        for (std::int64_t i = 0; i < n; ++i) {
            MappedPoint m;
            if (!mapSample(row, ctx, i, m))
                continue;
            if (lines) {
                if (!first) {
                    if (m.pair)
                        mBatch.line(px, py2, m.X, m.Y2, cs, width);
                    mBatch.line(px, py, m.X, m.Y, cs, width);
                } else {
                    // The first point has nothing to join to, so a dot stands in for its line.
                    mBatch.dot(m.X, m.Y, cs, width);
                    if (m.pair)
                        mBatch.dot(m.X, m.Y2, cs, width);
                }
            }
            first = false;
            px = m.X;
            py = m.Y;
            py2 = m.Y2;
            if (markers) {
                if (m.pair) {
                    // Rounds down to the even member of the marker pair: shapes 4 and 5 both give
                    // 4 for Y2 and 5 for Y.
                    const std::int32_t pairId = (shape / 2) * 2;
                    mBatch.marker(m.X, m.Y2, pairId, cs);
                    mBatch.marker(m.X, m.Y, pairId + 1, cs);
                } else {
                    markerAt(m.X, m.Y, shape);
                }
            }
        }
        break;
    }
    default:
        break; // no overlay in this mode
    }
    mBatch.flush();
    mSurfaces.P1.setDrawWidth(1);
    // The restart answer is not used, as the slot is already complete.
    letEventsRun();
}

} // namespace kvn
