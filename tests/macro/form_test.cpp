// The macro window's state headless: its Load, the step display and the two file buttons.
#include "core/user_messages.h"
#include "macro/macro_form.h"
#include "macro/macro_script.h"
#include "script_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace kvn::macro {
namespace {

using test::threeStepScript;

// Thirteen ideographic spaces (U+3000), each as wide as a Chinese character, which follow a
// parameter's name in the list before the line is cut to length.
const QString kSpaces13(13, QChar(0x3000));

using test::readFile;
using test::writeFile;

// A temporary home folder, a loaded form, and scripted answers for the file dialog and the message
// box. Declaration order matters: form is built on references to steps and scriptPath, so both
// must stand above it. home stands first and is destroyed last, after the objects that work with
// paths in it.
struct Form : ::testing::Test {
    Form()
    {
        // Must come before Form_Load, which places the new script in this folder; the load test
        // expects the path there.
        qputenv("KVN7720_HOME", home.path().toUtf8());
        form.Form_Load();
    }
    // Runs before home deletes its folder, so no later test in the process finds the variable
    // naming a folder that is gone.
    ~Form() override { qunsetenv("KVN7720_HOME"); }

    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    // The user opens a file; the script is written there first when bytes are given.
    void open(const QString& path, const QByteArray& bytes = {})
    {
        // Without bytes the disk is left alone. That serves two cases: a file written earlier is
        // opened again, and a missing file stays missing. A failed assertion here leaves this
        // helper, not the calling test.
        if (!bytes.isEmpty()) {
            ASSERT_TRUE(writeFile(path, bytes));
        }
        chooser.answers = {path};
        form.Cmd_打开宏方法脚本文件_Click(chooser, messages);
    }
    void save(const QString& path)
    {
        chooser.answers = {path};
        form.Cmd_存储宏方法脚本文件_Click(chooser, messages);
    }
    // What the window shows, to compare before and after a refused operation.
    struct Shown {
        QStringList steps, params;
        int step;
        QString folder, name, label;
        bool run;
        // Defaulted, so a field added to Shown joins the comparison by itself.
        bool operator==(const Shown&) const = default;
    };
    // Copies the values, so a snapshot stays as it was while the form changes. The selection in
    // the parameter list is not part of it.
    Shown shown() const
    {
        return {form.List_工作步骤.items, form.List_参数.items, form.List_工作步骤.ListIndex, form.Text_文件夹,
                form.Text_文件名, form.Label_工作步骤, form.Cmd_运行_Enabled};
    }

