/*
 * Works out, for each node of the impedance grid, the four numbers that make its frequency, and
 * lists the nodes a spectrum visits. BuildAcFrequencyGrid() fills the shared tables from the
 * nominal frequencies; the other functions read those tables, so their answers depend on what the
 * tables hold at the time. A node with a zero in one of its four entries counts as not defined and
 * is left out of spectra.
 */
#include "technique/ac_frequency_grid.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

// Stored samples per period where the clock can no longer give 126 (decade 9 from point
// 15, the even points of decades 10 and 11).
constexpr std::int32_t kDecade9High[9] = {122, 114, 102, 94, 86, 78, 70, 62, 58};
// Indexed by point / 2; the odd points of decades 10 and 11 get no samples and so stay undefined.
constexpr std::int32_t kDecade10Even[12] = {54, 42, 34, 30, 22, 18, 14, 14, 14, 10, 10, 10};
constexpr std::int32_t kDecade11Even[6] = {10, 10, 10, 6, 6, 6};

// The top of decade 11 (even points 12-22) is set by hand: samples per period, divider.
struct FixedNode {
    int point;
    std::int32_t samples;
    std::int32_t slice;
};
// With count and divisor 1, points 12 to 22 give 307200, 307200, 460800, 1382400, 691200 and
// 921600 Hz, so point 18 lies above both 20 and 22.
constexpr FixedNode kDecade11Fixed[] = {{12, 6, 3}, {14, 6, 3}, {16, 6, 2}, {18, 4, 1}, {20, 4, 2}, {22, 6, 1}};

std::int32_t countOf(int d, int p)
{
    if (d <= 6)
        return 16;
    if (d == 7)
        return p < 12 ? 8 : 4;
    if (d == 8)
        return p < 12 ? 2 : 1;
    return 1;
}

std::int32_t divisorOf(int d, float f)
{
    // At 0.1 Hz (decade 5, point 0) this is floor(1250 / 100) = 12; from decade 7 up it stays 1.
    double v = 1;
    if (d <= 5)
        v = std::floor(1250.0 / (1000.0 * f));
    else if (d == 6)
        v = std::floor(1250.0 / (126.0 * f));
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(v));
}

// Samples per period of a computed node; 0 where the node is not computed.
std::int32_t samplesOf(int d, int p)
{
    if (d <= 5)
        return 1000;
    if (d <= 8 || (d == 9 && p <= 14))
        return 126;
    if (d == 9)
        return kDecade9High[p - 15];
    if (d == 10 && p % 2 == 0)
        return kDecade10Even[p / 2];
    if (d == 11 && p % 2 == 0 && p <= 10)
        return kDecade11Even[p / 2];
    return 0;
}

} // namespace

float AcNominalFrequency(int decade, int point)
{
    return static_cast<float>(std::pow(10.0, decade - 6) * std::pow(10.0, point / 24.0));
}

bool AcNodeDefined(int decade, int point)
{
    if (decade < 0 || decade >= kAcDecades || point < 0 || point >= kAcPointsPerDecade)
        return false;
    const int i = acNode(decade, point);
    return gAcPointsPerPeriod[i] > 0 && gAcSlice[i] > 0 && gAcCount[i] > 0 && gAcDivisor[i] > 0;
}

float AcRealFrequency(int decade, int point)
{
    if (!AcNodeDefined(decade, point))
        return 0;
    const int i = acNode(decade, point);
    return static_cast<float>(kAcBaseClock / (static_cast<double>(gAcPointsPerPeriod[i]) * gAcSlice[i]) /
                              (static_cast<double>(gAcCount[i]) * gAcDivisor[i]));
}

std::int32_t BuildAcFrequencyGrid()
{
    // Cleared first, because nodes without samples are passed over below and must read as
    // undefined.
    gAcPointsPerPeriod.fill(0);
    gAcSlice.fill(0);
    std::int32_t largest = 0;
    for (int d = 0; d < kAcDecades; ++d)
        for (int p = 0; p < kAcPointsPerDecade; ++p) {
            const int i = acNode(d, p);
            const float f = AcNominalFrequency(d, p);
            gAcCount[i] = countOf(d, p);
            gAcDivisor[i] = divisorOf(d, f);
            const std::int32_t samples = samplesOf(d, p);
            if (samples == 0)
                continue;
            gAcPointsPerPeriod[i] = samples;
            // For 1 Hz (decade 6, point 0): 5529600 / 126 / (16 * 9) = 304.76, so the divider is
            // 304 and the real frequency about 1.0025 Hz. At 0.1 Hz the float lies just above 0.1,
            // which turns an exact 288 into 287.
            const double slice = std::floor(kAcBaseClock / (static_cast<double>(f) * samples) /
                                            (static_cast<double>(gAcCount[i]) * gAcDivisor[i]));
            gAcSlice[i] = slice > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(slice);
            largest = std::max(largest, gAcSlice[i]);
        }
    // Runs after the loop, which has already set count and divisor for these nodes.
    for (const FixedNode& n : kDecade11Fixed) {
        gAcPointsPerPeriod[acNode(11, n.point)] = n.samples;
        gAcSlice[acNode(11, n.point)] = n.slice;
    }
    return largest;
}

std::vector<AcNode> AcFrequencyNodes(float low, float high, const std::array<std::int32_t, 15>& bandPoints)
{
    if (low > high)
        std::swap(low, high);
    const AcNode top1{11, 22}, top2{11, 18};
    std::vector<AcNode> nodes;
    for (int band = 0; band <= 11; ++band) {
        // The whole-number step can give more points than asked: 7 points give step 3 and so 8
        // points, and 13 or more give all 24.
        const int step = kAcPointsPerDecade / std::clamp<std::int32_t>(bandPoints[band], 1, kAcPointsPerDecade);
        for (int point = 0; point < kAcPointsPerDecade; point += step) {
            const AcNode n{band, point};
            if (n == top1 || n == top2 || !AcNodeDefined(band, point))
                continue;
            const float f = AcRealFrequency(band, point);
            if (low <= f && f <= high)
                nodes.push_back(n);
        }
    }
    // Only high is compared here. 921600 goes in before 1382400 to keep the order ascending,
    // although its point number is larger.
    if (high >= 921600)
        nodes.push_back(top1);
    if (high >= 1382400)
        nodes.push_back(top2);
    return nodes;
}

} // namespace kvn
