#include "app/helpers.h"

#include <gtest/gtest.h>

using namespace kvn::app;

TEST(Helpers, PathParts)
{
    struct Case {
        const char* path;
        const char* base;
        const char* dir;
    } cases[] = {
        {"C:\\d\\x.kv8", "x", "C:\\d"},
        {"C:\\x.kv8", "x", "C:"},
        {"x.kv8", "x", ""},
        {"a.b.kv8", "a.b", ""},
        {"/home/u/数据/实验.kv8", "实验", "/home/u/数据"},
        {"/home/u\\old\\y.elc", "y", "/home/u\\old"},
        {"/home/u/noext", "noext", "/home/u"},
        {"/home.d/u/noext", "noext", "/home.d/u"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.base));
        EXPECT_EQ(GetFileDir(QString::fromUtf8(c.path)), QString::fromUtf8(c.dir));
    }
}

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

TEST(Helpers, ReDimCurveArrays)
{
    WorkCurves c;
    ReDimCurveArrays(c, 2);
    EXPECT_EQ(c.gWorkX.size(), 12u);
    c.gWorkY[3] = 5.0f;
    c.gWorkYY[11][4] = 1.0f;
    ReDimCurveArrays(c, 0);
    for (auto* a : {&c.gWorkXCurrent, &c.gWorkTime, &c.gWorkPotential, &c.gWorkTemp, &c.gWorkX,
                    &c.gWorkY, &c.gWorkY2, &c.gWorkY3, &c.gWorkY4}) {
        EXPECT_EQ(a->size(), 10u);
        for (float v : *a)
            EXPECT_EQ(v, 0.0f);
    }
    ASSERT_EQ(c.gWorkYY.size(), 10u);
    for (auto& row : c.gWorkYY)
        for (float v : row)
            EXPECT_EQ(v, 0.0f);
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

TEST(Helpers, NewExperimentPath)
{
    EXPECT_EQ(newExperimentPath("", "/home/u/kvn"), "/home/u/kvn/未命名.kv8");
    EXPECT_EQ(newExperimentPath("old.kv8", "/home/u/kvn"), "/home/u/kvn/未命名.kv8");
    EXPECT_EQ(newExperimentPath("/data/run1.kv8", "/home/u/kvn"), "/data/未命名.kv8");
    EXPECT_EQ(newExperimentPath("D:\\数据\\x.kv8", "/home/u/kvn"), "D:\\数据/未命名.kv8");
}
