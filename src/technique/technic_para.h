#pragma once

// The technique parameter set and the tables kept beside it. Every subsystem reads and
// writes these directly, as the instrument's run code always has; this is the one header
// that declares them.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace kvn {

// One experiment's parameters. Potentials in V, currents in A, times in s, frequencies in
// Hz. Every field but the texts is exactly 32 bits because the data file stores each one
// under its own key and a backup must bring every value back bit for bit.
struct TechnicPara {
    float EvBias = 0;          // impedance bias (V); 261: disk rotation rate (rpm)
    float piEvInit = 0;        // cyclic sweeps: second vertex; galvanostatic: start current × RhScale
    float piEvFinal = 0;       // cyclic sweeps: first vertex
    float piEvQuiet = 0;
    float piEvStart = 0;
    float piEvFinish = 0;
    float piEvEnrich = 0;
    float piEvAmplitude = 0;   // 261: modulation amplitude (rpm)
    float piEvIncrement = 0;   // 181: current increment (A)
    float EvScale = 0;         // potential range: 0.5, 1, 2, 5 or 10 V
    float EvStdElectrode = 0;
    float EvMeasureResult = 0;
    float IaMeasureResult = 0;
    float piIaScale = 0;
    float RhScale = 0;         // sense resistance of the current range (Ω)
    float TimeAll = 0;
    float pitimequiet = 0;
    float piTimeEnrich = 0;
    float TimeDisplay = 0;
    float TimeConstant = 0;
    float piperiodP = 0;
    float piperiod0 = 0;
    float piperiod1 = 0;
    float piperiod2 = 0;
    float piperiods = 0;
    float FreqInit = 0;
    float FreqFinal = 0;
    std::int32_t NumLength = 0;
    std::int32_t NumExpDate = 0; // yyyymmdd
    std::int32_t NumExpTime = 0; // hhmmss
    std::int32_t plnumsegment = 0;
    std::int32_t plnumtechnic = 0; // TechnicCode
    std::int32_t NumDispMode = 0;
    std::int32_t NumPreSample = 0;
    std::int32_t NumOverSample = 0;
    std::int32_t NumVScanRange = 0; // scan DAC full scale (mV)
    std::int32_t plNumXdirection = 0;
    std::int32_t plNumydirection = 0;
    std::int32_t NumCurrentSign = 0; // +1 anodic positive, -1 cathodic positive
    std::int32_t NumSaPerSegment = 0;
    std::int32_t NumSaInCurve = 0;
    std::int32_t NumSpringLevel = 0;
    std::int32_t NumEnrich = 0;
    std::int32_t NumStir = 0;
    std::int32_t NumDispOnGroup = 0;
    std::int32_t NumDispOffGroup = 0;
    std::int32_t NumCondition0En = 0;
    std::int32_t NumCondition1En = 0;
    std::int32_t NumCondition2En = 0;
    std::int32_t NumCondition3En = 0;
    std::int32_t NumCondition4En = 0;
    std::int32_t NumCareStart = 0;
    std::int32_t NumCareFinish = 0;
    std::int32_t NumWorked = 0;
    std::int32_t NumElectron = 0;
    std::int32_t NumResult = 0;
    std::int32_t NumRemarkRow = 0;
    std::int32_t NumReadOther = 0;
    std::int32_t NumE2Mode = 0; // E2Mode
    std::int32_t plptwork = 0;  // samples acquired; write index into the work arrays
    std::int32_t PtHead = 0;
    std::int32_t PtTail = 0;
    float piRatioScan = 0;      // V/s; 181: A/s
    float piRatioConvert = 0;   // A/D conversions per second
    float RatioDisp = 0;
    float RatioCoCr = 0;
    float GramAtomicWt = 0;
    float MaterialDensity = 0;  // 86: nominal tin coating (g/m²)
    float R11111Color = 0;
    float R11111Size = 0;
    float QAmpereHour = 0;
    float Condition0Value = 0;
    float Condition1Value = 0;
    float Condition2Value = 0;
    float Condition3Value = 0;
    float Condition4Value = 0;
    float piMultiArer = 0;      // electrode area (cm²)
    float Temperature = 0;
    float RCompIR = 0;          // iR compensation resistance (Ω), 0 = off
    float Add00 = 0, Add01 = 0, Add02 = 0, Add03 = 0, Add04 = 0, Add05 = 0, Add06 = 0, Add07 = 0;
    float Add10 = 0, Add11 = 0, Add12 = 0, Add13 = 0, Add14 = 0, Add15 = 0, Add16 = 0, Add17 = 0;
    std::int32_t NumTransmitErr = 0;
    QString SoftwareVer;
    QString InstrumentType;
    QString InstrumentSerial;
    QString MaterialName;
    QString StrTechnicName;

