// The macro window offscreen: its controls by name and caption, and what a fresh window shows.
#include "core/run_state.h"
#include "core/user_messages.h"
#include "macro/macro_step_dialog_window.h"
#include "macro/macro_window.h"
#include "core/virtual_clock.h"
#include "qt_application.h"
#include "recording_host.h"
#include "script_fixture.h"
#include "whole_controls.h"

#include <QAbstractButton>
#include <QColor>
#include <QPalette>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvn::macro {
namespace {

QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

struct Window : ::testing::Test {
    Window()
    {
        qputenv("KVN7720_HOME", home.path().toUtf8());
        FileChooser::setCurrent(&chooser);
        UserMessages::setCurrent(&messages);
    }
    ~Window() override
    {
        UserMessages::setCurrent(nullptr);
        FileChooser::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    template <typename W>
    W* child(const char* name)
    {
        W* w = window.findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Presses 修改参数; `act` plays the user in the dialog once it is up.
    void withStepDialog(const std::function<void(MacroStepDialogWindow&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = dynamic_cast<MacroStepDialogWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        child<QAbstractButton>("Cmd_修改参数")->click();
        EXPECT_TRUE(acted);
    }
    // Each method of the library added as a step and its step dialog opened as the user sees it.
    void forEveryLibraryStep(const std::function<void(MacroStepDialogWindow&)>& check)
    {
        window.show();
        auto* library = child<QListWidget>("List_方法库");
        ASSERT_GT(library->count(), 0);
        for (int method = 0; method < library->count(); ++method) {
            SCOPED_TRACE(library->item(method)->text().toStdString());
            library->setCurrentRow(method);
            child<QAbstractButton>("Cmd_添加方法")->click();
            withStepDialog([&](MacroStepDialogWindow& dialog) {
                QApplication::processEvents();
                check(dialog);
            });
        }
    }
    static QLineEdit* valueBox(QWidget& dialog, int row)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("Text_参数值(%1)").arg(row));
    }
    static void type(QWidget& dialog, int row, const char* text)
    {
        QLineEdit* box = valueBox(dialog, row);
        ASSERT_NE(box, nullptr) << row;
        box->selectAll();
        box->insert(QString::fromUtf8(text));
    }

    QTemporaryDir home;
    ScriptedFileChooser chooser;
    ScriptedMessages messages;
    std::unique_ptr<MacroSteps> steps = std::make_unique<MacroSteps>();
    QString scriptPath;
    VirtualClock clock;
    test::RecordingHost host;
    MacroWindow window{*steps, scriptPath, {}, host, clock};
};

TEST_F(Window, EveryControlCarriesItsNameAndCaption)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("frm宏方法"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("宏方法"));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"Cmd_打开宏方法脚本文件", "打开宏方法脚本文件"}, {"Cmd_存储宏方法脚本文件", "存储宏方法脚本文件"},
        {"Cmd_添加方法", "添加方法 ->"}, {"Cmd_删除工作步骤", "删除"}, {"Cmd_上移", "上移"}, {"Cmd_下移", "下移"},
        {"Cmd_修改参数", "修改参数"}, {"Cmd_运行", "运行"}, {"Cmd_停止", "停止"}, {"Cmd_返回", "返回"},
    };
    for (const auto& b : buttons)
        if (auto* w = child<QAbstractButton>(b.name)) {
            EXPECT_EQ(w->text(), QString::fromUtf8(b.caption)) << b.name;
        }
    const struct {
        const char* name;
        const char* caption;
    } labels[] = {{"Label_文件夹", "文件夹"}, {"Label_文件名", "文件名"}, {"Label_方法库", "方法库"},
                  {"Label_工作步骤", "工作步骤"}, {"Label3", "参数"}};
    for (const auto& l : labels)
        if (auto* w = child<QLabel>(l.name)) {
            EXPECT_EQ(w->text(), QString::fromUtf8(l.caption)) << l.name;
        }
    for (auto [name, caption] : {std::pair{"Frame_文件操作", "文件操作"}, std::pair{"Frame1", "编辑脚本"}})
        if (auto* w = child<QGroupBox>(name)) {
            EXPECT_EQ(w->title(), QString::fromUtf8(caption)) << name;
        }
    for (const char* name : {"Text_状态", "Text_文件夹", "Text_文件名"})
        child<QLineEdit>(name);
    for (const char* name : {"List_方法库", "List_工作步骤", "List_参数"})
        child<QListWidget>(name);
    // Before it is shown the window has not loaded.
    EXPECT_EQ(child<QLineEdit>("Text_状态")->text(), QStringLiteral("状态"));
}

