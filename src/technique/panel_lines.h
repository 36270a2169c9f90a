#pragma once

// The labelled lines of the parameter panel: each line is a label, a value text and the line
// separator, built afresh from the current values whenever the panel is rebuilt.

#include "technique/shown_cycles.h"
#include "technique/technic_para.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn {

inline const QString kCrLf = QStringLiteral("\r\n");

// What the panel shows beyond the parameter set and the technique's own tables and results:
// values of the main window and of the run, result and detector subsystems, gathered by the
// main window afresh for every rebuild (the panel's arguments, never kept between rebuilds).
struct PanelInputs {
    bool f_Running = false;
    // The cycles of 143, 153 and 161 acquired and shown; null: none.
    const ShownCycles* shown = nullptr;
    const ShownCycles& shownCycles() const
    {
        static const ShownCycles none{0, 0, 0};
        return shown ? *shown : none;
    }
    QString gSingleCurveMode; // "E1"/"E2" + the former NumE2Mode text after a dual curve was split
    float gFilterFreq = 0;    // the runs' option, gathered for this rebuild; 0: input filter off
    std::span<const float> gResultTable;       // 32 rows of 16: entry e of row r at 16 r + e
    std::span<const std::int32_t> gCycleStart; // first sample of each cycle
    std::span<const float> gWorkX, gWorkY, gWorkY2;
};

// Line ids: 1 to 241 as the panel's line catalogue numbers them; above that the lines that
// only one technique's block shows without a number of their own.
enum PanelLineId : int {
    kLineNetCharge66 = 242,    // 66: net charge
    kLineRunTime82 = 243,      // 82: whole run time
    kLineRunTime84 = 244,      // 84: shown time over the display ratio
    kLineNetPlating84 = 245,   // 84: net plated charge
    kLineShowTime84 = 246,     // 84: shown time
    kLineTransfer84 = 247,     // 84: transfer interval
    kPanelLineCount = 248,     // ids 0 .. 247; 0 unused
};

using PanelLines = std::array<QString, kPanelLineCount>;

// Builds every line of the catalogue from the current values, each ending in kCrLf, or empty
// when its condition is not met or its value cannot be computed. The lines that a technique's
// own block computes with lasting effects (cycle statistics, resistance results) are left
// empty here. A zero RhScale is first replaced by 1 in the parameter set, so that the current
// lines never divide by zero.
PanelLines buildPanelLines(TechnicPara& para, const PanelInputs& in);

} // namespace kvn
