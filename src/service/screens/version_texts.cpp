#include "service/screens/version_texts.h"

namespace kvn::service {

QString versionLine(int major, int minor, int revision)
{
    return QStringLiteral("版本号：%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString serialLine(const QString& serial) { return QStringLiteral("仪器序列号：") + serial; }

QString modelLine(const QString& modelText, std::int32_t suffix)
{
    QString s = QStringLiteral("仪器型号：KVN") + modelText;
    if (suffix >= 16)
        s += QStringLiteral("-%1").arg(suffix);
    return s;
}

QString boardDateVersionText(const std::array<std::uint8_t, 8>& b)
{
    // A number printed alone carries the blank of its sign.
    return QStringLiteral(" %1-%2-%3  V%4.%5.%6   %7")
        .arg(b[0] * 100 + b[1])
        .arg(b[2])
        .arg(b[3])
        .arg(b[4])
        .arg(b[5])
        .arg(b[6])
        .arg(b[7]);
}

QString cpldByteText(std::uint8_t code)
{
    return QStringLiteral("  ") + QString::number(code, 16).toUpper() + QStringLiteral("h  ") + kCrLf + kCrLf;
}

} // namespace kvn::service
