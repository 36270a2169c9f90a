/*
 * Exercises the simulated detector, the queue that brings its notifications to the window thread,
 * and the check by which the pty detector accepts a path. Frames written to the simulated detector
 * begin with 0xAA and end with 0x55, and they decide what the following reads return, so the order
 * of writes and reads matters. Plug events arrive through a callback, and PostedCalls holds such
 * calls back until its own thread processes events.
 */
#include "platform/usb/posted_calls.h"
#include "platform/usb/pty_usb_detector.h"
#include "platform/usb/simulated_usb_detector.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace kvn::platform {
namespace {

using Bytes = SimulatedUsbDetector::Bytes;

struct Read {
    bool ok;
    Bytes bytes;
};

// Reads once and keeps as many bytes as length reports. The 99 stored beforehand is larger than
// the buffer, so readData has to set length on a failing read too; otherwise the range below would
// run past the end.
Read readFrom(SimulatedUsbDetector& d)
{
    std::array<std::uint8_t, 64> buffer{};
    std::size_t length = 99;
    const bool ok = d.readData(buffer, length);
    return {ok, Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length))};
}

bool write(SimulatedUsbDetector& d, const Bytes& bytes) { return d.writeData(bytes); }

TEST(SimulatedUsbDetector, AnswersTheFramesOfTheDetector)
{
    SimulatedUsbDetector d;
    // Sample k is 0x0100 + k, so the high byte is not zero and swapped bytes would be noticed.
    d.sample = [](std::int64_t k) { return static_cast<std::uint16_t>(0x0100 + k); };
    d.setEmptyReadsAfterStart(2);
    EXPECT_FALSE(write(d, {0xAA, 0x02, 0x55})) << "closed";
    EXPECT_FALSE(readFrom(d).ok);
    ASSERT_NE(d.openDevice(), UsbDetectorLink::kNoDevice);

    ASSERT_TRUE(write(d, {0xAA, 0x01, 1, 2, 3, 0x04, 0x4C, 0x55}));
    EXPECT_EQ(readFrom(d).bytes.size(), 8u);
    const Read idle = readFrom(d);
    EXPECT_TRUE(idle.ok);
    EXPECT_TRUE(idle.bytes.empty()) << "nothing streams before the start";

    ASSERT_TRUE(write(d, {0xAA, 0x02, 0x55}));
    EXPECT_TRUE(d.streaming());
    for (int i = 0; i < 2; ++i) {
        const Read r = readFrom(d);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.bytes.empty()) << "shutter still closed at read " << i;
    }
    for (int packet = 0; packet < 2; ++packet) {
        const Read r = readFrom(d);
        ASSERT_EQ(r.bytes.size(), 64u);
        // A packet holds 31 samples of two bytes from byte 1 on, high byte first. In the second
        // packet k = 30 is 256 + 31 + 30 = 317, so byte 61 is 0x01 and byte 62 is 0x3D.
        for (int k = 0; k < 31; ++k) {
            const int value = 0x0100 + packet * 31 + k;
            EXPECT_EQ(r.bytes[2 * k + 1], value >> 8);
            EXPECT_EQ(r.bytes[2 * k + 2], value & 0xFF);
        }
    }
    EXPECT_EQ(d.samplesSent(), 62);

    ASSERT_TRUE(write(d, {0xAA, 0x03, 0x55}));
    EXPECT_FALSE(d.streaming());
    EXPECT_TRUE(readFrom(d).bytes.empty());

    // The answer length is independent of the frame length: an eight-byte frame now brings 64
    // bytes.
    d.setParameterAnswerLength(64);
    ASSERT_TRUE(write(d, {0xAA, 0x01, 0, 0, 0, 0, 0, 0x55}));
    EXPECT_EQ(readFrom(d).bytes.size(), 64u);
}

TEST(SimulatedUsbDetector, UnplugClosesAndNotifies)
{
    SimulatedUsbDetector d;
    std::vector<int> events;
    ASSERT_TRUE(d.setDeviceNotify([&](int e) { events.push_back(e); }));
    ASSERT_NE(d.openDevice(), UsbDetectorLink::kNoDevice);
    d.unplug();
    d.unplug(); // already out: no second event
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.openDevice(), UsbDetectorLink::kNoDevice);
    d.plugIn();
    EXPECT_EQ(events, (std::vector<int>{UsbDetectorLink::kDeviceRemoved, UsbDetectorLink::kDeviceArrived}));
    // A null callback ends the notifications, so the count stays at two after the next unplug.
    d.setDeviceNotify(nullptr);
    d.unplug();
    EXPECT_EQ(events.size(), 2u);
}

TEST(PostedCalls, RunOnTheOwnThreadOnlyWhenEventsRun)
{
    PostedCalls calls;
    SimulatedUsbDetector d;
    std::vector<std::pair<int, std::thread::id>> seen;
    // The callback only posts. seen is written when the posted call runs on the window thread, so
    // it needs no lock, and e is captured by value because the callback has returned by then.
    d.setDeviceNotify([&](int e) { calls.post([&seen, e] { seen.emplace_back(e, std::this_thread::get_id()); }); });
    std::thread library([&] {
        d.unplug();
        d.plugIn();
    });
    // After the join both calls are certainly posted, so an empty seen means they are waiting and
    // not merely late.
    library.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the window thread lets events run";
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, UsbDetectorLink::kDeviceRemoved);
    EXPECT_EQ(seen[1].first, UsbDetectorLink::kDeviceArrived);
    EXPECT_EQ(seen[0].second, std::this_thread::get_id());
    EXPECT_EQ(seen[1].second, std::this_thread::get_id());
}

} // namespace
} // namespace kvn::platform

namespace kvn::platform {
namespace {

// Only a terminal is taken for the detector's cable: a file or a FIFO at the registered
// path is not connected to, and no frame is written into it.
TEST(PtyUsbDetector, APathThatIsNotATerminalIsNotConnected)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.bin");
    const QString fifo = dir.filePath("fifo");
    {
        // Opening for writing creates the file with no content, so its size at the end shows
        // whether a frame was written.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {plain, fifo}) {
        PtyUsbDetector d(path);
        EXPECT_FALSE(d.connected()) << path.toStdString();
        EXPECT_EQ(d.openDevice(), UsbDetectorLink::kNoDevice);
    }
    EXPECT_EQ(QFile(plain).size(), 0);
}

} // namespace
} // namespace kvn::platform
