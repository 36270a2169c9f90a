#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kvn {

QString dataFolder()
{
    QString dir = qEnvironmentVariable("KVN7720_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + "/.kvn7720";
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString dataFile(const QString& name)
{
    QString n = name;
    while (n.startsWith('\\') || n.startsWith('/'))
        n.remove(0, 1);
    return dataFolder() + "/" + n;
}

QString resourceFolder()
{
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/kvn7720";
    if (QDir(installed).exists())
        return QDir::cleanPath(installed);
    return QCoreApplication::applicationDirPath();
}

} // namespace kvn
