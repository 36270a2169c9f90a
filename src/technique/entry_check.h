#pragma once

// The shared entry checks of the parameter dialogs: a dialog points gEntryControl at a text
// box, calls one check, and stops at the first refusal so that the user mends one field at a
// time. Also the two logarithm helpers of the logarithmic axes and values.

#include <QString>

#include <cstdint>

namespace kvn {

// Text colours of an entry field (0xRRGGBB).
inline constexpr std::uint32_t kEntryRed = 0xFF0000;   // QBColor 12: refused
inline constexpr std::uint32_t kEntryGreen = 0x008000; // QBColor 2: accepted in the dialogs
inline constexpr std::uint32_t kEntryBlack = 0x000000; // QBColor 0

// Any control with a text, a text colour and the focus.
class EntryField {
public:
    virtual ~EntryField() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setTextColor(std::uint32_t rgb) = 0;
    virtual void setFocus() = 0;
};

// The field the next check reads; set by the caller before each check, never cleared. A
// check without a field refuses silently.
extern EntryField* gEntryControl;

// Each check returns true when it accepts, and only then writes its target. A refusal colours
// the text red, puts the focus into the field and tells the user why ("请输入数字！" for a text
// that is not a number). Bounds include both ends.

// The whole text as a float within [min, max].
bool CheckEntryReal(float& target, float min, float max, const QString& label);
// The first nine characters as an integer (halves to even) within [min, max].
bool CheckEntryLong(std::int32_t& target, std::int32_t min, std::int32_t max, const QString& label);
// The first nine characters as a float within [min, max]; an accepted text turns black.
bool CheckEntryRange(const QString& label, float min, float max, float& target);
// The text is a number; it is then cut to its first nine characters.
bool CheckEntryNumeric();
// A step potential within [-12.8, 12.8] V.
bool CheckStepE(float& target);
// The step time in the field over PeriodP as the samples of one step, at most 1280000.
bool CheckStepPoints(std::int32_t& target);

// Fixed fields of the parameter set.
bool CheckEnrichE();          // EvEnrich, [-12.8, 12.8] V
bool CheckEnrichTime();       // TimeEnrich, [0, 1280000] s
bool CheckQuietE();           // EvQuiet, [-12.8, 12.8] V
bool CheckQuietTime();        // TimeQuiet, [0, 1280000] s
bool CheckSamplePeriod();     // PeriodP, [0.00005, 100] s; [0.001, 100] s with E2
bool CheckSamplePeriodSlow(); // PeriodP, [0.005, 100] s

// Decimal logarithm of |x|, magnitudes below 1e-15 taken as 1e-15.
float Log10Floor(float& x);
// Decimal logarithm of x; callers pass positive values only.
float Log10Plain(float& x);

} // namespace kvn
