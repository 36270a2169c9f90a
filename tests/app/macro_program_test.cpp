// The macro window as the program opens it from its menu, with its scripts and the
// configuration item that remembers the last one.
#include "core/number_text.h"
#include "core/paths.h"
#include "macro/macro_form.h"
#include "macro/macro_runner.h"
#include "macro/macro_script.h"
#include "macro/macro_step_params.h"
#include "hostile_files.h"
#include "macro/macro_window.h"
#include "macro/script_fixture.h"
#include "plot/plot_state.h"
#include "plot/colors.h"
#include "program_rig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace kvn::app::test {
namespace {

using macro::test::readFile;
using macro::test::writeFile;

// Returns the row texts from top to bottom. A list that is not found records a failure and yields
// an empty result, so the calling test goes on to its own comparison instead of reading through
// null.
QStringList items(QWidget& window, const char* name)
{
    auto* list = window.findChild<QListWidget*>(QString::fromUtf8(name));
    EXPECT_NE(list, nullptr) << name;
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Looks for an edit box of that name first and for a label second, so one helper reads both kinds
// of control. A name that matches neither fails the test and gives an empty string.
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
    // The current chooser is a process-wide pointer to this object's member, so the destructor has
    // to clear it before the member goes.
    MacroProgram() { FileChooser::setCurrent(&chooser); }
    ~MacroProgram() override { FileChooser::setCurrent(nullptr); }

    // The new rig is built before the old one would be released, so a test that starts twice must
    // call rig.reset() first, or two programs would be alive at once in the same folder.
    void start() { rig = std::make_unique<ProgramRig>(ProgramRig::InHome{home.path()}); }
    // Goes through the menu as the user does and then looks the window up by its object name. The
    // reference is good only until the rig is reset; a second start needs a new call.
    QWidget& openMacroWindow()
    {
        rig->w.runMenuCommand(QStringLiteral("宏方法"));
        QWidget* w = rig->w.windows.window(QStringLiteral("frm宏方法"));
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        return *w;
    }
    // Gives the window's live table, not a copy: clearing it or setting values changes what the
    // next save or run takes. The cast to a reference throws if the window is of another type.
    macro::MacroSteps& steps(QWidget& window) { return dynamic_cast<macro::MacroWindow&>(window).form().steps(); }
    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

    // Members are destroyed in reverse order, so the rig goes first, while the chooser and the
    // folder it writes to still exist.
    QTemporaryDir home;
    ScriptedFileChooser chooser;
    std::unique_ptr<ProgramRig> rig;
};

// The step names of the three-step script in the order of its steps, as the step list must show
// them after it is opened.
const QStringList kThree = {QStringLiteral("断开电极等待"), QStringLiteral("线性扫描伏安法"),
                            QStringLiteral("恒流限压快速循环充放电")};

// One window goes through opening, saving, reading back, a refused script and a failed save in
// turn; the later parts compare with the table and the copy made by the earlier ones.
TEST_F(MacroProgram, TheMenuOpensTheWindowThatOpensAndSavesScripts)
{
    start();
    QWidget& window = openMacroWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("宏方法"));
    // A new window offers eleven library methods and starts with a single step, the disconnection,
    // under an untitled script name in the program's folder.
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
    // The chooser hands out the queued answer when the click asks for a file, so it has to be set
    // before each click that opens or saves.
    chooser.answers = {fixture};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_TRUE(rig->messages.shown.empty()) << rig->lastMessage();
    EXPECT_EQ(items(window, "List_工作步骤"), kThree);
    const QStringList params = items(window, "List_参数");
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0], QStringLiteral("电化学方法：断开电极等待"));
    // The value 2 of the script is shown as "2.", with the decimal point left at its end, so the
    // check looks at both ends of the line and leaves the spacing between them open.
    EXPECT_TRUE(params[1].startsWith(QStringLiteral("等待时间")) && params[1].endsWith(QStringLiteral("2.")));
    // A copy of the table, needed because the live one is cleared below and then filled from the
    // saved file.
    const auto table = std::make_unique<macro::MacroSteps>(steps(window));

    const QString copy = file(QStringLiteral("宏/副本.kvnscr"));
    chooser.answers = {copy};
    click(window, "Cmd_存储宏方法脚本文件");
    EXPECT_TRUE(rig->messages.shown.empty()) << rig->lastMessage();
    // Both files are compared line by line. Splitting at the line feed leaves the carriage return
    // at the end of each piece, which is why the expected path below ends in one.
    const QList<QByteArray> want = fixtureBytes.split('\n'), got = readFile(copy).split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        // The line at index 5 holds the script's own path, which must differ in the copy and is
        // checked separately below. Index 6 is not compared.
        if (i != 5 && i != 6) {
            EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
        }
    }
    EXPECT_EQ(got[5], toGbk(QStringLiteral("\"%1\"\r").arg(copy)));
    EXPECT_EQ(text(window, "Text_文件名"), QStringLiteral("副本.kvnscr"));

    // Emptying the table first means that the equality below can come only from what the file
    // holds.
    steps(window).clear();
    chooser.answers = {copy};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_TRUE(steps(window) == *table);
    EXPECT_EQ(items(window, "List_工作步骤"), kThree);

    // A refused script and a failed save leave the window and the files as they were.
    const QStringList stepsShown = items(window, "List_工作步骤");
    const QString nameShown = text(window, "Text_文件名");
    const QString folderShown = text(window, "Text_文件夹");
    // One parameter line is cut out of an otherwise good script, so that everything after it moves
    // up by one line; the reader has to refuse it as damaged and not take the values shifted.
    QByteArray shorter = fixtureBytes;
    shorter.replace(toGbk(QStringLiteral("\"等待时间\",\"2\"\r\n")), QByteArray());
    const QString bad = file(QStringLiteral("宏/坏.kvnscr"));
    ASSERT_TRUE(writeFile(bad, shorter));
    chooser.answers = {bad};
    click(window, "Cmd_打开宏方法脚本文件");
    // No message has been shown up to here, so a count of one belongs to the refusal alone.
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    EXPECT_EQ(rig->messages.shown[0].text, macro::kScriptCorrupt);
    EXPECT_EQ(items(window, "List_工作步骤"), stepsShown);
    EXPECT_EQ(text(window, "Text_文件名"), nameShown);
    EXPECT_EQ(text(window, "Text_文件夹"), folderShown);
    EXPECT_TRUE(steps(window) == *table);
    // The next run's step files and the saved configuration still take the script read.
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, copy);

    // The refusal's message is removed, so that the count after the failed save starts from zero.
    rig->messages.shown.clear();
    // The folder in this path does not exist, so the file cannot be created.
    chooser.answers = {file(QStringLiteral("无此文件夹/s.kvnscr"))};
    click(window, "Cmd_存储宏方法脚本文件");
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    // Only the start of the message is compared, as further text may follow it.
    EXPECT_TRUE(rig->messages.shown[0].text.startsWith(macro::kSaveFailed));
    // One line of the copy stands for the file: a save that had gone to the old path or emptied it
    // would change or lose this line.
    EXPECT_EQ(readFile(copy).split('\n')[8], want[8]);
    EXPECT_TRUE(steps(window) == *table);
}

