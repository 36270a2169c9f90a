#pragma once

#include <QDialog>

namespace kvn::app {

// F2: the small "操作错误" notice with its OK button, which only hides it.
class F2Window : public QDialog {
public:
    explicit F2Window(QWidget* parent = nullptr);
};

} // namespace kvn::app
