/*
 * Checks the parameter text that ParameterPanel builds for a technique, using a fake host in place
 * of the application. A test fills the global parameter set, the step and battery tables and the
 * host's inputs, then calls make() or body(), which run MakeTxtPara and return the text the host
 * received, split into lines. Comparing whole lists pins the order of lines, the blank lines and
 * the number formats as well as the values. The panel keeps its name, charge text and cycle
 * estimate between calls, so the order of calls within a test can matter.
 */
#include "technique/parameter_panel.h"

#include "core/gbk.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>
#include <vector>

using namespace kvn;

namespace {

// Supplies the panel's inputs and records what the panel sends back. Tests change inputs, shown
// and capacitance directly between calls.
struct FakePanelHost : PanelHost {
    // panelInputs() returns a copy, but the copied pointer still leads to this object's shown, so
    // a test can move the current cycle without touching inputs. A copy of the whole host would
    // still point at the first one.
    FakePanelHost() { inputs.shown = &shown; }
    ShownCycles shown{0, 0, 0};
    PanelInputs inputs;
    QString headLine;
    // A marker that is not empty, so a test can tell "never set" from "set to an empty text".
    QString textList = QStringLiteral("untouched");
    std::vector<std::int32_t> evaluatedCycles;
    CycleCapacitance capacitance;
    QStringList calls;

    PanelInputs panelInputs() override { return inputs; }
    QString gHeadLine() const override { return headLine; }
    void setHeadLine(const QString& t) override { headLine = t; }
    void setTextList(const QString& t) override { textList = t; }
    CycleCapacitance 精密计算电容串阻周期点数(std::int32_t cycle) override
    {
        // Records which cycle the panel asks for; the answer is whatever the test stored,
        // independent of the cycle.
        evaluatedCycles.push_back(cycle);
        return capacitance;
    }
    void clearTimeAxisFlag() override { calls << "clearTimeAxisFlag"; }
    void clearViewWindow() override { calls << "clearViewWindow"; }
    void clearAxisPictures() override { calls << "clearAxisPictures"; }
    void clearGraph() override { calls << "clearGraph"; }
    void clearMouseTool() override { calls << "clearMouseTool"; }
    void ClearPeak() override { calls << "ClearPeak"; }
    void ReDrawCurve() override { calls << "ReDrawCurve"; }
};

// Text that ends with a line break gives a last empty string, which is why the expected lists end
// with "". Other empty strings in them are blank lines of the panel.
QStringList linesOf(const QString& text) { return text.split(QStringLiteral("\r\n")); }

// The host is declared before the panel because the panel is constructed from it. Members are
// built anew for each test, but the parameters are process-wide globals, so SetUp has to reset
// them.
struct PanelTest : testing::Test {
    FakePanelHost host;
    ParameterPanel panel{host};
    std::vector<float> resultTable = std::vector<float>(512, 0.0f);

    void SetUp() override
    {
        // Only the globals listed here are reset. gSetCycles, gParaState and gResistanceOverflow
        // are not, so a test that depends on one sets it itself.
        gTechnicPara = TechnicPara{};
        gStepValue.fill(0);
        gStepTime.fill(0);
        gBatLimit.fill(0);
        gEvE2 = 0;
        gStepResultValid = 0;
        gDeviceResistance = gSheetResistance = gResistivity = 0;
        gMaterialArea = gMaterialLength = gMaterialWidth = gMaterialThickness = 0;
        host.inputs.gResultTable = resultTable;
        gTechnicPara.NumCurrentSign = 1;
        // Date and time are packed decimal digits: 20200315 reads as 2020-03-15, and 90512 as
        // 09:05:12 with the leading zero restored.
        gTechnicPara.NumExpDate = 20200315;
        gTechnicPara.NumExpTime = 90512;
        gTechnicPara.RhScale = 10;
    }

