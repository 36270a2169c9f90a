// The data list: pages of fifty samples, and the title and row of a sample for the
// techniques whose columns differ.

#include "datafile/data_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kvn {
namespace {

// Parameters and sample arrays for one listing. The sample count is set in para and the arrays are
// sized to match, so a test may fill indexes below that count.
struct Curve {
    TechnicPara para;
    WorkCurves work;

    explicit Curve(std::int32_t technic, std::int32_t samples)
    {
        para.plnumtechnic = technic;
        para.plptwork = samples;
        ReDimCurveArrays(work, samples);
    }
};

QStringList lines(const QString& text)
{
    // Splitting text that ends in CR LF leaves an empty last piece. Taking it off both checks the
    // ending and leaves just the real lines.
    QStringList l = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.takeLast(), QString()) << "every line ends in CR LF";
    return l;
}

// The first column of every row after the title and the rule.
std::vector<int> rowNumbers(const QString& text)
{
    std::vector<int> n;
    const QStringList l = lines(text);
    // Starts at 2 to pass the title and the rule. Trimming comes first because some techniques pad
    // the number on the left, and the first field would then be empty.
    for (qsizetype i = 2; i < l.size(); ++i)
        n.push_back(l[i].trimmed().section(QLatin1Char(' '), 0, 0).toInt());
    return n;
}

// Both ends are included.
std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// Step 0 shows the first page, 1 the next and -1 the one before. A step past either end stays on
// the page shown: with 120 samples the pages are 0 to 49, 50 to 99 and 100 to 119, and a further 1
// repeats the last. Exactly 50 samples make one page, with no empty second one.
TEST(DataList, PagesOfFiftyHeldToTheSamples)
{
    struct Step {
        std::int16_t step;
        int first, last; // -1, -1: no rows
    };
    struct Case {
        std::int32_t samples;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {120, {{0, 0, 49}, {1, 50, 99}, {1, 100, 119}, {1, 100, 119}, {-1, 50, 99}, {-1, 0, 49}, {-1, 0, 49}}},
        {100, {{0, 0, 49}, {1, 50, 99}, {1, 50, 99}, {0, 0, 49}}},
        {50, {{1, 0, 49}, {-1, 0, 49}}},
        {51, {{1, 50, 50}}},
        {0, {{0, -1, -1}, {1, -1, -1}, {-1, -1, -1}}},
    };
    for (const Case& c : cases) {
        Curve curve(11, c.samples);
        DataList list(curve.para, curve.work);
        // The steps of a case share one list, so each starts from the page the one before left.
        for (const Step& s : c.steps) {
            const QString text = list.FillDataList(s.step);
            const std::vector<int> expected = s.first < 0 ? std::vector<int>{} : range(s.first, s.last);
            EXPECT_EQ(rowNumbers(text), expected) << c.samples << " samples, step " << s.step;
            // The page counts from 0 and stays at 0 when there are no rows.
            EXPECT_EQ(list.mListPage, s.first < 0 ? 0 : s.first / 50);
        }
    }
}

TEST(DataList, EmptyCurveShowsTitleAndRuleOnly)
{
    Curve curve(13, 0);
    DataList list(curve.para, curve.work);
    EXPECT_EQ(list.FillDataList(0),
              QStringLiteral("序号        电位(V)         电流(A)\r\n") + QString(111, QLatin1Char('-')) + QStringLiteral("\r\n"));
}

