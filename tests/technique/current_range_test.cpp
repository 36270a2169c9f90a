/*
 * These tests check how a current chooses its range and resistor, how an exact range finds its
 * resistor, and what the range boxes list. The functions work on the globals gTechnicPara and
 * gScaleCombo. Settings are changed and messages read through a ScopedUser, which each case of a
 * table makes anew. The globals outlive a case, so each one first puts them into a known state.
 */
#include "technique/current_range.h"

#include "technique/technic_para.h"
#include "technique_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace kvn;
using kvn::test::FakeCombo;
using kvn::test::ScopedUser;

namespace {

// None of the expected ranges or resistors is negative, so finding -1 afterwards means the field
// was not written.
constexpr float kUnset = -1.0f;

// Must run before each call, or the result of the row before could pass for this one's.
void unsetRange()
{
    gTechnicPara.piIaScale = kUnset;
    gTechnicPara.RhScale = kUnset;
}

} // namespace

TEST(SelectCurrentScale, RangeTable)
{
    // The upper limits belong to their range: 0.32 stays in 0.32 and 0.33 goes to 0.64. The 0.64
    // and 2.56 ranges end earlier, at 0.5 and 2. With the expander, anything above 0.5 and up to
    // 10 takes the 10 range. High cell voltage raises currents from 0.0001 up to at least 0.0033,
    // which is just over 0.0032 and so lands in 0.032.
    struct Row {
        float current;
        bool expander, highCellVoltage;
        float ia, rh;          // kUnset: both fields left as they were
        float argumentAfter;
        const char* message;   // nullptr: none
    } rows[] = {
        {0.32f, false, false, 0.32f, 10, 0.32f, nullptr},
        {0.33f, false, false, 0.64f, 10, 0.33f, nullptr},
        {0.5f, false, false, 0.64f, 10, 0.5f, nullptr},
        {0.51f, false, false, 1.28f, 5, 0.51f, nullptr},
        {0.51f, true, false, 10, 0.1f, 0.51f, nullptr},
        {0.5f, true, false, 0.64f, 10, 0.5f, nullptr},
        {2, false, false, 2.56f, 2.5f, 2, nullptr},
        {2.01f, false, false, kUnset, kUnset, 2.01f, "电流 = 2.01，超出范围！"},
        {10, true, false, 10, 0.1f, 10, nullptr},
        {11, true, false, kUnset, kUnset, 11, "电流 = 11，超出扩展器范围！"},
        {0, false, false, 3.2e-7f, 1e7f, 0, nullptr},
        {3.2e-7f, false, false, 3.2e-7f, 1e7f, 3.2e-7f, nullptr},
        {3.3e-7f, false, false, 3.2e-6f, 1e6f, 3.3e-7f, nullptr},
        {0.0032f, false, false, 0.0032f, 1000, 0.0032f, nullptr},
        {0.001f, false, true, 0.032f, 100, 0.0033f, nullptr},
        {0.0001f, false, true, 0.032f, 100, 0.0033f, nullptr},
        {0.005f, false, true, 0.032f, 100, 0.005f, nullptr},
        {0, false, true, 3.2e-7f, 1e7f, 0, "激励电流 < 0.0001A，高槽压将被关闭。"},
        {std::nanf(""), false, false, kUnset, kUnset, std::nanf(""), "超出范围"},
    };
    for (const Row& r : rows) {
        ScopedUser user;
        user.settings.expander = r.expander;
        user.settings.highCellVoltage = r.highCellVoltage;
        unsetRange();
        // A copy, because the function may raise its argument.
        float current = r.current;
        SelectCurrentScale(current);
        SCOPED_TRACE(testing::Message() << r.current << " expander " << r.expander << " hcv "
                                        << r.highCellVoltage);
        // Compared exactly on purpose: SetScaleResistor finds a resistor only for the exact range
        // value.
        EXPECT_EQ(gTechnicPara.piIaScale, r.ia);
        EXPECT_EQ(gTechnicPara.RhScale, r.rh);
        // NaN is not equal to itself, so an equality check would fail here.
        if (std::isnan(r.argumentAfter))
            EXPECT_TRUE(std::isnan(current));
        else
            EXPECT_EQ(current, r.argumentAfter);
        if (r.message) {
            ASSERT_EQ(user.messages.shown.size(), 1u);
            // Part of the text is enough, since the NaN row does not fix how the number is
            // printed.
            EXPECT_TRUE(user.messages.shown[0].text.contains(QString::fromUtf8(r.message)))
                << user.messages.shown[0].text.toStdString();
            EXPECT_TRUE(user.messages.shown[0].title.isEmpty());
        } else {
            EXPECT_TRUE(user.messages.shown.empty());
        }
        // Switched off once, and only below 0.0001; the row at exactly 0.0001 keeps the high
        // voltage.
        EXPECT_EQ(user.settings.switchedOff, r.highCellVoltage && r.current < 0.0001f ? 1 : 0);
    }
}

