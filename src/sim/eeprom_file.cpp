#include "sim/eeprom_file.h"
#include "core/safe_files.h"

#include <QFile>

namespace kvn::sim {

bool loadEepromAreas(Instrument& instrument, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kEepromFileSize)
        return false;
    for (std::size_t k = 0; k < std::size(kEepromFileAreas); ++k)
        instrument.setEepromArea(kEepromFileAreas[k], bytes.subspan(k * Instrument::kEepromSize, Instrument::kEepromSize));
    return true;
}

QByteArray eepromFileBytes(const Instrument& instrument)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kEepromFileSize));
    for (auto b : kEepromFileAreas) {
        const auto area = instrument.eepromArea(b);
        out.append(reinterpret_cast<const char*>(area.data()), static_cast<qsizetype>(area.size()));
    }
    return out;
}

EepromFile::EepromFile(QString path, Clock& clock, Instrument& instrument)
    : mPath(std::move(path)), mInstrument(instrument), mTimer(clock.createTimer()),
      mWritten(instrument.eepromWrites())
{
    mTimer->setSingleShot(true);
    mTimer->setInterval(kWriteBackMs);
    mTimer->onTimeout = [this] { flush(); };
}

EepromFile::~EepromFile() { flush(); }

QString EepromFile::load()
{
    QFile file(mPath);
    if (!file.exists())
        return {};
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(static_cast<qint64>(kEepromFileSize) + 1);
    const auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()));
    if (file.error() == QFileDevice::NoError && loadEepromAreas(mInstrument, view)) {
        mWritten = mInstrument.eepromWrites();
        return {};
    }
    mRefused = true;
    mTimer->setEnabled(false);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read the EEPROM file %1 (%2): the factory EEPROM images are used and the "
                              "file is left as it is")
            .arg(mPath, file.errorString());
    return QStringLiteral("the EEPROM file %1 holds %2 bytes, not %3: the factory EEPROM images are used and the "
                          "file is left as it is")
        .arg(mPath)
        .arg(file.size())
        .arg(kEepromFileSize);
}

void EepromFile::afterFrames()
{
    if (!mRefused && mInstrument.eepromWrites() != mWritten)
        mTimer->setEnabled(true);
}

bool EepromFile::flush()
{
    mTimer->setEnabled(false);
    const std::uint64_t writes = mInstrument.eepromWrites();
    if (mRefused || writes == mWritten)
        return true;
    QString error;
    if (replaceFile(mPath, eepromFileBytes(mInstrument), &error)) {
        mWritten = writes;
        return true;
    }
    if (onMessage)
        onMessage(QStringLiteral("cannot write the EEPROM file %1: %2").arg(mPath, error));
    return false;
}

} // namespace kvn::sim
