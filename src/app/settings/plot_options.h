#pragma once

// The plot keeps its own copy of what it reads of FG; the main window's redraw takes it
// from FG's store first, so the picture follows the window.

namespace kvn {
struct GraphSettings;
}

namespace kvn::app {

struct GraphOptions;

void copyToPlot(const GraphOptions& fg, kvn::GraphSettings& plot);

} // namespace kvn::app
