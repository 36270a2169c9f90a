#pragma once

// The three calibration images between memory, the instrument's EEPROMs and the user
// reference file. Every transfer stages what it reads and changes the images only when
// the read is complete (and, for the file, checked), so a cable pulled or a bad file
// never leaves half an image behind.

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
inline const QString kEepromReadBackSilent =
    QStringLiteral("EEPROM存储后回读无应答，无法确认存储结果，请重新存储！");
// %1 the area (A, Y, YQq), %2 the address.
inline const QString kEepromReadBackDiffers =
    QStringLiteral("EEPROM存储有误：%1区地址 %2 回读的内容与写入的不同，请重新存储！");

// Where the writes go and the first write sent (tests and the image tools' progress).
struct EepromWrite {
    enum class Area { A, Y, Qq } area;
    int address;
};

// Writes the images into the instrument, 4 bytes a write, 100 ms apart: A 0-508 without
// the model record at 8-11, Y 192-508, Qq 32-508. Images that fail CheckImages are not
// written (their messages are shown). Afterwards the areas are read back and compared
// (Qq from letter E on); a silent read-back or a difference is reported in place of the
// completion notice. True when every written byte reads back as written.
bool ImageToEeprom(boards::Boards& boards, std::int32_t instrumentVersion, const ImpedanceReference& ref);

inline constexpr int kImpeRefFileSize = 2048;
// The images of a user reference file: exactly 2048 bytes, images at 512, 1024 and 1536;
// the text records are not examined. Nothing for any other length.
std::optional<EepromImages> ImagesOfRefFile(const QByteArray& bytes);
// File bytes into the images of `ref` when they are a reference file whose images pass
// CheckImages (messages of the checks shown); `ref` is unchanged otherwise.
bool RefFileToImages(ImpedanceReference& ref, const QByteArray& bytes, std::int32_t instrumentVersion);

// %1 the file, %2 its length.
inline const QString kRefFileWrongSize = QStringLiteral("阻抗基准的用户标校文件长度不对（%2 字节，应为 2048 字节）：%1");
// Reads the user reference file at `fileName` into the images (RefFileToImages). A file
// that is missing leaves them as they are and runs CheckImages on them, as every read
// ends; one of the wrong length says so as well. True when read and checked.
bool DiskToImage(ImpedanceReference& ref, const QString& fileName, std::int32_t instrumentVersion);

} // namespace kvn::service