// A link to /dev/zero, a FIFO nobody writes and a file larger than a script can be are
// refused as a damaged script, without waiting on them; the steps shown stay.
TEST_F(MacroProgram, DevicesFifosAndOversizedFilesAreRefusedAsScripts)
{
    start();
    QWidget& window = openMacroWindow();
    // The steps of the untouched new window; after each refusal the list must still equal them.
    const QStringList before = items(window, "List_工作步骤");
    // One path serves for each kind of file in turn.
    const QString path = file(QStringLiteral("外来.kvnscr"));
    for (const kvn::test::HostileFile kind : kvn::test::kHostileFiles) {
        ASSERT_TRUE(kvn::test::plantHostileFile(kind, path, macro::kMaxScriptBytes)) << static_cast<int>(kind);
        // Cleared for each kind, so that exactly one message must come from this opening.
        rig->messages.shown.clear();
        chooser.answers = {path};
        click(window, "Cmd_打开宏方法脚本文件");
        ASSERT_EQ(rig->messages.shown.size(), 1u) << static_cast<int>(kind);
        EXPECT_EQ(rig->messages.shown[0].text, macro::kScriptCorrupt) << static_cast<int>(kind);
        EXPECT_EQ(items(window, "List_工作步骤"), before) << static_cast<int>(kind);
    }
}

// Two starts share one folder. The configuration file carries the script's path from the first to
// the second, where the window takes over its folder but not its file name.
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
    // The close has to be accepted, and the rig is then released so that the first program is gone
    // before the second one starts in its folder.
    EXPECT_TRUE(rig->w.close());
    rig.reset();

    start();
    // Checked before the macro window is opened, because opening it puts an untitled name in the
    // place of the remembered one, as the last check of this test shows.
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, saved);
    QWidget& next = openMacroWindow();
    EXPECT_EQ(text(next, "Text_文件夹"), file(QStringLiteral("脚本")));
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, file(QStringLiteral("脚本/宏方法_未命名.kvnscr")));
}

