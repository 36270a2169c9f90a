/*
 * Small text helpers: a bounded debug log, a byte formatter and the joining of command line
 * arguments into one path.
 */
#include "app/helpers.h"

namespace kvn::app {

namespace {

constexpr qsizetype kLogLimit = 256;

} // namespace

QString DebugLog::append(const QString& text)
{
    mText += text;
    mText += QStringLiteral("\r\n");
    if (text.isEmpty())
        mText.clear();
    if (mText.size() > kLogLimit)
        mText.clear();
    return text;
}

QString HexByte(std::uint8_t value)
{
    return QStringLiteral("%1 ").arg(static_cast<uint>(value), 2, 16, QLatin1Char('0')).toUpper();
}

QString commandLinePath(const QStringList& arguments)
{
    QString line = arguments.join(u' ');
    // "D:/a b.dat" in quotes loses both of them; a lone quote gives an empty path.
    if (line.startsWith(u'"'))
        line = line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
    return line;
}

} // namespace kvn::app