    // Besides returning the lines, this checks on each call that the host got exactly the name, a
    // line break and the parameter text. It therefore does not suit code 999, which sends an empty
    // text.
    QStringList make()
    {
        panel.MakeTxtPara();
        EXPECT_EQ(host.textList, panel.mTechnicName + "\r\n" + panel.mParaText);
        // Every text of the panel survives the code page of the data files.
        EXPECT_EQ(fromGbk(toGbk(host.textList)), host.textList);
        return linesOf(host.textList);
    }
    // The lines after the name, the sign and the date and time.
    QStringList body() { return make().mid(4); }
};

const QStringList kHead13 = {"线性扫描循环伏安法", "电流参考方向：阳极电流为正", "实验日期：2020-03-15",
                             "实验时间：09:05:12"};

} // namespace

// Shows the number formats: a real zero prints as "0.", an integer without the dot, a range as
// 1.0E-04, and 100.25 s as 00:01:40.250.
TEST_F(PanelTest, CyclicVoltammetry13)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 13;
    p.piEvQuiet = 0;
    p.pitimequiet = 2;
    p.piEvStart = -0.2f;
    p.piEvFinal = 0.6f;
    p.piEvInit = -0.2f;
    p.piRatioScan = 0.1f;
    p.plnumsegment = 2;
    p.piEvIncrement = 0.001f;
    p.piIaScale = 1e-4f;
    p.TimeAll = 100.25f;
    p.RCompIR = -5; // only a positive resistance shows
    p.NumSaInCurve = 1600;
    EXPECT_EQ(make(), kHead13 + (QStringList{"静置电位(V) = 0.", "静置时间(S) = 2", "起始电位(V) = -0.2",
                                            "第1折返电位(V) = 0.6", "第2折返电位(V) = -0.2",
                                            "扫描速率(V/S) = 0.1", "扫描段数(N) = 2", "采样间隔(V) = 0.001",
                                            "电流量程(A) = 1.0E-04", "时间(H:M:S) = 00:01:40.250",
                                            "曲线样点数 = 1600", ""}));
    EXPECT_EQ(host.headLine, "线性扫描循环伏安法");

    // A positive resistance and a filter frequency each add one line, on either side of the sample
    // count. 3725 s is 1 h, 2 min and 5 s, and whole seconds end in a bare dot.
    p.RCompIR = 12.5f;
    host.inputs.gFilterFreq = 10;
    p.TimeAll = 3725;
    const QStringList withIr = body();
    EXPECT_EQ(withIr.mid(9), (QStringList{"时间(H:M:S) = 01:02:05.", "IR降补偿电阻(Ω) = 12.5",
                                           "曲线样点数 = 1600", "滤波器频率(Hz) = 10.", ""}));
}

// The negative current sign switches the second line to the cathodic wording. With no filter
// frequency set, the list ends at the sample count.
TEST_F(PanelTest, SquareWave31)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 31;
    p.piEvQuiet = -0.1f;
    p.pitimequiet = 5;
    p.piEvInit = -0.5f;
    p.piEvFinal = 0.5f;
    p.piEvAmplitude = 0.025f;
    p.piEvIncrement = 0.004f;
    p.FreqInit = 25;
    p.piperiods = 0.0005f;
    p.piIaScale = 1;
    p.TimeAll = 12;
    p.NumSaInCurve = 251;
    p.NumCurrentSign = -1;
    const QStringList all = make();
    EXPECT_EQ(all[0], "方波伏安法");
    EXPECT_EQ(all[1], "电流参考方向：阴极电流为正");
    EXPECT_EQ(all.mid(4), (QStringList{"静置电位(V) = -0.1", "静置时间(S) = 5", "起始电位(V) = -0.5",
                                        "终止电位(V) = 0.5", "方波振幅(V) = 0.025", "电位增量(V) = 0.004",
                                        "方波频率(Hz) = 25.", "采样宽度(S) = 0.0005", "电流量程(A) = 1.0",
                                        "时间(H:M:S) = 00:00:12.", "曲线样点数 = 251", ""}));
}

