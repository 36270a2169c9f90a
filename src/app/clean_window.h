#pragma once

#include "run/electrode_cleaning.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kvn::app {

// FClean "清洗电极": the settings and the remaining time of the electrode cleaning,
// modeless. It cannot be closed while the cleaning runs; 隐藏 only hides it.
class CleanWindow : public QWidget {
public:
    CleanWindow(run::ElectrodeCleaning& cleaning, std::function<void(std::int32_t)> showHelpTopic,
                QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    run::ElectrodeCleaning& mCleaning;
    QLineEdit* mPotential = nullptr;
    QLineEdit* mTime = nullptr;
    QLineEdit* mRemain = nullptr;
    QCheckBox* mStir = nullptr;
    QPushButton* mRun = nullptr;
    QPushButton* mStop = nullptr;
};

} // namespace kvn::app
