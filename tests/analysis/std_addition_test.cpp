/*
 * Drives StdAddition objects directly: the tests put text into the input boxes, call the click
 * handlers and read back texts, colours and focus. ScriptedMessages answers the questions a
 * handler asks and records them in shown. The expected figures follow from Vm = Vx + Vs, Cx = Cs x
 * Vs x hx / (Hm x Vm - hx x Vx) and Cm = (Cx x Vx + Cs x Vs) / Vm. Input arrays follow the index
 * order of the boxes, so the position of a text decides its meaning.
 */
#include "analysis/std_addition.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kvn::analysis {
namespace {

using A = StdAddition;

// Sets the texts only. It calls no focus handler, so the box colours stay as they were.
void type(StdAddition& f, const std::array<const char*, A::InputCount>& texts)
{
    for (int i = 0; i < A::InputCount; ++i)
        f.inputs[i].text = QString::fromUtf8(texts[i]);
}

// A result box holds a number in the plain form, or a word.
void expectNumber(const QString& text, double expected, const char* what)
{
    double v = 0;
    // ASSERT leaves only this helper, not the calling test, so the caller goes on with its next
    // check.
    ASSERT_TRUE(isNumericText(text, &v)) << what << ": " << text.toStdString();
    // The tolerance is relative, as results near 1e-4 would pass almost any fixed one. An expected
    // 0 would demand an exact 0.
    EXPECT_NEAR(v, expected, std::fabs(expected) * 1e-5) << what;
}

TEST(StdAddition, TheExampleComputes)
{
    StdAddition f;
    ScriptedMessages messages;
    messages.answers = {MsgAnswer::Yes};
    f.Form_Load();
    EXPECT_EQ(f.Text_Prompt.text, kSeeExample);
    f.Cmd_Example_Click(messages);
    // Must stop the test when nothing was asked, because shown[0] is read next.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kExampleQuestion);
    EXPECT_EQ(messages.shown[0].title, kExampleTitle);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // The example only fills the inputs. The result box shows the request to calculate until
    // Cmd_Calc_Click runs.
    EXPECT_EQ(f.Text_Cx, kPressCalc);
    EXPECT_EQ(f.Text_Prompt.text, kPressCalc);
    EXPECT_EQ(f.inputs[A::Hm].text, QStringLiteral("3e-05"));
    EXPECT_EQ(f.inputs[A::Vx].color, palette::Magenta);
    EXPECT_EQ(f.focus, QStringLiteral("Cmd_Calc"));

    f.Cmd_Calc_Click();
    EXPECT_EQ(f.Text_Vm, QStringLiteral(" .011"));
    // Vm = .01 + .001 = .011, so Cx = .001 x .001 x 2e-5 / (3e-5 x .011 - 2e-5 x .01) = 2e-11 /
    // 1.3e-7.
    expectNumber(f.Text_Cx, 1.53846e-4, "Cx");
    expectNumber(f.Text_Cm, 2.30769e-4, "Cm");
    EXPECT_TRUE(f.Text_Cx.startsWith(u' '));
    EXPECT_EQ(f.Text_Prompt.text, kCalcDone);
    EXPECT_EQ(f.Text_Prompt.color, palette::Black);
    // A successful calculation writes the inputs back in its own number form: a leading space for
    // a positive number, no zero before the point, a capital E. "3e-05" thus becomes " 3E-05".
    const std::array<const char*, A::InputCount> rewritten = {" .01", " 2E-05", " .001", " .001", " 3E-05"};
    for (int i = 0; i < A::InputCount; ++i) {
        EXPECT_EQ(f.inputs[i].text, QString::fromLatin1(rewritten[i])) << i;
        EXPECT_EQ(f.inputs[i].color, palette::Grey) << i;
    }
}

TEST(StdAddition, CalculationTable)
{
    struct Case {
        const char* what;
        std::array<const char*, A::InputCount> in; // Vx, hx, Vs, Cs, Hm
        const char* cx;                            // a word, or nullptr for a number
        double cxValue;
        const char* cm;
        double cmValue;
        QString prompt;
        int promptColor;
    };
    // The first row is the example with minus signs and must give the example's results. The third
    // volume row leaves Vs empty, which counts as 0.
    const Case cases[] = {
        {"negative inputs count as positive", {"-10E-3", "-2E-5", "-1E-3", "-0.001", "-3e-05"},
         nullptr, 1.53846e-4, nullptr, 2.30769e-4, kCalcDone, palette::Black},
        {"no sample volume", {"0", "2E-5", "1E-3", "0.001", "3e-05"}, "0", 0, "0", 0, kVolumeError,
         palette::Red},
        {"no standard volume", {"10E-3", "2E-5", "0", "0.001", "3e-05"}, "0", 0, "0", 0, kVolumeError,
         palette::Red},
        {"no volume at all", {"0", "2E-5", "", "0.001", "3e-05"}, "0", 0, "0", 0, kVolumeError, palette::Red},
        // Hm x Vm = hx x Vx: no solution, Cm from Cx = 0: (0 + 3 x 1) / 2.
        {"equal products", {"1", "2", "1", "3", "1"}, "无解！", 0, nullptr, 1.5, kHeightError, palette::Red},
        // d = 1 x 2 - 1 x 4 = -2: Cx = 4 x 1 x 1 / -2, Cm = (-2 x 1 + 1 x 1) / 2.
        {"height fell after the addition", {"1", "4", "1", "1", "1"}, nullptr, -2, nullptr, -0.5, kHeightError,
         palette::Red},
    };
    for (const Case& c : cases) {
        StdAddition f;
        f.Form_Load();
        type(f, c.in);
        f.Cmd_Calc_Click();
        // A null cx selects the numeric comparison. In rows with a word the number beside it is
        // not looked at.
        if (c.cx)
            EXPECT_EQ(f.Text_Cx, QString::fromUtf8(c.cx)) << c.what;
        else
            expectNumber(f.Text_Cx, c.cxValue, c.what);
        if (c.cm)
            EXPECT_EQ(f.Text_Cm, QString::fromUtf8(c.cm)) << c.what;
        else
            expectNumber(f.Text_Cm, c.cmValue, c.what);
        EXPECT_EQ(f.Text_Prompt.text, c.prompt) << c.what;
        EXPECT_EQ(f.Text_Prompt.color, c.promptColor) << c.what;
    }
}

TEST(StdAddition, AVolumeErrorLeavesTheInputsAsTyped)
{
    StdAddition f;
    type(f, {"0", "-2E-5", "1E-3", "0.001", "3e-05"});
    // Gives the box the focus colour, so the test can tell that the failed calculation did not
    // turn it grey.
    f.GotFocus(A::hx);
    f.Cmd_Calc_Click();
    // The minus sign is still there: the volume check ends the calculation before the inputs are
    // rewritten.
    EXPECT_EQ(f.inputs[A::hx].text, QStringLiteral("-2E-5"));
    EXPECT_EQ(f.inputs[A::hx].color, palette::Magenta);
    EXPECT_EQ(f.Text_Vm, QStringLiteral("0"));
}

TEST(StdAddition, ClearAndExampleAskFirstAndNoKeepsTheBoxes)
{
    using Click = void (StdAddition::*)(UserMessages&);
    // Both handlers have the same signature, so one loop through member pointers covers them.
    for (Click click : {&StdAddition::Cmd_Clear_Click, &StdAddition::Cmd_Example_Click}) {
        StdAddition f;
        type(f, {"1", "2", "3", "4", "5"});
        // Fills the result with a real number, 4 x 3 x 2 / (5 x 4 - 2 x 1) = 1.33, so that a
        // wrongly cleared box would show.
        f.Cmd_Calc_Click();
        const QString cx = f.Text_Cx;
        ScriptedMessages messages; // no answer queued: the default answer
        (f.*click)(messages);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(f.inputs[A::Vx].text, QStringLiteral(" 1"));
        EXPECT_EQ(f.inputs[A::Hm].text, QStringLiteral(" 5"));
        EXPECT_EQ(f.Text_Cx, cx);
        EXPECT_TRUE(f.focus.isEmpty());
    }
}

TEST(StdAddition, ClearEmptiesTheInputsOnYes)
{
    StdAddition f;
    type(f, {"1", "2", "3", "4", "5"});
    // Without a calculation first, the result boxes could hold "0" already and the checks below
    // would prove nothing.
    f.Cmd_Calc_Click();
    ScriptedMessages messages;
    messages.answers = {MsgAnswer::Yes};
    f.Cmd_Clear_Click(messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kClearQuestion);
    EXPECT_EQ(messages.shown[0].title, kClearTitle);
    for (const TextBox& box : f.inputs) {
        EXPECT_TRUE(box.text.isEmpty());
        EXPECT_EQ(box.color, palette::Magenta);
    }
    EXPECT_EQ(f.Text_Cx, QStringLiteral("0"));
    EXPECT_EQ(f.Text_Vm, QStringLiteral("0"));
    EXPECT_EQ(f.Text_Cm, QStringLiteral("0"));
    EXPECT_EQ(f.Text_Prompt.text, kSeeExample);
    EXPECT_EQ(f.focus, QStringLiteral("Text_Vx"));
}

} // namespace
} // namespace kvn::analysis
