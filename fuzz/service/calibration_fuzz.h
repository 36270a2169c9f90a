#pragma once

// What the calibration readers' fuzz targets share: a failed property aborts, and messages
// are answered with their defaults so a reader that asks never blocks.

#include "core/user_messages.h"

#include <cstdlib>

namespace kvn::fuzz {

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct SilentMessages : UserMessages {
    MsgAnswer ask(const QString&, const QString&, MsgIcon, MsgButtons, MsgAnswer a) override { return a; }
};

} // namespace kvn::fuzz
