// Acquisition and the stream: what the converters read of the cell under the present
// control, the gathers, sweeps, steps, pulses and cycles that drive the DAC, and the
// records they send.
#include "sim/instrument.h"
#include "sim/instrument_common.h"

#include "link/command_descs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn::sim {

using namespace detail;

// ---- converters -----------------------------------------------------------------------

std::uint16_t Instrument::presentCode() const
{
    if (mAcq.active && mAcq.pulses) {
        // Point p of table k is memory word p x tables + k. The rest plays table 0, pulse
        // part 2 the last table, part 1 the one before it (table 0 when there is one).
        const unsigned t = std::max(1u, mTables);
        const unsigned table = mAcq.inRest ? 0 : mAcq.pulsePos < mPulse1 ? (t >= 2 ? t - 2 : 0) : t - 1;
        const std::size_t a = static_cast<std::size_t>(mAcq.point) * t + table;
        return mRam[std::min(a, mRam.size() - 1)];
    }
    if (mAcq.active && mAcq.impedance)
        return mRam[std::min(wavePoint().index, mRam.size() - 1)];
    if (mAcq.active && mAcq.sweep)
        return sweepCode();
    if (mAcq.active && mAcq.steps && mAcq.step < mSteps.size())
        return mSteps[mAcq.step].code;
    return mDac1;
}

std::uint16_t Instrument::noisy(double word)
{
    if (mConfig.noiseCounts > 0)
        word += mConfig.noiseCounts * mNoise(mRng);
    return static_cast<std::uint16_t>(std::clamp(std::nearbyint(word), 0.0, 65535.0));
}

std::uint16_t Instrument::channelWord(const Reading& r, bool fast)
{
    if (mReg[0] == 48) // converter input switched to zero
        return noisy(32768.0 + mConfig.adcOffset);
    if (mReg[0] == 56 && !zeroResistanceAmmeter()) // potential measurement
        return potentialWord(r.potential, fast ? mConfig.softGain850 : mConfig.softGain8381);
    return currentWord(r.current, fast);
}

std::uint16_t Instrument::currentWord(double current, bool fast)
{
    // The fast converter sits behind a decade amplifier (register 9: 211 ten, 212 a
    // hundred) and has its own software gain.
    const double decade = !fast ? 1.0 : mReg[9] == 211 ? 10.0 : mReg[9] == 212 ? 100.0 : 1.0;
    const double softGain = fast ? mConfig.softGain850 : mConfig.softGain8381;
    const double range = currentRange();
    const double rangeGain = rangeGainOf(range);
    // Anodic current drives the converter below mid-scale; the host's calibration
    // (software gain, range coefficient) undoes the converter's own gain error.
    const double counts = -current * microAmpGain() / (range / decade) * 32000.0 * rangeGain / softGain;
    return noisy(32768.0 + mConfig.adcOffset + counts);
}

double Instrument::microAmpGain() const
{
    return mConfig.microAmpFitted && (mAux & 0x01) != 0 ? 1000.0 : 1.0;
}

std::uint16_t Instrument::potentialWord(double e, double gain)
{
    return noisy(32768.0 + mConfig.adcOffset + e / potentialScale() * 32000.0 / gain);
}

