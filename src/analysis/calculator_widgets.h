#pragma once

// What the two calculator windows share: their boxes in palette colours, the box that
// turns magenta when it takes the focus, and the focus that the logic asks for.

#include "analysis/calculator_box.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace kvn::analysis {

// Shows a box's text and colour.
void showBox(QLineEdit* edit, const TextBox& box);
void setTextColour(QLineEdit* edit, int paletteIndex);

// Moves the focus to the control named in focus (a child of window) and empties it.
void takeFocusRequest(QWidget* window, QString& focus);

// Calls onFocus with the watched object that got the keyboard focus.
class FocusWatcher : public QObject {
public:
    explicit FocusWatcher(QObject* parent, std::function<void(QObject*)> onFocus)
        : QObject(parent), mOnFocus(std::move(onFocus))
    {
    }
    void watch(QObject* target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QObject*)> mOnFocus;
};

} // namespace kvn::analysis