TEST_F(PanelTest, PulsedDetection71ShowsRepeatsAsSampleCount)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 71;
    p.piEvQuiet = 0.25f;
    p.pitimequiet = 0;
    p.plnumsegment = 40;
    p.NumSaInCurve = 9999; // not shown: 71 counts its repeats
    p.piIaScale = 2.5e-5f;
    EXPECT_EQ(body(), (QStringList{"静置电位(V) = 0.25", "静置时间(S) = 0", "重复次数(N) = 40",
                                   "电流量程(A) = 2.5E-05", "曲线样点数 = 40", ""}));
}

// One cycle is 100 samples spaced 0.5 s, so its period is 50 s. Currents are step values divided
// by RhScale: 1 / 100 gives 0.01 A and -2 / 100 gives -0.02 A.
TEST_F(PanelTest, FastCycling161IdleAndRunning)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 161;
    p.RhScale = 100;
    gStepValue[1] = 1;   // 0.01 A charge
    gStepValue[9] = -2;  // -0.02 A discharge
    gBatLimit[batLimitIndex(0, 8)] = 4.2f;
    gBatLimit[batLimitIndex(0, 4)] = 2.75f;
    p.piperiodP = 0.01f;
    p.EvScale = 5;
    p.plnumsegment = 3;
    p.NumSaInCurve = 300;
    // Indexed by cycle number, with entry 0 unused here: cycle 1 starts at sample 0 and cycle 2 at
    // sample 100. The panel only gets a view of this table, so it has to outlive the calls.
    const std::vector<std::int32_t> cycles = {0, 0, 100, 200, 300};
    std::vector<float> x(301);
    for (int i = 0; i <= 300; ++i)
        x[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i);
    host.inputs.gCycleStart = cycles;
    host.inputs.gWorkX = x;
    host.shown.mPt起始循环 = 1;
    gSetCycles = 1000;
    // 0.0025 F prints as 2500.000 μF, while the 0.5 F used further down stays in F.
    host.capacitance = {0.0025f, 1.25f};
    panel.mEstimatedCycles = 3;

    const QStringList idle = body();
    EXPECT_EQ(idle, (QStringList{"恒流充电电流(A) = 0.01", "充电终止电压(V) = 4.2", "恒流放电电流(A) = -0.02",
                                 "放电终止电压(V) = 2.75", "采样周期(S) = 0.01", "电压量程(V) = 5.0",
                                 "实测电容(μF) = 2500.000", "等效串阻(Ohm) = 1.250", "充放电周期(S) = 50.",
                                 "周期样点数 = 100", "已采循环圈数 = 3", "", "曲线样点数 = 300", ""}));
    EXPECT_EQ(host.evaluatedCycles, std::vector<std::int32_t>{1});
    // 20000000 samples over the 100 of one cycle, capped at the cycles set.
    EXPECT_EQ(panel.mEstimatedCycles, 1000);

    // Running in cycle 3: cycle 2 is evaluated, the remaining time comes from the mean of the
    // last two cycles (50 s) and the estimate from before this call.
    host.inputs.f_Running = true;
    host.shown.mPt当前循环 = 3;
    gSetCycles = 500000;
    host.capacitance = {0.5f, 0.002f};
    // The remaining time uses this value before the call replaces it: (10 - 3) cycles of 50 s are
    // 350 s, or 00:05:50. The new estimate, 20000000 / 100 = 200000, is below the 500000 set and
    // so is not capped.
    panel.mEstimatedCycles = 10;
    const QStringList running = body();
    EXPECT_EQ(running.mid(6), (QStringList{"", "实测电容(F) = 0.500", "等效串阻(Ohm) = 0.002", "充放电周期(S) = 50.",
                                            "周期样点数 = 100", "", "设定循环圈数 = 500000",
                                            "预估循环圈数 = 200000", "已采循环圈数 = 3", "剩余时间 = 00:05:50",
                                            "", ""}));
    EXPECT_EQ(host.evaluatedCycles.back(), 2);
    EXPECT_EQ(panel.mEstimatedCycles, 200000);

    // Tables shorter than the cycle asked for leave those lines out instead of reading past them.
    host.shown.mPt当前循环 = 40;
    // With two entries there is no start for cycle 40, so the period, sample count, estimate and
    // remaining time drop out. Capacitance and resistance stay, because the host supplies them.
    host.inputs.gCycleStart = std::span<const std::int32_t>(cycles).first(2);
    const QStringList shortTables = body();
    EXPECT_EQ(shortTables.mid(6), (QStringList{"", "实测电容(F) = 0.500", "等效串阻(Ohm) = 0.002", "",
                                                "设定循环圈数 = 500000", "已采循环圈数 = 40", "", ""}));
}

