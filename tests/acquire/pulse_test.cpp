#include "acquire_fixture.h"

#include "acquire/pulse_handlers.h"
#include "link/link_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvn::test {
namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);

// A pulse acquisition as the phase starts it: part lengths, window, capacity.
struct PulseRig : AcquireRig {
    void startPulses(std::int32_t capacity, std::int32_t len1, std::int32_t len2, std::int32_t window,
                     std::int32_t e2Mode = 0)
    {
        start(capacity, 1, 1, 0, 41);
        acq.mPulse1Len = len1;
        acq.mPulse2Len = len2;
        acq.mPulseWindow = window;
        acq.mPulse1Lead = len1 - window;
        acq.mPulse2Lead = len2 - window;
        acq.mStageIndex = 1;
        para.NumE2Mode = e2Mode;
        run.mWatchdogReload = 137;
        ReDimCurveArrays(work, capacity);
    }
    // Feeds the stream in batches of `batch` readings (channel 2 = -r / 2) while the
    // acquisition runs, as the receive timer does.
    void feed(Handler h, const std::vector<float>& stream, std::size_t batch)
    {
        for (std::size_t at = 0; at < stream.size() && run.mRTScanStatus == ScanAcquiring; at += batch) {
            const std::size_t n = std::min(batch, stream.size() - at);
            std::vector<float> r1(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                  stream.begin() + static_cast<std::ptrdiff_t>(at + n));
            std::vector<float> r2(r1.size());
            std::transform(r1.begin(), r1.end(), r2.begin(), [](float v) { return -v / 2; });
            tick(h, r1, r2);
        }
    }
};

// Period k: part 1 readings 10 k + j, part 2 readings 1000 + 10 k + j (j the position).
std::vector<float> pulseStream(std::int32_t periods, std::int32_t len1, std::int32_t len2)
{
    std::vector<float> s;
    for (std::int32_t k = 0; k < periods; ++k) {
        for (std::int32_t j = 0; j < len1; ++j)
            s.push_back(static_cast<float>(10 * k + j));
        for (std::int32_t j = 0; j < len2; ++j)
            s.push_back(static_cast<float>(1000 + 10 * k + j));
    }
    return s;
}

struct Kind {
    const char* name;
    Handler handler;
    bool twoParts;
    bool secondChannel;
    std::int32_t extraSample; // 35 keeps NumSaInCurve + 1
    bool packs;               // gWorkYY takes the curve at the end
};
const Kind kKinds[] = {
    {"33", &TakeSamples33, false, false, 0, true},
    {"8225", &TakeSamples8225, false, true, 0, true},
    {"34", &TakeSamples34, true, false, 0, true},
    {"8226", &TakeSamples8226, true, true, 0, false},
    {"35", &TakeSamples35, true, false, 1, true},
};

TEST(PulseHandlers, APeriodSplitOverTwoBatchesGivesTheSameSamples)
{
    for (const auto& k : kKinds) {
        const std::int32_t len1 = k.twoParts ? 5 : 0, len2 = 4;
        const auto stream = pulseStream(8, len1, len2);
        std::vector<float> reference;
        for (std::size_t batch : {stream.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            PulseRig rig;
            rig.startPulses(5, len1, len2, 2, 2);
            rig.feed(k.handler, stream, batch);
            EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete) << k.name << ' ' << batch;
            EXPECT_EQ(rig.para.plptwork, 5 + k.extraSample) << k.name << ' ' << batch;
            std::vector<float> got;
            for (const auto* a : {&rig.work.gWorkY, &rig.work.gWorkY2, &rig.work.gWorkY3, &rig.work.gWorkY4})
                got.insert(got.end(), a->begin(), a->begin() + 6);
            if (reference.empty())
                reference = got;
            EXPECT_EQ(got, reference) << k.name << ' ' << batch;
        }
    }
}

