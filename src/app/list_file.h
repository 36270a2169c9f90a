#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kvn::app {

// The small settings files of the shell are written one item per line in list-write
// form: a text between double quotes (never escaped: texts hold no double quote), a
// number as bare decimal digits, each line ended by CR LF, in code page 936.

struct ListField {
    bool quoted = false;
    QString text;
};

// One field of a line: a quoted text up to its closing quote, or a bare value up to a
// comma or the line end, blanks around it dropped. nullopt when a quote is not closed.
std::optional<ListField> parseListField(const QString& line);

// The field as a 32-bit integer (halves to the even neighbour); nullopt when it is not
// a number or does not fit.
std::optional<std::int32_t> listFieldToLong(const ListField& field);

// The lines of a file's bytes decoded from GBK, without their line ends; at most maxLines.
std::vector<QString> splitListLines(const QByteArray& bytes, int maxLines);

// The lines of a file decoded from GBK, without their line ends; at most maxLines.
// nullopt when the file cannot be opened or read.
std::optional<std::vector<QString>> readListFileLines(const QString& path, int maxLines);

// Writes to a temporary file beside path and renames it over path when complete, so a
// failed write leaves the old file as it was.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

class ListFileWriter {
public:
    void text(const QString& value);
    void number(std::int64_t value);
    const QByteArray& bytes() const { return mBytes; }
    bool commit(const QString& path) const;

private:
    QByteArray mBytes;
};

} // namespace kvn::app
