/*
 * Writes a launcher file to the desktop and, for the data-file association, an application entry
 * and a MIME package into the user's data folders. The text functions build the contents from the
 * program path, passing it through argument quoting, percent doubling and string escaping in that
 * order. DesktopIntegration joins folders and names to paths and writes the results. Failures are
 * not reported: MakeShortcuts looks at whether the file exists, and the association just goes on
 * to its next step. The two halves meet in the application entry, which also serves as the source
 * when the shortcut has to be copied.
 */
#include "platform/desktop_integration.h"

#include "core/safe_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kvn::platform {

namespace {

// Characters that make an Exec= argument need quotes (Desktop Entry, "The Exec key").
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters escaped by a backslash inside the quotes.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

const QString kEntrySuffix = QStringLiteral(".desktop");

// Written whole or not at all, so a half shortcut never sits on the desktop.
bool writeWhole(const QString& path, const QByteArray& bytes, bool executable)
{
    // The names are the program's own: a link planted at one is replaced, not followed.
    if (!replaceFile(path, bytes))
        return false;
    if (executable) {
        // Desktops launch only shortcuts that their owner may execute.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                        QFileDevice::ExeUser);
    }
    return true;
}

// Does nothing when the tool is not installed. The caller is blocked meanwhile, so the waits are
// bounded: 2 s for the start and 10 s for the end. A tool still running after that is killed when
// p goes out of scope.
void runQuietly(const QString& tool, const QStringList& arguments)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, arguments);
    if (p.waitForStarted(2000))
        p.waitForFinished(10000);
}

} // namespace

// Qt gives an empty string for a location it cannot determine; the shortcut methods test the
// desktop folder for that.
DesktopFolders DesktopFolders::fromEnvironment()
{
    DesktopFolders f;
    f.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    f.applications = data + QStringLiteral("/applications");
    f.mime = data + QStringLiteral("/mime");
    return f;
}

QString quoteExecArgument(const QString& argument)
{
    // An empty argument needs quotes too, since without them it would vanish from the command
    // line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        if (kReserved.contains(c))
            needsQuotes = true;
    if (!needsQuotes)
        return argument;
    QString out = QStringLiteral("\"");
    // A path /opt/a b$ becomes "/opt/a b\$": the blank is covered by the quotes alone, the dollar
    // sign needs its backslash as well.
    for (QChar c : argument) {
        if (kEscapedInQuotes.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Works in a single pass, so a backslash added for one character is not escaped again by the next
// rule.
QString escapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// The order of the steps counts. Percent signs are doubled before %f is appended, or the field
// code itself would be doubled and read as plain text. String escaping comes last, over the
// finished value, so a dollar sign quoted as \$ stands in the file as \\$. For example, /opt/50% a
// with opensFiles gives "/opt/50%% a" %f.
QString execValue(const QString& programPath, bool opensFiles)
{
    QString program = quoteExecArgument(programPath);
    program.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The data file comes as one argument, the way the double-clicked file reaches the
    // command line.
    return escapeDesktopValue(opensFiles ? program + QStringLiteral(" %f") : program);
}

QByteArray desktopEntry(const QString& programPath, bool opensFiles)
{
    // Both values go into one arg() call, which fills the markers together; with chained calls a
    // percent sign and digit in the path could be taken for a marker.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n"
                                  "Name=%1\n"
                                  "Exec=%2\n"
                                  "Terminal=false\n"
                                  "Categories=Science;Chemistry;\n")
                       .arg(kShortcutName, execValue(programPath, opensFiles));
    if (opensFiles)
        text += QStringLiteral("MimeType=%1;\n").arg(kDataMimeType);
    return text.toUtf8();
}

// The constants are inserted without XML escaping, so they must not contain characters such as &
// or <.
QByteArray mimePackage()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2数据文件</comment>\n"
               "    <glob pattern=\"*%3\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(kDataMimeType, kShortcutName, kDataExtension)
        .toUtf8();
}

DesktopIntegration::DesktopIntegration(DesktopFolders folders, QString programPath)
    : mFolders(std::move(folders)), mProgram(std::move(programPath))
{
}

QString DesktopIntegration::shortcutPath() const
{
    return mFolders.desktop + QLatin1Char('/') + kShortcutName + kEntrySuffix;
}

QString DesktopIntegration::startMenuPath() const
{
    return mFolders.applications + QLatin1Char('/') + kShortcutName + kEntrySuffix;
}

QString DesktopIntegration::mimePackagePath() const
{
    return mFolders.mime + QStringLiteral("/packages/") + kMimePackageName;
}

// An empty desktop folder is ruled out first, because the path would then start at the file system
// root. A link counts when its target is an existing file; a folder of that name does not.
bool DesktopIntegration::HasDesktopShortcut() const
{
    return !mFolders.desktop.isEmpty() && QFileInfo(shortcutPath()).isFile();
}

QStringList DesktopIntegration::MakeShortcuts()
{
    QStringList notes;
    if (!mFolders.desktop.isEmpty())
        writeWhole(shortcutPath(), desktopEntry(mProgram, false), true);
    notes << QStringLiteral("Create");
    // The file decides, not the result of the write: a shortcut left from an earlier run also ends
    // the work here, with "Create" as the only note.
    if (HasDesktopShortcut())
        return notes;
    // A start-menu entry that is missing makes the copy fail, silently.
    if (!mFolders.desktop.isEmpty())
        QFile::copy(startMenuPath(), shortcutPath());
    notes << QStringLiteral("Copy");
    return notes;
}

void DesktopIntegration::RegisterFileAssociation()
{
    // The folders may not exist yet in a new user account, so they are made before the files are
    // written.
    QDir().mkpath(mFolders.applications);
    QDir().mkpath(mFolders.mime + QStringLiteral("/packages"));
    // Written without the execute permission, which the desktop shortcut gets. This is also the
    // file MakeShortcuts falls back on.
    writeWhole(startMenuPath(), desktopEntry(mProgram, true), false);
    writeWhole(mimePackagePath(), mimePackage(), false);
    // The caches are built from the two files above, so the tools run after both writes.
    // update-mime-database takes the mime folder itself, not its packages subfolder.
    if (refreshCaches) {
        runQuietly(QStringLiteral("update-mime-database"), {mFolders.mime});
        runQuietly(QStringLiteral("update-desktop-database"), {mFolders.applications});
    }
}

} // namespace kvn::platform
