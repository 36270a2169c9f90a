#pragma once

#include "service/screens/relay_test.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QScrollArea;

namespace kvn::service {

// DJ调试 "测试继电器", built from the register table: one frame of boxes and a step button
// per register, the A-board ports, the automatic tests and the B-board settings. It only
// shows RelayTestForm; a box changed from code runs its handler as a click does.
class RelayTestWindow : public QDialog {
public:
    RelayTestWindow(boards::Boards& boards, RelayTestHost host, QWidget* parent = nullptr);

    RelayTestForm& form() { return mForm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    RelayTestForm mForm;
    // Boxes by group and bit (null where there is none).
    std::vector<std::array<QCheckBox*, 8>> mBoxes;
    std::array<QCheckBox*, 8> mP2{};
    QCheckBox* mP33 = nullptr;
    QCheckBox* mP34 = nullptr;
    QCheckBox* mP35 = nullptr;
    QCheckBox* mFast = nullptr;
    struct TextBinding {
        QLineEdit* edit;
        QString RelayTestForm::*text;
    };
    std::vector<TextBinding> mTexts;
    QScrollArea* mScroll = nullptr;
};

} // namespace kvn::service
