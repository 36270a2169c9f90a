/*
 * Checks, row by row, how the sampling plan is worked out for time, sweep and pulse techniques.
 * Each table-driven test fills a fresh TechnicPara with inputs, runs one calculation on it and
 * compares the fields written back into the same object: rate, factors, counts and duration.
 * Refusals are judged by the returned bool plus the message caught in ScriptedMessages, though
 * calcSamplePulse takes no message sink. The last test goes through the global entry point
 * instead, which works on gTechnicPara and on the sink that UserMessages currently holds.
 */
#include "technique/sample_plan.h"

#include "core/user_messages.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kvn;

namespace {

struct Told {
    QString text, title;
};

std::optional<Told> lastMessage(const ScriptedMessages& m)
{
    // back() needs at least one element, so silence is reported as nullopt, which the tests use to
    // assert that no message appeared.
    if (m.shown.empty())
        return std::nullopt;
    return Told{m.shown.back().text, m.shown.back().title};
}

} // namespace

TEST(CalcSampleTime, WorkedCases)
{
    // The rows tie the outputs together: over is the period in ms rounded to a whole number and at
    // least 1, and rate is over divided by the period. For 0.0025 s that is 2 / 0.0025 = 800 per
    // second, so rounding changes the rate and not the sample period.
    struct Case {
        float periodP;
        std::int32_t samples;
        bool ok;
        std::int32_t over;
        float rate;
        // The rows expect 16 at 1000/s and below and no more than 8 above that, lowered further
        // until factor × samples fits in 65535. At 0.0005 s, 10000 samples allow 4 (40000).
        std::int32_t pre;
        const char* messageEnd; // nullptr: no message
    } cases[] = {
        {0.001f, 100000, true, 1, 1000, 16, nullptr},  // whole ms: the 65000 bound does not apply
        {0.0025f, 1000, true, 2, 800, 16, nullptr},    // 2.5 rounds to the even 2
        {0.0015f, 1000, true, 2, float(2 / 0.0015), 8, nullptr},
        {0.0005f, 10000, true, 1, 2000, 4, nullptr},   // 8 × 10000 > 65535 → 4
        {0.0001f, 60000, true, 1, 10000, 1, nullptr},  // 0.1 rounds to 0, raised to 1
        {0.0001f, 70000, false, 1, 10000, 1, "当前总采样点数 = 70000"},
        {0.00005f, 65000, true, 1, 20000, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.periodP << " s, " << c.samples << " samples");
        TechnicPara p;
        p.piperiodP = c.periodP;
        p.NumSaInCurve = c.samples;
        ScriptedMessages m;
        EXPECT_EQ(calcSampleTime(p, m), c.ok);
        // The plan fields are compared for the refused row too: 70000 samples still expect rate
        // 10000 and factor 1, so a refusal does not leave them blank.
        EXPECT_EQ(p.NumOverSample, c.over);
        EXPECT_FLOAT_EQ(p.piRatioConvert, c.rate);
        EXPECT_EQ(p.NumPreSample, c.pre);
        auto told = lastMessage(m);
        EXPECT_EQ(told.has_value(), c.messageEnd != nullptr);
        // The EXPECT above does not stop the row, so told must be tested again before it is
        // dereferenced.
        if (told && c.messageEnd) {
            EXPECT_TRUE(told->text.startsWith(QStringLiteral("当采样周期<0.001S时，总采样点数不得大于65000点。")));
            EXPECT_TRUE(told->text.endsWith(QString::fromUtf8(c.messageEnd))) << told->text.toStdString();
            EXPECT_TRUE(told->title.isEmpty());
        }
    }
}

