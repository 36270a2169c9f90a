#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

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

// The file name without folder and extension ("C:\d\a.b.kv8" gives "a.b"). Both "/" and
// "\" separate folders, since names read from old files carry "\". A name without a
// point is returned whole.
QString GetFileBaseName(const QString& path);

// The folder part without its last separator ("C:\d\x.kv8" gives "C:\d"); a path
// without a separator gives "".
QString GetFileDir(const QString& path);

// Two upper-case hex digits and a blank ("0A ").
QString HexByte(std::uint8_t value);

// The work-curve arrays, allocated together.
struct WorkCurves {
    std::vector<float> gWorkXCurrent, gWorkTime, gWorkPotential, gWorkTemp;
    std::vector<float> gWorkX, gWorkY, gWorkY2, gWorkY3, gWorkY4;
    std::vector<std::array<float, 5>> gWorkYY; // sample index, column 0-4
};

// Allocates every array anew with indices 0 to count + 9, all zero. A negative count
// gives the arrays of count 0.
void ReDimCurveArrays(WorkCurves& curves, std::int32_t count);

// The data file named on the command line: the arguments as one text; when it starts
// with a double quote its first and last characters are cut off. Empty when none.
QString commandLinePath(const QStringList& arguments);

// The name of a new experiment: "未命名.kv8" in the folder of the last data file, or
// in the program folder when the stored path has no folder.
QString newExperimentPath(const QString& storedDataPath, const QString& programFolder);

} // namespace kvn::app
