#pragma once

// The data list: the main curve as a paged text table, fifty samples a page, with the
// columns and number formats of its technique. It only reads the work arrays and the
// parameter set.

#include "experiment/work_curves.h"
#include "technique/technic_para.h"

#include <QString>

#include <cstdint>

namespace kvn {

namespace datalist {
constexpr std::int32_t kRowsPerPage = 50;
constexpr int kRuleWidth = 111;
} // namespace datalist

// The title line of the listing for a technique; e2On when NumE2Mode is not 0.
QString dataListTitle(std::int32_t technic, bool e2On);

class DataList {
public:
    DataList(const TechnicPara& para, const WorkCurves& work) : p(para), w(work) {}

    // The whole listing of a page: step 0 the first page, +1 the next, -1 the previous,
    // held to the pages that hold samples.
    QString FillDataList(std::int16_t step);

    std::int32_t mListPage = 0;

private:
    const TechnicPara& p;
    const WorkCurves& w;
};

} // namespace kvn