Instrument::Reading Instrument::measure(double dt)
{
    advanceControlOutput(dt);
    Reading r;
    const Control how = control();
    if (how == Control::Potentiostatic && mAcq.active && mAcq.impedance)
        if (const auto played = measureImpedance(dt))
            return *played;
    if (zeroResistanceAmmeter()) {
        // The zero-resistance ammeter holds the working lead at the couple's potential
        // and reads the current between the two electrodes, less the de-bias offset; the
        // potential channel reads that potential against the reference.
        const double rest = mCell->restPotential();
        r.current = mCell->measurePotentiostatic(rest, dt) - deBiasCurrent();
        r.potential = mCell->ownPotential().value_or(rest);
        mLastReading = r;
        return r;
    }
    switch (how) {
    case Control::Potentiostatic:
        // A conversion takes the current over its interval: the charge a double layer took
        // within it counts, however fast it charged.
        r.potential = appliedPotential();
        r.current = mSeriesIn ? currentThroughSeries(r.potential, dt)
                              : mCell->meanOfLastStep(mCell->measurePotentiostatic(r.potential, dt));
        break;
    case Control::Galvanostatic:
        r.current = appliedCurrent() + biasCurrent();
        r.potential = mCell->measureGalvanostatic(r.current, dt);
        break;
    case Control::Open:
        r.potential = mCell->measureGalvanostatic(0.0, dt);
        break;
    }
    // The de-bias DAC takes its offset current off the measured one.
    if (control() != Control::Open)
        r.current -= mAcq.active && mAcq.impedance ? impedanceDeBiasCurrent() : deBiasCurrent();
    mLastReading = r;
    return r;
}

double Instrument::currentThroughSeries(double e, double dt)
{
    // The series resistor takes its share of the potential: split by the cell's resistance
    // of the step before, which a resistor gives exactly from its second step on.
    const double rest = mCell->restPotential();
    const double atCell = rest + (e - rest) * mSeriesCellOhms / (mSeriesCellOhms + kSeriesOhms);
    const double i = mCell->measurePotentiostatic(atCell, dt);
    const double ohms = (atCell - rest) / i;
    if (std::isfinite(ohms) && ohms > 0)
        mSeriesCellOhms = ohms;
    return i;
}

double Instrument::deBiasCurrent() const
{
    // One converter with one sign: a code above its zero takes current off, as on the
    // impedance path.
    return (mDeBiasCode16 - (32768.0 - mConfig.zeroDeBias)) * kDeBiasAmpsPerCode;
}

bool Instrument::zeroResistanceAmmeter() const
{
    // The galvanic byte (208, or 210 with the de-bias converter) switches the ammeter in
    // while the board measures potential; the impedance runs send 210 on the current path.
    return mGalvanic && mConnected && mReg[0] == 56;
}

void Instrument::idle(double dt)
{
    if (dt > 0)
        mSeconds += dt;
    watch(dt);
    if (!mAcq.active && dt > 0)
        measure(dt);
}

void Instrument::readConverter(const CommandFrame& f, Bytes& out)
{
    const bool fast = boardOf(f.number) == 4;
    const Reading r = measure(0.0);
    out.resize(8);
    for (int k = 0; k < 4; ++k) {
        const auto scripted = mConverterScript.next();
        const std::uint16_t w = scripted ? *scripted : channelWord(r, fast);
        out[2 * k] = byteOf(w >> 8);
        out[2 * k + 1] = byteOf(w);
    }
}

void Instrument::readSecondConverter(const CommandFrame&, Bytes& out)
{
    out.resize(8);
    for (int k = 0; k < 4; ++k) {
        const std::uint16_t w = noisy(32768.0 + mConfig.adcOffset2);
        out[2 * k] = byteOf(w >> 8);
        out[2 * k + 1] = byteOf(w);
    }
}

void Instrument::readTwoTriples(const CommandFrame&, Bytes& out)
{
    const unsigned v = 0x800000u + static_cast<unsigned>(mConfig.adcOffset2 * 256);
    reply(out, {byteOf(v >> 16), byteOf(v >> 8), byteOf(v), byteOf(v >> 16), byteOf(v >> 8), byteOf(v), 0, 0});
}

void Instrument::sampleFour(const CommandFrame&, Bytes&)
{
    const Reading r = measure(0.0);
    for (auto& w : mFour)
        w = channelWord(r);
}

