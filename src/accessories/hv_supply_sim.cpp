/*
 * Stands in for the supply behind the port interface: bytes written are gathered into commands
 * that set volts and output, and a current query puts a reply in the input buffer for read to
 * fetch. Reading and writing do nothing while the port is closed.
 */
#include "accessories/hv_supply_sim.h"

#include "core/number_text.h"

#include <algorithm>

namespace kvn::accessories {

SimulatedHvSupply::SimulatedHvSupply() = default;

int SimulatedHvSupply::setCommPort(std::int16_t n)
{
    if (mOpen)
        return kErrPortAlreadyOpen;
    mNumber = n;
    return 0;
}

bool SimulatedHvSupply::open()
{
    if (mOpen) {
        mOpenError = kErrPortAlreadyOpen;
        return false;
    }
    if (!existingPorts.contains(mNumber)) {
        mOpenError = kErrInvalidPort;
        return false;
    }
    mOpenError = 0;
    mOpen = true;
    // A half-sent command or unread replies from an earlier opening must not run into the new one.
    mCommand.clear();
    mInput.clear();
    return true;
}

void SimulatedHvSupply::close() { mOpen = false; }

void SimulatedHvSupply::push(const QByteArray& bytes) { mInput += bytes; }

Bytes SimulatedHvSupply::read(std::size_t n)
{
    if (!mOpen)
        return {};
    // A count of 0 takes everything waiting; a larger count than is there takes what there is.
    const auto take = static_cast<qsizetype>(n == 0 ? mInput.size() : std::min<qsizetype>(n, mInput.size()));
    Bytes out(mInput.begin(), mInput.begin() + take);
    mInput.remove(0, take);
    return out;
}

bool SimulatedHvSupply::write(std::span<const std::uint8_t> bytes)
{
    if (!mOpen)
        return false;
    for (std::uint8_t b : bytes) {
        received += static_cast<char>(b);
        take(static_cast<char>(b));
    }
    return true;
}

void SimulatedHvSupply::take(char c)
{
    // The query has no terminator: an "I" that starts a command is answered at once.
    if (mCommand.isEmpty() && c == 'I') {
        // The hook runs before answering is tested, so it can still silence this very reply.
        if (onCommand)
            onCommand(QByteArray("I"));
        if (!answering)
            return;
        // Held to 9999 to fit the four digits of a reply; a reading of 50 goes out as "0050" and
        // CR.
        const std::int32_t reading =
            output == '0' ? 0 : std::clamp(roundToInt32(volts * readingPerVolt), 0, 9999);
        push(QByteArray::number(reading).rightJustified(4, '0') + '\r');
        return;
    }
    if (c != '\r') {
        mCommand += c;
        return;
    }
    // "U10500" sets 500 V and "S2" selects output 2. Other commands change nothing but still reach
    // onCommand.
    if (mCommand.size() == 6 && mCommand.startsWith("U1")) {
        bool ok = false;
        const int v = mCommand.mid(2).toInt(&ok);
        if (ok)
            volts = v;
    } else if (mCommand.size() == 2 && mCommand[0] == 'S' && mCommand[1] >= '0' && mCommand[1] <= '2') {
        output = mCommand[1];
    }
    if (onCommand)
        onCommand(mCommand);
    mCommand.clear();
}

} // namespace kvn::accessories
