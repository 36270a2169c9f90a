#pragma once

// frmSetPara131交流阻抗: the AC impedance spectrum. Five parameters clamped while they are
// typed, the band grid (points and periods per decade, with a run-time estimate), the plot
// form of the spectrum, and a 运行 that asks the run to start at the next second. The run
// reads its 自动量程 box while the dialog is hidden.

#include "dialogs/param_dialog_desc.h"
#include "technique/technic_para.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace kvn::dialogs {

inline constexpr const char* kImpedanceSpectrumForm = "frmSetPara131交流阻抗";
inline constexpr const char* kImpeAutoScaleBox = "Check_ImpeAutoScale";

const DialogDesc& impedanceSpectrumDialog();

// The bands of the grid, 1 to 11.
inline constexpr int kFirstBand = 1;
inline constexpr int kLastBand = 11;

// The point counts a band offers, in the order of its list.
QStringList bandPointChoices(int band);
// A typed count as the listed value nearest to it (ties go up); 0, a negative count or no
// number at all is the smallest, 1.
std::int32_t nearestBandPoints(int band, double typed);
// The periods a point of the band may take at most: n above the limit becomes the limit.
float bandPeriodLimit(int band, float periods, const AcGrid& pointsPerPeriod);

// The run time the grid takes between two frequencies: each band's own (whole seconds,
// halves to even), and the whole run's (TimeAll: the sum of the unrounded band times,
// rounded, plus 3 s of set-up).
struct ImpedanceRunTime {
    std::array<std::int32_t, kLastBand + 1> band{}; // index = band
    double total = 0;
    std::int32_t timeAll = 0;
};
ImpedanceRunTime impedanceRunTime(const AcGrid& pointsPerPeriod, const std::array<std::int32_t, kLastBand + 1>& points,
                                  const std::array<float, kLastBand + 1>& periods, float fmin, float fmax);

} // namespace kvn::dialogs
