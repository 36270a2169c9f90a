#pragma once

#include "analysis/std_addition.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;

namespace kvn::analysis {

// FAdd: the standard addition calculator, modeless; "返回" hides it with its boxes kept.
class StdAdditionWindow : public QWidget {
public:
    explicit StdAdditionWindow(std::function<void(std::int32_t)> showHelpTopic, QWidget* parent = nullptr);

    StdAddition& model() { return mModel; }

private:
    void takeInputs();
    void refresh();
    // A button's click: the typed inputs first, the boxes shown after.
    void run(const std::function<void()>& handler);

    StdAddition mModel;
    std::array<QLineEdit*, StdAddition::InputCount> mInputs{};
    QLineEdit* mCx = nullptr;
    QLineEdit* mVm = nullptr;
    QLineEdit* mCm = nullptr;
    QLineEdit* mPrompt = nullptr;
};

} // namespace kvn::analysis