// A script of three steps: a disconnection of 2 s, then two cyclic voltammograms of the
// simulated couple that differ in rate and vertices. Automatic ranging is off, as the
// dialog allows it only up to 0.01 V/s.
struct MacroRun : MacroProgram {
    // Writes the script straight to disk and opens it through the window, so the run finds nothing
    // unsaved and asks nothing. An ASSERT here leaves only this helper, which is why the callers
    // check HasFatalFailure afterwards.
    void openScript(QWidget& window)
    {
        auto table = std::make_unique<macro::MacroSteps>();
        // Code 200 becomes step 0 and the two entries of code 13 become steps 1 and 2; these
        // indexes, counted from zero, return in the status texts and in the file names.
        const macro::MacroMethodLibrary& lib = macro::macroLibrary();
        table->appendFromLibrary(lib, 200);
        table->appendFromLibrary(lib, 13);
        table->appendFromLibrary(lib, 13);
        // The table is indexed by parameter first and step second. Each pair gives a parameter and
        // its value: 5 is the scan rate, 6 the sampling interval, 7 the number of segments and 8
        // the automatic range. Step 1 sets no vertices and so keeps the library's, which are read
        // back from its file as 0.6 and -0.2 V.
        auto set = [&](int step, std::initializer_list<std::pair<int, float>> values) {
            for (const auto& [k, v] : values)
                table->gMacroStepValue[static_cast<std::size_t>(k)][static_cast<std::size_t>(step)] = v;
        };
        set(1, {{1, 1}, {5, 0.5f}, {6, 0.004f}, {7, 2}, {8, 0}});
        set(2, {{1, 1}, {2, -0.1f}, {3, 0.5f}, {4, -0.1f}, {5, 0.25f}, {6, 0.004f}, {7, 2}, {8, 0}});
        // mkdir returns false for a folder that already exists, so a test can use this helper or
        // saveOneStep once, but not both.
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
        script = file(QStringLiteral("宏/两次循环.kvnscr"));
        ASSERT_TRUE(writeFile(script, macro::writeMacroScript(*table, script, QDateTime::currentDateTime())));
        chooser.answers = {script};
        click(window, "Cmd_打开宏方法脚本文件");
        ASSERT_EQ(items(window, "List_工作步骤").size(), 3) << rig->lastMessage();
    }
    // The runner of the same window, through which the tests follow the step, the phase and the
    // end of a macro.
    macro::MacroRunner& runner(QWidget& window) { return dynamic_cast<macro::MacroWindow&>(window).runner(); }
    // A script of one step of code, its values set as given, saved as 宏/两次循环.kvnscr.
    void saveOneStep(QWidget& window, int code, std::initializer_list<std::pair<int, float>> values)
    {
        // The live table is cleared, so the added method is step 0, and the values go to that
        // index. Parameters that are not listed keep what the library gave them.
        auto& table = steps(window);
        table.clear();
        table.appendFromLibrary(macro::macroLibrary(), code);
        for (const auto& [k, v] : values)
            table.gMacroStepValue[static_cast<std::size_t>(k)][0] = v;
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
        script = file(QStringLiteral("宏/两次循环.kvnscr"));
        // Saving through the window also makes this path the current script, from which the run
        // forms the names of its step files.
        chooser.answers = {script};
        click(window, "Cmd_存储宏方法脚本文件");
    }
    // The script's name without its extension, the step in three digits and the method: step 1
    // with 线性扫描循环伏安法 gives 两次循环_001_线性扫描循环伏安法.kv8. The base is fixed, so it fits only scripts
    // saved as 两次循环.kvnscr.
    QString stepFile(int step, const char* method) const
    {
        return file(QStringLiteral("宏/两次循环_%1_%2.kv8").arg(step, 3, 10, QLatin1Char('0')).arg(QString::fromUtf8(method)));
    }
    // The bare names of the data files in the script's folder, sorted by name so that they can be
    // compared with a list in step order.
    QStringList dataFiles() const
    {
        return QDir(file(QStringLiteral("宏"))).entryList({QStringLiteral("*.kv8")}, QDir::Files, QDir::Name);
    }
    // A control also counts as disabled when a parent of it is disabled, so this tells what the
    // user can use, however the window locks it.
    static bool enabled(QWidget& window, const char* name)
    {
        auto* w = window.findChild<QWidget*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w && w->isEnabled();
    }
    // Full path of the script the test works with; it stays empty until a helper or the test saves
    // one.
    QString script;
};