// Each case fills a single sample and compares the title and that sample's row in full, so column
// order, number format and derived values are all held.
TEST(DataList, TitleAndRowByTechnique)
{
    struct Case {
        std::int32_t technic;
        bool e2;
        int sample;
        std::function<void(Curve&, std::size_t)> fill;
        const char16_t* title;
        const char16_t* row;
    };
    // Sets the three usual channels of one sample; cases that need a parameter as well wrap it in
    // a lambda of their own.
    const auto xyy2 = [](float x, float y, float y2) {
        return [=](Curve& c, std::size_t i) {
            c.work.gWorkX[i] = x;
            c.work.gWorkY[i] = y;
            c.work.gWorkY2[i] = y2;
        };
    };
    // The nearest float is 1.57079625, slightly below π/2, so its cosine is about 7.54979E-8 and
    // not zero. At 100 Ohm the row of sample 120 therefore lists a real part of 7.549790E-6 and an
    // angle of -89.999996.
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {11, false, 3, xyy2(0.5f, 1.5e-6f, 9), u"序号        电位(V)         电流(A)", u"3        0.500        1.500000E-6"},
        {11, true, 3, xyy2(-0.1234567f, -1.5e-6f, -2.25e-7f),
         u"序号        电位(V)         电流(A)         E2电流(A)",
         u"3        -0.123457        -1.500000E-6        -2.250000E-7"},
        // The title of 66 has no E2 column, its rows have one.
        {66, true, 12, xyy2(1.2f, 2e-3f, 3e-3f), u"序号        时间(S)          电流(A)",
         u"12        1.200        2.000000E-3        3.000000E-3"},
        {52, true, 0, xyy2(2, 1e-4f, 2e-4f), u"序号        时间(S)          电量(C)         E2电量(C)",
         u"0        2.000        1.000000E-4        2.000000E-4"},
        {101, false, 1,
         [&](Curve& c, std::size_t i) {
             // The stored Y is the current density. Times 0.5 it gives the current 5E-4, and its
             // decimal logarithm is -3.
             c.para.piMultiArer = 0.5f;
             xyy2(0.1f, 1e-3f, 0)(c, i);
         },
         u"序号        电位(V)     电流(A)         电流密度(A/cm^2)     电流密度对数",
         u"1        0.100        5.000000E-4        1.000000E-3        -3.000000"},
        // A vanishing admittance lists |Z| as 1e9.
        {131, false, 7, xyy2(1000, 0, 0),
         u"序号     频率(Hz)      阻抗实部       阻抗虚部       导纳实部       导纳虚部      阻抗模(Ohm)     辐角(Deg)",
         u"  7    1.000000E+3    1.000000E+9    0.000000E+0    0.000000E+0    0.000000E+0    1.000000E+9    0.000000"},
        {131, false, 120, xyy2(10, 0.01f, halfPi),
         u"序号     频率(Hz)      阻抗实部       阻抗虚部       导纳实部       导纳虚部      阻抗模(Ohm)     辐角(Deg)",
         u"120    1.000000E+1    7.549790E-6    -1.000000E+2    7.549790E-10    -1.000000E-2    1.000000E+2    -89.999996"},
        {132, false, 2,
         [&](Curve& c, std::size_t i) {
             // The stored Y of 0.01 gives 1 / 0.01 = 100 Ohm. At 1000 Hz, 2π × 1000 × 100 is about
             // 628319, and its square is the last column, 3.947842E+11.
             c.para.FreqInit = 1000;
             xyy2(0.2f, 0.01f, -halfPi)(c, i);
         },
         u"序号      电位(V)      阻抗模(Ohm)    辐角(Deg)     1/Cs^2 (F^-2)",
         u"  2    2.000000E-1    1.000000E+2    89.999996    3.947842E+11"},
        {133, false, 4, xyy2(2.5f, 0.5f, -0.7853982f), u"序号      时间(S)      阻抗模(Ohm)    辐角(Deg)",
         u"  4    2.500000E+0    2.000000E+0    45.000001"},
        {161, false, 3,
         [&](Curve& c, std::size_t i) {
             // Time is the sample number times this period, 3 × 0.1 = 0.3; the 99 in X is not
             // shown. The voltage loses two markers of 100, from 203.5 to 3.5.
             c.para.piperiodP = 0.1f;
             xyy2(99, 203.5f, -1e-3f)(c, i);
         },
         u"序号        时间(S)          电压(V)          电流(A)", u"3        0.300        3.500000        -1.000000E-3"},
        {161, false, 4, xyy2(0, -150.25f, 0), u"序号        时间(S)          电压(V)          电流(A)",
         u"4        0.000        -50.250000        0.000000E+0"},
        // Markers are removed at most twice.
        {161, false, 5, xyy2(0, 305, 0), u"序号        时间(S)          电压(V)          电流(A)",
         u"5        0.000        105.000000        0.000000E+0"},
        // A capacitance below 1e-9 is taken as 1e-9.
        {171, false, 0,
         [&](Curve& c, std::size_t i) {
             // The row shows 1e-9 / (2π × 1000) = 1.591549E-13.
             c.para.FreqInit = 1000;
             xyy2(-0.25f, 0, halfPi)(c, i);
         },
         u"序号       电位(V)           电容量(F)", u"0        -0.250        1.591549E-13"},
        // A phase of 0 leaves no capacitance: shown as such instead of failing the listing.
        {171, false, 1,
         [&](Curve& c, std::size_t i) {
             c.para.FreqInit = 1000;
             xyy2(0.25f, 1e-6f, 0)(c, i);
         },
         u"序号       电位(V)           电容量(F)", u"1        0.250        INF"},
        {172, false, 0, xyy2(100, 6.2831853e-4f, halfPi), u"序号       频率(Hz)          电容量(F)",
         u"0        1.000000E+2        1.000000E-6"},
        {181, false, 6,
         [](Curve& c, std::size_t i) {
             // This technique takes time and current from channels of their own, not from X and
             // Y2.
             c.work.gWorkTime[i] = 1.25f;
             c.work.gWorkXCurrent[i] = 2e-6f;
             c.work.gWorkY[i] = 0.35f;
         },
         u"序号      时间(S)          电流(V)          电位(V)", u"6        1.250        2.000000E-6        3.500000E-1"},
        {211, true, 8, xyy2(1, 0.5f, 1e-3f), u"序号        时间(S)          电流(V)          电位(A)",
         u"8        1.000        1.000000E-3        5.000000E-1"},
        {272, false, 9, xyy2(2, 150, 0), u"序号        时间(S)          电阻(Ω)", u"9        2.000        1.500000E+2"},
    };
    for (const Case& c : cases) {
        Curve curve(c.technic, 200);
        curve.para.NumE2Mode = c.e2 ? 1 : 0;
        c.fill(curve, static_cast<std::size_t>(c.sample));
        DataList list(curve.para, curve.work);
        QString text;
        // One call moves one page at most, so sample 120 takes the steps 0, 1, 1 to reach page 2.
        // Its row is then 120 % 50 = 20 below the title and the rule.
        for (int page = 0; page <= c.sample / 50; ++page)
            text = list.FillDataList(page == 0 ? 0 : 1);
        const QStringList l = lines(text);
        // Stops here if the page is too short, before l is indexed below.
        ASSERT_GE(l.size(), 2 + c.sample % 50 + 1) << c.technic;
        EXPECT_EQ(l[0], QString::fromUtf16(c.title)) << c.technic;
        EXPECT_EQ(l[1], QString(111, QLatin1Char('-')));
        // Compared as std::string so that a mismatch is printed as text.
        EXPECT_EQ(l[2 + c.sample % 50].toStdString(), QString::fromUtf16(c.row).toStdString()) << c.technic << " sample " << c.sample;
    }
}

TEST(DataList, StageMarkersAreSkippedAndRowsRenumbered)
{
    Curve curve(153, 70);
    // The ramp stays below 0.07, so the 1200 set afterwards is the one value that counts as a
    // marker.
    for (std::size_t i = 0; i < 70; ++i)
        curve.work.gWorkY[i] = 0.001f * static_cast<float>(i);
    curve.work.gWorkY[60] = 1200;
    curve.work.gWorkY[61] = 0.5f;
    DataList list(curve.para, curve.work);
    list.FillDataList(0);
    // The second page is kept here because the calls below page through the list again.
    const QStringList l = lines(list.FillDataList(1));
    // Samples 50..69 without 60: numbered 50..68.
    EXPECT_EQ(rowNumbers(list.FillDataList(0)), range(0, 49));
    EXPECT_EQ(rowNumbers(list.FillDataList(1)), range(50, 68));
    // Twenty samples less the marker.
    ASSERT_EQ(l.size(), 2 + 19);
    // Sample 61, with its 0.5, has moved up to number 60, the eleventh row of a page that starts
    // at 50.
    EXPECT_EQ(l[2 + 10], QStringLiteral("60        0.000        0.500        0.000000E+0"));
}

} // namespace
} // namespace kvn
