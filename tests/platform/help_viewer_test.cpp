/*
 * Checks how helpPage chooses between a context id's own page, the contents page 0.html and the
 * help file itself, in a temporary folder whose pages are created halfway through the test.
 */
#include "platform/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvn::platform;

TEST(HelpPage, AContextIdFindsItsPageElseTheContentsElseTheHelpFile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString helpFile = root.path() + "/" + kHelpFileName;
    const QString folder = root.path() + "/KVN7720电化学工作站帮助系统";
    // No page folder exists yet, so the help file comes back.
    EXPECT_EQ(helpPage(helpFile, 2060100), helpFile);

    QDir().mkpath(folder);
    for (const char* name : {"0.html", "2060100.html"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(helpPage(helpFile, 2060100), folder + "/2060100.html");
    // There is no 2050100.html, so the contents page stands in.
    EXPECT_EQ(helpPage(helpFile, 2050100), folder + "/0.html");
    EXPECT_EQ(helpPage(helpFile, 0), folder + "/0.html");
}