TEST(CalcSampleSweep, WorkedCases)
{
    // The sample interval is increment / rate. Factory row: 0.001 / 0.05 = 20 ms, 0.8 / 0.001 =
    // 800 steps per segment, 801 samples with the starting point, and 801 × 0.02 = 16.02 s. The
    // cyclic row counts the starting point once: 8 × 400 + 1 = 3201.
    struct Case {
        const char* what;
        float rate, increment, init, final;
        // With e2 set, 2 / 0.001 = 2000/s is already refused, while rows with e2 at 0 are accepted
        // up to 62500/s.
        std::int32_t segments, e2;
        bool ok;
        std::int32_t over;
        float convert;
        // The refusals leave different traces. A rate that is too fast or too slow stops with pre,
        // counts and duration still 0, while the buffer refusal at 65536 samples comes after they
        // are filled in, so pre is 16 there.
        std::int32_t pre, perSegment, inCurve;
        float timeAll;
        const char* message; // expected text, nullptr for none
        const char* title;
    } cases[] = {
        {"factory linear sweep", 0.05f, 0.001f, -0.2f, 0.6f, 1, 0, true, 20, 1000, 16, 800, 801, 16.02f, nullptr, nullptr},
        {"1000 V/s", 1000, 0.001f, -0.2f, 0.6f, 1, 0, false, 1, 1000000, 0, 0, 0, 0,
         "请: 减小<扫描速率> 或 增加<采样间隔>  2倍。", "参数不匹配"},
        {"E2 above 1000/s", 2, 0.001f, -0.2f, 0.6f, 1, 1, false, 1, 2000, 0, 0, 0, 0,
         "请: 减小<扫描速率> 或 增加<采样间隔>  2倍。", "参数不匹配"},
        {"62500 takes factor 1", 62.5f, 0.001f, -0.2f, 0.6f, 1, 0, true, 1, 62500, 1, 800, 801, 0.012816f, nullptr, nullptr},
        {"31250 takes factor 2", 31.25f, 0.001f, -0.2f, 0.6f, 1, 0, true, 1, 31250, 2, 800, 801, 0.025632f, nullptr, nullptr},
        {"15625 takes factor 4", 15.625f, 0.001f, -0.2f, 0.6f, 1, 0, true, 1, 15625, 4, 800, 801, 0.051264f, nullptr, nullptr},
        {"65535 buffered samples pass, factor to 1", 1000, 0.5f, 0, 32767, 1, 0, true, 1, 2000, 1, 65534, 65535, 32.7675f, nullptr, nullptr},
        {"65536 buffered samples refused", 1000, 0.5f, 0, 32767.5f, 1, 0, false, 1, 2000, 16, 65535, 65536, 32.768f,
         "总采样点数 = 65536。在非实时传输模式下，总采样点数不得超过65535。请降低<扫描速率>或增大<采样间隔>。", ""},
        {"too slow", 1e-4f, 1, -0.2f, 0.6f, 1, 0, false, 10000000, 1000, 0, 0, 0, 0,
         "<扫描速率>过低、<采样间隔>过大。", "参数不匹配"},
        {"cyclic, 8 segments", 0.1f, 0.002f, -0.2f, 0.6f, 8, 0, true, 20, 1000, 16, 400, 3201, 64.02f, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TechnicPara p;
        p.piRatioScan = c.rate;
        p.piEvIncrement = c.increment;
        p.piEvInit = c.init;
        p.piEvFinal = c.final;
        p.plnumsegment = c.segments;
        p.NumE2Mode = c.e2;
        ScriptedMessages m;
        EXPECT_EQ(calcSampleSweep(p, p.piRatioScan, p.piEvIncrement, m), c.ok);
        EXPECT_EQ(p.NumOverSample, c.over);
        EXPECT_FLOAT_EQ(p.piRatioConvert, c.convert);
        // In the three rows named after a factor, rate × pre comes to 62500 each time: 62500 × 1,
        // 31250 × 2 and 15625 × 4.
        EXPECT_EQ(p.NumPreSample, c.pre);
        EXPECT_EQ(p.NumSaPerSegment, c.perSegment);
        // The starting point counts against the buffer: 32767 / 0.5 + 1 = 65535 is accepted, and a
        // final value of 32767.5 gives 65536, which is refused.
        EXPECT_EQ(p.NumSaInCurve, c.inCurve);
        EXPECT_FLOAT_EQ(p.TimeAll, c.timeAll);
        auto told = lastMessage(m);
        // ASSERT ends the test on a mismatch, so inside the if below c.message is known to be set
        // as well.
        ASSERT_EQ(told.has_value(), c.message != nullptr);
        if (told) {
            EXPECT_EQ(told->text, QString::fromUtf8(c.message));
            EXPECT_EQ(told->title, QString::fromUtf8(c.title));
        }
    }
}

TEST(CalcSamplePulse, RateFromTheSamplingWidthAndWholeConversions)
{
    // Widths come back as whole conversions at the chosen rate. In the 2000/s row 0.0107 × 2000 =
    // 21.4 becomes 21, and 21 / 2000 = 0.0105 s. At 40000/s the sampling width of 0.00001 s is 0.4
    // of a conversion and comes back as 0.
    struct Case {
        const char* what;
        std::int32_t technic;
        // presetRate matters to the row for technique 27, which keeps it along with its widths.
        // The other rows start from 0 and get their rate from periodS.
        float periodS, period1, period2, periodP, presetRate;
        float rate, p1, p2, pS;
        std::int32_t pre, perSegment, inCurve;
        float timeAll;
    } cases[] = {
        {"differential pulse example", 41, 0.01f, 0.06f, 0.04f, 0.1f, 0, 1000, 0.06f, 0.04f, 0.01f, 16, 200, 201, 20.1f},
        {"0.5 ms needs 2000/s", 41, 0.0005f, 0.0107f, 0.04f, 0.1f, 0, 2000, 0.0105f, 0.04f, 0.0005f, 1, 200, 201, 20.1f},
        {"0.2 ms needs 10000/s", 41, 0.0002f, 0.06f, 0.04f, 0.1f, 0, 10000, 0.06f, 0.04f, 0.0002f, 1, 200, 201, 20.1f},
        {"40000/s stays though too fast", 41, 0.00001f, 0.06f, 0.04f, 0.1f, 0, 40000, 0.06f, 0.04f, 0, 1, 200, 201, 20.1f},
        {"27 keeps its rate and widths", 27, 0.0005f, 0.0107f, 0.01f, 0.02f, 1000, 1000, 0.0107f, 0.01f, 0.0005f, 16, 200, 201, 4.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TechnicPara p;
        p.plnumtechnic = c.technic;
        p.piperiods = c.periodS;
        p.piperiod1 = c.period1;
        p.piperiod2 = c.period2;
        p.piperiodP = c.periodP;
        p.piRatioConvert = c.presetRate;
        p.piEvInit = -0.2f;
        p.piEvFinal = 0.6f;
        p.piEvIncrement = 0.004f;
        p.plnumsegment = 1;
        ASSERT_TRUE(calcSamplePulse(p));
        EXPECT_EQ(p.piRatioConvert, c.rate);
        EXPECT_FLOAT_EQ(p.piperiod1, c.p1);
        EXPECT_FLOAT_EQ(p.piperiod2, c.p2);
        EXPECT_FLOAT_EQ(p.piperiods, c.pS);
        EXPECT_EQ(p.NumPreSample, c.pre);
        EXPECT_EQ(p.NumOverSample, 1);
        EXPECT_EQ(p.NumSaPerSegment, c.perSegment);
        EXPECT_EQ(p.NumSaInCurve, c.inCurve);
        // Duration is samples × periodP: 0.8 / 0.004 = 200 steps make 201 samples, so 20.1 s at
        // 0.1 s each and 4.02 s at 0.02 s.
        EXPECT_FLOAT_EQ(p.TimeAll, c.timeAll);
    }
}

TEST(CheckPulseBuffer, BufferBoundAndPreSampling)
{
    // The factor grows by doubling. With 10000 samples, 1 × 10000 and 2 × 10000 lie under 32768,
    // so it goes on to 4, where 40000 stops it. With just 50 samples the rate sets the ceiling
    // instead: 16 at 2000/s, 8 at 4000/s, 4 at 10000/s, 2 at 20000/s and 1 at 40000/s.
    struct Case {
        float rate, period1, period2;
        std::int32_t samples, preBefore;
        bool ok;
        std::int32_t preAfter;
        const char* message;
    } cases[] = {
        {1000, 1, 1, 1000000, 16, true, 16, nullptr},   // real-time transfer: no bound
        {2000, 0, 0.0005f, 65536, 1, true, 1, nullptr}, // exactly the buffer
        {2000, 0, 0.0005f, 65537, 1, false, 1,
         "非实时传输模式。数据采集量 = 65537，已超出缓冲区(65536)。请缩小扫描范围、减小方波频率、增大电位增量、增大采样宽度。"},
        {2000, 0.0005f, 0.0005f, 50, 1, true, 16, nullptr},
        {4000, 0.00025f, 0.00025f, 50, 1, true, 8, nullptr},
        {10000, 0.0001f, 0.0001f, 50, 1, true, 4, nullptr},
        {20000, 0.0001f, 0.0001f, 50, 1, true, 2, nullptr},
        {40000, 0.0001f, 0.0001f, 50, 1, true, 1, nullptr},
        {2000, 0, 0.0005f, 10000, 1, true, 4, nullptr}, // 4 × 10000 reaches 32768
        {2000, 0.0005f, 0.0005f, 50, 0, true, 16, nullptr}, // a factor left at 0 still doubles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s, " << c.samples << " samples");
        TechnicPara p;
        p.piRatioConvert = c.rate;
        p.piperiod1 = c.period1;
        p.piperiod2 = c.period2;
        p.NumSaInCurve = c.samples;
        p.NumPreSample = c.preBefore;
        ScriptedMessages m;
        EXPECT_EQ(checkPulseBuffer(p, m), c.ok);
        EXPECT_EQ(p.NumPreSample, c.preAfter);
        auto told = lastMessage(m);
        ASSERT_EQ(told.has_value(), c.message != nullptr);
        if (told) {
            EXPECT_EQ(told->text, QString::fromUtf8(c.message));
            EXPECT_TRUE(told->title.isEmpty());
        }
    }
}

// A zero period, rate or increment has no plan: refused quietly before anything divides by it.
TEST(SamplePlan, ZeroInputsAreRefused)
{
    // One sink collects from the calls that take one, so the emptiness check at the end covers
    // them together.
    ScriptedMessages m;
    TechnicPara p;
    p.NumSaInCurve = 100;
    EXPECT_FALSE(calcSampleTime(p, m));
    EXPECT_EQ(p.piRatioConvert, 0.0f);

    p = TechnicPara{};
    p.piEvIncrement = 0.001f;
    p.piEvFinal = 0.6f;
    p.plnumsegment = 1;
    EXPECT_FALSE(calcSampleSweep(p, 0, 0.001f, m));
    EXPECT_FALSE(calcSampleSweep(p, 0.05f, 0, m));
    // The increment reaches the sweep both as an argument and in the parameter set. This zeroes
    // the stored one alone, which must be enough for a refusal.
    p.piEvIncrement = 0;
    EXPECT_FALSE(calcSampleSweep(p, 0.05f, 0.001f, m));
    EXPECT_EQ(p.NumSaInCurve, 0);

    p = TechnicPara{};
    p.plnumtechnic = 21;
    p.piperiods = 0.004f;
    p.piEvFinal = 0.6f;
    p.plnumsegment = 1;
    EXPECT_FALSE(calcSamplePulse(p)); // zero increment
    p.piEvIncrement = 0.002f;
    p.piperiods = 0;
    EXPECT_FALSE(calcSamplePulse(p)); // zero sampling width
    EXPECT_EQ(p.piRatioConvert, 0.0f);
    EXPECT_TRUE(m.shown.empty());
}

TEST(SamplePlan, GlobalEntryPointsWorkOnTheParameterSet)
{
    ScriptedMessages m;
    // CalcSampleSweep has no sink argument, so its message goes to the current one. m is local, so
    // the pointer must be cleared before the test returns; the checks are EXPECT, which let the
    // run reach that line.
    UserMessages::setCurrent(&m);
    gTechnicPara = TechnicPara{};
    gTechnicPara.piRatioScan = 0.05f;
    gTechnicPara.piEvIncrement = 0.001f;
    gTechnicPara.piEvInit = -0.2f;
    gTechnicPara.piEvFinal = 0.6f;
    gTechnicPara.plnumsegment = 1;
    EXPECT_TRUE(CalcSampleSweep(gTechnicPara.piRatioScan, gTechnicPara.piEvIncrement));
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 801);
    gTechnicPara.piRatioScan = 1000;
    EXPECT_FALSE(CalcSampleSweep(gTechnicPara.piRatioScan, gTechnicPara.piEvIncrement));
    // 1000 / 0.001 is a million conversions per second, hence the refusal. A total of one message
    // also shows that the accepted call before it was silent.
    EXPECT_EQ(m.shown.size(), 1u);
    UserMessages::setCurrent(nullptr);
}
