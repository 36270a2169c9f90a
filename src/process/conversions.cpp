/*
 * Turns the main curve into another kind of curve by arithmetic in place on the arrays it is
 * given. The dual-curve splits write the former mode into a short text before clearing NumE2Mode,
 * and restoreDual reads that text to undo them, so the text must be kept in between. The
 * operations with a second curve stop at the shorter of the two arrays. combineCyclingVoltage
 * wraps them for curves whose samples also carry markers.
 */
#include "process/conversions.h"

#include "core/number_text.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kvn::process {

namespace {

constexpr std::pair<std::int32_t, std::int32_t> kChargeVariants[] = {{51, 52}, {53, 54}, {61, 62}, {63, 64}};

// Y and Y2 change places over the whole arrays.
void exchangeChannels(MainCurve& curve) { std::swap(curve.gWorkY, curve.gWorkY2); }

} // namespace

std::int32_t chargeTechnique(std::int32_t code)
{
    for (const auto& [current, charge] : kChargeVariants)
        if (current == code)
            return charge;
    return 0;
}

void currentToCharge(std::span<float> y, float period)
{
    if (y.empty())
        return;
    y[0] = period * y[0];
    for (std::size_t i = 1; i < y.size(); ++i)
        y[i] = period * y[i] + y[i - 1];
}

void divideByArea(std::span<float> y, float area)
{
    for (float& v : y)
        v /= area;
}

QString singleCurveMode(bool e2, std::int32_t formerMode)
{
    return (e2 ? QStringLiteral("E2") : QStringLiteral("E1")) + signedNumberText(formerMode);
}

std::int32_t singleCurveModeDigit(const QString& mode)
{
    // In "E1 2" the blank puts the digit at index 3, where a minus sign would leave it too.
    if (mode.size() < 4 || !mode.at(3).isDigit())
        return 0;
    return mode.at(3).digitValue();
}

void splitE1(TechnicPara& p, QString& mode)
{
    mode = singleCurveMode(false, p.NumE2Mode);
    p.NumE2Mode = 0;
}

void splitE2(TechnicPara& p, QString& mode, MainCurve& curve)
{
    exchangeChannels(curve);
    const float a = p.piIaScale, b = p.IaScaleE2;
    // IaScaleE2 takes the old main range, which is what lets restoreDual swap the two back.
    p.IaScaleE2 = a;
    p.EvScale = a;
    p.piIaScale = b;
    mode = singleCurveMode(true, p.NumE2Mode);
    p.NumE2Mode = 0;
}

void restoreDual(TechnicPara& p, QString& mode, MainCurve& curve)
{
    // Only the E2 split exchanged channels and ranges, so only that one has them to undo.
    if (mode.startsWith(QStringLiteral("E2"))) {
        exchangeChannels(curve);
        std::swap(p.piIaScale, p.IaScaleE2);
    }
    p.NumE2Mode = singleCurveModeDigit(mode);
    mode.clear();
}

void subtractCurve(std::span<float> y, std::span<const float> blank)
{
    const std::size_t n = std::min(y.size(), blank.size());
    for (std::size_t i = 0; i < n; ++i)
        y[i] -= blank[i];
}

void averageCurve(std::span<float> y, std::span<const float> other)
{
    const std::size_t n = std::min(y.size(), other.size());
    for (std::size_t i = 0; i < n; ++i)
        y[i] = (other[i] + y[i]) / 2;
}

float markerOf(float v)
{
    // 203.7 gives 200, leaving 3.7; -103.7 gives -100, leaving -3.7. The outer limits come first,
    // as 203.7 is also above 99.
    if (v > 199)
        return 200;
    if (v > 99)
        return 100;
    if (v < -199)
        return -200;
    if (v < -99)
        return -100;
    return 0;
}

void combineCyclingVoltage(std::int32_t technic, std::span<float> y, std::span<const float> blank,
                           void (*combine)(std::span<float>, std::span<const float>))
{
    constexpr float kStageMark = 1000;
    const std::size_t n = std::min(y.size(), blank.size());
    // Working on copies leaves y as it was for the marker test below and for the samples that are
    // not written back.
    std::vector<float> a(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> b(blank.begin(), blank.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> marks(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
        if (technic == 161) {
            // A sample of 203.5 less a blank of 103.1 is 3.5 - 3.1 = 0.4, written back as 200.4:
            // the curve's marker stays, the blank's is dropped.
            marks[i] = markerOf(a[i]);
            a[i] -= marks[i];
            b[i] -= markerOf(b[i]);
        }
    combine(a, b);
    // Outside 161, a sample above 1000 in either curve leaves y unchanged at that index; marks is
    // 0 there.
    for (std::size_t i = 0; i < n; ++i)
        if (technic == 161 || (y[i] <= kStageMark && blank[i] <= kStageMark))
            y[i] = a[i] + marks[i];
}

bool restoreRefused(std::int32_t code)
{
    return code == 82 || code == 84 || (code >= 141 && code <= 159) || code == 161;
}

void restoreFromBackup(MainCurve& curve, const std::vector<std::array<float, 5>>& backup)
{
    const auto y = curve.y();
    const auto y2 = curve.y2();
    for (std::size_t i = 0; i < std::min(y.size(), backup.size()); ++i)
        y[i] = backup[i][3];
    for (std::size_t i = 0; i < std::min(y2.size(), backup.size()); ++i)
        y2[i] = backup[i][4];
}

} // namespace kvn::process
