/*
 * Checks how one impedance point is evaluated and how the range and the next point are chosen, on
 * made-up waveforms with known answers. The fixture supplies tables, references and state, and env
 * ties them to the functions under test. A test writes a cosine into the block, calls
 * CalcImpedancePoint and reads admittance and phase from the state; the range tests set the
 * waveform's extremes directly and call ImpedanceRangeControl. Rows of one test share the state,
 * so whatever matters to a row is set again. The helpers for phases, ranges and band codes are
 * tested without the fixture.
 */
#include "run/phases/impedance_point.h"

#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kvn;
using namespace kvn::run;
using service::CalibReference;
using service::calIndex;
using R = CalibReference;

namespace {

constexpr double kPi = 3.14159265358979;

struct PointTest : ::testing::Test {
    PointTest()
    {
        fillAcWaveTables(wave);
        for (auto& t : ref.modulus)
            t.fill(1);
        // With 0.5 a current of peak A reads as A over the voltage peak: the correlation gives A /
        // 2, and (A / 2) / (0.5 x 0.01) = A / 0.01.
        ref.mod(R::R1000).fill(0.5f);
        ref.gImpeCalVersion = 3;
        DeriveImpedanceRefTables(ref, derived);
        table.mFreqPtBand[0] = table.mFreqPtBand[1] = 9;
        table.mFreqPtPoint[0] = table.mFreqPtPoint[1] = 4;
        table.mLastPoint = 1;
        s.mPeriods = 3;
        s.mAcPeak = 0.01f;
        env.instrumentVersion = 2;
    }

    // Periods of A cos(2 pi (j + N \ 4) / N + theta) + dc from index 1, the layout of the
    // block: the instrument's samples lag the excitation by a quarter period, so theta is
    // the phase the correlation reads.
    void fillBlock(int n, int periods, double amplitude, double theta, double dc = 0)
    {
        // The quarter period is an integer division, 31 for 126 points and not 31.5, and the
        // expected phase uses the same truncated shift. Index 0 is not written; samples start at
        // 1.
        blk.mPointsPerPeriod = n;
        for (int g = 0; g < periods * n; ++g)
            block[g + 1] = static_cast<float>(amplitude * std::cos(2 * kPi * (g + n / 4) / n + theta) + dc);
    }

    // The admittance and phase of the evaluated periods by a plain single-bin DFT.
    std::pair<double, double> dft(int n, int first, int periods)
    {
        // Correlates with an unshifted cosine and sine, so the phase returned is theta plus 2 pi
        // (n / 4) / n, and the modulus is half the peak. Over whole periods the dc part cancels.
        double re = 0, im = 0;
        for (int i = first; i < first + periods; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = block[i * n + j + 1];
                re += x * std::cos(2 * kPi * j / n);
                im -= x * std::sin(2 * kPi * j / n);
            }
        re /= n * periods;
        im /= n * periods;
        return {std::hypot(re, im), std::atan2(im, re)};
    }

    ImpedanceBlock blk;
    std::vector<float>& block = blk.mWaveBlock;
    AcWaveTables wave;
    service::ImpedanceReference ref;
    DerivedImpedanceRef derived;
    setup::SetupGlobals globals;
    FrequencyPointTable table;
    ImpedancePointState s;
    std::int32_t deBiasCode = 32768; // the acquisition's
    // Refers to the members above instead of copying them: a test changes deBiasCode or a
    // reference value and the next call works with it.
    ImpedanceEnv env{blk, wave, ref, derived, globals, deBiasCode, &table};
};

} // namespace