TEST_F(Window, AFreshWindowShowsTheLibraryAndOneStep)
{
    window.show();
    auto* library = child<QListWidget>("List_方法库");
    EXPECT_EQ(library->count(), 11);
    EXPECT_EQ(library->currentRow(), 0);
    EXPECT_EQ(library->item(0)->text(), QStringLiteral("断开电极等待"));
    EXPECT_EQ(items(child<QListWidget>("List_工作步骤")), QStringList{QStringLiteral("断开电极等待")});
    EXPECT_EQ(child<QLabel>("Label_工作步骤")->text(), QStringLiteral("工作步骤 = 0"));
    EXPECT_EQ(child<QListWidget>("List_参数")->count(), 2);
    EXPECT_EQ(child<QListWidget>("List_参数")->currentRow(), 1);
    EXPECT_EQ(child<QLineEdit>("Text_状态")->text(), QStringLiteral("编辑宏方法脚本"));
    EXPECT_EQ(child<QLineEdit>("Text_文件夹")->text(), home.path());
    EXPECT_EQ(child<QLineEdit>("Text_文件名")->text(), QStringLiteral("宏方法_未命名"));
    EXPECT_EQ(steps->count(), 1);
}

TEST_F(Window, OpeningThroughTheButtonAndClickingAStep)
{
    window.show();
    const QString path = home.path() + QStringLiteral("/三步.kvnscr");
    ASSERT_TRUE(test::writeFile(path, test::threeStepScript()));
    chooser.answers = {path};
    child<QAbstractButton>("Cmd_打开宏方法脚本文件")->click();
    auto* stepList = child<QListWidget>("List_工作步骤");
    EXPECT_EQ(items(stepList).size(), 3);
    EXPECT_EQ(stepList->currentRow(), 0);
    EXPECT_EQ(child<QLineEdit>("Text_文件名")->text(), QStringLiteral("三步.kvnscr"));
    stepList->setCurrentRow(2);
    auto* params = child<QListWidget>("List_参数");
    EXPECT_EQ(child<QLabel>("Label_工作步骤")->text(), QStringLiteral("工作步骤 = 2"));
    ASSERT_EQ(params->count(), 8);
    EXPECT_EQ(params->item(0)->text(), QStringLiteral("电化学方法：恒流限压快速循环充放电"));

    // 返回 unloads it: the next show starts a new script; the table is the program's.
    child<QAbstractButton>("Cmd_返回")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(steps->count(), 3);
    window.show();
    EXPECT_EQ(items(stepList), QStringList{QStringLiteral("断开电极等待")});
    EXPECT_EQ(steps->count(), 1);
}

// While a macro runs the editor is locked and the window stays; 停止 gives it back.
TEST_F(Window, RunLocksTheEditorAndRefusesClosingUntilStopped)
{
    window.show();
    messages.answers = {MsgAnswer::No}; // the new script is not saved first
    child<QAbstractButton>("Cmd_运行")->click();
    EXPECT_EQ(child<QLineEdit>("Text_状态")->text(), kRunningStatus);
    for (const char* name : kEditorControls)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QWidget>("Cmd_运行")->isEnabled());
    EXPECT_TRUE(child<QWidget>("List_工作步骤")->isEnabled());
    auto* stop = child<QAbstractButton>("Cmd_停止");
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(stop->palette().color(QPalette::Button), QColor(0, 255, 255));
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());

    stop->click();
    EXPECT_EQ(child<QLineEdit>("Text_状态")->text(), kEditingStatus);
    for (const char* name : kEditorControls)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(window.close());
}

