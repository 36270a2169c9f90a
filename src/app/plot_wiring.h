#pragma once

#include "core/hook.h"
#include <QString>

#include <functional>
#include <memory>

namespace kvn {
class Link;
class PlotEngine;
class ViewControl;
struct CurveSlots;
struct DisplayOptions;
struct PlotHost;
struct PlotInputs;
struct PlotState;
struct PlotSurfaces;
struct ViewInputs;
namespace run {
class Experiment;
} // namespace run
namespace process {
struct NoiseSpectrumArrays;
} // namespace process
} // namespace kvn

namespace kvn::app {

class MainWindow;
class SettingsWindows;

// The graph of the main window: the plot surfaces shown in its picture boxes (Pic, P1,
// P1V, P1H, P1YName, P2, P2V, P2YName), the plot engine and the view control over the
// experiment's work curves and view window. Fills the window's redraw, zoom and layout
// hooks and its zoom menu items, and draws the run's axes and growing curve.
class PlotWiring {
public:
    PlotWiring(MainWindow& f1, Link& link, run::Experiment& experiment);
    ~PlotWiring();
    PlotWiring(const PlotWiring&) = delete;
    PlotWiring& operator=(const PlotWiring&) = delete;

    // The repaints read the graph settings from FG's store from now on.
    void useSettings(SettingsWindows& settings);

    // The main window's ReDrawCurve: the whole graph from the data model.
    void ReDrawCurve();

    PlotEngine& engine();
    ViewControl& view();
    PlotSurfaces& surfaces();
    PlotState& state();
    CurveSlots& curveSlots();
    DisplayOptions& display();
    PlotInputs& inputs();
    // The noise spectra of technique 212 the plot draws and the view fits, from their last
    // computation (empty before the first).
    void setNoiseSpectra(process::NoiseSpectrumArrays spectra);
    const process::NoiseSpectrumArrays& noiseSpectra() const;
    ViewInputs& viewInputs();
    // The plot's side of the main window (the demonstration's pause among it).
    PlotHost& host();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
