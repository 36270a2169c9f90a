#include "app/list_file.h"

#include "core/gbk.h"
#include "core/number_text.h"
#include "core/safe_files.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace kvn::app {

namespace {
// The files are a few hundred bytes; anything beyond this is not one of them.
constexpr qint64 kMaxFileBytes = 1 << 20;
} // namespace

std::optional<ListField> parseListField(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    ListField f;
    if (i < line.size() && line[i] == u'"') {
        const qsizetype close = line.indexOf(u'"', i + 1);
        if (close < 0)
            return std::nullopt;
        f.quoted = true;
        f.text = line.mid(i + 1, close - i - 1);
        return f;
    }
    qsizetype end = line.indexOf(u',', i);
    if (end < 0)
        end = line.size();
    f.text = line.mid(i, end - i).trimmed();
    return f;
}

std::optional<std::int32_t> listFieldToLong(const ListField& field)
{
    double v = 0;
    if (!isNumericText(field.text, &v) || !std::isfinite(v))
        return std::nullopt;
    const double r = roundHalfEven(v);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::vector<QString> splitListLines(const QByteArray& all, int maxLines)
{
    std::vector<QString> lines;
    qsizetype pos = 0;
    // A GBK trail byte is never 0x0A, so the bytes can be cut at line feeds first.
    while (pos < all.size() && static_cast<int>(lines.size()) < maxLines) {
        qsizetype nl = all.indexOf('\n', pos);
        if (nl < 0)
            nl = all.size();
        QByteArray line = all.mid(pos, nl - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(fromGbk(line));
        pos = nl + 1;
    }
    return lines;
}

std::optional<std::vector<QString>> readListFileLines(const QString& path, int maxLines)
{
    // A FIFO or a device in the file's place would hold the start or be read without end.
    const FileRead r = readRegularFile(path, kMaxFileBytes);
    if (r.error != FileReadError::None)
        return std::nullopt;
    return splitListLines(r.bytes, maxLines);
}

void ListFileWriter::text(const QString& value)
{
    mBytes += '"';
    mBytes += toGbk(value);
    mBytes += "\"\r\n";
}

void ListFileWriter::number(std::int64_t value)
{
    mBytes += QByteArray::number(static_cast<qlonglong>(value));
    mBytes += "\r\n";
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) { return replaceFile(path, bytes); }

bool ListFileWriter::commit(const QString& path) const { return writeFileAtomically(path, mBytes); }

} // namespace kvn::app
