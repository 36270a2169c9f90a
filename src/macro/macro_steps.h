#pragma once

// The step table of the macro being edited or run. One table for the whole program: the
// editor fills it, the script file stores and reads it, the runner reads it step by step.

#include "macro/macro_library.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace kvn::macro {

inline constexpr int kMacroSteps = 101; // steps 0 to 100

// Column n is step n, indexed [parameter number][step number]. Parameter 0 of a step holds
// the method name with its technique code as value. The steps in use are 0 to n-1 without
// gaps; the first step whose parameter-0 name is empty ends the script, and within a step
// the first empty name ends its parameters. An entry not in use has an empty name and 0.
struct MacroSteps {
    std::array<std::array<QString, kMacroSteps>, kMacroParams> gMacroStepName;
    std::array<std::array<float, kMacroSteps>, kMacroParams> gMacroStepValue{};

    // Every name empty, every value 0.
    void clear();
    // The number of steps in use.
    int count() const;
    // Appends a copy of the library column of code (names and defaults of parameters 0 to
    // 20) as the next step and gives its number. Refused (-1, table unchanged) when all 101
    // steps are in use or the code has no library method.
    int appendFromLibrary(const MacroMethodLibrary& lib, std::int32_t code);
    // The parameter-0 names of the steps in use, in step order: the items of the step list.
    QStringList methodNames() const;

    const QString& name(int param, int step) const
    {
        return gMacroStepName[static_cast<std::size_t>(param)][static_cast<std::size_t>(step)];
    }
    float value(int param, int step) const
    {
        return gMacroStepValue[static_cast<std::size_t>(param)][static_cast<std::size_t>(step)];
    }
    void set(int param, int step, const QString& name, float value)
    {
        gMacroStepName[static_cast<std::size_t>(param)][static_cast<std::size_t>(step)] = name;
        gMacroStepValue[static_cast<std::size_t>(param)][static_cast<std::size_t>(step)] = value;
    }

    bool operator==(const MacroSteps&) const = default;
};

// The value of a value text as a step holds it: its leading numeric part (0 when there is
// none), and 0 for a number beyond single precision, as a conversion that overflows leaves
// its target as it was.
float stepValueOf(const QString& text);

// The editor's operations on the step table. Each takes the selected step (-1: none) and
// gives the step to select afterwards; an operation that cannot apply changes nothing and
// gives the selection back.

// Appends the library method of that name as the next step; refused when the name is not a
// method (nothing selected in the method list) or all 101 steps are in use.
int addMacroStep(MacroSteps& steps, const MacroMethodLibrary& lib, const QString& method, int selected);
// Removes the selected step: the later ones move down by one and step 100 is emptied. The
// same number stays selected, or the new last step when the last one went (-1 when none is
// left).
int deleteMacroStep(MacroSteps& steps, int selected);
// Swaps the selected step with the one before or after it (all 21 names and values).
int moveMacroStepUp(MacroSteps& steps, int selected);
int moveMacroStepDown(MacroSteps& steps, int selected);

} // namespace kvn::macro
