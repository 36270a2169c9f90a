#include "macro/macro_steps.h"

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

} // namespace kvn::macro
