#pragma once

// The macro script file ".kvnscr": the step table as text in GBK, one record a line ended by
// CR LF, every item a quoted text (a quote inside an item is not escaped), items of a line
// separated by commas. A header of seven lines, one block per step (an empty line, the
// marker "##工作步骤" with the step number, one name/value line per parameter), then the
// end marker step "10000", the closing line and a line holding an empty quoted text.

#include "macro/macro_steps.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kvn::macro {

inline const QString kScriptExtension = QStringLiteral(".kvnscr");
inline const QString kDefaultScriptName = QStringLiteral("宏方法_未命名.kvnscr");
inline const QString kStepMarker = QStringLiteral("##工作步骤");
inline const QString kEndStepNumber = QStringLiteral("10000");
// Largest script the reader takes: 101 steps of at most 21 parameter lines each, which the
// program writes in well under 200 kB.
constexpr std::int64_t kMaxScriptBytes = 1 << 20;

// The file's bytes for the steps in use. path is written into the header as the program
// names it; when gives the date and time items.
QByteArray writeMacroScript(const MacroSteps& steps, const QString& path, const QDateTime& when);

// Reads the bytes of a script into out (emptied first) and checks every step against the
// library: each name of a library method's parameters, trimmed, must stand in its place
// (extra parameters after them are kept; a code without a library method passes). False
// when the file is refused: a name that differs, more than nine items before the first
// step marker, more than 101 steps, a step marker without parameters, or a file that ends
// before its end marker. out then holds no meaning; the caller keeps its own table.
bool parseMacroScript(const QByteArray& bytes, const MacroMethodLibrary& lib, MacroSteps& out);
// Whether the file's head stands as a script's: at most nine items, then a step marker with
// more of the file after it. A file without it is refused before any step is read.
bool macroScriptHasHead(const QByteArray& bytes);

// Whether a path names a script: its last seven characters, in lower case, are ".kvnscr".
bool isMacroScriptPath(const QString& path);

// The path of a new script: the folder of the previous one + "/宏方法_未命名.kvnscr", or the
// given data folder when the previous path has no folder.
QString defaultMacroScriptPath(const QString& previous, const QString& dataFolder);

// Writes bytes to a temporary file in the target's folder and renames it over the target,
// so a failed write leaves the previous file as it was. False with *error set on failure.
bool writeScriptFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace kvn::macro