TEST_F(MacroRun, AScriptRunsUnattendedAndStoresEachStepInItsOwnFile)
{
    start();
    QWidget& window = openMacroWindow();
    openScript(window);
    if (HasFatalFailure())
        return;
    // The click only starts the macro. The steps move on when the simulated clock is advanced, so
    // the checks that follow see the window at the very beginning of the run.
    click(window, "Cmd_运行");
    EXPECT_TRUE(rig->messages.shown.empty()) << rig->lastMessage(); // saved: nothing asked
    // Editing is locked while the macro runs, but Stop and the step list stay usable.
    EXPECT_FALSE(enabled(window, "Cmd_运行"));
    EXPECT_FALSE(enabled(window, "Cmd_添加方法"));
    EXPECT_FALSE(enabled(window, "List_方法库"));
    EXPECT_TRUE(enabled(window, "Cmd_停止"));
    EXPECT_TRUE(enabled(window, "List_工作步骤"));

    // Collects each status text once when it changes. The condition of advanceUntil is evaluated
    // again as the clock goes on, so the same text would otherwise be added many times.
    QStringList statuses;
    bool closeRefused = false;
    const bool ended = rig->clock.advanceUntil(
        [&] {
            const QString now = text(window, "Text_状态");
            if (statuses.isEmpty() || statuses.back() != now) {
                statuses << now;
                // The close is tried while a technique is being run by the macro; it has to be
                // refused and leave the window on screen.
                if (now == QStringLiteral("运行工作步骤 1"))
                    closeRefused = !window.close() && window.isVisible();
            }
            return !runner(window).running();
        },
        600000);
    ASSERT_TRUE(ended) << statuses.join(u'|').toStdString();
    EXPECT_TRUE(closeRefused);
    // The disconnection of step 0 measures nothing, so no storing message follows it, while each
    // sweep is stored before the next step begins.
    const QStringList want = {QStringLiteral("运行宏方法"), QStringLiteral("运行工作步骤 0"),
                              QStringLiteral("运行工作步骤 1"),
                              QStringLiteral("存储数据文件：") + stepFile(1, "线性扫描循环伏安法"),
                              QStringLiteral("运行工作步骤 2"),
                              QStringLiteral("存储数据文件：") + stepFile(2, "线性扫描循环伏安法"),
                              QStringLiteral("编辑宏方法脚本")};
    EXPECT_EQ(statuses, want);
    // The final notice is the only message of the whole run: a question at any step would have
    // stopped an unattended macro.
    ASSERT_EQ(rig->messages.shown.size(), 1u) << rig->lastMessage();
    EXPECT_EQ(rig->messages.shown[0].text, macro::kMacroDone);
    EXPECT_TRUE(enabled(window, "Cmd_运行"));
    EXPECT_TRUE(enabled(window, "Cmd_添加方法"));
    EXPECT_EQ(dataFiles(), (QStringList{QStringLiteral("两次循环_001_线性扫描循环伏安法.kv8"),
                                        QStringLiteral("两次循环_002_线性扫描循环伏安法.kv8")}));

    // Each file holds its own step: rate, vertices and curve.
    struct Opened {
        float rate, first, second;
        std::vector<float> y;
    };
    // Opens the file through the main menu and copies the values out, because the next opening
    // overwrites the same globals. The point count is held between zero and the size of the trace,
    // so the copied range stays inside it.
    auto reopen = [&](const QString& path) {
        chooser.answers = {path};
        rig->w.runMenuCommand(QStringLiteral("menu_FileOpen"));
        const auto& y = rig->exp().work.gWorkY;
        const auto n = static_cast<std::size_t>(std::max(gTechnicPara.plptwork, 0));
        return Opened{gTechnicPara.piRatioScan, gTechnicPara.piEvFinal, gTechnicPara.piEvInit,
                      std::vector<float>(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(std::min(n, y.size())))};
    };
    const Opened one = reopen(stepFile(1, "线性扫描循环伏安法"));
    const Opened two = reopen(stepFile(2, "线性扫描循环伏安法"));
    // Still only the notice from the end of the macro, so neither opening raised a message.
    EXPECT_TRUE(rig->messages.shown.size() == 1u) << rig->lastMessage();
    EXPECT_FLOAT_EQ(one.rate, 0.5f);
    // For step 1 these are the library's vertices, which the script left alone. Step 2 set its
    // own, 0.5 and -0.1 V, so files stored under each other's names would show here.
    EXPECT_FLOAT_EQ(one.first, 0.6f);
    EXPECT_FLOAT_EQ(one.second, -0.2f);
    EXPECT_FLOAT_EQ(two.rate, 0.25f);
    EXPECT_FLOAT_EQ(two.first, 0.5f);
    EXPECT_FLOAT_EQ(two.second, -0.1f);
    EXPECT_GT(one.y.size(), 100u);
    EXPECT_GT(two.y.size(), 100u);
    // Guards against the second file being stored with the points of the first, which its
    // parameters alone would not reveal.
    EXPECT_NE(one.y, two.y);
}

TEST_F(MacroRun, TheMainStopOnlyBringsTheMacroForwardUntilTheMacroIsStopped)
{
    start();
    QWidget& window = openMacroWindow();
    openScript(window);
    if (HasFatalFailure())
        return;
    click(window, "Cmd_运行");
    // Waits for the first sweep to be really running. Step 0 is only the disconnection, so there
    // would be no technique to stop before that.
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return runner(window).step() == 1 && rig->w.pub.run.f_Running; }, 60000));
    window.hide(); // the user looks at the graph
    // While the macro runs, the main Stop leaves the technique alone and brings the hidden macro
    // window back with the focus on its own Stop button.
    rig->w.runMenuCommand(QStringLiteral("menu_Stop"));
    EXPECT_TRUE(rig->w.pub.run.f_Running);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(QStringLiteral("Cmd_停止")));

    click(window, "Cmd_停止");
    EXPECT_FALSE(runner(window).running());
    EXPECT_TRUE(rig->w.pub.run.f_Running); // the technique goes on
    EXPECT_TRUE(enabled(window, "Cmd_运行"));
    // With the macro ended, the same menu command now stops the technique.
    rig->w.runMenuCommand(QStringLiteral("menu_Stop"));
    EXPECT_FALSE(rig->w.pub.run.f_Running);
    // Gives a late save or a next step the time to show itself; a stopped macro must store nothing
    // and report no completion.
    rig->clock.advance(10000);
    EXPECT_TRUE(dataFiles().isEmpty()) << dataFiles().join(u' ').toStdString();
    EXPECT_FALSE(rig->messages.sawText(macro::kMacroDone));
}

