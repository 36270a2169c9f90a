#include "service/calibration/potential_calibration.h"

#include "core/gbk.h"
#include "core/paths.h"

#include "core/safe_files.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace kvn::service {

namespace {

constexpr int kLines = 12;
constexpr int kFirstRangeLine = 4; // 0-based: lines 5 to 12 hold the ranges

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The shortest decimal text that reads back as the same float, with the exponent as the
// file's readers write it ("1E-05").
QString numberText(float v)
{
    if (v == 0.0f)
        return QStringLiteral("0");
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)).toUpper();
}

// The items of a line: comma-separated, a string in double quotes (a comma inside it is
// its own), a number bare; blanks around an item are not part of it.
QStringList itemsOf(const QString& line)
{
    QStringList items;
    int i = 0;
    const int n = static_cast<int>(line.size());
    while (i <= n) {
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        QString item;
        if (i < n && line[i] == QLatin1Char('"')) {
            const int close = static_cast<int>(line.indexOf(QLatin1Char('"'), i + 1));
            const int end = close < 0 ? n : close;
            item = line.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            const int comma = static_cast<int>(line.indexOf(QLatin1Char(','), i));
            i = comma < 0 ? n + 1 : comma + 1;
        } else {
            const int comma = static_cast<int>(line.indexOf(QLatin1Char(','), i));
            const int end = comma < 0 ? n : comma;
            item = line.mid(i, end - i).trimmed();
            i = comma < 0 ? n + 1 : comma + 1;
        }
        items.push_back(item);
    }
    return items;
}

void readNumber(const QStringList& items, int at, float& value)
{
    if (at >= items.size())
        return;
    bool ok = false;
    const double v = items[at].toDouble(&ok); // the C locale: a point, exponents too
    // "nan", "inf" or a value beyond single precision is no calibration value either.
    const float f = static_cast<float>(v);
    if (ok && std::isfinite(f))
        value = f;
}

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = fromGbk(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The text after the last line break is a line only when it holds something.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace

bool potCalFileHasItsLines(const QByteArray& bytes) { return linesOf(bytes).size() >= kLines; }

void PotentialCalibration::reset()
{
    zero.fill(0.0f);
    gain.fill(1.0f);
}

std::array<float, 16> PotentialCalibration::interleaved() const
{
    std::array<float, 16> out{};
    for (std::size_t r = 0; r < zero.size(); ++r) {
        out[2 * r] = zero[r];
        out[2 * r + 1] = gain[r];
    }
    return out;
}

void PotentialCalibration::setInterleaved(const std::array<float, 16>& values)
{
    for (std::size_t r = 0; r < zero.size(); ++r) {
        zero[r] = values[2 * r];
        gain[r] = values[2 * r + 1];
    }
}

QString potCalFilePath() { return dataFile(kPotCalFileName); }

QByteArray writePotCalFile(const PotentialCalibration& values, const QString& serialNumber, const QDateTime& when)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = quoted(kPotCalMaker) + crlf + quoted(kPotCalVersion) + crlf + quoted(serialNumber) + crlf
                   + quoted(when.toString(QStringLiteral("MM-dd-yyyy"))) + QLatin1Char(',')
                   + quoted(when.toString(QStringLiteral("HH:mm:ss"))) + crlf;
    for (std::size_t r = 0; r < kCalibrationRangesMv.size(); ++r)
        text += quoted(QString::number(kCalibrationRangesMv[r])) + QLatin1Char(',') + numberText(values.zero[r])
                + QLatin1Char(',') + numberText(values.gain[r]) + crlf;
    return toGbk(text);
}

bool readPotCalFile(const std::optional<QByteArray>& bytes, const QString& serialNumber, PotentialCalibration& values)
{
    bool valid = bytes.has_value();
    PotentialCalibration read = values;
    if (valid) {
        const QStringList lines = linesOf(*bytes);
        if (lines.size() < kLines) {
            valid = false;
        } else {
            const QStringList serial = itemsOf(lines[2]);
            if (serial.isEmpty() || serial[0] != serialNumber)
                valid = false;
            for (std::size_t r = 0; r < kCalibrationRangesMv.size(); ++r) {
                const QStringList items = itemsOf(lines[kFirstRangeLine + static_cast<int>(r)]);
                if (items.isEmpty() || items[0] != QString::number(kCalibrationRangesMv[r]))
                    valid = false;
                readNumber(items, 1, read.zero[r]);
                readNumber(items, 2, read.gain[r]);
            }
        }
    }
    if (valid)
        values = read;
    else
        values.reset();
    return valid;
}

bool savePotCalFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return replaceFile(path, bytes, error);
}

} // namespace kvn::service
