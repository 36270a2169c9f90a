#include "sim/detector_service.h"

#include <array>

namespace kvn::sim {

using platform::DetectorCall;

namespace {

std::uint32_t u32At(const std::vector<std::uint8_t>& p, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && at + i < p.size(); ++i)
        v |= std::uint32_t{p[at + i]} << (8 * i);
    return v;
}

} // namespace

DetectorService::DetectorService(Transport& port, platform::SimulatedUsbDetector& detector)
    : mPort(port), mDetector(detector)
{
    mDetector.setDeviceNotify([this](int event) {
        const std::uint8_t e = static_cast<std::uint8_t>(event);
        send(static_cast<std::uint8_t>(DetectorCall::PlugEvent), std::span(&e, 1));
    });
    mDetector.setIntRoutine([this](std::span<const std::uint8_t> data) {
        send(static_cast<std::uint8_t>(DetectorCall::Interrupt), data);
    });
}

DetectorService::~DetectorService()
{
    mDetector.setDeviceNotify(nullptr);
    mDetector.setIntRoutine(nullptr);
}

void DetectorService::pollInput()
{
    if (!mPort.isOpen() || mPort.bytesWaiting() == 0)
        return;
    const Bytes in = mPort.read();
    mReader.feed(in);
    while (auto f = mReader.next())
        answer(*f);
}

void DetectorService::send(std::uint8_t kind, std::span<const std::uint8_t> payload)
{
    const auto frame = platform::encodeDetectorFrame(kind, payload);
    std::lock_guard lock(mSend);
    mPort.write(frame);
}

void DetectorService::answer(const platform::DetectorFrame& call)
{
    std::vector<std::uint8_t> reply{0};
    const auto& p = call.payload;
    bool done = false;
    switch (static_cast<DetectorCall>(call.kind)) {
    case DetectorCall::Open:
        done = mDetector.openDevice() != platform::UsbDetectorLink::kNoDevice;
        break;
    case DetectorCall::Close:
        mDetector.closeDevice();
        done = true;
        break;
    case DetectorCall::BufUpload:
        done = !p.empty() && mDetector.setBufUpload(p[0] != 0);
        break;
    case DetectorCall::Timeout:
        done = p.size() == 8 && mDetector.setTimeout(static_cast<int>(u32At(p, 0)), static_cast<int>(u32At(p, 4)));
        break;
    case DetectorCall::Write:
        done = mDetector.writeData(p);
        break;
    case DetectorCall::Read: {
        std::array<std::uint8_t, platform::kDetectorPayloadMax - 1> buffer{};
        const std::size_t want = p.size() == 2 ? std::min<std::size_t>(p[0] | (p[1] << 8), buffer.size()) : 0;
        std::size_t length = 0;
        done = mDetector.readData(std::span(buffer.data(), want), length);
        if (done)
            reply.insert(reply.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
        break;
    }
    default:
        return; // not a call: nobody waits for an answer
    }
    reply[0] = done ? 1 : 0;
    send(call.kind | platform::kDetectorAnswer, reply);
}

} // namespace kvn::sim
