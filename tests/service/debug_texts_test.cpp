// The received-bytes boxes keep their newest part.

#include "service/screens/debug_texts.h"

#include <gtest/gtest.h>

namespace kvn::service {
namespace {

TEST(DebugTexts, ReceivedTextKeepsItsNewestPart)
{
    // Exactly six characters fit the bound of 6, so nothing is cut; the next line makes nine and
    // loses the oldest three.
    EXPECT_EQ(appendKeepingNewest(QStringLiteral("AA "), QStringLiteral("BB "), 6), QStringLiteral("AA BB "));
    EXPECT_EQ(appendKeepingNewest(QStringLiteral("AA BB "), QStringLiteral("CC "), 6), QStringLiteral("BB CC "));
    QString t;
    // 60000 characters go in under the default bound.
    for (int i = 0; i < 20000; ++i)
        t = appendKeepingNewest(t, QStringLiteral("0A "));
    EXPECT_EQ(t.size(), kReceivedTextBound);
    EXPECT_TRUE(t.endsWith(QStringLiteral("0A ")));
}

} // namespace
} // namespace kvn::service
