#pragma once

// The three calibration images between memory, the instrument's EEPROMs and the user
// reference file. A read from the instrument stages what it reads and changes the images
// only when the read is complete, so a cable pulled never leaves half an image behind.

#include "service/calibration/impedance_reference.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace kvn::boards {
class Boards;
}

namespace kvn::service {

struct EepromImages {
    EepromImage a{}, y{}, qq{};
};

// The three areas as the instrument holds them: 8-byte requests before version letter E
// (A 0-511, Y 192-511; the Qq area is not read and `qq` keeps what it held), three
// 64-group requests from E on. Y bytes 0-191 come back 0. A request counts as answered
// only when the reply came and echoes the command sent; false at the first that does not.
bool ReadEepromImages(boards::Boards& boards, std::int32_t instrumentVersion, EepromImages& images);

// ReadEepromImages into the images of `ref` once all answered; then CheckImages.
bool EepromToImage(boards::Boards& boards, std::int32_t instrumentVersion, ImpedanceReference& ref);

inline const QString kEepromWriteNotice =
    QStringLiteral("按 <确定> 后，存储EEPROM，需等待32.8秒。在得到新的提示前，不要进行任何操作！");
inline const QString kEepromWriteDone = QStringLiteral("EEPROM存储完毕，按 <确定>后，可进行后续操作！");
// Where the writes go and the first write sent (tests and the image tools' progress).
struct EepromWrite {
    enum class Area { A, Y, Qq } area;
    int address;
};

// Writes the images into the instrument as they are, unchecked ("不检"), 4 bytes a write,
// 100 ms apart: A 0-508 without the model record at 8-11, Y 192-508, Qq 32-508. The
// instrument acknowledges no write, so nothing is awaited or read back; the notice comes
// before the writes and the completion notice after them.
void ImageToEeprom(boards::Boards& boards, const ImpedanceReference& ref);

inline constexpr int kImpeRefFileSize = 2048;
// The images of a user reference file: exactly 2048 bytes, images at 512, 1024 and 1536;
// the text records are not examined. Nothing for any other length.
std::optional<EepromImages> ImagesOfRefFile(const QByteArray& bytes);
// The bytes of a reference file from 512 on into the A, Y and Qq images, as far as the file
// reaches: a longer file fills them and the rest is ignored, a shorter one fills what it
// has and the bytes beyond keep what they held. The images are not checked here.
void RefFileIntoImages(ImpedanceReference& ref, const QByteArray& bytes);

// Reads the user reference file at `fileName` into the images when it exists and holds
// more than 0 bytes (RefFileIntoImages), then runs CheckImages on the images in every case,
// its messages shown. True when a file was read and the checks pass.
bool DiskToImage(ImpedanceReference& ref, const QString& fileName, std::int32_t instrumentVersion);

} // namespace kvn::service
