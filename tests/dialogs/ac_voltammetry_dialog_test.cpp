#include "dialogs/voltammetry/ac_voltammetry_dialog.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

const QString kApply = QStringLiteral("Cmd_应用");
const QString kRate = QStringLiteral("Label_扫描速率");
const QString kWaves = QStringLiteral("Label_正弦波个数");
const QString kTooLong = QStringLiteral("非实时显示模式，样点超限，请减小采样周期。最大采样周期 = ");
const QString kTooMany = QStringLiteral("非实时显示模式。样点超限，请增加电位增量或缩小扫描范围。");
const QString kTooShort = QStringLiteral("采样周期 < 正弦波数周期，将增加采样周期。");

// The slice globals the dialog writes, put back after each test.
struct SavedSlices {
    std::int32_t slice = gSlice, waves = gWavesPerPoint;
    ~SavedSlices()
    {
        gSlice = slice;
        gWavesPerPoint = waves;
    }
};

// The dialog opened by menu_SetPara for one of its techniques, the factory example loaded.
struct Opened : SavedSlices, kvn::test::OpenedDialog {
    explicit Opened(std::int32_t code) : OpenedDialog(acVoltammetryDialog(), code, false, true) {}
};

// The plan rules by technique and boxes: mode, samples a period, periods a point, the
// rounded point period and the refusals.
TEST(AcVoltammetryPlanTest, RulesByTechniqueAndFields)
{
    struct Case {
        std::int32_t code;
        AcPlanInput in;
        float frequency;
        std::int32_t inCurve, preSample, slice, waves;
        float period;
        QString message;
    };
    const Case cases[] = {
        // The factory example of 111: 201 points in real time, 10 x 126 <= 1400.
        {111, {-0.2f, 0.6f, 0.004f, 10, 0.2f, 1}, 10, 201, 16, 126, 2, 0.2f, {}},
        // 100 Hz is real time for 111 and, at the limit, for 114; 101 Hz is not for 114.
        {111, {-0.2f, 0.6f, 0.004f, 100, 0.2f, 1}, 100, 201, 16, 14, 20, 0.2f, {}},
        {114, {-0.2f, 0.6f, 0.004f, 100, 0.2f, 1}, 100, 201, 16, 14, 20, 0.2f, {}},
        {114, {-0.2f, 0.6f, 0.004f, 101, 0.02f, 1}, 101, 201, 1, 126, 2, 2.0f / 101, {}},
        {111, {-0.2f, 0.6f, 0.004f, 200, 0.02f, 1}, 200, 201, 16, 6, 4, 0.02f, {}},
        {111, {-0.2f, 0.6f, 0.004f, 201, 0.01f, 1}, 201, 201, 1, 126, 2, 2.0f / 201, {}},
        // 1000 Hz over 201 points: 126 samples, 200 periods too many; at most 2 periods.
        {111, {-0.2f, 0.6f, 0.004f, 1000, 0.2f, 1}, 1000, 201, 1, 126, 200, 0.2f, kTooLong + "0.002"},
        {111, {-0.2f, 0.6f, 0.004f, 1000, 0.002f, 1}, 1000, 201, 1, 126, 2, 0.002f, {}},
        // Too many points even at 6 samples a period.
        {111, {-1.0f, 1.0f, 0.0001f, 1000, 0.002f, 1}, 1000, 20001, 1, 6, 0, 0.001f, kTooMany},
        // The segments count: 113 over 6 segments of 200 points.
        {113, {-0.2f, 0.6f, 0.004f, 10, 0.2f, 6}, 10, 1201, 16, 126, 2, 0.2f, {}},
        // A point shorter than a period becomes one period.
        {111, {-0.2f, 0.6f, 0.004f, 10, 0.05f, 1}, 10, 201, 16, 126, 0, 0.1f, kTooShort},
        // The frequency limits.
        {111, {-0.2f, 0.6f, 0.004f, 200000, 0.00002f, 1}, 100000, 201, 1, 6, 2, 0.00002f, {}},
        {111, {-0.2f, 0.6f, 0.004f, 0, 0.2f, 1}, 10, 201, 16, 126, 2, 0.2f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " at " << c.in.frequency << " Hz, " << c.in.period << " s");
        const AcPlan plan = acVoltammetryPlan(c.code, c.in);
        EXPECT_EQ(plan.frequency, c.frequency);
        EXPECT_EQ(plan.inCurve, c.inCurve);
        EXPECT_EQ(plan.preSample, c.preSample);
        EXPECT_EQ(plan.slice, c.slice);
        EXPECT_EQ(plan.waves, c.waves);
        EXPECT_FLOAT_EQ(plan.period, c.period);
        EXPECT_EQ(plan.message, c.message);
    }
}

// Opening the dialog for 111: the factory example's plan, the labels, the title, the
// segments box hidden; 确定 adds the run's duration.
TEST(AcVoltammetryDialogTest, FactoryExampleOf111)
{
    Opened d(111);
    EXPECT_TRUE(d.messages().isEmpty()) << d.messages().join('|').toStdString();
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(gParaState, ParaNotLoaded); // the opening never changes it
    EXPECT_EQ(d.model->text(QStringLiteral("Label_Titel")), QStringLiteral("交流伏安法"));
    EXPECT_EQ(d.model->caption(), QStringLiteral("设定电化学参数"));
    EXPECT_FALSE(d.model->visible(QStringLiteral("T(8)")));
    EXPECT_FALSE(d.model->visible(QStringLiteral("Check_Stir")));
    EXPECT_EQ(p.NumSaPerSegment, 200);
    EXPECT_EQ(p.NumSaInCurve, 201);
    EXPECT_EQ(p.NumPreSample, 16);
    EXPECT_EQ(gWavesPerPoint, 2);
    EXPECT_EQ(gSlice, 126);
    EXPECT_FLOAT_EQ(p.piperiodP, 0.2f);
    EXPECT_EQ(d.model->text(kRate), QStringLiteral("扫描速率(V/S) = 0.020"));
    EXPECT_EQ(d.model->text(kWaves), QStringLiteral("每样点正弦波个数(N) =2"));
    EXPECT_TRUE(d.ok());
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_FLOAT_EQ(p.TimeAll, 40.2f);
}

