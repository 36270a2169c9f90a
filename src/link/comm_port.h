#pragma once

#include "core/transport.h"

#include <cstdint>

namespace kvn {

// Error numbers of a serial port, as the link reports them to the user.
inline constexpr int kErrInvalidPort = 8002;   // no such port number
inline constexpr int kErrPortAlreadyOpen = 8005;

// A transport addressed by a port number COMn (1-16), as the configuration stores it.
class CommPort : public Transport {
public:
    // Chooses the port for the next open. Refused with kErrPortAlreadyOpen while open;
    // 0 when taken.
    virtual int setCommPort(std::int16_t n) = 0;
    virtual std::int16_t commPort() const = 0;
    // Why the last open() failed: kErrInvalidPort when the number names no device,
    // another non-zero number for any other refusal; 0 after a good open.
    virtual int openError() const = 0;
};

} // namespace kvn
