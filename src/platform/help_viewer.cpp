#include "platform/help_viewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kvn::platform {

QString helpPage(const QString& helpFile, std::int32_t contextId)
{
    const QFileInfo file(helpFile);
    const QString folder = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
    const QString page = folder + QStringLiteral("/%1.html").arg(contextId);
    if (QFileInfo(page).isFile())
        return page;
    const QString contents = folder + QStringLiteral("/0.html");
    if (QFileInfo(contents).isFile())
        return contents;
    return helpFile;
}

void DesktopHelpViewer::showTopic(std::int32_t contextId)
{
    const QString page = helpPage(mHelpFile, contextId);
    if (QFileInfo(page).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace kvn::platform
