/*
 * Checks the commands that turn a recorded curve into another kind, and those that combine it with
 * a blank. A test builds an OperationsRig from Y samples and a technique code, calls a menu
 * command on r.ops, then reads back the arrays, parameters, message boxes and view calls the rig
 * holds. The conversions work only on a saved curve, so mNeedSave must be false before them. Blank
 * subtraction and averaging keep the earlier Y and Y2 in gWorkYY for the restore command, while
 * the dual-curve commands keep their way back in gSingleCurveMode.
 */
#include "operations_fixture.h"

#include "process/conversions.h"

#include <gtest/gtest.h>

namespace kvn::process::test {
namespace {

const QString kSaveFirst = QString::fromUtf16(kSaveFirstConvert);

// A charge value is the sampling period times the running sum of the currents, its own sample
// included: 0.1 × 1 = 0.1, 0.1 × (1 + 2) = 0.3, 0.1 × (1 + 2 + 3) = 0.6.
TEST(ChargeConversion, CurrentTimeBecomesChargeTimeOnce)
{
    OperationsRig r({1, 2, 3}, 51);
    r.para.piperiodP = 0.1f;
    r.ops.menu_将电流时间曲线转换成电量时间曲线();
    EXPECT_EQ(r.para.plnumtechnic, 52);
    const std::vector<float> q = r.y();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0], 0.1f);
    EXPECT_FLOAT_EQ(q[1], 0.3f);
    EXPECT_FLOAT_EQ(q[2], 0.6f);
    EXPECT_EQ(r.ui.technicName, QStringLiteral("单电位阶跃计时电量法"));
    EXPECT_EQ(r.f1.calls, std::vector<std::string>{"ZoomFull"});
    // Unlike the Tafel conversion this one leaves the flag false, so the saved-first rule does not
    // stop the second call below; the technique code alone does.
    EXPECT_FALSE(r.mNeedSave);

    // 52 is no current-time code: the second choice does nothing.
    r.ops.menu_将电流时间曲线转换成电量时间曲线();
    EXPECT_EQ(r.para.plnumtechnic, 52);
    // Summing again would give 0.01, 0.04 and 0.1.
    EXPECT_EQ(r.y(), q);
    EXPECT_EQ(r.f1.count("ZoomFull"), 1);
}

TEST(ChargeConversion, EachCurrentTimeCodeHasItsChargeVariant)
{
    // A result of 0 means no charge variant. The charge code 52 itself maps to 0, which keeps a
    // converted curve from being summed twice.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{51, 52}, {53, 54}, {61, 62}, {63, 64}, {52, 0},
                                                           {11, 0},  {131, 0}, {0, 0}};
    for (const auto& [code, charge] : cases)
        EXPECT_EQ(chargeTechnique(code), charge) << code;
}

TEST(TafelConversion, SweepBecomesCurrentDensityAfterTheCellDialog)
{
    for (bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        OperationsRig r({0.2f, -0.4f, 1.0f}, 11);
        // The samples are divided by this value, with their sign kept and no logarithm taken: 0.2
        // / 0.5 = 0.4 and -0.4 / 0.5 = -0.8.
        r.para.piMultiArer = 0.5f;
        r.ui.cellAnswer = confirmed;
        r.ops.menu_将线性扫描曲线转换成塔菲尔图();
        EXPECT_EQ(r.ui.cellShown, 1);
        if (confirmed) {
            EXPECT_EQ(r.para.plnumtechnic, 101);
            EXPECT_EQ(r.para.plNumydirection, 1);
            EXPECT_EQ(r.y(), (std::vector<float>{0.4f, -0.8f, 2.0f}));
            EXPECT_EQ(r.y2(), (std::vector<float>{2, -4, 10})); // the second channel stays
            EXPECT_TRUE(r.mNeedSave);
            EXPECT_EQ(r.f1.calls, std::vector<std::string>{"ZoomFull"});
        } else {
            EXPECT_EQ(r.para.plnumtechnic, 11);
            EXPECT_EQ(r.y(), (std::vector<float>{0.2f, -0.4f, 1.0f}));
            EXPECT_FALSE(r.mNeedSave);
            EXPECT_TRUE(r.f1.calls.empty());
        }
    }
}

