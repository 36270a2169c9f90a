#pragma once

// The capacitance of a (super)capacitor electrode from one cycle of a cyclic voltammogram:
// the mean current of the cycle by its enclosed area or by its two steady regions, over the
// scan rate, reported for the half and the full cell and per mass and area.

#include "plot/plot_results.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace kvn::analysis {

enum class CapacitanceMethod { EnclosedArea = 0, SteadyRegions = 1 };

struct CapacitanceInput {
    std::span<const float> y; // current, A
    std::int32_t count = 0;   // plptwork
    std::int32_t N = 0;       // samples a half-cycle
    std::int32_t cycle = 1;   // gPeakCycle
    float scanRate = 0;       // piRatioScan, V/s
    float electrodeSystem = 3; // gElectrodeSystem
    float activeMass = 1;      // gActiveMass, g
    float area = 1;            // piMultiArer, cm²
    CapacitanceMethod method = CapacitanceMethod::EnclosedArea;
};

struct CapacitanceResult {
    std::int32_t drawMode = 0; // m绘电容面模式: 1 enclosed area, 2 steady regions, 0 none
    CapacitanceAreas areas;    // the bounds the drawing mode uses (the others stay 0)
    float meanCurrent = 0;     // A
    std::optional<float> C;    // measured capacitance, F (none at a scan rate of 0)
    QString report;            // Text_计算结果; empty when the cycle is short
};

// None when the curve ends before the cycle does ("该圈样点不足，无法测量。").
std::optional<CapacitanceResult> MeasureCapacitance(const CapacitanceInput& in);

inline const QString kCycleTooShort = QStringLiteral("该圈样点不足，无法测量。");

} // namespace kvn::analysis
