#pragma once

#include "link/boards/boards.h"
#include "link/link_fixture.h"
#include "link/command_descs.h"

#include <vector>

namespace kvn::test {

// One command frame as it left the host.
struct SentFrame {
    std::int32_t number = 0;
    Bytes data;
};

// The builders on a link whose other end only records what arrives.
class BoardsFixture : public LinkFixture {
protected:
    // The frames sent since the last call; a byte count that is not whole frames fails.
    std::vector<SentFrame> sentFrames()
    {
        const Bytes raw = sent();
        EXPECT_EQ(raw.size() % 18, 0u) << "not whole frames";
        std::vector<SentFrame> out;
        for (std::size_t i = 0; i + 18 <= raw.size(); i += 18) {
            out.push_back({raw[i + 4] * 256 + raw[i + 5],
                           Bytes(raw.begin() + static_cast<std::ptrdiff_t>(i + 8),
                                 raw.begin() + static_cast<std::ptrdiff_t>(i + 16))});
        }
        return out;
    }

    static std::int32_t number(const char* name) { return *commandNumber(name); }

    boards::Boards boards{*link};
};

} // namespace kvn::test
