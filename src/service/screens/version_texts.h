#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kvn::service {

inline const QString kCrLf = QStringLiteral("\r\n");

// "版本号：" and major.minor.revision.
QString versionLine(int major, int minor, int revision);
// "仪器序列号：" and the serial number.
QString serialLine(const QString& serial);
// "仪器型号：KVN" and the model text, with "-" and the suffix when it is 16 or more.
QString modelLine(const QString& modelText, std::int32_t suffix);
// The date-version text of a board: " 2019-8-7  V1.2.3   5" from 20 19 8 7 1 2 3 5.
QString boardDateVersionText(const std::array<std::uint8_t, 8>& b);
// Two blanks, the logic code in hexadecimal without a leading zero, "h  " and two line ends.
QString cpldByteText(std::uint8_t code);

} // namespace kvn::service