TEST(PulseHandlers, StoredValuesByHandlerAndSecondElectrodeMode)
{
    // Window 2 of 5 (part 1) and 4 (part 2): period k has front 10 k + 3.5 and back
    // 1000 + 10 k + 2.5; scales 0.5 and -0.25; channel 2 reads -r / 2.
    struct Case {
        const char* name;
        Handler handler;
        std::int32_t e2Mode;
        float y, y2, y3, y4; // at period 1; 7: untouched
    };
    const float f1 = 13.5f * 0.5f, b1 = 1012.5f * 0.5f;
    const float f2 = -13.5f / 2 * -0.25f, b2 = -1012.5f / 2 * -0.25f;
    const float u = 7;
    const Case cases[] = {
        {"33", &TakeSamples33, 0, 1012.5f * 0.5f, u, u, u},
        {"8225", &TakeSamples8225, 1, 1012.5f * 0.5f, b2, u, u},
        {"34", &TakeSamples34, 0, b1 - f1, u, f1, u},
        {"8226 mode 1", &TakeSamples8226, 1, b1 - f1, b2, f1, u},
        {"8226 mode 2", &TakeSamples8226, 2, b1 - f1, b2 - f2, f1, f2},
        {"8226 mode 3", &TakeSamples8226, 3, b1 - f1, b2 - f2, f1, f2},
        {"35", &TakeSamples35, 0, b1, u, u, u},
    };
    for (const auto& c : cases) {
        const bool one = c.handler == &TakeSamples33 || c.handler == &TakeSamples8225;
        PulseRig rig;
        rig.startPulses(4, one ? 0 : 5, 4, 2, c.e2Mode);
        for (auto* a : {&rig.work.gWorkY2, &rig.work.gWorkY3, &rig.work.gWorkY4})
            std::fill(a->begin(), a->end(), u);
        const std::vector<float> stream = pulseStream(2, one ? 0 : 5, 4);
        rig.feed(c.handler, stream, stream.size());
        ASSERT_EQ(rig.para.plptwork, 2) << c.name;
        EXPECT_FLOAT_EQ(rig.work.gWorkY[1], c.y) << c.name;
        EXPECT_FLOAT_EQ(rig.work.gWorkY2[1], c.y2) << c.name;
        EXPECT_FLOAT_EQ(rig.work.gWorkY3[1], c.y3) << c.name;
        EXPECT_FLOAT_EQ(rig.work.gWorkY4[1], c.y4) << c.name;
        EXPECT_EQ(rig.run.mTimer10S, 137) << c.name;
        EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring) << c.name;
    }
}

TEST(PulseHandlers, WindowOfOneTakesTheLastReadingOfEachPart)
{
    PulseRig rig;
    rig.startPulses(3, 5, 4, 1);
    rig.feed(&TakeSamples34, pulseStream(1, 5, 4), 100);
    EXPECT_FLOAT_EQ(rig.work.gWorkY3[0], 4 * 0.5f);
    EXPECT_FLOAT_EQ(rig.work.gWorkY[0], (1003 - 4) * 0.5f);
}

TEST(PulseHandlers, DoneDropsTheRestOfTheBatchAndPacksButIn8226)
{
    for (const auto& k : kKinds) {
        PulseRig rig;
        const std::int32_t len1 = k.twoParts ? 5 : 0;
        rig.startPulses(3, len1, 4, 2);
        std::int32_t traced = 0;
        rig.host.tracePoint = [&traced](double, double, int) { ++traced; };
        const std::array<float, 5> kept{1, 2, 3, 4, 5};
        rig.work.gWorkYY.assign(2, kept);
        const std::vector<std::array<float, 5>> keptRows(2, kept);
        // Three periods complete 33/34 and five 35; two periods more follow in the batch.
        const std::int32_t periods = 3 + 2 * k.extraSample;
        rig.feed(k.handler, pulseStream(periods + 2, len1, 4), 1000);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete) << k.name;
        EXPECT_EQ(rig.para.plptwork, 3 + k.extraSample) << k.name;
        EXPECT_EQ(rig.para.NumSaInCurve, 3) << k.name;
        EXPECT_EQ(traced, periods * (len1 + 4)) << k.name;
        EXPECT_EQ(rig.run.gMacroBusy, 0) << k.name;
        if (!k.packs) {
            EXPECT_EQ(rig.work.gWorkYY, keptRows) << k.name;
            continue;
        }
        // gWorkYY holds the run's curve in column 3 (a restore brings back this run).
        ASSERT_EQ(rig.work.gWorkYY.size(), static_cast<std::size_t>(rig.para.plptwork) + 6) << k.name;
        EXPECT_EQ(rig.work.gWorkYY[2][3], rig.work.gWorkY[2]) << k.name;
        EXPECT_EQ(rig.work.gWorkYY[2][4], rig.work.gWorkY2[2]) << k.name;
    }
}

