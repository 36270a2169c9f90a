#pragma once

#include "core/transport.h"

#include <string>

namespace kvn::sim {

// The instrument's end of a pseudo-terminal. The host opens the other end (the path)
// as an ordinary serial port. The terminal is raw, so every byte value crosses as is.
class PtyTransport : public Transport {
public:
    PtyTransport();
    ~PtyTransport() override;
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Creates the pseudo-terminal; false (with errorText) when the system refuses.
    bool open() override;
    void close() override;
    bool isOpen() const override { return mMaster >= 0; }
    std::size_t bytesWaiting() override;
    Bytes read(std::size_t n = 0) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    void clearInput() override;
    void clearOutput() override;

    // The device path of the host's end, e.g. /dev/pts/3.
    const std::string& path() const { return mPath; }
    const std::string& errorText() const { return mError; }

private:
    int mMaster = -1;
    int mSlave = -1; // kept open so the terminal survives the host closing its end
    std::string mPath;
    std::string mError;
};

} // namespace kvn::sim