// Initiate() returns the panel to the state without a technique, and 999 is the code that blanks
// the text. RhScale serves as a probe in both halves: building the catalogue turns a 0 into 1, so
// a 0 that survives shows it was not built.
TEST_F(PanelTest, NoTechniqueAndCode999)
{
    panel.mChargeText = "1.5";
    gParaState = ParaConfirmed;
    gTechnicPara.plnumtechnic = 13;
    gTechnicPara.RhScale = 0;
    panel.Initiate();
    // The list compares order as well as content: the clearing calls come first and the redraw
    // last.
    EXPECT_EQ(host.calls, (QStringList{"clearTimeAxisFlag", "clearViewWindow", "clearAxisPictures", "clearGraph",
                                       "clearMouseTool", "ClearPeak", "ReDrawCurve"}));
    EXPECT_EQ(panel.mTechnicName, "电化学方法（未选定）");
    EXPECT_TRUE(panel.mParaText.isEmpty());
    EXPECT_TRUE(panel.mChargeText.isEmpty());
    EXPECT_EQ(panel.listText(), "电化学方法（未选定）");
    EXPECT_EQ(host.textList, "untouched"); // the redraw shows the name
    EXPECT_TRUE(host.headLine.isEmpty());
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_EQ(gTechnicPara.piIaScale, 2.5e-5f);
    EXPECT_EQ(gTechnicPara.plNumXdirection, -1);
    EXPECT_EQ(gTechnicPara.plNumydirection, 1);
    EXPECT_EQ(gTechnicPara.RhScale, 1.0f); // the catalogue was built

    gTechnicPara.plnumtechnic = 999;
    gTechnicPara.RhScale = 0;
    panel.mTechnicName = "kept";
    // Called directly because make() expects the technique name in front of the text, and 999
    // keeps the name but sends nothing.
    panel.MakeTxtPara();
    EXPECT_EQ(host.textList, "");
    EXPECT_EQ(panel.mTechnicName, "kept");
    EXPECT_EQ(gTechnicPara.RhScale, 0.0f);
}

// The sign decides the second line for codes such as 11 and 200, while 141 and 15 read anodic even
// with -1. For 111, 161 and 273 the line is blank but still present, so the date stays at index 2.
TEST_F(PanelTest, HeadLineByTechnique)
{
    struct Row {
        int code;
        std::int32_t sign;
        const char* first;
    } rows[] = {
        {11, 1, "电流参考方向：阳极电流为正"}, {11, -1, "电流参考方向：阴极电流为正"},
        {141, -1, "电流参考方向：阳极电流为正"}, {15, -1, "电流参考方向：阳极电流为正"},
        {111, 1, ""}, {161, 1, ""}, {273, -1, ""}, {200, -1, "电流参考方向：阴极电流为正"},
    };
    for (const Row& r : rows) {
        gTechnicPara.plnumtechnic = r.code;
        gTechnicPara.NumCurrentSign = r.sign;
        const QStringList all = make();
        EXPECT_EQ(all[1], QString::fromUtf8(r.first)) << r.code;
        EXPECT_EQ(all[2], "实验日期：2020-03-15");
        EXPECT_EQ(all[3], "实验时间：09:05:12");
    }
}

