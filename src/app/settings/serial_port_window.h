#pragma once

#include "app/settings/serial_port_settings.h"
#include "core/hook.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace kvn::app {

// FCc, "串口设置": the option buttons COM1-COM16, enabled by the probe at every showing.
class SerialPortWindow : public QDialog {
public:
    explicit SerialPortWindow(SerialPortSettings& settings, QWidget* parent = nullptr);

    Hook<void(std::int32_t)> ShowHelpTopic{"SerialPortWindow::ShowHelpTopic"};
    std::int32_t helpContextId = 0;

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    SerialPortSettings& mSettings;
    std::array<QRadioButton*, kPortCount + 1> mPorts{};
};

} // namespace kvn::app