    QTemporaryDir home;
    std::unique_ptr<MacroSteps> steps = std::make_unique<MacroSteps>();
    QString scriptPath;
    int configWrites = 0;
    // The first callback counts configuration writes. The second is a fixed clock, so the date and
    // time in a saved script are known beforehand and whole files can be compared byte for byte.
    MacroForm form{*steps, scriptPath,
                   {[this] { ++configWrites; }, [] { return QDateTime(QDate(2026, 12, 26), QTime(1, 21, 38)); }}};
    ScriptedFileChooser chooser;
    ScriptedMessages messages;
};

TEST_F(Form, LoadStartsANewScriptWithTheFirstMethod)
{
    EXPECT_EQ(form.List_方法库.items.size(), 11);
    EXPECT_EQ(form.List_方法库.ListIndex, 0);
    EXPECT_EQ(form.List_工作步骤.items, QStringList{QStringLiteral("断开电极等待")});
    EXPECT_EQ(form.List_工作步骤.ListIndex, 0);
    EXPECT_EQ(steps->count(), 1);
    // Row 0 of a step holds the method's code as a float, here 200; the parameters start at row 1.
    EXPECT_EQ(steps->value(0, 0), 200.0f);
    EXPECT_EQ(form.Label_工作步骤, QStringLiteral("工作步骤 = 0"));
    // Item 0 is the method's heading, so parameter k stands at item k. The name has 4 characters,
    // and 4 + 13 spaces = 17 stays under the cut at 18, so all the spaces remain.
    EXPECT_EQ(form.List_参数.items,
              (QStringList{QStringLiteral("电化学方法：断开电极等待"), QStringLiteral("等待时间") + kSpaces13 + "2."}));
    EXPECT_EQ(form.List_参数.ListIndex, 1);
    EXPECT_EQ(form.Text_状态, QStringLiteral("编辑宏方法脚本"));
    EXPECT_EQ(scriptPath, file(QStringLiteral("宏方法_未命名.kvnscr")));
    EXPECT_EQ(form.Text_文件夹, home.path());
    // After a load the name is shown without its extension, although scriptPath has one; after
    // opening a file it is shown with it.
    EXPECT_EQ(form.Text_文件名, QStringLiteral("宏方法_未命名"));
    EXPECT_TRUE(form.unsaved());

    // Loading again after a script was read starts anew in that script's folder.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
    open(file(QStringLiteral("宏/三步.kvnscr")), threeStepScript());
    ASSERT_EQ(steps->count(), 3);
    // The new script's folder comes from the path of the script just read, and the three old steps
    // must not survive beside the new first one.
    form.Form_Load();
    EXPECT_EQ(steps->count(), 1);
    EXPECT_EQ(form.List_工作步骤.items.size(), 1);
    EXPECT_EQ(scriptPath, file(QStringLiteral("宏/宏方法_未命名.kvnscr")));
}

// The line is the name plus 13 wide spaces, cut to 18 characters, then the value. A 6-character
// name gives 19, so one space is lost and 12 remain; an 8-character name keeps 10. A name of 3
// reaches just 16 and is not filled up further. A whole number keeps its point, as in "2.", and
// 1e-10 lies below the last decimal shown, so it gives "0.".
TEST(MacroParamLine, NamePaddedToEighteenCharactersThenThePicture)
{
    const struct {
        const char* name;
        float value;
        int spaces;
        const char* value_text;
    } cases[] = {
        {"原子价", 2, 13, "2."},
        {"电位增量值", 0.001f, 13, "0.001"},
        {"阻抗显示模式", 100000, 12, "100000."},
        {"监测开路电位时间", -0.2f, 10, "-0.2"},
        {"电流量程", 5e-9f, 13, "0.000000005"},
        {"电流量程", 1e-10f, 13, "0."},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString line = macroParamLine(name, c.value);
        EXPECT_EQ(line, (name + QString(c.spaces, QChar(0x3000))).left(18) + QString::fromUtf8(c.value_text)) << c.name;
        // Sizes count UTF-16 units, one for each character used here. The value texts are plain
        // ASCII, so strlen gives their length in characters too.
        EXPECT_EQ(line.size(), std::min<qsizetype>(name.size() + c.spaces, 18) + qsizetype(strlen(c.value_text)));
    }
    EXPECT_EQ(macroParamLine(QStringLiteral("原子价"), 2).left(16), QStringLiteral("原子价") + kSpaces13);
}

TEST_F(Form, OpeningAScriptShowsItsStepsAndTheParameterSelectionIsKept)
{
    // Set to zero so that writes made while the fixture loaded the form do not count for the
    // opening.
    configWrites = 0;
    open(file(QStringLiteral("三步.KVNSCR")), threeStepScript());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(form.List_工作步骤.items,
              (QStringList{QStringLiteral("断开电极等待"), QStringLiteral("线性扫描伏安法"),
                           QStringLiteral("恒流限压快速循环充放电")}));
    EXPECT_EQ(form.List_工作步骤.ListIndex, 0);
    EXPECT_EQ(form.Text_文件夹, home.path());
    // The file was opened as .KVNSCR: the extension test ignores case and the name field shows it
    // in lower case, while scriptPath keeps the spelling the user chose.
    EXPECT_EQ(form.Text_文件名, QStringLiteral("三步.kvnscr"));
    EXPECT_EQ(scriptPath, file(QStringLiteral("三步.KVNSCR")));
    EXPECT_FALSE(form.unsaved());
    EXPECT_GE(configWrites, 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("打开脚本文件"));
    EXPECT_EQ(chooser.requests[0].dir, home.path());

    form.List_工作步骤_Click(1);
    EXPECT_EQ(form.Label_工作步骤, QStringLiteral("工作步骤 = 1"));
    // The heading and the seven parameters of code 11.
    ASSERT_EQ(form.List_参数.items.size(), 8);
    EXPECT_EQ(form.List_参数.items[0], QStringLiteral("电化学方法：线性扫描伏安法"));
    EXPECT_EQ(form.List_参数.items[7], QStringLiteral("电流量程") + kSpaces13 + "0.000000005");
    EXPECT_EQ(form.List_参数.ListIndex, 1);
    // The selection is an index carried from step to step. Index 5 exists in the next step's list
    // too and stays; the waiting step has two items, so there it falls back to 1.
    form.List_参数.ListIndex = 5;
    form.List_工作步骤_Click(2);
    EXPECT_EQ(form.List_参数.ListIndex, 5);
    // Beyond the shorter list the last item is selected.
    form.List_工作步骤_Click(0);
    EXPECT_EQ(form.List_参数.ListIndex, 1);
    // No step selected: the parameter list must be emptied, not left showing the previous step.
    form.List_工作步骤_Click(-1);
    EXPECT_TRUE(form.List_参数.items.isEmpty());

    // Three steps read after five leave three.
    auto five = std::make_unique<MacroSteps>();
    for (std::int32_t code : {11, 13, 21, 31, 41})
        five->appendFromLibrary(macroLibrary(), code);
    // The path handed to the writer is not where the file is put, and the script opens all the
    // same.
    open(file(QStringLiteral("五步.kvnscr")), writeMacroScript(*five, QStringLiteral("/x"), QDateTime::currentDateTime()));
    EXPECT_EQ(form.List_工作步骤.items.size(), 5);
    open(file(QStringLiteral("三步.KVNSCR")));
    EXPECT_EQ(steps->count(), 3);
    // Column 3 held a step of the longer script; it must be cleared, not just left out of the
    // count.
    EXPECT_TRUE(steps->name(0, 3).isEmpty());
    EXPECT_EQ(form.List_工作步骤.items.size(), 3);

    // The end marker first: no step.
    auto none = std::make_unique<MacroSteps>();
    open(file(QStringLiteral("空.kvnscr")), writeMacroScript(*none, QStringLiteral("/x"), QDateTime::currentDateTime()));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(steps->count(), 0);
    EXPECT_TRUE(form.List_工作步骤.items.isEmpty());
    EXPECT_TRUE(form.List_参数.items.isEmpty());
}

TEST_F(Form, ARefusedOrMissingScriptLeavesTheWindowAsItWas)
{
    open(file(QStringLiteral("三步.kvnscr")), threeStepScript());
    // A selection other than the first and a disabled run button differ from what a fresh load
    // shows, so a refusal that quietly resets the window is noticed.
    form.List_工作步骤_Click(1);
    form.Cmd_运行_Enabled = false;
    const Shown before = shown();
    // A copy of the whole table, since opening works on the same MacroSteps object that the
    // fixture holds.
    const auto table = std::make_unique<MacroSteps>(*steps);
    const QString script = scriptPath;
    const int writes = configWrites;

    QStringList shorter = test::threeStepLines("/a", "01-01-2027", "00:00:00");
    // One line taken out from among the step lines, so the script no longer has as many parameters
    // as the library's methods.
    shorter.removeAt(20);
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        const char* message; // empty: none
        const char* title;
    } cases[] = {
        {"not a script by its extension", "三步.txt", threeStepScript(), "非宏方法脚本文件，返回。", "文件格式错误"},
        {"fewer parameters than the library", "短.kvnscr", test::scriptBytes(shorter),
         "脚本文件数据错误，版本不兼容或文件损坏！", ""},
        {"hostile bytes", "坏.kvnscr", QByteArray("\xff\xfe\"##\x81", 6), "脚本文件数据错误，版本不兼容或文件损坏！", ""},
        {"missing", "无.kvnscr", QByteArray(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        const QString path = file(QString::fromUtf8(c.name));
        open(path, c.bytes);
        // The refused file names nothing: not the path, nor the saved configuration.
        EXPECT_EQ(scriptPath, script);
        EXPECT_EQ(configWrites, writes);
        // An empty expected text means that no message box may appear: a missing file is passed
        // over in silence.
        if (*c.message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.shown[0].title, QString::fromUtf8(c.title));
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
        EXPECT_TRUE(shown() == before);
        // The lists could look right while the table behind them was already half overwritten by a
        // rejected script, so it is compared as well.
        EXPECT_TRUE(*steps == *table);
    }

    // A cancelled dialog does nothing at all.
    const QString path = scriptPath;
    // Two cancelled answers, one for each of the two clicks that follow.
    chooser.answers = {std::nullopt, std::nullopt};
    form.Cmd_打开宏方法脚本文件_Click(chooser, messages);
    form.Cmd_存储宏方法脚本文件_Click(chooser, messages);
    EXPECT_EQ(scriptPath, path);
    EXPECT_TRUE(shown() == before);
}

TEST_F(Form, SavingWritesTheScriptAndClearsTheUnsavedFlag)
{
    open(file(QStringLiteral("三步.kvnscr")), threeStepScript());
    // Puts the one-step script in the window, so the three steps saved below can only come from
    // reading the file again.
    form.Form_Load();
    open(file(QStringLiteral("三步.kvnscr")));
    configWrites = 0;
    const QString target = file(QStringLiteral("另存.kvnscr"));
    save(target);
    EXPECT_TRUE(messages.shown.empty());
    // The expected bytes are built for the new path: a script saved under another name carries
    // that name inside.
    EXPECT_EQ(readFile(target), threeStepScript(target));
    EXPECT_EQ(scriptPath, target);
    EXPECT_EQ(form.Text_文件名, QStringLiteral("另存.kvnscr"));
    EXPECT_FALSE(form.unsaved());
    EXPECT_EQ(configWrites, 1);
    ASSERT_FALSE(chooser.requests.empty());
    EXPECT_EQ(chooser.requests.back().title, QStringLiteral("另存为"));
    EXPECT_EQ(chooser.requests.back().filter, QStringLiteral(" (*.kvnscr)"));
    // The dialog is offered the opened script's name without its extension.
    EXPECT_EQ(chooser.requests.back().name, QStringLiteral("三步"));
    // The fresh window's single step, saved over the file, replaces it whole.
    form.Form_Load();
    save(target);
    QStringList one = test::threeStepLines(target, "12-26-2026", "01:21:38");
    // Keeps the lines up to the end of the first step and drops the next 20, indexes 11 to 30,
    // which belong to the other two. Leftovers of the longer file would break the comparison.
    one = one.mid(0, 11) + one.mid(31);
    EXPECT_EQ(readFile(target), test::scriptBytes(one));
}

TEST_F(Form, AFailedSaveIsReportedAndDestroysNothing)
{
    // A bystander in the same folder, which no failed save may touch.
    const QString keep = file(QStringLiteral("保留.kvnscr"));
    ASSERT_TRUE(writeFile(keep, threeStepScript()));
    form.Form_Load();
    const QString before = scriptPath;
    configWrites = 0;

    // A name the file system takes, but not with the temporary's suffix added.
    const QString longName = file(QString(248, QLatin1Char('a')) + kScriptExtension);
    ASSERT_TRUE(writeFile(longName, threeStepScript()));
    QStringList targets = {longName};
    const QString ro = file(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(ro));
    const QString inRo = ro + QStringLiteral("/s.kvnscr");
    ASSERT_TRUE(writeFile(inRo, threeStepScript()));
    // Without write permission on the folder no new file can be made in it, though the script
    // inside can still be read for the comparison.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::access(ro.toLocal8Bit().constData(), W_OK) != 0)
        targets << inRo; // permissions do not bind the superuser
    targets << file(QStringLiteral("无此文件夹/s.kvnscr"));

    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        messages.shown.clear();
        const QByteArray previous = readFile(target);
        save(target);
        ASSERT_EQ(messages.shown.size(), 1u);
        // Just the beginning is compared; what follows the path in the message is left open.
        EXPECT_TRUE(messages.shown[0].text.startsWith(kSaveFailed + target)) << messages.shown[0].text.toStdString();
        EXPECT_EQ(readFile(target), previous);
        // After a failure the form must still count as unsaved and keep its old path and name, or
        // the user would believe the script is stored.
        EXPECT_TRUE(form.unsaved());
        EXPECT_EQ(scriptPath, before);
        EXPECT_EQ(form.Text_文件名, QStringLiteral("宏方法_未命名"));
        EXPECT_EQ(configWrites, 0);
    }
    // Write permission is given back so that the temporary folder can be removed with its
    // contents.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The two are the bystander and the file with the long name. Files inside subfolders are not
    // in this listing.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
    EXPECT_EQ(readFile(keep), threeStepScript());
}

} // namespace
} // namespace kvn::macro
