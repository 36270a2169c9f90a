/*
 * Builds a debug window of read-only panes that other code fills through the show and append
 * methods. Received text accumulates here in mReceived, while the log is replaced whole by each
 * showLog() call. The clear button empties the send, report and log panes and then asks the owner
 * to empty its own log.
 */
#include "service/screens/receive_monitor_window.h"

#include "service/screens/debug_texts.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kvn::service {

namespace {

template <class W>
W* named(W* w, const char* name)
{
    // Returns the same pointer with its concrete type, so a widget is created, named and stored in
    // one expression.
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

ReceiveMonitorWindow::ReceiveMonitorWindow(std::function<void()> clearLog, QWidget* parent)
    : QWidget(parent, Qt::Window), mClearLog(std::move(clearLog))
{
    setObjectName(kReceiveMonitorWindow);
    setWindowTitle(QStringLiteral("调试"));
    auto* grid = new QGridLayout(this);
    mRec = named(new QPlainTextEdit(this), "Text_Rec");
    mLog = named(new QPlainTextEdit(this), "Text_log");
    auto* send = named(new QPlainTextEdit(this), "Text_send");
    auto* report = named(new QPlainTextEdit(this), "Text_Report");
    for (QPlainTextEdit* t : {mRec, mLog, send, report})
        t->setReadOnly(true);
    grid->addWidget(mRec, 0, 0);
    grid->addWidget(mLog, 0, 1);
    grid->addWidget(send, 1, 0);
    grid->addWidget(report, 1, 1);
    mVadZero = named(new QLineEdit(QStringLiteral("ADC零点：gVadZero"), this), "Text_gVadZero");
    grid->addWidget(mVadZero, 2, 0);
    int column = 1;
    for (const char* name : {"Text_test", "Text_A1", "Text_A2", "Text_CommStatus"}) {
        auto* box = named(new QLineEdit(this), name);
        box->setReadOnly(true);
        if (box->objectName() == QLatin1String("Text_A1"))
            mA1 = box;
        else if (box->objectName() == QLatin1String("Text_A2"))
            mA2 = box;
        // Counting starts at 1 because the zero field holds cell (2,0): 1 gives (2,1), 2 gives
        // (3,0), 3 gives (3,1) and 4 gives (4,0), which leaves (4,1) to the clear button.
        grid->addWidget(box, 2 + column / 2, column % 2);
        ++column;
    }
    auto* clear = named(new QPushButton(QStringLiteral("清除"), this), "Command_Clear");
    grid->addWidget(clear, 4, 1);
    // The received pane and mReceived are left as they are.
    connect(clear, &QPushButton::clicked, this, [this, send, report] {
        send->clear();
        report->clear();
        mLog->clear();
        if (mClearLog)
            mClearLog();
    });
}

void ReceiveMonitorWindow::showLog(const QString& text) { mLog->setPlainText(text); }

void ReceiveMonitorWindow::appendReceived(const QString& hex)
{
    // The pane is reloaded whole, so it shows exactly the text the helper returned.
    mReceived = appendKeepingNewest(mReceived, hex);
    mRec->setPlainText(mReceived);
}

void ReceiveMonitorWindow::showVadZero(const QString& text) { mVadZero->setText(text); }

void ReceiveMonitorWindow::showPulseCurrents(const QString& front, const QString& back)
{
    mA1->setText(front);
    mA2->setText(back);
}

} // namespace kvn::service
