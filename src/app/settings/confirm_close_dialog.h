#pragma once

#include <QCloseEvent>
#include <QDialog>

#include <functional>

namespace kvn::app {

// A settings dialog that closes only once its store allows it (after "确定"): the close
// box and Esc are refused until then.
class ConfirmCloseDialog : public QDialog {
public:
    ConfirmCloseDialog(std::function<bool()> mayClose, QWidget* parent) : QDialog(parent), mMayClose(std::move(mayClose))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!mMayClose()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void reject() override
    {
        if (mMayClose())
            QDialog::reject();
    }

private:
    std::function<bool()> mMayClose;
};

} // namespace kvn::app
