#pragma once

#include <QString>

namespace kvn {

// The file name without folder and extension ("C:\d\a.b.kv8" gives "a.b"). Both "/" and
// "\" separate folders, since names read from old files carry "\". A name without a
// point is returned whole.
QString GetFileBaseName(const QString& path);

// The folder part without its last separator ("C:\d\x.kv8" gives "C:\d"); a path
// without a separator gives "".
QString GetFileDir(const QString& path);

// The name of a new experiment: "未命名.kv8" in the folder of the last data file, or
// in the program folder when the stored path has no folder.
QString newExperimentPath(const QString& storedDataPath, const QString& programFolder);

} // namespace kvn
