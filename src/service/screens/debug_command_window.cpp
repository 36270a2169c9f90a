/*
 * Lays the debug command form out as a window and carries state both ways. User input goes
 * straight into the form's members; a button click goes through run, which calls the form's method
 * and then redraws. refresh copies the whole form into the widgets, with signals blocked where a
 * redraw would otherwise count as input. The form holds the truth, so a handler changes the form
 * and leaves the widgets to refresh.
 */
#include "service/screens/debug_command_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace kvn::service {

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Equal text is left alone because setText moves the cursor to the end, which would disturb an
// entry at every redraw.
void showText(QLineEdit* e, const QString& text)
{
    if (e->text() != text)
        e->setText(text);
}

// The form's echo lines end in CR LF, but toPlainText gives a bare LF. Without the conversion the
// texts would differ at every refresh, and setPlainText would reset the cursor and scroll position
// each time. The conversion works on a copy because replace changes its string in place.
void showText(QPlainTextEdit* e, const QString& text)
{
    if (e->toPlainText() != QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        e->setPlainText(text);
}

} // namespace

DebugCommandWindow::DebugCommandWindow(DebugCommandForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), mForm(form)
{
    setObjectName(kDebugCommandWindow);
    setWindowTitle(QStringLiteral("Form1"));
    auto* grid = new QGridLayout(this);
    for (int k = 0; k < 4; ++k) {
        auto* frame = named(new QGroupBox(this), QStringLiteral("Frame_J%1").arg(k));
        auto* boxes = new QGridLayout(frame);
        for (int i = 0; i < 8; ++i) {
            auto* box = named(new QCheckBox(QString::fromUtf8(kRelayBoxCaptions[std::size_t(k)][std::size_t(i)]), frame),
                              QStringLiteral("Check_J%1(%2)").arg(k).arg(i));
            boxes->addWidget(box, i / 4, i % 4);
            // The refresh updates the frame title with the new byte; it blocks the boxes' signals,
            // so this handler does not call itself again.
            connect(box, &QCheckBox::toggled, this, [this, k, i](bool on) {
                mForm.setRelayBit(k, i, on);
                refresh();
            });
            mBoxes[std::size_t(k)][std::size_t(i)] = box;
        }
        mFrames[std::size_t(k)] = frame;
        grid->addWidget(frame, k, 0, 1, 4);
    }
    DebugCommandWindow* self = this;
    // Registers the form method under the new button before connecting it, since run finds the
    // method by the button's address.
    auto button = [self](const char* name, const char* caption, void (DebugCommandForm::*click)()) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption), self), QString::fromUtf8(name));
        self->mActions[b] = click;
        connect(b, &QPushButton::clicked, self, [self, b] { self->run(b); });
        return b;
    };
    auto text = [self](const char* name, QString DebugCommandForm::*member) {
        auto* e = named(new QLineEdit(self), QString::fromUtf8(name));
        // textEdited fires for the user's typing but not for setText, so showText can fill the box
        // without writing back to the form.
        connect(e, &QLineEdit::textEdited, self, [self, member](const QString& t) { self->mForm.*member = t; });
        return e;
    };
    grid->addWidget(button("Cmd_JJJJ", "发送继电器", &DebugCommandForm::Cmd_JJJJ_Click), 4, 0);
    grid->addWidget(button("Command1", "清除继电器值", &DebugCommandForm::Command1_Click), 4, 1);

    mDac = text("Text_Dac8560", &DebugCommandForm::Text_Dac8560);
    grid->addWidget(new QLabel(QStringLiteral("输出电位(V)"), this), 5, 0);
    grid->addWidget(mDac, 5, 1);
    grid->addWidget(button("Cmd_SetDac8560", "设置DAC", &DebugCommandForm::Cmd_SetDac8560_Click), 5, 2);

    mReadAddress = text("Text_读地址", &DebugCommandForm::Text_读地址);
    mReadData = text("Text_读数据", &DebugCommandForm::Text_读数据);
    grid->addWidget(mReadAddress, 6, 0);
    grid->addWidget(mReadData, 6, 1);
    grid->addWidget(button("Cmd_读4字节", "读4字节", &DebugCommandForm::Cmd_读4字节_Click), 6, 2);
    grid->addWidget(button("Cmd_例读", "例读", &DebugCommandForm::Cmd_例读_Click), 6, 3);

    mWriteAddress = text("Text_写地址", &DebugCommandForm::Text_写地址);
    mWriteData = text("Text_写数据", &DebugCommandForm::Text_写数据);
    grid->addWidget(mWriteAddress, 7, 0);
    grid->addWidget(mWriteData, 7, 1);
    grid->addWidget(button("Cmd_写4字节", "写4字节", &DebugCommandForm::Cmd_写4字节_Click), 7, 2);
    grid->addWidget(button("Cmd_擦除", "擦除256字节", &DebugCommandForm::Cmd_擦除_Click), 7, 3);

    mShowReceived = named(new QCheckBox(QStringLiteral("显示接收"), this), QStringLiteral("Check_显示接收"));
    connect(mShowReceived, &QCheckBox::toggled, this, [this](bool on) { mForm.Check_显示接收 = on; });
    grid->addWidget(mShowReceived, 8, 0);
    grid->addWidget(button("Cmd_清除", "清除", &DebugCommandForm::Cmd_清除_Click), 8, 3);
    mSend = named(new QPlainTextEdit(this), QStringLiteral("Text_send"));
    mRec = named(new QPlainTextEdit(this), QStringLiteral("Text_Rec"));
    for (QPlainTextEdit* t : {mSend, mRec})
        t->setReadOnly(true);
    grid->addWidget(mSend, 9, 0, 1, 2);
    grid->addWidget(mRec, 9, 2, 1, 2);
    mForm.Cmd_清除_Click(); // Form Load
    // The first refresh puts the form's initial texts into the still empty edits, for example 0C
    // into both address boxes.
    refresh();
}

