#pragma once

// Both directions of the file see the same technique state: the writer takes it from the
// technique's globals, the reader commits into them. One list of what that state is.

#include "datafile/result_table.h"
#include "technique/technic_para.h"

#include <span>

namespace kvn::detail {

// The results kept in the technique's globals, paired with their place in ResultValues.
template <typename T>
struct ResultGlobal {
    T* global;
    T ResultValues::*value;
};

inline std::span<const ResultGlobal<float>> resultFloatGlobals()
{
    static const ResultGlobal<float> table[] = {
        {&gStepResultValid, &ResultValues::gStepResultValid},
        {&gSolutionResistance, &ResultValues::gSolutionResistance},
        {&gPolarizationResistance, &ResultValues::gPolarizationResistance},
        {&gDoubleLayerCapacitance, &ResultValues::gDoubleLayerCapacitance},
        {&gTinSpare0, &ResultValues::gTinSpare0},
        {&gTinT1, &ResultValues::gTinT1},
        {&gTinT2, &ResultValues::gTinT2},
        {&gTinSpare3, &ResultValues::gTinSpare3},
        {&gTinSpare4, &ResultValues::gTinSpare4},
        {&gTinAmount, &ResultValues::gTinAmount},
        {&gAlloyAmount, &ResultValues::gAlloyAmount},
        {&gDeviceResistance, &ResultValues::gDeviceResistance},
        {&gSheetResistance, &ResultValues::gSheetResistance},
        {&gResistivity, &ResultValues::gResistivity},
        {&gMaterialArea, &ResultValues::gMaterialArea},
        {&gMaterialLength, &ResultValues::gMaterialLength},
        {&gMaterialWidth, &ResultValues::gMaterialWidth},
        {&gMaterialThickness, &ResultValues::gMaterialThickness},
        {&gDiameterFactor, &ResultValues::gDiameterFactor},
        {&gThicknessFactor, &ResultValues::gThicknessFactor},
        {&gSpacingFactor, &ResultValues::gSpacingFactor},
    };
    return table;
}

template <typename FileSide>
void bindTechniqueGlobals(FileSide& s)
{
    s.para = &gTechnicPara;
    s.gStepValue = gStepValue;
    s.gStepTime = gStepTime;
    s.gBatCurrent = gBatCurrent;
    s.gBatTime = gBatTime;
    s.gBatLimit = gBatLimit;
    s.gSlice = gSlice;
    for (const auto& g : resultFloatGlobals())
        s.results.*g.value = *g.global;
    s.results.gResistanceOverflow = gResistanceOverflow;
}

// Back from the file side into the globals, the same list.
inline void commitResultGlobals(const ResultValues& r)
{
    for (const auto& g : resultFloatGlobals())
        *g.global = r.*g.value;
    gResistanceOverflow = r.gResistanceOverflow;
}

} // namespace kvn::detail
