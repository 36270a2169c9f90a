/*
 * Creates a pseudo-terminal pair and moves bytes through its master end without ever waiting for
 * the host. A master descriptor of -1 means closed, and the reading, writing and flushing methods
 * test for it first, so calling them before open() or after close() does nothing.
 */
#include "sim/pty_transport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kvn::sim {

PtyTransport::PtyTransport() = default;

PtyTransport::~PtyTransport() { close(); }

bool PtyTransport::open()
{
    if (isOpen())
        return true;
    termios raw{};
    // Raw mode keeps the terminal from echoing, translating line ends or acting on control bytes.
    // The speed is only a setting here; a pseudo-terminal does not pace its bytes, which SimDevice
    // does with its budget.
    cfmakeraw(&raw);
    cfsetispeed(&raw, B57600);
    cfsetospeed(&raw, B57600);
    char name[256] = {};
    if (openpty(&mMaster, &mSlave, name, &raw, nullptr) != 0) {
        mError = std::strerror(errno);
        mMaster = mSlave = -1;
        return false;
    }
    // Without this, the read loop would block once the terminal is empty and hold up the event
    // loop.
    fcntl(mMaster, F_SETFL, fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    mPath = name;
    return true;
}

void PtyTransport::close()
{
    if (mMaster >= 0)
        ::close(mMaster);
    if (mSlave >= 0)
        ::close(mSlave);
    // Lets close() run again, as the destructor does, without closing a descriptor number that has
    // since been reused.
    mMaster = mSlave = -1;
}

std::size_t PtyTransport::bytesWaiting()
{
    int n = 0;
    if (mMaster < 0 || ioctl(mMaster, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

// Zero asks for all that is there, another n for at most that many; fewer come back when the
// terminal runs empty. For n = 5000 the loop asks for 4096 and then for the 904 left.
Bytes PtyTransport::read(std::size_t n)
{
    Bytes out;
    if (mMaster < 0)
        return out;
    std::uint8_t buf[4096];
    while (n == 0 || out.size() < n) {
        const std::size_t want = n == 0 ? sizeof buf : std::min(sizeof buf, n - out.size());
        const ssize_t got = ::read(mMaster, buf, want);
        if (got <= 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

bool PtyTransport::write(std::span<const std::uint8_t> bytes)
{
    if (mMaster < 0)
        return false;
    // The terminal may take only part of the bytes, so each pass goes on behind those already
    // taken.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(mMaster, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        // A full terminal buffer means nobody reads the host's end; the rest is lost,
        // as on a cable with nothing at the other end.
        if (w <= 0)
            return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

void PtyTransport::clearInput()
{
    if (mMaster >= 0)
        tcflush(mMaster, TCIFLUSH);
}

void PtyTransport::clearOutput()
{
    if (mMaster >= 0)
        tcflush(mMaster, TCOFLUSH);
}

} // namespace kvn::sim