// An object without an entry in mActions does nothing. The refresh comes after the call because
// the form's methods change only the form's own texts and bits.
void DebugCommandWindow::run(QObject* button)
{
    const auto it = mActions.find(button);
    if (it == mActions.end())
        return;
    (mForm.*(it->second))();
    refresh();
}

void DebugCommandWindow::appendReplyEcho(const QString& text)
{
    mForm.appendReplyEcho(text);
    // Only the receive box is redrawn, which keeps the cost of each reply low. With the echo off
    // the form's text is unchanged and showText does nothing.
    showText(mRec, mForm.Text_Rec);
}

void DebugCommandWindow::refresh()
{
    for (int k = 0; k < 4; ++k) {
        mFrames[std::size_t(k)]->setTitle(mForm.frameCaption(k));
        for (int i = 0; i < 8; ++i) {
            QCheckBox* box = mBoxes[std::size_t(k)][std::size_t(i)];
            // Unblocked, setChecked would emit toggled, and its handler would call setRelayBit and
            // start a nested refresh in the middle of this loop.
            const QSignalBlocker block(box);
            box->setChecked(mForm.Check_J[std::size_t(k)][std::size_t(i)]);
        }
    }
    showText(mDac, mForm.Text_Dac8560);
    showText(mReadAddress, mForm.Text_读地址);
    showText(mReadData, mForm.Text_读数据);
    showText(mWriteAddress, mForm.Text_写地址);
    showText(mWriteData, mForm.Text_写数据);
    {
        const QSignalBlocker block(mShowReceived);
        mShowReceived->setChecked(mForm.Check_显示接收);
    }
    showText(mSend, mForm.Text_send);
    showText(mRec, mForm.Text_Rec);
}

// ActivationChange arrives both on gaining and on losing activation; isActiveWindow restricts the
// clearing to the gain, so the echoes stay readable while another window is in front. The base
// class receives the event in either case.
void DebugCommandWindow::changeEvent(QEvent* event)
{
    // Form Activate empties both echo boxes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        mForm.Cmd_清除_Click();
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace kvn::service
