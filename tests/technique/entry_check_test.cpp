/*
 * These tests check the functions that judge what is typed into a dialog field. Each function
 * reads the field behind gEntryControl and writes its target only if the entry is accepted. A
 * refusal turns the field red, gives it the focus and shows one message. The fixture supplies the
 * field, and its type() must come before each check so that only that check's traces are seen.
 */
#include "technique/entry_check.h"

#include "technique/technic_para.h"
#include "technique_fakes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kvn;
using kvn::test::FakeEntry;
using kvn::test::ScopedUser;

namespace {

// Colour given to the field before each entry. Finding it afterwards means that the check did not
// colour the field.
constexpr std::uint32_t kUntouched = 0x123456;

// Connects a fake field to the global pointer and starts each test with fresh parameters.
struct EntryFixture : testing::Test {
    ScopedUser user;
    FakeEntry field;
    void SetUp() override
    {
        gTechnicPara = TechnicPara{};
        gEntryControl = &field;
    }
    // The field goes away with the fixture, so the global must not keep pointing to it.
    void TearDown() override { gEntryControl = nullptr; }
    // Enters a text and wipes the colour, focus count and messages, so that an earlier refusal in
    // the same test cannot stand in for a new one.
    void type(const QString& text)
    {
        field.value = text;
        field.colour = kUntouched;
        field.focused = 0;
        user.messages.shown.clear();
    }
    // Expects all the signs of a refusal exactly once. It relies on type() having reset the counts
    // just before the check.
    void expectRefused(const QString& message)
    {
        EXPECT_EQ(field.colour, kEntryRed);
        EXPECT_EQ(field.focused, 1);
        EXPECT_EQ(user.texts(), QStringList{message});
        // Stops here if there is no message, because the next line reads the first one.
        ASSERT_EQ(user.messages.shown.size(), 1u);
        EXPECT_TRUE(user.messages.shown[0].title.isEmpty());
    }
};

using EntryChecks = EntryFixture;

} // namespace

TEST_F(EntryChecks, NonNumericTextFailsEveryCheckAndLeavesTheTarget)
{
    float f = 7;
    std::int32_t n = 7;
    // All the checks in one form. The first ones write to f or n, whose 7 lies within the bounds
    // given; the later ones work on gTechnicPara.
    const std::pair<const char*, std::function<bool()>> checks[] = {
        {"CheckEntryReal", [&] { return CheckEntryReal(f, -100, 100, "x"); }},
        {"CheckEntryLong", [&] { return CheckEntryLong(n, -100, 100, "x"); }},
        {"CheckEntryRange", [&] { return CheckEntryRange("x", -100, 100, f); }},
        {"CheckEntryNumeric", [&] { return CheckEntryNumeric(); }},
        {"CheckStepE", [&] { return CheckStepE(f); }},
        {"CheckStepPoints", [&] { return CheckStepPoints(n); }},
        {"CheckEnrichE", [] { return CheckEnrichE(); }},
        {"CheckEnrichTime", [] { return CheckEnrichTime(); }},
        {"CheckQuietE", [] { return CheckQuietE(); }},
        {"CheckQuietTime", [] { return CheckQuietTime(); }},
        {"CheckSamplePeriod", [] { return CheckSamplePeriod(); }},
        {"CheckSamplePeriodSlow", [] { return CheckSamplePeriodSlow(); }},
    };
    // Values other than the defaults, so that a write by a refused check would show.
    gTechnicPara.piperiodP = 0.5f;
    gTechnicPara.pitimequiet = 3;
    // The whole text has to read as a number: 12abc is not taken as 12, nor 1.2.3 as 1.2.
    for (const char* text : {"abc", "", "1.2.3", "12abc"}) {
        for (const auto& [name, check] : checks) {
            SCOPED_TRACE(std::string(name) + " on \"" + text + "\"");
            type(QString::fromUtf8(text));
            EXPECT_FALSE(check());
            expectRefused(QStringLiteral("请输入数字！"));
            EXPECT_EQ(field.value, QString::fromUtf8(text));
        }
    }
    // After 4 texts and 12 checks the targets still have their first values.
    EXPECT_EQ(f, 7);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(gTechnicPara.piperiodP, 0.5f);
    EXPECT_EQ(gTechnicPara.pitimequiet, 3);
}