TEST_F(PanelTest, CatalogueConversions)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 111; // shows L30 and L42
    p.piEvIncrement = 0.005f;
    // The rate is the potential increment over the period. A zero or negative period must print "0
    // " instead of dividing; with 0.05 the result is 0.005 / 0.05 = 0.1.
    p.piperiodP = 0;
    EXPECT_EQ(body()[7], "扫描速率(V/S) = 0 ");
    p.piperiodP = -1;
    EXPECT_EQ(body()[7], "扫描速率(V/S) = 0 ");
    p.piperiodP = 0.05f;
    EXPECT_EQ(body()[7], "扫描速率(V/S) = 0.1");
    p.piIaScale = 1;
    EXPECT_EQ(body()[8], "电流量程(A) = 1.0");

    // 131 without points shows no count; 181 divides by the sense resistance, 0 read as 1.
    p.plnumtechnic = 131;
    // Dropping the count at zero is particular to this code: 153 prints "曲线样点数 = 0" in the same
    // situation.
    p.NumSaInCurve = 0;
    EXPECT_EQ(body().last(1).join(""), "");
    EXPECT_FALSE(host.textList.contains("曲线样点数"));
    p.plnumtechnic = 181;
    p.RhScale = 0;
    p.piEvInit = 0.5f;
    // With a zero rate no sampling period can be given, so its line is left out.
    p.piRatioScan = 0;
    const QStringList l181 = body();
    EXPECT_EQ(l181[0], "起始电流(A) = 0.5");
    EXPECT_FALSE(host.textList.contains("采样周期"));
    EXPECT_EQ(p.RhScale, 1.0f);
}

TEST_F(PanelTest, SecondElectrodeAndSingleCurveLines)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 53;
    p.NumSpringLevel = 3;
    p.piperiodP = 0.001f;
    // Six levels are filled but NumSpringLevel is 3, so levels 4 to 6 must not appear. A time is
    // the step count times the period: 1000 * 0.001 gives 1 s.
    for (int k = 1; k <= 6; ++k) {
        gStepValue[k] = 0.1f * static_cast<float>(k);
        gStepTime[k] = 1000 * k;
    }
    p.NumE2Mode = 3;
    gEvE2 = -0.1f;
    p.IaScaleE2 = 1e-3f;
    p.NumSaInCurve = 6000;
    p.piIaScale = 1e-3f;
    EXPECT_EQ(body(), (QStringList{"静置电位(V) = 0.", "静置时间(S) = 0", "阶跃1电位(V) = 0.1",
                                   "阶跃1时间(S) = 1.", "阶跃2电位(V) = 0.2", "阶跃2时间(S) = 2.",
                                   "阶跃3电位(V) = 0.3", "阶跃3时间(S) = 3.", "采样周期(S) = 0.001",
                                   "重复次数(N) = 0", "电流量程(A) = 1.0E-03", "", "E2-E1电位差(V) = -0.1",
                                   "E2量程(A) = 1.0E-03", "", "曲线样点数 = 6000", ""}));

    // With the second electrode off, the E2 line depends on the curve mode text. "E2 3" gives a
    // potential relative to E1 and "E2 1" an absolute one; "E1 3" and "E2 0" add nothing, so the
    // line before the count is the current range.
    p.NumE2Mode = 0;
    for (auto [mode, line] : {std::pair{"E2 3", "E2曲线电位(V) = E1 - 0.1"}, {"E2 1", "E2曲线电位(V) = -0.1"},
                              {"E1 3", "电流量程(A) = 1.0E-03"}, {"E2 0", "电流量程(A) = 1.0E-03"}}) {
        host.inputs.gSingleCurveMode = QString::fromUtf8(mode);
        const QStringList l = body();
        EXPECT_EQ(l.mid(l.size() - 3), (QStringList{QString::fromUtf8(line), "曲线样点数 = 6000", ""})) << mode;
    }
    // The sign is written as an operator with spaces, giving "E1 + 0.2" here and "E1 - 0.1" above.
    // A zero offset leaves just "E1".
    gEvE2 = 0.2f;
    host.inputs.gSingleCurveMode = "E2 2";
    EXPECT_TRUE(body().contains("E2曲线电位(V) = E1 + 0.2"));
    gEvE2 = 0;
    EXPECT_TRUE(body().contains("E2曲线电位(V) = E1"));
}

