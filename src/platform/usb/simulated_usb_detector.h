#pragma once

#include "platform/usb/usb_detector_link.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace kvn::platform {

// A luminescence detector on USB, in process. It answers the parameter frame
// AA 01 g f s bh bl 55 with an 8-byte answer; after the start frame AA 02 55 it gives a
// number of empty reads (its shutter opening), then one 64-byte packet of 31 big-endian
// samples per read until the stop frame AA 03 55. Plugging and unplugging call the
// plug notification on the caller's thread, as the chip's library does on its own.
class SimulatedUsbDetector : public UsbDetectorLink {
public:
    using Bytes = std::vector<std::uint8_t>;

    SimulatedUsbDetector();

    // --- The device (thread-safe) ---
    void plugIn();
    void unplug();
    bool present() const;
    // Calls the interrupt routine with these bytes.
    void raiseInterrupt(const Bytes& data);
    // Bytes of the answer to the parameter frame (a faulty detector answers otherwise).
    void setParameterAnswerLength(std::size_t n);
    // Empty reads after each start before the first packet.
    void setEmptyReadsAfterStart(int n);
    // The next n reads fail; writes fail while set.
    void failReads(int n);
    void setWritesFail(bool fail);
    // The answers of the next reads, ahead of anything else (a short packet, noise).
    void queueRead(const Bytes& bytes);
    // Sample k of the stream since the detector was made (the light it sees).
    std::function<std::uint16_t(std::int64_t k)> sample;
    // The chip's library refuses to arm the notification or to install the routine.
    void setRefusals(bool notify, bool interrupt);

    // --- Inspection ---
    std::vector<Bytes> written() const;
    bool streaming() const;
    bool bufUpload() const;
    int writeTimeout() const;
    int readTimeout() const;
    bool isOpen() const;
    std::int64_t samplesSent() const;

    // --- UsbDetectorLink ---
    bool setDeviceNotify(DeviceNotify notify) override;
    std::int32_t openDevice() override;
    void closeDevice() override;
    bool setBufUpload(bool on) override;
    bool setTimeout(int writeMs, int readMs) override;
    bool setIntRoutine(InterruptRoutine routine) override;
    bool writeData(std::span<const std::uint8_t> bytes) override;
    bool readData(std::span<std::uint8_t> buffer, std::size_t& length) override;

private:
    mutable std::mutex mMutex;
    bool mPresent = true;
    bool mOpen = false;
    bool mStreaming = false;
    bool mBufUpload = false;
    int mWriteTimeout = 0, mReadTimeout = 0;
    int mEmptyReadsAfterStart = 0;
    int mEmptyReadsLeft = 0;
    int mFailReads = 0;
    bool mWritesFail = false;
    bool mRefuseNotify = false, mRefuseInterrupt = false;
    std::size_t mAnswerLength = 8;
    std::int64_t mSamples = 0;
    std::deque<Bytes> mAnswers;
    std::vector<Bytes> mWritten;
    DeviceNotify mNotify;
    InterruptRoutine mInterrupt;
};

} // namespace kvn::platform
