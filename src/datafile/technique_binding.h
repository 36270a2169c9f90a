#pragma once

// Both directions of the file see the same technique state: the writer takes it from the
// technique's globals, the reader commits into them. One list of what that state is.

#include "technique/technic_para.h"

namespace kvn::detail {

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
    auto& r = s.results;
    r.gStepResultValid = gStepResultValid;
    r.gSolutionResistance = gSolutionResistance;
    r.gPolarizationResistance = gPolarizationResistance;
    r.gDoubleLayerCapacitance = gDoubleLayerCapacitance;
    r.gTinT1 = gTinT1;
    r.gTinT2 = gTinT2;
    r.gTinAmount = gTinAmount;
    r.gAlloyAmount = gAlloyAmount;
    r.gDeviceResistance = gDeviceResistance;
    r.gResistanceOverflow = gResistanceOverflow;
    r.gSheetResistance = gSheetResistance;
    r.gResistivity = gResistivity;
    r.gMaterialArea = gMaterialArea;
    r.gMaterialLength = gMaterialLength;
    r.gMaterialWidth = gMaterialWidth;
    r.gMaterialThickness = gMaterialThickness;
    r.gDiameterFactor = gDiameterFactor;
    r.gThicknessFactor = gThicknessFactor;
    r.gSpacingFactor = gSpacingFactor;
}

} // namespace kvn::detail
