// The text export: the column layouts of several techniques on small curves, the head, the
// options, the totals, the path rule, and the file written whole or not at all.

#include "datafile/text_export.h"

#include "core/gbk.h"
#include "core/user_messages.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kvn;

namespace {

// A small curve of a technique, exported.
struct Curve {
    TechnicPara para;
    std::vector<float> x, y, y2, time, xCurrent;
    std::vector<std::array<float, 5>> pulse;
    TextExportInputs in;
    TextExportOptions options;
    TextExportHost host;

    TextExportInputs inputs()
    {
        in.para = &para;
        in.gWorkX = x;
        in.gWorkY = y;
        in.gWorkY2 = y2;
        in.gWorkTime = time;
        in.gWorkXCurrent = xCurrent;
        if (!pulse.empty())
            for (std::size_t c = 0; c < 5; ++c)
                in.gPulseYY[c] = FloatColumn{&pulse[0][c], pulse.size(), 5};
        if (in.mTechnicTitle.isEmpty()) {
            in.mTechnicTitle = QStringLiteral("循环伏安法");
            in.mParaText = QStringLiteral("初始电位(V) = 0");
        }
        return in;
    }
    // The lines of the export, without their CR LF; a failed export gives {"<failed>"}.
    QStringList lines()
    {
        QString text;
        if (!composeTextExport(inputs(), options, host, &text))
            return {QStringLiteral("<failed>")};
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")) || text.isEmpty());
        QStringList l = text.split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // The lines after the head (title line and what follows it).
    QStringList rows()
    {
        QStringList l = lines();
        return l.mid(l.indexOf(QStringLiteral("样点数据表：")) + 2);
    }
};

QString u(const char* s) { return QString::fromUtf8(s); }

struct LayoutCase {
    const char* name;
    std::int32_t code;
    std::function<void(Curve&)> setUp;
    std::vector<const char*> expected; // from the title line on
};

TEST(TextExport, ColumnLayoutsPerTechnique)
{
    const LayoutCase cases[] = {
        {"sweep, potential only",
         13,
         [](Curve& c) {
             c.x = {0.5f, 0.51f};
             c.y = {1.5e-6f, -2.25e-5f};
         },
         {"序号        电位(V)        电流(A)", "", "", "0             0.500         1.500000E-6",
          "1             0.510         -2.250000E-5"}},
        {"sweep with time and second channel, dt 0.01 s",
         12,
         [](Curve& c) {
             c.options.Check_时间 = true;
             c.para.NumE2Mode = 1;
             c.para.piEvIncrement = 0.001f;
             c.para.piRatioScan = 0.1f;
             c.x = {0.5f, 0.51f};
             c.y = {1.5e-6f, -2.25e-5f};
             c.y2 = {0, 3e-7f};
         },
         {"序号         时间(S)        电位(V)        电流(A)       E2电流(A)", "", "",
          "0             0.000         0.500         1.500000E-6   0.000000E0",
          "1             0.010         0.510         -2.250000E-5  3.000000E-7"}},
        {"sweep above 2000 V/s counts the rate in whole volts per second",
         11,
         [](Curve& c) {
             c.options.Check_时间 = true;
             c.options.Check_电位 = false;
             c.para.piEvIncrement = 10;
             c.para.piRatioScan = 2000.6f;
             c.x = {0, 0};
             c.y = {1, 2};
         },
         {"序号         时间(S)  电流(A)", "", "", "0             0.000         1.000000E0",
          "1             0.004998      2.000000E0"}},
        {"pulse currents and their differences",
         71,
         [](Curve& c) {
             c.x = {0.25f};
             c.y = {0};
             c.pulse = {{0, 1e-6f, 3e-6f, 0, 0}};
         },
         {"序号          时间(S)       前置电流(A)   后置电流(A)   差分电流(A)", "",
          "0             0.250         1.000000E-6   3.000000E-6   2.000000E-6"}},
        {"battery record skips marker samples, numbers without gaps, time keeps the gap",
         153,
         [](Curve& c) {
             c.para.piperiodP = 0.1f;
             c.x = {0, 0, 0};
             c.y = {1.25f, 1000, 1.5f};
             c.y2 = {-1e-3f, 0, 2e-3f};
         },
         {"序号          时间(S)          电位(V)          电流(A)", "",
          "0             0.000         1.250000E0    -1.000000E-3", "1             0.200         1.500000E0    2.000000E-3"}},
        {"impedance: tab-separated, no padding, no empty line after the title",
         131,
         [](Curve& c) {
             c.x = {1000, 10};
             c.y = {0.01f, 0};
             c.y2 = {0.5f, 0};
             c.options.Check_阻抗模 = true;
             c.options.Check_辐角 = true;
         },
         {"序号      频率(Hz)        阻抗实部        阻抗虚部       阻抗模(Ohm)      辐角(Deg)",
          "0\t1.000000E+3\t8.775826E+1\t-4.794255E+1\t1.000000E+2\t-28.647890",
          "1\t1.000000E+1\t1.000000E+9\t0.000000E+0\t1.000000E+9\t0.000000"}},
        {"impedance with every box clear keeps the number and a TAB",
         131,
         [](Curve& c) {
             c.x = {1};
             c.y = {1};
             c.y2 = {0};
             c.options.Check_频率 = false;
             c.options.Check_阻抗实部 = false;
         },
         {"序号  ", "0\t"}},
        {"fast cycling without the current column ends after the voltage's zone",
         161,
         [](Curve& c) {
             c.para.piperiodP = 0.1f;
             c.x = {0, 0, 0};
             c.y = {205.3f, -150, 1.5f};
             c.y2 = {1, 2, 3};
             c.options.Text_终止样点号 = QStringLiteral("2");
             c.options.Check_恒流限压快速循环充放电电流 = false;
         },
         {"序号          时间(S)       电压(V)        ", "0             0.000         5.300000E0    ",
          "1             0.100         -5.000000E1   ", "2             0.200         1.500000E0    "}},
        {"current density and its logarithm",
         101,
         [](Curve& c) {
             c.para.piMultiArer = 2;
             c.x = {-0.1f, 0};
             c.y = {1e-3f, 0};
         },
         {"序号          电位(V)         电流(A)  电流密度(A/cm^2) lg|电流密度|", "",
          "0             -0.100        2.000000E-3   1.000000E-3   -3.000000",
          "1             0.000         0.000000E0    0.000000E0    -15.000000"}},
        {"capacitance: a negative admittance counts as 1e-9",
         171,
         [](Curve& c) {
             c.para.FreqInit = 1;
             c.x = {0.2f};
             c.y = {-5};
             c.y2 = {1.5707963f};
         },
         {"序号          电位(V)       电容量(F)", "", "0             0.200         1.591549E-10"}},
        {"phase-selective view: the caption line with the angle",
         112,
         [](Curve& c) {
             c.in.gf_PhaseCurve = true;
             c.in.gPhaseAngle = 90;
             c.x = {1};
             c.y = {1};
         },
         {"序号          电位(V)         电流(A)", "", "（选相曲线，相位角 = 90°）", "", "0             1.000         1.000000E0"}},
        {"any other code with a second channel",
         21,
         [](Curve& c) {
             c.para.NumE2Mode = 2;
             c.x = {1234.5678f};
             c.y = {-1};
             c.y2 = {1};
         },
         {"序号          电位(V)        电流(A)        E2电流(A)", "", "0             1234.568      -1.000000E0   1.000000E0"}},
    };
    for (const LayoutCase& t : cases) {
        SCOPED_TRACE(t.name);
        Curve c;
        c.para.plnumtechnic = t.code;
        t.setUp(c);
        c.para.plptwork = static_cast<std::int32_t>(c.x.size());
        QStringList expected;
        for (const char* e : t.expected)
            expected << u(e);
        EXPECT_EQ(c.rows(), expected);
    }
}

TEST(TextExport, HeadBeforeTheTable)
{
    Curve c;
    c.para.plnumtechnic = 21;
    c.x = {1};
    c.y = {2};
    c.para.plptwork = 1;
    c.in.mTechnicTitle = QStringLiteral("方波伏安法");
    c.in.mParaText = QStringLiteral("频率(Hz) = 10");
    EXPECT_EQ(c.lines(), (QStringList{u("方波伏安法"), u("频率(Hz) = 10"), "", u("样点数据表："), "",
                                      u("序号          电位(V)        电流(A)"), "",
                                      "0             1.000         2.000000E0"}));
}

TEST(TextExport, WithoutHeadNoNumbersAndOnlyTheSweepsEmptyLine)
{
    Curve c;
    c.options.Check_文件头及序号 = false;
    c.para.plnumtechnic = 13;
    c.x = {1};
    c.y = {2};
    c.para.plptwork = 1;
    EXPECT_EQ(c.lines(), (QStringList{"", "1.000         2.000000E0"}));

    c.para.plnumtechnic = 131;
    c.y2 = {0};
    c.options.Check_频率 = false;
    c.options.Check_阻抗实部 = false;
    EXPECT_EQ(c.lines(), QStringList{""});
}

// Lead-in of a cyclic voltammogram: not written, numbering and time restart, but the totals
// count it. dt is 1 s (1000 µV at 1000 µV/s).
TEST(TextExport, SweepTotalsAndLeadIn)
{
    const struct {
        std::int32_t sign;
        const char *positive, *negative;
    } cases[] = {{1, "阳极", "阴极"}, {-1, "阴极", "阳极"}};
    for (const auto& t : cases) {
        Curve c;
        c.options.Check_文件头及序号 = true;
        c.options.Check_时间 = true;
        c.options.Check_总电量及总能量 = true;
        c.para.plnumtechnic = 13;
        c.para.NumCurrentSign = t.sign;
        c.para.NumCareStart = 1;
        c.in.mLeadInPoints = 2;
        c.para.piEvIncrement = 0.001f;
        c.para.piRatioScan = 0.001f;
        c.x = {1, -2, 1, 0.5f};
        c.y = {3600, 7200, -3600, 0};
        c.para.plptwork = 4;
        const QString p = u(t.positive), n = u(t.negative);
        EXPECT_EQ(c.rows(), (QStringList{u("序号         时间(S)        电位(V)        电流(A)"), "",
                                         p + u("电流为正："), p + u("总电量(AH) =  3"), p + u("总能量(WH) =  5"), "",
                                         n + u("电流为负："), n + u("总电量(AH) = -1"), n + u("总能量(WH) = -1"), "", "",
                                         "0             0.000         1.000         -3.600000E3",
                                         "1             1.000         0.500         0.000000E0"}));
    }
}

TEST(TextExport, FastCyclingRangeIsHeldToTheSamplesAndShowsProgress)
{
    const struct {
        const char *first, *last;
        std::vector<const char*> numbers;
    } cases[] = {{"0", "0", {"0"}}, {"1.6", "9", {"2", "3"}}, {"-5", "1", {"0", "1"}}, {"3", "1", {}}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.first);
        Curve c;
        c.para.plnumtechnic = 161;
        c.para.piperiodP = 1;
        c.x = {0, 0, 0, 0};
        c.y = {1, 1, 1, 1};
        c.y2 = {1, 1, 1, 1};
        c.para.plptwork = 4;
        c.options.Text_起始样点号 = QString::fromLatin1(t.first);
        c.options.Text_终止样点号 = QString::fromLatin1(t.last);
        QStringList status;
        c.host.setStatusText = [&](const QString& s) { status << s; };
        QStringList rows = c.rows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.takeFirst(), u("序号          时间(S)       电压(V)        电流(A)"));
        EXPECT_EQ(rows.takeFirst(), QString());
        QStringList numbers;
        for (const QString& r : rows)
            numbers << r.left(r.indexOf(QLatin1Char(' ')));
        QStringList expected;
        for (const char* e : t.numbers)
            expected << QString::fromLatin1(e);
        EXPECT_EQ(numbers, expected);
        // Sample 0 shows the progress; the panel is cleared at the end.
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.back(), QString());
        EXPECT_EQ(status.contains(u("正在存盘 0%")), std::string(t.first) == "0" || std::string(t.first) == "-5");
    }
}