void Instrument::sampleMemory(const CommandFrame&, Bytes&)
{
    const Reading r = measure(0.0);
    mMemory.resize(kMemoryWords);
    if (mConfig.noiseCounts > 0) {
        for (auto& w : mMemory)
            w = channelWord(r);
    } else {
        // Without noise every word of the gather is the same reading.
        std::fill(mMemory.begin(), mMemory.end(), channelWord(r));
    }
    mPtWr = 0;
}

void Instrument::readMemory(const CommandFrame& f, Bytes& out)
{
    // Signed words from the read pointer on; the pointer moves past them.
    const unsigned groups = f.at(7) == 0 ? 256 : f.at(7);
    out.resize(groups * 8);
    for (unsigned k = 0; k < groups * 4; ++k) {
        const std::uint16_t stored = mMemory.empty() ? 32768 : mMemory[(mPtRd + k) % kMemoryWords];
        const auto w = static_cast<std::uint16_t>(stored - 32768);
        out[2 * k] = byteOf(w >> 8);
        out[2 * k + 1] = byteOf(w);
    }
    mPtRd = (mPtRd + groups * 4) % kMemoryWords;
}

void Instrument::viewPointers(const CommandFrame&, Bytes& out)
{
    // The write pointer in bytes 1-2, the read pointer in 4-5.
    reply(out, {0, byteOf(mPtWr >> 8), byteOf(mPtWr), 0, byteOf(mPtRd >> 8), byteOf(mPtRd)});
}

void Instrument::setPointer(const CommandFrame& f, Bytes&)
{
    const unsigned p = f.word(1);
    if (commandNumber("lSetPtWr") == f.number)
        mPtWr = p;
    else
        mPtRd = p;
}

// ---- acquisition ----------------------------------------------------------------------

void Instrument::setLimits(const CommandFrame& f, Bytes&)
{
    mLimitHighOn = f.at(0) & 1;
    mLimitHigh = ((f.at(1) & 0xFu) << 16) | f.word(2);
    mLimitLowOn = f.at(4) & 1;
    mLimitLow = ((f.at(5) & 0xFu) << 16) | f.word(6);
}

void Instrument::startCycle(const CommandFrame& f, Bytes&)
{
    // Charge at the first current code and discharge at the second, in turn, each until
    // the reading passes its limit; the count is the number of half cycles.
    const auto charge = static_cast<std::uint16_t>(f.word(1));
    const auto discharge = static_cast<std::uint16_t>(f.word(3));
    const unsigned phases = std::max(1u, f.triple(5));
    const bool words = mGatherMode == 14;
    mSteps.clear();
    for (unsigned k = 0; k < phases; ++k)
        mSteps.push_back({k % 2 == 0 ? charge : discharge, std::numeric_limits<std::int64_t>::max()});
    startAcquisition(std::max(mGatherL, mGatherF), false);
    mAcq.steps = true;
    mAcq.cycle = true;
    mAcq.limitWords = words;
    mAcq.step = 0;
    mAcq.stepLeft = mSteps.front().points;
}

void Instrument::checkLimits(std::uint32_t sum)
{
    // The limits are converter words, or sums of the pre-samples, as the gather mode says.
    const std::uint32_t value = mAcq.limitWords ? sum / static_cast<std::uint32_t>(preSamples()) : sum;
    const bool charging = mAcq.step % 2 == 0;
    const bool passed = charging ? (mLimitHighOn && value > mLimitHigh) : (mLimitLowOn && value < mLimitLow);
    if (!passed)
        return;
    if (mAcq.step + 1 < mSteps.size()) {
        ++mAcq.step;
        mAcq.stepLeft = mSteps[mAcq.step].points;
    } else {
        mAcq.total = mAcq.sent + 1; // this record is the last
    }
}

void Instrument::gatherL(const CommandFrame& f, Bytes&)
{
    mGatherMode = f.at(0);
    mGatherL = f.triple(2);
    mGatherLDual = commandNumber("lRtGather") == f.number && f.at(1) == 1;
    if (mBarrelWaveArmed) {
        // The buffered AC run converts at its own rate and sends at the line's.
        mBarrelWaveArmed = false;
        startAcquisition(mGatherL, true);
    }
}

