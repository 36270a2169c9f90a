/*
 * Exercises file handling on a real temporary folder: a lock with one holder at a time, writes
 * that replace a file whole or leave it as it was, and reads limited to regular files of a given
 * size. The checks look at the folder itself, at links, permissions and leftover files, as well as
 * at return values.
 */
#include "core/safe_files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kvn {
namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(HeldLock, IsHeldUntilItsOwnerLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("COM1.lock");
    EXPECT_FALSE(lockIsHeld(path)) << "no file";
    auto lock = HeldLock::take(path);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lockIsHeld(path));
    EXPECT_EQ(HeldLock::take(path), nullptr) << "one holder at a time";
    // Letting go also deletes the lock file, as the next check shows.
    lock.reset();
    EXPECT_FALSE(QFile::exists(path));
    // A file left by a holder that was killed is there but free.
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    EXPECT_FALSE(lockIsHeld(path));
    // The lock returned here is a temporary, so it is released again at the end of the statement.
    EXPECT_NE(HeldLock::take(path), nullptr);
}

TEST(ReplacingWrite, ReplacesALinkAtTheNameAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere.txt");
    const QString name = dir.filePath("own.cfg");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::link(target, name));
    // The link itself is replaced, not followed, so the file it pointed to keeps its bytes.
    ASSERT_TRUE(replaceFile(name, "new"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(contents(name), "new");
    EXPECT_EQ(contents(target), "keep");

    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0640), 0);
    ASSERT_TRUE(replaceFile(name, "newer"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions stay";

    ReplacingWrite dropped(name);
    ASSERT_TRUE(dropped.open());
    ASSERT_TRUE(dropped.write("half", 4));
    // Four bytes were written before this, yet the old contents must still be under the name.
    dropped.discard();
    EXPECT_EQ(contents(name), "newer");
    EXPECT_FALSE(replaceFile(dir.filePath("no-folder/x.cfg"), "x"));
    // The two files are elsewhere.txt and own.cfg. Hidden names are listed too, so a leftover with
    // a leading dot would count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// The limit is inclusive: five bytes pass with a limit of 5 and fail with 4. On an error the
// returned bytes are empty.
TEST(ReadRegularFile, TakesRegularFilesUpToTheLimitOnly)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.bin");
    const QString fifo = dir.filePath("fifo");
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        std::int64_t limit;
        FileReadError error;
    };
    const Case cases[] = {
        {small, 5, FileReadError::None},
        {small, 4, FileReadError::TooLarge},
        {QStringLiteral("/dev/zero"), 1 << 20, FileReadError::NotRegular},
        {fifo, 1 << 20, FileReadError::NotRegular}, // returns at once: nobody writes to it
        {dir.path(), 1 << 20, FileReadError::NotRegular},
        {dir.filePath("missing"), 1 << 20, FileReadError::Open},
    };
    for (const Case& c : cases) {
        const FileRead r = readRegularFile(c.path, c.limit);
        EXPECT_EQ(r.error, c.error) << c.path.toStdString();
        EXPECT_EQ(r.bytes, c.error == FileReadError::None ? QByteArray("12345") : QByteArray()) << c.path.toStdString();
    }
}

} // namespace
} // namespace kvn