TEST(TextExport, FastCyclingStatisticsPerCycle)
{
    Curve c;
    c.para.plnumtechnic = 161;
    c.para.plnumsegment = 2;
    c.para.piperiodP = 0.5f;
    c.options.gTxtExportMode = 2;
    c.options.Check_文件头及序号 = false;
    std::vector<std::int32_t> asked;
    c.host.cycleStatistics = [&](std::int32_t k, CycleStatistics& s) {
        asked.push_back(k);
        s = {};
        s.m充电电容 = 2;
        s.m放电电容 = 1.5f;
        s.m等效串阻 = 0.25f;
        s.m充电时间 = 10;
        s.m放电时间 = 9;
        s.m充电电量 = 3600;
        s.m放电电量 = -1800;
        s.m充电均压 = 1.25f;
        s.m放电均压 = 1;
        s.m充电能量 = 7200;
        s.m放电能量 = -1800 * static_cast<float>(k + 1);
        return true;
    };
    const QStringList lines = c.lines();
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0, 1}));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("1             0.500         2.000000E0    1.500000E0    2.500000E-1   "
                                       "1.000000E1    9.000000E0    1.000000E0    -5.000000E-1  50.000000     "
                                       "1.250000      1.000000      2.000000E0    -1.000000E0   50.000000"));

    // Nothing charged: both efficiencies leave their zones empty rather than print a division by 0.
    auto measured = c.host.cycleStatistics;
    c.host.cycleStatistics = [&](std::int32_t k, CycleStatistics& s) {
        measured(k, s);
        s.m充电电量 = 0;
        s.m充电能量 = 0;
        return true;
    };
    const QStringList idle = c.lines();
    ASSERT_EQ(idle.size(), 2);
    EXPECT_EQ(idle[1].split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 13) << idle[1].toStdString();
    c.host.cycleStatistics = measured;

    // With the head: no "序号" caption before the title.
    c.options.Check_文件头及序号 = true;
    const QStringList withHead = c.lines();
    ASSERT_GT(withHead.size(), 5);
    EXPECT_TRUE(withHead[5].startsWith(u("  循环(N)     时间(S)")));
    EXPECT_TRUE(withHead.last().startsWith(QStringLiteral("1             0.500")));

    // Without the statistics method the export cannot be formed: nothing is written.
    c.host.cycleStatistics = nullptr;
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("<failed>")});
}

