/*
 * Joins the simulated instrument to a transport at the speed of a serial line. A timer drives
 * everything: each tick reads the host's frames, queues the replies with the time they fall due,
 * and spends a byte budget first on due replies and then on acquisition records. The configured
 * faults act along this path, on frames as they are answered and on bytes as they are sent.
 */
#include "sim/sim_device.h"

#include <algorithm>

namespace kvn::sim {

SimDevice::SimDevice(std::shared_ptr<Transport> port, Clock& clock, InstrumentConfig config,
                     std::unique_ptr<Cell> cell)
    : mPort(std::move(port)), mClock(clock), mInstrument(config, std::move(cell)), mRng(1),
      mTimer(clock.createTimer()), mLastTick(clock.nowMs())
{
    mTimer->setInterval(kTickMs);
    mTimer->onTimeout = [this] { tick(); };
    mTimer->setEnabled(true);
}

SimDevice::~SimDevice() = default;

void SimDevice::setFaults(const FaultSwitches& f)
{
    mFaults = f;
    // Seeding afresh makes the dice repeatable: the same seed and the same bytes meet the same
    // losses.
    mRng.seed(f.seed);
}

QString SimDevice::useEepromFile(const QString& path)
{
    mEepromFile = std::make_unique<EepromFile>(path, mClock, mInstrument);
    return mEepromFile->load();
}

void SimDevice::pullCable()
{
    mCablePulled = true;
    mOut.clear();
}

void SimDevice::plugCable() { mCablePulled = false; }

void SimDevice::pollInput()
{
    if (!mPort->isOpen() || mPort->bytesWaiting() == 0)
        return;
    // Read before the cable is looked at, so that bytes sent while it is pulled are lost and do
    // not turn up when it is plugged in again.
    const Bytes in = mPort->read();
    if (mCablePulled)
        return;
    mReader.feed(in);
    for (const auto& frame : mReader.take()) {
        ++mFrames;
        if (onFrame)
            onFrame(frame);
        // A negative count answers without limit. With 2, the first two frames are answered and
        // count it down to 0, and the third meets silence; hence the test before the decrement.
        const bool silent = mFaults.answerFrames == 0;
        if (mFaults.answerFrames > 0)
            --mFaults.answerFrames;
        std::optional<Bytes> reply;
        if (mFaults.dropEepromWrites > 0 && Instrument::isEepromSave(frame.number)) {
            // The board acknowledges the write as it always does and keeps nothing.
            --mFaults.dropEepromWrites;
            reply = Instrument::saveAcknowledgement(frame);
        } else {
            reply = mInstrument.handle(frame);
        }
        // By now the instrument has carried the command out; only the reply is withheld.
        if (!reply || mFaults.noReply || silent)
            continue;
        if (mFaults.wrongEcho || (mFaults.wrongEchoCommand != 0 && frame.number == mFaults.wrongEchoCommand))
            setReplyEcho(*reply, static_cast<std::uint16_t>(frame.number ^ 0x0001));
        mOut.push_back({mClock.nowMs() + kTurnaroundMs + mFaults.replyDelayMs, std::move(*reply)});
    }
    if (mEepromFile)
        mEepromFile->afterFrames();
}

void SimDevice::send(Bytes& bytes)
{
    if (bytes.empty())
        return;
    std::bernoulli_distribution drop(std::clamp(mFaults.dropRate, 0.0, 1.0));
    std::bernoulli_distribution corrupt(std::clamp(mFaults.corruptRate, 0.0, 1.0));
    // Starts at 1 because an XOR with 0 would leave a byte chosen for damage as it was.
    std::uniform_int_distribution<int> bits(1, 255);
    Bytes wire;
    wire.reserve(bytes.size());
    for (auto b : bytes) {
        if (mFaults.dropRate > 0 && drop(mRng))
            continue;
        if (mFaults.corruptRate > 0 && corrupt(mRng))
            b = static_cast<std::uint8_t>(b ^ bits(mRng));
        wire.push_back(b);
    }
    if (!wire.empty() && mPort->write(wire))
        mBytesSent += wire.size();
}

void SimDevice::tick()
{
    const std::int64_t now = mClock.nowMs();
    const double dt = static_cast<double>(now - mLastTick) / 1000.0;
    mLastTick = now;
    pollInput();
    if (mCablePulled) {
        // Time with the cable pulled earns no budget, and the instrument is not advanced through
        // it either.
        mBudget = 0;
        return;
    }
    // The line carries about 5.76 bytes a millisecond; what does not fit waits. A late
    // tick still gets the time that passed, but an idle line saves up no more than the
    // boards' output buffer.
    mBudget = std::min(mBudget, 2.0 * kTickMs * kBytesPerMs) + dt * 1000.0 * kBytesPerMs;
    Bytes out;
    // Replies leave strictly in order, so one not yet due holds back those behind it. A long one
    // is split: a budget of 57.6 sends 57 bytes of 100, and the other 43 wait at the front for
    // later ticks.
    while (!mOut.empty() && mOut.front().readyAt <= now && mBudget >= 1.0) {
        auto& p = mOut.front();
        const std::size_t n = std::min(p.bytes.size(), static_cast<std::size_t>(mBudget));
        out.insert(out.end(), p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        p.bytes.erase(p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        mBudget -= static_cast<double>(n);
        if (p.bytes.empty())
            mOut.pop_front();
    }
    if (mInstrument.acquiring()) {
        std::size_t room = static_cast<std::size_t>(std::max(0.0, mBudget));
        if (mFaults.pullCableAfterRecords >= 0) {
            // Caps the room at the records still allowed before the pull: with a limit of 100 and
            // 98 sent, at most two records' worth of bytes.
            const auto left = mFaults.pullCableAfterRecords - mInstrument.recordsSent();
            room = std::min<std::size_t>(room, static_cast<std::size_t>(std::max<std::int64_t>(0, left))
                                                   * mInstrument.recordSize());
        }
        // The replies in out are already paid for, so only the growth from here on is charged.
        const std::size_t before = out.size();
        mInstrument.produce(dt, out, room);
        mBudget -= static_cast<double>(out.size() - before);
        if (mFaults.pullCableAfterRecords >= 0 && mInstrument.recordsSent() >= mFaults.pullCableAfterRecords
            && mInstrument.acquiring()) {
            // This tick's bytes still go out; the replies left in the queue are lost with the
            // cable. A run that ended by itself on its last record does not get here.
            send(out);
            pullCable();
            return;
        }
    } else {
        // Passes the time on between runs, as produce() does during one.
        mInstrument.idle(dt);
    }
    send(out);
}

} // namespace kvn::sim
