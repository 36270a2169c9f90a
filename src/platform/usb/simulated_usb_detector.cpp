#include "platform/usb/simulated_usb_detector.h"

#include <algorithm>

namespace kvn::platform {

namespace {

constexpr std::size_t kPacket = 64;
constexpr int kSamplesPerPacket = 31;

bool isFrame(std::span<const std::uint8_t> b, std::uint8_t command, std::size_t length)
{
    return b.size() == length && b[0] == 0xAA && b[1] == command && b[length - 1] == 0x55;
}

} // namespace

SimulatedUsbDetector::SimulatedUsbDetector()
    // A glow that rises and falls over 200 samples.
    : sample([](std::int64_t k) {
          const std::int64_t p = k % 200;
          return static_cast<std::uint16_t>(1000 + 10 * (p < 100 ? p : 200 - p));
      })
{
}

void SimulatedUsbDetector::plugIn()
{
    DeviceNotify notify;
    {
        std::lock_guard lock(mMutex);
        if (mPresent)
            return;
        mPresent = true;
        notify = mNotify;
    }
    if (notify)
        notify(kDeviceArrived);
}

void SimulatedUsbDetector::unplug()
{
    DeviceNotify notify;
    {
        std::lock_guard lock(mMutex);
        if (!mPresent)
            return;
        mPresent = false;
        mOpen = false;
        mStreaming = false;
        notify = mNotify;
    }
    if (notify)
        notify(kDeviceRemoved);
}

bool SimulatedUsbDetector::present() const
{
    std::lock_guard lock(mMutex);
    return mPresent;
}

void SimulatedUsbDetector::raiseInterrupt(const Bytes& data)
{
    InterruptRoutine routine;
    {
        std::lock_guard lock(mMutex);
        routine = mOpen ? mInterrupt : nullptr;
    }
    if (routine)
        routine(data);
}

void SimulatedUsbDetector::setParameterAnswerLength(std::size_t n)
{
    std::lock_guard lock(mMutex);
    mAnswerLength = std::min(n, kPacket);
}

void SimulatedUsbDetector::setEmptyReadsAfterStart(int n)
{
    std::lock_guard lock(mMutex);
    mEmptyReadsAfterStart = n;
}

void SimulatedUsbDetector::failReads(int n)
{
    std::lock_guard lock(mMutex);
    mFailReads = n;
}

void SimulatedUsbDetector::setWritesFail(bool fail)
{
    std::lock_guard lock(mMutex);
    mWritesFail = fail;
}

void SimulatedUsbDetector::queueRead(const Bytes& bytes)
{
    std::lock_guard lock(mMutex);
    mAnswers.push_back(bytes);
}

void SimulatedUsbDetector::setRefusals(bool notify, bool interrupt)
{
    std::lock_guard lock(mMutex);
    mRefuseNotify = notify;
    mRefuseInterrupt = interrupt;
}

std::vector<SimulatedUsbDetector::Bytes> SimulatedUsbDetector::written() const
{
    std::lock_guard lock(mMutex);
    return mWritten;
}

bool SimulatedUsbDetector::streaming() const
{
    std::lock_guard lock(mMutex);
    return mStreaming;
}

bool SimulatedUsbDetector::bufUpload() const
{
    std::lock_guard lock(mMutex);
    return mBufUpload;
}

int SimulatedUsbDetector::writeTimeout() const
{
    std::lock_guard lock(mMutex);
    return mWriteTimeout;
}

int SimulatedUsbDetector::readTimeout() const
{
    std::lock_guard lock(mMutex);
    return mReadTimeout;
}

bool SimulatedUsbDetector::isOpen() const
{
    std::lock_guard lock(mMutex);
    return mOpen;
}

std::int64_t SimulatedUsbDetector::samplesSent() const
{
    std::lock_guard lock(mMutex);
    return mSamples;
}

bool SimulatedUsbDetector::setDeviceNotify(DeviceNotify notify)
{
    std::lock_guard lock(mMutex);
    if (mRefuseNotify && notify)
        return false;
    mNotify = std::move(notify);
    return true;
}

std::int32_t SimulatedUsbDetector::openDevice()
{
    std::lock_guard lock(mMutex);
    if (!mPresent)
        return kNoDevice;
    mOpen = true;
    return 1;
}

void SimulatedUsbDetector::closeDevice()
{
    std::lock_guard lock(mMutex);
    mOpen = false;
    mStreaming = false;
}

bool SimulatedUsbDetector::setBufUpload(bool on)
{
    std::lock_guard lock(mMutex);
    if (!mOpen)
        return false;
    mBufUpload = on;
    return true;
}

bool SimulatedUsbDetector::setTimeout(int writeMs, int readMs)
{
    std::lock_guard lock(mMutex);
    if (!mOpen)
        return false;
    mWriteTimeout = writeMs;
    mReadTimeout = readMs;
    return true;
}

bool SimulatedUsbDetector::setIntRoutine(InterruptRoutine routine)
{
    std::lock_guard lock(mMutex);
    if (mRefuseInterrupt && routine)
        return false;
    mInterrupt = std::move(routine);
    return true;
}

bool SimulatedUsbDetector::writeData(std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(mMutex);
    if (!mOpen || mWritesFail)
        return false;
    mWritten.emplace_back(bytes.begin(), bytes.end());
    if (isFrame(bytes, 0x01, 8)) {
        Bytes answer(mAnswerLength, 0);
        std::copy_n(bytes.begin(), std::min(mAnswerLength, bytes.size()), answer.begin());
        mAnswers.push_back(answer);
    } else if (isFrame(bytes, 0x02, 3)) {
        mStreaming = true;
        mEmptyReadsLeft = mEmptyReadsAfterStart;
    } else if (isFrame(bytes, 0x03, 3)) {
        mStreaming = false;
    }
    return true;
}

bool SimulatedUsbDetector::readData(std::span<std::uint8_t> buffer, std::size_t& length)
{
    std::lock_guard lock(mMutex);
    length = 0;
    if (!mOpen)
        return false;
    if (mFailReads > 0) {
        --mFailReads;
        return false;
    }
    if (!mAnswers.empty()) {
        const Bytes answer = std::move(mAnswers.front());
        mAnswers.pop_front();
        length = std::min(answer.size(), buffer.size());
        std::copy_n(answer.begin(), length, buffer.begin());
        return true;
    }
    if (!mStreaming)
        return true;
    if (mEmptyReadsLeft > 0) {
        --mEmptyReadsLeft;
        return true;
    }
    if (buffer.size() < kPacket)
        return false;
    std::fill_n(buffer.begin(), kPacket, std::uint8_t{0});
    for (int k = 0; k < kSamplesPerPacket; ++k) {
        const std::uint16_t v = sample ? sample(mSamples) : 0;
        ++mSamples;
        buffer[2 * k + 1] = static_cast<std::uint8_t>(v >> 8);
        buffer[2 * k + 2] = static_cast<std::uint8_t>(v & 0xFF);
    }
    length = kPacket;
    return true;
}

} // namespace kvn::platform