    // Not stored in the data file.
    float IaScaleE2 = 0;          // second electrode's range; taken from piIaScale when 0
    float TimeStep = 0;           // 166: step time
    std::int32_t NumSaPerStep = 0; // 166: conversions per point
};

// Second working electrode mode, the value of NumE2Mode.
enum E2Mode : std::int32_t {
    E2Off = 0,
    E2Constant = 1,
    E2EqualE1 = 2,
    E2E1PlusDifference = 3, // E2 = E1 + gEvE2
};

// gParaState
enum ParaState : std::int32_t {
    ParaNotLoaded = 0, // a dialog opening in this state first loads the factory example
    ParaEditing = 1,
    ParaConfirmed = 2, // a run may use the set
};

enum class ParaType { Single, Long, Text };

// One key of the parameter table of the data file. Exactly one member pointer is set,
// the one of `type`.
struct ParaKey {
    const char* key;
    ParaType type;
    float TechnicPara::*single = nullptr;
    std::int32_t TechnicPara::*integer = nullptr;
    QString TechnicPara::*text = nullptr;
};

constexpr ParaKey singleKey(const char* k, float TechnicPara::*m) { return {k, ParaType::Single, m, nullptr, nullptr}; }
constexpr ParaKey longKey(const char* k, std::int32_t TechnicPara::*m) { return {k, ParaType::Long, nullptr, m, nullptr}; }
constexpr ParaKey textKey(const char* k, QString TechnicPara::*m) { return {k, ParaType::Text, nullptr, nullptr, m}; }

