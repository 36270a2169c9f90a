#pragma once

#include "service/screens/board_test.h"

#include <QGroupBox>

#include <vector>

class QLineEdit;

namespace kvn::service {

// The board test rows of the factory console, built from BoardTestForm's tables: its
// buttons, boxes and the four auxiliary outputs. It only shows the form.
class BoardTestPanel : public QGroupBox {
public:
    BoardTestPanel(boards::Boards& boards, BoardTestHost host, QWidget* parent = nullptr);

    BoardTestForm& form() { return mForm; }

private:
    void refresh();

    BoardTestForm mForm;
    std::vector<QLineEdit*> mEdits;
};

} // namespace kvn::service
