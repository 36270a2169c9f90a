// The factory inspection's data handler: means of 50 raw readings across ticks.

#include "acquire/inspection_handler.h"
#include "acquire_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kvn::test {
namespace {

TEST(Inspection, MeansOfFiftyReadingsAcrossTicksAndNothingStored)
{
    AcquireRig r;
    r.start(10, 1, 1);
    std::vector<double> shown;
    r.host.showInspectionMean = [&](double m) { shown.push_back(m); };
    restartInspectionMeans(r.acq);
    std::vector<float> values(100);
    std::iota(values.begin(), values.end(), 1.0f); // 1 .. 100
    // Batches that do not end at a mean.
    const std::size_t cuts[] = {0, 30, 70, 100};
    for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
        r.run.mTimer10S = 0;
        r.tick(&TakeSamples153, std::span(values).subspan(cuts[k], cuts[k + 1] - cuts[k]));
        EXPECT_EQ(r.run.mTimer10S, r.run.mWatchdogReload);
        if (k == 0) {
            EXPECT_TRUE(shown.empty()) << "no mean before the 50th reading";
        }
    }
    EXPECT_EQ(shown, (std::vector<double>{25.5, 75.5}));
    EXPECT_EQ(r.para.plptwork, 0);
    // A new inspection does not carry the readings of an interrupted mean.
    r.tick(&TakeSamples153, std::span(values).first(20));
    restartInspectionMeans(r.acq);
    r.tick(&TakeSamples153, std::span(values).subspan(50, 50));
    EXPECT_EQ(shown.back(), 75.5);
    EXPECT_EQ(shown.size(), 3u);
}

} // namespace
} // namespace kvn::test
