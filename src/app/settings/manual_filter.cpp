/*
 * Picks the input filter frequency from a fixed table and keeps it high enough for the scan rate.
 * The constructor maps the current frequency to a table entry, and every selection goes through
 * select, which runs the click step. That step writes the frequency through the caller's reference
 * at once and, if it is too low, selects a higher entry in turn.
 */
#include "app/settings/manual_filter.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <array>
#include <cmath>

namespace kvn::app {

namespace {

// The frequencies must stay in ascending order after the leading off entry: the constructor
// searches from the end for the largest match, and the click step walks forward to find a higher
// one.
constexpr std::array<FilterEntry, 19> kFilters{{
    {0, u"无滤波 关闭滤波器", 0.0f},
    {4, u"  0.001", 0.001f},
    {5, u"  0.010", 0.01f},
    {6, u"  0.100", 0.1f},
    {7, u"  0.250", 0.25f},
    {8, u"  0.500", 0.5f},
    {9, u"  1.0", 1.0f},
    {10, u"  2.5", 2.5f},
    {11, u"  5.0", 5.0f},
    {12, u" 10", 10.0f},
    {13, u" 25", 25.0f},
    {14, u" 50", 50.0f},
    {15, u"100", 100.0f},
    {16, u"250", 250.0f},
    {17, u"500", 500.0f},
    {18, u"  1k", 1000.0f},
    {19, u" 10k", 10000.0f},
    {20, u"100k", 100000.0f},
    {21, u"  1M", 1000000.0f},
}};

constexpr int kMaxPointsPerFilterHz = 50;

// Looks up by button index, not by position: index 4 is the second entry. Indices without a
// button, such as 1 to 3, give null.
const FilterEntry* entryOf(int index)
{
    for (const auto& e : kFilters)
        if (e.index == index)
            return &e;
    return nullptr;
}

} // namespace

std::span<const FilterEntry> filterTable() { return kFilters; }

bool filterPassesScanRate(float f, float ratioScan, float evIncrement)
{
    if (f == 0)
        return true;
    if (!(ratioScan > 0) || !(evIncrement > 0))
        return true;
    // Through the decimal texts, so that 0.1 / (2.5 × 0.001) counts exactly 40.
    const double points = viaText(ratioScan) / (viaText(f) * viaText(evIncrement));
    // At 0.1 with an increment of 0.001 there are 100 points per second, so 2.5 Hz gives 40 and
    // passes while 1 Hz gives 100 and fails.
    return roundHalfEven(points) <= kMaxPointsPerFilterHz;
}

ManualFilter::ManualFilter(float& gFilterFreq, const TechnicPara& p) : mFreq(gFilterFreq), para(p)
{
    int index = 0;
    if (mFreq != 0) {
        // -1 marks that no entry was found. A frequency of 30 selects the 25 Hz entry, and 0.0005
        // finds none.
        index = -1;
        // The largest table frequency that is at most gFilterFreq.
        for (auto it = kFilters.rbegin(); it != kFilters.rend(); ++it) {
            if (it->frequency > 0 && mFreq >= it->frequency) {
                index = it->index;
                break;
            }
        }
        if (index < 0) {
            UserMessages::current().inform(QStringLiteral("频率错误"), QString(), MsgIcon::None);
            index = 0;
        }
    }
    // No button is selected before the load, so this selection always runs its Click.
    select(index);
}

void ManualFilter::select(int index)
{
    if (index == mSelected || !entryOf(index))
        return;
    // Recorded before the click step, which may call select again; a repeated call for the same
    // index then returns at the check above and ends the recursion.
    mSelected = index;
    Option_频率_Click(index);
}

void ManualFilter::Option_频率_Click(int index)
{
    // Never null, because select has already checked the index.
    const FilterEntry* e = entryOf(index);
    mFreq = e->frequency;
    if (filterPassesScanRate(e->frequency, para.piRatioScan, para.piEvIncrement))
        return;
    const FilterEntry* last = &kFilters.back();
    // Moves up to the first entry that passes, and stops at the last one even if that fails too.
    while (e != last && !filterPassesScanRate(e->frequency, para.piRatioScan, para.piEvIncrement))
        ++e;
    UserMessages::current().inform(QStringLiteral("根据当前扫描速度，这个滤波频率太低。"), QString(),
                                   MsgIcon::None);
    select(e->index);
}

} // namespace kvn::app
