#pragma once

// The desktop shortcut and the ".kv8" association on a freedesktop.org desktop: Desktop
// Entry files and a shared-mime-info package under the user's XDG folders. Nothing here
// reports an error: the shell makes these on its own initiative and a failure only means
// the desktop stays as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvn::platform {

inline const QString kShortcutName = QStringLiteral("KVN7720电化学工作站");
inline const QString kDataMimeType = QStringLiteral("application/x-kvn7720-data");
inline const QString kDataExtension = QStringLiteral(".kv8");
// The shared-mime-info package that declares the data file type.
inline const QString kMimePackageName = QStringLiteral("kvn7720-data.xml");

// The user folders the integration writes into.
struct DesktopFolders {
    QString desktop;      // XDG_DESKTOP_DIR
    QString applications; // $XDG_DATA_HOME/applications (the start menu)
    QString mime;         // $XDG_DATA_HOME/mime

    // From the environment (XDG_DATA_HOME, user-dirs.dirs ...) as Qt resolves them.
    static DesktopFolders fromEnvironment();
};

// One argument of an Exec= line, quoted by the Desktop Entry rules when it holds a
// reserved character: in double quotes, with ", `, $ and \ escaped by a backslash.
QString quoteExecArgument(const QString& argument);
// A value of the string type of a desktop file: \ \n \t \r escaped.
QString escapeDesktopValue(const QString& value);
// The Exec= value for the program, with the file field code when it opens data files;
// a % of the path is doubled, since % starts a field code.
QString execValue(const QString& programPath, bool opensFiles);

// The Desktop Entry text: the shortcut (opensFiles false) or the application entry that
// carries the data-file association (opensFiles true).
QByteArray desktopEntry(const QString& programPath, bool opensFiles);
// The shared-mime-info package of the data file: the type and its "*.kv8" glob.
QByteArray mimePackage();

class DesktopIntegration {
public:
    DesktopIntegration(DesktopFolders folders, QString programPath);

    QString shortcutPath() const;  // desktop folder + "/KVN7720电化学工作站.desktop"
    QString startMenuPath() const; // applications folder + the same name
    QString mimePackagePath() const;

    // HasDesktopShortcut: the shortcut file exists.
    bool HasDesktopShortcut() const;
    // MakeShortcuts: writes the shortcut; when it is still missing, copies the start-menu
    // entry there. Returns the notes the shell writes into its panel text in turn
    // ("Create", then "Copy" when the copy was tried).
    QStringList MakeShortcuts();
    // The association: the application entry with the data type, and the type itself.
    void RegisterFileAssociation();

    // After the association the desktop's caches are refreshed when the tools exist;
    // tests switch it off to leave the system alone.
    bool refreshCaches = true;

private:
    DesktopFolders mFolders;
    QString mProgram;
};

} // namespace kvn::platform