TEST_F(MacroRun, AStartTheInstrumentDoesNotAnswerStopsTheMacro)
{
    start();
    QWidget& window = openMacroWindow();
    openScript(window);
    if (HasFatalFailure())
        return;
    click(window, "Cmd_运行");
    // The cable is pulled only after step 1 has been reached, so the disconnection step passes
    // normally and the start of the sweep is what gets no answer.
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return runner(window).step() == 1; }, 60000));
    rig->sim.pullCable();
    // The macro has to end by itself once the instrument stays silent; nobody presses Stop here.
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 120000));
    ASSERT_EQ(rig->messages.shown.size(), 1u) << rig->lastMessage();
    EXPECT_TRUE(rig->messages.shown[0].text.startsWith(QStringLiteral("电化学工作站仪器未联机！")));
    EXPECT_FALSE(rig->w.pub.run.f_Running);
    EXPECT_TRUE(enabled(window, "Cmd_运行"));
    EXPECT_TRUE(enabled(window, "Cmd_删除工作步骤"));
    EXPECT_EQ(text(window, "Text_状态"), QStringLiteral("编辑宏方法脚本"));
    // More time passes to show that the macro neither tries again nor goes on to step 2: there is
    // still one message and no file.
    rig->clock.advance(10000);
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_EQ(rig->messages.shown.size(), 1u);
}

TEST_F(MacroRun, ATafelStepMeasuresTheOpenCircuitFirstAndSweepsAroundIt)
{
    start();
    QWidget& window = openMacroWindow();
    // 2 s of monitoring, then ±0.1 V about the potential found at 0.01 V/s.
    saveOneStep(window, 101, {{1, 2.0f}, {3, 1.0f}, {6, 0.01f}, {7, 0.001f}, {8, 0.0f}});
    click(window, "Cmd_运行");
    // The macro reaches phase 1 when the monitoring is over and the potential has been found,
    // before the sweep begins.
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return runner(window).phase() == 1; }, 60000));
    // The countdown window exists but stays hidden in a macro. Its labels are still filled, so
    // they can be read to follow the monitoring.
    QWidget* countdown = rig->w.windows.window(QStringLiteral("frm监测开路电位"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(text(*countdown, "Label_倒计时"), QStringLiteral("正在监测开路电位，倒计时： 0"));
    // Kept before the sweep starts, since the limits checked at the end are worked out from it.
    const float openE = runner(window).mOpenE;
    EXPECT_EQ(text(*countdown, "Label_OpenE"), QStringLiteral("开路电位(V) = ") + formatPicture(openE, QStringLiteral("0.000###")));
    // The monitoring has to be switched off, with no display form left registered, before the
    // sweep uses the instrument.
    EXPECT_FALSE(rig->w.pub.run.gMonitorOpenE);
    EXPECT_EQ(rig->globals.gOcpDisplayForm, nullptr);

    // The step asks for no range of its own, and the Tafel dialog was never opened: its
    // automatic range is ticked as the form is designed, so the sweep ranges automatically.
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return rig->w.pub.run.f_Running && gTechnicPara.plptwork > 0; }, 60000))
        << rig->lastMessage();
    EXPECT_TRUE(rig->w.pub.run.mAutoRange);
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 600000));
    EXPECT_TRUE(rig->messages.sawText(macro::kMacroDone)) << rig->lastMessage();
    // The limits lie around the measured potential: if 0.2 V were found, the sweep would go from
    // 0.1 to 0.3 V.
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, openE - 0.1f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, openE + 0.1f);
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("两次循环_000_塔菲尔图.kv8")});
}

// The step files' names are the program's own: a link planted at the next one's name is
// replaced by the step's file, and the file it pointed to keeps what it held.
TEST_F(MacroRun, ALinkAtAStepFilesNameIsReplacedNotWrittenThrough)
{
    start();
    QWidget& window = openMacroWindow();
    saveOneStep(window, 13, {{1, 1.0f}, {5, 0.5f}, {6, 0.004f}, {7, 2.0f}, {8, 0.0f}});
    // The file the link points to. It holds four bytes, so writing through the link would both
    // change its content and be easy to see.
    const QString victim = file(QStringLiteral("别处.txt"));
    ASSERT_TRUE(writeFile(victim, "keep"));
    // The single step has index 0, so this is exactly the name the run will store under.
    const QString planted = stepFile(0, "线性扫描循环伏安法");
    ASSERT_TRUE(QFile::link(victim, planted));

    click(window, "Cmd_运行");
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 600000));
    EXPECT_TRUE(rig->messages.sawText(macro::kMacroDone)) << rig->lastMessage();
    QFile target(victim);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("keep"));
    // isSymLink looks at the name itself while size follows a link, so the size speaks for the
    // stored file only once the link is known to be gone.
    const QFileInfo stored(planted);
    EXPECT_FALSE(stored.isSymLink());
    EXPECT_GT(stored.size(), 8192);
}

// The user composes a script in the window, sets its steps' values in the step dialog,
// saves it, reads it back and runs it.
// What the graph shows of a live run: the window, the current range and the pixels that
// are neither the background nor the curve (axes, grid, tick labels).
struct LiveGraph {
    float xCenter = 0, xScale = 0, yCenter = 0, yScale = 0;
    // In amperes: the run starts at 0.001, which is 1 mA.
    float range = 0;
    int framePixels = 0;
};

