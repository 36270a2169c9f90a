#include "plot_fixture.h"

#include "acquire/sample_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kvn;
using namespace kvn::test;

namespace {

const Colour kOlder = PaletteColor(9);
const Colour kNew = PaletteColor(12);

// A ring of five blocks of 200 samples (NumSaPerSegment 100) in arrays of twelve segments,
// sample i at X = i, so that every drawn point names its sample. The acquisition's ring
// state is the one the plot reads and advances; the host records what the plot asks for.
struct RingFixture : PlotFixture {
    WorkCurves work;
    AcquireState acq;
    ReadingState readings;
    AcquireHost acquireHost;
    SampleContext samples{readings, run, para, work, acq, view, acquireHost};
    std::vector<DrawnOp> ops;
    std::vector<double> progress;
    int unrolls = 0, completes = 0;

    RingFixture()
    {
        para.plnumtechnic = 13;
        para.NumSaPerSegment = 100;
        para.plnumsegment = 1000;
        ReDimCurveArrays(work, 1201);
        for (std::size_t i = 0; i < work.gWorkX.size(); ++i) {
            work.gWorkX[i] = static_cast<float>(i);
            work.gWorkY[i] = static_cast<float>(i % 200);
            work.gWorkY2[i] = -static_cast<float>(i);
        }
        inputs.work.gWorkX = &work.gWorkX;
        inputs.work.gWorkY = &work.gWorkY;
        inputs.work.gWorkY2 = &work.gWorkY2;
        inputs.ring = &acq;
        acq.mRingSegCount = 5;
        for (int k = 0; k <= 5; ++k)
            acq.mRingSegStart[static_cast<std::size_t>(k)] = 200 * k;
        acq.mRingLength = 1000;
        run.mRingMode = true;
        setView(0, 1000, 0, 200);
        engine->DrawAxes();
        engine->setDrawObserver([this](const DrawnOp& op) { ops.push_back(op); });
        host.progressFill = [this](double x, double y, int qb) {
            EXPECT_EQ(y, 100);
            EXPECT_EQ(qb, 12);
            progress.push_back(x);
        };
        host.unrollRingBuffer = [this] {
            ++unrolls;
            UnrollRingBuffer(samples);
        };
        host.ringDataComplete = [this] { ++completes; };
    }

