#pragma once

#include "analysis/peak_window.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kvn::analysis {

// "显示 测峰 测电容": modeless, top-most at the main window's top-left corner, the plot's mouse
// tools usable beside it. Every showing loads it; every way out (返回, its close box or
// closeView) closes the measurement. It has no parent: the window registry owns it.
class PeakMeasureWindow : public QWidget {
public:
    PeakMeasureWindow(QWidget* mainWindow, PeakWindowState state, PeakWindowHost host);
    ~PeakMeasureWindow() override;

    // Closes a shown window as its close box does; nothing for a hidden one.
    void closeView();
    PeakWindow& logic() { return *mLogic; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    QWidget* mMainWindow;
    std::unique_ptr<PeakWindow> mLogic;
    bool mLoaded = false;
    std::array<QRadioButton*, 2> mAxis{}, mMode{}, mCapMethod{};
    std::array<QRadioButton*, kPeakEntries + 1> mEntry{};
    QCheckBox* mShade = nullptr;
    QCheckBox* mOnlyCycle = nullptr;
    QGroupBox* mPeakFrame = nullptr;
    QGroupBox* mCapFrame = nullptr;
    QComboBox* mMethod = nullptr;
    QPlainTextEdit* mReport = nullptr;
    QLineEdit* mCycle = nullptr;
    QPushButton* mDeleteUnshown = nullptr;
    QLabel* mCycleCount = nullptr;
};

} // namespace kvn::analysis
