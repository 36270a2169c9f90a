#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QRadioButton;

namespace kvn::app {

// FPrintSet, "打印设置": orientation and scale of the printed graph. Created once and only
// hidden after use, so the last choice stays. Answers through Tag: "PRINT" or "CANCEL".
class PrintSettingsDialog : public QDialog {
public:
    explicit PrintSettingsDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; its Tag afterwards.
    QString showModal();

    std::int16_t PrintOrientation = 1; // 1 portrait, 2 landscape (the printer's codes)
    float PrintRatio = 1.0f;           // printed size over the size on the screen
    QString Tag;

    void reject() override; // Esc and the close box answer like 取消

private:
    void Cmd_Print_Click();

    QRadioButton* mPortrait = nullptr;
    std::array<QRadioButton*, 8> mRatios{};
};

} // namespace kvn::app
