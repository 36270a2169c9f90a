#pragma once

#include "process/curve_math.h"

#include <QWidget>

#include <memory>

namespace kvn::app {

// The form "数学运算": top-most and modeless at the main window's top-left corner, made anew
// at every opening (its texts start from the design), gone when it closes.
class ArithmeticWindow : public QWidget, public process::ArithmeticUi {
public:
    ArithmeticWindow(QWidget* mainWindow, process::ProcessContext ctx);

    int selectedOperation() const override;
    int selectedTarget() const override;
    QString text(const QString& box) const override;
    void setOptionColour(int op, Colour c) override;
    void setBoxEnabled(const QString& box, bool on) override;

protected:
    bool event(QEvent* event) override;

private:
    int firstChecked(const QString& array, int count) const;
    std::unique_ptr<process::ArithmeticForm> mForm;
};

// The form "请点击调整" of the baseline correction, placed and made like the arithmetic form.
class BaselineWindow : public QWidget {
public:
    BaselineWindow(QWidget* mainWindow, const process::BaselineContext& ctx);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool ticked(const char* box) const;
    std::unique_ptr<process::BaselineForm> mForm;
};

} // namespace kvn::app