// A pulse takes two levels, so four levels make two pulses. The odd level gives current and width,
// both levels the period: pulse 2 has -0.5 / 10 = -0.05 A, 30 * 0.001 = 0.03 s and (30 + 40) *
// 0.001 = 0.07 s.
TEST_F(PanelTest, PulsePlating84ShowsPulsesByLevel)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 84;
    p.NumSpringLevel = 4;
    p.RhScale = 10;
    p.piperiodP = 0.001f;
    gStepValue[1] = 1;
    gStepValue[3] = -0.5f;
    gStepTime[1] = 10;
    gStepTime[2] = 20;
    gStepTime[3] = 30;
    gStepTime[4] = 40;
    p.TimeDisplay = 3;
    p.RatioDisp = 0; // the run time cannot be formed: its line is left out
    p.QAmpereHour = 0.5f;
    p.EvScale = 2;
    // The transfer interval is this count times the period: 250 * 0.001 = 0.25 s.
    p.NumSaPerSegment = 250;
    p.NumSaInCurve = 3;
    EXPECT_EQ(body(), (QStringList{"脉冲1电流(A) = 0.100", "脉冲1宽度(S) = 0.01", "脉冲1周期(S) = 0.03",
                                   "脉冲2电流(A) = -0.050", "脉冲2宽度(S) = 0.03", "脉冲2周期(S) = 0.07",
                                   "净镀电量(AH) = .5", "采样周期(S) = 0.001", "电压量程(V) = 2.0", "",
                                   "显示时间(S) = 3.", "传送间隔(S) = 0.25", "曲线样点数 = 3", ""}));
}

// Cycle 1 runs from sample 0 up to and including sample 4, one second apart. Charge is 2 * 0.36 /
// 3600 = 0.0002 AH and discharge -0.36 / 3600 = -0.0001 AH; the energies weight each sample by its
// voltage, (3.6 + 3.8) * 0.36 / 3600 = 0.00074 WH.
TEST_F(PanelTest, BatteryCycling153)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 153;
    p.piperiodP = 1;
    p.plnumsegment = 10;
    const std::vector<std::int32_t> cycles = {0, 0, 4, 8};
    // Sample 2, with its 1000, must be skipped: its 5 A alone would add about 0.0014 AH to the
    // charge of cycle 1.
    const std::vector<float> u = {3.6f, 3.8f, 1000.0f, 3.7f, 3.2f, 3.0f, 9999.0f, 2.9f, 3.5f};
    const std::vector<float> i = {0.36f, 0.36f, 5.0f, 0, -0.36f, -0.36f, 5.0f, -0.36f, 0.36f};
    const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    host.inputs.gCycleStart = cycles;
    host.inputs.gWorkX = x;
    host.inputs.gWorkY = u;
    host.inputs.gWorkY2 = i;
    host.shown.mPt起始循环 = 1;
    host.shown.m显示循环数 = 1;
    const QStringList idle = body();
    EXPECT_EQ(idle.mid(13), (QStringList{"统计(循环1~循环1)", "充电电量(AH) = 0.0002", "放电电量(AH) =-0.0001",
                                          "充电能量(WH) = 0.00074", "放电能量(WH) = -0.00032", "",
                                          "曲线样点数 = 0", ""}));

    host.inputs.f_Running = true;
    // In the first cycle there is no finished cycle to measure, so the remaining time is unknown.
    // In cycle 3 a cycle takes 4 s and 10 - 3 = 7 remain, giving 28 s.
    host.shown.mPt当前循环 = 1;
    const QStringList running = body();
    EXPECT_EQ(running.mid(13), (QStringList{"剩余时间 = 未知", "", ""}));
    host.shown.mPt当前循环 = 3;
    EXPECT_EQ(body().mid(13, 1), QStringList{"剩余时间 = 00:00:28"});
}

