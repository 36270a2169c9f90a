#pragma once

// What a reader of a named file must refuse without reading it whole or waiting on it: a
// link to /dev/zero, a FIFO nobody writes, and a sparse file one byte past what its format
// can hold.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace kvn::test {

enum class HostileFile { DevZero, Fifo, Oversized };
inline constexpr HostileFile kHostileFiles[] = {HostileFile::DevZero, HostileFile::Fifo, HostileFile::Oversized};

// Replaces whatever stands at `path`; false when the file system refuses.
inline bool plantHostileFile(HostileFile kind, const QString& path, qint64 formatCap)
{
    QFile::remove(path);
    switch (kind) {
    case HostileFile::DevZero: return QFile::link(QStringLiteral("/dev/zero"), path);
    case HostileFile::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case HostileFile::Oversized: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(formatCap + 1);
    }
    }
    return false;
}

} // namespace kvn::test