    // One call of the receive timer after the acquisition wrote up to `write`.
    void plotAt(std::int32_t write)
    {
        ops.clear();
        panel3.clear();
        para.plptwork = write;
        engine->PlotRingSegments();
    }
    // The samples the lines of colour c end at, in drawing order.
    std::vector<int> lineEnds(Colour c) const
    {
        std::vector<int> v;
        for (const DrawnOp& op : ops)
            if (op.kind == DrawnOp::Line && op.c == c)
                v.push_back(static_cast<int>(op.x1));
        return v;
    }
    std::vector<int> dots() const
    {
        std::vector<int> v;
        for (const DrawnOp& op : ops)
            if (op.kind == DrawnOp::Dot)
                v.push_back(static_cast<int>(op.x0));
        return v;
    }
};

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(PlotRingSegments, TheFirstCallSetsADotAtZeroAndDrawsTheNewSamplesWithoutStatus)
{
    RingFixture f;
    f.plotAt(0); // nothing acquired yet
    EXPECT_TRUE(f.ops.empty());
    f.plotAt(50);
    EXPECT_EQ(f.dots(), std::vector<int>{0});
    EXPECT_EQ(f.lineEnds(kNew), range(0, 49));
    EXPECT_TRUE(f.lineEnds(kOlder).empty());
    EXPECT_TRUE(f.panel3.empty());
    EXPECT_TRUE(f.progress.empty());
    EXPECT_EQ(f.state.mPtPlotted, 49);
    EXPECT_EQ(f.acq.mRingSegsDone, 0);
    EXPECT_GT(f.countColour(kNew), 0);

    // Without new samples the last one is joined to itself, and nothing else happens.
    f.plotAt(50);
    ASSERT_EQ(f.ops.size(), 1u);
    EXPECT_EQ(f.ops[0].kind, DrawnOp::Line);
    EXPECT_EQ(f.ops[0].x0, 49);
    EXPECT_EQ(f.ops[0].x1, 49);
    EXPECT_EQ(f.state.mPtPlotted, 49);
    EXPECT_TRUE(f.panel3.empty());
}

TEST(PlotRingSegments, ABlockChangeDrawsTheOlderCyclesInTimeOrderThenTheNewBlock)
{
    struct Case {
        const char* name;
        bool wrapped;
        std::int32_t lastBlock, lastWrite, plotted, write;
        std::int32_t block;
        std::vector<int> older, fresh;
    };
    const Case cases[] = {
        // First lap, block 2 to 3 at 650: the ring from its start up to the new block.
        {"first lap", false, 2, 590, 589, 650, 3, range(0, 599), range(599, 649)},
        // Block 4 to 0 after a wrap: the cycles after the new block only, then sample 0 on.
        {"wrapped to block 0", true, 4, 950, 949, 10, 0, range(200, 999), range(0, 9)},
        // Block 1 to 2 on a later lap: the oldest cycles after it, then the ring's start.
        {"wrapped, middle", true, 1, 390, 389, 420, 2, joined(range(600, 999), range(0, 399)),
         range(399, 419)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingFixture f;
        f.acq.mRingWrapped = c.wrapped;
        f.acq.mRingLastBlock = c.lastBlock;
        f.acq.mRingLastWrite = c.lastWrite;
        f.state.mPtPlotted = c.plotted;
        f.plotAt(c.write);
        EXPECT_EQ(f.acq.mRingSeg, c.block);
        EXPECT_EQ(f.acq.mRingLastBlock, c.block);
        EXPECT_EQ(f.acq.mRingSegsDone, 1);
        // The older part starts at its first sample (a line from it to itself).
        EXPECT_EQ(f.lineEnds(kOlder), c.older);
        EXPECT_EQ(f.lineEnds(kNew), c.fresh);
        EXPECT_TRUE(f.dots().empty());
        EXPECT_EQ(f.state.mPtPlotted, c.write - 1);
        EXPECT_EQ(f.progress, std::vector<double>{2});
        // The frame was drawn again: the older cycles lie on a fresh picture.
        EXPECT_GT(f.countColour(kOlder), 0);
    }
}

TEST(PlotRingSegments, StatusTextCountsSegmentsAndTheTimeLeft)
{
    RingFixture f;
    f.para.TimeAll = 3745;
    f.acq.mRingCycleTime = 10;
    f.plotAt(150);
    f.plotAt(250);
    EXPECT_EQ(f.panel3, QStringList{"已扫2段，剩余时间01:02:15"});
    f.plotAt(450);
    EXPECT_EQ(f.panel3, QStringList{"已扫4段，剩余时间01:02:05"});
    EXPECT_EQ(f.progress, (std::vector<double>{2, 4}));
}

TEST(PlotRingSegments, TheRunEndsAtThePlannedSegmentsWithTheRingUnrolled)
{
    RingFixture f;
    f.para.plnumsegment = 20;
    // Fifty samples a batch, two laps and more.
    int changes = 0;
    for (std::int32_t written = 50; f.completes == 0 && written < 3000; written += 50) {
        const std::int32_t before = f.acq.mRingSegsDone;
        f.plotAt(written % 1000);
        changes += f.acq.mRingSegsDone - before;
        EXPECT_EQ(f.completes, changes >= 10 ? 1 : 0) << written;
    }
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(f.unrolls, 1);
    EXPECT_EQ(f.progress.back(), 20);
    EXPECT_EQ(f.progress.size(), 10u);
    EXPECT_FALSE(f.run.mRingMode); // the unroll hands the curve back to the normal plot
    // Ten changes: two laps, the last one at the start of block 0 again; the kept length is
    // the older blocks then sample 0.
    EXPECT_EQ(f.para.plptwork, 801);
}

TEST(PlotRingSegments, AfterARepaintOnlyTheCurrentBlockIsDrawnFromItsStart)
{
    RingFixture f;
    f.acq.mRingLastBlock = 2;
    f.acq.mRingLastWrite = 450;
    f.state.mPtPlotted = 0; // as ReDrawCurve leaves it
    f.plotAt(470);
    EXPECT_EQ(f.dots(), std::vector<int>{400});
    EXPECT_EQ(f.lineEnds(kNew), range(400, 469));
    EXPECT_TRUE(f.lineEnds(kOlder).empty());
    EXPECT_EQ(f.acq.mRingSegsDone, 0);
}

TEST(PlotRingSegments, ABatchAcrossTheRingsEndCountsEveryBlockAndUnrollsInTimeOrder)
{
    RingFixture f;
    f.para.plnumsegment = 10;
    // Three cycles of the first lap seen; then one batch from 700 past the end to 50.
    f.acq.mRingLastBlock = 3;
    f.acq.mRingLastWrite = 700;
    f.acq.mRingSegsDone = 3;
    f.state.mPtPlotted = 699;
    // The samples of the lap in progress are numbered by time: the new lap follows the old.
    for (std::size_t i = 0; i < 50; ++i)
        f.work.gWorkY[i] = 1000.0f + static_cast<float>(i);
    f.plotAt(50);
    EXPECT_EQ(f.acq.mRingSegsDone, 5);
    EXPECT_TRUE(f.acq.mRingWrapped);
    EXPECT_EQ(f.acq.mRingSeg, 0);
    ASSERT_EQ(f.unrolls, 1);
    ASSERT_EQ(f.completes, 1);
    // Blocks 1 to 4 of the old lap, then the first point of the new one.
    ASSERT_EQ(f.para.plptwork, 801);
    for (std::int32_t i = 0; i < 800; ++i) {
        ASSERT_EQ(f.work.gWorkX[static_cast<std::size_t>(i)], static_cast<float>(200 + i)) << i;
        ASSERT_EQ(f.work.gWorkY2[static_cast<std::size_t>(i)], -static_cast<float>(200 + i)) << i;
    }
    EXPECT_EQ(f.work.gWorkY[800], 1000.0f);
}
