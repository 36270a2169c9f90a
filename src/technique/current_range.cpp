/*
 * Chooses the current range and its sense resistor for a run, writes them to gTechnicPara, and
 * fills the dialogs' range lists. The instrument's options are asked through
 * RangeSettings::current(), which falls back to a plain set of answers when none is installed. A
 * value that fits no range only brings up a message, so the earlier settings stay in force. The
 * fill routines work on whatever gScaleCombo points to at that moment.
 */
#include "technique/current_range.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <array>

namespace kvn {

namespace {

class NoOptions : public RangeSettings {
public:
    bool gf_Expander() const override { return false; }
    bool gHighCellVoltage() const override { return false; }
    void switchOffHighCellVoltage() override {}
    std::int32_t gModelCode() const override { return 0; }
};

// Returned by reference from current(), so callers need no null check.
NoOptions gNoOptions;
RangeSettings* gRangeSettings = nullptr;

struct Range {
    float IaScale; // A
    float RhScale; // Ω
};

// From the smallest range up; a current takes the first range it does not exceed. 0.64 A
// shares the 10 Ω resistor with 0.32 A, so it is chosen only up to 0.5 A.
struct Choice {
    float upTo;
    Range range;
};
// Must stay in ascending order, since the first match wins. The limits of the last three entries
// keep the drop across the resistor at 5 V: 0.5 A x 10 Ω, 1 A x 5 Ω, 2 A x 2.5 Ω.
constexpr std::array<Choice, 10> kChoices{{
    {3.2e-7f, {3.2e-7f, 1e7f}},
    {3.2e-6f, {3.2e-6f, 1e6f}},
    {3.2e-5f, {3.2e-5f, 1e5f}},
    {3.2e-4f, {3.2e-4f, 1e4f}},
    {0.0032f, {0.0032f, 1000.0f}},
    {0.032f, {0.032f, 100.0f}},
    {0.32f, {0.32f, 10.0f}},
    {0.5f, {0.64f, 10.0f}},
    {1.0f, {1.28f, 5.0f}},
    {2.0f, {2.56f, 2.5f}},
}};
constexpr Range kExtenderRange{10.0f, 0.1f};

// Every range the instrument knows with its resistor, for the look-up of a picked range.
constexpr std::array<Range, 11> kResistors{{
    {10.0f, 0.1f},
    {2.56f, 2.5f},
    {1.28f, 5.0f},
    {0.64f, 10.0f},
    {0.32f, 10.0f},
    {0.032f, 100.0f},
    {0.0032f, 1000.0f},
    {3.2e-4f, 1e4f},
    {3.2e-5f, 1e5f},
    {3.2e-6f, 1e6f},
    {3.2e-7f, 1e7f},
}};

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

// Sets both fields together, so a range is not left paired with another range's resistor.
void apply(const Range& r)
{
    gTechnicPara.piIaScale = r.IaScale;
    gTechnicPara.RhScale = r.RhScale;
}

const char* const kAmpereEntriesExtender[] = {"10.0", "5.0", "2.0", "1.0"};
const char* const kCommonEntries[] = {"5e-01", "2e-01", "1e-01", "5e-02", "2e-02", "1e-02",
                                      "5e-03", "2e-03", "1e-03", "5e-04", "2e-04", "1e-04",
                                      "5e-05", "2e-05", "1e-05", "5e-06"};
// The impedance spectrum cannot resolve currents below these.
const char* const kSmallEntries[] = {"2e-06", "1e-06", "5e-07", "2e-07", "1e-07", "5e-08", "2e-08",
                                     "1e-08", "5e-09", "2e-09", "1e-09", "5e-10", "2e-10", "1e-10",
                                     "5e-11", "2e-11", "1e-11", "5e-12", "2e-12", "1e-12"};
const char* const kPotentialEntries[] = {"0.5", "1.0", "2.0", "5.0", "10.0"};

// The array length is deduced, so a list can grow without a count to update; entries appear in
// array order.
template <std::size_t N>
void addAll(ScaleCombo& combo, const char* const (&entries)[N])
{
    for (const char* e : entries)
        combo.addItem(QString::fromLatin1(e));
}

} // namespace

RangeSettings& RangeSettings::current() { return gRangeSettings ? *gRangeSettings : gNoOptions; }
// Keeps the bare pointer without owning it: the object must outlive its use here, or null be set
// before it goes.
void RangeSettings::setCurrent(RangeSettings* settings) { gRangeSettings = settings; }

ScaleCombo* gScaleCombo = nullptr;

// Expects a magnitude: a negative value would pass the first comparison and land on the smallest
// range, as zero does.
void SelectCurrentScale(float& current)
{
    RangeSettings& options = RangeSettings::current();
    // With the extender, currents above 0.5 A end here, fitting or not, and skip the high-voltage
    // rules. Smaller ones go on to the table like any other.
    if (current > 0.5f && options.gf_Expander()) {
        if (current <= 10.0f)
            apply(kExtenderRange);
        else
            tell(QStringLiteral("电流 = ") + plainNumberText(current) + QStringLiteral("，超出扩展器范围！"));
        return;
    }
    // A current of 0.001 A becomes 0.0033 A, just over the 0.0032 A limit, and so gets the 0.032 A
    // range on 100 Ω. Below 0.0001 A the current is kept and the table picks its range as usual.
    if (options.gHighCellVoltage()) {
        if (current < 0.0001f) {
            tell(QStringLiteral("激励电流 < 0.0001A，高槽压将被关闭。"));
            options.switchOffHighCellVoltage();
        } else if (current <= 0.0033f) {
            // The high-voltage stage is not stable on the smaller resistors.
            current = 0.0033f;
        }
    }
    for (const Choice& c : kChoices) {
        if (current <= c.upTo) {
            apply(c.range);
            return;
        }
    }
    // Reached above 2 A without the extender, for example with 2.5 A, though 2.56 A is the full
    // scale of the last range.
    tell(QStringLiteral("电流 = ") + plainNumberText(current) + QStringLiteral("，超出范围！"));
}

void SetScaleResistor(float& range)
{
    for (const Range& r : kResistors) {
        // An exact float comparison: the value has to be the same float as a table entry, so 2.5
        // does not find the 2.56 A range. Only RhScale is written; piIaScale is left to the
        // caller.
        if (range == r.IaScale) {
            gTechnicPara.RhScale = r.RhScale;
            return;
        }
    }
    tell(QStringLiteral("电流量程 = ") + plainNumberText(range) + QStringLiteral("，未找到！"));
}

void FillCurrentScaleCombo()
{
    if (!gScaleCombo)
        return;
    ScaleCombo& combo = *gScaleCombo;
    const RangeSettings& options = RangeSettings::current();
    combo.clear();
    // The box shows the range in force, from 1 A up as a plain decimal and below that with an
    // exponent, even if the list has no such entry.
    const float ia = gTechnicPara.piIaScale;
    combo.setText(formatPicture(ia, ia >= 1.0f ? QStringLiteral("0.0") : QStringLiteral("#e-00")));
    // The extender's ampere entries replace those of the model code; the two are not combined.
    if (options.gf_Expander()) {
        addAll(combo, kAmpereEntriesExtender);
    } else {
        // The last digit of the model code tells the ampere ranges fitted.
        switch (options.gModelCode() % 10) {
        case 1:
            combo.addItem(QStringLiteral("1"));
            break;
        case 2:
            combo.addItem(QStringLiteral("2"));
            combo.addItem(QStringLiteral("1"));
            break;
        // Other digits add no ampere entry, so the list starts at 5e-01.
        default:
            break;
        }
    }
    addAll(combo, kCommonEntries);
    // For technique 131 the list ends at 5e-06.
    if (gTechnicPara.plnumtechnic != 131)
        addAll(combo, kSmallEntries);
}

void FillPotentialScaleCombo()
{
    if (!gScaleCombo)
        return;
    ScaleCombo& combo = *gScaleCombo;
    combo.clear();
    // Shows EvScale as it is stored; filling the list does not change it.
    combo.setText(formatPicture(gTechnicPara.EvScale, QStringLiteral("#0.0")));
    addAll(combo, kPotentialEntries);
}

} // namespace kvn
