/*
 * Checks how a path splits into directory and base name, and where a new experiment file is
 * placed. Either slash ends the directory, whichever comes last, and the last dot after it starts
 * the extension: a.b.kv8 gives a.b, while /home.d/u/noext keeps its dotted directory.
 */
#include "experiment/file_paths.h"

#include <gtest/gtest.h>

using namespace kvn;

TEST(FilePaths, PathParts)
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

TEST(FilePaths, NewExperimentPath)
{
    // A current path without a directory, empty or a bare name, falls back to the second argument.
    EXPECT_EQ(newExperimentPath("", "/home/u/kvn"), "/home/u/kvn/未命名.kv8");
    EXPECT_EQ(newExperimentPath("old.kv8", "/home/u/kvn"), "/home/u/kvn/未命名.kv8");
    EXPECT_EQ(newExperimentPath("/data/run1.kv8", "/home/u/kvn"), "/data/未命名.kv8");
    EXPECT_EQ(newExperimentPath("D:\\数据\\x.kv8", "/home/u/kvn"), "D:\\数据/未命名.kv8");
}
