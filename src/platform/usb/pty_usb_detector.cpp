#include "platform/usb/pty_usb_detector.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kvn::platform {

namespace {

std::uint8_t kindOf(DetectorCall c) { return static_cast<std::uint8_t>(c); }

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

PtyUsbDetector::PtyUsbDetector(const QString& devicePath, QObject* parent) : QObject(parent)
{
    mFd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0)
        return;
    // Only a terminal can be the detector's cable: a file or another device is not opened.
    if (!::isatty(mFd)) {
        ::close(mFd);
        mFd = -1;
        return;
    }
    termios raw{};
    if (tcgetattr(mFd, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(mFd, TCSANOW, &raw);
    }
    mNotifier = std::make_unique<QSocketNotifier>(mFd, QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, this, [this] {
        if (!takeInput())
            lose();
        keepEvents();
        deliverEvents();
    });
}

PtyUsbDetector::~PtyUsbDetector()
{
    mNotifier.reset();
    if (mFd >= 0)
        ::close(mFd);
}

bool PtyUsbDetector::takeInput()
{
    if (mFd < 0)
        return false;
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t got = ::read(mFd, buf, sizeof buf);
        if (got > 0) {
            mReader.feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // A terminal whose other end closed reads as an error (or the end of the file).
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void PtyUsbDetector::keepEvents()
{
    while (auto f = mReader.next()) {
        if (f->kind == kindOf(DetectorCall::PlugEvent) || f->kind == kindOf(DetectorCall::Interrupt))
            mEvents.push_back(std::move(*f));
        else if (f->kind & kDetectorAnswer)
            mAnswers.push_back(std::move(*f));
    }
}

void PtyUsbDetector::deliverEvents()
{
    mDeliveryPosted = false;
    while (!mEvents.empty()) {
        const DetectorFrame f = std::move(mEvents.front());
        mEvents.pop_front();
        if (f.kind == kindOf(DetectorCall::PlugEvent)) {
            if (!f.payload.empty() && mNotify)
                mNotify(f.payload[0]);
        } else if (mInterrupt) {
            mInterrupt(f.payload);
        }
    }
}

void PtyUsbDetector::lose()
{
    if (mFd < 0)
        return;
    mNotifier.reset();
    ::close(mFd);
    mFd = -1;
    mAnswers.clear();
    DetectorFrame removed;
    removed.kind = kindOf(DetectorCall::PlugEvent);
    removed.payload = {static_cast<std::uint8_t>(kDeviceRemoved)};
    mEvents.push_back(std::move(removed));
}

std::optional<std::vector<std::uint8_t>> PtyUsbDetector::call(DetectorCall kind, std::span<const std::uint8_t> payload)
{
    std::optional<std::vector<std::uint8_t>> result;
    if (mFd >= 0) {
        // An answer left from a call that timed out belongs to nobody now.
        mAnswers.clear();
        const auto frame = encodeDetectorFrame(kindOf(kind), payload);
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < frame.size()) {
            const ssize_t w = ::write(mFd, frame.data() + done, frame.size() - done);
            if (w > 0)
                done += static_cast<std::size_t>(w);
            else if (w < 0 && errno != EINTR && errno != EAGAIN)
                ok = false;
            else if (w < 0 && errno == EAGAIN) {
                pollfd p{mFd, POLLOUT, 0};
                ::poll(&p, 1, 10);
            }
        }
        QElapsedTimer waited;
        waited.start();
        const std::uint8_t want = kindOf(kind) | kDetectorAnswer;
        bool settled = false;
        while (ok && !settled) {
            if (!takeInput()) {
                lose();
                break;
            }
            keepEvents();
            while (!mAnswers.empty() && !settled) {
                DetectorFrame f = std::move(mAnswers.front());
                mAnswers.pop_front();
                if (f.kind != want || f.payload.empty())
                    continue;
                settled = true;
                if (f.payload[0] == 1)
                    result.emplace(f.payload.begin() + 1, f.payload.end());
            }
            const int left = mAnswerWaitMs - static_cast<int>(waited.elapsed());
            if (settled || left <= 0)
                break;
            pollfd p{mFd, POLLIN, 0};
            ::poll(&p, 1, left);
        }
        if (!ok)
            lose();
    }
    if (!mEvents.empty() && !mDeliveryPosted) {
        mDeliveryPosted = true;
        QMetaObject::invokeMethod(this, [this] { deliverEvents(); }, Qt::QueuedConnection);
    }
    return result;
}

bool PtyUsbDetector::setDeviceNotify(DeviceNotify notify)
{
    mNotify = std::move(notify);
    return true;
}

bool PtyUsbDetector::setIntRoutine(InterruptRoutine routine)
{
    mInterrupt = std::move(routine);
    return true;
}

std::int32_t PtyUsbDetector::openDevice()
{
    return call(DetectorCall::Open) ? 1 : kNoDevice;
}

void PtyUsbDetector::closeDevice() { call(DetectorCall::Close); }

bool PtyUsbDetector::setBufUpload(bool on)
{
    const std::uint8_t v = on ? 1 : 0;
    return call(DetectorCall::BufUpload, std::span(&v, 1)).has_value();
}

bool PtyUsbDetector::setTimeout(int writeMs, int readMs)
{
    std::vector<std::uint8_t> p;
    putU32(p, static_cast<std::uint32_t>(writeMs));
    putU32(p, static_cast<std::uint32_t>(readMs));
    return call(DetectorCall::Timeout, p).has_value();
}

bool PtyUsbDetector::writeData(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > kDetectorPayloadMax)
        return false;
    return call(DetectorCall::Write, bytes).has_value();
}

bool PtyUsbDetector::readData(std::span<std::uint8_t> buffer, std::size_t& length)
{
    length = 0;
    const std::size_t want = std::min(buffer.size(), kDetectorPayloadMax - 1);
    const std::uint8_t p[] = {static_cast<std::uint8_t>(want & 0xFF), static_cast<std::uint8_t>(want >> 8)};
    const auto answer = call(DetectorCall::Read, p);
    if (!answer)
        return false;
    length = std::min(answer->size(), buffer.size());
    std::copy_n(answer->begin(), length, buffer.begin());
    return true;
}

std::unique_ptr<PtyUsbDetector> registeredDetector()
{
    const QString path = detectorEntry();
    if (path.isEmpty())
        return nullptr;
    auto d = std::make_unique<PtyUsbDetector>(path);
    if (!d->connected())
        return nullptr;
    return d;
}

} // namespace kvn::platform
