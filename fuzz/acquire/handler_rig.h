#pragma once
// The state one sample handler works on, fresh for every input. The readings and the
// acquisition state are large, so they are made once per process and copied back from a
// pristine copy per input rather than allocated each time.
#include "acquire/sample_frame.h"

#include <memory>

namespace kvn::fuzz {

template <typename T>
T& freshCopy()
{
    static const auto pristine = std::make_unique<T>();
    static const auto state = std::make_unique<T>();
    *state = *pristine;
    return *state;
}

// Whether a stored-point count lies inside an array (one past its end included).
inline bool inside(std::int32_t i, const std::vector<float>& a) { return i >= 0 && static_cast<std::size_t>(i) <= a.size(); }

// One tick of readings from count two-byte words (high byte first): channel 1 the word,
// channel 2 minus half of it; the low bits of the word are the overflow flags, the channel
// mark and the tag.
inline void putReadings(ReadingState& r, const std::uint8_t* words, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* w = words + 2 * i;
        const auto word = static_cast<std::int16_t>(w[0] << 8 | w[1]);
        r.mReading1[i] = word;
        r.mReading2[i] = -word / 2.0f;
        r.mOverflow1[i] = w[1] & 1;
        r.mOverflow2[i] = w[1] & 2;
        r.mChannelMark[i] = w[1] & 2;
        r.mTags[i] = static_cast<std::int16_t>(w[1] & 3);
    }
}

struct HandlerRig {
    ReadingState& readings = freshCopy<ReadingState>();
    RunState run;
    TechnicPara para;
    WorkCurves work;
    AcquireState& acq = freshCopy<AcquireState>();
    ViewWindow view;
    AcquireHost host;
    SampleContext c{readings, run, para, work, acq, view, host};
};

} // namespace kvn::fuzz
