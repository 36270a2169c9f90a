// A macro script is outside bytes: whatever it holds, the reader either refuses it or gives
// a step table that keeps its invariants, whose names of library methods are the library's
// own texts (they go into the step files' names), and a table it accepted is written and read back
// to the same steps and bytes when no name holds a quote.
#include "core/number_text.h"
#include "macro/macro_library.h"
#include "macro/macro_script.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace kvn;
using namespace kvn::macro;

namespace {

// Names the failed invariant: an inlined abort alone does not say which one it was.
void checkAt(bool ok, int line)
{
    if (!ok) {
        std::fprintf(stderr, "invariant failed at line %d\n", line);
        std::abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

void checkInvariants(const MacroSteps& s)
{
    const int n = s.count();
    check(n >= 0 && n <= kMacroSteps);
    for (int i = 0; i < kMacroSteps; ++i) {
        bool ended = i >= n;
        for (int k = 0; k < kMacroParams; ++k) {
            if (s.name(k, i).isEmpty())
                ended = true;
            if (ended)
                check(s.name(k, i).isEmpty() && s.value(k, i) == 0.0f);
        }
    }
}

// Every name in the place of a library method's parameter is that parameter's library text,
// character for character.
void checkLibraryNames(const MacroSteps& s)
{
    const MacroMethodLibrary& lib = macroLibrary();
    for (int i = 0; i < s.count(); ++i) {
        const std::int32_t code = roundToInt32(s.value(0, i));
        if (!MacroMethodLibrary::hasColumn(code))
            continue;
        const auto& names = lib.gMacroLibName[static_cast<std::size_t>(code)];
        for (int k = 0; k < kMacroParams && !names[static_cast<std::size_t>(k)].isEmpty(); ++k)
            check(s.name(k, i) == names[static_cast<std::size_t>(k)]);
    }
}

// The file cannot hold a quote inside an item (quotes are not escaped), so a name that
// came from an unquoted item with a quote in it reads back cut at the quote; cut to an
// empty name it even ends its step early, and the items after it are read as a new step.
bool hasQuote(const MacroSteps& s)
{
    for (int i = 0; i < s.count(); ++i)
        for (int k = 0; k < kMacroParams; ++k)
            if (s.name(k, i).contains(QLatin1Char('"')))
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto read = std::make_unique<MacroSteps>();
    if (!parseMacroScript(bytes, macroLibrary(), *read))
        return 0;
    checkInvariants(*read);
    checkLibraryNames(*read);
    const QDateTime when(QDate(2026, 12, 26), QTime(1, 21, 38));
    const QByteArray written = writeMacroScript(*read, QStringLiteral("/f/s.kvnscr"), when);
    if (hasQuote(*read))
        return 0;
    auto again = std::make_unique<MacroSteps>();
    check(parseMacroScript(written, macroLibrary(), *again));
    check(again->count() == read->count());
    check(writeMacroScript(*again, QStringLiteral("/f/s.kvnscr"), when) == written);
    return 0;
}
