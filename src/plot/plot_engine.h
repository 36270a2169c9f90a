#pragma once

#include "plot/axis_titles.h"
#include "plot/curve_batch.h"
#include "plot/mappings.h"
#include "plot/marks.h"
#include "plot/plot_state.h"
#include "experiment/view_window.h"

#include <QtCore/QString>

#include <cstdint>

namespace kvn {

// Label exponent of an axis from its shown bounds: the decade of the larger magnitude
// (-16 when both are below 1e-15), in multiples of 3 when engineering is asked.
std::int32_t labelExponent(float axisMin, float axisMax, bool engineering);
// Tick step for a span: 1, 2 or 5 times a power of ten, about a sixth of the span.
// False (step untouched) when the span is not positive.
bool tickStep(float span, float& step);
// Tick label texts of the strips.
QString horizontalLabelText(double value);           // "0.###" without a trailing point
QString verticalLabelText(double value, bool zero);   // "0.0000" cut to six characters
QString decadeLabelText(int digit, int exponent);     // "1E-3", "5E 0"

// Values the curve plotter keeps from one call to the next for the life of the program.
struct PlotterMemory {
    float prevX = 0, prevY = 0, prevY2 = 0, prevXE2 = 0;
    std::int32_t lastIndex161 = 0;
    std::int32_t drawCount = 0;
};

// The plot methods of the main window: axes, titles, the curve plotter, the second trace of
// technique 251 and the repaint. Everything is drawn onto the plot surfaces; nothing here
// includes a widget, fails, throws or shows a message.
class PlotEngine {
public:
    PlotEngine(PlotSurfaces& surfaces, CurveSlots& curveSlots, PlotState& state,
               DisplayOptions& display, GraphSettings& graph, ViewWindow& view,
               PlotInputs& inputs, PlotHost& host);

    void DrawAxes();
    void DrawP1YName(const QString& s);
    void DrawP2YName(const QString& s);
    void PlotCurve();
    // The live plot of the endless-cycle ring, called instead of PlotCurve after each batch
    // while the ring mode is on: older cycles light blue, the block being written light red,
    // and at the planned number of segments the ring unrolled and the data complete.
    void PlotRingSegments();
    void PlotSecondTrace();
    // The whole graph from the data model, in its fixed order.
    void ReDrawCurve();
    // Slot k (1..9) from the staging triple, complete, in the slot's colour and marker.
    void DrawOverlayCurve(CurveSlotIndex k);
    // The baseline-corrected main curve (gWorkY - gBlankY against gBlankX) in green.
    void 绘制校正后曲线();
    // The cycle gPeakCycle of a cyclic sweep with a thick pen; recomputes NumSaPerSegment.
    void 根据圈号绘制当前圈();

    // Sees each step of the repaint by name as it runs (tests and tools).
    std::function<void(const QString&)> repaintTrace;
    // Sees every line, dot and marker that the curve drawing hands to the plot.
    void setDrawObserver(std::function<void(const DrawnOp&)> f) { mBatch.observer = std::move(f); }

    // The common steps of the technique mappings, for sample i at (X, Y) in colour c.
    // Point step: joined to the previous point when lines are shown (never exchanged for
    // swapped axes), then the marker step.
    void pointStep(std::int64_t i, float X, float Y, Colour c);
    // Pair step: the two values Y and Y2 of one X, each joined to its previous value, with
    // the even and the odd member of the slot's marker pair.
    void pairStep(std::int64_t i, float X, float Y, float Y2, Colour c);
    // Marker step: the slot marker at (X, Y), at (Y, X) for swapped axes.
    void markerStep(float X, float Y, Colour c);
    // Draws what the steps left pending.
    void finishSteps() { mBatch.flush(); }

    // Draw long curves through the screen-space reduction (on by default).
    void setReduced(bool on) { mBatch.reduce = on; }
    const PlotterMemory& memory() const { return mMemory; }
    // State of DrawAxes kept between calls.
    std::int32_t XExponent = 0, YExponent = 0, CurrentExponent = 0;
    float XStep = 0, YStep = 0;

private:
    struct Edges {
        float Xa, Xb, Ya, Yb;
    };
    void xAxis(const Edges& e);
    void yAxis(const Edges& e);
    void decadeAxis(const Edges& e);
    struct LinearAxisPass {
        float step;
        std::int32_t exponent;
        bool horizontal;
        float labelBound;
        double otherCentre, otherSpan;
        double tickBase, tickLen;
        double ownCentre;
    };
    void linearTicks(const LinearAxisPass& a, std::int64_t lo, std::int64_t hi);
    void titles(const Edges& e);
    void limitLines(const Edges& e);
    void gridLine(PlotSurface& s, double x1, double y1, double x2, double y2);
    TitleContext titleContext() const;

    // The loops of the curve plotter.
    bool letEventsRun(); // true when a restart was asked meanwhile
    void genericLoop(std::int32_t first, std::int32_t last, bool perCycle, Colour& c, float& X,
                     float& Y);
    void secondElectrodeTrace(std::int32_t first, std::int32_t last);
    // The loops of the technique mappings; X, Y get the last point drawn for the readout.
    void drawMapping(const MappingRow& row, std::int32_t first, std::int32_t last,
                     std::int32_t joinGuard, bool perCycle, Colour c, float& X, float& Y);
    void samplesLoop(const MappingRow& row, std::int32_t first, std::int32_t last, Colour c,
                     float& X, float& Y);
    void dual72(std::int32_t first, std::int32_t last, Colour c, float& X, float& Y);
    void battery(std::int32_t first, std::int32_t last, std::int32_t joinGuard, bool perCycle,
                 Colour c, float& X, float& Y);
    void voltage161(std::int32_t first, std::int32_t last, std::int32_t joinGuard, Colour c,
                    float& X, float& Y);
    void cycleCurve161(int which, Colour c);
    void timeTraces(int traces, std::int32_t first, std::int32_t last, float& X, float& Y);
    void spectrum(int mode);
    MapContext mapContext(bool overlay) const;
    void trace(const QString& step)
    {
        if (repaintTrace)
            repaintTrace(step);
    }
    void drawMarks(const Marks& m);
    // Lines of the ring plot from its previous point through samples from .. to.
    void ringLine(RingState& r, std::int64_t from, std::int64_t to, Colour c, bool restart);

    PlotSurfaces& mSurfaces;
    CurveSlots& mSlots;
    PlotState& mState;
    DisplayOptions& mDisplay;
    GraphSettings& mGraph;
    ViewWindow& mView;
    PlotInputs& mIn;
    PlotHost& mHost;
    PlotterMemory mMemory;
    CurveBatch mBatch;
    QString mP2YNameText;
    std::int32_t mDemoCount = 0;
    FloatArray mFastX, mFastY; // points of one polyline of the generic loop
    std::int32_t mRestartFloor = 0; // a restarted pass does not go back into the lead-in
};

} // namespace kvn
