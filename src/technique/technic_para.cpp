#include "technique/technic_para.h"

namespace kvn {

TechnicPara gTechnicPara;
std::array<float, 32> gStepValue{};
std::array<std::int32_t, 32> gStepTime{};
std::array<float, 32> gBatCurrent{};
std::array<float, 32> gBatTime{};
std::array<float, 128> gBatLimit{};
std::array<std::int16_t, 32> gShowLimitLine{};
std::array<std::int16_t, 2> gRunCheckFlags{};
std::int32_t gParaState = ParaNotLoaded;
std::int16_t gParaDialogOK = 0;
std::array<std::int16_t, 513> gTechnicAvailable{};

float gEvE2 = 0;
std::int32_t gWavesPerPoint = 0;
std::int32_t gSlice = 0;
float gElectrodeSystem = 0;
float gActiveMass = 0;
float gCycleOffset = 0;
float gMaterialArea = 0, gMaterialLength = 0, gMaterialWidth = 0, gMaterialThickness = 0;
float gDiameterFactor = 0, gThicknessFactor = 0, gSpacingFactor = 0;
float gDeviceResistance = 0, gSheetResistance = 0, gResistivity = 0;
float gStepResultValid = 0;
std::int32_t gResistFirstSa = 0, gResistPeriodSa = 0;
bool gSuppressDrift = false, gShowResistWave = false;
std::int32_t gResistanceOverflow = 0;
float gSolutionResistance = 0, gPolarizationResistance = 0, gDoubleLayerCapacitance = 0;
float gTinT1 = 0, gTinT2 = 0, gTinAmount = 0, gAlloyAmount = 0;
float gTinSpare0 = 0, gTinSpare3 = 0, gTinSpare4 = 0;
std::int32_t gSetCycles = 0;
std::array<std::int32_t, 15> gAcBandPoints{};
std::array<std::int32_t, 15> gAcBandCycles{};
AcGrid gAcCount{};
AcGrid gAcDivisor{};
AcGrid gAcPointsPerPeriod{};
AcGrid gAcSlice{};

namespace {

// The backup record: the whole set (the fields it does not restore are simply not copied
// back) and the step values that belong to it.
struct TechnicParaBackup {
    TechnicPara para;
    std::array<float, 16> stepValue{};
};

TechnicParaBackup gBackup;

} // namespace

const ParaKey* findParaKey(QStringView name)
{
    for (const ParaKey& k : kParaKeys)
        if (name == QLatin1StringView(k.key))
            return &k;
    return nullptr;
}

void ClearTechnicPara()
{
    const TechnicPara old = gTechnicPara;
    gTechnicPara = TechnicPara{};
    TechnicPara& p = gTechnicPara;
    // The cell dialog's values and the iR resistance outlive a new technique.
    p.GramAtomicWt = old.GramAtomicWt;
    p.MaterialDensity = old.MaterialDensity;
    p.piMultiArer = old.piMultiArer;
    p.RCompIR = old.RCompIR;
    p.NumElectron = old.NumElectron;
    p.plnumtechnic = old.plnumtechnic;
    p.NumCurrentSign = old.NumCurrentSign;
    p.StrTechnicName = old.StrTechnicName;
    p.IaScaleE2 = old.IaScaleE2;
    p.TimeStep = old.TimeStep;
    p.NumSaPerStep = old.NumSaPerStep;
    for (int i = 0; i < 16; ++i)
        gStepValue[i] = 0;
}

void BackupTechnicPara()
{
    gBackup.para = gTechnicPara;
    for (int i = 0; i < 16; ++i)
        gBackup.stepValue[i] = gStepValue[i];
}

void RestoreTechnicPara()
{
    const TechnicPara now = gTechnicPara;
    gTechnicPara = gBackup.para;
    TechnicPara& p = gTechnicPara;
    // Not part of the backup.
    p.Add00 = now.Add00; p.Add01 = now.Add01; p.Add02 = now.Add02; p.Add03 = now.Add03;
    p.Add04 = now.Add04; p.Add05 = now.Add05; p.Add06 = now.Add06; p.Add07 = now.Add07;
    p.Add10 = now.Add10; p.Add11 = now.Add11; p.Add12 = now.Add12; p.Add13 = now.Add13;
    p.Add14 = now.Add14; p.Add15 = now.Add15; p.Add16 = now.Add16; p.Add17 = now.Add17;
    p.StrTechnicName = now.StrTechnicName;
    p.IaScaleE2 = now.IaScaleE2;
    p.TimeStep = now.TimeStep;
    p.NumSaPerStep = now.NumSaPerStep;
    // The cell dialog may change these inside a parameter dialog that is then cancelled;
    // its values stand. (MaterialName, also the cell dialog's, is restored.)
    p.GramAtomicWt = now.GramAtomicWt;
    p.MaterialDensity = now.MaterialDensity;
    p.piMultiArer = now.piMultiArer;
    p.NumElectron = now.NumElectron;
    for (int i = 0; i < 16; ++i)
        gStepValue[i] = gBackup.stepValue[i];
}

} // namespace kvn
