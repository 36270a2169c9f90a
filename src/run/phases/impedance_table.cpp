#include "run/phases/impedance_table.h"

#include <algorithm>
#include <vector>

namespace kvn::run {

std::int32_t MakeFrequencyTable(FrequencyPointTable& table, float freqInit, float freqFinal,
                                const std::array<std::int32_t, 15>& bandPoints)
{
    std::vector<AcNode> nodes = AcFrequencyNodes(freqInit, freqFinal, bandPoints);
    if (nodes.size() > static_cast<std::size_t>(kImpeTableSize))
        nodes.resize(kImpeTableSize);
    if (freqInit > freqFinal)
        std::reverse(nodes.begin(), nodes.end());
    table = FrequencyPointTable{};
    const auto n = static_cast<std::int32_t>(nodes.size());
    for (std::int32_t i = 0; i < n; ++i) {
        table.mFreqPtBand[i] = nodes[i].band;
        table.mFreqPtPoint[i] = nodes[i].point;
    }
    table.mLastPoint = n - 1;
    if (freqInit >= freqFinal && n > 0) {
        std::vector<std::int32_t> counts(n);
        for (std::int32_t i = 0; i < n; ++i)
            counts[i] = gAcCount[acNode(nodes[i].band, nodes[i].point)];
        MakeCountStepFlags(table, counts.data());
    }
    return n;
}

void MakeCountStepFlags(FrequencyPointTable& table, const std::int32_t* c)
{
    auto& flag = table.mCountStepFlag;
    auto& weight = table.mCountStepWeight;
    const std::int32_t last = table.mLastPoint;
    for (std::int32_t i = 0; i < last; ++i)
        flag[i] = 0;
    if (last < 1)
        return;
    // From the low end upwards: each lowering of the count starts a run 1, 2, ... of at
    // most 12 entries; a count of 1 never starts one.
    std::int32_t prev = c[last - 1];
    for (std::int32_t i = last - 2; i >= 0; --i) {
        if (c[i] >= 2 && c[i] <= 8) {
            if (c[i] < prev)
                flag[i] = 1;
            else if (flag[i + 1] > 0) {
                flag[i] = flag[i + 1] + 1;
                if (flag[i] > 12)
                    flag[i] = 0;
            }
        }
        prev = c[i];
    }
    std::int32_t n = 1;
    for (std::int32_t i = 1; i < last; ++i) {
        if (flag[i] < 1)
            weight[i] = 0;
        else {
            if (flag[i] > flag[i - 1])
                n = flag[i];
            weight[i] = static_cast<float>(flag[i] - 1) / static_cast<float>(n);
        }
    }
    for (std::int32_t i = last - 1; i >= 1; --i)
        flag[i] = flag[i] > flag[i - 1] ? 1 : 0;
}

} // namespace kvn::run
