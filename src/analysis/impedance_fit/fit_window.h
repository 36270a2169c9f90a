#pragma once

#include "analysis/impedance_fit/fit_driver.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace kvn::analysis::impedance_fit {

// What the fitting window asks of the main window.
struct FitWindowHost {
    std::function<void()> 显示拟合阻抗谱; // the staging triple shown as the fitted curve
    std::function<void()> unloaded;         // the fitted curve is no longer shown
};

// Frm阻抗拟合 ("阻抗拟合"): the model choice, the element values with their manual steps,
// the initial estimate and the result text; the fitted spectrum is drawn over the measured
// one while it is open. Its Load runs at every opening, its Unload at every close.
class ImpedanceFitWindow : public QWidget {
public:
    ImpedanceFitWindow(ImpedanceFit& fit, FitWindowHost host, QWidget* parent = nullptr);

    void Cmd_初始化_Click();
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

    ImpedanceFit& mFit;
    FitWindowHost mHost;
    QGroupBox* mModelFrame = nullptr;
    std::array<QRadioButton*, kMaxElements + 1> mOptions{};
    std::array<std::int32_t, kMaxElements + 1> mModelOf{};
    std::array<QLineEdit*, kMaxElements + 1> mTextN{}, mTextY{};
    QPlainTextEdit* mResult = nullptr;
};

} // namespace kvn::analysis::impedance_fit
