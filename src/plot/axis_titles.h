#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace kvn {

// What decides the axis titles: the technique, its display mode and a few view switches,
// with the label exponents of the axes.
struct TitleContext {
    std::int32_t technic = 0;
    std::int32_t dispMode = 0;      // NumDispMode
    std::int32_t cycleDispMode = 0; // gCycleDispMode
    bool running = false;           // f_Running
    bool xIsTime = false;           // mf_X坐标为时间
    bool timeAxis251 = false;       // mf_TimeAxis251
    bool currentDensity = false;    // gf_CurrentDensity
    bool scaleLog = false;          // menu_ScaleLog checked
    bool currentOverlay = false;    // Check_叠加电流曲线 ticked
    bool option181Current = false;
    bool option212Log = false;
    bool showResistWave = false;
    float shownTimeOffset = 0;      // mShownTimeOffset
    std::int32_t xExponent = 0, yExponent = 0;
    std::int32_t currentExponent = 0; // CurrentExponent (211, 212)
    std::int32_t batteryCurrentExponent = 0; // m电流坐标指数
};

struct AxisTitle {
    QString title;
    QString unit;
};

// The multiplier text of a label exponent: 3 -> "1E+3", 0 -> "", -6 -> "1E-6".
QString multiplierText(std::int32_t exponent);

AxisTitle xAxisTitle(const TitleContext& c);
AxisTitle yAxisTitle(const TitleContext& c);

} // namespace kvn