void Instrument::setBarrel(const CommandFrame& f, Bytes&) { mBarrel = f.at(0) & 1; }

void Instrument::gatherF(const CommandFrame& f, Bytes&)
{
    mGatherF = f.triple(2);
    mGatherHalf = f.at(6) == 1;
}

void Instrument::gatherB(const CommandFrame& f, Bytes&) { mGatherB = f.at(0); }

void Instrument::startAcquisition(std::int64_t points, bool sweep)
{
    Acquisition a;
    a.active = true;
    a.sweep = sweep;
    if (mGatherL > 0 && mGatherF > 0)
        a.layout = Layout::Alternate;
    else if (mGatherLDual)
        a.layout = mGatherB == 3 ? Layout::Dual5 : Layout::Dual;
    else if (mGatherF > 0)
        a.layout = Layout::FastSum;
    const std::int64_t gathered = std::max(mGatherL, mGatherF);
    // Each point of the waveform holds for the oversampling count of conversions.
    a.total = (gathered > 0 ? std::min(gathered, points) : points) * mOver;
    if (a.layout == Layout::Alternate)
        a.total *= 2;
    a.endMarks = (a.layout == Layout::Sum || a.layout == Layout::FastSum) ? 2 : 0;
    a.holdLeft = mOver;
    mSweepIndex = static_cast<int>(mPtFirst);
    mSweepDir = mUpDown ? 1 : -1;
    // A staircase armed by yStep drives the bias DAC of this acquisition only.
    a.acStair = mStair.armed && sweep;
    mStair.armed = false;
    if (a.acStair)
        mBiasCode16 = mStair.start;
    mAcq = a;
    mRecordsSent = 0;
    mPlayed.clear();
    mPlayedFull = false;
    mGatherL = mGatherF = 0;
    mGatherLDual = false;
}

void Instrument::startSweep(const CommandFrame& f, Bytes&)
{
    startAcquisition(f.triple(2), true);
}

void Instrument::setPhases(const CommandFrame& f, Bytes&)
{
    // wSetPhase1: rest, lead of part 1; wSetPhase2: lead of part 2, sampling window.
    if (commandNumber("wSetPhase1") == f.number) {
        mPulseRest = f.triple(0);
        mPulseLead1 = f.triple(3);
    } else {
        mPulseLead2 = f.triple(0);
        mPulseWindow = f.triple(3);
    }
    mPulse1 = mPulseLead1 + mPulseWindow;
    mPulse2 = mPulseLead2 + mPulseWindow;
}

void Instrument::startPulses(const CommandFrame& f, Bytes&)
{
    // Each point: the rest (no conversions are gathered), then pulse parts 1 and 2,
    // whose conversions are the records. The three-phase waveform has no part 1: its
    // rest is followed by part 2 at once.
    if (commandNumber("wThreePhase") == f.number)
        mPulse1 = 0;
    startAcquisition(std::max(mGatherL, mGatherF), false);
    mAcq.pulses = true;
    mAcq.point = 0;
    mAcq.pulsePos = 0;
    if (mPulse1 + mPulse2 == 0)
        mPulse2 = 1;
    restPhase();
}

void Instrument::setCycleEnable(const CommandFrame& f, Bytes&) { mCycleEnable = f.at(0); }

void Instrument::nextPulsePoint()
{
    // The second point counter holds the address of the last point of the interleaved
    // tables. With the cycle enable the point stays there; without it the point turns and
    // walks back, segment after segment, as the sweep's counter does.
    const std::int64_t last = mPtSecond / std::max(1u, mTables);
    if (mCycleEnable) {
        mAcq.point = std::min(mAcq.point + 1, std::max<std::int64_t>(last, 0));
        return;
    }
    if (last <= 0)
        return;
    mAcq.point += mAcq.pointDir;
    if (mAcq.point >= last) {
        mAcq.point = last;
        mAcq.pointDir = -1;
    } else if (mAcq.point <= 0) {
        mAcq.point = 0;
        mAcq.pointDir = 1;
    }
}

