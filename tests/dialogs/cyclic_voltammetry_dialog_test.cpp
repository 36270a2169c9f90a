#include "dialogs/voltammetry/cyclic_voltammetry_dialog.h"

#include "cyclic_fixture.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/voltammetry/cyclic_sweep.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"

using namespace kvn;
using namespace kvn::dialogs;

namespace {

const char* const kEndless = "Check_无限循环";
const char* const kSecond = "Check_CBE2";
const QString kProposeEndless = QStringLiteral("。如要增加扫描段数，请启用“无限循环”、或增大<采样间隔>。");
const QString kLargerInterval = QStringLiteral("。如要增加扫描段数，请增大<采样间隔>。");
const QString kLimit = QStringLiteral("，已超过1280000， 请减少<扫描段数>、或增大<采样间隔>、或启用<无限循环>。");
const QString kLimitEndless = QStringLiteral("，已超过16777200， 请减少<扫描段数>、或增大<采样间隔>。");

class CyclicVoltammetry : public test::CyclicDialogTest {
protected:
    CyclicVoltammetry() : CyclicDialogTest(cyclicVoltammetryDialog(), 13) {}
    QString scanTime() const { return model->text(QStringLiteral("Label_扫描时间")); }
};

TEST_F(CyclicVoltammetry, FactoryExample)
{
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(model->caption(), QStringLiteral("设定参数--线性扫描循环伏安法"));
    EXPECT_EQ(model->fieldText(2), QStringLiteral("-0.2"));
    EXPECT_EQ(model->fieldText(3), QStringLiteral("0.6"));
    EXPECT_EQ(model->fieldText(4), QStringLiteral("-0.2"));
    EXPECT_EQ(model->fieldText(7), QStringLiteral("8"));
    EXPECT_EQ(model->text(QStringLiteral("L(3)")), QStringLiteral("第1折返电位(V)"));
    EXPECT_FALSE(ticked("Check_QuietE"));
    EXPECT_FALSE(ticked(kSecond));
    EXPECT_FALSE(model->enabled(QStringLiteral("T(4)")));
    EXPECT_FALSE(ticked(kEndless));
    EXPECT_FALSE(model->enabled(QStringLiteral("Label_无限循环")));
    EXPECT_TRUE(ticked("Check_Stir"));
    EXPECT_EQ(p.NumSaPerSegment, 800); // single-precision division would give 799
    EXPECT_EQ(p.NumSaInCurve, 6401);
    EXPECT_EQ(scanTime(), QStringLiteral("扫描时间(HMS)=00:02:08"));
    EXPECT_EQ(cyclic::maxSegments(p, cyclic::kMaxSamples), 1600);
    EXPECT_EQ(cyclic::maxSegments(p, cyclic::kMaxSamplesEndlessSegments), 20970);
    EXPECT_EQ(model->height(), 8000 - 1920); // no deposition step, no E2 module
    model->click(QStringLiteral("Cmd_Help"));
    EXPECT_EQ(host.help, std::vector<std::int32_t>{2020103});
}

// The two boxes beside the quiet potential and the second vertex show no caption (the linear
// sweep's quiet box keeps its "Check1").
TEST_F(CyclicVoltammetry, TheQuietAndSecondVertexBoxesAreBare)
{
    EXPECT_EQ(model->text(QStringLiteral("Check_QuietE")), QString());
    EXPECT_EQ(model->text(QString::fromUtf8(kSecond)), QString());
    const ParamDialogModel linear(linearSweepDialog(), host);
    EXPECT_EQ(linear.text(QStringLiteral("Check_QuietE")), QStringLiteral("Check1"));
}

TEST(CyclicScanTime, HoursKeepAllTheirDigits)
{
    EXPECT_EQ(cyclic::hmsText(128), QStringLiteral("00:02:08"));
    EXPECT_EQ(cyclic::hmsText(355 * 3600 + 61), QStringLiteral("355:01:01"));
}

TEST_F(CyclicVoltammetry, SegmentCountAboveTheMaximumIsCutBack)
{
    struct Case {
        bool endless;
        const char* typed;
        std::int32_t kept;
        QString suffix;
    } cases[] = {
        {false, "1601", 1600, kProposeEndless},
        {true, "20971", 20970, kLargerInterval},
    };
    for (const Case& c : cases) {
        open(true);
        tick(kEndless, c.endless);
        said();
        model->setFieldText(7, QString::fromUtf8(c.typed));
        EXPECT_EQ(gTechnicPara.plnumsegment, c.kept) << c.typed;
        EXPECT_EQ(model->fieldText(7), QString::number(c.kept));
        EXPECT_EQ(said(), QStringList{QStringLiteral("最大扫描段数 = ") + QString::number(c.kept) + c.suffix});
        EXPECT_EQ(gTechnicPara.NumSaInCurve, c.kept * 800 + 1);
    }
    // Above 500 samples/s endless cycling is no way out, so the text does not propose it.
    open(true);
    enter(5, QStringLiteral("0.6"));
    said();
    model->setFieldText(7, QStringLiteral("1601"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("最大扫描段数 = 1600") + kLargerInterval});
}

TEST_F(CyclicVoltammetry, EndlessCyclingUpToFiveHundredSamplesPerSecond)
{
    enter(5, QStringLiteral("0.5"));
    said();
    tick(kEndless, true);
    EXPECT_TRUE(ticked(kEndless));
    EXPECT_TRUE(model->enabled(QStringLiteral("Label_无限循环")));
    EXPECT_EQ(said(), QStringList{QStringLiteral("最大扫描段数 = 20970，将被填入<扫描段数>框，可以修改减少此值。")});
    EXPECT_EQ(gTechnicPara.plnumsegment, 20970);
    EXPECT_EQ(model->fieldText(7), QStringLiteral("20970"));

    open(true);
    enter(5, QStringLiteral("0.6"));
    said();
    tick(kEndless, true);
    EXPECT_EQ(titleOfLast(), QStringLiteral("数据传输率检测"));
    EXPECT_EQ(said(), QStringList{QStringLiteral(
                          "数据传输率超限，无法启用“无限循环”，请降低<扫描速率>、或增大<采样间隔>。")});
    EXPECT_FALSE(ticked(kEndless));
    EXPECT_FALSE(model->enabled(QStringLiteral("Label_无限循环")));
    EXPECT_EQ(gTechnicPara.plnumsegment, 8);
}

TEST_F(CyclicVoltammetry, UntickingEndlessRestoresTheSavedCountCutToTheNewMaximum)
{
    tick(kEndless, true);
    tick(kEndless, false);
    EXPECT_EQ(gTechnicPara.plnumsegment, 8);
    EXPECT_EQ(model->fieldText(7), QStringLiteral("8"));

    enter(7, QStringLiteral("1000"));
    tick(kEndless, true);
    // Wider vertices: 1800 points a segment, at most 710 segments without endless cycling.
    tick(kSecond, true);
    enter(3, QStringLiteral("1.6"));
    said();
    tick(kEndless, false);
    EXPECT_EQ(gTechnicPara.plnumsegment, 710);
    EXPECT_EQ(model->fieldText(7), QStringLiteral("710"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("最大扫描段数 = 710") + kProposeEndless});
}

TEST_F(CyclicVoltammetry, FieldRules)
{
    tick(kEndless, true);
    enter(7, QStringLiteral("7"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 8);
    EXPECT_EQ(model->fieldText(7), QStringLiteral("8"));
    enter(7, QStringLiteral("8"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 8);
    tick(kEndless, false);
    enter(7, QStringLiteral("7"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 7);
    said();

    enter(6, QStringLiteral("0.00001"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("参数超限.  采样间隔(V): [0.0000125, 0.5].")});
    EXPECT_EQ(gTechnicPara.piEvIncrement, 0.0000125f);
    EXPECT_EQ(focus, QStringLiteral("T(6)"));
}

TEST_F(CyclicVoltammetry, SecondVertexFollowsTheStartWhileItsBoxIsUnticked)
{
    enter(2, QStringLiteral("0.1"));
    EXPECT_EQ(gTechnicPara.piEvInit, 0.1f);
    EXPECT_EQ(gTechnicPara.piEvQuiet, 0.1f);
    tick(kSecond, true);
    EXPECT_TRUE(model->enabled(QStringLiteral("T(4)")));
    enter(4, QStringLiteral("-0.5"));
    EXPECT_TRUE(ticked(kSecond));
    EXPECT_EQ(gTechnicPara.piEvInit, -0.5f);
    tick(kSecond, false);
    EXPECT_EQ(gTechnicPara.piEvInit, 0.1f);
    EXPECT_EQ(model->fieldText(4), QStringLiteral("0.1"));
    EXPECT_FALSE(model->enabled(QStringLiteral("T(4)")));
}

TEST_F(CyclicVoltammetry, StartPotentialAgainstTheVertices)
{
    struct Case {
        const char* start;
        const char* refusal; // null: accepted
    } cases[] = {
        {"-0.2", nullptr}, // the second vertex
        {"0.6", "请修改 “起始电位” ，使之与 “第1折返电位” 不同。"},
        {"0.7", "请将 “起始电位” 置于 “第1折返电位” 与 “第2折返电位” 之间。"},
        {"-0.3", "请将 “起始电位” 置于 “第1折返电位” 与 “第2折返电位” 之间。"},
        {"0.2", nullptr},
    };
    for (const Case& c : cases) {
        open(true);
        tick(kSecond, true);
        tick("Check_QuietE", true);
        enter(2, QString::fromUtf8(c.start));
        said();
        model->confirm();
        if (c.refusal) {
            EXPECT_EQ(titleOfLast(), QStringLiteral("参数不匹配"));
            EXPECT_EQ(said(), QStringList{QString::fromUtf8(c.refusal)}) << c.start;
            EXPECT_EQ(hidden, 0) << c.start;
        } else {
            EXPECT_TRUE(said().isEmpty()) << c.start;
            EXPECT_EQ(hidden, 1) << c.start;
            EXPECT_EQ(gParaDialogOK, -1);
        }
    }
}

TEST_F(CyclicVoltammetry, SampleLimitsOnOk)
{
    // 1600 segments of 800 points is the maximum the field allows, yet one sample too many.
    enter(7, QStringLiteral("1600"));
    said();
    model->confirm();
    EXPECT_EQ(said(), QStringList{QStringLiteral("采集样点 = 1280001") + kLimit});
    EXPECT_EQ(hidden, 0);
    enter(7, QStringLiteral("1599"));
    model->confirm();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 1279201);

    open(true);
    tick(kEndless, true);
    model->confirm();
    EXPECT_EQ(hidden, 1); // 20970 segments: 16776001 samples
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 16776001);
    // Wider vertices keep the count in the field: 20970 x 900 + 1 samples.
    hidden = 0;
    tick(kSecond, true);
    enter(3, QStringLiteral("0.7"));
    said();
    model->confirm();
    EXPECT_EQ(said(), QStringList{QStringLiteral("采集样点 = 18873001") + kLimitEndless});
    EXPECT_EQ(hidden, 0);
}

TEST_F(CyclicVoltammetry, OkStopsAtTheFirstFailingFieldAndLeavesTheRest)
{
    model->setFieldText(3, QStringLiteral("13"));
    model->setFieldText(5, QStringLiteral("0"));
    model->confirm();
    EXPECT_EQ(said(), QStringList{QStringLiteral("参数超限.  第1折返电位(V): [-12.8, 12.8].")});
    EXPECT_EQ(focus, QStringLiteral("T(3)"));
    EXPECT_EQ(gTechnicPara.piRatioScan, 0.05f);
    EXPECT_EQ(hidden, 0);
}

TEST_F(CyclicVoltammetry, DegenerateStatesDoNotFail)
{
    // Vertices closer than one increment: no points per segment.
    tick(kSecond, true);
    enter(6, QStringLiteral("0.5"));
    enter(3, QStringLiteral("0.1"));
    EXPECT_EQ(gTechnicPara.NumSaPerSegment, 0);
    model->setFieldText(7, QStringLiteral("5000000"));
    tick(kEndless, true);
    said();
    // A rate that failed its check: no run time.
    enter(5, QStringLiteral("0"));
    EXPECT_EQ(said().size(), 1);
    EXPECT_EQ(scanTime(), QStringLiteral("扫描时间(HMS)="));
    enter(5, QStringLiteral("-3"));
    // A segment count beyond 32 bits.
    model->setFieldText(7, QStringLiteral("99999999999"));
    model->lostFocus(7);
    model->confirm();
    EXPECT_EQ(hidden, 0);
}

TEST_F(CyclicVoltammetry, MainsRoundingRefusesAnIncrementThatRoundsToZero)
{
    tick("Check_启用滤波器", true); // automatic frequency: 10 Hz at 0.05 V/s
    ASSERT_TRUE(model->enabled(QStringLiteral("Check_抑制工频干扰")));
    tick("Check_抑制工频干扰", true);
    enter(5, QStringLiteral("0.07"));
    EXPECT_EQ(gTechnicPara.piRatioScan, 0.05f);
    said();
    enter(6, QStringLiteral("0.00002"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("采样间隔小于0.00005V，无法抑制工频干扰。请增大<采样间隔>。")});
    EXPECT_FALSE(ticked("Check_抑制工频干扰"));
    EXPECT_EQ(gTechnicPara.piEvIncrement, 0.00002f);
    EXPECT_EQ(gTechnicPara.piRatioScan, 0.05f);
}

TEST_F(CyclicVoltammetry, CapacitanceFormThenTheDialogIsActiveAgain)
{
    model->setFieldText(7, QStringLiteral("abc")); // refilled by the activation
    model->click(QStringLiteral("Cmd_设置电极体系及电容属性"));
    EXPECT_EQ(host.children, std::vector<QString>{QStringLiteral("frm_修改电容属性")});
    EXPECT_EQ(model->control(QStringLiteral("T(2)")).color, kFieldBlue);
}

TEST(CyclicRegistry, TheRunReadsTheHiddenEndlessBox)
{
    test::DialogWorld world;
    test::FakeDialogHost host;
    ParamDialogRegistry registry(host);
    addVoltammetryDialogs(registry);
    ASSERT_NE(registry.desc(QString::fromUtf8(kLumiCyclicVoltammetryForm)), nullptr);
    EXPECT_FALSE(registry.sweepRunOptions(13).endlessCycling);
    gTechnicPara.plnumtechnic = 13;
    ParamDialogModel* m = registry.model(QString::fromUtf8(kCyclicVoltammetryForm));
    ASSERT_NE(m, nullptr);
    m->activate();
    m->setChecked(QStringLiteral("Check_无限循环"), true);
    EXPECT_TRUE(registry.sweepRunOptions(13).endlessCycling);
    EXPECT_TRUE(registry.sweepRunOptions(11).endlessCycling); // every sweep of the family reads it
}

} // namespace
