#pragma once

#include "view/shape_picker.h"

#include <QDialog>

#include <functional>

class QAbstractButton;

namespace kvn::app {

// The dialog F1Shape "选择样点形状及颜色" over the picker: the frame "形状" with the boxes
// Ps(10..79) and the buttons 确定, 取消, 帮助, 默认色, 颜色. Made once; OK and Cancel hide it,
// and every showing loads the slot afresh.
class ShapePickerWindow : public QDialog {
public:
    // chooseColour: the common colour dialog (nothing when cancelled).
    ShapePickerWindow(CurveSlots& curves, std::function<std::optional<Colour>(Colour)> chooseColour,
                      QWidget* parent = nullptr);

    ShapePicker& picker() { return mPicker; }
    // Box Ps(k) as shown.
    QWidget* box(std::int32_t k) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button(const char* name) const;
    ShapePicker mPicker;
    // The release that ends a double click is no second click.
    bool mAfterDouble = false;
};

} // namespace kvn::app
