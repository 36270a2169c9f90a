#pragma once

namespace kvn::app {

class MainWindow;

// Frame_Main, the test panel of the main window, is shown exactly while one of its controls
// is to be seen: the engineering mode's buttons or the anodic limit of a technique-15 run.
// Cmd_图形操作 goes with the frame.
void updateTestPanelFrame(MainWindow& f1);

// The anodic current-density limit of technique 15 (A/cm²): its label, its box showing the
// limit, and Cmd_更改阳极限流.
void showAnodicLimit(MainWindow& f1, float limit);
void hideAnodicLimit(MainWindow& f1);

} // namespace kvn::app
