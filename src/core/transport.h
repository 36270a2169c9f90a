#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kvn {

using Bytes = std::vector<std::uint8_t>;

// A byte link to a device: the instrument's serial port, a pseudo-terminal, or the
// simulated instrument in-process. Non-blocking: reads take what has arrived.
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::size_t bytesWaiting() = 0;
    // Reads up to n waiting bytes; n == 0 reads all of them.
    virtual Bytes read(std::size_t n = 0) = 0;
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
};

// Two connected in-process endpoints: what one writes, the other reads.
class LoopbackEnd : public Transport {
public:
    bool open() override;
    void close() override;
    bool isOpen() const override { return mOpen; }
    std::size_t bytesWaiting() override;
    Bytes read(std::size_t n = 0) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void clearInput() override;
    void clearOutput() override {}

    // Called after bytes arrived at this end (the peer wrote).
    std::function<void()> onBytesArrived;

private:
    friend std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> makeLoopbackPair();
    std::weak_ptr<LoopbackEnd> mPeer;
    Bytes mInbox;
    bool mOpen = false;
};

std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> makeLoopbackPair();

} // namespace kvn