TEST(TextExport, NoiseSpectraRows)
{
    Curve c;
    c.para.plnumtechnic = 212;
    c.options.Option_电化学噪声频谱 = true;
    int computed = 0;
    c.host.computeNoiseSpectra = [&](NoiseSpectrumColumns& s) {
        ++computed;
        s.gSpectrumCount = 3;
        s.gNoiseFreq = {0.5f, 1, 1.5f};
        s.gNoiseAmpE = {1, 2, 3};
        s.gNoiseAmpI = {4, 5, 6};
        s.gNoiseRmsE = {7};
        s.gNoiseRmsI = {8};
        s.gNoisePsdE = {9};
        s.gNoisePsdI = {10};
        return true;
    };
    const QStringList rows = c.rows();
    EXPECT_EQ(computed, 1);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2], QStringLiteral("0             0.500         1.000000E0    4.000000E0                  "
                                      "7.000000E0    8.000000E0                  9.000000E0    1.000000E1"));
    EXPECT_EQ(rows[3], QStringLiteral("1             1.000         2.000000E0    5.000000E0                  "));
    EXPECT_EQ(rows[4].size(), 70);

    // The time curve instead: marker samples skipped, Y2 before Y.
    c.options.Option_电化学噪声频谱 = false;
    c.x = {1, 2};
    c.y = {1000, 3};
    c.y2 = {0, 4};
    c.para.plptwork = 2;
    EXPECT_EQ(c.rows(), (QStringList{u("序号          时间(S)          电流(V)      电压(A)"), "",
                                     "0             2.000         4.000000E0    3.000000E0"}));

    c.options.Option_电化学噪声频谱 = true;
    c.host.computeNoiseSpectra = nullptr;
    EXPECT_EQ(c.lines(), QStringList{QStringLiteral("<failed>")});
}

