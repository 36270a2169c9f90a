/*
 * Zeroes peak entries 1 to 8 together with the result count, so the two stay in step; entry 0
 * keeps its values.
 */
#include "process/clear_peak.h"

#include "plot/plot_results.h"

namespace kvn::process {

void ClearPeak(PeakTable& t, std::int32_t& NumResult)
{
    for (std::size_t k = 1; k <= 8; ++k) {
        t.gPeakOn[k] = 0;
        t.gPeakStart[k] = 0;
        t.gPeakEnd[k] = 0;
        t.gPeakTop[k] = 0;
        t.gPeakWinLo[k] = 0;
        t.gPeakWinHi[k] = 0;
        t.gPeakHeight[k] = 0;
        t.gPeakArea[k] = 0;
    }
    NumResult = 0;
}

} // namespace kvn::process
