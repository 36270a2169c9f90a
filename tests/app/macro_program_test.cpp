// The macro window as the program opens it from its menu, with its scripts and the
// configuration item that remembers the last one.
#include "core/paths.h"
#include "macro/macro_form.h"
#include "macro/macro_window.h"
#include "macro/script_fixture.h"
#include "program_rig.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include <memory>

namespace kvn::app::test {
namespace {

using macro::test::readFile;
using macro::test::writeFile;

QStringList items(QWidget& window, const char* name)
{
    auto* list = window.findChild<QListWidget*>(QString::fromUtf8(name));
    EXPECT_NE(list, nullptr) << name;
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QString text(QWidget& window, const char* name)
{
    if (auto* box = window.findChild<QLineEdit*>(QString::fromUtf8(name)))
        return box->text();
    if (auto* label = window.findChild<QLabel*>(QString::fromUtf8(name)))
        return label->text();
    ADD_FAILURE() << name;
    return {};
}

// A program started in a folder that outlives it, so that a second start finds what the
// first one wrote.
struct MacroProgram : ::testing::Test {
    MacroProgram() { FileChooser::setCurrent(&chooser); }
    ~MacroProgram() override { FileChooser::setCurrent(nullptr); }

    void start() { rig = std::make_unique<ProgramRig>(ProgramRig::InHome{home.path()}); }
    QWidget& openMacroWindow()
    {
        rig->w.runMenuCommand(QStringLiteral("宏方法"));
        QWidget* w = rig->w.windows.window(QStringLiteral("frm宏方法"));
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        return *w;
    }
    macro::MacroSteps& steps(QWidget& window) { return dynamic_cast<macro::MacroWindow&>(window).form().steps(); }
    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

    QTemporaryDir home;
    ScriptedFileChooser chooser;
    std::unique_ptr<ProgramRig> rig;
};

const QStringList kThree = {QStringLiteral("断开电极等待"), QStringLiteral("线性扫描伏安法"),
                            QStringLiteral("恒流限压快速循环充放电")};

TEST_F(MacroProgram, TheMenuOpensTheWindowThatOpensAndSavesScripts)
{
    start();
    QWidget& window = openMacroWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("宏方法"));
    EXPECT_EQ(items(window, "List_方法库").size(), 11);
    EXPECT_EQ(items(window, "List_工作步骤"), QStringList{QStringLiteral("断开电极等待")});
    EXPECT_EQ(text(window, "Label_工作步骤"), QStringLiteral("工作步骤 = 0"));
    EXPECT_EQ(text(window, "Text_状态"), QStringLiteral("编辑宏方法脚本"));
    EXPECT_EQ(text(window, "Text_文件夹"), home.path());
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, file(QStringLiteral("宏方法_未命名.kvnscr")));
    // Made once and kept.
    rig->w.runMenuCommand(QStringLiteral("宏方法"));
    EXPECT_EQ(rig->w.windows.window(QStringLiteral("frm宏方法")), &window);

    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
    const QString fixture = file(QStringLiteral("宏/三步.kvnscr"));
    const QByteArray fixtureBytes = macro::test::threeStepScript();
    ASSERT_TRUE(writeFile(fixture, fixtureBytes));
    chooser.answers = {fixture};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_TRUE(rig->messages.shown.empty()) << rig->lastMessage();
    EXPECT_EQ(items(window, "List_工作步骤"), kThree);
    const QStringList params = items(window, "List_参数");
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0], QStringLiteral("电化学方法：断开电极等待"));
    EXPECT_TRUE(params[1].startsWith(QStringLiteral("等待时间")) && params[1].endsWith(QStringLiteral("2.")));
    const auto table = std::make_unique<macro::MacroSteps>(steps(window));

    const QString copy = file(QStringLiteral("宏/副本.kvnscr"));
    chooser.answers = {copy};
    click(window, "Cmd_存储宏方法脚本文件");
    EXPECT_TRUE(rig->messages.shown.empty()) << rig->lastMessage();
    const QList<QByteArray> want = fixtureBytes.split('\n'), got = readFile(copy).split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        if (i != 5 && i != 6) {
            EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
        }
    }
    EXPECT_EQ(got[5], toGbk(QStringLiteral("\"%1\"\r").arg(copy)));
    EXPECT_EQ(text(window, "Text_文件名"), QStringLiteral("副本.kvnscr"));

    steps(window).clear();
    chooser.answers = {copy};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_TRUE(steps(window) == *table);
    EXPECT_EQ(items(window, "List_工作步骤"), kThree);

    // A refused script and a failed save leave the window and the files as they were.
    const QStringList stepsShown = items(window, "List_工作步骤");
    const QString nameShown = text(window, "Text_文件名");
    QByteArray shorter = fixtureBytes;
    shorter.replace(toGbk(QStringLiteral("\"等待时间\",\"2\"\r\n")), QByteArray());
    const QString bad = file(QStringLiteral("宏/坏.kvnscr"));
    ASSERT_TRUE(writeFile(bad, shorter));
    chooser.answers = {bad};
    click(window, "Cmd_打开宏方法脚本文件");
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    EXPECT_EQ(rig->messages.shown[0].text, macro::kScriptCorrupt);
    EXPECT_EQ(items(window, "List_工作步骤"), stepsShown);
    EXPECT_EQ(text(window, "Text_文件名"), nameShown);
    EXPECT_TRUE(steps(window) == *table);

    rig->messages.shown.clear();
    chooser.answers = {file(QStringLiteral("无此文件夹/s.kvnscr"))};
    click(window, "Cmd_存储宏方法脚本文件");
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    EXPECT_TRUE(rig->messages.shown[0].text.startsWith(macro::kSaveFailed));
    EXPECT_EQ(readFile(copy).split('\n')[8], want[8]);
    EXPECT_TRUE(steps(window) == *table);
}

TEST_F(MacroProgram, TheLastScriptIsRememberedAcrossAStart)
{
    start();
    QWidget& window = openMacroWindow();
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("脚本")));
    const QString saved = file(QStringLiteral("脚本/一步.kvnscr"));
    chooser.answers = {saved};
    click(window, "Cmd_存储宏方法脚本文件");
    ASSERT_TRUE(QFile::exists(saved)) << rig->lastMessage();
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, saved);
    // The configuration written while the window is open already holds it.
    EXPECT_TRUE(readFile(dataFile(rig->w.priv.mConfigFileName)).contains(toGbk(QStringLiteral("\"%1\"").arg(saved))));
    EXPECT_TRUE(rig->w.close());
    rig.reset();

    start();
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, saved);
    QWidget& next = openMacroWindow();
    EXPECT_EQ(text(next, "Text_文件夹"), file(QStringLiteral("脚本")));
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, file(QStringLiteral("脚本/宏方法_未命名.kvnscr")));
}

} // namespace
} // namespace kvn::app::test
