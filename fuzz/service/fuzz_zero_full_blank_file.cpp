// "空白.txt" lies in the user's folder where anything may replace it: whatever it holds, the
// factory console takes at most 41 values from it, one per whole pair.
#include "service/screens/zero_full_blank_file.h"

#include <cstdlib>

using namespace kvn::service;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<float> values = blankFileValues(file);
    if (values.size() > static_cast<std::size_t>(kBlankPairs))
        std::abort();
    // Each value needs two numbers, each at least one byte and a separator but the last.
    if (values.size() * 4 > size + 1)
        std::abort();
    return 0;
}