TEST(PulseHandlers, ThirtyFiveNeedsOneMorePeriodThanItStores)
{
    PulseRig rig;
    rig.startPulses(3, 5, 4, 2);
    rig.feed(&TakeSamples35, pulseStream(4, 5, 4), 1000);
    EXPECT_EQ(rig.para.plptwork, 4);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring);
    rig.feed(&TakeSamples35, pulseStream(1, 5, 4), 1000);
    EXPECT_EQ(rig.para.plptwork, 4);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
}

TEST(PulseHandlers, WindowOverflowIsShownUntilTheNextWindowStarts)
{
    PulseRig rig;
    rig.startPulses(5, 5, 4, 2);
    std::vector<float> stream = pulseStream(1, 5, 4);
    // An overflow in the window of part 1 (position 4), none in part 2.
    rig.readings.mOverflow1.fill(false);
    rig.readings.mOverflow1[4] = true;
    rig.tick(&TakeSamples34, std::vector<float>(stream.begin(), stream.begin() + 7));
    EXPECT_TRUE(rig.readings.mf_WindowOverflow1);
    rig.readings.mOverflow1[4] = false;
    // The second part's window starts at its position 2 (reading 7 of the period): cleared there.
    rig.tick(&TakeSamples34, std::vector<float>(stream.begin() + 7, stream.end()));
    EXPECT_FALSE(rig.readings.mf_WindowOverflow1);

    // Channel 2 only counts in the handlers that carry it.
    for (const auto& k : kKinds) {
        PulseRig r;
        const std::int32_t len1 = k.twoParts ? 5 : 0;
        r.startPulses(5, len1, 4, 2);
        r.readings.mOverflow1.fill(false);
        r.readings.mOverflow2.fill(false);
        r.readings.mOverflow2[static_cast<std::size_t>(len1 + 3)] = true; // last reading of part 2
        r.readings.mOverflow1[static_cast<std::size_t>(len1 + 3)] = true;
        r.feed(k.handler, pulseStream(1, len1, 4), 100);
        const bool flags = std::string(k.name) != "35";
        EXPECT_EQ(r.readings.mf_WindowOverflow1, flags) << k.name;
        EXPECT_EQ(r.readings.mf_WindowOverflow2, k.secondChannel) << k.name;
    }
}

TEST(PulseHandlers, APositionBeyondTheArraysEndsTheData)
{
    PulseRig rig;
    rig.startPulses(50, 5, 4, 2);
    ReDimCurveArrays(rig.work, 2); // 12 elements: fewer than the capacity
    rig.work.gWorkY3.resize(5);
    rig.feed(&TakeSamples34, pulseStream(20, 5, 4), 1000);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.plptwork, 5);
    EXPECT_EQ(rig.run.gMacroBusy, 0);
}

TEST(PulseHandlers, PulseModesReachTheirHandlers)
{
    for (std::int32_t mode : {33, 34, 35, 8225, 8226}) {
        const auto kind = sampleHandlerFor(mode, false, false);
        ASSERT_TRUE(kind) << mode;
        EXPECT_NE(sampleHandlerFunction(*kind), nullptr) << mode;
    }
}

} // namespace
} // namespace kvn::test
