#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace kvn::app {

// The colour dialog of the common dialogs (CommonDialog1): starts from initial
// (0x00BBGGRR) and gives the chosen colour, or nothing when the user cancelled.
class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    virtual std::optional<std::int32_t> chooseColor(std::int32_t initial) = 0;
};

// A scripted user of the colour dialog: records the starting colours, answers from a
// queue (an empty entry, or an empty queue, cancels).
class ScriptedColorChooser : public ColorChooser {
public:
    std::optional<std::int32_t> chooseColor(std::int32_t initial) override
    {
        initials.push_back(initial);
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }

    std::deque<std::optional<std::int32_t>> answers;
    std::vector<std::int32_t> initials;
};

} // namespace kvn::app