void Instrument::restPhase()
{
    if (mPulseRest == 0)
        return;
    mAcq.inRest = true;
    notePlayed(mPulseRest);
    measure(static_cast<double>(mPulseRest) / recordRate());
    mAcq.inRest = false;
}

void Instrument::startHold(const CommandFrame&, Bytes&)
{
    // Through the buffer after a staircase: the AC table plays once the gather that
    // follows gives the count.
    if (mBarrel && mStair.armed) {
        mBarrelWaveArmed = true;
        return;
    }
    // Step and pulse waveforms are not modelled: the cell stays at the DAC1 potential
    // for the gathered points.
    startAcquisition(std::max(mGatherL, mGatherF), false);
}

void Instrument::setTimers(const CommandFrame& f, Bytes&)
{
    const int fn = f.number & 0xFF;
    if (fn == 0x11) { // two triples: the first two levels
        mTimers[0] = f.triple(0);
        mTimers[1] = f.triple(3);
        return;
    }
    // wSet4Timer0-4: four words each, entries 4k to 4k + 3.
    const std::size_t base = static_cast<std::size_t>(fn - 0x20) * 4;
    for (std::size_t k = 0; k < 4 && base + k < mTimers.size(); ++k)
        mTimers[base + k] = f.word(2 * k);
}

void Instrument::buildSteps(bool multi, bool plate)
{
    // Durations count waveform points. One level: memory word 0, then word 1, held. A
    // multi-step table: word 0 for the rest time, then levels 1..L of every segment,
    // level k lasting timer k. Mode 1 of wMultiSpring and the pulse plating play their
    // levels again and again after the rest until the gather ends.
    mSteps.clear();
    mRepeatSteps = false;
    if (!multi && !plate) {
        mSteps.push_back({mRam[0], std::max<std::int64_t>(1, mTimers[0])});
        mSteps.push_back({mRam[1], std::max<std::int64_t>(1, mTimers[1])});
        return;
    }
    unsigned levels = 1, segments = 1;
    if (plate) {
        const Bytes d = lastData("wPulsePlate");
        levels = std::max(1u, (d.size() > 3 ? d[2] * 256u + d[3] : 1u));
        mRepeatSteps = true;
    } else {
        const Bytes d = lastData("wMultiSpring");
        levels = std::max(1u, (d.size() > 3 ? d[2] * 256u + d[3] : 1u));
        segments = std::max(1u, (d.size() > 5 ? d[4] * 256u + d[5] : 1u));
        mRepeatSteps = !d.empty() && d[0] == 1;
        if (mRepeatSteps)
            segments = 1;
    }
    // The pulse plating counts its timers in conversions, the others in points.
    const std::int64_t per = plate ? std::max(mOver, 1) : 1;
    auto points = [&](std::size_t k) { return std::max<std::int64_t>(1, mTimers[k] / per); };
    mSteps.push_back({mRam[0], points(0)});
    for (unsigned s = 0; s < segments; ++s)
        for (unsigned k = 1; k <= levels && k < mTimers.size(); ++k) {
            const std::size_t a = static_cast<std::size_t>(s) * levels + k;
            if (a < mRam.size())
                mSteps.push_back({mRam[a], points(k)});
        }
}

void Instrument::startSteps(const CommandFrame& f, Bytes&)
{
    buildSteps(commandNumber("wMultiSpring") == f.number, commandNumber("wPulsePlate") == f.number);
    startAcquisition(std::max(mGatherL, mGatherF), false);
    mAcq.steps = true;
    mAcq.step = 0;
    mAcq.stepLeft = mSteps.front().points;
}

