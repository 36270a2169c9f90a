#include "acquire_fixture.h"

#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/frame.h"
#include "link/link.h"

#include <cmath>
#include <random>

namespace kvn::test {
namespace {

std::vector<float> wave(std::size_t n, double amp, double step, double slope)
{
    std::vector<float> r(n);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = static_cast<float>(amp * std::sin(double(i) * step) + slope * double(i));
    return r;
}

// The group averages of the readings, the first group left out as the handler drops it.
std::vector<double> groupAverages(const std::vector<float>& r, int n, double scale)
{
    std::vector<double> g;
    for (std::size_t at = n; at + n <= r.size(); at += n) {
        double sum = 0;
        for (int k = 0; k < n; ++k)
            sum += r[at + k];
        g.push_back(sum * scale / n);
    }
    return g;
}

// The stored curve by a direct convolution: position start + k holds the mean of the
// window of group averages centred on k; the lead positions then get the repair.
std::vector<double> centredMean(const std::vector<double>& g, int capacity, int w, int start)
{
    const int h = w / 2;
    std::vector<double> y(capacity, 0.0);
    for (int k = w - 1 - h; start + k < capacity; ++k) {
        double sum = 0;
        for (int j = k + h - w + 1; j <= k + h; ++j)
            sum += g.at(j);
        y[start + k] = sum / w;
    }
    if (h > 0) {
        const double b = y[start + w - 1 - h], c = y[start + w - 1];
        for (int i = 0; i < h; ++i)
            y[start + i] = b + y[start + h + i] - c;
    }
    return y;
}

struct MeanCase {
    bool twoChannels;
    int window, startIndex;
};

class CentredMeanTest : public ::testing::TestWithParam<MeanCase> {};

TEST_P(CentredMeanTest, StoredSamplesAreTheCentredMeanOfTheGroupAverages)
{
    const auto [two, w, start] = GetParam();
    constexpr int kCapacity = 40, kGroup = 3;
    AcquireRig rig;
    rig.start(kCapacity, kGroup, w, start);
    const int h = w / 2;
    // Enough for the whole curve, plus readings after the end that must be left alone.
    const std::size_t total = std::size_t(start + kCapacity + h + 2 + 7) * kGroup;
    const auto r1 = wave(total, 1000, 0.37, 3);
    const auto r2 = wave(total, 500, 0.21, -1);
    rig.tick(two ? &TakeSamples8209 : &TakeSamples17, r1, r2);

    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.plptwork, kCapacity);
    EXPECT_EQ(rig.para.NumSaInCurve, kCapacity);
    EXPECT_EQ(rig.run.gMacroBusy, 0);
    EXPECT_EQ(rig.run.mTimer10S, 100);
    // The readings after the last group were not taken into a new group.
    EXPECT_EQ(rig.acq.mGroupSum1, 0.0f);
    EXPECT_EQ(rig.acq.mGroupCount, 0);

    const auto ref1 = centredMean(groupAverages(r1, kGroup, rig.run.mScale1), kCapacity, w, start);
    const auto ref2 = centredMean(groupAverages(r2, kGroup, rig.run.mScale2), kCapacity, w, start);
    for (int k = start; k < kCapacity; ++k) {
        EXPECT_NEAR(rig.work.gWorkY[k], ref1[k], 2e-3) << "position " << k;
        if (two) {
            EXPECT_NEAR(rig.work.gWorkY2[k], ref2[k], 2e-3) << "position " << k;
        }
    }
    ASSERT_EQ(rig.work.gWorkYY.size(), std::size_t(kCapacity + 6));
    for (int k = 0; k < kCapacity; ++k) {
        EXPECT_EQ(rig.work.gWorkYY[k][3], rig.work.gWorkY[k]);
        EXPECT_EQ(rig.work.gWorkYY[k][4], rig.work.gWorkY2[k]);
    }
    EXPECT_EQ(rig.work.gWorkYY[kCapacity][3], 0.0f);
    EXPECT_EQ(rig.panel3, QStringLiteral("样点:40"));
    EXPECT_EQ(rig.progressX, 40);
}

INSTANTIATE_TEST_SUITE_P(Windows, CentredMeanTest,
                         ::testing::Values(MeanCase{false, 1, 0}, MeanCase{false, 4, 0},
                                           MeanCase{false, 5, 0}, MeanCase{false, 5, 6},
                                           MeanCase{false, 1, 6},
                                           MeanCase{true, 4, 0}, MeanCase{true, 5, 0}),
                         [](const auto& info) {
                             const MeanCase& m = info.param;
                             return std::string(m.twoChannels ? "E2" : "One") + "Window" +
                                    std::to_string(m.window) + "Start" +
                                    std::to_string(m.startIndex);
                         });

TEST(SampleFrame, ZeroCountOnlyReloadsTheWatchdogAndShowsTheCount)
{
    AcquireRig rig;
    rig.start(10, 1, 1);
    rig.para.plptwork = 3;
    rig.tick(&TakeSamples17, {});
    EXPECT_EQ(rig.run.mTimer10S, 100);
    EXPECT_EQ(rig.panel3, QStringLiteral("样点:3"));
    EXPECT_EQ(rig.traced, 0);
    EXPECT_TRUE(rig.acq.mDropGroup);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring);
}