TEST(TafelConversion, OnlySweepsAndTheRotatingDisk)
{
    // 101 is the code a converted curve gets, so refusing it prevents a second division by
    // piMultiArer. Its code check below holds either way; the dialog count is what shows the
    // refusal.
    for (std::int32_t code : {11, 23, 106, 24, 101, 131}) {
        OperationsRig r({1, 2}, code);
        r.ui.cellAnswer = true;
        r.para.piMultiArer = 2;
        r.ops.menu_将线性扫描曲线转换成塔菲尔图();
        const bool admitted = code <= 23 || code == 106;
        EXPECT_EQ(r.ui.cellShown, admitted ? 1 : 0) << code;
        EXPECT_EQ(r.para.plnumtechnic, admitted ? 101 : code) << code;
    }
}

// Y changes places with Y2 and piIaScale with IaScaleE2, so nothing is lost and the restore can
// exchange them back.
TEST(DualCurve, E2BecomesTheMainCurveWithItsRangeAndComesBack)
{
    OperationsRig r({1, 2, 3});
    r.para.NumE2Mode = 2;
    r.para.piIaScale = 0.001f;
    r.para.IaScaleE2 = 0.01f;
    r.ops.menu_将E2曲线转换成单恒曲线();
    ASSERT_EQ(r.messages.shown.size(), 1u);
    EXPECT_EQ(r.messages.shown[0].text, CurveOperations::kE2Question);
    EXPECT_EQ(r.messages.shown[0].title, CurveOperations::kConvertTitle);
    EXPECT_EQ(r.messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(r.y(), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(r.y2(), (std::vector<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(r.para.piIaScale, 0.01f);
    EXPECT_FLOAT_EQ(r.para.IaScaleE2, 0.001f);
    EXPECT_FLOAT_EQ(r.para.EvScale, 0.001f);
    // The former mode 2 now survives only as the digit in gSingleCurveMode, from which the restore
    // recovers it.
    EXPECT_EQ(r.para.NumE2Mode, 0);
    EXPECT_EQ(r.gSingleCurveMode, QStringLiteral("E2 2"));
    EXPECT_EQ(r.f1.calls, (std::vector<std::string>{"ClearPeak", "ZoomFull"}));

    r.ops.menu_恢复双恒E1曲线及E2曲线();
    EXPECT_EQ(r.messages.shown.size(), 1u); // no question, no saved-first rule
    EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(r.y2(), (std::vector<float>{10, 20, 30}));
    EXPECT_FLOAT_EQ(r.para.piIaScale, 0.001f);
    EXPECT_FLOAT_EQ(r.para.IaScaleE2, 0.01f);
    EXPECT_FLOAT_EQ(r.para.EvScale, 0.001f); // the E2 run's range record stays
    EXPECT_EQ(r.para.NumE2Mode, 2);
    EXPECT_TRUE(r.gSingleCurveMode.isEmpty());
}

// The E1 samples are already in the main channel, so only the mode changes. The restore must tell
// E1 from E2 here, or it would exchange two channels that were never exchanged.
TEST(DualCurve, E1KeepsTheArraysAndRecordsTheMode)
{
    OperationsRig r({1, 2, 3});
    r.para.NumE2Mode = 3;
    r.ops.menu_将E1曲线转换成单恒曲线();
    EXPECT_EQ(r.gSingleCurveMode, QStringLiteral("E1 3"));
    EXPECT_EQ(r.para.NumE2Mode, 0);
    EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(r.y2(), (std::vector<float>{10, 20, 30}));
    r.ops.menu_恢复双恒E1曲线及E2曲线();
    EXPECT_EQ(r.para.NumE2Mode, 3);
    EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(r.gSingleCurveMode.isEmpty());
}

TEST(DualCurve, AnythingButYesLeavesTheDualCurve)
{
    for (bool e2 : {false, true}) {
        OperationsRig r({1, 2, 3});
        r.para.NumE2Mode = 1;
        r.messages.answers = {MsgAnswer::No};
        if (e2)
            r.ops.menu_将E2曲线转换成单恒曲线();
        else
            r.ops.menu_将E1曲线转换成单恒曲线();
        EXPECT_EQ(r.para.NumE2Mode, 1);
        EXPECT_TRUE(r.gSingleCurveMode.isEmpty());
        EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
        EXPECT_TRUE(r.f1.calls.empty());
    }
}

TEST(DualCurve, ModeDigitIsTheFourthCharacter)
{
    EXPECT_EQ(singleCurveMode(false, 1), QStringLiteral("E1 1"));
    // The text is channel, blank, digit, so the digit sits at index 3. A text that is too short,
    // or a fourth character that is no digit, gives 0.
    EXPECT_EQ(singleCurveModeDigit(QStringLiteral("E2 3")), 3);
    EXPECT_EQ(singleCurveModeDigit(QStringLiteral("E2")), 0);
    EXPECT_EQ(singleCurveModeDigit(QStringLiteral("E1 x")), 0);
}

// With the curve unsaved every conversion asks for the save and converts nothing, whatever
// the save dialog answers.
TEST(Conversions, UnsavedCurveIsSavedFirst)
{
    struct Case {
        const char* name;
        std::int32_t technic, e2Mode;
        void (CurveOperations::*op)();
    };
    // Code and mode are chosen so that a saved curve would be converted: 51 has a charge variant,
    // 11 is a sweep, mode 1 is a dual curve. The unsaved flag is then the only reason to stop.
    const Case cases[] = {
        {"charge", 51, 0, &CurveOperations::menu_将电流时间曲线转换成电量时间曲线},
        {"tafel", 11, 0, &CurveOperations::menu_将线性扫描曲线转换成塔菲尔图},
        {"e1", 13, 1, &CurveOperations::menu_将E1曲线转换成单恒曲线},
        {"e2", 13, 1, &CurveOperations::menu_将E2曲线转换成单恒曲线},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OperationsRig r({1, 2, 3}, c.technic);
        r.para.NumE2Mode = c.e2Mode;
        r.para.piperiodP = 0.1f;
        r.para.piMultiArer = 2;
        r.ui.cellAnswer = true;
        r.mNeedSave = true;
        (r.ops.*c.op)();
        // A single box means that the E1 and E2 commands do not go on to their own question after
        // asking for the save.
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, kSaveFirst);
        EXPECT_EQ(r.messages.shown[0].title, kSaveFirstTitle);
        EXPECT_EQ(r.messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(r.f1.calls, std::vector<std::string>{"SaveAsDialog"});
        EXPECT_EQ(r.para.plnumtechnic, c.technic);
        EXPECT_EQ(r.para.NumE2Mode, c.e2Mode);
        EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(r.ui.cellShown, 0);
    }
}

// ---- Blank subtraction and averaging ----

struct BlankCase {
    const char* name;
    void (CurveOperations::*op)();
    const QString& refusal;
    const QString& title;
    std::vector<float> y, y2; // of the curve 1, 2, 3 against the blank 0.5, 1, 4
};

// Subtraction gives 1 - 0.5, 2 - 1 and 3 - 4; the average gives (1 + 0.5) / 2, (2 + 1) / 2 and (3
// + 4) / 2. Y2 starts as 10, 20, 30 and is combined with the blank's own Y2: 10 - 0.5 = 9.5.
const BlankCase kBlankCases[] = {
    {"blank", &CurveOperations::menu_空白扣除, CurveOperations::kBlankCountText, CurveOperations::kBlankCountTitle,
     {0.5f, 1, -1}, {9.5f, 19, 26}},
    {"average", &CurveOperations::menu_信号平均, CurveOperations::kAverageCountText,
     CurveOperations::kAverageCountTitle, {0.75f, 1.5f, 3.5f}, {5.25f, 10.5f, 17}},
};

TEST(BlankCurve, UnequalCountsAreRefusedWithTheirText)
{
    for (const auto& c : kBlankCases) {
        SCOPED_TRACE(c.name);
        OperationsRig r(std::vector<float>(1201, 1.0f));
        // Plays the part of the file loaded through the blank dialog. One sample fewer than the
        // curve is enough for a refusal.
        r.ui.onLoadBlank = [&r] { r.setBlank(std::vector<float>(1200, 0.5f), std::vector<float>(1200, 0.5f)); };
        (r.ops.*c.op)();
        EXPECT_EQ(r.ui.blankDialogs, 1);
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, c.refusal);
        EXPECT_EQ(r.messages.shown[0].title, c.title);
        EXPECT_EQ(r.y(), std::vector<float>(1201, 1.0f));
        EXPECT_FALSE(r.ui.restoreEnabled);
        EXPECT_FALSE(r.mNeedSave);
        // A refusal must not pack a backup. The curve is all ones, so a packed row would show 1 in
        // column 3, which holds Y.
        EXPECT_TRUE(r.work.gWorkYY.empty() || r.work.gWorkYY[0][3] == 0);
    }
}

TEST(BlankCurve, YAndY2CombineAndTheRestoreBringsThemBackOnce)
{
    for (const auto& c : kBlankCases) {
        SCOPED_TRACE(c.name);
        OperationsRig r({1, 2, 3});
        r.ui.onLoadBlank = [&r] { r.setBlank({0.5f, 1, 4}, {0.5f, 1, 4}); };
        (r.ops.*c.op)();
        EXPECT_EQ(r.y(), c.y);
        EXPECT_EQ(r.y2(), c.y2);
        EXPECT_EQ(r.work.gWorkX[2], 2.0f); // X is neither compared nor changed
        EXPECT_TRUE(r.mNeedSave);
        EXPECT_TRUE(r.ui.restoreEnabled);
        EXPECT_EQ(r.f1.calls, std::vector<std::string>{"ZoomFull"});

        r.para.NumWorked = 1;
        r.messages.answers = {MsgAnswer::Yes};
        r.ops.menu_恢复处理前曲线();
        ASSERT_EQ(r.messages.shown.size(), 1u);
        EXPECT_EQ(r.messages.shown[0].text, CurveOperations::kRestoreQuestion);
        EXPECT_EQ(r.messages.shown[0].title, CurveOperations::kRestoreTitle);
        EXPECT_EQ(r.messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(r.y(), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(r.y2(), (std::vector<float>{10, 20, 30}));
        EXPECT_EQ(r.para.NumWorked, 0);
        EXPECT_FALSE(r.ui.restoreEnabled);
    }
}

// A cycling curve's voltage combined with a blank keeps the marks its cycle table is made
// from: the stage samples of 143 and 153, and the phase marker of each 161 sample, put back
// on the combined voltage after the blank's own marker is taken off.
TEST(BlankCurve, ACyclingCurveKeepsItsMarkers)
{
    struct Case {
        std::int32_t technic;
        void (*combine)(std::span<float>, std::span<const float>);
        std::vector<float> y, blank, want;
    };
    // For 143 a marker in the curve stays, and a marker in the blank takes nothing off: 2.7
    // against 1002 remains 2.7. For 161 the marker is added away from zero: 202.5 is 200 plus 2.5,
    // less the 0.5 in 100.5 makes 2, stored as 202; -101.5 holds -1.5, less 0.5 makes -2, stored
    // as -102.
    const Case cases[] = {
        {143, subtractCurve, {1001, 2.5f, 2.7f, 1002, 2.1f}, {1001, 0.5f, 1002, 0.5f, 0.1f}, {1001, 2, 2.7f, 1002, 2}},
        {153, averageCurve, {1001, 2.5f, 2.7f}, {1001, 0.5f, 0.7f}, {1001, 1.5f, 1.7f}},
        {161, subtractCurve, {202.5f, 2.7f, -101.5f, -2.0f}, {100.5f, 0.7f, 200.5f, -0.5f}, {202, 2, -102, -1.5f}},
        {161, averageCurve, {202.5f, 2.7f, 101.5f}, {202.5f, 2.7f, 101.5f}, {202.5f, 2.7f, 101.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technic);
        std::vector<float> y = c.y;
        combineCyclingVoltage(c.technic, y, c.blank, c.combine);
        ASSERT_EQ(y.size(), c.want.size());
        // Near 200 neighbouring floats lie about 1.5e-5 apart, so taking a marker off and putting
        // it back costs small digits and exact equality would be too strict.
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], c.want[i], 1e-4f) << i;
    }
}

TEST(BlankCurve, CancelledFileDialogLeavesTheSlotAndTheCountDecides)
{
    OperationsRig r({1, 2, 3});
    r.setBlank({1, 1, 1}, {2, 2, 2}); // from an earlier choice
    r.ops.menu_空白扣除();             // the dialog is cancelled: nothing loaded
    EXPECT_EQ(r.ui.blankDialogs, 1);
    // A cancel does not stop the command; it uses what the slot holds. Three samples match three,
    // giving 1 - 1 = 0 and 10 - 2 = 8.
    EXPECT_EQ(r.y(), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(r.y2(), (std::vector<float>{8, 18, 28}));

    OperationsRig empty({1, 2, 3});
    empty.ops.menu_信号平均();
    // An empty slot counts as zero samples against three, so the unequal-count refusal covers it
    // too. at(0) throws if no box was shown, where [0] would be undefined.
    EXPECT_EQ(empty.messages.shown.at(0).title, CurveOperations::kAverageCountTitle);
}

TEST(RestoreBeforeProcessing, RefusedWhereTheCurveCannotGoBack)
{
    std::vector<std::int32_t> codes = {82, 84, 161};
    for (std::int32_t c = 141; c <= 159; ++c)
        codes.push_back(c);
    for (std::int32_t code : codes) {
        OperationsRig r({1, 2, 3}, code);
        // With a backup packed and the item enabled, the technique code alone causes the refusal.
        // The 7 written next differs from the packed 1, so a restore would show.
        PackWorkYY(r.work, 3);
        r.work.gWorkY[0] = 7;
        r.ui.restoreEnabled = true;
        r.para.NumWorked = 1;
        r.ops.menu_恢复处理前曲线();
        ASSERT_EQ(r.messages.shown.size(), 1u) << code;
        EXPECT_EQ(r.messages.shown[0].text, CurveOperations::kRestoreRefused);
        EXPECT_TRUE(r.messages.shown[0].title.isEmpty());
        EXPECT_EQ(r.work.gWorkY[0], 7) << code;
        EXPECT_EQ(r.para.NumWorked, 1) << code;
        EXPECT_FALSE(r.ui.restoreEnabled) << code;
    }
    // Pins both ends of the range 141 to 159; 161 is refused as a separate code.
    EXPECT_FALSE(restoreRefused(140));
    EXPECT_FALSE(restoreRefused(160));
}

TEST(RestoreBeforeProcessing, NoLeavesTheCurveAndDisablesTheItem)
{
    OperationsRig r({1, 2, 3});
    PackWorkYY(r.work, 3);
    r.work.gWorkY[1] = 9;
    r.ui.restoreEnabled = true;
    r.ops.menu_恢复处理前曲线(); // No is the default
    EXPECT_EQ(r.work.gWorkY[1], 9);
    EXPECT_FALSE(r.ui.restoreEnabled);
    EXPECT_TRUE(r.f1.calls.empty());
}

TEST(RestoreBeforeProcessing, EverySampleOfALongCurveAndOnlyRowsTheBackupHolds)
{
    // More samples than a 16-bit counter can reach, yet whole numbers that a float stores exactly.
    std::vector<float> y(100000);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<float>(i);
    OperationsRig r(y);
    PackWorkYY(r.work, r.para.plptwork);
    for (float& v : r.work.gWorkY)
        v = -1;
    r.messages.answers = {MsgAnswer::Yes};
    r.ops.menu_恢复处理前曲线();
    EXPECT_EQ(r.y(), y);

    // A backup of fewer rows than the curve: the rest keeps its samples.
    OperationsRig shortBackup({1, 2, 3, 4});
    PackWorkYY(shortBackup.work, 2);
    // Packing can allocate rows beyond the count, so the backup is trimmed to exactly two. The
    // restore has to stop at the smaller of backup rows and curve samples, or it would read past
    // the backup.
    shortBackup.work.gWorkYY.resize(2);
    for (float& v : shortBackup.work.gWorkY)
        v = 5;
    shortBackup.messages.answers = {MsgAnswer::Yes};
    shortBackup.ops.menu_恢复处理前曲线();
    EXPECT_EQ(shortBackup.y(), (std::vector<float>{1, 2, 5, 5}));
}

} // namespace
} // namespace kvn::process::test
