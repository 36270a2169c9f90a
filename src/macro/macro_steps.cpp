/*
 * Keeps the script as a gap-free run of filled columns in a fixed table; its length is not stored
 * but found by scanning parameter 0 for the first empty name. The editing functions change that
 * table in place and return the step to select next, handing the old selection back when the
 * operation does not apply. Appending, deleting and swapping move whole columns, so names and
 * values stay paired.
 */
#include "macro/macro_steps.h"

#include "core/number_text.h"

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <utility>

namespace kvn::macro {

void MacroSteps::clear()
{
    for (auto& row : gMacroStepName)
        row.fill(QString());
    for (auto& row : gMacroStepValue)
        row.fill(0.0f);
}

int MacroSteps::count() const
{
    // The bound is tested first, so a table with all 101 steps filled ends the scan before name()
    // would index past the array.
    int n = 0;
    while (n < kMacroSteps && !name(0, n).isEmpty())
        ++n;
    return n;
}

int MacroSteps::appendFromLibrary(const MacroMethodLibrary& lib, std::int32_t code)
{
    const int n = count();
    if (n >= kMacroSteps || !MacroMethodLibrary::hasColumn(code))
        return -1;
    const auto c = static_cast<std::size_t>(code);
    if (lib.gMacroLibName[c][0].isEmpty())
        return -1;
    for (int k = 0; k < kMacroParams; ++k)
        set(k, n, lib.gMacroLibName[c][static_cast<std::size_t>(k)], lib.gMacroLibDefault[c][static_cast<std::size_t>(k)]);
    return n;
}

QStringList MacroSteps::methodNames() const
{
    QStringList out;
    for (int n = 0, end = count(); n < end; ++n)
        out << name(0, n);
    return out;
}

float stepValueOf(const QString& text)
{
    const double v = readValueText(text);
    // Tested before the cast, because converting a double beyond float's range is undefined; a
    // value of 1e39 gives 0.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return 0.0f;
    return static_cast<float>(v);
}

namespace {

bool inUse(const MacroSteps& steps, int n) { return n >= 0 && n < steps.count(); }

void swapSteps(MacroSteps& steps, int a, int b)
{
    for (int k = 0; k < kMacroParams; ++k) {
        auto& names = steps.gMacroStepName[static_cast<std::size_t>(k)];
        auto& values = steps.gMacroStepValue[static_cast<std::size_t>(k)];
        std::swap(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]);
        std::swap(values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]);
    }
}

} // namespace

int addMacroStep(MacroSteps& steps, const MacroMethodLibrary& lib, const QString& method, int selected)
{
    if (method.isEmpty())
        return selected;
    const int n = steps.appendFromLibrary(lib, MacroMethodCode(method));
    return n < 0 ? selected : n;
}

int deleteMacroStep(MacroSteps& steps, int selected)
{
    if (!inUse(steps, selected))
        return selected;
    for (int n = selected; n + 1 < kMacroSteps; ++n)
        for (int k = 0; k < kMacroParams; ++k)
            steps.set(k, n, steps.name(k, n + 1), steps.value(k, n + 1));
    // The shift ends with step 99 taking its copy of step 100, so step 100 must be emptied or a
    // full table would end in the same step twice.
    for (int k = 0; k < kMacroParams; ++k)
        steps.set(k, kMacroSteps - 1, QString(), 0.0f);
    // Counted after the shift: deleting step 4 of five gives min(4, 3) = 3, and deleting the only
    // step gives min(0, -1) = -1.
    return std::min(selected, steps.count() - 1);
}

int moveMacroStepUp(MacroSteps& steps, int selected)
{
    if (!inUse(steps, selected) || selected == 0)
        return selected;
    swapSteps(steps, selected, selected - 1);
    return selected - 1;
}

int moveMacroStepDown(MacroSteps& steps, int selected)
{
    if (!inUse(steps, selected) || selected + 1 >= steps.count())
        return selected;
    swapSteps(steps, selected, selected + 1);
    return selected + 1;
}

} // namespace kvn::macro
