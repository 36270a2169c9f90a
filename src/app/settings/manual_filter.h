#pragma once

// The manual filter window frmSetPara000滤波器 ("手动选择滤波器频率"): the input filter
// frequency gFilterFreq picked from a fixed list, checked against the scan rate.

#include <QString>

#include <cstdint>
#include <span>

namespace kvn {
struct TechnicPara;
}

namespace kvn::app {

struct FilterEntry {
    int index;            // of the option button Option_频率
    const char16_t* caption;
    float frequency;      // Hz, 0 = filter off
};

// The buttons in index order; indices 1 to 3 have none.
std::span<const FilterEntry> filterTable();

// The scan-rate check of a frequency: the filter must pass at least one fiftieth of the
// points per second (RatioScan / EvIncrement) of the sweep. The filter off always passes,
// and so does any frequency while the scan rate or increment is not yet set (zero or
// negative): there are no points per second to keep then.
bool filterPassesScanRate(float frequency, float ratioScan, float evIncrement);

class ManualFilter {
public:
    // Loading the window: selects the entry of the current gFilterFreq, which runs its
    // Click (a frequency between entries is lowered to the one below, a value below the
    // table shows "频率错误" and turns the filter off).
    ManualFilter(float& gFilterFreq, const TechnicPara& para);

    // The option button of an index selected, by the user or from code.
    void select(int index);
    int selected() const { return mSelected; }

private:
    void Option_频率_Click(int index);

    float& mFreq;
    const TechnicPara& para;
    int mSelected = -1;
};

} // namespace kvn::app