void Instrument::stopAcquisition()
{
    mAcq = Acquisition{};
    mStair.armed = false;
    mBarrelWaveArmed = false;
    mGatherL = mGatherF = 0;
    mGatherLDual = false;
}

void Instrument::handleRunState(const CommandFrame& f)
{
    const std::uint8_t state = f.at(0);
    if (state == 8) { // scan direction, in data byte 7
        mSweepDir = f.at(7) ? 1 : -1;
        return;
    }
    if (state == 0)
        stopAcquisition();
    else if (state == 2)
        mAcq.paused = true;
    else if (state == 1)
        mAcq.paused = false;
}

void Instrument::handleSampleRun(const CommandFrame& f)
{
    const std::uint8_t mode = f.at(1);
    if (mode == 0) {
        stopAcquisition();
    } else if (mode == 1) {
        if (!mAcq.active) {
            startAcquisition(f.word(2), false);
            mAcq.total = f.word(2);
        }
        mAcq.paused = false;
    } else if (mode == 2) {
        mAcq.paused = true;
    }
}

std::uint16_t Instrument::sweepCode() const
{
    return mRam[static_cast<std::size_t>(std::clamp(mSweepIndex, 0, 65536))];
}

void Instrument::advanceSweep()
{
    // The up/down counter runs between the third point counter (0 for sweeps, the start
    // of the period's table for the AC waveforms) and the second, and turns at both.
    const int low = static_cast<int>(mPtThird);
    const int top = static_cast<int>(std::max(mPtThird, mPtSecond));
    if (top == low)
        return;
    mSweepIndex += mSweepDir;
    if (mSweepIndex >= top) {
        mSweepIndex = top;
        mSweepDir = -1;
    } else if (mSweepIndex <= low) {
        mSweepIndex = low;
        mSweepDir = 1;
    }
}

std::size_t Instrument::recordSize() const
{
    return mAcq.layout == Layout::Dual5 ? 5 : 4;
}

void Instrument::notePlayed(std::int64_t conversions)
{
    // An endless acquisition (a sweep cycling without end) must not grow the record without
    // bound: past the first million levels it is no longer kept.
    constexpr std::size_t kMaxPlayed = std::size_t{1} << 20;
    if (mPlayedFull)
        return;
    const std::uint16_t code = presentCode();
    if (mPlayed.empty() || mPlayed.back().code != code) {
        mPlayedFull = mPlayed.size() >= kMaxPlayed;
        if (mPlayedFull)
            return;
        mPlayed.push_back({code, appliedPotential(), 0});
    }
    mPlayed.back().conversions += conversions;
}