// The graph after the first batches of a run whose automatic range has moved from the
// 1 mA it started with to the range of the quiet current.
LiveGraph watchLiveRun(ProgramRig& p)
{
    // 300 samples lie within the first segment: at a sampling interval of 0.001 V they cover 0.3 V
    // of the 0.8 V between the vertices. The function returns a value, so it can use only EXPECT,
    // and its callers have to check HasFailure.
    EXPECT_TRUE(p.clock.advanceUntil([&] { return p.w.pub.run.f_Running && gTechnicPara.plptwork >= 300; }, 120000))
        << p.lastMessage();
    const QImage& image = p.plot.surfaces().P1.image();
    // The bottom right corner is taken as background, which holds as long as nothing is drawn
    // there. The mask drops the alpha byte, so that colours are compared by red, green and blue
    // alone.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFFu;
    const QRgb curve = toQRgb(p.plot.curveSlots().gSlotColor[0]) & 0xFFFFFFu;
    int frame = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
            // The comparison adds one for a pixel of any other colour and zero otherwise.
            frame += c != background && c != curve;
        }
    const ViewWindow& v = p.view();
    return {v.mDispXCenter, v.mDispXScale, v.mDispYCenter, v.mDispYScale, gTechnicPara.piIaScale, frame};
}

// A cyclic voltammogram of the library, started by a one-step macro, draws its live graph
// as the same voltammogram started from the menu: the whole sweep with its axes, and the
// window of the range the automatic ranging chose.
TEST_F(MacroRun, AOneStepCyclicVoltammogramShowsTheGraphAsTheMenuRunDoes)
{
    start();
    {
        // The inner block ends the use of the window reference before the rig is reset below.
        QWidget& window = openMacroWindow();
        // The library's values are left as they are, so the menu run further down has to enter the
        // same ones by hand.
        auto table = std::make_unique<macro::MacroSteps>();
        table->appendFromLibrary(macro::macroLibrary(), 13);
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
        script = file(QStringLiteral("宏/一次循环.kvnscr"));
        ASSERT_TRUE(writeFile(script, macro::writeMacroScript(*table, script, QDateTime::currentDateTime())));
        chooser.answers = {script};
        click(window, "Cmd_打开宏方法脚本文件");
        click(window, "Cmd_运行");
    }
    const LiveGraph macroRun = watchLiveRun(*rig);
    // HasFailure and not HasFatalFailure, because watchLiveRun reports with EXPECT, which is not
    // fatal.
    if (HasFailure())
        return;
    // The first program is stopped and released before the second is built, as both use the same
    // global parameters.
    click(*rig->w.windows.window(QStringLiteral("frm宏方法")), "Cmd_停止");
    rig.reset();

    ProgramRig menu;
    menu.chooseTechnique(13);
    // Sweeps between -0.2 and 0.6 V at 0.01 V/s, the highest rate at which the dialog allows the
    // automatic range that is ticked here.
    menu.confirmParameters({{1, "5"}, {2, "-0.2"}, {3, "0.6"}, {4, "-0.2"}, {5, "0.01"}, {6, "0.001"}, {7, "6"}},
                           {{"Check_自动量程", "1"}});
    menu.w.runMenuCommand(QStringLiteral("menu_Run"));
    const LiveGraph menuRun = watchLiveRun(menu);
    if (HasFailure())
        return;
    menu.w.runMenuCommand(QStringLiteral("menu_Stop"));

    for (const auto& [name, g] : {std::pair{"macro", macroRun}, std::pair{"menu", menuRun}}) {
        SCOPED_TRACE(name);
        EXPECT_GT(g.framePixels, 1000) << "axes, grid and tick labels";
        EXPECT_LT(g.range, 0.001f) << "the automatic range moved down from 1 mA";
        // The centre is (-0.2 + 0.6) / 2 = 0.2 V and the width 0.6 - (-0.2) = 0.8 V: the window
        // spans the whole sweep although only a part of it has been measured.
        EXPECT_FLOAT_EQ(g.xCenter, 0.2f);
        EXPECT_FLOAT_EQ(g.xScale, 0.8f);
        EXPECT_FLOAT_EQ(g.yCenter, 0.0f);
        // The height runs from minus to plus the range, so a range of 0.00001 A gives a window of
        // 0.00002 A around zero.
        EXPECT_FLOAT_EQ(g.yScale, 2 * g.range) << "the window follows the range";
    }
    EXPECT_EQ(macroRun.range, menuRun.range);
    // The frame pixels may differ by a tenth of the menu run's count; axes missing from one of the
    // graphs would go far beyond that.
    EXPECT_NEAR(macroRun.framePixels, menuRun.framePixels, menuRun.framePixels / 10);
}