TEST(SampleFrame, CurveEndingAtTheArraysEndsTheDataInsteadOfWritingBeyond)
{
    AcquireRig rig;
    rig.start(100, 1, 1);
    ReDimCurveArrays(rig.work, 5); // arrays of 15 for a capacity of 100
    rig.tick(&TakeSamples17, wave(40, 10, 0.5, 0));
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.plptwork, 15);
    EXPECT_EQ(rig.para.NumSaInCurve, 15);
}

TEST(SampleFrame, RingModeWrapsTheWriteIndexAndLeavesThePanelsAlone)
{
    AcquireRig rig;
    rig.start(1000, 1, 3);
    rig.run.mRingMode = true;
    rig.acq.mRingLength = 10;
    std::vector<float> r(14, 2.0f); // 1 dropped, then 13 groups
    rig.tick(&TakeSamples17, r);
    // Group j goes to j - 1 (half window 1); at 10 the write index starts over at 0.
    EXPECT_EQ(rig.para.plptwork, 2);
    EXPECT_EQ(rig.acq.mRawIndex, 3);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring);
    EXPECT_TRUE(rig.panel3.isEmpty());
    EXPECT_EQ(rig.progressX, -1);
}

TEST(SampleFrame, RawTraceShowsReadingsAndStoredGroupsAcrossTheWidth)
{
    AcquireRig rig;
    struct Point {
        double x, y;
        int colour;
    };
    std::vector<Point> points;
    int clears = 0;
    std::vector<int> axisColours;
    rig.host.tracePoint = [&](double x, double y, int colour) { points.push_back({x, y, colour}); };
    rig.host.traceClear = [&] { ++clears; };
    rig.host.traceLine = [&](double, double y0, double, double y1, int colour) {
        EXPECT_EQ(y0, 200);
        EXPECT_EQ(y1, 200);
        axisColours.push_back(colour);
    };
    rig.start(5000, 2, 1);
    rig.run.mScale1 = 0.5f;
    std::vector<float> r(1002);
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = 256.0f * float(i % 4); // groups of 2: (0, 256) and (512, 768)
    rig.tick(&TakeSamples17, r);

    ASSERT_EQ(points.size(), 1002u);
    EXPECT_EQ(clears, 2); // at the start and after 1000 points
    EXPECT_EQ(axisColours, (std::vector<int>{8, 8}));
    EXPECT_EQ(points[999].x, 999);
    EXPECT_EQ(points[1000].x, 0);
    // Inside a group the reading itself in colour 9; the completed first group is dropped
    // and shows its reading; a stored group shows the group average in reading units.
    EXPECT_EQ(points[0].colour, 9);
    EXPECT_EQ(points[1].colour, 9);
    EXPECT_EQ(points[1].y, 200 - 1);
    EXPECT_EQ(points[2].colour, 9);
    EXPECT_EQ(points[3].colour, 12);
    EXPECT_EQ(points[3].y, 200 - 2.5); // (512 + 768) / 2 / 256
    EXPECT_EQ(rig.acq.mTraceX, 2);
}

// --- The same stream through the receive timer, cut anywhere ---

struct Acquired {
    std::vector<float> y, y2;
    std::int32_t plptwork, capacity;
    std::int16_t status;
    bool operator==(const Acquired&) const = default;
};

class StreamCutTest : public ::testing::TestWithParam<bool> {
protected:
    StreamCutTest() { Clock::setCurrent(&clock); UserMessages::setCurrent(&messages); }
    ~StreamCutTest() override
    {
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }

    // The instrument's records: mode 14 sums, or mode 1212 word pairs with E2.
    Bytes stream(bool e2, std::size_t records) const
    {
        Bytes out;
        for (std::size_t i = 0; i < records; ++i) {
            const auto w1 = static_cast<std::uint16_t>(32768 + 9000 * std::sin(i * 0.05) + (i % 7) * 13);
            const auto w2 = static_cast<std::uint16_t>(32768 - 4000 * std::cos(i * 0.03));
            if (e2) {
                out.insert(out.end(), {std::uint8_t(w1 >> 8), std::uint8_t(w1), std::uint8_t(w2 >> 8),
                                       std::uint8_t(w2)});
            } else {
                const std::uint8_t r[3] = {std::uint8_t((i % 5) << 4), std::uint8_t(w1 >> 8), std::uint8_t(w1)};
                out.insert(out.end(), r, r + 3);
                out.push_back(checkByte(r));
            }
        }
        return out;
    }

