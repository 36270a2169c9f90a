#pragma once

// Files where what is outside decides: lock files that tell a live holder from a dead
// one, saves under names the program makes up itself, and whole-file reads that take
// regular files of a bounded size only.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace kvn {

// A lock file that a process holds for the whole of its life. The system lets go of it
// however the process ends (a kill, a crash, a closed terminal), so a lock file that is
// there but free belongs to a holder that is gone.
class HeldLock {
public:
    // Null when another process holds the lock or the file cannot be created.
    static std::unique_ptr<HeldLock> take(const QString& path);
    ~HeldLock(); // removes the file, then lets go of it
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    HeldLock(const QString& path, int fd) : mPath(path), mFd(fd) {}
    QString mPath;
    int mFd = -1;
};

// Whether some open file (of this process or another) holds the lock at path.
bool lockIsHeld(const QString& path);

// A save under a name the program makes up itself. It writes a temporary file in the
// target's folder and renames it over the name when every byte is written and synced:
// a symbolic link planted at the name is replaced, never followed, and a failed save
// leaves the old file as it was. Names the user chose go through QSaveFile instead.
class ReplacingWrite {
public:
    explicit ReplacingWrite(QString path) : mPath(std::move(path)) {}
    ~ReplacingWrite();
    ReplacingWrite(const ReplacingWrite&) = delete;
    ReplacingWrite& operator=(const ReplacingWrite&) = delete;

    bool open();
    // False once any write has failed; later writes then do nothing.
    bool write(const char* data, std::int64_t size);
    bool commit();
    void discard();
    QString errorString() const { return mError; }

private:
    bool failWith(int error);
    QString mPath;
    QByteArray mTemp;
    int mFd = -1;
    bool mFailed = false;
    QString mError;
};

// The whole of bytes under path, as ReplacingWrite does it.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Why a whole-file read gave nothing.
enum class FileReadError {
    None,
    Open,       // missing, no permission
    NotRegular, // a device, a FIFO, a socket, a folder
    TooLarge,   // more bytes than the format can hold
    Read,       // a read failed part-way
};

struct FileRead {
    FileReadError error = FileReadError::None;
    QString detail; // the system's text for Open and Read
    QByteArray bytes;
    bool ok() const { return error == FileReadError::None; }
};

// Reads the whole file at path when it is a regular file of at most maxBytes. A FIFO or a
// device is refused without waiting on it and without reading from it.
FileRead readRegularFile(const QString& path, std::int64_t maxBytes);

// Why r gave nothing, as the readers' messages name it: "不是普通文件", "文件大于 N 字节",
// or the system's text.
QString readRefusalText(const FileRead& r, std::int64_t maxBytes);

} // namespace kvn
