#include "app/helpers.h"

#include <gtest/gtest.h>

using namespace kvn::app;

TEST(Helpers, LogLine)
{
    DebugLog log;
    EXPECT_EQ(log.append("扫描结束"), "扫描结束");
    EXPECT_EQ(log.text(), "扫描结束\r\n");
    EXPECT_EQ(log.append(""), "");
    EXPECT_TRUE(log.text().isEmpty());

    // 250 characters in the box and a line of 10: the box is emptied.
    log.append(QString(248, 'a'));
    ASSERT_EQ(log.text().size(), 250);
    EXPECT_EQ(log.append(QString(10, 'b')), QString(10, 'b'));
    EXPECT_TRUE(log.text().isEmpty());

    // Exactly 256 stays.
    log.append(QString(254, 'c'));
    EXPECT_EQ(log.text().size(), 256);
}

TEST(Helpers, HexByte)
{
    EXPECT_EQ(HexByte(0), "00 ");
    EXPECT_EQ(HexByte(10), "0A ");
    EXPECT_EQ(HexByte(0x7f), "7F ");
    EXPECT_EQ(HexByte(255), "FF ");
}

TEST(Helpers, CommandLine)
{
    EXPECT_EQ(commandLinePath({}), "");
    EXPECT_EQ(commandLinePath({"\"/d/a b.kv8\""}), "/d/a b.kv8");
    EXPECT_EQ(commandLinePath({"/d/a.kv8"}), "/d/a.kv8");
    EXPECT_EQ(commandLinePath({"/d/a", "b.kv8"}), "/d/a b.kv8");  // split by the shell: one text
    EXPECT_EQ(commandLinePath({"/d/\"a\".kv8"}), "/d/\"a\".kv8"); // no leading quote: unchanged
    EXPECT_EQ(commandLinePath({"\""}), "");
}
