#include "platform/registry.h"

#include <QProcess>
#include <QSettings>

namespace kvn::platform {

namespace {

QString entry(const QString& key, const QString& name)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("registry/") + path + QLatin1Char('/') + name;
}

} // namespace

std::optional<QString> RegistryStore::value(const QString& key, const QString& name) const
{
    const QSettings s(mFile, QSettings::IniFormat);
    const QVariant v = s.value(entry(key, name));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void RegistryStore::setValue(const QString& key, const QString& name, const QString& value)
{
    QSettings s(mFile, QSettings::IniFormat);
    s.setValue(entry(key, name), value);
    s.sync();
}

bool DetachedStarter::start(const QString& program)
{
    // The program and an empty argument list: the stored text is never parsed as a
    // command line.
    return QProcess::startDetached(program, QStringList{});
}

QString findSystemInfoTool(const RegistryStore& registry)
{
    const auto direct = registry.value(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                       QStringLiteral("MSINFO"));
    if (direct && !direct->isEmpty())
        return *direct;
    const auto folder = registry.value(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                       QStringLiteral("PATH"));
    if (folder && !folder->isEmpty())
        return *folder + QStringLiteral("\\MSINFO32.EXE");
    return QString();
}

bool startSystemInfoTool(const RegistryStore& registry, ProgramStarter& starter)
{
    const QString tool = findSystemInfoTool(registry);
    return !tool.isEmpty() && starter.start(tool);
}

} // namespace kvn::platform