TEST_F(Window, TheEditingButtonsChangeTheStepsShown)
{
    window.show();
    auto* library = child<QListWidget>("List_方法库");
    auto* stepList = child<QListWidget>("List_工作步骤");
    library->setCurrentRow(5); // 线性扫描循环伏安法
    child<QAbstractButton>("Cmd_添加方法")->click();
    library->setCurrentRow(3); // 塔菲尔图
    child<QAbstractButton>("Cmd_添加方法")->click();
    EXPECT_EQ(items(stepList), (QStringList{QStringLiteral("断开电极等待"), QStringLiteral("线性扫描循环伏安法"),
                                            QStringLiteral("塔菲尔图")}));
    EXPECT_EQ(stepList->currentRow(), 2);
    EXPECT_EQ(child<QLabel>("Label_工作步骤")->text(), QStringLiteral("工作步骤 = 2"));
    EXPECT_EQ(child<QListWidget>("List_参数")->count(), 14);

    child<QAbstractButton>("Cmd_上移")->click();
    EXPECT_EQ(items(stepList)[1], QStringLiteral("塔菲尔图"));
    EXPECT_EQ(stepList->currentRow(), 1);
    EXPECT_EQ(steps->value(0, 1), 101.0f);
    child<QAbstractButton>("Cmd_下移")->click();
    EXPECT_EQ(items(stepList)[2], QStringLiteral("塔菲尔图"));
    EXPECT_EQ(stepList->currentRow(), 2);

    child<QAbstractButton>("Cmd_删除工作步骤")->click();
    EXPECT_EQ(items(stepList).size(), 2);
    EXPECT_EQ(stepList->currentRow(), 1);
    EXPECT_EQ(child<QListWidget>("List_参数")->count(), 10);
    for (int i = 0; i < 2; ++i)
        child<QAbstractButton>("Cmd_删除工作步骤")->click();
    EXPECT_EQ(stepList->count(), 0);
    EXPECT_EQ(child<QListWidget>("List_参数")->count(), 0);
    EXPECT_EQ(steps->count(), 0);
}

// Whenever the window comes forward it is at normal size in the top left corner, 停止 in focus.
TEST_F(Window, ActivatingPutsTheWindowTopLeftWithTheStopInFocus)
{
    window.move(200, 150);
    window.showMaximized();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.pos(), window.screen()->geometry().topLeft());
    EXPECT_EQ(window.focusWidget(), child<QWidget>("Cmd_停止"));
    window.move(300, 300);
    child<QWidget>("List_方法库")->setFocus();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(window.pos(), window.screen()->geometry().topLeft());
    EXPECT_EQ(window.focusWidget(), child<QWidget>("Cmd_停止"));
}

