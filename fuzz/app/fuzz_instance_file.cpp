// The instance registry is a file in the data folder that every window of the program reads
// and rewrites: whatever it holds, its flags are read without a crash, a line that is no
// number counts as taken, and the flags written back read as the same flags.
#include "app/instance_slots.h"
#include "app/list_file.h"

#include <cstdlib>

using namespace kvn::app;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<QString> lines = splitListLines(bytes, 3);
    check(lines.size() <= 3);
    const InstanceFlags flags = instanceFlagsOfLines(lines);
    // A flag line that is missing or no number must never read as free.
    for (std::size_t i = 1; i <= 2; ++i) {
        const bool number = i < lines.size() && parseListField(lines[i]) && listFieldToLong(*parseListField(lines[i]));
        if (!number)
            check((i == 1 ? flags.slot1 : flags.slot2) != 0);
    }
    const InstanceFlags again = instanceFlagsOfLines(splitListLines(instanceFileBytes(flags), 3));
    check(again.slot1 == flags.slot1 && again.slot2 == flags.slot2);
    return 0;
}