// The keys in the order the data file stores them: kParaKeys[i] is key-table entry i + 1
// (entry 0 is the "Reg0" count entry, written by the file writer).
inline constexpr std::array<ParaKey, 101> kParaKeys{{
    singleKey("EvBias", &TechnicPara::EvBias),
    singleKey("EvInit", &TechnicPara::piEvInit),
    singleKey("EvFinal", &TechnicPara::piEvFinal),
    singleKey("EvQuiet", &TechnicPara::piEvQuiet),
    singleKey("EvStart", &TechnicPara::piEvStart),
    singleKey("EvFinish", &TechnicPara::piEvFinish),
    singleKey("EvEnrich", &TechnicPara::piEvEnrich),
    singleKey("EvAmplitude", &TechnicPara::piEvAmplitude),
    singleKey("EvIncrement", &TechnicPara::piEvIncrement),
    singleKey("EvScale", &TechnicPara::EvScale),
    singleKey("EvStdElectrode", &TechnicPara::EvStdElectrode),
    singleKey("EvMeasureResult", &TechnicPara::EvMeasureResult),
    singleKey("IaMeasureResult", &TechnicPara::IaMeasureResult),
    singleKey("IaScale", &TechnicPara::piIaScale),
    singleKey("RhScale", &TechnicPara::RhScale),
    singleKey("TimeAll", &TechnicPara::TimeAll),
    singleKey("TimeQuiet", &TechnicPara::pitimequiet),
    singleKey("TimeEnrich", &TechnicPara::piTimeEnrich),
    singleKey("TimeDisplay", &TechnicPara::TimeDisplay),
    singleKey("TimeConstant", &TechnicPara::TimeConstant),
    singleKey("PeriodP", &TechnicPara::piperiodP),
    singleKey("Period0", &TechnicPara::piperiod0),
    singleKey("Period1", &TechnicPara::piperiod1),
    singleKey("Period2", &TechnicPara::piperiod2),
    singleKey("PeriodS", &TechnicPara::piperiods),
    singleKey("FreqInit", &TechnicPara::FreqInit),
    singleKey("FreqFinal", &TechnicPara::FreqFinal),
    longKey("NumLength", &TechnicPara::NumLength),
    longKey("NumExpDate", &TechnicPara::NumExpDate),
    longKey("NumExpTime", &TechnicPara::NumExpTime),
    longKey("NumSegment", &TechnicPara::plnumsegment),
    longKey("NumTechnic", &TechnicPara::plnumtechnic),
    longKey("NumDispMode", &TechnicPara::NumDispMode),
    longKey("NumPreSample", &TechnicPara::NumPreSample),
    longKey("NumOverSample", &TechnicPara::NumOverSample),
    longKey("NumVScanRange", &TechnicPara::NumVScanRange),
    longKey("NumXDirection", &TechnicPara::plNumXdirection),
    longKey("NumYDirection", &TechnicPara::plNumydirection),
    longKey("NumCurrentSign", &TechnicPara::NumCurrentSign),
    longKey("NumSaPerSegment", &TechnicPara::NumSaPerSegment),
    longKey("NumSaInCurve", &TechnicPara::NumSaInCurve),
    longKey("NumSpringLevel", &TechnicPara::NumSpringLevel),
    longKey("NumEnrich", &TechnicPara::NumEnrich),
    longKey("NumStir", &TechnicPara::NumStir),
    longKey("NumDispOnGroup", &TechnicPara::NumDispOnGroup),
    longKey("NumDispOffGroup", &TechnicPara::NumDispOffGroup),
    longKey("NumCondition0En", &TechnicPara::NumCondition0En),
    longKey("NumCondition1En", &TechnicPara::NumCondition1En),
    longKey("NumCondition2En", &TechnicPara::NumCondition2En),
    longKey("NumCondition3En", &TechnicPara::NumCondition3En),
    longKey("NumCondition4En", &TechnicPara::NumCondition4En),
    longKey("NumCareStart", &TechnicPara::NumCareStart),
    longKey("NumCareFinish", &TechnicPara::NumCareFinish),
    longKey("NumWorked", &TechnicPara::NumWorked),
    longKey("NumElectron", &TechnicPara::NumElectron),
    longKey("NumResult", &TechnicPara::NumResult),
    longKey("NumRemarkRow", &TechnicPara::NumRemarkRow),
    longKey("NumReadOther", &TechnicPara::NumReadOther),
    longKey("NumE2Mode", &TechnicPara::NumE2Mode),
    longKey("PtWork", &TechnicPara::plptwork),
    longKey("PtHead", &TechnicPara::PtHead),
    longKey("PtTail", &TechnicPara::PtTail),
    singleKey("RatioScan", &TechnicPara::piRatioScan),
    singleKey("RatioConvert", &TechnicPara::piRatioConvert),
    singleKey("RatioDisp", &TechnicPara::RatioDisp),
    singleKey("RatioCoCr", &TechnicPara::RatioCoCr),
    singleKey("GramAtomicWt", &TechnicPara::GramAtomicWt),
    singleKey("MaterialDensity", &TechnicPara::MaterialDensity),
    singleKey("R11111Color", &TechnicPara::R11111Color),
    singleKey("R11111Size", &TechnicPara::R11111Size),
    singleKey("QAmpereHour", &TechnicPara::QAmpereHour),
    singleKey("Condition0Value", &TechnicPara::Condition0Value),
    singleKey("Condition1Value", &TechnicPara::Condition1Value),
    singleKey("Condition2Value", &TechnicPara::Condition2Value),
    singleKey("Condition3Value", &TechnicPara::Condition3Value),
    singleKey("Condition4Value", &TechnicPara::Condition4Value),
    singleKey("MultiArer", &TechnicPara::piMultiArer),
    singleKey("Temperature", &TechnicPara::Temperature),
    singleKey("RCompIR", &TechnicPara::RCompIR),
    singleKey("Add00", &TechnicPara::Add00),
    singleKey("Add01", &TechnicPara::Add01),
    singleKey("Add02", &TechnicPara::Add02),
    singleKey("Add03", &TechnicPara::Add03),
    singleKey("Add04", &TechnicPara::Add04),
    singleKey("Add05", &TechnicPara::Add05),
    singleKey("Add06", &TechnicPara::Add06),
    singleKey("Add07", &TechnicPara::Add07),
    singleKey("Add10", &TechnicPara::Add10),
    singleKey("Add11", &TechnicPara::Add11),
    singleKey("Add12", &TechnicPara::Add12),
    singleKey("Add13", &TechnicPara::Add13),
    singleKey("Add14", &TechnicPara::Add14),
    singleKey("Add15", &TechnicPara::Add15),
    singleKey("Add16", &TechnicPara::Add16),
    singleKey("Add17", &TechnicPara::Add17),
    longKey("NumTransmitErr", &TechnicPara::NumTransmitErr),
    textKey("SoftwareVer", &TechnicPara::SoftwareVer),
    textKey("InstrumentType", &TechnicPara::InstrumentType),
    textKey("InstrumentSerial", &TechnicPara::InstrumentSerial),
    textKey("MaterialName", &TechnicPara::MaterialName),
    textKey("StrTechnicName", &TechnicPara::StrTechnicName),
}};

// The key of that name, or nullptr. Names compare exactly, as the file writes them.
const ParaKey* findParaKey(QStringView name);

// ---- The process-wide state of the technique subsystem ----

extern TechnicPara gTechnicPara;

// Step and pulse values (V; for current techniques A × RhScale) and step durations in
// samples, indexed by step number.
extern std::array<float, 32> gStepValue;
extern std::array<std::int32_t, 32> gStepTime;

