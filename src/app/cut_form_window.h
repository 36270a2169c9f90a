#pragma once

#include "process/curve_cut.h"

#include <QWidget>

#include <map>
#include <memory>

class QLineEdit;

namespace kvn::app {

// The form "裁选循环伏安曲线": top-most and modeless at the main window's top-left corner,
// made anew at every opening and gone when it closes.
class CutFormWindow : public QWidget, public process::CutFormUi {
public:
    CutFormWindow(QWidget* mainWindow, process::ProcessContext ctx, WorkCurves& work, const bool& xIsTime);

    // ---- CutFormUi ----
    void setCaption(const QString& name, const QString& text) override;
    QString text(const QString& name) const override;
    void setText(const QString& name, const QString& text) override;
    void setEnabled(const QString& name, bool on) override;

    process::CutForm& form() { return *mForm; }
    // Shows the form; on a time X axis it closes again with its message.
    void showAndCheck();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* named(const QString& name) const;

    const bool& mXIsTime;
    std::unique_ptr<process::CutForm> mForm;
    bool mClosed = false;
};

} // namespace kvn::app