TEST(AcVoltammetryDialogTest, SegmentsBoxAndTitleByTechnique)
{
    struct Case {
        std::int32_t code;
        const char* title;
        bool segments, deposition;
    };
    for (const Case& c : {Case{111, "交流伏安法", false, false}, Case{112, "交流溶出伏安法", false, true},
                          Case{113, "交流循环伏安法", true, false}, Case{114, "二次谐波交流伏安法", false, false},
                          Case{115, "傅里叶变换交流伏安法", true, false}}) {
        SCOPED_TRACE(c.code);
        Opened d(c.code);
        EXPECT_EQ(d.model->text(QStringLiteral("Label_Titel")), QString::fromUtf8(c.title));
        EXPECT_EQ(d.model->visible(QStringLiteral("T(8)")), c.segments);
        EXPECT_EQ(d.model->visible(QStringLiteral("L(8)")), c.segments);
        EXPECT_EQ(d.model->visible(QStringLiteral("Frame_Enrich")), c.deposition);
        if (c.segments) {
            EXPECT_EQ(d.model->fieldText(8), QString::number(gTechnicPara.plnumsegment) + "."); // "0.###"
    }
}

// A point period below one sine period: the message on 应用, the box then shows one period;
        }
// 确定 stays open and refills.
TEST(AcVoltammetryDialogTest, ShortPointPeriodIsRaisedToOnePeriod)
{
    Opened d(111);
    d.set(7, "0.05");
    d.model->click(kApply);
    EXPECT_EQ(d.messages(), QStringList{kTooShort});
    EXPECT_EQ(d.model->fieldText(7), QStringLiteral("0.1"));
    EXPECT_EQ(d.model->text(kWaves), QStringLiteral("每样点正弦波个数(N) =0"));
    EXPECT_EQ(d.model->text(kRate), QStringLiteral("扫描速率(V/S) = 0.040"));
    // Now one period a point: accepted.
    EXPECT_TRUE(d.ok()) << d.messages().join('|').toStdString();
    EXPECT_EQ(gWavesPerPoint, 1);

    Opened again(111);
    again.set(7, "0.05");
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.model->fieldText(7), QStringLiteral("0.1"));
    EXPECT_EQ(gParaDialogOK, 0);
}

// Too long a point in the non-real-time mode: the message names the longest period; the
// frequency limits are shown by the refill.
TEST(AcVoltammetryDialogTest, NonRealTimeLimitsAndFrequencyLimits)
{
    Opened d(111);
    d.set(5, "1000");
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.messages(), QStringList{kTooLong + "0.002"});
    EXPECT_EQ(gTechnicPara.NumPreSample, 1);
    d.set(7, "0.002");
    EXPECT_TRUE(d.ok()) << d.messages().join('|').toStdString();

    for (auto [typed, shown] : {std::pair{"200000", "100000."}, {"0", "10."}}) { // "0.####"
        Opened f(111);
        f.set(5, typed);
        f.set(7, "0.2");
        f.model->click(kApply);
        EXPECT_EQ(f.model->fieldText(5), QString::fromLatin1(shown));
    }
}

// The increment divides the scan range: 0, no number or beyond 0.5 V is refused as a box out
// of its bounds, before any plan.
TEST(AcVoltammetryDialogTest, IncrementOutOfBoundsIsRefused)
{
    for (const char* typed : {"0", "abc", "-0.004", "0.6", "0.00001"}) {
        SCOPED_TRACE(typed);
        Opened d(111);
        d.world.messages.shown.clear();
        const std::int32_t slice = gSlice;
        d.set(4, typed);
        EXPECT_FALSE(d.ok());
        ASSERT_EQ(d.messages().size(), 1);
        EXPECT_EQ(d.messages().front(), QStringLiteral("参数超限.  电位增量(V): [0.0000125, 0.5]."));
        EXPECT_EQ(d.model->control(QStringLiteral("T(4)")).color, kFieldRed);
        EXPECT_EQ(d.focus, QStringLiteral("T(4)"));
        EXPECT_EQ(d.hidden, 0);
        EXPECT_EQ(gSlice, slice);
        EXPECT_EQ(d.model->fieldText(4), QString::fromLatin1(typed)); // left as typed
    }
    Opened d(111);
    d.set(4, "0.0000125");
    d.set(3, "-0.1999");
    EXPECT_TRUE(d.ok()) << d.messages().join('|').toStdString();
}

// The quiet potential follows the initial one while its box is unticked.
TEST(AcVoltammetryDialogTest, QuietPotentialFollowsTheInitialUnlessTicked)
{
    Opened d(111);
    EXPECT_FALSE(d.model->checked(QStringLiteral("Check_QuietE")));
    d.set(0, "0.3");
    d.set(2, "-0.1");
    EXPECT_TRUE(d.ok());
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, -0.1f);
    Opened t(111);
    t.model->setChecked(QStringLiteral("Check_QuietE"), true);
    t.set(0, "0.3");
    EXPECT_TRUE(t.ok());
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0.3f);
}

} // namespace