struct MacroEditing : MacroRun {
    // Setting the current row sends the same signals as a click on the row, so the window follows
    // the selection.
    void select(QWidget& window, const char* list, int row)
    {
        auto* box = window.findChild<QListWidget*>(QString::fromUtf8(list));
        ASSERT_NE(box, nullptr) << list;
        box->setCurrentRow(row);
    }
    // 修改参数 on step `step`; `act` plays the user in frm宏设参 once it is up.
    void editStep(QWidget& window, int step, const std::function<void(QWidget&)>& act)
    {
        select(window, "List_工作步骤", step);
        bool acted = false;
        // The timer has to be set before the click: the click opens a modal dialog and returns
        // only after it closes. The dialog's own event loop runs this function, so the locals
        // captured by reference are still alive.
        QTimer::singleShot(0, &window, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frm宏设参"));
            acted = true;
            act(*dialog);
            // A dialog left open by the action is closed here, as otherwise the click below would
            // never return.
            if (dialog->isVisible())
                dialog->close();
        });
        click(window, "Cmd_修改参数");
        // Fails if no dialog came up, in which case the action would have been left out without a
        // trace.
        EXPECT_TRUE(acted);
    }
    // The value box of the row that shows this parameter, typed into.
    static void type(QWidget& dialog, const char* name, const char* text)
    {
        // Name labels and value boxes are paired by the number in their object names. Hidden rows
        // are skipped, because a label may keep a name while its row is not in use.
        for (int i = 1; i < 16; ++i) {
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label_Name(%1)").arg(i));
            if (label && label->isVisible() && label->text() == QString::fromUtf8(name)) {
                auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("Text_参数值(%1)").arg(i));
                ASSERT_NE(box, nullptr);
                // Selecting everything and then inserting replaces the old value and passes
                // through the box's validator, as typing does; setText would bypass it.
                box->setFocus();
                box->selectAll();
                box->insert(QString::fromUtf8(text));
                return;
            }
        }
        ADD_FAILURE() << "no row " << name;
    }
    // A fast cyclic sweep: ranging by hand, which the dialog asks for on the first OK.
    void setFastSweep(QWidget& window, int step, const char* rate)
    {
        editStep(window, step, [&](QWidget& dialog) {
            type(dialog, "静置时间", "1");
            type(dialog, "扫描速率", rate);
            type(dialog, "采样间隔", "0.004");
            type(dialog, "扫描段数", "2");
            type(dialog, "自动调整量程", "1");
            // With a rate above 0.01 V/s the first OK is refused: the dialog stays open and sets
            // the automatic range back to 0. The second OK then accepts the values.
            click(dialog, "Cmd_确定");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Text_参数值(8)"))->text(), QStringLiteral("0"));
            click(dialog, "Cmd_确定");
            EXPECT_FALSE(dialog.isVisible());
        });
    }
    // Counts exact matches since the messages were last cleared, so repeated calls of setFastSweep
    // add up.
    int shownCount(const QString& text) const
    {
        return static_cast<int>(std::count_if(rig->messages.shown.begin(), rig->messages.shown.end(),
                                              [&](const auto& m) { return m.text == text; }));
    }
};

TEST_F(MacroEditing, AScriptComposedAndSetInTheWindowIsSavedReadBackAndRun)
{
    start();
    QWidget& window = openMacroWindow();
    // Selects the library method that the two clicks below add; they become steps 1 and 2 after
    // the disconnection.
    select(window, "List_方法库", 5); // 线性扫描循环伏安法
    click(window, "Cmd_添加方法");
    click(window, "Cmd_添加方法");
    const QStringList three = {QStringLiteral("断开电极等待"), QStringLiteral("线性扫描循环伏安法"),
                               QStringLiteral("线性扫描循环伏安法")};
    EXPECT_EQ(items(window, "List_工作步骤"), three);
    // The step added last is the selected one, so it moves from 2 to 1 and back. The two sweeps
    // have the same name and the list looks alike either way; only the label shows the move.
    click(window, "Cmd_上移");
    EXPECT_EQ(text(window, "Label_工作步骤"), QStringLiteral("工作步骤 = 1"));
    click(window, "Cmd_下移");
    EXPECT_EQ(text(window, "Label_工作步骤"), QStringLiteral("工作步骤 = 2"));
    EXPECT_EQ(items(window, "List_工作步骤"), three);

    setFastSweep(window, 1, "0.05");
    EXPECT_EQ(shownCount(macro::kAutoRangeTooFast), 1);
    const QStringList params = items(window, "List_参数");
    // The first line names the method, so the line at index 5 is parameter 5 and so on for the
    // other nine-parameter positions.
    ASSERT_EQ(params.size(), 10);
    EXPECT_EQ(params[5], macro::macroParamLine(QStringLiteral("扫描速率"), 0.05f));
    EXPECT_EQ(params[6], macro::macroParamLine(QStringLiteral("采样间隔"), 0.004f));
    EXPECT_EQ(params[7], macro::macroParamLine(QStringLiteral("扫描段数"), 2));
    EXPECT_EQ(params[8], macro::macroParamLine(QStringLiteral("自动调整量程"), 0));
    setFastSweep(window, 2, "0.5");
    EXPECT_EQ(shownCount(macro::kAutoRangeTooFast), 2);
    EXPECT_EQ(items(window, "List_参数")[5], macro::macroParamLine(QStringLiteral("扫描速率"), 0.5f));
    const auto edited = std::make_unique<macro::MacroSteps>(steps(window));
    // The arguments are parameter and step. The different rates show that each dialog wrote to its
    // own step only.
    EXPECT_EQ(edited->value(5, 1), 0.05f);
    EXPECT_EQ(edited->value(5, 2), 0.5f);
    for (int step : {1, 2}) {
        EXPECT_EQ(edited->value(6, step), 0.004f);
        EXPECT_EQ(edited->value(7, step), 2.0f);
        EXPECT_EQ(edited->value(8, step), 0.0f);
    }

    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
    script = file(QStringLiteral("宏/两次循环.kvnscr"));
    chooser.answers = {script};
    click(window, "Cmd_存储宏方法脚本文件");
    ASSERT_TRUE(QFile::exists(script)) << rig->lastMessage();
    // The table is emptied so that the edited values must come back from the file.
    steps(window).clear();
    chooser.answers = {script};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_TRUE(steps(window) == *edited);
    EXPECT_EQ(items(window, "List_工作步骤"), three);

    // An edit, even one that changes nothing, is offered for saving before the run.
    select(window, "List_工作步骤", 0);
    click(window, "Cmd_上移");
    rig->messages.shown.clear();
    // No lets the run go on without saving. The step files still take their names from the script
    // saved before.
    rig->messages.answers = {MsgAnswer::No};
    click(window, "Cmd_运行");
    ASSERT_FALSE(rig->messages.shown.empty());
    EXPECT_EQ(rig->messages.shown[0].text, macro::kSaveQuestion);
    EXPECT_EQ(rig->messages.shown[0].title, macro::kSaveQuestionTitle);
    ASSERT_TRUE(runner(window).running());
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 600000));
    EXPECT_TRUE(rig->messages.sawText(macro::kMacroDone)) << rig->lastMessage();
    EXPECT_EQ(dataFiles(), (QStringList{QStringLiteral("两次循环_001_线性扫描循环伏安法.kv8"),
                                        QStringLiteral("两次循环_002_线性扫描循环伏安法.kv8")}));

    // Each file is opened again to show that the values set in the dialog reached the technique
    // and its stored data, under the number of the right step.
    for (const auto& [step, rate] : {std::pair{1, 0.05f}, std::pair{2, 0.5f}}) {
        SCOPED_TRACE(step);
        chooser.answers = {stepFile(step, "线性扫描循环伏安法")};
        rig->w.runMenuCommand(QStringLiteral("menu_FileOpen"));
        EXPECT_FLOAT_EQ(gTechnicPara.piRatioScan, rate);
        EXPECT_FLOAT_EQ(gTechnicPara.piEvIncrement, 0.004f);
        EXPECT_EQ(gTechnicPara.plnumsegment, 2);
        EXPECT_GT(gTechnicPara.plptwork, 100);
    }
}

