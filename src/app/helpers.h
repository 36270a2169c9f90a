#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kvn::app {

// The debug log of the log line: a text that never grows beyond 256 characters.
class DebugLog {
public:
    // Appends text and a line end; an empty text empties the log, and a log that grows
    // beyond 256 characters is emptied (the new line goes too). Returns what status
    // panel 2 shows: the text itself.
    QString append(const QString& text);
    const QString& text() const { return mText; }

private:
    QString mText;
};

// Two upper-case hex digits and a blank ("0A ").
QString HexByte(std::uint8_t value);

// The data file named on the command line: the arguments as one text; when it starts
// with a double quote its first and last characters are cut off. Empty when none.
QString commandLinePath(const QStringList& arguments);

} // namespace kvn::app