TEST_F(EntryChecks, FixedFieldBoundsAndMessages)
{
    // The bounds themselves are accepted. 1280000.1 is refused even in single precision, where it
    // becomes 1280000.125. Blanks around the number and an exponent do no harm. For a refused row,
    // stored is the 0 of the fresh parameters.
    struct Row {
        std::function<bool()> check;
        float TechnicPara::*field;
        // Moves the lower bound of the sample period: 0.00005 in mode 0, but 0.001 in modes 1 and
        // 3.
        std::int32_t e2Mode;
        const char* text;
        bool accepted;
        float stored;
        const char* message;
    } rows[] = {
        {CheckQuietTime, &TechnicPara::pitimequiet, 0, "0", true, 0, nullptr},
        {CheckQuietTime, &TechnicPara::pitimequiet, 0, "1280000", true, 1280000, nullptr},
        {CheckQuietTime, &TechnicPara::pitimequiet, 0, "1280000.1", false, 0, "<静置时间>超限：[0.,1280000.]"},
        {CheckQuietTime, &TechnicPara::pitimequiet, 0, "-0.001", false, 0, "<静置时间>超限：[0.,1280000.]"},
        {CheckEnrichTime, &TechnicPara::piTimeEnrich, 0, " 60 ", true, 60, nullptr},
        {CheckEnrichTime, &TechnicPara::piTimeEnrich, 0, "1e7", false, 0, "<富集时间>超限：[0.,1280000.]"},
        {CheckQuietE, &TechnicPara::piEvQuiet, 0, "-12.8", true, -12.8f, nullptr},
        {CheckQuietE, &TechnicPara::piEvQuiet, 0, "12.81", false, 0, "<静置电位>超限：[-12.8,12.8]"},
        {CheckEnrichE, &TechnicPara::piEvEnrich, 0, "-13", false, 0, "<富集电位>超限：[-12.8,12.8]"},
        {CheckEnrichE, &TechnicPara::piEvEnrich, 0, "1.5E-1", true, 0.15f, nullptr},
        {CheckSamplePeriod, &TechnicPara::piperiodP, 0, "0.00005", true, 0.00005f, nullptr},
        {CheckSamplePeriod, &TechnicPara::piperiodP, 0, "0.00004", false, 0, "<采样间隔>超限：[0.00005,100.]"},
        {CheckSamplePeriod, &TechnicPara::piperiodP, 1, "0.00005", false, 0, "<采样间隔>超限：[0.001,100.]"},
        {CheckSamplePeriod, &TechnicPara::piperiodP, 3, "0.001", true, 0.001f, nullptr},
        {CheckSamplePeriodSlow, &TechnicPara::piperiodP, 0, "0.001", false, 0, "<采样间隔>超限：[0.005,100.]"},
        {CheckSamplePeriodSlow, &TechnicPara::piperiodP, 0, "100", true, 100, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Reset first and set the mode afterwards, or the reset would wipe it.
        gTechnicPara = TechnicPara{};
        gTechnicPara.NumE2Mode = r.e2Mode;
        type(QString::fromUtf8(r.text));
        EXPECT_EQ(r.check(), r.accepted);
        EXPECT_EQ(gTechnicPara.*r.field, r.stored);
        if (r.accepted) {
            EXPECT_TRUE(user.messages.shown.empty());
            EXPECT_EQ(field.colour, kUntouched); // the dialog colours an accepted field itself
            EXPECT_EQ(field.focused, 0);
        } else {
            expectRefused(QString::fromUtf8(r.message));
        }
    }
}

TEST_F(EntryChecks, StepPotential)
{
    float e = 1;
    type("12.8");
    EXPECT_TRUE(CheckStepE(e));
    EXPECT_EQ(e, 12.8f);
    type("-12.9");
    EXPECT_FALSE(CheckStepE(e));
    expectRefused(QStringLiteral("<阶跃电位>超限：[-12.8,12.8]"));
    // The refused entry leaves the value accepted before it.
    EXPECT_EQ(e, 12.8f);
}

TEST_F(EntryChecks, LongReadsNineCharactersAndShowsSignedBounds)
{
    std::int32_t n = 5;
    type("2.5");
    EXPECT_TRUE(CheckEntryLong(n, 2, 30000, "<点数>"));
    EXPECT_EQ(n, 2); // halves go to the even neighbour
    type("3.5");
    EXPECT_TRUE(CheckEntryLong(n, 2, 30000, "<点数>"));
    EXPECT_EQ(n, 4);
    type("1");
    EXPECT_FALSE(CheckEntryLong(n, 2, 30000, "<点数>"));
    // A bound that is not negative has a blank where the minus sign would be, so 2 shows as " 2"
    // and -3 as "-3".
    expectRefused(QStringLiteral("<点数>：[ 2, 30000]"));
    EXPECT_EQ(n, 4);
    type("-5");
    EXPECT_FALSE(CheckEntryLong(n, -3, 30000, "<点数>"));
    expectRefused(QStringLiteral("<点数>：[-3, 30000]"));
    // Beyond 32 bits: refused, never wrapped into range.
    type("9e99");
    EXPECT_FALSE(CheckEntryLong(n, 2, 2147483647, "<点数>"));
    EXPECT_EQ(n, 4);
    type("-3e9");
    // The lowest 32-bit value is written as a difference because 2147483648 does not fit in an
    // int. With the full range allowed, -3e9 can only fail by being too large for the type.
    EXPECT_FALSE(CheckEntryLong(n, -2147483647 - 1, 2147483647, "<点数>"));
    EXPECT_EQ(n, 4);
    type("12345678901");
    // Eleven digits would not fit in 32 bits, but only the first nine are read, and 123456789
    // does.
    EXPECT_TRUE(CheckEntryLong(n, 2, 2147483647, "<点数>"));
    EXPECT_EQ(n, 123456789);
}

TEST_F(EntryChecks, RangeReadsNineCharactersAndTurnsBlack)
{
    float v = 0;
    type("123456789012");
    EXPECT_TRUE(CheckEntryRange("<数>", 0, 1e12f, v));
    // Single precision holds 123456792 here; the literal is rounded in the same way, so the two
    // are equal.
    EXPECT_EQ(v, 123456789.0f);
    // Unlike the fixed-field checks above, this one colours an accepted field itself.
    EXPECT_EQ(field.colour, kEntryBlack);
    EXPECT_EQ(field.value, "123456789012"); // only read, not cut

    type("0.5");
    EXPECT_FALSE(CheckEntryRange("<振幅>", 0.001f, 0.25f, v));
    // The bounds appear without the zero before the point: .001 and .25.
    expectRefused(QStringLiteral("参数超限： <振幅> [ .001, .25]"));
    EXPECT_EQ(v, 123456789.0f);

    // Cut inside its exponent the text no longer reads as a number.
    type("1234567e-5");
    // In full it would be 12.34567 and within the bounds. Nine characters leave "1234567e-".
    EXPECT_FALSE(CheckEntryRange("<数>", -1e12f, 1e12f, v));
    expectRefused(QStringLiteral("请输入数字！"));
}

TEST_F(EntryChecks, NumericCutsToNineCharacters)
{
    type("3.14159265358");
    EXPECT_TRUE(CheckEntryNumeric());
    // This check writes the cut text back into the field. The point counts as a character, and the
    // rest is dropped, not rounded.
    EXPECT_EQ(field.value, "3.1415926");
    EXPECT_EQ(field.colour, kUntouched);
    type("-2");
    EXPECT_TRUE(CheckEntryNumeric());
    EXPECT_EQ(field.value, "-2");
}

TEST_F(EntryChecks, StepPoints)
{
    // The number of points is the time typed divided by the sample period: 640000 / 0.5 = 1280000
    // is just allowed, and 640001 gives 1280002. A period of 0 is refused too.
    struct Row {
        const char* text;
        float period;
        bool accepted;
        std::int32_t points;
        // In a refused row nullptr means that only the start of the message is checked, not the
        // number in it.
        const char* message;
    } rows[] = {
        {"640000", 0.5f, true, 1280000, nullptr},
        {"640001", 0.5f, false, -1, "该阶跃的样点数 = 1280002，已超限(1280000点)！请减少<阶跃时间>或增大<采样间隔>。"},
        {"1", 0.001f, true, 1000, nullptr},
        {"0.0025", 0.001f, true, 2, nullptr}, // 2.5 samples: halves to even
        // 0.00005 is stored a little below its decimal value, so 64 s are just over the limit.
        {"64", 0.00005f, false, -1, nullptr},
        {"5", 0.0f, false, -1, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        gTechnicPara.piperiodP = r.period;
        // Not a possible count, so it shows that a refused entry wrote nothing.
        std::int32_t points = -1;
        type(QString::fromUtf8(r.text));
        EXPECT_EQ(CheckStepPoints(points), r.accepted);
        EXPECT_EQ(points, r.points);
        if (r.accepted) {
            EXPECT_TRUE(user.messages.shown.empty());
        } else {
            EXPECT_EQ(field.colour, kEntryRed);
            ASSERT_EQ(user.messages.shown.size(), 1u);
            EXPECT_TRUE(user.messages.shown[0].text.startsWith(QStringLiteral("该阶跃的样点数 =")));
            if (r.message) {
                EXPECT_EQ(user.messages.shown[0].text, QString::fromUtf8(r.message));
            }
        }
    }
}

TEST_F(EntryChecks, WithoutAFieldEveryCheckRefusesQuietly)
{
    // With no field there is nothing to read, colour or focus, so the checks return false without
    // a message.
    gEntryControl = nullptr;
    float f = 1;
    std::int32_t n = 1;
    EXPECT_FALSE(CheckEntryReal(f, 0, 2, "x"));
    EXPECT_FALSE(CheckEntryLong(n, 0, 2, "x"));
    EXPECT_FALSE(CheckEntryRange("x", 0, 2, f));
    EXPECT_FALSE(CheckStepPoints(n));
    EXPECT_TRUE(user.messages.shown.empty());
}

TEST(Log10Helpers, FloorAndPlain)
{
    // The floor is a lowest result, not rounding down. The sign is ignored, so -100 gives 2, and
    // anything smaller than 1e-15 in size gives -15, including 0, whose logarithm would be minus
    // infinity.
    struct Row {
        float x, floor;
    } rows[] = {{-100, 2}, {1e-20f, -15}, {0, -15}, {-1e-16f, -15}, {1000, 3}, {1, 0}};
    for (const Row& r : rows) {
        float x = r.x;
        EXPECT_FLOAT_EQ(Log10Floor(x), r.floor) << r.x;
        EXPECT_EQ(x, r.x); // the argument is only read
    }
    float x = 1e-20f;
    // The plain form has no such limit and goes down to -20.
    EXPECT_FLOAT_EQ(Log10Plain(x), -20);
    x = 100;
    EXPECT_FLOAT_EQ(Log10Plain(x), 2);
}