TEST_F(PointTest, CorrelationAgreesWithASingleBinDft)
{
    struct Row {
        int n, band;
        double amplitude, theta, dc;
    } rows[] = {{1000, 3, 1e-4, 0.3, 0}, {126, 7, 2e-5, -1.1, 1e-6}, {10, 10, 5e-3, 0.7, 0}, {4, 11, 1e-3, -0.2, 0},
                {58, 9, 3e-7, 1.2, -1e-7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        ref.gImpeCalVersion = 1;
        ref.mod(R::R1000)[calIndex(r.band, 4)] = 0.5f;
        ref.pha(R::R1000)[calIndex(r.band, 4)] = 0;
        table.mFreqPtBand[0] = r.band;
        // The first period of bands 5 and up is discarded: make it wrong.
        fillBlock(r.n, 4, r.amplitude, r.theta, r.dc);
        // Below band 5 the evaluation starts with the first period, from 5 on with the second.
        // Four periods are written and three evaluated, so both cases have enough samples.
        const int first = r.band < 5 ? 0 : 1;
        if (first == 1)
            for (int j = 1; j <= r.n; ++j)
                block[j] = 1;
        ASSERT_FALSE(CalcImpedancePoint(s, env, 0));
        const auto [m, phi] = dft(r.n, first, 3);
        // Quarter-period shift of the references: the phase of cos(u + theta) reads theta.
        const double shift = 2 * kPi * (r.n / 4) / r.n;
        EXPECT_NEAR(s.mImpeY[0], m / (0.5 * s.mAcPeak), m / s.mAcPeak * 1e-4);
        EXPECT_NEAR(m, r.amplitude / 2, r.amplitude * 1e-5);
        // The remainder folds the phase into a quarter turn either way and would hide an error of
        // pi; the comparison with theta below catches that.
        EXPECT_NEAR(s.mImpeY2[0], std::remainder(phi - shift, kPi), 1e-4);
        EXPECT_NEAR(s.mImpeY2[0], r.theta, 1e-4);
        EXPECT_NEAR(s.mDcLevel, r.dc, r.amplitude * 1e-5 + 1e-12);
        // Samples need not hit the crest. With four points per period the nearest can be 45
        // degrees off and read 0.707 of the peak, hence the wide tolerance.
        EXPECT_NEAR(s.mWaveMax, r.dc + r.amplitude * std::cos(0.0), r.amplitude * 0.3);
        EXPECT_EQ(s.mBand, r.band);
    }
}

TEST_F(PointTest, VersionOneDividesByTheThousandOhmPair)
{
    ref.gImpeCalVersion = 1;
    const int node = calIndex(9, 4);
    ref.mod(R::R1000)[node] = 0.47f;
    ref.pha(R::R1000)[node] = 0.05f;
    fillBlock(126, 4, 2e-4, 0.4);
    ASSERT_FALSE(CalcImpedancePoint(s, env, 0));
    // The peak of 2e-4 correlates to 1e-4, and 1e-4 / (0.47 x 0.01) = 0.0213. The phase of the
    // reference is subtracted, which leaves 0.35.
    EXPECT_NEAR(s.mImpeY[0], 1e-4 / (0.47 * 0.01), 1e-4 * 0.02);
    EXPECT_NEAR(s.mImpeY2[0], 0.4 - 0.05, 1e-4);
}

TEST_F(PointTest, VersionThreeCorrections)
{
    const int node = calIndex(9, 4);
    struct Row {
        const char* name;
        bool series, seriesOn, lowZ;
        double amplitude; // current peak for 0.01 V peak
        float m100, p100;
        double y, phase; // expected after the correction
    } rows[] = {
        // No series resistor, 2 kohm: u 20 -> factor 1, phase of 1000 ohm (0).
        {"plain, high", false, false, false, 5e-6, 1.1f, 0.02f, 1 / 2000.0, 0.3},
        // 200 ohm: u 2 -> factor (0.1 x 7 / 8 + 1), phase 0.75 x P100.
        {"plain, u 2", false, false, false, 5e-5, 1.1f, 0.02f, 1 / 200.0 / 1.0875, 0.3 - 0.75 * 0.02},
        // Searching on the large-current coding with flat references: R = the reading.
        {"searching", false, false, true, 0.01 / 3.21, 1, 0, 1 / 3.21, 0.3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        globals.gSeries100R = r.series ? -1 : 0;
        globals.gSeries100ROn = r.seriesOn ? -1 : 0;
        env.lowZCoding = r.lowZ;
        ref.mod(R::R100)[node] = r.m100;
        ref.pha(R::R100)[node] = r.p100;
        // The derived tables are computed from ref, so they are filled again once the row has
        // changed the 100 ohm pair.
        DeriveImpedanceRefTables(ref, derived);
        fillBlock(126, 4, r.amplitude, 0.3);
        ASSERT_FALSE(CalcImpedancePoint(s, env, 0));
        EXPECT_NEAR(s.mImpeY[0], r.y, r.y * 2e-4);
        EXPECT_NEAR(s.mImpeY2[0], r.phase, 2e-4);
    }
}

TEST_F(PointTest, SeriesResistorIsTakenOffTheRealPart)
{
    const int node = calIndex(9, 4);
    globals.gSeries100R = -1;
    ref.mod(R::R100)[node] = 0.9f;
    // 650 ohm measured with the 100 ohm in series: factor 0.9 + 550 x 0.1 / 900.
    fillBlock(126, 4, 0.01 / 650, 0);
    ASSERT_FALSE(CalcImpedancePoint(s, env, 0));
    // The factor is applied before the resistor is taken off: 650 x 0.9611 = 624.7, less 100
    // leaves about 524.7 ohm.
    const double c = 0.9 + 550 * 0.1 / 900;
    EXPECT_NEAR(1 / s.mImpeY[0], 650 * c - 100, 0.2);
    // Less than the series resistor: the real part stops at 1e-6 ohm, never negative.
    fillBlock(126, 4, 0.01 / 50, 0.2);
    ASSERT_FALSE(CalcImpedancePoint(s, env, 0));
    EXPECT_TRUE(std::isfinite(s.mImpeY[0]));
    EXPECT_GT(s.mImpeY[0], 0);
    // Cosine of the phase over the admittance is the real part of the impedance. At phase 0.2 an
    // imaginary part remains, which keeps the modulus above zero and its inverse finite.
    EXPECT_NEAR(std::cos(s.mImpeY2[0]) / s.mImpeY[0], 1e-6, 1e-5);
}

TEST_F(PointTest, CalibrationWritesThePairOfTheResistor)
{
    env.calibration = true;
    std::vector<float> workY(10), workY2(10);
    const int node = calIndex(9, 4);
    struct Row {
        std::int32_t ohm;
        R reference;
        // Half the current peak times the resistor over the voltage peak: 5e-6 x 1000 / 0.01 =
        // 0.5. The 100 ohm value is also divided by the 1000 ohm one: 0.05 / 0.5 = 0.1.
        double modulus;
    } rows[] = {{1000, R::R1000, 1e-5 / 2 * 1000 / 0.01}, {100, R::R100, 1e-5 / 2 * 100 / 0.01 / 0.5},
                {3, R::R3, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ohm);
        ref.gCalibRefOhm = r.ohm;
        // Set for each row, because the first row writes to this node and the 100 ohm row divides
        // by it.
        ref.mod(R::R1000)[node] = 0.5f;
        fillBlock(126, 4, 1e-5, -0.1);
        ASSERT_FALSE(CalcImpedancePoint(s, env, 0, &workY, &workY2));
        EXPECT_NEAR(ref.mod(r.reference)[node], r.modulus, r.modulus * 1e-4 + 1e-9);
        EXPECT_NEAR(ref.pha(r.reference)[node], -0.1, 1e-4);
        // The work arrays get the modulus times 100 and the phase with its sign turned: 0.5
        // becomes 50, -0.1 becomes 0.1.
        EXPECT_NEAR(workY[0], r.modulus * 100, r.modulus * 1e-2 + 1e-7);
        EXPECT_NEAR(workY2[0], 0.1, 1e-4);
    }
    // An ohm value of no reference stores nothing.
    const auto before = ref.modulus;
    ref.gCalibRefOhm = 50;
    ASSERT_FALSE(CalcImpedancePoint(s, env, 0, &workY, &workY2));
    EXPECT_EQ(ref.modulus, before);
}

TEST_F(PointTest, IndicesOutsideTheirTablesEndTheRunInsteadOfReading)
{
    fillBlock(126, 4, 1e-5, 0);
    // True means that the run has to end. Band, point and periods are put back before the next
    // value is tried, so no check passes because of an earlier one.
    EXPECT_TRUE(CalcImpedancePoint(s, env, 361));
    EXPECT_TRUE(CalcImpedancePoint(s, env, -1));
    table.mFreqPtBand[0] = 15;
    EXPECT_TRUE(CalcImpedancePoint(s, env, 0));
    table.mFreqPtBand[0] = 9;
    table.mFreqPtPoint[0] = 24;
    EXPECT_TRUE(CalcImpedancePoint(s, env, 0));
    table.mFreqPtPoint[0] = 4;
    s.mPeriods = 1000; // 1001 periods of 126 do not fit the block
    EXPECT_TRUE(CalcImpedancePoint(s, env, 0));
    s.mPeriods = 3;
    blk.mPointsPerPeriod = 130; // no reference column
    EXPECT_TRUE(CalcImpedancePoint(s, env, 0));
    s.mImpeRangeIndex = 42;
    std::int32_t p = 0;
    EXPECT_TRUE(ImpedanceRangeControl(s, env, p).fault);
    EXPECT_EQ(p, 0);
}

TEST(PhaseHelpers, HyperbolaLadderAndLines)
{
    // Through its three points; a flat or degenerate set gives y2.
    EXPECT_NEAR(PhaseHyperbolaFit(0, 17, -0.3f, 20, -0.2f, 25, -0.15f, 17), -0.3f, 1e-5);
    EXPECT_NEAR(PhaseHyperbolaFit(0, 17, -0.3f, 20, -0.2f, 25, -0.15f, 20), -0.2f, 1e-5);
    EXPECT_NEAR(PhaseHyperbolaFit(0, 17, -0.3f, 20, -0.2f, 25, -0.15f, 25), -0.15f, 1e-5);
    EXPECT_FLOAT_EQ(PhaseHyperbolaFit(0, 17, -0.2f, 20, -0.2f, 25, -0.1f, 22), -0.2f);
    EXPECT_FLOAT_EQ(PhaseHyperbolaFit(0, 17, -0.3f, 17, -0.2f, 17, -0.1f, 22), -0.2f);
    float p1000 = -0.1f;
    // The step from the 100 to the 1000 ohm phase is 0.4. The ladder overshoots: a quarter of the
    // step at 150 ohm, 7/8 at 375, 5/4 at 500, and the 1000 ohm phase itself at 900.
    EXPECT_FLOAT_EQ(PhaseLadder100(9, -0.5f, p1000, 50), -0.5f);
    EXPECT_FLOAT_EQ(PhaseLadder100(9, -0.5f, p1000, 900), -0.1f);
    EXPECT_NEAR(PhaseLadder100(9, -0.5f, p1000, 150), -0.5f + 0.1f, 1e-6);
    EXPECT_NEAR(PhaseLadder100(9, -0.5f, p1000, 500), -0.5f + 0.5f, 1e-6); // 5/4 of the step
    EXPECT_NEAR(PhaseLadder100(9, -0.5f, p1000, 375), -0.5f + 0.2f + 0.15f, 1e-6);
    float y1 = 0.2f, y2 = -0.1f;
    // The signs differ here, and y1 is moved down by pi before the mean is taken: (-2.9416 - 0.1)
    // / 2 = -1.5208. The moved value is written back to the caller's variable.
    EXPECT_NEAR(InterpolatePhase(0, y1, 1, y2, 0.5f), ((0.2 - kPi) + -0.1) / 2, 1e-6);
    EXPECT_NEAR(y1, 0.2 - kPi, 1e-6);
    EXPECT_FLOAT_EQ(InterpolateLinear(1, 2, 3, 6, 2), 4);
}

TEST(ImpeRanges, TableAndIndex)
{
    const auto t = ImpeRangeTable();
    // The checked entries fit steps of 1, 2 and 5, three to a decade: 19 = 6 x 3 + 1 gives 2e-12 x
    // 1e6 = 2e-6.
    EXPECT_EQ(t[0], 1e-12f);
    EXPECT_EQ(t[19], 2e-6f);
    EXPECT_EQ(t[41], 50.0f);
    EXPECT_EQ(ImpeRangeIndexOf(0.0002f), 25);
    EXPECT_EQ(ImpeRangeIndexOf(0.002f), 28);
    // A value between two entries has no index; it is not rounded to a neighbour.
    EXPECT_FALSE(ImpeRangeIndexOf(0.0003f));
}

TEST(AcBandCode, ByFrequencyAndRegisters)
{
    struct Row {
        float f;
        // A limit belongs to the higher band: 10000 gives code 1, 9999 code 2. The two selectors
        // agree down to 1000, differ by one from 999 to 10, and meet again at 4 below that.
        std::int32_t v3, v1;
    } rows[] = {{100000, 1, 1}, {10000, 1, 1}, {9999, 2, 2}, {1000, 2, 2}, {999, 2, 3},
                {100, 2, 3},    {99, 3, 4},     {10, 3, 4},   {9.9f, 4, 4}};
    for (const Row& r : rows) {
        EXPECT_EQ(SelectAcBandCode3(r.f), r.v3) << r.f;
        EXPECT_EQ(SelectAcBandCode(r.f), r.v1) << r.f;
    }
    setup::ABoardImage image;
    SetAcBandCode(image, 4);
    EXPECT_EQ(image.reg[12], 84);
    EXPECT_EQ(image.reg[13], 99);
    EXPECT_EQ(image.reg[15], 145);
    SetAcBandCode(image, 2);
    EXPECT_EQ(image.reg[12], 82);
    EXPECT_EQ(image.reg[13], 97);
    EXPECT_EQ(image.reg[15], 144);
    // Cleared so that the 144 below shows that code 7 writes this register. Register 12 reads 82,
    // as with code 2.
    image.reg[15] = 0;
    SetAcBandCode(image, 7);
    EXPECT_EQ(image.reg[15], 144);
    EXPECT_EQ(image.reg[12], 82);
}

TEST_F(PointTest, RangeControlDecisions)
{
    struct Row {
        const char* name;
        std::int32_t p;
        float max, min; // of the waveform, in parts of the range
        bool autoRange, hold;
        std::int32_t deBias;
        std::int32_t index;
        // An unchanged p means that the point is measured again, one more that it is accepted.
        // Point 5 is accepted even at 0.05 of the range, which then only drops for the next point;
        // point 0 is repeated at 0.2.
        std::int32_t wantP, wantIndex;
        bool ok;
    } rows[] = {
        {"fits", 5, 0.5f, -0.5f, true, false, 30000, 30, 6, 30, true},
        {"over: again one range up", 5, 0.95f, -0.5f, true, false, 30000, 30, 5, 31, true},
        {"over at the upper limit", 5, 0.95f, -0.5f, true, false, 30000, 38, 5, 38, true},
        {"over, saturated de-bias", 5, 0.95f, -0.5f, true, false, 65535, 30, 5, 31, false},
        {"unticked: accepted, range kept", 5, 0.95f, -0.5f, false, false, 30000, 30, 6, 30, true},
        {"held pointer", 5, 0.5f, -0.5f, true, true, 30000, 30, 5, 30, true},
        {"tiny: accepted, one range down", 5, 0.05f, -0.05f, true, false, 30000, 30, 6, 29, true},
        {"tiny at band 9's lower limit", 5, 0.05f, -0.05f, true, false, 30000, 18, 6, 18, true},
        {"small first point: again lower", 0, 0.2f, -0.2f, true, false, 30000, 30, 0, 29, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s.mImpeRangeIndex = r.index;
        const float range = s.mImpeRangeTable[r.index];
        s.mWaveMax = r.max * range;
        s.mWaveMin = r.min * range;
        deBiasCode = r.deBias;
        std::fill(s.mImpeY.begin(), s.mImpeY.end(), 0.001f);
        // The state is shared by the rows, so repeats counted in one must not use up those of the
        // next.
        s.mRangeRetries = 0;
        env.autoRange = r.autoRange;
        env.holdPointer = r.hold;
        for (int i = 0; i < 10; ++i)
            table.mFreqPtBand[i] = 9;
        std::int32_t p = r.p;
        const RangeDecision d = ImpedanceRangeControl(s, env, p);
        EXPECT_FALSE(d.fault);
        EXPECT_EQ(p, r.wantP);
        EXPECT_EQ(s.mImpeRangeIndex, r.wantIndex);
        EXPECT_EQ(d.ok, r.ok);
    }
}

TEST_F(PointTest, FirstPointOffsetIsMeasuredAgainAtMostSixTimes)
{
    env.autoRange = true;
    s.mImpeRangeIndex = 30;
    const float range = s.mImpeRangeTable[30];
    s.mWaveMax = 0.8f * range;
    s.mWaveMin = 0.2f * range; // mean 0.5 of the range: an offset
    deBiasCode = 30000;
    std::fill(s.mImpeY.begin(), s.mImpeY.end(), 0.001f);
    std::int32_t p = 0;
    int again = 0;
    // The waveform stays the same between calls, so the offset never settles and the seventh call
    // accepts the point only because the repeats are used up. The bound of 20 ends the loop if
    // that limit fails.
    while (p == 0 && again < 20) {
        ImpedanceRangeControl(s, env, p);
        if (p == 0)
            ++again;
    }
    EXPECT_EQ(again, 6);
    EXPECT_EQ(p, 1);
}

TEST_F(PointTest, SeriesResistorSwitchesInForAStrongFirstPoint)
{
    env.autoRange = true;
    env.instrumentVersion = 5;
    globals.gSeries100R = -1;
    s.mImpeRangeIndex = 27;
    const float range = s.mImpeRangeTable[27];
    s.mWaveMax = 0.5f * range;
    s.mWaveMin = -0.5f * range;
    deBiasCode = 30000;
    // About 33 ohm. With p still 0 after the call, the first point is measured again with the
    // resistor in the circuit.
    s.mImpeY[0] = 0.03f;
    std::int32_t p = 0;
    ImpedanceRangeControl(s, env, p);
    EXPECT_EQ(globals.gSeries100ROn, -1);
    EXPECT_EQ(p, 0);
    // Strong current: range raised to at least entry 25 and kept within 28.
    EXPECT_GE(s.mImpeRangeIndex, 25);
    EXPECT_LE(s.mImpeRangeIndex, 28);
    // Then the low-impedance coding follows the admittance.
    ImpedanceRangeControl(s, env, p);
    EXPECT_TRUE(globals.gImpeLowZRange);
}
