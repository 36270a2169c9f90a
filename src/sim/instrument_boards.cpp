// The boards and their registers: identity, the A board's registers and what they make of
// the DACs' codes, the W board's waveform memory and timing, the Y board's bias and
// control outputs, the watchdog.
#include "sim/instrument.h"
#include "sim/instrument_common.h"

#include "link/command_descs.h"

#include <algorithm>
#include <cmath>

namespace kvn::sim {

using namespace detail;

namespace {

// Scan DAC full scale of the scan-range code the A board receives.
double scanRangeOfCode(std::uint8_t code)
{
    switch (code) {
    case 25: return 50;
    case 26: return 100;
    case 27: return 200;
    case 28: return 400;
    case 17: return 800;
    case 18: return 1600;
    case 19: return 3200;
    case 20: return 6400;
    case 21: return 12800;
    default: return 0;
    }
}

} // namespace

// ---- identity -------------------------------------------------------------------------

void Instrument::hello(const CommandFrame& f, Bytes& out)
{
    const int board = boardOf(f.number);
    // The Y, A, E and B boards echo the host's hello counter; W, L and F tell the model.
    if (board == 3 || board == 5 || board == 6 || board == 7)
        reply(out, {f.at(0), f.at(1)});
    else
        reply(out, {byteOf(mConfig.modelCode / 100), byteOf(mConfig.modelCode % 100)});
}

void Instrument::cpldVersion(const CommandFrame& f, Bytes& out)
{
    // Logic version code: month in the high nibble, half the day in the low one.
    static constexpr std::uint8_t kCode[8] = {0, 0x96, 0x97, 0x9A, 0xA3, 0xA5, 0xB2, 0xB4};
    const int board = boardOf(f.number);
    out.assign(8, 0);
    out[0] = kCode[board & 7];
    if (board == 4)
        out[1] = mConfig.fBoardType;
    // The A board (and the extender) name the oldest host software they work with.
    if (board == 5 || board == 6) {
        const auto& v = board == 5 ? mConfig.oldestHost : mConfig.oldestHostExtender;
        out[4] = v[0];
        out[5] = v[1];
        out[6] = v[2];
    }
}

void Instrument::dateVersion(const CommandFrame& f, Bytes& out)
{
    const auto board = static_cast<std::uint8_t>(boardOf(f.number));
    reply(out, {20, 24, 9, static_cast<std::uint8_t>(10 + board), 3, 1, board, 12});
}

void Instrument::instrumentType(const CommandFrame&, Bytes& out)
{
    // From the A board's model record: C H M L at address 8.
    reply(out, {mEepromA[10], mEepromA[11], byteOf(mConfig.version), mEepromA[9]});
}

void Instrument::extenderType(const CommandFrame&, Bytes& out)
{
    reply(out, {77, 10, 1, 2});
}

void Instrument::boardPorts(const CommandFrame&, Bytes& out)
{
    // Port bit 0x10 low means the micro-current amplifier is plugged in.
    reply(out, {0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(mConfig.microAmpFitted ? 0xEF : 0xFF)});
}

double Instrument::scanRangeMv() const
{
    const double r = scanRangeOfCode(mScanCode);
    return r > 0 ? r : 3200;
}

double Instrument::codeValue(std::uint16_t code, double perUnit) const
{
    const double range = scanRangeMv();
    const double zero = mConfig.zeroScanSys * 3200.0 / range + mConfig.zeroScanSelf + 32768.0;
    return (code - zero) / perUnit;
}

double Instrument::appliedPotential() const
{
    return codeValue(presentCode(), 32000000.0 / scanRangeMv()) + biasPotential();
}

double Instrument::appliedCurrent() const
{
    // The host's current-code rule: code = zero - I x codes per volt x range gain, I the
    // control voltage on the excitation path's sense resistor (RhScale ohms).
    const double rangeGain = rangeGainOf(excitationRange());
    return -codeValue(presentCode(), 32000000.0 / scanRangeMv() * rangeGain) * excitationConductance();
}

bool Instrument::extenderMeasures() const
{
    // Relays A and C put the extender's shunts into the current path of the working lead.
    return mConfig.extenderFitted && mExtender[0] != 0 && mExtender[2] != 0;
}

bool Instrument::extenderForces() const
{
    // Relay B adds the extender's driver to that path for a forced current.
    return extenderMeasures() && mExtender[1] != 0;
}

double Instrument::excitationConductance() const
{
    // The large path (register 6 at 154) by register 8: 2.5, 5, 10 and 100 ohms; the small
    // one by register 7: 1 kohm (167) and a decade more for every step down. The extender
    // forces its current through a sense resistor ten thousand times smaller than the small
    // path's: 0.1 ohm at register 7's 167.
    if (mReg[6] == 154) {
        switch (mReg[8]) {
        case 180: return 0.4;
        case 179: return 0.2;
        case 178: return 0.1;
        default: return 0.01;
        }
    }
    const int r7 = std::clamp<int>(mReg[7], 162, 167);
    return std::pow(10.0, r7 - 170) * (extenderForces() ? kExtenderFactor : 1.0);
}

double Instrument::excitationRange() const
{
    // The excitation range the host chose the path for, which names its calibration
    // coefficient: 2.56, 1.28, 0.64 and 0.032 A on the large path, 3.2 mA and the decades
    // below it on the small one, 10 A through the extender.
    if (mReg[6] == 154) {
        switch (mReg[8]) {
        case 180: return 2.56;
        case 179: return 1.28;
        case 178: return 0.64;
        default: return 0.032;
        }
    }
    if (extenderForces())
        return 10.0;
    return 3.2 * excitationConductance();
}

Instrument::Control Instrument::control() const
{
    if (!mConnected)
        return Control::Open;
    // Register 0 at 56 measures the potential; with the excitation path of register 6
    // the board forces a current, else the cell floats.
    if (mReg[0] == 56)
        return (mReg[6] == 146 || mReg[6] == 154) ? Control::Galvanostatic : Control::Open;
    return Control::Potentiostatic;
}

bool Instrument::largeCurrentPath() const
{
    // Register 6 switches the current path. Register 0's 50 is no path: the host sends it
    // on every range for a high cell voltage and for the Tafel runs, and scales their
    // readings by the small range it chose all the same.
    return mReg[6] == 152 || mReg[6] == 153 || mReg[6] == 154;
}

double Instrument::currentRange() const
{
    // Gain step from register 4 or 5, whichever came last; they are sent in step.
    const std::uint8_t r4 = mReg[4], r5 = mReg[5];
    int step = 1;
    if (r4 >= 112 && r4 <= 117)
        step = r4 - 112;
    else if (r5 >= 128 && r5 <= 133)
        step = r5 - 128;
    const double factor = step == 0 ? 0.5 : step == 2 ? 2.0 : step == 5 ? 5.0 : 1.0;
    if (largeCurrentPath()) {
        switch (mReg[8]) {
        case 180: return 2.0;
        case 179: return 1.0;
        case 178: return step == 5 ? 0.5 : 0.1 * factor;
        default: return 0.01 * factor;
        }
    }
    // The extender's shunts sit on the small path's codes, ten thousand times larger: 10
    // and 5 A on register 7's 167, 2 and 1 A on 166.
    const int r7 = std::clamp<int>(mReg[7], 162, 167);
    const double range = std::pow(10.0, r7 - 170) * factor;
    return extenderMeasures() ? std::round(range * kExtenderFactor * 1e6) / 1e6 : range;
}

unsigned Instrument::rangeTag() const
{
    // Status nibble: the range index of the auto-ranging table in bits 0-2 (0.5 A is 0,
    // 0.1 A is 1, each decade below one more; the 2 and 5 ranges share the index of
    // their resistor), bit 3 once the board has turned the sweep at a limit.
    const int k = static_cast<int>(std::lround(-std::log10(currentRange())));
    // The charge halves of a charge/discharge cycle carry the same bit.
    const bool charging = mAcq.cycle && mAcq.step % 2 == 0;
    return (static_cast<unsigned>(std::clamp(k, 0, 15)) & 7u) | (mAcq.turned || charging ? 8u : 0u);
}

double Instrument::potentialScale() const
{
    // The galvanic runs range the couple's potential on register 3.
    if (zeroResistanceAmmeter())
        switch (mReg[3]) {
        case 96: return 0.5;
        case 97: return 1;
        case 98: return 2;
        case 101: return 5;
        default: return 10;
        }
    switch (mReg[2]) {
    case 80: return 0.5;
    case 81: return 1;
    case 82: return 2;
    case 85: return 5;
    default: return 10;
    }
}

namespace {

// The control DAC's code of a voltage is 32768 - 3200 a volt (the instrument's zero is 0).
double controlVolts(unsigned code) { return (32768.0 - double(code)) / 3200.0; }

} // namespace

void Instrument::controlOut(const CommandFrame& f, Bytes&)
{
    mCtl.running = false;
    mCtl.volts = controlVolts(f.word(0));
    mCtlTrace.emplace_back(mAge, mCtl.volts);
}

void Instrument::controlWave(const CommandFrame& f, Bytes&)
{
    mCtl.start = controlVolts(f.word(0));
    mCtl.high = controlVolts(f.word(2));
    mCtl.low = controlVolts(f.word(4));
    mCtl.increment = f.word(6);
}

void Instrument::controlDivider(const CommandFrame& f, Bytes&) { mCtl.divider = int(f.word(0)) + 1; }

void Instrument::controlRunStop(const CommandFrame& f, Bytes&)
{
    mCtl.running = f.at(0) != 0;
    if (mCtl.running) {
        mCtl.volts = mCtl.start;
        mCtl.direction = 1;
    }
    mCtlTrace.emplace_back(mAge, mCtl.volts);
}

void Instrument::advanceControlOutput(double dt)
{
    mAge += dt;
    if (mCtl.running && mCtl.high > mCtl.low && mCtl.divider > 0) {
        const double rate = mCtl.increment / 3200.0 * 8000.0 / mCtl.divider; // V/s
        double left = rate * dt;
        // The triangle folds between its limits.
        while (left > 0) {
            const double edge = mCtl.direction > 0 ? mCtl.high : mCtl.low;
            const double room = std::fabs(edge - mCtl.volts);
            if (left < room) {
                mCtl.volts += mCtl.direction * left;
                left = 0;
            } else {
                mCtl.volts = edge;
                left -= room;
                mCtl.direction = -mCtl.direction;
                if (room == 0 && left > 2 * (mCtl.high - mCtl.low))
                    left = std::fmod(left, 2 * (mCtl.high - mCtl.low));
            }
        }
        if (mCtlTrace.empty() || mAge - mCtlTrace.back().first >= 0.01)
            mCtlTrace.emplace_back(mAge, mCtl.volts);
    }
    mCell->setRotation(mCtl.volts * 1000.0);
    mCell->setStirring(stirrerOn());
}

// ---- W board: waveform memory, DAC, timing ---------------------------------------------

void Instrument::setCounters(const CommandFrame& f, Bytes&)
{
    mPtFirst = f.word(0);
    mPtSecond = f.word(2);
    mPtThird = f.word(4);
    mUpDown = f.at(7);
    mRamWrite = mPtFirst;
}

void Instrument::viewCounters(const CommandFrame&, Bytes& out)
{
    reply(out, {byteOf(mPtFirst >> 8), byteOf(mPtFirst), byteOf(mPtSecond >> 8), byteOf(mPtSecond),
                byteOf(mPtThird >> 8), byteOf(mPtThird), 0, mUpDown});
}

void Instrument::writeRam(const CommandFrame& f, Bytes&)
{
    // Not answered: the step phases write their tables without waiting.
    mRam[mRamWrite % mRam.size()] = static_cast<std::uint16_t>(f.word(0));
    ++mRamWrite;
}

void Instrument::fillRam(const CommandFrame& f, Bytes& out)
{
    // A ramp from the first code, written from the address of the first point counter
    // every stride words (byte 14; the step tables fill one word per level and segment).
    // The step word carries the direction in its top bit.
    const long first = f.word(0);
    const unsigned stepWord = f.word(2);
    const long step = stepWord >= 32768 ? -static_cast<long>(stepWord - 32768) : static_cast<long>(stepWord);
    const unsigned count = f.word(4);
    const std::size_t stride = std::max<std::size_t>(1, f.at(6));
    mTables = static_cast<unsigned>(stride);
    std::size_t a = mPtFirst;
    for (unsigned i = 0; i < count && a < mRam.size(); ++i, a += stride)
        mRam[a] = static_cast<std::uint16_t>(std::clamp<long>(first + step * static_cast<long>(i), 0, 65535));
    reply(out, {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
}

void Instrument::handlePage(const CommandFrame& f)
{
    const std::size_t base = static_cast<std::size_t>(f.page()) * 256;
    for (std::size_t j = 0; j < 256 && base + j < mRam.size(); ++j)
        mRam[base + j] = static_cast<std::uint16_t>(f.word(2 * j));
}

void Instrument::loadDac1(const CommandFrame& f, Bytes&)
{
    mDac1 = static_cast<std::uint16_t>(f.word(0));
}

void Instrument::setFreqWord(const CommandFrame& f, Bytes&)
{
    mFreqWord = f.word(0);
}

void Instrument::setPreOver(const CommandFrame& f, Bytes&)
{
    // The W board carries the pre-sample count as a word, the L board its low byte only.
    if (commandNumber("wSetPreOverSample") == f.number)
        mPre = std::max<int>(1, static_cast<int>(f.word(0)));
    else
        mPre = std::max<int>(1, f.at(1));
    mOver = std::max<int>(1, static_cast<int>(f.triple(2)));
}

int Instrument::preSamples() const { return std::clamp(mPre, 1, 16); }

double Instrument::recordRate() const
{
    // The sampling timer counts a 5.5296 MHz clock from its reload word to overflow,
    // one conversion each time; pre-samples are summed into one record.
    const unsigned ticks = std::max<unsigned>(1, 65536 - std::min<unsigned>(mFreqWord, 65535));
    return 5529600.0 / ticks / mPre;
}

// ---- A board registers ----------------------------------------------------------------

void Instrument::storeRegister(std::uint8_t v)
{
    // Every register keeps its own high nibble, so a byte tells where it belongs.
    switch (v >> 4) {
    case 0x3: mReg[0] = v; break;
    case 0x4: mReg[1] = v; break;
    case 0x5: mReg[2] = v; break;
    case 0x6: mReg[3] = v; break;
    case 0x7: mReg[4] = v; mReg[5] = 0; break;
    case 0x8: mReg[5] = v; mReg[4] = 0; break;
    case 0x9: mReg[6] = v; break;
    case 0xA: mReg[7] = v; break;
    case 0xB: mReg[8] = v; break;
    case 0xD: mReg[9] = v; break;
    default: break;
    }
}

void Instrument::setRegisters(const CommandFrame& f, Bytes&)
{
    if (commandNumber("aSetA") == f.number) {
        mScanCode = f.at(0);
        mBiasCode = f.at(1);
        for (std::size_t k = 2; k < 8; ++k)
            if (f.at(k) != 0)
                storeRegister(f.at(k));
        // The cell is switched in by the current paths and by the potential measurement
        // of a forced current; a relay reset takes it out again.
        const std::uint8_t r0 = mReg[0];
        if (r0 == 49 || r0 == 50 || r0 == 56)
            mConnected = true;
    } else { // aSetB: flags, then registers 10, 11, 15, 14, 16, 0, 17
        mGroupBFlags = f.at(0);
        mReg[10] = f.at(1);
        mReg[11] = f.at(2);
        mReg[15] = f.at(3);
        mReg[14] = f.at(4);
        mReg[16] = f.at(5);
        mReg[17] = f.at(7);
        mGalvanic = f.at(4) == 208 || f.at(4) == 210;
    }
}

void Instrument::setGroupC(const CommandFrame& f, Bytes&)
{
    mSetC = f.at(0);
    mSeriesIn = (mSetC & 0x01) == 0;
}

void Instrument::changeRange(const CommandFrame& f, Bytes&)
{
    // Lead byte, r7, r8, r6, 0, r4, 0, range index.
    mReg[7] = f.at(1);
    mReg[8] = f.at(2);
    mReg[6] = f.at(3);
    storeRegister(f.at(5));
    mRangeIndex = f.at(7);
}

void Instrument::resetRelays(const CommandFrame&, Bytes&)
{
    mConnected = false;
}

void Instrument::bRegisters(const CommandFrame& f, Bytes& out)
{
    const auto n = f.number & 0xFFF;
    switch (n) {
    case 0x201: std::copy_n(f.data.begin(), 4, mCmr.begin()); break;
    case 0x202: mGainChannel = f.at(0); break;
    case 0x203: mTurbo = static_cast<std::uint16_t>(f.word(0)); break;
    case 0x206: std::copy_n(f.data.begin(), 8, mZeroFull.begin()); break;
    case 0x301: reply(out, {mCmr[0], mCmr[1], mCmr[2], mCmr[3]}); break;
    case 0x302: reply(out, {mGainChannel}); break;
    case 0x303: reply(out, {byteOf(mTurbo >> 8), byteOf(mTurbo)}); break;
    case 0x306: out.assign(mZeroFull.begin(), mZeroFull.end()); break;
    default: break;
    }
}

void Instrument::extenderRelays(const CommandFrame& f, Bytes&)
{
    // eSetJ: mJMA, mJMB, mJMC, mJMS, mJME, mJMF; eOffJAll opens them all.
    if (commandNumber("eSetJ") == f.number)
        for (std::size_t k = 0; k < mExtender.size(); ++k)
            mExtender[k] = f.at(k);
    else
        mExtender.fill(0);
}

void Instrument::auxControl(const CommandFrame& f, Bytes&)
{
    mAux = f.at(0);
}

void Instrument::setBias(const CommandFrame& f, Bytes&)
{
    if (commandNumber("ySetJ") == f.number)
        mBiasRelay = f.at(0);
    else if (commandNumber("yDeBiasOut") == f.number)
        mDeBiasCode16 = static_cast<std::uint16_t>(f.word(0));
    else
        mBiasCode16 = static_cast<std::uint16_t>(f.word(0));
}

double Instrument::rangeGainOf(double r) const
{
    // The host corrects the 0.05-0.64 A, the 1 A and the 2 A ranges by their coefficients
    // and no other: the extender's 5 and 10 A ranges are exact.
    constexpr double kSlack = 1e-9;
    if (r >= 0.05 - kSlack && r <= 0.64 + kSlack)
        return mConfig.gainRange05A;
    if (r >= 1.0 - kSlack && r <= 1.28 + kSlack)
        return mConfig.gainRange1A;
    if (r >= 2.0 - kSlack && r <= 2.56 + kSlack)
        return mConfig.gainRange2A;
    return 1.0;
}

double Instrument::biasRangeMv() const
{
    static constexpr double kRange[] = {800, 1600, 3200, 6400};
    if (mBiasCode < 33 || mBiasCode > 36)
        return 0.0;
    return mBiasCode == 36 && mBiasRelay == 6 ? 12800 : kRange[mBiasCode - 33];
}

double Instrument::biasCurrent() const
{
    // The battery stages drive their current through the bias DAC: its voltage over the
    // excitation path's sense resistance, the inverse of the host's rule code = bias zero +
    // I x R x 10000 x 3200 x range gain / range in mV; positive charges.
    const double zero = 32768.0 - mConfig.zeroBias;
    return (mBiasCode16 - zero) * biasRangeMv() / 32000000.0 / rangeGainOf(excitationRange()) *
           excitationConductance();
}

double Instrument::biasPotential() const
{
    // The bias DAC adds its potential while a bias range is chosen (codes 33-36):
    // code = bias zero - E x 10000 x 3200 / range in mV.
    const double zero = 32768.0 - mConfig.zeroBias;
    return (zero - mBiasCode16) * biasRangeMv() / 32000000.0;
}

void Instrument::feedWatchdog(const CommandFrame& f, Bytes&)
{
    // Fed with the enable bit and a period in seconds; a host that stops feeding an
    // enabled watchdog finds the cell switched off and the acquisition stopped.
    const bool enable = f.at(0) & 1;
    mWatchdogLeft = enable ? std::max<double>(1.0, f.at(1)) : -1.0;
}

void Instrument::watch(double dt)
{
    if (mWatchdogLeft < 0)
        return;
    mWatchdogLeft -= dt;
    if (mWatchdogLeft <= 0) {
        mWatchdogLeft = -1.0;
        stopAcquisition();
        mConnected = false;
        ++mWatchdogResets;
    }
}

} // namespace kvn::sim
