#pragma once

#include "core/hook.h"
#include "analysis/impedance_fit/fit_driver.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kvn::analysis::impedance_fit {

// What the fitting window asks of the main window.
struct FitWindowHost {
    Hook<void()> 显示拟合阻抗谱{"FitWindowHost::显示拟合阻抗谱"}; // the staging triple shown as the fitted curve
    Hook<void()> unloaded{"FitWindowHost::unloaded"};         // the fitted curve is no longer shown
};

// P进程计: the progress of the fit, a bar from the left in a picture scaled 0 to 100.
class FitProgress : public QWidget {
public:
    explicit FitProgress(QWidget* parent);
    void Cls();
    // The bar from 0 to x, drawn at once: the fit lets no events run until its next pass.
    void bar(double x);
    // The right end of the bar, negative when cleared.
    double extent() const { return mExtent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double mExtent = -1;
};

// Frm阻抗拟合 ("阻抗拟合"): the model choice, the element values with their manual steps,
// the initial estimate and the result text; the fitted spectrum is drawn over the measured
// one while it is open. Its Load runs at every opening, its Unload at every close.
class ImpedanceFitWindow : public QWidget {
public:
    ImpedanceFitWindow(ImpedanceFit& fit, FitWindowHost host, QWidget* parent = nullptr);

    void Cmd_初始化_Click();
    void Cmd_拟合运算_Click();
    void Cmd_停止_Click();
    void 执行阻抗拟合并显示();
    void 显示拟合结果();
    bool 制作拟合曲线();

    // Option j (1..10) and the model it stands for (0: none).
    QRadioButton* option(int j) const { return mOptions[static_cast<std::size_t>(j)]; }
    std::int32_t mModelOfOption(int j) const { return mModelOf[static_cast<std::size_t>(j)]; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Option_模型_Click(int j);
    void ShowElementValues();
    void stepExponent(int k, bool up);
    void stepValue(int k, bool up);
    void refreshPass(std::int32_t pass);

    ImpedanceFit& mFit;
    FitWindowHost mHost;
    QGroupBox* mModelFrame = nullptr;
    QPushButton* mFitButton = nullptr;
    FitProgress* mProgress = nullptr;
    // Between Load and Unload: a fit whose window was closed leaves it alone.
    bool mLoaded = false;
    std::array<QRadioButton*, kMaxElements + 1> mOptions{};
    std::array<std::int32_t, kMaxElements + 1> mModelOf{};
    std::array<QLineEdit*, kMaxElements + 1> mTextN{}, mTextY{};
    QPlainTextEdit* mResult = nullptr;
};

} // namespace kvn::analysis::impedance_fit