TEST(TextExport, PathGetsTheTxtExtension)
{
    const struct {
        const char *chosen, *path;
    } cases[] = {{"/d/result.dat", "/d/result.txt"}, {"/d/result", "/d/result.txt"},
                 {"C:\\d\\a.b.kv8", "C:\\d\\a.b.txt"}, {"/d.x/result", "/d.x/result.txt"},
                 {"result.txt", "result.txt"},        {"", ""}};
    for (const auto& t : cases)
        EXPECT_EQ(textExportPath(QString::fromLatin1(t.chosen)), QString::fromLatin1(t.path)) << t.chosen;
}

// The file on disk: GBK bytes, CR LF; a cancelled dialog or a failed export leaves the
// former file; a curve the arrays do not hold is refused.
class TextExportFile : public ::testing::Test {
protected:
    TextExportFile() { FileChooser::setCurrent(&chooser); }
    ~TextExportFile() override { FileChooser::setCurrent(nullptr); }

    QByteArray read(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void writeOld(const QString& p) const
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    QTemporaryDir dir;
    ScriptedFileChooser chooser;
    Curve c;
};

TEST_F(TextExportFile, WrittenAsGbkWithCrLf)
{
    c.para.plnumtechnic = 21;
    c.x = {1};
    c.y = {2};
    c.para.plptwork = 1;
    c.in.mTechnicTitle = QStringLiteral("T");
    c.in.mParaText = QStringLiteral("P");
    chooser.answers.push_back(dir.filePath(QStringLiteral("result.dat")));
    ASSERT_TRUE(runTextExport([] { return true; }, dir.filePath(QStringLiteral("a.kv8")), c.inputs(), c.options,
                              c.host));
    const QByteArray bytes = read(dir.filePath(QStringLiteral("result.txt")));
    EXPECT_TRUE(bytes.startsWith("T\r\nP\r\n\r\n"
                                 "\xd1\xf9\xb5\xe3\xca\xfd\xbe\xdd\xb1\xed\xa3\xba\r\n\r\n"
                                 "\xd0\xf2\xba\xc5  "))
        << bytes.left(40).toHex().toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n0             1.000         2.000000E0\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("result.dat"))));
}

