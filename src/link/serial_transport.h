#pragma once

#include "core/safe_files.h"
#include "link/comm_port.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kvn {

// The program's settings store: an INI file "settings.ini" in the data folder.
QString settingsFilePath();

// The port map of the settings store: COMn (1-16) -> device path, under "ports/COMn".
// The simulated instrument writes its pseudo-terminal here so the host opens it as COMn,
// and holds the entry's lock file beside it ("COMn.lock") for as long as it lives. An
// entry whose lock nobody holds is left from a simulator that is gone (a kill, a crash, a
// closed terminal window): the system hands its terminal's name to the next terminal
// opened, so such an entry is removed and never used.
QString portMapEntry(int n);
// Takes the entry's lock and then writes the entry; null (and nothing written) when
// another process holds the lock.
std::unique_ptr<HeldLock> claimPortMapEntry(int n, const QString& devicePath);
void removePortMapEntry(int n);

// The device behind COMn: the port map's entry, else the n-th device the system lists;
// empty when n is outside 1-16 or names nothing.
QString resolveCommPort(int n);
// The same against the devices `listed` in the system's order.
QString resolveCommPort(int n, const QStringList& listed);

// A settings text of the form "57600,n,8,1": baud rate, parity (n, e, o, m, s),
// data bits (5-8), stop bits (1, 1.5, 2).
struct SerialSettings {
    qint32 baud = 57600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static std::optional<SerialSettings> parse(const QString& text);
};

// A serial port on QSerialPort, addressed by its number COMn or by a device path; opens
// real devices and pseudo-terminals alike, and nothing that is not a terminal. Reads and writes never wait: received bytes
// are collected on every bytesWaiting(), written bytes are pushed out at once, so the
// port works under the virtual clock as well as on the Qt event loop.
class SerialTransport : public CommPort {
public:
    explicit SerialTransport(const QString& settings = QStringLiteral("57600,n,8,1"));
    ~SerialTransport() override;

    int setCommPort(std::int16_t n) override;
    std::int16_t commPort() const override { return mNumber; }
    int openError() const override { return mOpenError; }
    // Opens this device in place of the one a port number resolves to; an empty path
    // returns to the number.
    void setDevicePath(const QString& path) { mDevicePath = path; }
    // The device the last open used.
    QString devicePath() const { return mOpenedPath; }

    bool open() override;
    void close() override;
    bool isOpen() const override;
    std::size_t bytesWaiting() override;
    Bytes read(std::size_t n = 0) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void clearInput() override;
    void clearOutput() override;

private:
    void pump();

    QSerialPort mPort;
    SerialSettings mSettings;
    std::int16_t mNumber = 1;
    QString mDevicePath;
    QString mOpenedPath;
    int mOpenError = 0;
};

} // namespace kvn
