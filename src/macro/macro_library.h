#pragma once

// The methods a macro step may use: for each technique code its parameters in order, with
// their default values and the range remarks the step dialog shows beside them. The names
// bind code (the runner takes each value by its parameter number, the step dialog picks its
// rule by name, the script reader compares a file's names with them); the remarks are
// shown only.

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::macro {

inline constexpr int kMacroCodes = 201;  // technique codes 0 to 200
inline constexpr int kMacroParams = 21;  // parameters 0 to 20; 0 is the method itself
inline constexpr int kMacroMethods = 11;

// The three library tables, indexed [technique code][parameter number]. Parameter 0 of a
// method holds its name with its code as value; every column but the eleven methods' is
// empty (names empty, defaults 0).
struct MacroMethodLibrary {
    std::array<std::array<QString, kMacroParams>, kMacroCodes> gMacroLibName;
    std::array<std::array<float, kMacroParams>, kMacroCodes> gMacroLibDefault{};
    std::array<std::array<QString, kMacroParams>, kMacroCodes> gMacroLibRemark;

    // The column of a code; false for a code outside 0 to 200 (which has none).
    static bool hasColumn(std::int32_t code) { return code >= 0 && code < kMacroCodes; }
};

// Fills the three tables from the method table (every other column emptied).
void buildMacroLibrary(MacroMethodLibrary& lib);

// The library built once for the whole program; it never changes afterwards.
const MacroMethodLibrary& macroLibrary();

// The eleven method names in the order of the method list of the macro window
// ("断开电极等待" first).
std::span<const QString> macroMethodListNames();

// The technique code of a method name, compared exactly (no trimming); 0 for any other text.
std::int32_t MacroMethodCode(const QString& name);

} // namespace kvn::macro