// The unit prefix follows the magnitude and the sign is kept: 2500 becomes 2.500 kΩ, 0.5 becomes
// 500.000 mΩ and -2e6 becomes -2.000 MΩ. The resistance lines appear only while gStepResultValid
// is set.
TEST_F(PanelTest, ResistanceResults)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 271;
    p.RhScale = 100;
    p.piperiodP = 0.5f;
    // Times are counts of the 0.5 s period: 20 give the 10 s preheating, and the two counts of 1
    // add up to the 1 s between samples.
    gStepTime[0] = 20;
    gStepTime[1] = 1;
    gStepTime[2] = 1;
    gStepValue[1] = 0.1f;
    p.plnumsegment = 5;
    gStepResultValid = 1;
    gDeviceResistance = 2500;
    EXPECT_EQ(body(), (QStringList{"预热时间(S) = 10.", "激励电流(A) = 1.000E-3", "样点间隔(S) = 1.",
                                   "样点数量(N) = 5", "", "电阻(kΩ) = 2.500", "", ""}));
    gDeviceResistance = 0.5f;
    EXPECT_EQ(body()[5], "电阻(mΩ) = 500.000");
    gDeviceResistance = -2e6f;
    EXPECT_EQ(body()[5], "电阻(MΩ) = -2.000");

    // 274 stores its sheet resistance and resistivity; a zero length keeps the stored ones.
    p.plnumtechnic = 274;
    // Sheet resistance is R * width / length = 2 * 10 / 5 = 4. Resistivity multiplies that by the
    // thickness in metres: 4 * 0.0005 = 0.002.
    gDeviceResistance = 2;
    gMaterialWidth = 10;
    gMaterialLength = 5;
    gMaterialThickness = 0.5f;
    const QStringList l274 = body();
    EXPECT_EQ(l274.mid(5), (QStringList{"材料长度(mm) = 5.000", "材料宽度(mm) = 10.000", "材料厚度(mm) = 0.500",
                                        "电阻(Ω) = 2.000", "方块电阻(Ω/Sq) = 4.000", "电阻率(Ωm) = 2.00000E-3",
                                        "", "曲线样点数 = 0", ""}));
    EXPECT_FLOAT_EQ(gSheetResistance, 4);
    EXPECT_FLOAT_EQ(gResistivity, 0.002f);
    // Division by the length is impossible now, so the stored 4 stays although the resistance line
    // already shows the new 8.
    gMaterialLength = 0;
    gDeviceResistance = 8;
    const QStringList zeroLength = body();
    EXPECT_EQ(zeroLength[8], "电阻(Ω) = 8.000");
    EXPECT_EQ(zeroLength[9], "方块电阻(Ω/Sq) = 4.000");
    EXPECT_FLOAT_EQ(gSheetResistance, 4);

    gResistanceOverflow = 1;
    const QStringList overflow = body();
    // SetUp does not reset this flag, so it is put back before the checks to keep it out of later
    // calls and tests.
    gResistanceOverflow = 0;
    EXPECT_EQ(overflow.mid(8, 3), (QStringList{"电阻(Ω) = 溢出！", "方块电阻(Ω/Sq) = 溢出！", "电阻率(Ωm)= 溢出！"}));

    gStepResultValid = 0;
    EXPECT_FALSE(body().join("|").contains("电阻("));
}

