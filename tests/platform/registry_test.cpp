// The registry values in the settings store and the start of the system information tool.

#include "platform/registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvn::platform {
namespace {

const QString kDirectKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Records the programs it is asked to start, in order, and answers with works, so a test can play
// a failing start without running anything.
struct Recorder : ProgramStarter {
    QStringList started;
    bool works = true;
    bool start(const QString& program) override
    {
        started << program;
        return works;
    }
};

TEST(Registry, TheToolIsFoundByEitherKeyTheFirstFirst)
{
    QTemporaryDir dir;
    RegistryStore r(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(findSystemInfoTool(r), QString());
    r.setValue(kFolderKey, QStringLiteral("PATH"), QStringLiteral("C:\\Tools"));
    // This key holds only a folder, so the program name is appended to it with a backslash.
    EXPECT_EQ(findSystemInfoTool(r), QStringLiteral("C:\\Tools\\MSINFO32.EXE"));
    // With both keys stored the direct one wins, and its value is returned unchanged as the whole
    // program path.
    r.setValue(kDirectKey, QStringLiteral("MSINFO"), QStringLiteral("/usr/bin/sysinfo"));
    EXPECT_EQ(findSystemInfoTool(r), QStringLiteral("/usr/bin/sysinfo"));
    // A key that exists without the asked value gives nullopt, not an empty text.
    EXPECT_EQ(r.value(kDirectKey, QStringLiteral("PATH")), std::nullopt);
}

TEST(Registry, StartsTheToolFoundOrReportsItMissing)
{
    QTemporaryDir dir;
    RegistryStore r(dir.filePath(QStringLiteral("settings.ini")));
    Recorder rec;
    EXPECT_FALSE(startSystemInfoTool(r, rec)) << "none stored";
    EXPECT_TRUE(rec.started.isEmpty());
    // A text that a shell would split and run stays one program name.
    const QString odd = QStringLiteral("/nowhere/tool; touch ") + dir.filePath(QStringLiteral("ran"));
    r.setValue(kDirectKey, QStringLiteral("MSINFO"), odd);
    EXPECT_TRUE(startSystemInfoTool(r, rec));
    EXPECT_EQ(rec.started, QStringList{odd});
    // The tool is still found; the starter's own failure makes the result false.
    rec.works = false;
    EXPECT_FALSE(startSystemInfoTool(r, rec));
    // The stored text names no program, so a real start must fail. A shell would have run touch
    // and created the file checked below.
    DetachedStarter real;
    EXPECT_FALSE(startSystemInfoTool(r, real)) << "no such program";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran")))) << "nothing went through a shell";
}

} // namespace
} // namespace kvn::platform
