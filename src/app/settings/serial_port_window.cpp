/*
 * Shows sixteen port buttons over a SerialPortSettings store, which does the probing, the choice
 * and the link test. Each showing first has the store probe the ports and then copies the outcome
 * into the buttons. A click changes only the store's selection; the port is taken over by the
 * enter or test button, or by closing the window.
 */
#include "app/settings/serial_port_window.h"

#include "app/settings/window_util.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kvn::app {

SerialPortWindow::SerialPortWindow(SerialPortSettings& settings, QWidget* parent)
    : QDialog(parent), mSettings(settings)
{
    setObjectName(QStringLiteral("FCc"));
    setWindowTitle(QStringLiteral("串口设置"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("选择串行端口"), this);
    auto* grid = new QGridLayout(frame);
    for (int n = 1; n <= kPortCount; ++n) {
        auto* b = ui::element<QRadioButton>(QStringLiteral("Option_COM"), n, QStringLiteral("COM%1").arg(n), frame);
        grid->addWidget(b, (n - 1) / 4, (n - 1) % 4);
        // Stored under the port number itself, so element 0 stays null and the loops start at 1.
        mPorts[static_cast<std::size_t>(n)] = b;
        connect(b, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                mSettings.selectPort(static_cast<std::int16_t>(n));
        });
    }
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QStringLiteral("电脑主板原配插座DB9：COM1、COM2"), this));
    layout->addWidget(new QLabel(QStringLiteral("USB-232转接线：COM3、COM4、COM5 ..."), this));

    auto* buttons = new QHBoxLayout;
    auto* enter = ui::named<QPushButton>(QStringLiteral("Com_Enter"), QStringLiteral("确定"), this);
    auto* test = ui::named<QPushButton>(QStringLiteral("Cmd_Test"), QStringLiteral("联机测试"), this);
    auto* help = ui::named<QPushButton>(QStringLiteral("Cmd_Help"), QStringLiteral("帮助"), this);
    buttons->addWidget(enter);
    buttons->addWidget(test);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(enter, &QPushButton::clicked, this, [this] {
        // Takes over the port and reopens the link on it before closing; accept does not pass
        // through reject, so this happens once.
        mSettings.Com_Enter_Click();
        accept();
    });
    connect(test, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_Test_Click();
        refresh();
    });
    connect(help, &QPushButton::clicked, this, [this] {
        // The help hook may be empty, and the button then does nothing.
        if (ShowHelpTopic)
            ShowHelpTopic(helpContextId);
    });
}

void SerialPortWindow::refresh()
{
    for (int n = 1; n <= kPortCount; ++n) {
        QRadioButton* b = mPorts[static_cast<std::size_t>(n)];
        // A port that failed the probe is disabled but can still be shown as selected, because the
        // store selects the configured port whatever its probe gave.
        b->setEnabled(mSettings.Option_COM_Enabled[static_cast<std::size_t>(n)]);
        ui::show(b, mSettings.selected == n);
    }
}

void SerialPortWindow::showEvent(QShowEvent* event)
{
    // Must come before refresh, which reads the probe results and the selection it sets. It also
    // closes and reopens the instrument's port.
    mSettings.Form_Activate();
    refresh();
    QDialog::showEvent(event);
}

void SerialPortWindow::reject()
{
    // Esc and the close box keep the chosen port like "确定".
    mSettings.Form_QueryUnload();
    QDialog::reject();
}

} // namespace kvn::app