TEST_F(Window, TheStepDialogShowsTheSelectedStepAndStoresOnOk)
{
    window.show();
    child<QListWidget>("List_方法库")->setCurrentRow(4); // 线性扫描伏安法
    child<QAbstractButton>("Cmd_添加方法")->click();
    ASSERT_EQ(child<QListWidget>("List_工作步骤")->currentRow(), 1);
    withStepDialog([&](MacroStepDialogWindow& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frm宏设参"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改参数"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label_电化学方法名称"))->text(),
                  QStringLiteral("电化学方法：线性扫描伏安法"));
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("参数"));
        for (int i = 0; i < 16; ++i) {
            const bool shown = i >= 1 && i <= 7;
            auto* name = dialog.findChild<QLabel*>(QStringLiteral("Label_Name(%1)").arg(i));
            auto* remark = dialog.findChild<QLabel*>(QStringLiteral("Label_备注(%1)").arg(i));
            ASSERT_TRUE(name && remark && valueBox(dialog, i)) << i;
            EXPECT_EQ(name->isVisible(), shown) << i;
            EXPECT_EQ(valueBox(dialog, i)->isVisible(), shown) << i;
            EXPECT_EQ(remark->isVisible(), shown) << i;
        }
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label_Name(4)"))->text(), QStringLiteral("扫描速率"));
        EXPECT_EQ(valueBox(dialog, 4)->text(), QStringLiteral("0.01"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label_备注(4)"))->text(),
                  QStringLiteral("[0.000001 ~ 20000V/S]"));
        type(dialog, 4, "0.05");
        type(dialog, 7, "0.003");
        dialog.findChild<QAbstractButton*>(QStringLiteral("Cmd_确定"))->click();
        EXPECT_TRUE(dialog.isVisible()); // adjusted: it stays
        EXPECT_EQ(valueBox(dialog, 6)->text(), QStringLiteral("0"));
        EXPECT_EQ(valueBox(dialog, 7)->text(), QStringLiteral("0.005"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("Cmd_确定"))->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(steps->value(4, 1), 0.05f);
    EXPECT_EQ(steps->value(6, 1), 0.0f);
    EXPECT_EQ(steps->value(7, 1), 0.005f);
    const QStringList params = items(child<QListWidget>("List_参数"));
    ASSERT_EQ(params.size(), 8);
    EXPECT_EQ(params[4], macroParamLine(QStringLiteral("扫描速率"), 0.05f));
    EXPECT_EQ(params[7], macroParamLine(QStringLiteral("电流量程"), 0.005f));

    // Cancel, after typing, leaves the step.
    const auto before = std::make_unique<MacroSteps>(*steps);
    withStepDialog([&](MacroStepDialogWindow& dialog) {
        type(dialog, 1, "99");
        dialog.findChild<QAbstractButton*>(QStringLiteral("Cmd_取消"))->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(*steps == *before);
}

// Every step of the method library: each value box of the step dialog shows the longest value
// a step takes ("-0.00001", "1280000") and the value it holds whole, in the box's own font.
TEST_F(Window, EveryValueBoxOfTheStepDialogShowsItsValueWhole)
{
    forEveryLibraryStep([&](MacroStepDialogWindow& dialog) {
        int checked = 0;
        for (int i = 0; i < 16; ++i) {
            QLineEdit* box = valueBox(dialog, i);
            ASSERT_NE(box, nullptr) << i;
            if (!box->isVisible())
                continue;
            ++checked;
            // The room for text inside the box's frame and margins.
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
            const int room = box->width() - 2 * frame - 4 - box->textMargins().left() - box->textMargins().right();
            for (const QString& text : {QStringLiteral("-0.00001"), QStringLiteral("1280000"), box->text()})
                EXPECT_GE(room, box->fontMetrics().horizontalAdvance(text)) << i << " " << text.toStdString();
        }
        // A method with parameters shows their boxes; the waiting step has one.
        EXPECT_GT(checked, 0);
    });
}

// Every step of the method library: the step dialog shows each of its rows whole, the range
// remarks ("[-12.8 ~ +12.8V]", "[0.000000005A ~ 0.5A]") among them.
TEST_F(Window, EveryControlOfTheStepDialogShowsWhole)
{
    forEveryLibraryStep([](MacroStepDialogWindow& dialog) {
        EXPECT_EQ(kvn::test::wholeControlFaults(&dialog).join(QLatin1Char('\n')).toStdString(), "");
    });
}

// While a macro runs, 修改参数 is disabled and opens nothing.
TEST_F(Window, ALockedEditorCannotOpenTheStepDialog)
{
    window.show();
    messages.answers = {MsgAnswer::No};
    child<QAbstractButton>("Cmd_运行")->click();
    ASSERT_TRUE(window.runner().running());
    bool opened = false;
    QTimer::singleShot(0, &window, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    child<QAbstractButton>("Cmd_修改参数")->click();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(window.findChild<MacroStepDialogWindow*>());
    child<QAbstractButton>("Cmd_停止")->click();
}

// The countdown hides itself once it has run out, which ends the program's modal wait;
// closing it early ends the countdown.
TEST_F(Window, TheCountdownWindowFollowsItsCountdown)
{
    MacroCountdown countdown;
    MacroCountdownWindow shown(countdown);
    EXPECT_EQ(shown.objectName(), QStringLiteral("frm监测开路电位"));
    countdown.mMonitorTime = 1;
    countdown.Form_Load();
    shown.show();
    auto* time = shown.findChild<QLabel*>(QStringLiteral("Label_倒计时"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), QStringLiteral("正在监测开路电位，倒计时： 1"));
    RunState run;
    run.gOpenCircuitE = 0.5f;
    float openE = 0;
    countdown.倒计时触发(run, openE);
    EXPECT_TRUE(shown.isVisible());
    countdown.倒计时触发(run, openE);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(shown.findChild<QLabel*>(QStringLiteral("Label_OpenE"))->text(), QStringLiteral("开路电位(V) = 0.500"));

    countdown.mMonitorTime = 5;
    countdown.Form_Load();
    shown.show();
    shown.close();
    EXPECT_FALSE(countdown.open());
}

} // namespace
} // namespace kvn::macro