TEST_F(TextExportFile, CancelledOrFailedLeavesTheFormerFile)
{
    c.para.plnumtechnic = 21;
    c.x = {1, 2};
    c.y = {2, 3};
    c.para.plptwork = 2;
    const QString target = dir.filePath(QStringLiteral("r.txt"));
    writeOld(target);

    // The options dialog cancelled: the save dialog is not even shown.
    chooser.answers.push_back(target);
    EXPECT_FALSE(runTextExport([] { return false; }, target, c.inputs(), c.options, c.host));
    EXPECT_EQ(chooser.calls, 0);
    chooser.answers.clear();
    // The save dialog cancelled, or an empty name.
    chooser.answers.push_back(std::nullopt);
    chooser.answers.push_back(QString());
    for (int k = 0; k < 2; ++k)
        EXPECT_FALSE(runTextExport([] { return true; }, target, c.inputs(), c.options, c.host));
    EXPECT_EQ(chooser.calls, 2);
    EXPECT_EQ(read(target), QByteArray("old"));

    // More samples counted than the arrays hold.
    c.para.plptwork = 3;
    chooser.answers.push_back(target);
    EXPECT_FALSE(runTextExport([] { return true; }, target, c.inputs(), c.options, c.host));
    EXPECT_EQ(read(target), QByteArray("old"));

    // A write that fails part way.
    c.para.plptwork = 2;
    struct FailingFile : OutputFile {
        bool write(const char*, std::int64_t) override { return false; }
        bool commit() override { return false; }
        void discard() override { discarded = true; }
        QString errorString() const override { return QStringLiteral("disk full"); }
        bool& discarded;
        explicit FailingFile(bool& d) : discarded(d) {}
    };
    bool discarded = false;
    c.host.openFile = [&](const QString&, QString*) { return std::make_unique<FailingFile>(discarded); };
    EXPECT_FALSE(writeTextExport(target, c.inputs(), c.options, c.host));
    EXPECT_TRUE(discarded);

    // The same export through the real file replaces the former one.
    c.host.openFile = nullptr;
    EXPECT_TRUE(writeTextExport(target, c.inputs(), c.options, c.host));
    EXPECT_TRUE(read(target).endsWith("1             2.000         3.000000E0\r\n"));
}

} // namespace
