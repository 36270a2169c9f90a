#pragma once

// The impedance correction tables measured on the standard resistors, and the three
// EEPROM images (and the user reference file) they travel in.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace kvn::service {

// One value per node of the impedance frequency grid, element band + 15 x point.
constexpr int kImpeCalBands = 15;
constexpr int kImpeCalPoints = 24;
using ImpeCalTable = std::array<float, kImpeCalBands * kImpeCalPoints>;
constexpr int calIndex(int band, int point) { return band + kImpeCalBands * point; }

constexpr int kImageSize = 512;
using EepromImage = std::array<std::uint8_t, kImageSize>;

// The six standard resistors, in the order of CalibReferenceRow.
enum class CalibReference { R1000, R100, R20, R5, R3, R0 };
constexpr int kCalibReferences = 6;

struct ImpedanceReference {
    // gImpeCalModulus1000 ... gImpeCalModulus0 and gImpeCalPhase1000 ... gImpeCalPhase0 by
    // CalibReference. The 1000 ohm modulus is a gain; the others are relative to it.
    std::array<ImpeCalTable, kCalibReferences> modulus{};
    std::array<ImpeCalTable, kCalibReferences> phase{};
    // 1: only the 1000 ohm pair corrects; 3: all six references. The A image's format byte.
    std::int32_t gImpeCalVersion = 0;
    std::int32_t gCalibRefOhm = 0;  // reference of the running calibration (ohm)
    std::uint8_t ImpeRefFlags = 0;  // done flags, a copy of A image byte 0
    EepromImage gEepromImageA{};
    EepromImage gEepromImageY{};
    EepromImage gEepromImageQq{};

    ImpeCalTable& mod(CalibReference r) { return modulus[static_cast<int>(r)]; }
    ImpeCalTable& pha(CalibReference r) { return phase[static_cast<int>(r)]; }
    const ImpeCalTable& mod(CalibReference r) const { return modulus[static_cast<int>(r)]; }
    const ImpeCalTable& pha(CalibReference r) const { return phase[static_cast<int>(r)]; }
};

struct CalibReferenceRow {
    CalibReference reference;
    std::int32_t ohm;
    std::uint8_t flag; // its done bit in A image byte 0
};
extern const std::array<CalibReferenceRow, kCalibReferences> kCalibReferenceRows;
// The row of a reference resistance; nullptr for a value that is none of the six.
const CalibReferenceRow* calibReferenceOfOhm(std::int32_t ohm);

// A table value as its stored word: round(v / 2 x 32768) (halves to even), clamped to the
// signed 16-bit range, offset by 32768. Decoding gives back -2 .. 2 - 1/16384.
std::uint16_t ImageWord(float v);
float WordValue(std::uint16_t w);
// 255 - (sum of bytes first..last mod 256): the covered bytes and it sum to 255.
std::uint8_t CheckByte(const EepromImage& image, int first, int last);

// Packs the twelve tables, the flags and gImpeCalVersion into the three images.
void TableToImage(ImpedanceReference& ref, std::uint8_t flags);

enum class UnpackResult { Unpacked, UnknownVersion };
// Unpacks the images into the tables (format 3, or format 1's older 1000 ohm layout) and
// rebuilds the nodes the images do not hold. gImpeCalVersion takes A image byte 3 in every
// case; an unknown version leaves the tables untouched. Check bytes are not tested here.
UnpackResult UnpackImages(ImpedanceReference& ref);
inline const QString kUnknownRefVersion = QStringLiteral("阻抗基准版本未知，需要重新标校，退出运行。");
// UnpackImages with the message of an unknown version; true when unpacked.
bool ImageToTable(ImpedanceReference& ref);

// Which check bytes are wrong, by the format of the A image and the instrument version.
struct ImageCheck {
    bool a = true, y = true, qq = true, qqHigh = true;
    bool ok() const { return a && y && qq && qqHigh; }
};
ImageCheck CheckImageBytes(const ImpedanceReference& ref, std::int32_t instrumentVersion);
// CheckImageBytes with a message for every failing check; true when all pass.
bool CheckImages(const ImpedanceReference& ref, std::int32_t instrumentVersion);

// The user reference file: four text records, then the A, Y and Qq images (2048 bytes).
QByteArray ImpeRefFileBytes(const ImpedanceReference& ref, const QString& serialNumber);
// Writes the file whole (a temporary file renamed over it); false when it could not be
// written, and the earlier file stays as it was.
bool ImageToDisk(const ImpedanceReference& ref, const QString& fileName, const QString& serialNumber);

} // namespace kvn::service
