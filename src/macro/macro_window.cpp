/*
 * Puts the macro editor and the open-circuit countdown on the screen as Qt widgets, while their
 * state lives in plain model objects. In the editor, a button click goes to the form or the
 * runner, which change the model, and refresh() then copies the whole model back into the widgets.
 * The lists report row changes the same way, but are filled with their signals blocked so that a
 * refresh does not start another. A load flag decides whether a show starts the form afresh or
 * just brings it forward. The countdown window is driven from the other side, by the change
 * callback it installs in its model.
 */
#include "macro/macro_window.h"

#include "core/user_messages.h"
#include "macro/macro_step_dialog_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn::macro {

namespace {

// Hands back the pointer it was given, so a control can be named within the expression that
// creates it. The names matter beyond display: refresh() finds the controls to lock by them.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// Brings a list widget in line with its model. The items are rebuilt only when their texts or
// order differ, so an unchanged list is not emptied and filled again at each refresh.
void fill(QListWidget* box, const ListBox& model)
{
    // Clearing, filling and selecting would each be able to emit currentRowChanged; for the step
    // list its handler calls refresh(), which would come back here in the middle of the update.
    const QSignalBlocker block(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->item(i)->text();
    if (shown != model.items) {
        box->clear();
        box->addItems(model.items);
    }
    // Set even when the items stayed, since the selection can move on its own; -1 leaves no row
    // current.
    box->setCurrentRow(model.ListIndex);
}

} // namespace

// Builds the controls and their connections; the lists stay empty until the first show loads the
// form. The runner is constructed from mForm, so mForm must stay declared before mRunner in the
// class.
MacroWindow::MacroWindow(MacroSteps& steps, QString& scriptPath, MacroForm::Services services, MacroRunHost& host,
                         Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), mForm(steps, scriptPath, std::move(services)), mRunner(mForm, host, clock)
{
    setObjectName(QStringLiteral("frm宏方法"));
    setWindowTitle(QStringLiteral("宏方法"));
    auto* top = new QVBoxLayout(this);

    mStatus = named(new QLineEdit(QStringLiteral("状态"), this), "Text_状态");
    mStatus->setReadOnly(true);
    top->addWidget(mStatus);

    auto* files = named(new QGroupBox(QStringLiteral("文件操作"), this), "Frame_文件操作");
    auto* fileGrid = new QGridLayout(files);
    fileGrid->addWidget(named(new QLabel(QStringLiteral("文件夹"), files), "Label_文件夹"), 0, 0);
    mFolder = named(new QLineEdit(QStringLiteral("文件夹"), files), "Text_文件夹");
    mFolder->setReadOnly(true);
    fileGrid->addWidget(mFolder, 0, 1);
    fileGrid->addWidget(named(new QLabel(QStringLiteral("文件名"), files), "Label_文件名"), 1, 0);
    mFileName = named(new QLineEdit(QStringLiteral("文件名"), files), "Text_文件名");
    mFileName->setReadOnly(true);
    fileGrid->addWidget(mFileName, 1, 1);
    auto button = [](QWidget* parent, const char* name, const QString& caption) {
        return named(new QPushButton(caption, parent), name);
    };
    QPushButton* open = button(files, "Cmd_打开宏方法脚本文件", QStringLiteral("打开宏方法脚本文件"));
    QPushButton* save = button(files, "Cmd_存储宏方法脚本文件", QStringLiteral("存储宏方法脚本文件"));
    fileGrid->addWidget(open, 0, 2);
    fileGrid->addWidget(save, 1, 2);
    top->addWidget(files);

    auto* edit = named(new QGroupBox(QStringLiteral("编辑脚本"), this), "Frame1");
    auto* editRow = new QHBoxLayout(edit);
    auto column = [editRow] {
        auto* c = new QVBoxLayout;
        editRow->addLayout(c);
        return c;
    };
    QVBoxLayout* libraryColumn = column();
    libraryColumn->addWidget(named(new QLabel(QStringLiteral("方法库"), edit), "Label_方法库"));
    mLibrary = named(new QListWidget(edit), "List_方法库");
    libraryColumn->addWidget(mLibrary);
    QPushButton* add = button(edit, "Cmd_添加方法", QStringLiteral("添加方法 ->"));
    libraryColumn->addWidget(add);

    QVBoxLayout* stepColumn = column();
    mStepLabel = named(new QLabel(QStringLiteral("工作步骤"), edit), "Label_工作步骤");
    stepColumn->addWidget(mStepLabel);
    mStepList = named(new QListWidget(edit), "List_工作步骤");
    stepColumn->addWidget(mStepList);
    auto* stepButtons = new QHBoxLayout;
    QPushButton* remove = button(edit, "Cmd_删除工作步骤", QStringLiteral("删除"));
    QPushButton* up = button(edit, "Cmd_上移", QStringLiteral("上移"));
    QPushButton* down = button(edit, "Cmd_下移", QStringLiteral("下移"));
    stepButtons->addWidget(remove);
    stepButtons->addWidget(up);
    stepButtons->addWidget(down);
    stepColumn->addLayout(stepButtons);

    QVBoxLayout* paramColumn = column();
    paramColumn->addWidget(named(new QLabel(QStringLiteral("参数"), edit), "Label3"));
    mParams = named(new QListWidget(edit), "List_参数");
    // Room for 26 ideographic spaces (U+3000), measured in the list's own font, so the width
    // follows the font instead of a fixed pixel count.
    mParams->setMinimumWidth(mParams->fontMetrics().horizontalAdvance(QString(26, QChar(0x3000))));
    paramColumn->addWidget(mParams);
    QPushButton* params = button(edit, "Cmd_修改参数", QStringLiteral("修改参数"));
    paramColumn->addWidget(params);
    top->addWidget(edit);

    auto* actions = new QHBoxLayout;
    mRun = button(this, "Cmd_运行", QStringLiteral("运行"));
    QPushButton* stop = mStop = button(this, "Cmd_停止", QStringLiteral("停止"));
    QPushButton* back = button(this, "Cmd_返回", QStringLiteral("返回"));
    actions->addWidget(mRun);
    actions->addWidget(stop);
    actions->addWidget(back);
    top->addLayout(actions);

    connect(open, &QPushButton::clicked, this, [this] {
        mForm.Cmd_打开宏方法脚本文件_Click(FileChooser::current(), UserMessages::current());
        refresh();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        mForm.Cmd_存储宏方法脚本文件_Click(FileChooser::current(), UserMessages::current());
        refresh();
    });
    connect(back, &QPushButton::clicked, this, [this] { Cmd_返回_Click(); });
    const std::pair<QPushButton*, void (MacroForm::*)()> edits[] = {{add, &MacroForm::Cmd_添加方法_Click},
                                                                   {remove, &MacroForm::Cmd_删除工作步骤_Click},
                                                                   {up, &MacroForm::Cmd_上移_Click},
                                                                   {down, &MacroForm::Cmd_下移_Click}};
    // The pointer to member is copied into the lambda, because the array it comes from ends with
    // the constructor while the connection lives on.
    for (const auto& [b, press] : edits)
        connect(b, &QPushButton::clicked, this, [this, press = press] {
            (mForm.*press)();
            refresh();
        });
    connect(params, &QPushButton::clicked, this, [this] {
        // The form receives the opening of the dialog as a callback and so needs no widget of its
        // own. exec() holds the callback until the dialog is closed.
        mForm.Cmd_修改参数_Click([this](int step) {
            MacroStepDialogWindow dialog(mForm.steps(), step, this);
            dialog.exec();
        });
        refresh();
    });
    connect(mRun, &QPushButton::clicked, this, [this] {
        mRunner.Cmd_运行_Click(FileChooser::current(), UserMessages::current());
        refresh();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        mRunner.Cmd_停止_Click();
        refresh();
    });
    // Lets the runner bring its changes to the screen without a button click.
    mRunner.onChanged = [this] { refresh(); };
    // Reached when the row moves outside fill(), with -1 when no row is current. Choosing a step
    // refreshes the whole window, whereas the library and parameter lists below just store their
    // row for a later button click.
    connect(mStepList, &QListWidget::currentRowChanged, this, [this](int row) {
        mForm.List_工作步骤_Click(row);
        refresh();
    });
    connect(mLibrary, &QListWidget::currentRowChanged, this, [this](int row) { mForm.List_方法库.ListIndex = row; });
    connect(mParams, &QListWidget::currentRowChanged, this, [this](int row) { mForm.List_参数.ListIndex = row; });
}

// Loads the form on the first show after construction, 返回 or an accepted close. A show that comes
// while mLoaded is still set, such as one after minimising, keeps the form's state.
void MacroWindow::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        mForm.Form_Load();
        refresh();
    }
    QWidget::showEvent(event);
    Form_Activate();
}

