#pragma once

// frm_显示调整显图位置 "调整显图": moves the shown window of the graph in steps of 1 % or 0.1 %
// of its span and stretches it by 2 % or 0.2 %, and keeps the present window as the stored
// personal view.

#include "experiment/view_window.h"

#include <QString>

#include <cstdint>

namespace kvn::process {

constexpr int kViewSteps = 20; // Cmd_调(0..19)

// The button a step acts as: with the axes exchanged on the screen, the up/down and
// left/right buttons and the taller/longer ones trade places; "大" and "小" stay.
int viewStepButton(int index, bool axesSwapped);

// One step of Cmd_调(index) on the shown window; dx, dy are the axis directions (+1 or -1).
void adjustViewStep(ViewWindow& view, int index, std::int32_t dx, std::int32_t dy, bool axesSwapped);

// The centre and the spans as the tool shows them: "0.000E-00" each, joined by ", ".
QString viewPositionText(const ViewWindow& view);
QString viewRangeText(const ViewWindow& view);

// The buttons' captions, index 0 .. 19.
QString viewStepCaption(int index);

} // namespace kvn::process
