/*
 * Shows the rows of a MacroStepDialog as labels and line edits and carries the texts between the
 * two. refresh copies the model into the widgets; only OK copies the edited texts back, just
 * before the model checks them. The constructor loads the model, and the first show activates it,
 * so the step's values are read when the window appears.
 */
#include "macro/macro_step_dialog_window.h"

#include "core/user_messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kvn::macro {

namespace {

// What a line edit keeps between its frame and its text, besides its text margins.
constexpr int kLineEditMargins = 8;

// Names one element of a group of like widgets: "Label_Name" and 3 give "Label_Name(3)". The name
// is decoded as UTF-8 because some of them hold Chinese characters.
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i); }

} // namespace

MacroStepDialogWindow::MacroStepDialogWindow(MacroSteps& steps, int step, QWidget* parent)
    : QDialog(parent), mForm(steps, step)
{
    setObjectName(QStringLiteral("frm宏设参"));
    setWindowTitle(kStepDialogCaption);
    auto* column = new QVBoxLayout(this);
    mMethod = new QLabel(mForm.Label_电化学方法名称, this);
    mMethod->setObjectName(QStringLiteral("Label_电化学方法名称"));
    column->addWidget(mMethod);

    auto* frame = new QGroupBox(QStringLiteral("参数"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    // Every row gets its widgets, whatever the step uses, so widget and model share one index;
    // refresh hides the rows not needed and replaces the texts set here.
    for (int i = 0; i < kStepDialogRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        mNames[r] = new QLabel(QStringLiteral("参数名称"), frame);
        mNames[r]->setObjectName(indexed("Label_Name", i));
        mValues[r] = new QLineEdit(QStringLiteral(" 0"), frame);
        mValues[r]->setObjectName(indexed("Text_参数值", i));
        mRemarks[r] = new QLabel(QStringLiteral("备注"), frame);
        mRemarks[r]->setObjectName(indexed("Label_备注", i));
        grid->addWidget(mNames[r], i, 0);
        grid->addWidget(mValues[r], i, 1);
        grid->addWidget(mRemarks[r], i, 2);
    }
    column->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd_确定"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Cmd_取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { Cmd_确定_Click(); });
    // Cancel goes straight to reject, so edited texts reach neither the model nor the table.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    mForm.Form_Load();
    refresh();
}

void MacroStepDialogWindow::showEvent(QShowEvent* event)
{
    // A window can be shown more than once, for instance when restored after minimising; a second
    // activation would replace what the user has typed with the table's values.
    if (!mActivated) {
        mActivated = true;
        mForm.Form_Activate();
        refresh();
        // The window took its size before the activation showed the step's rows.
        adjustSize();
    }
    QDialog::showEvent(event);
}

void MacroStepDialogWindow::Cmd_确定_Click()
{
    for (int i = 0; i < kStepDialogRows; ++i)
        mForm.rows[static_cast<std::size_t>(i)].Text_参数值 = mValues[static_cast<std::size_t>(i)]->text();
    const bool close = mForm.Cmd_确定_Click(UserMessages::current());
    // The check has given its messages while the boxes still held the typed texts; only now do the
    // adjusted values appear.
    refresh();
    if (close)
        accept();
}

void MacroStepDialogWindow::refresh()
{
    mMethod->setText(mForm.Label_电化学方法名称);
    for (int i = 0; i < kStepDialogRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const MacroStepDialog::Row& row = mForm.rows[r];
        mNames[r]->setText(row.Label_Name);
        mValues[r]->setText(row.Text_参数值);
        mRemarks[r]->setText(row.Label_备注);
        mNames[r]->setVisible(row.Visible);
        mValues[r]->setVisible(row.Visible);
        mRemarks[r]->setVisible(row.Visible);
        // Wide enough for the longest value a step takes and for what it holds now.
        QLineEdit* box = mValues[r];
        const QFontMetrics fm = box->fontMetrics();
        int text = 0;
        for (const QString& t : {QStringLiteral("-0.00001"), QStringLiteral("1280000"), box->text()})
            text = std::max(text, fm.horizontalAdvance(t));
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        // A text 60 pixels wide, a frame of 2 and no text margins give 60 + 4 + 8 = 72.
        box->setMinimumWidth(text + 2 * frame + kLineEditMargins + box->textMargins().left() +
                             box->textMargins().right());
    }
}

} // namespace kvn::macro
