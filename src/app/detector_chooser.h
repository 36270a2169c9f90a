#pragma once

#include <QDialog>

#include <cstdint>

namespace kvn::app {

// frm设定多功能检测器实验: the three steps of the multi-function detection method; each
// button records its step in the choice and hides the chooser.
class DetectorChooser : public QDialog {
public:
    DetectorChooser(std::int32_t& choice, QWidget* parent = nullptr);

private:
    std::int32_t& mChoice;
};

} // namespace kvn::app
