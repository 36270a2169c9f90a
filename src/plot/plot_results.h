#pragma once

// What the repaint and the technique mappings draw from that other subsystems own: the peak
// table and the mouse tool of the measurements, the memos, the tin-coating and baseline
// results, the capacitance areas, the per-cycle curves of the cycling view and the noise
// spectra. The owners (curve processing, measurement and analysis) fill these; the plot only
// reads them (and writes the few fields its drawing steps are said to write).

#include "plot/colors.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// The peak table, entries 1..8 used (32 entries).
struct PeakTable {
    std::array<std::int32_t, 32> gPeakOn{};    // 1 = entry in use
    std::array<std::int32_t, 32> gPeakStart{}; // sample indices into the main curve
    std::array<std::int32_t, 32> gPeakEnd{};
    std::array<std::int32_t, 32> gPeakTop{};
    std::array<float, 32> gPeakWinLo{}, gPeakWinHi{};
    std::array<float, 32> gPeakHeight{}, gPeakArea{};
    std::int32_t gPeakMethod = 0; // PeakMethod: 0 half-peak, 1 Gaussian, 2 three tangents, 3 Tafel
    std::int32_t gPeakMethodAux = 0; // second word of the method, carried from file to file
    std::int32_t gPeakCycle = 0;  // cycle measured by the cyclic methods, from 1
};

// The measurement line of the selected entry (graph units): the baseline of a peak or the
// fitted line of a Tafel branch. The mouse tools move its ends, the measurements set them
// and the repaint draws them; this is the one place they are kept.
struct MeasureLine {
    float mLineX1 = 0, mLineY1 = 0, mLineX2 = 0, mLineY2 = 0;
};

// The mouse tool of the plot as far as the marks of the entry being measured need it.
struct MeasureTool {
    // The shell's mouse tool (MouseToolMode) and the entry being measured, reached; the
    // tool is idle outside a program.
    const std::int16_t* mStatus = nullptr;
    const std::int16_t* mPj = nullptr;
    MeasureLine line;
    std::int16_t status() const { return mStatus ? *mStatus : std::int16_t{0}; }
    std::int16_t entry() const { return mPj ? *mPj : std::int16_t{0}; }
};

// Capacitance areas of a cyclic sweep, set by the measurement window.
struct CapacitanceAreas {
    std::int32_t m绘电容面本圈起点 = 0; // first sample of this cycle
    std::int32_t m绘电容面下圈起点 = 0; // first sample of the next (written by the repaint)
    std::int32_t m绘电容面起点0 = 0, m绘电容面终点0 = 0;
    std::int32_t m绘电容面起点1 = 0, m绘电容面终点1 = 0;
};

// Measurement results and the switches of the measurement window.
struct MeasureResults {
    PeakTable peaks;
    MeasureTool tool;
    CapacitanceAreas areas;
    std::int16_t Check_显示面积 = 0; // "渲染测量面" of the measurement window (1 = ticked)
    bool menu_PeakDisp = true;        // "显示测量结果"
    // Tin coating of technique 86: the technique's results, none outside a program.
    const float* gStepResultValid = nullptr; // 1.0 while the results are valid
    const float* gTinT1 = nullptr;
    const float* gTinT2 = nullptr;
    // Baseline correction.
    bool gf_ShowBaseline = false;
    float gBaseX1 = 0, gBaseY1 = 0, gBaseX2 = 0, gBaseY2 = 0;
    // Potential kept per sample (decides which way a cyclic scan starts).
    const std::vector<float>* gWorkPotential = nullptr;
};

// The tin coating results are there and valid.
inline bool tinResultsValid(const MeasureResults& r) { return r.gStepResultValid && *r.gStepResultValid == 1.0f; }

// The two memos printed on the plot.
struct MemoState {
    bool gf_Memo1 = false;
    std::array<QString, 32> gMemo1Lines;
    std::int32_t gMemo1Count = 0;
    Colour gMemo1Color = 0;
    std::int32_t gMemo1FontSize = 10;
    float gMemo1X = 0, gMemo1Y = 0;
    bool gf_Memo2 = false;
    std::array<QString, 16> gMemo2Lines; // line k belongs to slot k (0..8)
    std::int32_t gMemo2FontSize = 10;
    float gMemo2X = 0, gMemo2Y = 0;
};

// Per-cycle curves of technique 161 made by the cycling view (gCycleCurveCount points each).
struct PlotCycleCurves {
    const std::vector<float>* gUndoX = nullptr;       // cycle number or time
    const std::vector<float>* gUndoY = nullptr;       // equivalent series resistance
    const std::vector<float>* gUndoY2 = nullptr;      // mean capacitance
    const std::vector<float>* gCyclePeriod = nullptr; // charge/discharge period
    const std::int32_t* gCycleCurveCount = nullptr;   // the cycle table's
    std::int32_t count() const { return gCycleCurveCount ? *gCycleCurveCount : 0; }
};

// Noise spectra of technique 212 made by the noise view, bins indexed from 1 (element 0 is
// unused).
struct PlotNoiseSpectra {
    const std::int32_t* gSpectrumCount = nullptr; // N, of the computed spectra
    const std::vector<float>* gNoiseFreq = nullptr;
    const std::vector<float>* gNoiseFreqRms = nullptr;
    const std::vector<float>* gNoiseFreqPsd = nullptr;
    const std::vector<float>* gNoiseAmpE = nullptr; // of the current channel
    const std::vector<float>* gNoiseAmpI = nullptr; // of the voltage channel
    const std::vector<float>* gNoiseRmsE = nullptr;
    const std::vector<float>* gNoiseRmsI = nullptr;
    const std::vector<float>* gNoisePsdE = nullptr;
    const std::vector<float>* gNoisePsdI = nullptr;
    std::int32_t m始显谱 = 1; // first bin shown
    std::int32_t count() const { return gSpectrumCount ? *gSpectrumCount : 0; }
};

} // namespace kvn
