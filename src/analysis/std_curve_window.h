#pragma once

#include "analysis/std_curve.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;

namespace kvn::analysis {

// FStd1: the standard curve calculator, modeless; "返回" hides it with its boxes kept.
class StdCurveWindow : public QWidget {
public:
    // dataFolder: the folder of the current data file, where the file dialogs start.
    StdCurveWindow(std::function<void(std::int32_t)> showHelpTopic, const QString& dataFolder,
                   QWidget* parent = nullptr);

    StdCurve& model() { return mModel; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takeEntries();
    void refresh();
    // A button's click: the typed boxes first, everything shown after.
    void run(const std::function<void()>& handler);

    StdCurve mModel;
    std::array<QLineEdit*, kStdRows> mC{}, mP{};
    QWidget* mFrame = nullptr;
    QPushButton* mMake = nullptr;
    QPushButton* mSave = nullptr;
    QLineEdit* mResult = nullptr;
    QLineEdit* mPInput = nullptr;
    QLineEdit* mCOutput = nullptr;
    int mHandlerDepth = 0;
    bool mBackFromOwnDialog = false;
};

} // namespace kvn::analysis