// A name typed without the extension, as the save before a run asks for it: the file gets
// ".kvnscr", which the window shows and Open takes again.
TEST_F(MacroEditing, AScriptSavedUnderABareNameOpensAndRunsAgain)
{
    start();
    QWidget& window = openMacroWindow();
    select(window, "List_方法库", 5); // 线性扫描循环伏安法
    click(window, "Cmd_添加方法");
    setFastSweep(window, 1, "0.5");
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("宏")));
    script = file(QStringLiteral("宏/macro3.kvnscr"));
    // The chooser answers without the extension, while script holds the name the file should end
    // up with.
    chooser.answers = {file(QStringLiteral("宏/macro3"))};
    rig->messages.shown.clear();
    rig->messages.answers = {MsgAnswer::Yes};
    // The question, the save and the start of the run all happen within this click, so the files
    // can be checked before the clock moves.
    click(window, "Cmd_运行");
    ASSERT_FALSE(rig->messages.shown.empty());
    EXPECT_EQ(rig->messages.shown[0].text, macro::kSaveQuestion);
    EXPECT_TRUE(QFile::exists(script));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("宏/macro3"))));
    EXPECT_EQ(text(window, "Text_文件名"), QStringLiteral("macro3.kvnscr"));
    EXPECT_EQ(rig->globals.config.gMacroScriptPath, script);
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 600000));
    EXPECT_TRUE(rig->messages.sawText(macro::kMacroDone)) << rig->lastMessage();

    // A copy of the steps as they ran, for comparison after the table has been emptied and read
    // from the file.
    const auto saved = std::make_unique<macro::MacroSteps>(steps(window));
    steps(window).clear();
    rig->messages.shown.clear();
    chooser.answers = {script};
    click(window, "Cmd_打开宏方法脚本文件");
    EXPECT_FALSE(rig->messages.sawText(macro::kNotAScript)) << rig->lastMessage();
    EXPECT_TRUE(steps(window) == *saved);
    EXPECT_EQ(items(window, "List_工作步骤").size(), 2);
    click(window, "Cmd_运行");
    EXPECT_FALSE(rig->messages.sawText(macro::kSaveQuestion)); // read, so nothing to save
    ASSERT_TRUE(rig->clock.advanceUntil([&] { return !runner(window).running(); }, 600000));
    EXPECT_TRUE(rig->messages.sawText(macro::kMacroDone)) << rig->lastMessage();
    // The macro ran twice under one script name, so the second run's file has taken the place of
    // the first and only one is left.
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("macro3_001_线性扫描循环伏安法.kv8")});
}

} // namespace
} // namespace kvn::app::test
