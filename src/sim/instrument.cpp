#include "sim/instrument.h"

#include "link/command_specs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace kvn::sim {

namespace {

constexpr bool kReply = true;
constexpr bool kSilent = false;

} // namespace

// Every command of the table and how the boards take it. Commands that only set a
// register, relay, timer or output, and the starts, stay silent: an answer to them
// would land in the host's record stream once an acquisition runs.
std::span<const Instrument::Behaviour> Instrument::behaviours()
{
    using I = Instrument;
    static const Behaviour table[] = {
    // W board
    {"wHellow", kReply, &I::hello}, {"wGetCpldVer", kReply, &I::cpldVersion},
    {"wGetYmdVer", kReply, &I::dateVersion}, {"wSetFreqWord", kSilent, &I::setFreqWord},
    {"wSetExponent", kSilent, &I::nothing}, {"wSetCycEn", kSilent, &I::setCycleEnable},
    {"wSetBarrelMode", kSilent, &I::nothing}, {"wSelWP10", kSilent, &I::nothing},
    {"wSet3PtUD", kSilent, &I::setCounters}, {"wSetPtScan", kSilent, &I::nothing},
    {"wSetPtCBE12", kSilent, &I::nothing}, {"wSetUD", kSilent, &I::nothing},
    {"wSetAddrData", kSilent, &I::nothing}, {"wView3PtUD", kReply, &I::viewCounters},
    {"wWriteRam", kSilent, &I::writeRam}, {"wRamToDac", kSilent, &I::nothing},
    {"wLoadDac0", kSilent, &I::nothing}, {"wLoadDac1", kSilent, &I::loadDac1},
    {"wFillRam", kReply, &I::fillRam}, {"wSetPhase1", kSilent, &I::setPhases},
    {"wSetPhase2", kSilent, &I::setPhases}, {"wSetPreOverSample", kSilent, &I::setPreOver},
    {"wSetTimerZeroOne", kSilent, &I::setTimers}, {"wSet4Timer0", kSilent, &I::setTimers},
    {"wSet4Timer1", kSilent, &I::setTimers}, {"wSet4Timer2", kSilent, &I::setTimers},
    {"wSet4Timer3", kSilent, &I::setTimers}, {"wSet4Timer4", kSilent, &I::setTimers},
    {"wLinearSweep", kSilent, &I::startSweep}, {"wOnePhase", kSilent, &I::startSweep},
    {"wTwoPhase", kSilent, &I::startHold}, {"wThreePhase", kSilent, &I::startPulses},
    {"wFourPhase", kSilent, &I::startPulses}, {"wFivePhase", kSilent, &I::startPulses},
    {"wOneSpring", kSilent, &I::startSteps}, {"wMultiSpring", kSilent, &I::startSteps},
    {"wCycleSpring", kSilent, &I::startCycle}, {"wPulsePlate", kSilent, &I::startSteps},
    {"wImpeMode0", kSilent, &I::startWave}, {"wImpeMode1", kSilent, &I::startWave},
    {"wImpeMode2", kSilent, &I::startWave}, {"wImpeMode3", kSilent, &I::startWave},
    {"wStartWP10Clk", kSilent, &I::nothing},
    // L board
    {"lHellow", kReply, &I::hello}, {"lGetCpldVer", kReply, &I::cpldVersion},
    {"lGetYmdVer", kReply, &I::dateVersion}, {"lSetBarrelEn", kSilent, &I::setBarrel},
    {"lSetPtWr", kSilent, &I::setPointer}, {"lSetPtRd", kSilent, &I::setPointer},
    {"lSetLimitHighLow", kSilent, &I::setLimits}, {"lSetAdcValueStatus", kSilent, &I::nothing},
    {"lSetPreOverSample", kSilent, &I::setPreOver}, {"lViewPt", kReply, &I::viewPointers},
    {"lSetCtFZA", kSilent, &I::nothing}, {"lSample4Dot", kSilent, &I::sampleFour},
    {"lRead4Dot", kReply, &I::readConverter}, {"lSampleMtoFFFF", kSilent, &I::sampleMemory},
    {"lRead80mS4Byte", kReply, &I::readConverter}, {"lReadRamN8", kReply, &I::readMemory},
    {"lRtGather", kSilent, &I::gatherL}, {"lFZAGather", kSilent, &I::gatherL},
    // Y board
    {"yHellow", kReply, &I::hello}, {"yGetCpldVer", kReply, &I::cpldVersion},
    {"yGetYmdVer", kReply, &I::dateVersion}, {"ySetNumSegP32P33", kSilent, &I::setSegments},
    {"yBiasOut", kSilent, &I::setBias}, {"yDeBiasOut", kSilent, &I::setBias},
    {"yControlOut", kSilent, &I::controlOut}, {"ySetTWaveE", kSilent, &I::controlWave},
    {"ySetTWaveFD", kSilent, &I::controlDivider}, {"yTWaveRunStop", kSilent, &I::controlRunStop},
    {"yStep", kSilent, &I::setStaircase}, {"ySetJ", kSilent, &I::setBias},
    {"ySaveEEPROM4", kReply, &I::eepromSave}, {"yReadEEPROM4", kReply, &I::eepromRead4},
    {"yReadEEPROM8", kReply, &I::eepromRead8}, {"yReadEEPROMN8", kReply, &I::eepromReadN8},
    {"ySaveQqEEPROM4", kReply, &I::eepromSave}, {"yReadQqEEPROM4", kReply, &I::eepromRead4},
    {"yReadQqEEPROM8", kReply, &I::eepromRead8}, {"yReadQqEEPROMN8", kReply, &I::eepromReadN8},
    // F board
    {"fHellow", kReply, &I::hello}, {"fGetCpldVer", kReply, &I::cpldVersion},
    {"fGetYmdVer", kReply, &I::dateVersion}, {"fGetP0P1P2P3", kReply, &I::boardPorts},
    {"fCalibrate850", kSilent, &I::nothing}, {"fSetPreOverSample", kSilent, &I::nothing},
    {"fRead80mS4Byte", kReply, &I::readConverter}, {"fGather", kSilent, &I::gatherF},
    {"fAuxControl", kSilent, &I::auxControl},
    // A board
    {"aHellow", kReply, &I::hello}, {"aGetCpldVer", kReply, &I::cpldVersion},
    {"aGetYmdVer", kReply, &I::dateVersion}, {"aGetIn51Type", kReply, &I::instrumentType},
    {"aSetWatchDog", kSilent, &I::feedWatchdog}, {"aFeedWatchDog", kSilent, &I::feedWatchdog},
    {"aSetJInitA", kSilent, &I::resetRelays}, {"aSetJInitB", kSilent, &I::resetRelays},
    {"aOffJAll", kSilent, &I::resetRelays}, {"aSetA", kSilent, &I::setRegisters},
    {"aSetB", kSilent, &I::setRegisters}, {"aSetC", kSilent, &I::setGroupC},
    {"aSetTogetherEndEn", kSilent, &I::nothing}, {"aSetP20", kSilent, &I::nothing},
    {"aSetP21", kSilent, &I::nothing}, {"aSetP22", kSilent, &I::nothing},
    {"aSetP23", kSilent, &I::nothing}, {"aSetP24", kSilent, &I::nothing},
    {"aSetP25", kSilent, &I::nothing}, {"aSetP26", kSilent, &I::nothing},
    {"aSetP27", kSilent, &I::nothing}, {"aSetP2All", kSilent, &I::nothing},
    {"aSetP33", kSilent, &I::nothing}, {"aSetP34", kSilent, &I::nothing},
    {"aSetP35", kSilent, &I::nothing}, {"aSetJGroup1", kSilent, &I::nothing},
    {"aSetJGroup2", kSilent, &I::nothing}, {"aSetJGroup3", kSilent, &I::nothing},
    {"aSetJGroup4", kSilent, &I::nothing}, {"aChange", kSilent, &I::changeRange},
    {"aFZAProcess", kSilent, &I::nothing}, {"aOutDac8811", kSilent, &I::nothing},
    {"aSaveEEPROM4", kReply, &I::eepromSave}, {"aReadEEPROM4", kReply, &I::eepromRead4},
    {"aReadEEPROM8", kReply, &I::eepromRead8}, {"aReadEEPROMN8", kReply, &I::eepromReadN8},
    // E board (current extender)
    {"eHellow", kReply, &I::hello}, {"eGetCpldVer", kReply, &I::cpldVersion},
    {"eGetYmdVer", kReply, &I::dateVersion}, {"eGetIn51Type", kReply, &I::extenderType},
    {"eOffJAll", kSilent, &I::nothing}, {"eSetLed", kSilent, &I::nothing},
    {"eSetJ", kSilent, &I::nothing},
    // E side: EEPROM, relays, DAC8560
    {"zEraseEEPROM4", kReply, &I::eepromErase}, {"zSaveEEPROM4", kReply, &I::eepromSave},
    {"zReadEEPROM4", kReply, &I::eepromRead4}, {"zReadEEPROM8", kReply, &I::eepromRead8},
    {"zReadEEPROMN8", kReply, &I::eepromReadN8}, {"zSetJ", kSilent, &I::nothing},
    {"zSetDac", kSilent, &I::nothing},
    // B board (second working electrode)
    {"bHellow", kReply, &I::hello}, {"bGetCpldVer", kReply, &I::cpldVersion},
    {"bGetYmdVer", kReply, &I::dateVersion}, {"bInitJJJJ", kSilent, &I::nothing},
    {"bSetJGroup1", kSilent, &I::nothing}, {"bSetJGroup2", kSilent, &I::nothing},
    {"bSetJGroup3", kSilent, &I::nothing}, {"bSetJGroup4", kSilent, &I::nothing},
    {"bSetAllCMR", kSilent, &I::bRegisters}, {"bSetCaliGainCh", kSilent, &I::bRegisters},
    {"bSetTurboRatio", kSilent, &I::bRegisters}, {"bSetZeroFull", kSilent, &I::bRegisters},
    {"bGetAllCMR", kReply, &I::bRegisters}, {"bGetCaliGainCh", kReply, &I::bRegisters},
    {"bGetTurboRatio", kReply, &I::bRegisters}, {"bGetZeroFull", kReply, &I::bRegisters},
    {"bSetDac8560", kSilent, &I::nothing}, {"bGet2x3Byte", kReply, &I::readTwoTriples},
    {"bGet4x2Byte", kReply, &I::readSecondConverter}, {"bGatherContinue", kSilent, &I::gatherB},
    };
    return table;
}

