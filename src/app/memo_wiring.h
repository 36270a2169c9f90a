#pragma once

namespace kvn {
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;
class SettingsWindows;

// The memo editors frmEditRemark1 and frmEditRemark2 for "备忘录1(...)" and "备忘录2(...)":
// they write the plot's memos, switch the grid through FG and take FG's colour dialog; a
// file read ticks their "显示备忘录" boxes from its flags.
void registerMemoEditors(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                         SettingsWindows& settings);

} // namespace kvn::app
