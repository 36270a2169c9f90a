#include "sim/converter_script.h"

namespace kvn::sim {

void ConverterScript::push(std::span<const std::uint16_t> words)
{
    mWords.insert(mWords.end(), words.begin(), words.end());
}

std::optional<std::uint16_t> ConverterScript::next()
{
    if (mWords.empty())
        return std::nullopt;
    const std::uint16_t w = mWords.front();
    mWords.pop_front();
    return w;
}

} // namespace kvn::sim
