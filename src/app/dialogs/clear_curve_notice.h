#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace kvn::app {

// frm提示通知, "提示通知": warns that new parameters clear the curve on the screen. Answers
// through Tag: "继续" after the curve was cleared, empty when the user drew back. The caller
// resets Tag after reading it.
class ClearCurveNotice : public QDialog {
public:
    // zoomScale: the main window's menu_ZoomScale Click (full instrument range, redraw).
    explicit ClearCurveNotice(std::function<void()> zoomScale, QWidget* parent = nullptr);

    // Shows the notice modally; its Tag afterwards.
    QString showModal();

    QString Tag;

    void reject() override; // Esc and the close box answer like 取消

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Cmd_继续_Click();

    std::function<void()> mZoomScale;
    QPushButton* mCancel = nullptr;
};

} // namespace kvn::app