// Activation also comes without a show, for instance when the user switches back from another
// window. When one show brings both, Form_Activate() runs twice and sets the same state again.
bool MacroWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void MacroWindow::Form_Activate()
{
    constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized;
    // Clears just the minimised and maximised bits, so the other window state flags pass through
    // unchanged.
    if (windowState() & kNotNormal)
        setWindowState(windowState() & ~kNotNormal);
    // The corner is in desktop-wide coordinates: on a screen whose geometry starts at (1920, 0)
    // the window moves to (1920, 0) and so stays on its own monitor.
    if (QScreen* s = screen())
        move(s->geometry().topLeft());
    mStop->setFocus();
}

// A refused close leaves mLoaded set, so the form keeps its state. An accepted one clears it
// before the window is hidden, and the next show loads the form anew.
void MacroWindow::closeEvent(QCloseEvent* event)
{
    if (!mForm.QueryUnload()) {
        event->ignore(); // a macro runs
        return;
    }
    mLoaded = false;
    QWidget::closeEvent(event);
}

// hide() raises no close event, so the load flag has to be cleared here as well.
void MacroWindow::Cmd_返回_Click()
{
    mLoaded = false;
    hide();
}

void MacroWindow::refresh()
{
    mStatus->setText(mForm.Text_状态);
    mFolder->setText(mForm.Text_文件夹);
    mFileName->setText(mForm.Text_文件名);
    mStepLabel->setText(mForm.Label_工作步骤);
    fill(mLibrary, mForm.List_方法库);
    fill(mStepList, mForm.List_工作步骤);
    fill(mParams, mForm.List_参数);
    mRun->setEnabled(mForm.Cmd_运行_Enabled);
    // The table holds object names, which must match those given in the constructor; a name that
    // finds no widget is skipped.
    for (const char* name : kEditorControls)
        if (auto* w = findChild<QWidget*>(QString::fromUtf8(name)))
            w->setEnabled(!mForm.editorLocked);
    mStop->setEnabled(mForm.Cmd_停止_Enabled);
    // A colour of 0 leaves the button's palette as it is.
    if (mForm.Cmd_停止_BackColor != 0) {
        QPalette palette = mStop->palette();
        palette.setColor(QPalette::Button, QColor::fromRgb(mForm.Cmd_停止_BackColor));
        mStop->setPalette(palette);
        mStop->setAutoFillBackground(true);
    }
}

