/*
 * Looks up the HTML page for a context id beside the help file and hands it to the desktop's
 * viewer. The lookup returns a path in every case, even one where no file exists, so showTopic
 * checks it before opening and tells the user when there is no page or no viewer takes it.
 */
#include "platform/help_viewer.h"

#include "core/user_messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kvn::platform {

QString helpPage(const QString& helpFile, std::int32_t contextId)
{
    const QFileInfo file(helpFile);
    // For /h/guide.hlp and id 12 the pages tried are /h/guide/12.html, then /h/guide/0.html.
    // completeBaseName() drops just the last suffix, so a.b.hlp has its pages in a.b.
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
    // Both HTML pages were checked during the lookup, so normally this catches the last fallback,
    // a help file that is not there.
    if (!QFileInfo(page).isFile()) {
        const QFileInfo file(mHelpFile);
        const QString folder = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
        UserMessages::current().inform(kNoHelpDocument.arg(QDir::toNativeSeparators(file.absoluteFilePath()),
                                                           QDir::toNativeSeparators(folder)),
                                       kHelpTitle, MsgIcon::Information);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        UserMessages::current().inform(kHelpNotOpened.arg(QDir::toNativeSeparators(page)), kHelpTitle,
                                       MsgIcon::Information);
}

} // namespace kvn::platform
