#include "experiment/work_curves.h"

#include <algorithm>

namespace kvn {

void ReDimCurveArrays(WorkCurves& c, std::int32_t count)
{
    const size_t n = static_cast<size_t>(std::max<std::int32_t>(count, 0)) + 10;
    for (std::vector<float>* a : {&c.gWorkXCurrent, &c.gWorkTime, &c.gWorkPotential, &c.gWorkTemp,
                                  &c.gWorkX, &c.gWorkY, &c.gWorkY2, &c.gWorkY3, &c.gWorkY4})
        a->assign(n, 0.0f);
    c.gWorkYY.assign(n, std::array<float, 5>{});
    c.gPulseYY.assign(n, std::array<float, 5>{});
}

void PackWorkYY(WorkCurves& c, std::int32_t count)
{
    const std::size_t n = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
    c.gWorkYY.assign(n + 6, std::array<float, 5>{});
    for (std::size_t i = 0; i < n; ++i) {
        c.gWorkYY[i][3] = i < c.gWorkY.size() ? c.gWorkY[i] : 0.0f;
        c.gWorkYY[i][4] = i < c.gWorkY2.size() ? c.gWorkY2[i] : 0.0f;
    }
}

bool keepsPotentialAxis(std::int32_t technic) { return (technic >= 11 && technic <= 13) || technic == 251; }

bool keepsTimeAxis(std::int32_t technic) { return keepsPotentialAxis(technic) || technic == 181; }

bool keepsCurrentAxis(std::int32_t technic) { return technic == 181; }

} // namespace kvn