    // Runs the acquisition with the bytes arriving in pieces of the given sizes, a
    // receive-timer tick after each.
    Acquired acquire(bool e2, const Bytes& bytes, const std::vector<std::size_t>& pieces)
    {
        AcquireRig rig;
        auto [hostEnd, device] = makeLoopbackPair();
        hostEnd->open();
        device->open();
        Link link(*hostEnd, rig.run);
        link.inputs.NumPreSample = 1;
        link.inputs.gSoftGain8381 = 1.0f;
        link.inputs.gGainE2 = 1.0f;
        SampleContext ctx{link.readings, rig.run, rig.para, rig.work, rig.acq, rig.view, rig.host};
        link.host.takeSamples = takeSamplesOn(ctx);
        rig.start(300, 4, 5);
        rig.run.mTMode = e2 ? 1212 : 14;
        rig.run.mMonit = e2 ? 8209 : 17;
        std::size_t at = 0;
        for (std::size_t k = 0; at < bytes.size(); ++k) {
            const std::size_t n = std::min(pieces[k % pieces.size()], bytes.size() - at);
            device->write(std::span(bytes).subspan(at, n));
            at += n;
            link.Timer1();
        }
        link.Timer1();
        return {rig.work.gWorkY, rig.work.gWorkY2, rig.para.plptwork, rig.para.NumSaInCurve,
                rig.run.mRTScanStatus};
    }

    VirtualClock clock;
    ScriptedMessages messages;
};

TEST_P(StreamCutTest, BatchBoundariesDoNotChangeTheCurve)
{
    const bool e2 = GetParam();
    const Bytes bytes = stream(e2, 1400); // more than the 4 x (300 + 2 + 2) the curve needs
    const Acquired whole = acquire(e2, bytes, {bytes.size()});
    ASSERT_EQ(whole.status, ScanDataComplete);
    ASSERT_EQ(whole.plptwork, 300);

    std::mt19937 random(7);
    std::vector<std::size_t> ragged;
    for (int i = 0; i < 50; ++i)
        ragged.push_back(1 + random() % 97); // cuts inside records, sometimes no whole record
    EXPECT_EQ(acquire(e2, bytes, ragged), whole);
    EXPECT_EQ(acquire(e2, bytes, {4, 8, 4 * 13}), whole);
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamCutTest, ::testing::Bool());

// --- UnrollRingBuffer ---

struct UnrollCase {
    const char* name;
    bool wrapped;
    std::int32_t plptwork;
    std::vector<float> expectX; // gWorkX afterwards, as far as the new plptwork
};

class UnrollTest : public ::testing::TestWithParam<UnrollCase> {};

std::vector<float> range(int from, int to)
{
    std::vector<float> v;
    for (int i = from; i <= to; ++i)
        v.push_back(float(i));
    return v;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(UnrollTest, PutsTheRingInTimeOrder)
{
    const auto& tc = GetParam();
    // With the second electrode its channel moves with the first; a curve without that
    // array unrolls the same.
    for (const bool secondChannel : {true, false}) {
        SCOPED_TRACE(secondChannel ? "with gWorkY2" : "without gWorkY2");
        AcquireRig rig;
        ReDimCurveArrays(rig.work, 40);
        if (!secondChannel)
            rig.work.gWorkY2.clear();
        for (std::size_t i = 0; i < rig.work.gWorkX.size(); ++i) {
            rig.work.gWorkX[i] = float(i);
            rig.work.gWorkY[i] = 100.0f + float(i);
            if (secondChannel)
                rig.work.gWorkY2[i] = -float(i);
        }
        // Five segments of 6 samples (NumSaPerSegment 3, up and down), ring of 30.
        rig.acq.mRingSegCount = 5;
        for (int k = 0; k <= 5; ++k)
            rig.acq.mRingSegStart[k] = 6 * k;
        rig.acq.mRingLength = 30;
        rig.run.mRingMode = true;
        rig.acq.mRingWrapped = tc.wrapped;
        rig.para.plptwork = tc.plptwork;

        UnrollRingBuffer(rig.ctx);

        EXPECT_FALSE(rig.run.mRingMode);
        ASSERT_EQ(rig.para.plptwork, std::int32_t(tc.expectX.size()));
        for (std::size_t i = 0; i < tc.expectX.size(); ++i) {
            EXPECT_EQ(rig.work.gWorkX[i], tc.expectX[i]) << i;
            EXPECT_EQ(rig.work.gWorkY[i], 100.0f + tc.expectX[i]) << i;
            if (secondChannel) {
                EXPECT_EQ(rig.work.gWorkY2[i], -tc.expectX[i]) << i;
            }
        }
        EXPECT_EQ(rig.work.gWorkY2.size(), secondChannel ? rig.work.gWorkX.size() : 0u);
        UnrollRingBuffer(rig.ctx); // once out of ring mode, nothing moves
        EXPECT_EQ(rig.para.plptwork, std::int32_t(tc.expectX.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnrollTest,
    ::testing::Values(UnrollCase{"NotWrapped", false, 13, range(0, 12)},
                      UnrollCase{"FirstSegment", true, 2, joined(range(6, 29), {0})},
                      UnrollCase{"MiddleSegment", true, 14, joined(range(18, 29), range(0, 12))},
                      UnrollCase{"LastSegment", true, 25, range(0, 24)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvn::test