namespace {

constexpr std::size_t kEepromSize = Instrument::kEepromSize;
// The series resistor of the low impedances.
constexpr double kSeriesOhms = 100.0;
// What the series mode lays beside it from version E on.
constexpr double kDividerOhms = 20.0;

std::uint8_t byteOf(long v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Board number of a command number: its high nibble (1 W ... 7 B).
int boardOf(std::int32_t number) { return (number >> 12) & 0xF; }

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

void putZeroRecord(std::vector<std::uint8_t>& img, std::size_t a, int value)
{
    const unsigned u = static_cast<unsigned>(value + 32768);
    const std::uint8_t d1 = 0, d2 = byteOf(u >> 8), d3 = byteOf(u);
    img[a] = byteOf(255 - (d1 + d2 + d3) % 256);
    img[a + 1] = d1;
    img[a + 2] = d2;
    img[a + 3] = d3;
}

void putGainRecord(std::vector<std::uint8_t>& img, std::size_t a, double factor)
{
    const auto n = static_cast<long>(std::nearbyint(factor * 8388608.0));
    const std::uint8_t d1 = byteOf(n >> 16), d2 = byteOf(n >> 8), d3 = byteOf(n);
    img[a] = byteOf(255 - (d1 + d2 + d3) % 256);
    img[a + 1] = d1;
    img[a + 2] = d2;
    img[a + 3] = d3;
}

// Impedance reference images: point records of a modulus word and a phase word, each
// value v stored as round(v / 2 x 32768) + 32768.
void putPoints(std::vector<std::uint8_t>& img, std::size_t a, std::size_t records, double modulus, double scale = 2)
{
    const auto word = [scale](double v) { return static_cast<unsigned>(std::lround(v / scale * 32768) + 32768); };
    for (std::size_t k = 0; k < records; ++k, a += 4) {
        const unsigned m = word(modulus), ph = word(0.0);
        img[a] = byteOf(m >> 8);
        img[a + 1] = byteOf(m);
        img[a + 2] = byteOf(ph >> 8);
        img[a + 3] = byteOf(ph);
    }
}

// The check byte that makes bytes [from, to) and itself sum to 255 modulo 256.
void putCheck(std::vector<std::uint8_t>& img, std::size_t from, std::size_t to)
{
    unsigned sum = 0;
    for (std::size_t k = from; k < to; ++k)
        sum += img[k];
    img[to] = byteOf(255 - sum % 256);
}

void putPlain(std::vector<std::uint8_t>& img, std::size_t a, std::uint32_t v)
{
    img[a] = byteOf(v >> 24);
    img[a + 1] = byteOf(v >> 16);
    img[a + 2] = byteOf(v >> 8);
    img[a + 3] = byteOf(v);
}

Instrument::Board eepromBoard(std::int32_t number)
{
    if (boardOf(number) == 5)
        return Instrument::Board::A;
    if (boardOf(number) == 6)
        return Instrument::Board::Z;
    // The Y board's second area sits at functions 0x11-0x15.
    return (number & 0xF0) == 0x10 ? Instrument::Board::YSecond : Instrument::Board::Y;
}

const std::unordered_map<std::int32_t, const Instrument::Behaviour*>& behavioursByNumber()
{
    static const auto table = [] {
        std::unordered_map<std::int32_t, const Instrument::Behaviour*> byNumber;
        for (const auto& b : Instrument::behaviours())
            if (auto n = commandNumber(b.name))
                byNumber[*n] = &b;
        return byNumber;
    }();
    return table;
}

} // namespace

Instrument::Instrument(InstrumentConfig config, std::unique_ptr<Cell> cell)
    : mConfig(config), mCell(cell ? std::move(cell) : std::make_unique<ResistorCell>(10000.0)),
      mByNumber(behavioursByNumber()), mRng(config.seed)
{
    mBiasCode16 = static_cast<std::uint16_t>(32768 - mConfig.zeroBias);
    mDeBiasCode16 = static_cast<std::uint16_t>(32768 - mConfig.zeroDeBias);
    mImpedanceCell = dynamic_cast<ImpedanceCell*>(mCell.get());
    writeImages();
}

Instrument::~Instrument() = default;

void Instrument::setCell(std::unique_ptr<Cell> cell)
{
    if (cell)
        mCell = std::move(cell);
    mImpedanceCell = dynamic_cast<ImpedanceCell*>(mCell.get());
}

void Instrument::writeImages()
{
    mEepromY.assign(kEepromSize, 0xFF);
    mEepromYSecond.assign(kEepromSize, 0xFF);
    mEepromA.assign(kEepromSize, 0xFF);
    mEepromZ.assign(kEepromSize, 0xFF);
    const auto& c = mConfig;
    putPlain(mEepromY, 8, c.serialHigh);
    putPlain(mEepromY, 12, c.serialLow % 100);
    putPlain(mEepromY, 16, 0);
    putPlain(mEepromY, 24, static_cast<std::uint32_t>(c.cellVoltage) << 16);
    const std::pair<std::size_t, int> zeros[] = {
        {32, c.zeroScanSelf}, {36, c.zeroScanSys}, {48, c.zeroBias},     {60, c.zeroE2Const},
        {64, c.zeroDeBias},   {72, c.zeroControl}, {76, c.zeroE2Scan},   {80, c.softZero8381},
        {96, c.softZero850}};
    for (auto [a, v] : zeros)
        putZeroRecord(mEepromY, a, v);
    const std::pair<std::size_t, double> gains[] = {
        {88, c.softGain8381},  {104, c.softGain850}, {108, c.gainE2},     {128, c.gainRange05A},
        {132, c.gainRange1A}, {136, c.gainRange2A}, {140, c.gainRange5A}};
    for (auto [a, v] : gains)
        putGainRecord(mEepromY, a, v);
    // Factory impedance reference, format 3 with all six references done: the gain
    // factor 0.5 of the 1000 Ohm table, the others relative to it at 1, phases 0.
    std::fill(mEepromA.begin(), mEepromA.begin() + 512, 0);
    mEepromA[0] = 0x80 | 0x08 | 0x04 | 0x02 | 0x20 | 0x10;
    mEepromA[3] = static_cast<std::uint8_t>(c.impedanceImageFormat);
    mEepromA[5] = 100;
    mEepromA[6] = 20;
    mEepromA[7] = 5;
    if (c.impedanceImageFormat == 1) {
        // The older layout: the 1000 ohm pair further up, its modulus at full scale.
        putPoints(mEepromA, 64, 72 + 12 + 4, 0.5, 1);
    } else {
        putPoints(mEepromA, 16, 72 + 12 + 4, 0.5); // bands 7-9, band 10 even, band 11 0-6 even
        putPoints(mEepromA, 384, 12 + 12 + 4, 1.0);
    }
    std::fill(mEepromY.begin() + 192, mEepromY.begin() + 512, 0);
    putPoints(mEepromY, 256, 28, 1.0); // 20 Ohm
    putPoints(mEepromY, 384, 28, 1.0); // 5 Ohm
    putCheck(mEepromY, 192, 511);
    std::fill(mEepromYSecond.begin(), mEepromYSecond.begin() + 512, 0);
    putPoints(mEepromYSecond, 32, 8, 0.5); // band 11 high points of 1000 Ohm, then the others
    putPoints(mEepromYSecond, 64, 40, 1.0);
    putCheck(mEepromYSecond, 32, 255);
    putPoints(mEepromYSecond, 256, 28, 1.0); // 3 Ohm
    putPoints(mEepromYSecond, 384, 28, 1.0); // 0 Ohm
    putCheck(mEepromYSecond, 192, 511);

    // A board, record 8 (inside the image): check, option byte, the model code halves.
    const std::uint8_t h = c.optionByte, m = byteOf(c.modelCode / 100), l = byteOf(c.modelCode % 100);
    mEepromA[8] = byteOf((256 - (h + m + l) % 256) % 256);
    mEepromA[9] = h;
    mEepromA[10] = m;
    mEepromA[11] = l;
    putCheck(mEepromA, 0, 511);
    if (c.impedanceCheckFault)
        mEepromA[511] = byteOf(mEepromA[511] + 1);
}

std::vector<std::uint8_t>& Instrument::image(Board b)
{
    switch (b) {
    case Board::Y: return mEepromY;
    case Board::YSecond: return mEepromYSecond;
    case Board::A: return mEepromA;
    case Board::Z: break;
    }
    return mEepromZ;
}

std::span<const std::uint8_t> Instrument::eepromArea(Board b) const
{
    return const_cast<Instrument*>(this)->image(b);
}

void Instrument::setEepromArea(Board b, std::span<const std::uint8_t> bytes)
{
    auto& img = image(b);
    std::copy_n(bytes.begin(), std::min(bytes.size(), img.size()), img.begin());
}

std::uint8_t Instrument::eeprom(Board b, std::size_t address) const
{
    auto& img = const_cast<Instrument*>(this)->image(b);
    return address < img.size() ? img[address] : 0xFF;
}

Bytes Instrument::lastData(std::string_view name) const
{
    auto it = mLast.find(name);
    return it == mLast.end() ? Bytes{} : it->second;
}

std::optional<Bytes> Instrument::handle(const CommandFrame& f)
{
    if (f.type == kFramePage) {
        handlePage(f);
        // The page is answered so that the host may send the next one.
        return encodeReply(f.number, std::span<const std::uint8_t>());
    }
    if (f.number == kRunStateCommand && f.type == kFrameRunState) {
        handleRunState(f);
        return std::nullopt;
    }
    if (f.number == kSampleRunCommand && f.type == kFrameCommand) {
        handleSampleRun(f);
        return std::nullopt;
    }
    auto it = mByNumber.find(f.number);
    if (f.type != kFrameCommand || it == mByNumber.end()) {
        ++mUnknown;
        return std::nullopt;
    }
    const Behaviour& b = *it->second;
    const int board = boardOf(f.number);
    const bool eGroup = board == 6 && ((f.number >> 8) & 0xF) != 0xE;
    // Boards that are not fitted do not hear their commands.
    if ((eGroup && !mConfig.extenderFitted) || (board == 7 && !(mConfig.optionByte & 0x20)))
        return std::nullopt;
    if (mConfig.extenderTypeSilent && b.act == &Instrument::extenderType)
        return std::nullopt;
    // The Y board's second EEPROM area came with version letter E; before it nothing
    // hears its commands.
    if (mConfig.version < 5 && isEepromCommand(b) && eepromBoard(f.number) == Board::YSecond)
        return std::nullopt;
    mLast[std::string(b.name)] = f.data;
    Bytes data;
    (this->*b.act)(f, data);
    if (!b.answers)
        return std::nullopt;
    return encodeReply(f.number, data);
}

void Instrument::reply(Bytes& data, std::initializer_list<std::uint8_t> bytes)
{
    data.assign(bytes.begin(), bytes.end());
}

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

// ---- EEPROMs --------------------------------------------------------------------------

bool Instrument::isEepromSave(std::int32_t number)
{
    const auto& byNumber = behavioursByNumber();
    const auto it = byNumber.find(number);
    return it != byNumber.end() && it->second->act == &Instrument::eepromSave;
}

bool Instrument::isEepromCommand(const Behaviour& b)
{
    return b.act == &Instrument::eepromSave || b.act == &Instrument::eepromErase || b.act == &Instrument::eepromRead4
           || b.act == &Instrument::eepromRead8 || b.act == &Instrument::eepromReadN8;
}

Bytes Instrument::saveAcknowledgement(const CommandFrame& f)
{
    const std::uint8_t echo[] = {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)};
    return encodeReply(f.number, echo);
}

