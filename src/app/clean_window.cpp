/*
 * Shows the settings, remaining time and buttons of the electrode cleaning, whose state lives in
 * the controls of an ElectrodeCleaning. Each edit is written there at once, the run and stop
 * buttons call its procedures, and its onChanged brings the state back into the widgets through
 * refresh. Closing is allowed only when the cleaning agrees.
 */
#include "app/clean_window.h"

#include "app/settings/window_util.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

namespace {

QLineEdit* addBox(QWidget* parent, QFormLayout* form, const char* name, const QString& label)
{
    auto* edit = ui::named<QLineEdit>(QString::fromLatin1(name), parent);
    form->addRow(label, edit);
    return edit;
}

QPushButton* addButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = ui::named<QPushButton>(QString::fromLatin1(name), caption, parent);
    row->addWidget(b);
    return b;
}

} // namespace

CleanWindow::CleanWindow(run::ElectrodeCleaning& cleaning, std::function<void(std::int32_t)> showHelpTopic,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), mCleaning(cleaning)
{
    setObjectName(QStringLiteral("FClean"));
    setWindowTitle(QStringLiteral("清洗电极"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mPotential = addBox(this, form, "Text_CleanE", QStringLiteral("清洗电位(V):"));
    mTime = addBox(this, form, "Text_CleanTime", QStringLiteral("清洗时间(S):"));
    mRemain = addBox(this, form, "Text_RemainTime", QStringLiteral("剩余时间(S):"));
    mStir = ui::named<QCheckBox>(QStringLiteral("Check_StirOn"), QStringLiteral("清洗时搅拌"), this);
    form->addRow(mStir);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    mRun = addButton(this, buttons, "Cmd_RunClean", QStringLiteral("清洗"));
    mStop = addButton(this, buttons, "Cmd_StopClean", QStringLiteral("停止"));
    QPushButton* hideButton = addButton(this, buttons, "Cmd_CleanExit", QStringLiteral("隐藏"));
    QPushButton* help = addButton(this, buttons, "Cmd_Help", QStringLiteral("帮助"));
    top->addLayout(buttons);

    // What the user types is the controls' state at once, so the procedures read it there.
    auto& c = mCleaning.controls;
    // c refers to the controls inside the cleaning object, not to a local, so the captured
    // reference stays valid after the constructor for as long as that object lives.
    connect(mPotential, &QLineEdit::textChanged, this, [&c](const QString& t) { c.Text_CleanE = t; });
    connect(mTime, &QLineEdit::textChanged, this, [&c](const QString& t) { c.Text_CleanTime = t; });
    connect(mRemain, &QLineEdit::textChanged, this, [&c](const QString& t) { c.Text_RemainTime = t; });
    connect(mStir, &QCheckBox::toggled, this, [&c](bool on) { c.Check_StirOn = on; });
    connect(mRun, &QPushButton::clicked, this, [this] { mCleaning.Cmd_RunClean_Click(); });
    connect(mStop, &QPushButton::clicked, this, [this] { mCleaning.StopClean(); });
    // hide sends no close event, so this button works even while closeEvent would refuse.
    connect(hideButton, &QPushButton::clicked, this, &QWidget::hide);
    // No help context is given for this window.
    connect(help, &QPushButton::clicked, this, [showHelpTopic] {
        if (showHelpTopic)
            showHelpTopic(0);
    });

    // Either of the two may go first at the program's end.
    mCleaning.onChanged = [window = QPointer<CleanWindow>(this)] {
        if (window)
            window->refresh();
    };
    // Comes after the callback and the connections are in place, so a change reported while
    // loading already reaches the widgets.
    mCleaning.Form_Load();
}

void CleanWindow::refresh()
{
    const auto& c = mCleaning.controls;
    ui::show(mPotential, c.Text_CleanE);
    ui::show(mTime, c.Text_CleanTime);
    ui::show(mRemain, c.Text_RemainTime);
    ui::show(mStir, c.Check_StirOn);
    // The casts give the list one element type, which a range-for over braces needs. The remaining
    // time is not in the list and stays enabled.
    for (QWidget* w : {static_cast<QWidget*>(mRun), static_cast<QWidget*>(mPotential),
                       static_cast<QWidget*>(mTime), static_cast<QWidget*>(mStir)})
        w->setEnabled(c.settingsEnabled);
    mStop->setEnabled(c.stopEnabled());
}

// Ignoring the event keeps the window open.
void CleanWindow::closeEvent(QCloseEvent* event)
{
    if (mCleaning.mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace kvn::app