TEST(SetScaleResistor, ExactRangesOnly)
{
    // Without a resistor the field stays as it was and one message appears. Nothing is rounded up:
    // 0.33 is refused here, though SelectCurrentScale would put it into 0.64.
    struct Row {
        float range;
        std::optional<float> rh;
    } rows[] = {
        {10, 0.1f}, {2.56f, 2.5f}, {1.28f, 5}, {0.64f, 10}, {0.32f, 10}, {0.032f, 100},
        {0.0032f, 1000}, {3.2e-4f, 1e4f}, {3.2e-5f, 1e5f}, {3.2e-6f, 1e6f}, {3.2e-7f, 1e7f},
        {0.1f, std::nullopt}, {0.33f, std::nullopt}, {0, std::nullopt},
    };
    for (const Row& r : rows) {
        ScopedUser user;
        gTechnicPara.RhScale = kUnset;
        float range = r.range;
        SetScaleResistor(range);
        SCOPED_TRACE(r.range);
        EXPECT_EQ(gTechnicPara.RhScale, r.rh.value_or(kUnset));
        if (r.rh) {
            EXPECT_TRUE(user.messages.shown.empty());
        } else {
            ASSERT_EQ(user.messages.shown.size(), 1u);
        }
    }
    ScopedUser user;
    float range = 0.1f;
    SetScaleResistor(range);
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("电流量程 = 0.1，未找到！")});
}

TEST(FillCurrentScaleCombo, ListsByModelExtenderAndTechnique)
{
    ScopedUser user;
    FakeCombo combo;
    // An entry left from an earlier filling; the counts below hold only if the box is emptied
    // first.
    combo.items << "stale";
    gScaleCombo = &combo;

    gTechnicPara.plnumtechnic = 11;
    gTechnicPara.piIaScale = 0.0001f;
    user.settings.model = 7722;
    FillCurrentScaleCombo();
    EXPECT_EQ(combo.text, "1e-04");
    // 2 and 1, then three steps in each of the twelve decades from 5e-01 to 1e-12: 2 + 36 = 38.
    ASSERT_EQ(combo.items.size(), 38);
    EXPECT_EQ(combo.items.mid(0, 3), (QStringList{"2", "1", "5e-01"}));
    EXPECT_EQ(combo.items.last(), "1e-12");
    EXPECT_EQ(combo.items.indexOf("5e-06"), 17);

    user.settings.model = 7721;
    FillCurrentScaleCombo();
    // This model loses only the 2 at the top.
    EXPECT_EQ(combo.items.size(), 37);
    EXPECT_EQ(combo.items.first(), "1");

    gTechnicPara.plnumtechnic = 131;
    user.settings.model = 7725;
    FillCurrentScaleCombo();
    // Technique 131 with this model takes the stretch from 5e-01 to 5e-06, places 2 to 17 of the
    // first list, which is 16 entries.
    ASSERT_EQ(combo.items.size(), 16);
    EXPECT_EQ(combo.items.first(), "5e-01");
    EXPECT_EQ(combo.items.last(), "5e-06");

    // The expander puts four entries in front, making 20, and from 1 upward the values now carry a
    // decimal.
    user.settings.expander = true;
    gTechnicPara.piIaScale = 2;
    FillCurrentScaleCombo();
    EXPECT_EQ(combo.text, "2.0");
    EXPECT_EQ(combo.items.mid(0, 5), (QStringList{"10.0", "5.0", "2.0", "1.0", "5e-01"}));
    EXPECT_EQ(combo.items.size(), 20);

    // The box is a local object, so the global pointer must not outlive it.
    gScaleCombo = nullptr;
    FillCurrentScaleCombo(); // no box: nothing to do, nothing to crash on
}

TEST(FillPotentialScaleCombo, FiveRanges)
{
    FakeCombo combo;
    gScaleCombo = &combo;
    // Filling the same box three times must give the same five entries, not add to them.
    for (auto [ev, text] : {std::pair{0.5f, "0.5"}, {10.0f, "10.0"}, {2.0f, "2.0"}}) {
        gTechnicPara.EvScale = ev;
        FillPotentialScaleCombo();
        EXPECT_EQ(combo.text, text);
        EXPECT_EQ(combo.items, (QStringList{"0.5", "1.0", "2.0", "5.0", "10.0"}));
    }
    gScaleCombo = nullptr;
}
