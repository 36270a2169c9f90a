/*
 * Builds a dialog in code and keeps its widgets in step with a form object that holds the texts
 * and flags. Clicks call the form's handlers, and refresh() then copies the form's state into the
 * widgets. The date box alone also works the other way, writing each text change into the form. A
 * show event loads the form first, so the widgets are filled from fresh values.
 */
#include "service/screens/version_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::service {

namespace {

// Hands back the pointer it got, so a widget can be created, named and stored in one expression.
// The name is read as UTF-8, which the Chinese names need.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

VersionWindow::VersionWindow(VersionHost host, QWidget* parent) : QDialog(parent), mForm(std::move(host))
{
    setObjectName(kVersionWindow);
    setWindowTitle(kVersionCaption);
    auto* top = new QVBoxLayout(this);
    top->addWidget(named(new QLabel(QStringLiteral("KVN7720电化学工作站"), this), "lblTitle"));
    top->addWidget(named(new QLabel(QStringLiteral("电化学工作站主机程序：测量、分析与仪器服务。"), this),
                         "lblDescription"));
    mVersion = named(new QLabel(QStringLiteral("版本号："), this), "lblVersion");
    mSystem = named(new QLabel(this), "Label_操作系统版本");
    mType = named(new QLabel(this), "Label_InstrumentType");
    mSerial = named(new QLabel(this), "Label_INstrumentSerialNum");
    for (QLabel* l : {mVersion, mSystem, mType, mSerial})
        top->addWidget(l);
    mDateFrame = named(new QGroupBox(this), "Frame_日期");
    auto* frame = new QVBoxLayout(mDateFrame);
    mDate = named(new QLineEdit(mDateFrame), "Text_日期");
    frame->addWidget(mDate);
    top->addWidget(mDateFrame);
    mBoards = named(new QPlainTextEdit(this), "Text_版本信息");
    mBoards->setReadOnly(true);
    top->addWidget(mBoards);
    auto* buttons = new QHBoxLayout;
    auto* getType = named(new QPushButton(QStringLiteral("获取仪器型号序列号"), this), "GetType");
    auto* sysInfo = named(new QPushButton(QStringLiteral("系统信息..."), this), "cmdSysInfo");
    auto* ok = named(new QPushButton(QStringLiteral("退出"), this), "cmdOK");
    for (QPushButton* b : {getType, sysInfo, ok})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // The form gets each change at once, so its handlers work on the text as typed.
    connect(mDate, &QLineEdit::textChanged, this, [this](const QString& t) { mForm.Text_日期 = t; });
    connect(getType, &QPushButton::clicked, this, [this] {
        mForm.GetType_Click();
        refresh();
    });
    connect(sysInfo, &QPushButton::clicked, this, [this] { mForm.cmdSysInfo_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The answer is kept while refresh() shows what the handler changed; the dialog closes
        // only when the form agrees.
        const bool close = mForm.cmdOK_Click();
        refresh();
        if (close)
            accept();
    });
}

void VersionWindow::showEvent(QShowEvent* event)
{
    mForm.Form_Load();
    refresh();
    QDialog::showEvent(event);
}

void VersionWindow::refresh()
{
    mVersion->setText(mForm.lblVersion);
    mSystem->setText(mForm.Label_操作系统版本);
    mType->setText(mForm.Label_InstrumentType);
    mSerial->setText(mForm.Label_INstrumentSerialNum);
    mType->setVisible(mForm.labelsVisible);
    mSerial->setVisible(mForm.labelsVisible);
    mDateFrame->setEnabled(mForm.Frame_日期Enabled);
    // Setting an equal text would still move the cursor, so the box is touched only when the form
    // holds another text.
    if (mDate->text() != mForm.Text_日期)
        mDate->setText(mForm.Text_日期);
    mBoards->setVisible(mForm.Text_版本信息Visible);
    mBoards->setPlainText(mForm.Text_版本信息);
}

} // namespace kvn::service
