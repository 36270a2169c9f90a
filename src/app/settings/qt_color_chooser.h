#pragma once

#include "app/settings/color_chooser.h"

class QWidget;

namespace kvn::app {

// The colour dialog on QColorDialog.
class QtColorChooser : public ColorChooser {
public:
    explicit QtColorChooser(QWidget* parent = nullptr) : mParent(parent) {}
    std::optional<std::int32_t> chooseColor(std::int32_t initial) override;

private:
    QWidget* mParent;
};

} // namespace kvn::app
