#include "experiment/file_paths.h"

#include <algorithm>

namespace kvn {

namespace {

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

} // namespace

QString GetFileBaseName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString GetFileDir(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString newExperimentPath(const QString& storedDataPath, const QString& programFolder)
{
    QString path = storedDataPath;
    if (GetFileDir(path).isEmpty())
        path = programFolder + QStringLiteral("/");
    return GetFileDir(path) + QStringLiteral("/") + QStringLiteral("未命名.kv8");
}

} // namespace kvn
