/*
 * Finds the device behind a COM number and moves bytes through it without blocking. The port map
 * is kept in the INI file, with one lock file per entry showing whether its owner still lives;
 * resolveCommPort asks the map first and the system's device list second. SerialTransport turns
 * its number into a path at each open, not when the number is set. After that bytesWaiting, read
 * and clearInput go through pump, so received data come in even where no event loop runs.
 */
#include "link/serial_transport.h"

#include "core/paths.h"

#include <QSerialPortInfo>
#include <QSettings>
#include <QStringList>

#include <unistd.h>

namespace kvn {

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 16;

QString portKey(int n) { return QStringLiteral("ports/COM%1").arg(n); }

QSettings store() { return QSettings(settingsFilePath(), QSettings::IniFormat); }

QString lockPath(int n) { return dataFile(QStringLiteral("COM%1.lock").arg(n)); }

} // namespace

QString settingsFilePath() { return dataFile(QStringLiteral("settings.ini")); }

// The lock comes before the entry because portMapEntry deletes an entry whose lock is free. The
// caller must keep the returned lock for as long as the entry is to count; once it is released,
// the next lookup removes the entry.
std::unique_ptr<HeldLock> claimPortMapEntry(int n, const QString& devicePath)
{
    auto lock = HeldLock::take(lockPath(n));
    if (!lock)
        return nullptr;
    auto s = store();
    s.setValue(portKey(n), devicePath);
    s.sync();
    return lock;
}

// A lookup can write: a stale entry is removed from the settings file here, and the caller gets an
// empty path as if it had never existed.
QString portMapEntry(int n)
{
    const QString path = store().value(portKey(n)).toString();
    if (path.isEmpty() || lockIsHeld(lockPath(n)))
        return path;
    removePortMapEntry(n);
    return {};
}

void removePortMapEntry(int n)
{
    auto s = store();
    s.remove(portKey(n));
    s.sync();
}

QString resolveCommPort(int n)
{
    QStringList listed;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        listed << port.systemLocation();
    return resolveCommPort(n, listed);
}

// With two listed devices and no map entry, COM2 gives listed[1] and COM3 gives an empty path. A
// live map entry hides the listed device of the same number.
QString resolveCommPort(int n, const QStringList& listed)
{
    if (n < kFirstPort || n > kLastPort)
        return {};
    const QString mapped = portMapEntry(n);
    if (!mapped.isEmpty())
        return mapped;
    if (n <= listed.size())
        return listed[n - 1];
    return {};
}

// All four fields must be present and valid, otherwise the whole text is rejected; no field falls
// back to its default by itself. Blanks around a field and the case of the parity letter do not
// matter.
std::optional<SerialSettings> SerialSettings::parse(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    SerialSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == u"n")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"e")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"o")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"m")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"s")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    // The cast works because the enumerators Data5 to Data8 have the values 5 to 8. The stop bits
    // have no such match for 1.5, so they are chosen by text.
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

// A settings text that does not parse gives the defaults 57600,n,8,1 without any report.
SerialTransport::SerialTransport(const QString& settings)
    : mSettings(SerialSettings::parse(settings).value_or(SerialSettings{}))
{
}

SerialTransport::~SerialTransport() { close(); }

int SerialTransport::setCommPort(std::int16_t n)
{
    if (isOpen())
        return kErrPortAlreadyOpen;
    mNumber = n;
    return 0;
}

// Every failure leaves its reason in mOpenError and returns false; mOpenedPath changes only on
// success. A call while the port is open fails too, but leaves the open port as it is.
bool SerialTransport::open()
{
    if (isOpen()) {
        mOpenError = kErrPortAlreadyOpen;
        return false;
    }
    const QString path = mDevicePath.isEmpty() ? resolveCommPort(mNumber) : mDevicePath;
    if (path.isEmpty()) {
        mOpenError = kErrInvalidPort;
        return false;
    }
    mPort.setPortName(path);
    mPort.setBaudRate(mSettings.baud);
    mPort.setParity(mSettings.parity);
    mPort.setDataBits(mSettings.dataBits);
    mPort.setStopBits(mSettings.stopBits);
    mPort.setFlowControl(QSerialPort::NoFlowControl);
    // Size 0 means an unlimited read buffer, so bytes are not held back when the caller reads
    // late.
    mPort.setReadBufferSize(0);
    if (!mPort.open(QIODevice::ReadWrite)) {
        // The error has to be read before clearError resets it. Refused access and a port already
        // opened share one code, and a cause without a code of its own is passed on as Qt's
        // number.
        switch (mPort.error()) {
        case QSerialPort::DeviceNotFoundError:
            mOpenError = kErrInvalidPort;
            break;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
            mOpenError = kErrPortAlreadyOpen;
            break;
        default:
            mOpenError = static_cast<int>(mPort.error());
            break;
        }
        mPort.clearError();
        return false;
    }
    // Only a terminal is a serial port; whatever else the path names is not written to.
    if (::isatty(static_cast<int>(mPort.handle())) == 0) {
        mPort.close();
        mOpenError = kErrInvalidPort;
        return false;
    }
    mOpenError = 0;
    mOpenedPath = path;
    return true;
}

void SerialTransport::close()
{
    if (mPort.isOpen())
        mPort.close();
}

bool SerialTransport::isOpen() const { return mPort.isOpen(); }

void SerialTransport::pump()
{
    // Collects what the device has received and pushes out what is still buffered,
    // without an event loop and without waiting.
    if (mPort.bytesToWrite() > 0)
        mPort.flush();
    mPort.waitForReadyRead(0);
    // A wait of zero with nothing received ends in a timeout error, which is the normal case here.
    // Only that error is cleared, so a real device error stays visible.
    if (mPort.error() == QSerialPort::TimeoutError)
        mPort.clearError();
}

std::size_t SerialTransport::bytesWaiting()
{
    if (!isOpen())
        return 0;
    pump();
    return static_cast<std::size_t>(mPort.bytesAvailable());
}

// Returns at most n bytes, or everything for n = 0, and never waits for the rest: a request for 10
// with 4 received gives 4. The device is polled only when the buffer cannot already satisfy the
// request.
Bytes SerialTransport::read(std::size_t n)
{
    if (!isOpen())
        return {};
    if (n == 0 || n > static_cast<std::size_t>(mPort.bytesAvailable()))
        pump();
    const qint64 available = mPort.bytesAvailable();
    const qint64 take = n == 0 ? available : std::min<qint64>(available, static_cast<qint64>(n));
    const QByteArray data = mPort.read(take);
    return Bytes(data.begin(), data.end());
}

// True means that the port took all the bytes into its buffer, not that they have left the device.
// What flush cannot push out at once follows with a later pump.
bool SerialTransport::write(std::span<const std::uint8_t> bytes)
{
    if (!isOpen())
        return false;
    const qint64 written =
        mPort.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    mPort.flush();
    return written == static_cast<qint64>(bytes.size());
}

void SerialTransport::clearInput()
{
    if (!isOpen())
        return;
    // Pumping first brings in what the device already holds, so that old bytes are dropped here
    // and do not turn up in the next read.
    pump();
    mPort.clear(QSerialPort::Input);
    mPort.readAll();
}

void SerialTransport::clearOutput()
{
    if (isOpen())
        mPort.clear(QSerialPort::Output);
}

} // namespace kvn
