/*
 * Checks the filter button table and the rules that move a chosen or loaded frequency to an
 * allowed entry. ManualFilter loads gFilterFreq when it is constructed, and both loading and
 * select write the accepted frequency back to it. The fixture catches the messages, which tell a
 * filter that is too low for the scan rate from a frequency error.
 */
#include "app/settings/manual_filter.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

namespace kvn::test {
namespace {

const QString kTooLow = QStringLiteral("根据当前扫描速度，这个滤波频率太低。");
const QString kBadFrequency = QStringLiteral("频率错误");

struct Filter : ::testing::Test {
    Filter() { UserMessages::setCurrent(&messages); }
    // messages dies with the fixture, so the global pointer to it is cleared first.
    ~Filter() override { UserMessages::setCurrent(nullptr); }
    ScriptedMessages messages;
    TechnicPara para;
    float gFilterFreq = 0;
};

TEST_F(Filter, TheTableOfButtons)
{
    const auto table = app::filterTable();
    ASSERT_EQ(table.size(), 19u);
    EXPECT_EQ(table[0].index, 0);
    EXPECT_EQ(QString::fromUtf16(table[0].caption), QStringLiteral("无滤波 关闭滤波器"));
    EXPECT_EQ(table[1].index, 4) << "indices 1 to 3 have no button";
    for (std::size_t i = 1; i < table.size(); ++i) {
        // Entry 1 has index 4 and entry 18 has index 21, so an index can't be used directly as a
        // position in the table.
        EXPECT_EQ(table[i].index, static_cast<int>(i) + 3);
        EXPECT_GT(table[i].frequency, table[i - 1].frequency);
    }
    EXPECT_FLOAT_EQ(table.back().frequency, 1000000.0f);
}

// Loading the window with a frequency, then choosing a button, at a scan rate and
// increment: where the selection and gFilterFreq end, and whether the check complained.
TEST_F(Filter, FrequencyTableAndScanRateCheck)
{
    // The check divides points per second by the filter frequency: 0.1 / 0.001 = 100 points, so 1
    // Hz gives 100 and is refused, while 2.5 Hz gives 40 and passes. A quotient of 50 still
    // passes. A refused choice climbs the table and stops at the last entry, even where 1e10 / 1e6
    // is still too much. A zero scan rate or increment skips the check. At load, 300 falls to the
    // entry 250.
    const struct {
        const char* name;
        float ratioScan, increment, atLoad;
        int choose;            // -1: only load
        int selected;
        float frequency;
        bool tooLow, bad;
    } cases[] = {
        {"100 points/s refuses 1 Hz", 0.1f, 0.001f, 0, 9, 10, 2.5f, true, false},
        {"2.5 Hz passes at 40", 0.1f, 0.001f, 0, 10, 10, 2.5f, false, false},
        {"2 points/Hz at the limit", 0.1f, 0.002f, 0, 9, 9, 1.0f, false, false},
        {"filter off always passes", 1000.0f, 0.0001f, 0, 0, 0, 0.0f, false, false},
        {"fast sweep climbs to 1 MHz", 1.0e6f, 0.0001f, 0, 4, 21, 1.0e6f, true, false},
        {"no scan rate yet", 0.0f, 0.001f, 0, 4, 4, 0.001f, false, false},
        {"no increment yet", 0.1f, 0.0f, 0, 4, 4, 0.001f, false, false},
        {"300 at load is 250", 0.0f, 0.0f, 300, -1, 16, 250.0f, false, false},
        {"exact entry at load", 0.0f, 0.0f, 0.25f, -1, 7, 0.25f, false, false},
        {"above the table at load", 0.0f, 0.0f, 5.0e6f, -1, 21, 1.0e6f, false, false},
        {"below the table at load", 0.0f, 0.0f, 0.0005f, -1, 0, 0.0f, false, true},
        {"negative at load", 0.0f, 0.0f, -3, -1, 0, 0.0f, false, true},
        {"load checks the scan rate too", 0.1f, 0.001f, 1.2f, -1, 10, 2.5f, true, false},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        para.piRatioScan = c.ratioScan;
        para.piEvIncrement = c.increment;
        gFilterFreq = c.atLoad;
        // Built anew for each row after gFilterFreq and para are set, since the constructor
        // already loads and checks them.
        app::ManualFilter window(gFilterFreq, para);
        if (c.choose >= 0) {
            // A button other than the chosen one first, so the choice is a change.
            window.select(c.choose == 0 ? 21 : 0);
            // Drops what loading and the first selection reported, so only the choice under test
            // counts.
            messages.shown.clear();
            window.select(c.choose);
        }
        EXPECT_EQ(window.selected(), c.selected) << c.name;
        EXPECT_FLOAT_EQ(gFilterFreq, c.frequency) << c.name;
        EXPECT_EQ(messages.sawText(kTooLow), c.tooLow) << c.name;
        EXPECT_EQ(messages.sawText(kBadFrequency), c.bad) << c.name;
    }
}

} // namespace
} // namespace kvn::test
