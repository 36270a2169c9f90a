#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>

namespace kvn::sim {

// Converter words that the next converter reads (lRead80mS4Byte, fRead80mS4Byte, lRead4Dot)
// answer with in place of the words the board state gives, oldest first: puts exact
// readings on the converter, such as a zero halfway between two counts.
class ConverterScript {
public:
    void push(std::span<const std::uint16_t> words);
    void push(std::initializer_list<std::uint16_t> words) { push(std::span(words.begin(), words.size())); }
    // The next scripted word, or nothing when the script has run out.
    std::optional<std::uint16_t> next();
    bool empty() const { return mWords.empty(); }
    void clear() { mWords.clear(); }

private:
    std::deque<std::uint16_t> mWords;
};

} // namespace kvn::sim
