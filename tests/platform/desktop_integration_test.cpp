#include "platform/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvn::platform;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of a key in the [Desktop Entry] group, as written (escapes kept).
QString keyValue(const QByteArray& entry, const QString& key)
{
    for (const QString& line : QString::fromUtf8(entry).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<none>");
}

// What a desktop makes of an Exec= value, read the way the Desktop Entry rules say:
// first the string escapes of the file, then the quoting of the arguments; "%%" is a
// literal percent, other field codes stay as they are.
QStringList execArguments(const QString& raw)
{
    QString value;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar n = raw[++i];
            value += n == QLatin1Char('n')   ? QChar('\n')
                     : n == QLatin1Char('t') ? QChar('\t')
                     : n == QLatin1Char('r') ? QChar('\r')
                                             : n;
        } else {
            value += raw[i];
        }
    }
    QStringList args;
    QString cur;
    bool inQuotes = false, any = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                cur += value[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any)
                args << cur;
            cur.clear();
            any = false;
        } else if (c == QLatin1Char('%') && i + 1 < value.size() && value[i + 1] == QLatin1Char('%')) {
            cur += c;
            ++i;
            any = true;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any)
        args << cur;
    return args;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folders.desktop = root.path() + "/home/桌面";
        folders.applications = root.path() + "/share/applications";
        folders.mime = root.path() + "/share/mime";
        QDir().mkpath(folders.desktop);
    }
    DesktopIntegration make(const QString& program = "/opt/kvn/bin/kvn7720")
    {
        DesktopIntegration d(folders, program);
        d.refreshCaches = false;
        return d;
    }
    QTemporaryDir root;
    DesktopFolders folders;
};

} // namespace

TEST(ExecQuoting, ProgramPathsSurviveTheDesktopsReading)
{
    const QString cases[] = {
        "/opt/kvn/bin/kvn7720",
        "/home/a b/KVN7720 电化学工作站/kvn7720",
        "/tmp/say \"hi\"/it's/kvn7720",
        "/tmp/back\\slash/$HOME/`x`/kvn7720",
        "/tmp/100%/kvn7720",
        "/tmp/semi;colon&pipe|(x)*?#~<>/kvn7720",
        "/tmp/line\nbreak\ttab/kvn7720",
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(execArguments(execValue(path, false)), QStringList{path});
        EXPECT_EQ(execArguments(execValue(path, true)), (QStringList{path, "%f"}));
        EXPECT_FALSE(execValue(path, true).contains('\n'));
    }
    // A plain path stays unquoted; one with a blank is quoted whole.
    EXPECT_EQ(execValue("/opt/kvn/bin/kvn7720", true), "/opt/kvn/bin/kvn7720 %f");
    EXPECT_EQ(execValue("/a b/kvn7720", true), "\"/a b/kvn7720\" %f");
    // A quote in the path: escaped inside the quotes, its backslash escaped for the file.
    EXPECT_EQ(execValue("/a\"b/kvn7720", false), "\"/a\\\\\"b/kvn7720\"");
}

TEST_F(DesktopTest, TheShortcutIsMadeOnceAndFoundAfterwards)
{
    DesktopIntegration d = make("/home/a b/it's \"here\"/kvn7720");
    EXPECT_FALSE(d.HasDesktopShortcut());
    EXPECT_EQ(d.MakeShortcuts(), QStringList{"Create"});
    EXPECT_TRUE(d.HasDesktopShortcut());
    EXPECT_EQ(d.shortcutPath(), folders.desktop + "/KVN7720电化学工作站.desktop");
    const QByteArray first = readAll(d.shortcutPath());
    EXPECT_EQ(keyValue(first, "Name"), "KVN7720电化学工作站");
    EXPECT_EQ(execArguments(keyValue(first, "Exec")), QStringList{"/home/a b/it's \"here\"/kvn7720"});
    EXPECT_EQ(keyValue(first, "MimeType"), "<none>");
    EXPECT_TRUE(QFile::permissions(d.shortcutPath()) & QFileDevice::ExeOwner);

    // Made again: still one shortcut, the same one.
    EXPECT_EQ(d.MakeShortcuts(), QStringList{"Create"});
    EXPECT_EQ(QDir(folders.desktop).entryList(QDir::Files), QStringList{"KVN7720电化学工作站.desktop"});
    EXPECT_EQ(readAll(d.shortcutPath()), first);
}

TEST_F(DesktopTest, WithoutADesktopFolderTheCopyIsTriedAndNothingIsReported)
{
    QDir(folders.desktop).removeRecursively();
    DesktopIntegration d = make();
    d.RegisterFileAssociation(); // the start-menu entry exists, the desktop does not
    EXPECT_EQ(d.MakeShortcuts(), (QStringList{"Create", "Copy"}));
    EXPECT_FALSE(d.HasDesktopShortcut());
    EXPECT_FALSE(QDir(folders.desktop).exists()); // no folder is made on the user's desktop
}

TEST_F(DesktopTest, TheAssociationNamesTheTypeAndTheProgramTakesTheFile)
{
    const QString program = root.path() + "/my programs/KVN \"7720\"/kvn7720";
    DesktopIntegration d = make(program);
    d.RegisterFileAssociation();
    const QByteArray entry = readAll(d.startMenuPath());
    EXPECT_EQ(keyValue(entry, "MimeType"), "application/x-kvn7720-data;");
    EXPECT_EQ(keyValue(entry, "Type"), "Application");
    EXPECT_EQ(execArguments(keyValue(entry, "Exec")), (QStringList{program, "%f"}));

    const QString xml = QString::fromUtf8(readAll(d.mimePackagePath()));
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-kvn7720-data\">"));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.kv8\"/>"));

    // Written again (a later configuration write): the same files, nothing added.
    d.RegisterFileAssociation();
    EXPECT_EQ(readAll(d.startMenuPath()), entry);
    EXPECT_EQ(QDir(folders.mime + "/packages").entryList(QDir::Files), QStringList{"kvn7720-data.xml"});
}

TEST_F(DesktopTest, TheDesktopToolsAcceptTheFiles)
{
    DesktopIntegration d = make(root.path() + "/a b/kvn7720");
    d.RegisterFileAssociation();
    d.MakeShortcuts();

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString updateMime = QStandardPaths::findExecutable("update-mime-database");
    if (validate.isEmpty() && updateMime.isEmpty())
        GTEST_SKIP() << "neither desktop-file-validate nor update-mime-database is installed";
    if (!validate.isEmpty()) {
        for (const QString& file : {d.startMenuPath(), d.shortcutPath()}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(validate, {file});
            ASSERT_TRUE(p.waitForFinished(10000));
            const QByteArray out = p.readAll();
            EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
            EXPECT_FALSE(out.contains("error")) << out.toStdString();
        }
    }
    if (!updateMime.isEmpty()) {
        // The cache the desktop reads maps "*.kv8" to the type: the package parsed.
        ASSERT_EQ(QProcess::execute(updateMime, {folders.mime}), 0);
        const QString globs = QString::fromUtf8(readAll(folders.mime + "/globs2"));
        EXPECT_TRUE(globs.contains("application/x-kvn7720-data:*.kv8")) << globs.toStdString();
    }
}
