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
}

} // namespace kvn