void Instrument::eepromSave(const CommandFrame& f, Bytes& out)
{
    auto& img = image(eepromBoard(f.number));
    const unsigned a = f.word(0);
    for (unsigned k = 0; k < 4; ++k)
        if (a + k < img.size())
            img[a + k] = f.at(2 + k);
    ++mEepromWrites;
    // The same bytes as the acknowledgement of a write the board drops.
    reply(out, {f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
}

void Instrument::eepromErase(const CommandFrame& f, Bytes& out)
{
    auto& img = image(eepromBoard(f.number));
    const unsigned a = f.word(0);
    for (unsigned k = 0; k < 4; ++k)
        if (a + k < img.size())
            img[a + k] = 0xFF;
    ++mEepromWrites;
    reply(out, {f.at(0), f.at(1)});
}

void Instrument::eepromRead4(const CommandFrame& f, Bytes& out)
{
    // Address echoed in bytes 0-1, the record in bytes 2-5.
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    reply(out, {f.at(0), f.at(1), eeprom(b, a), eeprom(b, a + 1), eeprom(b, a + 2), eeprom(b, a + 3)});
}

void Instrument::eepromRead8(const CommandFrame& f, Bytes& out)
{
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    out.resize(8);
    for (unsigned k = 0; k < 8; ++k)
        out[k] = eeprom(b, a + k);
}

void Instrument::eepromReadN8(const CommandFrame& f, Bytes& out)
{
    const auto b = eepromBoard(f.number);
    const unsigned a = f.word(0);
    // A group count of 0 asks for 256 groups, as in the reply header.
    const unsigned groups = f.at(7) == 0 ? 256 : f.at(7);
    out.resize(groups * 8);
    for (unsigned k = 0; k < groups * 8; ++k)
        out[k] = eeprom(b, a + k);
}

// ---- converters -----------------------------------------------------------------------

double Instrument::scanRangeMv() const
{
    const double r = scanRangeOfCode(mScanCode);
    return r > 0 ? r : 3200;
}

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
    const double range = currentRange();
    double rangeGain = 1.0;
    if (range >= 0.05 && range <= 0.64)
        rangeGain = mConfig.gainRange05A;
    else if (range >= 1.0 && range < 2.0)
        rangeGain = mConfig.gainRange1A;
    else if (range >= 2.0)
        rangeGain = mConfig.gainRange2A;
    return -codeValue(presentCode(), 32000000.0 / scanRangeMv() * rangeGain) * excitationConductance();
}

double Instrument::excitationConductance() const
{
    // The large path (register 6 at 154) by register 8: 2.5, 5, 10 and 100 ohms; the small
    // one by register 7: 1 kohm (167) and a decade more for every step down.
    if (mReg[6] == 154) {
        switch (mReg[8]) {
        case 180: return 0.4;
        case 179: return 0.2;
        case 178: return 0.1;
        default: return 0.01;
        }
    }
    const int r7 = std::clamp<int>(mReg[7], 162, 167);
    return std::pow(10.0, r7 - 170);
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
    return mReg[6] == 152 || mReg[6] == 153 || mReg[6] == 154 || mReg[0] == 50;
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
    const int r7 = std::clamp<int>(mReg[7], 162, 167);
    return std::pow(10.0, r7 - 170) * factor;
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
    double rangeGain = 1.0;
    if (range >= 0.05 && range <= 0.64)
        rangeGain = mConfig.gainRange05A;
    else if (range >= 1.0 && range < 2.0)
        rangeGain = mConfig.gainRange1A;
    else if (range >= 2.0)
        rangeGain = mConfig.gainRange2A;
    // Anodic current drives the converter below mid-scale; the host's calibration
    // (software gain, range coefficient) undoes the converter's own gain error.
    const double counts = -current / (range / decade) * 32000.0 * rangeGain / softGain;
    return noisy(32768.0 + mConfig.adcOffset + counts);
}

std::uint16_t Instrument::potentialWord(double e, double gain)
{
    return noisy(32768.0 + mConfig.adcOffset + e / potentialScale() * 32000.0 / gain);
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
}

Instrument::Reading Instrument::measure(double dt)
{
    advanceControlOutput(dt);
    Reading r;
    const Control how = control();
    if (how == Control::Potentiostatic && mAcq.active && mAcq.impedance && mImpedanceCell) {
        // The steady-state response to the played period at the frequency it is played: a
        // direct current at the table's centre and the alternating one from Z(jw).
        const WavePoint w = wavePoint();
        const double perUnit = 32000000.0 / scanRangeMv();
        const double centre = codeValue(32768, perUnit) + biasPotential();
        const double amplitude = (static_cast<double>(mRam[std::min<std::size_t>(mPtThird, mRam.size() - 1)]) - 32768.0) / perUnit;
        const double omega = 2 * std::numbers::pi * recordRate() / (static_cast<double>(std::max(mOver, 1)) * static_cast<double>(std::max<std::int64_t>(w.n, 1)));
        const std::complex<double> v = std::polar(amplitude, w.theta);
        r.potential = codeValue(presentCode(), perUnit) + biasPotential();
        // The large-current path adds no resistance of its own to the lead: the codings an
        // impedance run chooses leave nothing of it for the host to take off.
        // From version D on, group B flag 0 puts the 100 ohm into the working lead of an
        // impedance measurement, which the host takes off again; the direct current passes
        // it too, so a short at the electrodes draws a bounded current. From version E on,
        // the series mode of aSetC lays 20 ohm beside it for the low impedances: the lead
        // then has 100 || 20 ohm and the converter, in the 100 ohm branch, reads a sixth of
        // the cell's current, which the host multiplies back.
        const bool lead = (mGroupBFlags & 0x01) != 0;
        const bool divided = lead && mSeriesIn && mConfig.version >= 5;
        double series = 0.0;
        if (divided)
            series = kSeriesOhms * kDividerOhms / (kSeriesOhms + kDividerOhms);
        else if (lead && !mSeriesIn)
            series = kSeriesOhms;
        const double share = divided ? kDividerOhms / (kSeriesOhms + kDividerOhms) : 1.0;
        const double rest = mCell->restPotential();
        const double atCell = rest + (centre - rest) / (1 + mImpedanceCell->dcConductance() * series);
        r.current = share * (mCell->measurePotentiostatic(atCell, dt)
                             + (v / (mImpedanceCell->impedance(omega, centre, mSeconds) + series)).real())
                    - impedanceDeBiasCurrent();
        mLastReading = r;
        return r;
    }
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
        r.potential = appliedPotential();
        r.current = mSeriesIn ? currentThroughSeries(r.potential, dt) : mCell->measurePotentiostatic(r.potential, dt);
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

void Instrument::auxControl(const CommandFrame& f, Bytes&)
{
    mAux = f.at(0);
}

void Instrument::nothing(const CommandFrame&, Bytes&) {}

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

void Instrument::setStaircase(const CommandFrame& f, Bytes&)
{
    mStair.armed = true;
    mStair.start = static_cast<std::uint16_t>(f.word(0));
    mStair.step = static_cast<std::uint16_t>(f.word(2) & 0x7FFF);
    mStair.rising = (f.word(2) & 0x8000) != 0;
    mStair.perSegment = std::max<std::int64_t>(static_cast<std::int64_t>(f.word(4)) - 1, 1);
    mStair.waves = std::max<std::int64_t>(f.word(6), 1);
}

void Instrument::setSegments(const CommandFrame& f, Bytes&)
{
    mStair.segments = std::max<std::int64_t>(f.word(0), 1);
}

void Instrument::stepStaircase()
{
    // The first point is a lead-in at the start code, the host's discarded point; the
    // first record leads the periods in.
    const std::int64_t period = 2 * (static_cast<std::int64_t>(std::max(mPtSecond, mPtThird)) - mPtThird);
    if (period <= 0)
        return;
    const std::int64_t point = std::max<std::int64_t>((mAcq.sent - 1) / (mStair.waves * period) - 1, 0);
    std::int64_t pos = point;
    if (mStair.segments > 1) {
        const std::int64_t n = mStair.perSegment;
        const std::int64_t r = point % (2 * n);
        pos = r <= n ? r : 2 * n - r;
    }
    const std::int64_t move = pos * mStair.step;
    const std::int64_t code = mStair.rising ? mStair.start - move : mStair.start + move;
    mBiasCode16 = static_cast<std::uint16_t>(std::clamp<std::int64_t>(code, 0, 0xFFFF));
}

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

void Instrument::startWave(const CommandFrame&, Bytes&)
{
    // The AC waveforms play the half period in memory forth and back (a whole cosine)
    // for as many points as were gathered; their own count is a time, not points.
    const bool half = mGatherHalf;
    startAcquisition(std::max(mGatherL, mGatherF), true);
    mAcq.impedance = true;
    mAcq.halfSum = half;
    mGatherHalf = false;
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

double Instrument::biasCurrent() const
{
    // The battery stages drive their current through the bias DAC: its voltage over the
    // excitation path's sense resistance, the inverse of the host's rule code = bias zero +
    // I x R x 10000 x 3200 x range gain / range in mV; positive charges.
    static constexpr double kRange[] = {800, 1600, 3200, 6400};
    if (mBiasCode < 33 || mBiasCode > 36)
        return 0.0;
    double range = kRange[mBiasCode - 33];
    if (mBiasCode == 36 && mBiasRelay == 6)
        range = 12800;
    const double zero = 32768.0 - mConfig.zeroBias;
    const double r = currentRange();
    double rangeGain = 1.0;
    if (r >= 0.05 && r <= 0.64)
        rangeGain = mConfig.gainRange05A;
    else if (r >= 1.0 && r < 2.0)
        rangeGain = mConfig.gainRange1A;
    else if (r >= 2.0)
        rangeGain = mConfig.gainRange2A;
    return (mBiasCode16 - zero) * range / 32000000.0 / rangeGain * excitationConductance();
}

double Instrument::biasPotential() const
{
    // The bias DAC adds its potential while a bias range is chosen (codes 33-36):
    // code = bias zero - E x 10000 x 3200 / range in mV.
    static constexpr double kRange[] = {800, 1600, 3200, 6400};
    if (mBiasCode < 33 || mBiasCode > 36)
        return 0.0;
    double range = kRange[mBiasCode - 33];
    if (mBiasCode == 36 && mBiasRelay == 6)
        range = 12800;
    const double zero = 32768.0 - mConfig.zeroBias;
    return (zero - mBiasCode16) * range / 32000000.0;
}

double Instrument::impedanceDeBiasCurrent() const
{
    // On the impedance path the de-bias DAC feeds the converter's input through its own
    // resistor: 5 mA / 32768 a code, a code above the zero taking current off, as the
    // program's tracking of the direct current expects.
    const double zero = 32768.0 - mConfig.zeroDeBias;
    return (mDeBiasCode16 - zero) * 0.005 / 32768.0;
}

Instrument::WavePoint Instrument::wavePoint() const
{
    WavePoint w;
    const auto low = static_cast<std::int64_t>(mPtThird);
    const auto top = static_cast<std::int64_t>(std::max(mPtThird, mPtSecond));
    const std::int64_t half = top - low;
    w.index = static_cast<std::size_t>(std::clamp(mSweepIndex, 0, 65536));
    if (half <= 0)
        return w;
    // Forth from the low end is the first half of the period, back the second.
    const std::int64_t n = 2 * half;
    const std::int64_t q = mSweepIndex - low;
    std::int64_t pos = (mSweepDir > 0 ? q : n - q) - 1;
    pos = ((pos % n) + n) % n;
    w.ok = true;
    w.n = n;
    w.theta = 2 * std::numbers::pi * static_cast<double>(pos) / static_cast<double>(n);
    w.index = static_cast<std::size_t>(pos <= half ? low + pos : low + n - pos);
    return w;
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
