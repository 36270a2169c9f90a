#pragma once

#include "platform/usb/detector_wire.h"
#include "platform/usb/usb_detector_link.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kvn::platform {

// A detector served by another process over a terminal (the simulator's): each call of
// the chip's library goes out as a frame and waits for its answer. Plug events and
// interrupts that come between answers reach the routines on this object's thread once
// events run. When the terminal goes away the device counts as removed.
class PtyUsbDetector : public QObject, public UsbDetectorLink {
public:
    explicit PtyUsbDetector(const QString& devicePath, QObject* parent = nullptr);
    ~PtyUsbDetector() override;

    // Whether the terminal is open (and the serving process still there).
    bool connected() const { return mFd >= 0; }
    // How long a call waits for its answer before it counts as failed.
    void setAnswerWaitMs(int ms) { mAnswerWaitMs = ms; }

    bool setDeviceNotify(DeviceNotify notify) override;
    std::int32_t openDevice() override;
    void closeDevice() override;
    bool setBufUpload(bool on) override;
    bool setTimeout(int writeMs, int readMs) override;
    bool setIntRoutine(InterruptRoutine routine) override;
    bool writeData(std::span<const std::uint8_t> bytes) override;
    bool readData(std::span<std::uint8_t> buffer, std::size_t& length) override;

private:
    // The answer's payload after its done byte, or nothing when refused, unanswered or
    // the terminal is gone.
    std::optional<std::vector<std::uint8_t>> call(DetectorCall kind, std::span<const std::uint8_t> payload = {});
    // Reads what is waiting; false when the terminal is gone.
    bool takeInput();
    void keepEvents();
    void deliverEvents();
    void lose();

    int mFd = -1;
    int mAnswerWaitMs = 2000;
    bool mDeliveryPosted = false;
    DetectorFrameReader mReader;
    std::deque<DetectorFrame> mAnswers;
    std::deque<DetectorFrame> mEvents;
    std::unique_ptr<QSocketNotifier> mNotifier;
    DeviceNotify mNotify;
    InterruptRoutine mInterrupt;
};

// The detector the simulator registered in the data folder, or none without an entry (or
// when its terminal cannot be opened).
std::unique_ptr<PtyUsbDetector> registeredDetector();

} // namespace kvn::platform
