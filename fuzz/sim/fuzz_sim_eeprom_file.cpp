// The simulator's EEPROM file is outside bytes: whatever it holds, the boards either take it
// whole or keep their factory areas, and answer from it without fault.
#include "link/command_descs.h"
#include "sim/eeprom_file.h"
#include "sim/instrument.h"
#include "sim/wire.h"

#include <cstdlib>

using namespace kvn;
using namespace kvn::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray factory = eepromFileBytes(Instrument{});
    Instrument ins;
    const bool taken = loadEepromAreas(ins, std::span(data, size));
    if (taken != (size == kEepromFileSize))
        std::abort();
    const QByteArray now = eepromFileBytes(ins);
    if (taken ? now != QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
              : now != factory)
        std::abort();
    // The identity and reads of every area from addresses the file gives.
    const char* reads[] = {"aGetIn51Type", "yReadEEPROM4", "aReadEEPROM8", "zReadEEPROMN8", "yReadQqEEPROMN8"};
    for (std::size_t k = 0; k < std::size(reads); ++k) {
        const std::uint8_t a0 = size > 2 * k ? data[2 * k] : 0, a1 = size > 2 * k + 1 ? data[2 * k + 1] : 0;
        CommandFrame f{kFrameCommand, static_cast<std::uint16_t>(commandNumber(reads[k]).value()),
                       Bytes{a0, a1, 0, 0, 0, 0, 0, a1}};
        ins.handle(f);
    }
    return 0;
}