// Borrows the countdown and takes its one onChanged slot, so a second window on the same countdown
// would replace this one as listener. The callback holds a QPointer, which turns null when the
// window is destroyed, and a later change then does nothing.
MacroCountdownWindow::MacroCountdownWindow(MacroCountdown& countdown, QWidget* parent)
    : QWidget(parent, Qt::Window), mCountdown(countdown)
{
    setObjectName(QStringLiteral("frm监测开路电位"));
    setWindowTitle(QStringLiteral("监测开路电位"));
    auto* column = new QVBoxLayout(this);
    mTime = named(new QLabel(mCountdown.Label_倒计时, this), "Label_倒计时");
    mOpenE = named(new QLabel(mCountdown.Label_OpenE, this), "Label_OpenE");
    mLive = named(new QCheckBox(this), "Check_OpenE");
    auto* unused = named(new QLineEdit(this), "T(1)");
    unused->setVisible(false);
    column->addWidget(mTime);
    column->addWidget(mOpenE);
    column->addWidget(mLive);
    column->addWidget(unused);
    // The program destroys its windows in the order it made them, this one after the macro
    // window that holds the countdown.
    mCountdown.onChanged = [self = QPointer<MacroCountdownWindow>(this)] {
        if (self)
            self->refresh();
    };
}

// Runs at each reported change. Of the check box only the caption is taken from the countdown; its
// tick is left alone.
void MacroCountdownWindow::refresh()
{
    mTime->setText(mCountdown.Label_倒计时);
    mOpenE->setText(mCountdown.Label_OpenE);
    mLive->setText(mCountdown.Check_OpenE);
    // Unloaded once the countdown has run out: the modal wait of the program ends.
    if (!mCountdown.open() && isVisible())
        hide();
}

// Unlike the macro window this one does not refuse: it unloads the countdown and lets the close go
// on.
void MacroCountdownWindow::closeEvent(QCloseEvent* event)
{
    mCountdown.unload();
    QWidget::closeEvent(event);
}

} // namespace kvn::macro
