#include "platform/usb/detector_wire.h"

#include "core/paths.h"

#include <QSettings>

namespace kvn::platform {

namespace {

const QString kEntryKey = QStringLiteral("detector/device");

QSettings store() { return QSettings(dataFile(QStringLiteral("settings.ini")), QSettings::IniFormat); }

QString lockPath() { return dataFile(QStringLiteral("detector.lock")); }

} // namespace

std::vector<std::uint8_t> encodeDetectorFrame(std::uint8_t kind, std::span<const std::uint8_t> payload)
{
    const std::size_t n = std::min(payload.size(), kDetectorPayloadMax);
    // Sized once and written in place: the frame's length is known before its bytes.
    std::vector<std::uint8_t> out(kDetectorFrameHead + n);
    out[0] = kDetectorFrameMark;
    out[1] = kind;
    out[2] = static_cast<std::uint8_t>(n & 0xFF);
    out[3] = static_cast<std::uint8_t>(n >> 8);
    std::copy_n(payload.begin(), n, out.begin() + kDetectorFrameHead);
    return out;
}

void DetectorFrameReader::feed(std::span<const std::uint8_t> bytes)
{
    mBuffer.insert(mBuffer.end(), bytes.begin(), bytes.end());
}

void DetectorFrameReader::resync()
{
    while (!mBuffer.empty() && mBuffer.front() != kDetectorFrameMark) {
        mBuffer.pop_front();
        ++mDropped;
    }
}

std::optional<DetectorFrame> DetectorFrameReader::next()
{
    for (;;) {
        resync();
        if (mBuffer.size() < kDetectorFrameHead)
            return std::nullopt;
        const std::size_t n = mBuffer[2] | (std::size_t{mBuffer[3]} << 8);
        if (n > kDetectorPayloadMax) {
            mBuffer.pop_front();
            ++mDropped;
            continue;
        }
        if (mBuffer.size() < kDetectorFrameHead + n)
            return std::nullopt;
        DetectorFrame f;
        f.kind = mBuffer[1];
        const auto body = mBuffer.begin() + kDetectorFrameHead;
        f.payload.assign(body, body + static_cast<std::ptrdiff_t>(n));
        mBuffer.erase(mBuffer.begin(), body + static_cast<std::ptrdiff_t>(n));
        return f;
    }
}

QString detectorEntry()
{
    const QString path = store().value(kEntryKey).toString();
    if (path.isEmpty() || lockIsHeld(lockPath()))
        return path;
    removeDetectorEntry();
    return {};
}

std::unique_ptr<HeldLock> claimDetectorEntry(const QString& devicePath)
{
    auto lock = HeldLock::take(lockPath());
    if (!lock)
        return nullptr;
    auto s = store();
    s.setValue(kEntryKey, devicePath);
    s.sync();
    return lock;
}

void removeDetectorEntry()
{
    auto s = store();
    s.remove(kEntryKey);
    s.sync();
}

} // namespace kvn::platform
