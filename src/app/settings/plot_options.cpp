/*
 * Copies the graph window's options one way into the plot's settings, with booleans becoming 0 or
 * 1.
 */
#include "app/settings/plot_options.h"

#include "app/settings/graph_settings.h"
#include "plot/plot_state.h"

namespace kvn::app {

namespace {
std::int16_t box(bool ticked) { return ticked ? 1 : 0; }
} // namespace

// Fields are copied one by one, so an option added for the plot needs its own line here or changes
// to it do not reach the picture.
void copyToPlot(const GraphOptions& fg, kvn::GraphSettings& plot)
{
    plot.gridType = fg.grid;
    plot.Check_Graduation = box(fg.Check_Graduation);
    plot.Check_X1000 = box(fg.Check_X1000);
    plot.Check_Y1000 = box(fg.Check_Y1000);
    plot.Check_XTitle = box(fg.Check_XTitle);
    plot.Text_XTitle = fg.Text_XTitle;
    plot.Check_Ytitle = box(fg.Check_Ytitle);
    plot.Text_YTitle = fg.Text_YTitle;
    // The axis drawing reads the X swatch for both titles.
    plot.titleColor = fg.Pic_XTitleColor;
    plot.headLineColor = fg.Pic_HeadLineColor;
    plot.Check_叠加电流曲线 = box(fg.Check_叠加电流曲线);
}

} // namespace kvn::app
