#pragma once

#include "core/clock.h"
#include "sim/instrument.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace kvn::sim {

// The boards' EEPROM areas in a file, kept between runs of the simulator: the Y board's
// two areas, the A board's and the Z board's, whole and in that order.
inline constexpr Instrument::Board kEepromFileAreas[] = {Instrument::Board::Y, Instrument::Board::YSecond,
                                                         Instrument::Board::A, Instrument::Board::Z};
inline constexpr std::size_t kEepromFileSize = std::size(kEepromFileAreas) * Instrument::kEepromSize;

// The bytes of a file put into the boards' areas; false, with the areas as they were, when
// they are not a whole file.
bool loadEepromAreas(Instrument& instrument, std::span<const std::uint8_t> bytes);
// What the file holds for the boards' areas as they are.
QByteArray eepromFileBytes(const Instrument& instrument);

// The file behind one instrument's areas. A write reaches the file at most a second after
// the boards took it (on the clock given, virtual or real), and whatever has not reached
// it when this ends is written then. The file is replaced whole through a temporary one,
// so an interrupted write leaves the previous file.
class EepromFile {
public:
    EepromFile(QString path, Clock& clock, Instrument& instrument);
    ~EepromFile();
    EepromFile(const EepromFile&) = delete;
    EepromFile& operator=(const EepromFile&) = delete;

    // Reads the file into the areas. No file yet: the factory images stay, the first write
    // makes it. A file that cannot be read or holds another size is refused: the factory
    // images stay and the file is never written, so nothing it holds is lost. The message
    // of a refusal, else empty.
    QString load();
    // To be called after the boards took frames: a write among them starts the write-back.
    void afterFrames();
    // Writes the file now when a write has not reached it. False when it could not be
    // written (onMessage says why); it is tried again after the next frames.
    bool flush();

    const QString& path() const { return mPath; }
    bool refused() const { return mRefused; }
    // Write-back failures, as they happen.
    std::function<void(const QString&)> onMessage;

    static constexpr int kWriteBackMs = 1000;

private:
    QString mPath;
    Instrument& mInstrument;
    std::unique_ptr<Timer> mTimer;
    std::uint64_t mWritten = 0; // the boards' write count the file holds
    bool mRefused = false;
};

} // namespace kvn::sim