// Battery stages: 0-7 charge, 8-15 discharge (155/156 use further stages); currents in A
// (discharge stored negative), times in s.
extern std::array<float, 32> gBatCurrent;
extern std::array<float, 32> gBatTime;
// Battery limits, a (0 To 3, 0 To 31) table held column-major: element (row, slot) is
// gBatLimit[batLimitIndex(row, slot)]. Element 0 is the capacity (A·h); (0, 2), (0, 4),
// (0, 6), (0, 8), that is entries 8, 16, 24, 32, the under-voltage, lower, trickle and
// upper voltage limits.
extern std::array<float, 128> gBatLimit;
constexpr int batLimitIndex(int row, int slot) { return row + 4 * slot; }
// -1 where the dashed line of the limit gBatLimit(0, slot) is drawn (slots 2, 4, 6, 8).
extern std::array<std::int16_t, 32> gShowLimitLine;
// Checks before a run: element 0 the battery polarity test (battery dialogs), element 1
// Check_Anti50Hz of the 251 dialog, which alone writes and reads it.
extern std::array<std::int16_t, 2> gRunCheckFlags;

extern std::int32_t gParaState;     // ParaState
extern std::int16_t gParaDialogOK;  // -1 confirmed, 0 cancelled; never reset by callers

// Technique support flags by technique code 0-512 (-1 offered, 0 not), built by
// MakeTechnicTable.
extern std::array<std::int16_t, 513> gTechnicAvailable;

// Values beside the set that the factory examples write.
extern float gEvE2;             // E2 potential (V) of E2Mode 3
extern std::int32_t gWavesPerPoint; // AC voltammetry: periods per point
extern std::int32_t gSlice;     // AC voltammetry: samples per excitation period
extern float gElectrodeSystem;  // 13/161 capacitance evaluation: 3 three-electrode, 2 two-electrode
extern float gActiveMass;       // g
extern float gCycleOffset;      // cycles cut from the front
// Resistance techniques 271-276: sample dimensions (mm, mm²), correction factors, results.
extern float gMaterialArea, gMaterialLength, gMaterialWidth, gMaterialThickness;
extern float gDiameterFactor, gThicknessFactor, gSpacingFactor;
extern float gDeviceResistance, gSheetResistance, gResistivity;
extern float gStepResultValid;  // 1 when the step results of 81/86/271-276 are valid
// How the resistance runs gather: the first reading the instrument's own evaluation takes
// and the readings of one excitation half period; drift suppression (the period in four
// quarters) and the waveform display (every reading stored). 1 once a reading ran over.
extern std::int32_t gResistFirstSa, gResistPeriodSa;
extern bool gSuppressDrift, gShowResistWave;
extern std::int32_t gResistanceOverflow;
// The measured current step of 81: solution and polarisation resistance (Ω), double-layer
// capacitance (µF).
extern float gSolutionResistance, gPolarizationResistance, gDoubleLayerCapacitance;
// The tin stripping of 86: the two transition samples, free tin and alloy tin (g/m²).
extern float gTinT1, gTinT2, gTinAmount, gAlloyAmount;
// Three elements of a tin stripping file's result table that only a read sets and only a
// save writes back.
extern float gTinSpare0, gTinSpare3, gTinSpare4;
// The cycles of 161 the run is to make: what the user set in its dialog, the file opened or
// the factory example; phase 0 of the run sets it to plnumsegment.
extern std::int32_t gSetCycles;

// Impedance frequency bands (decades 0-14, entries 0-11 used): points measured per band
// and excitation periods per point.
extern std::array<std::int32_t, 15> gAcBandPoints;
extern std::array<std::int32_t, 15> gAcBandCycles;

// The impedance frequency grid: 15 decades of 24 points, element decade + 15 x point.
// Per node: pre-sampling factor, readings summed per stored sample, stored samples per
// excitation period and the divider of the 5529600 Hz base clock. Nodes the instrument
// cannot make (odd points of decades 10-11, decades 12-14) keep 0 samples and divider.
constexpr int kAcDecades = 15;
constexpr int kAcPointsPerDecade = 24;
constexpr int kAcGridSize = kAcDecades * kAcPointsPerDecade;
using AcGrid = std::array<std::int32_t, kAcGridSize>;
constexpr int acNode(int decade, int point) { return decade + kAcDecades * point; }
extern AcGrid gAcCount;
extern AcGrid gAcDivisor;
extern AcGrid gAcPointsPerPeriod;
extern AcGrid gAcSlice;

// ---- Whole-set operations ----

// Zeroes the set, keeping the technique code, the sign convention, the cell values
// (area, atomic weight, density, valence), the iR resistance, StrTechnicName and the
// fields without a data-file key; gStepValue 0-15 become 0, the rest of the tables stay.
void ClearTechnicPara();
// Copies the set and gStepValue 0-15 aside for a later RestoreTechnicPara.
void BackupTechnicPara();
// Brings the backup back, except the spare Add values, StrTechnicName, the fields without
// a key and the cell dialog's area, atomic weight, density and valence, which keep their
// present values (the cell dialog may have changed them inside a cancelled dialog).
void RestoreTechnicPara();

} // namespace kvn