void Instrument::emitRecord(Bytes& out)
{
    const double dt = 1.0 / recordRate();
    notePlayed(1);
    const int pre = preSamples();
    // An impedance gather may sum only the first half of the record's conversions.
    const int summed = mAcq.halfSum ? std::max(1, pre / 2) : pre;
    // Pre-samples are conversions spread over the record's interval: the cell runs on
    // between them, so a fast transient is averaged as the converter sees it.
    auto sumOf = [&](auto word, int shift) {
        std::uint32_t s = 0;
        for (int k = 0; k < summed; ++k)
            s += static_cast<std::uint32_t>(word(measure(dt / pre)) >> shift);
        if (summed < pre)
            measure(dt * (pre - summed) / pre);
        return s & 0xFFFFF;
    };
    auto channel = [this](const Reading& r) { return channelWord(r); };
    auto fastChannel = [this](const Reading& r) { return channelWord(r, true); };
    switch (mAcq.layout) {
    case Layout::Sum: {
        const std::uint32_t sum = sumOf(channel, 0);
        if (mAcq.sweep && !mAcq.turned
            && ((mLimitLowOn && sum < mLimitLow) || (mLimitHighOn && sum > mLimitHigh))) {
            // A sweep that passes a limit turns back here and says so in the tag.
            mAcq.turned = true;
            mSweepDir = -mSweepDir;
        }
        const auto r = sumRecord(rangeTag(), sum);
        out.insert(out.end(), r.begin(), r.end());
        if (mAcq.cycle)
            checkLimits(sum);
        break;
    }
    case Layout::FastSum: {
        // The fast converter has 14 bits; the host multiplies its sum by 4.
        const auto r = sumRecord(rangeTag(), sumOf(fastChannel, 2));
        out.insert(out.end(), r.begin(), r.end());
        break;
    }
    case Layout::Alternate: {
        const bool potential = mAcq.potentialNext;
        mAcq.potentialNext = !potential;
        auto potentialOf = [this](const Reading& r) { return potentialWord(r.potential, mConfig.softGain850); };
        const auto r = potential ? sumRecord(0, sumOf(potentialOf, 2)) : sumRecord(rangeTag(), sumOf(channel, 0));
        out.insert(out.end(), r.begin(), r.end());
        break;
    }
    case Layout::Dual:
    case Layout::Dual5: {
        // One conversion a record on each channel. The second working electrode: half
        // the area, on its own converter, whose counts run the other way round (the host
        // scales channel 2 with the opposite sign).
        const std::uint16_t w1 = channelWord(measure(dt));
        const double c2 = -(static_cast<double>(w1) - 32768.0 - mConfig.adcOffset) / 2.0;
        const std::uint16_t w2 = noisy(32768.0 + mConfig.adcOffset2 + c2);
        if (mAcq.layout == Layout::Dual) {
            const auto r = dualRecord(w1, w2);
            out.insert(out.end(), r.begin(), r.end());
        } else {
            const auto r = dualRecord5(w1, w2);
            out.insert(out.end(), r.begin(), r.end());
        }
        break;
    }
    }
    ++mAcq.sent;
    ++mRecordsSent;
    if (mAcq.acStair)
        stepStaircase();
    if (mAcq.pulses && ++mAcq.pulsePos >= mPulse1 + mPulse2) {
        mAcq.pulsePos = 0;
        nextPulsePoint();
        restPhase();
    }
    if (--mAcq.holdLeft <= 0) {
        mAcq.holdLeft = mOver;
        if (mAcq.sweep)
            advanceSweep();
        if (mAcq.steps && --mAcq.stepLeft <= 0) {
            if (mAcq.step + 1 < mSteps.size()) {
                ++mAcq.step;
                mAcq.stepLeft = mSteps[mAcq.step].points;
            } else if (mRepeatSteps && mSteps.size() > 1) {
                mAcq.step = 1;
                mAcq.stepLeft = mSteps[mAcq.step].points;
            }
        }
    }
}

void Instrument::produce(double dt, Bytes& out, std::size_t maxBytes)
{
    if (dt > 0)
        mSeconds += dt;
    watch(dt);
    if (!streaming())
        return;
    mAcq.time += dt;
    const std::size_t size = recordSize();
    // Pulse waveforms gather nothing during their rests, so their records come slower.
    double rate = recordRate();
    if (mAcq.pulses)
        rate *= static_cast<double>(mPulse1 + mPulse2) / (mPulseRest + mPulse1 + mPulse2);
    const auto due = static_cast<std::int64_t>(mAcq.time * rate);
    std::size_t budget = maxBytes;
    while (mAcq.sent < std::min(due, mAcq.total) && budget >= size) {
        emitRecord(out);
        budget -= size;
    }
    if (mAcq.sent >= mAcq.total) {
        while (mAcq.endMarks > 0 && budget >= 4) {
            out.insert(out.end(), kEndMark.begin(), kEndMark.end());
            --mAcq.endMarks;
            budget -= 4;
        }
        if (mAcq.endMarks == 0)
            mAcq = Acquisition{};
    }
    // Behind the line: keep the acquisition clock from running away from the records.
    if (due > mAcq.sent + 4096)
        mAcq.time = static_cast<double>(mAcq.sent) / rate;
}

} // namespace kvn::sim
