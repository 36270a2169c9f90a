// The boards as the host addresses them: the command table, the dispatch of frames and
// the instrument's making.
#include "sim/instrument.h"
#include "sim/instrument_common.h"

#include "link/command_descs.h"

namespace kvn::sim {

using namespace detail;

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
    {"eOffJAll", kSilent, &I::extenderRelays}, {"eSetLed", kSilent, &I::nothing},
    {"eSetJ", kSilent, &I::extenderRelays},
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

const std::unordered_map<std::int32_t, const Instrument::Behaviour*>& detail::behavioursByNumber()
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

Instrument::Instrument(InstrumentConfig config, std::unique_ptr<Cell> cell)
    : mConfig(config), mCell(cell ? std::move(cell) : std::make_unique<ResistorCell>(10000.0)),
      mByNumber(behavioursByNumber()), mRng(config.seed)
{
    mBiasCode16 = static_cast<std::uint16_t>(32768 - mConfig.zeroBias);
    mDeBiasCode16 = static_cast<std::uint16_t>(32768 - mConfig.zeroDeBias);
    writeImages();
}

Instrument::~Instrument() = default;

void Instrument::setCell(std::unique_ptr<Cell> cell)
{
    if (cell)
        mCell = std::move(cell);
    mSmallSignal.valid = false;
    mLeading.valid = false;
    mDirect.valid = false;
    mBehindLead = std::numeric_limits<double>::quiet_NaN();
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

void Instrument::nothing(const CommandFrame&, Bytes&) {}

} // namespace kvn::sim
