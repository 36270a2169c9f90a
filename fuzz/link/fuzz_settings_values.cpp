// settings.ini in the data folder is outside bytes: another program, a simulator that was
// killed or the user may have written anything there. Whatever it holds, the values the
// program takes from it (the port map, the detector's terminal, the system-information
// program) are read without a crash, and an entry is used only while its lock is held: the
// others are taken out of the file.
#include "core/safe_files.h"
#include "link/serial_transport.h"
#include "platform/registry.h"
#include "platform/usb/detector_wire.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace kvn;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr int kHeldPort = 3;

QByteArray& home()
{
    static QByteArray folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where there is such a folder: every input rewrites the file, and every entry
    // taken out syncs it again.
    const QByteArray base = QDir(QStringLiteral("/dev/shm")).exists() ? QByteArray("/dev/shm") : QDir::tempPath().toLocal8Bit();
    home() = base + "/kvn_fuzz_settings_" + QByteArray::number(getpid());
    QDir().mkpath(QString::fromLocal8Bit(home()));
    qputenv("KVN7720_HOME", home());
    std::atexit([] { QDir(QString::fromLocal8Bit(home())).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A simulator that lives holds COM3 for the whole run.
    static const std::unique_ptr<HeldLock> held = claimPortMapEntry(kHeldPort, QStringLiteral("/dev/pts/0"));
    check(held != nullptr);
    const QString path = settingsFilePath();
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString written = QSettings(path, QSettings::IniFormat).value(QStringLiteral("ports/COM3")).toString();
    // The held port and one other, as the input's last byte picks it (every port is alike).
    const int other = 1 + (size > 0 ? data[size - 1] : 0) % 16;
    check(portMapEntry(kHeldPort) == written);
    if (other != kHeldPort) {
        check(portMapEntry(other).isEmpty());
        const QString key = QStringLiteral("ports/COM%1").arg(other);
        const QSettings after(path, QSettings::IniFormat);
        check(!after.contains(key) || after.value(key).toString().isEmpty());
    }
    check(platform::detectorEntry().isEmpty());
    check(QSettings(path, QSettings::IniFormat).value(QStringLiteral("detector/device")).toString().isEmpty());
    platform::findSystemInfoTool(platform::RegistryStore(path));
    return 0;
}
