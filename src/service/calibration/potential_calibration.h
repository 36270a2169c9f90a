#pragma once

// The potential calibration: a zero offset and a gain for each full scale of the
// potential output, kept in a twelve-line text file tied to the instrument's serial number.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvn::service {

// The full scales of the potential DAC in mV, as the file tags its lines.
inline constexpr std::array<int, 8> kCalibrationRangesMv{100, 200, 400, 800, 1600, 3200, 6400, 12800};
// The range the calibration dialog works on.
inline constexpr std::size_t k1600 = 4;

inline const QString kPotCalFileName = QStringLiteral("KVN7720标定电位电流.cfg");
inline const QString kPotCalMaker = QStringLiteral("朔岚柯沃恒电子有限公司");
inline const QString kPotCalVersion = QStringLiteral("标定电位电流V1.0");
// Largest file the form reads: twelve short lines; anything far larger is none of its files.
constexpr std::int64_t kPotCalFileMaxBytes = 64 << 10;

// gCalZero100 ... gCalZero12800 (V) and gCalGain100 ... gCalGain12800, by range in the
// order of kCalibrationRangesMv. A nominal potential E comes out as gain × E + zero. All
// hold 0 until the file or a pitting-potential data file is first read.
struct PotentialCalibration {
    std::array<float, 8> zero{};
    std::array<float, 8> gain{};

    float& gCalZero1600() { return zero[k1600]; }
    float& gCalGain1600() { return gain[k1600]; }

    // ResetCalibration: every zero 0, every gain 1.
    void reset();
    // Zero and gain of each range in turn, as the data file keeps them.
    std::array<float, 16> interleaved() const;
    void setInterleaved(const std::array<float, 16>& values);

    bool operator==(const PotentialCalibration&) const = default;
};

// PotCalFile: the data folder's "KVN7720标定电位电流.cfg".
QString potCalFilePath();

// The file's twelve lines (GBK, CR LF): maker, version, serial, the date and time of
// `when`, one line per range. Numbers are written with as many digits as give the same
// single-precision value back.
QByteArray writePotCalFile(const PotentialCalibration& values, const QString& serialNumber, const QDateTime& when);

// Reads the file's bytes (none: no file) for the instrument with `serialNumber` into
// `values`. The file is valid when it has twelve lines, its line 3 is the serial number and
// each range line carries exactly its own tag; the values are then the file's (a number
// that does not read as one leaves its value as it was), else all are reset. True when valid.
bool readPotCalFile(const std::optional<QByteArray>& bytes, const QString& serialNumber, PotentialCalibration& values);
// Whether the file has its twelve lines, the first thing the read checks.
bool potCalFileHasItsLines(const QByteArray& bytes);

// Writes the bytes to a temporary file renamed over the target, so that a failed write
// leaves the previous file as it was. False with *error (the system's reason) on failure.
bool savePotCalFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace kvn::service
