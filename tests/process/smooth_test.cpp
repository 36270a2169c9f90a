/*
 * Checks SmoothCurve and DiffCurve, which both overwrite the samples they are given. Tables with
 * exact results pin the ends, the empty curve and windows or fills longer than the curve. A seeded
 * random curve is then compared with a direct sum, and the last test runs both functions on very
 * short curves.
 */
#include "process/smooth.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kvn::process {
namespace {

struct SmoothCase {
    const char* name;
    std::int16_t n;
    std::vector<float> in, out;
};

TEST(SmoothCurve, ShrinksTheWindowToOneSideAtTheEnds)
{
    // Traced for n 5 on 1 to 6: the half width is 2, so the first two results are the means of one
    // and two samples (1 and 1.5), the middle ones are full means (3 and 4), and the end mirrors
    // the start (5.5 and 6).
    const SmoothCase cases[] = {
        {"n 5 on six samples", 5, {1, 2, 3, 4, 5, 6}, {1, 1.5f, 3, 4, 5.5f, 6}},
        {"n 0 changes nothing", 0, {3, -1, 7, 2}, {3, -1, 7, 2}},
        {"n 1 changes nothing", 1, {3, -1, 7, 2}, {3, -1, 7, 2}},
        {"a negative n changes nothing", -5, {3, -1, 7, 2}, {3, -1, 7, 2}},
        // Shorter than the window: the trailing means, made last, replace the leading ones.
        {"n 5 on three samples", 5, {3, 6, 9}, {3, 7.5f, 9}},
        {"n 21 on three samples", 21, {3, 6, 9}, {6, 7.5f, 9}},
        {"one sample", 9, {4}, {4}},
        {"no sample", 9, {}, {}},
    };
    for (const SmoothCase& c : cases) {
        std::vector<float> y = c.in;
        SmoothCurve(y, c.n);
        EXPECT_EQ(y, c.out) << c.name;
    }
}

TEST(SmoothCurve, AnEvenWindowActsAsTheNextOdd)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1, 1);
    std::vector<float> a(40);
    for (float& v : a)
        v = d(rng);
    std::vector<float> b = a;
    // 6 / 2 and 7 / 2 are both 3 in integer division, so both windows span seven samples.
    SmoothCurve(a, 6);
    SmoothCurve(b, 7);
    EXPECT_EQ(a, b);
}

// The interior is the plain moving average, summed in index order in single precision, to
// the bit; the ends are the one-sided means.
TEST(SmoothCurve, MatchesADirectConvolutionBitForBit)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> d(-1e-3f, 1e-3f);
    std::vector<float> y(500);
    for (float& v : y)
        v = d(rng);
    for (std::int16_t n : {5, 9, 21}) {
        const int h = n / 2;
        std::vector<float> s = y;
        SmoothCurve(s, n);
        for (int i = h; i < static_cast<int>(y.size()) - h; ++i) {
            // The sum has to stay a float, started afresh for each sample: a double or a running
            // sum rounds differently and would fail the exact comparison.
            float sum = 0;
            for (int k = -h; k <= h; ++k)
                sum += y[static_cast<std::size_t>(i + k)];
            ASSERT_EQ(s[static_cast<std::size_t>(i)], sum / static_cast<float>(2 * h + 1)) << "n " << n << " i " << i;
        }
        float lead = 0;
        for (int i = 0; i < h; ++i) {
            lead += y[static_cast<std::size_t>(i)];
            EXPECT_EQ(s[static_cast<std::size_t>(i)], lead / static_cast<float>(i + 1));
        }
        // Added from the last sample inwards, because the order of the additions decides the last
        // bits.
        float trail = 0;
        for (int i = static_cast<int>(y.size()) - 1; i >= static_cast<int>(y.size()) - h; --i) {
            trail += y[static_cast<std::size_t>(i)];
            EXPECT_EQ(s[static_cast<std::size_t>(i)], trail / static_cast<float>(y.size() - static_cast<std::size_t>(i)));
        }
    }
}

struct DiffCase {
    const char* name;
    float step;
    std::int32_t n;
    std::vector<float> in, out;
};

TEST(DiffCurve, DifferencesAndFillsBothEnds)
{
    // With step 1 and n 3, {1, 2, 4, 8} first becomes {1, 1, 2, 4}, the first sample being
    // differenced against zero. The leading fill copies index 3 over indices 0 to 2, and the
    // trailing fill then copies index 0, by now 4, over the rest.
    const DiffCase cases[] = {
        {"n 1 fills one sample each end", 0.5f, 1, {0, 1, 3, 6, 10}, {2, 2, 4, 6, 6}},
        {"n 0 keeps the first quotient", 0.5f, 0, {0, 1, 3, 6, 10}, {0, 2, 4, 6, 8}},
        {"n 2 on five samples", 1.0f, 2, {0, 1, 3, 6, 10}, {2, 2, 2, 2, 2}},
        {"n one below the count: the trailing fill reads the filled start", 1.0f, 3, {1, 2, 4, 8}, {4, 4, 4, 4}},
        {"n of the count fills nothing", 1.0f, 4, {1, 2, 4, 8}, {1, 1, 2, 4}},
        {"n beyond the count fills nothing", 1.0f, 100, {1, 2, 4, 8}, {1, 1, 2, 4}},
        {"a negative n fills nothing", 1.0f, -3, {1, 2, 4, 8}, {1, 1, 2, 4}},
        {"no sample", 1.0f, 1, {}, {}},
    };
    for (const DiffCase& c : cases) {
        std::vector<float> y = c.in;
        DiffCurve(y, c.step, c.n);
        EXPECT_EQ(y, c.out) << c.name;
    }
}

// What the derivative panel passes on short curves stays inside the samples (the sanitizers
// of the test build report any read or write beside them).
TEST(Primitives, ShortCurvesStayInBounds)
{
    std::vector<float> storage{9, 1, 2, 3, 9}; // a guard sample each side of the curve
    // The span leaves out the first and last element, so a write one place beside the curve
    // changes a 9.
    std::span<float> three(storage.data() + 1, 3);
    SmoothCurve(three, 21);
    DiffCurve(three, 0.5f, 21);
    EXPECT_EQ(storage.front(), 9);
    EXPECT_EQ(storage.back(), 9);

    std::vector<float> four{1, 2, 4, 8};
    DiffCurve(four, 1.0f, 100);
    SmoothCurve(four, 7);
    EXPECT_EQ(four.size(), 4u);
}

} // namespace
} // namespace kvn::process