TEST_F(PanelTest, TailLinesAndRepeatability)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 11;
    p.NumTransmitErr = 3;
    // The charge arrives as text and is parsed and reprinted as 1.230E-03. Text that is not a
    // number drops the line, as checked below.
    panel.mChargeText = "0.00123";
    const QStringList first = make();
    EXPECT_EQ(first.mid(first.size() - 4), (QStringList{"传输差值 = 3", "", "积分电量(C) = 1.230E-03", ""}));
    const QString again = host.textList;
    // A second run on unchanged input must give the same text, so nothing may accumulate in the
    // panel.
    make();
    EXPECT_EQ(host.textList, again);

    panel.mChargeText = "not a number";
    EXPECT_FALSE(make().join("|").contains("积分电量"));

    // A code without a row still gets its head and sample count; an unknown code keeps the name.
    p.plnumtechnic = 157;
    EXPECT_EQ(make()[0], "成品电池全容量循环充放电");
    // 58 keeps the name stored by the call for 157, so these two steps have to stay in this order.
    p.plnumtechnic = 58;
    EXPECT_EQ(make()[0], "成品电池全容量循环充放电");
}

// Calls buildPanelLines directly, without the selection a technique makes, so that all lines can
// be checked by number. The values set first are there so that lines which depend on a condition
// get built.
TEST_F(PanelTest, EveryCatalogueLineIsBuiltWithItsLabel)
{
    TechnicPara& p = gTechnicPara;
    p.plnumtechnic = 11;
    p.piperiodP = 0.1f;
    p.piRatioScan = 0.05f;
    p.piMultiArer = 1;
    p.NumSaInCurve = 5;
    p.NumE2Mode = E2Constant;
    p.piRatioConvert = 1000;
    p.RatioDisp = 1;
    PanelLines lines = buildPanelLines(p, host.inputs);
    std::set<int> expected;
    for (int id = 1; id <= 209; ++id)
        expected.insert(id);
    for (int id : {221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 233, 234, 236, 238, 239, 241})
        expected.insert(id);
    for (int id = kLineNetCharge66; id < kPanelLineCount; ++id)
        expected.insert(id);
    for (int id = 0; id < kPanelLineCount; ++id) {
        const QString& line = lines[static_cast<std::size_t>(id)];
        if (expected.count(id)) {
            EXPECT_TRUE(line.endsWith("\r\n")) << "L" << id;
            EXPECT_EQ(line.count("\r\n"), id == 241 ? 2 : 1) << "L" << id;
        } else {
            EXPECT_TRUE(line.isEmpty()) << "L" << id << " " << line.toStdString();
        }
    }
    // Spot checks of labels against the catalogue.
    const std::pair<int, const char*> labels[] = {
        {22, "阳极限流(A/cm^2) = "}, {57, "清洗脉冲1时间_T1(S)="}, {79, "正扫时间_T2(S)="},
        {98, "阶跃6电位(V) = "}, {120, "总充电量(AH) = "}, {127, "阶跃6电流(A) = "}, {154, "阶跃6时间(S) = "},
        {164, "脉冲8电流(A) = "}, {172, "脉冲8宽度(S) = "}, {180, "脉冲8周期(S) = "},
        {183, "终电流密度(A/cm^2)="}, {206, "纯锡层(g/m^2)   = "}, {241, "E2量程(A) = "},
    };
    // Labels are matched to the character, including the uneven spacing around "=", since they are
    // part of the text the panel shows.
    for (const auto& [id, label] : labels)
        EXPECT_TRUE(lines[static_cast<std::size_t>(id)].startsWith(QString::fromUtf8(label))) << "L" << id;
    // Pulse k's period covers its two durations; the T2 sweep time six of them.
    gStepTime.fill(1);
    // The earlier result is a finished set of strings, so the lines must be built again after the
    // step times change. With all counts 1 and a 0.1 s period, two counts give 0.2 and six give
    // 0.6.
    lines = buildPanelLines(p, host.inputs);
    EXPECT_EQ(lines[180], "脉冲8周期(S) = 0.2\r\n");
    EXPECT_EQ(lines[79], "正扫时间_T2(S)=0.6\r\n");
}
