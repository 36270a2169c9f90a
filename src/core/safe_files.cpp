#include "core/safe_files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvn {

namespace {

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

std::unique_ptr<HeldLock> HeldLock::take(const QString& path)
{
    const QByteArray name = nativeName(path);
    // A checker holds its shared lock for a moment only; another holder keeps it for good.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            return nullptr;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            if (errno != EWOULDBLOCK)
                return nullptr;
            QThread::msleep(10);
            continue;
        }
        // A holder that ended just now may have removed the file between our open and our
        // lock: then the lock is on a file nobody else can find, and the name is taken afresh.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return std::unique_ptr<HeldLock>(new HeldLock(path, fd));
        ::close(fd);
    }
    return nullptr;
}

HeldLock::~HeldLock()
{
    ::unlink(nativeName(mPath).constData());
    ::close(mFd);
}

bool lockIsHeld(const QString& path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also lets go of the shared lock when it was taken
    return held;
}

ReplacingWrite::~ReplacingWrite()
{
    if (mFd >= 0)
        discard();
}

bool ReplacingWrite::failWith(int error)
{
    mFailed = true;
    if (mError.isEmpty())
        mError = systemText(error);
    return false;
}

bool ReplacingWrite::open()
{
    const QFileInfo target(mPath);
    const QByteArray folder = nativeName(target.absolutePath());
    const QByteArray name = nativeName(target.fileName());
    for (int attempt = 0; attempt < 100 && mFd < 0; ++attempt) {
        mTemp = folder + "/." + name + "." + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        mFd = ::open(mTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (mFd < 0 && errno != EEXIST)
            return failWith(errno);
    }
    if (mFd < 0)
        return failWith(EEXIST);
    // The replacement keeps the permissions of the file it replaces (not of a link's target).
    struct stat old {};
    if (::lstat(nativeName(mPath).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(mFd, old.st_mode & 07777);
    return true;
}

bool ReplacingWrite::write(const char* data, std::int64_t size)
{
    if (mFailed || mFd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(mFd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failWith(n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool ReplacingWrite::commit()
{
    if (mFd < 0)
        return false;
    if (mFailed) {
        discard();
        return false;
    }
    if (::fsync(mFd) != 0) {
        failWith(errno);
        discard();
        return false;
    }
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0 || ::rename(mTemp.constData(), nativeName(mPath).constData()) != 0) {
        failWith(errno);
        ::unlink(mTemp.constData());
        return false;
    }
    return true;
}

void ReplacingWrite::discard()
{
    mFailed = true;
    if (mFd < 0)
        return;
    ::close(mFd);
    mFd = -1;
    ::unlink(mTemp.constData());
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    ReplacingWrite file(path);
    const bool ok = file.open() && file.write(bytes.constData(), bytes.size()) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

FileRead readRegularFile(const QString& path, std::int64_t maxBytes)
{
    FileRead r;
    // Not blocking: a FIFO opens at once instead of waiting for a writer.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.error = FileReadError::Open;
        r.detail = systemText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = FileReadError::NotRegular;
        return r;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        r.error = FileReadError::TooLarge;
        return r;
    }
    // The file may grow while it is read: one byte past the limit is enough to tell.
    r.bytes.resize(static_cast<qsizetype>(st.st_size));
    std::int64_t got = 0;
    for (;;) {
        if (got == r.bytes.size()) {
            if (got > maxBytes)
                break;
            r.bytes.resize(static_cast<qsizetype>(std::min<std::int64_t>(maxBytes + 1, got + 65536)));
            if (got == r.bytes.size())
                break;
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, static_cast<std::size_t>(r.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.error = FileReadError::Read;
            r.detail = systemText(errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    r.bytes.resize(static_cast<qsizetype>(got));
    if (got > maxBytes) {
        r.error = FileReadError::TooLarge;
        r.bytes.clear();
    }
    return r;
}

QString readRefusalText(const FileRead& r, std::int64_t maxBytes)
{
    switch (r.error) {
    case FileReadError::NotRegular: return QStringLiteral("不是普通文件");
    case FileReadError::TooLarge: return QStringLiteral("文件大于 %1 字节").arg(maxBytes);
    case FileReadError::None:
    case FileReadError::Open:
    case FileReadError::Read: break;
    }
    return r.detail;
}

} // namespace kvn
