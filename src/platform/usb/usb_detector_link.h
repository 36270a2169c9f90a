#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace kvn::platform {

// The USB chip of the luminescence detector, device index 0: what the program uses of
// its library. Reads and writes are synchronous and return within the time-outs set;
// the plug notification and the interrupt routine may be called on any thread, so the
// receiver only hands them on to the window thread (PostedCalls).
class UsbDetectorLink {
public:
    // Event codes of the plug notification.
    static constexpr int kDeviceRemoved = 0;
    static constexpr int kDeviceArrived = 3;
    // A handle of a closed or absent device.
    static constexpr std::int32_t kNoDevice = -1;

    using DeviceNotify = std::function<void(int event)>;
    using InterruptRoutine = std::function<void(std::span<const std::uint8_t> data)>;

    virtual ~UsbDetectorLink() = default;

    // Arms the plug notification; an empty routine removes it. False when not armed.
    virtual bool setDeviceNotify(DeviceNotify notify) = 0;
    // A handle of the opened device, or kNoDevice when none is present.
    virtual std::int32_t openDevice() = 0;
    virtual void closeDevice() = 0;
    // Buffered upload: the chip collects the device's packets between reads.
    virtual bool setBufUpload(bool on) = 0;
    // Time-outs of writes and reads in ms; a read time-out of 0 returns at once.
    virtual bool setTimeout(int writeMs, int readMs) = 0;
    // Installs the interrupt routine; an empty one removes it. False when not installed.
    virtual bool setIntRoutine(InterruptRoutine routine) = 0;
    // True when all bytes were written.
    virtual bool writeData(std::span<const std::uint8_t> bytes) = 0;
    // Reads at most buffer.size() bytes; length receives how many came (0 when nothing
    // was waiting). False when the read failed.
    virtual bool readData(std::span<std::uint8_t> buffer, std::size_t& length) = 0;
};

} // namespace kvn::platform
