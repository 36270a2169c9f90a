/*
 * Checks a pair of connected in-memory ends: what one writes waits at the other until it is read
 * or cleared.
 */
#include "core/transport.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

TEST(Loopback, BytesCrossInOrderAndPartialReadsKeepTheRest)
{
    auto [host, dev] = makeLoopbackPair();
    host->open();
    dev->open();
    int arrivals = 0;
    dev->onBytesArrived = [&] { ++arrivals; };
    const Bytes a{1, 2, 3}, b{4, 5};
    ASSERT_TRUE(host->write(a));
    ASSERT_TRUE(host->write(b));
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(dev->bytesWaiting(), 5u);
    // A read may end inside a written block; the remainder joins the next block.
    EXPECT_EQ(dev->read(2), (Bytes{1, 2}));
    EXPECT_EQ(dev->read(), (Bytes{3, 4, 5}));
    EXPECT_EQ(dev->bytesWaiting(), 0u);
}

TEST(Loopback, ClosedEndRefusesToWriteAndClearDropsInput)
{
    auto [host, dev] = makeLoopbackPair();
    const Bytes a{9};
    EXPECT_FALSE(host->write(a));
    host->open();
    // Writing needs the writer's own end open; dev is never opened here.
    ASSERT_TRUE(host->write(a));
    dev->clearInput();
    EXPECT_EQ(dev->bytesWaiting(), 0u);
}

} // namespace
} // namespace kvn
