#pragma once

// Where a data file is written. A save goes to a temporary file in the target's folder and
// replaces the target only when every byte is written and synced, so a failed save leaves
// the previous file as it was.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kvn {

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // False once any write has failed; later writes then do nothing.
    virtual bool write(const char* data, std::int64_t size) = 0;
    // Flushes, syncs and renames over the target. False when any step failed; the target
    // is then untouched.
    virtual bool commit() = 0;
    // Drops what was written; the target is untouched.
    virtual void discard() = 0;
    virtual QString errorString() const = 0;
};

// Opens a replacing output for path; null with *error set when it cannot be created.
using OutputFileFactory = std::function<std::unique_ptr<OutputFile>(const QString& path, QString* error)>;

// Who made up the name a save goes to: the user in a dialog, or the program itself.
enum class NamedBy { User, Program };

// The temporary-file-and-rename output for a name the user chose in a dialog (QSaveFile,
// no direct-write fallback): a symbolic link there is followed, its target replaced.
std::unique_ptr<OutputFile> openReplacingFile(const QString& path, QString* error);

// The same for a name the program made up itself (a macro step's file, the automatic
// backup): a symbolic link planted at the name is replaced by the file, its target is
// left alone.
std::unique_ptr<OutputFile> openProgramNamedFile(const QString& path, QString* error);

} // namespace kvn
