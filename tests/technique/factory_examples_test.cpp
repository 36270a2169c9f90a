/*
 * Checks the example parameter sets that SetDefaultPara and SetDefaultAc write into shared
 * globals: gTechnicPara, the step tables, the battery tables and the resistance values. Most tests
 * first call dirty(), which plants 9.5 or 9 as markers, then load an example by technique code and
 * compare. A value still at its marker was left alone, a zero where the example names nothing was
 * cleared, and other numbers come from the example. The globals outlive a test, so presets must
 * follow dirty() and precede the call under test.
 */
#include "technique/factory_examples.h"

#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kvn;

namespace {

// Reads a field of gTechnicPara by key name, through the member pointer in the key's descriptor.
// Both float and integer fields widen to double, so one table of expected values can serve both
// kinds.
double keyValue(const char* key)
{
    const ParaKey* k = findParaKey(QString::fromUtf8(key));
    EXPECT_NE(k, nullptr) << key;
    // EXPECT_NE records the failure but does not end the function, so this check is what keeps an
    // unknown key from being dereferenced.
    if (!k)
        return 0;
    if (k->type == ParaType::Single)
        return gTechnicPara.*k->single;
    if (k->type == ParaType::Long)
        return gTechnicPara.*k->integer;
    // A Text key has no number and reads as 0, which would satisfy an expected 0. The preamble
    // test skips such keys for that reason.
    return 0;
}

// A set as a user's earlier technique would leave it.
void dirty()
{
    // Starting from a fresh object gives the fields that the loop does not reach their defaults.
    // It also wipes whatever a test put in the set before, so plnumtechnic or IaScaleE2 must be
    // assigned after dirty().
    gTechnicPara = TechnicPara{};
    // Float fields get 9.5 and integer fields 9. Both are exactly representable, so a kept value
    // can be compared with EXPECT_EQ without a tolerance.
    for (const ParaKey& k : kParaKeys)
        if (k.type == ParaType::Single)
            gTechnicPara.*k.single = 9.5f;
        else if (k.type == ParaType::Long)
            gTechnicPara.*k.integer = 9;
    gStepValue.fill(9.5f);
    gStepTime.fill(9);
    gBatCurrent.fill(9.5f);
    gBatTime.fill(9.5f);
    gBatLimit.fill(9.5f);
    gShowLimitLine.fill(9);
    // Of the resistance values only these three are marked here; a test that checks the material
    // dimensions or the factors has to mark those itself.
    gMaterialArea = gDeviceResistance = gStepResultValid = 9.5f;
}

} // namespace

// Each row names only some of the keys an example sets, so a key missing from a row is simply
// unchecked. The zeros in the rows matter too: they show that the 9.5 or 9 from dirty() was
// replaced.
TEST(SetDefaultPara, KeyValuesOfTheExamples)
{
    struct Row {
        int code;
        std::vector<std::pair<const char*, double>> keys;
    } rows[] = {
        {11, {{"EvQuiet", -0.2}, {"EvInit", -0.2}, {"EvFinal", 0.6}, {"TimeQuiet", 3}, {"RatioScan", 0.05},
              {"EvIncrement", 0.001}, {"NumSegment", 1}, {"IaScale", 0.0001}, {"NumEnrich", 0},
              {"NumXDirection", 1}, {"NumYDirection", -1}, {"EvStart", 0}}},
        {12, {{"EvEnrich", -1.2}, {"TimeEnrich", 10}, {"NumEnrich", 1}, {"NumSegment", 1}}},
        {13, {{"EvStart", -0.2}, {"NumSegment", 8}, {"MultiArer", 1}, {"EvFinal", 0.6}}},
        {15, {{"EvFinal", 2.0}, {"RatioScan", 0.001}, {"NumCondition1En", 2}, {"Condition1Value", 0.0008},
              {"NumCondition2En", 1}, {"Condition2Value", -0.0001}, {"NumSegment", 2}}},
        {181, {{"EvInit", -1.0}, {"EvFinal", 1.0}, {"EvQuiet", 0}, {"IaScale", 0.0032}, {"EvScale", 2},
               {"Condition0Value", -0.8}, {"Condition1Value", 1.2}}},
        {261, {{"EvBias", 3000}, {"FreqInit", 2}, {"EvAmplitude", 100}, {"NumSaPerSegment", 500},
               {"NumPreSample", 16}, {"RatioConvert", 1000}, {"NumSegment", 0}, {"RatioScan", 0}}},
        {27, {{"RatioConvert", 1000}, {"PeriodP", 0.02}, {"Period0", 0.01}, {"Period2", 0.01}, {"PeriodS", 0.004}}},
        {33, {{"NumSegment", 4}, {"EvAmplitude", 0.025}, {"FreqInit", 5}, {"Period1", 0.005}, {"PeriodS", 0.02}}},
        {42, {{"TimeEnrich", 6}, {"EvIncrement", 0.004}, {"EvAmplitude", 0.05}, {"NumEnrich", 1}}},
        {43, {{"EvAmplitude", 0}, {"Period1", 0.06}}},
        {44, {{"PeriodP", 0.5}, {"Period0", 0.3}, {"Period1", 0.1}, {"PeriodS", 0.02}}},
        {113, {{"EvStart", -0.2}, {"NumSegment", 6}, {"PeriodP", 0.2}, {"PeriodS", 0.2}, {"FreqInit", 10},
               {"IaScale", 0.001}}},
        {114, {{"TimeQuiet", 0}, {"EvAmplitude", 0.02}}},
        {131, {{"EvQuiet", -0.5}, {"TimeQuiet", 3}, {"IaScale", 0.0001}, {"FreqInit", 0}}},
        {132, {{"EvInit", -0.5}, {"EvFinal", 0.5}, {"NumDispMode", 1}, {"FreqInit", 500}, {"RatioScan", 0.05}}},
        {171, {{"EvInit", -0.5}, {"NumDispMode", 0}, {"FreqInit", 500}}},
        {166, {{"EvInit", 2.5}, {"EvFinal", 4.2}, {"TimeQuiet", 30}, {"IaScale", 0.01}}},
        {101, {{"NumYDirection", 1}, {"NumXDirection", 1}, {"EvScale", 1}, {"RatioScan", 0.0005}, {"TimeQuiet", 10}}},
        {106, {{"NumYDirection", 1}, {"MultiArer", 1}, {"Condition1Value", 0.0009}, {"IaScale", 0.00001},
               {"RatioScan", 0.000333}}},
        {51, {{"NumSegment", 0}, {"Condition0Value", 1.0}, {"PeriodP", 0.02}, {"IaScale", 0.005}}},
        {53, {{"NumSegment", 3}, {"NumSpringLevel", 8}, {"PeriodP", 0.001}}},
        {63, {{"EvQuiet", -0.9}, {"TimeEnrich", 120}, {"NumEnrich", 0}}},
        {83, {{"NumEnrich", 1}, {"Condition0Value", -1.8}, {"NumCondition1En", 1}, {"Condition1Value", 0.2},
              {"EvScale", 5}}},
        {84, {{"TimeAll", 360}, {"TimeDisplay", 36}, {"NumDispOnGroup", 1}, {"RatioDisp", 0.1},
              {"NumSegment", 0}, {"PeriodP", 0.0001}}},
        {86, {{"MultiArer", 12.56637}, {"MaterialDensity", 2.5}, {"EvScale", 0.5}}},
        {92, {{"NumEnrich", 0}, {"EvEnrich", -1.2}, {"NumCondition1En", 1}}},
        {206, {{"NumElectron", 1}, {"EvStdElectrode", 0.040327}, {"Temperature", 25}, {"TimeConstant", 5}}},
        {207, {{"TimeConstant", 6}, {"NumSegment", 0}}},
        {161, {{"IaScale", 0.0032}, {"NumSegment", 10}, {"MultiArer", 1}, {"EvScale", 5}, {"PeriodP", 0.1}}},
        {274, {{"EvScale", 0.5}, {"NumSegment", 3}, {"IaScale", 0.32}}},
    };
    for (const Row& r : rows) {
        // Adds the technique code to each failure message below, since all rows share the same
        // assertion lines.
        SCOPED_TRACE(r.code);
        dirty();
        // Set after dirty(), which overwrites the whole set. The check after the call shows that
        // loading an example leaves the selected technique number as it was.
        gTechnicPara.plnumtechnic = r.code;
        SetDefaultPara(std::int16_t(r.code));
        EXPECT_EQ(gTechnicPara.plnumtechnic, r.code);
        // The expected number is narrowed to float and widened again because the stored field went
        // through the same rounding. For 0.6 the float reads back as about 0.60000002, which would
        // not equal the double 0.6.
        for (const auto& [key, value] : r.keys)
            EXPECT_EQ(keyValue(key), double(float(value))) << key;
    }
}

// For these codes the call only clears: numeric keys drop to 0 except the two directions and the
// kept keys, while the step times and battery tables stay untouched.
TEST(SetDefaultPara, PreambleOnlyCodesLeaveTheSetCleared)
{
    // Keys exempt from the zero check below. MultiArer is checked after the loop, where its field
    // must still hold the 9.5 from dirty().
    const std::set<std::string> kept = {"NumTechnic", "NumCurrentSign", "NumElectron", "GramAtomicWt",
                                        "MaterialDensity", "MultiArer", "RCompIR"};
    for (int code : {0, 157, 159, 172, 176, 200, 252, 275, 276}) {
        SCOPED_TRACE(code);
        dirty();
        SetDefaultPara(std::int16_t(code));
        for (const ParaKey& k : kParaKeys) {
            if (k.type == ParaType::Text || kept.count(k.key))
                continue;
            // The directions are the two keys that the clear sets to something other than 0: 1 for
            // X and -1 for Y.
            const double expected = std::string(k.key) == "NumXDirection" ? 1
                                    : std::string(k.key) == "NumYDirection" ? -1 : 0;
            EXPECT_EQ(keyValue(k.key), expected) << k.key;
        }
        EXPECT_EQ(gTechnicPara.piMultiArer, 9.5f);
        for (float v : gStepValue)
            EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(gStepTime[5], 9);      // the step times are not the preamble's
        EXPECT_EQ(gBatLimit[32], 9.5f);  // nor the battery tables
        EXPECT_EQ(gMaterialArea, 0.0f);  // the resistance values are
        EXPECT_EQ(gDeviceResistance, 0.0f);
        EXPECT_EQ(gStepResultValid, 0.0f);
    }
}

// Compares the first 32 entries of both step tables, including those an example does not name. The
// tables follow different rules: unnamed step values become 0, while unnamed step times keep the 9
// from dirty().
TEST(SetDefaultPara, StepTables)
{
    struct Row {
        int code;
        std::vector<double> value; // gStepValue from entry 0 (rest 0)
        // An expected 0 differs from -1: 0 means the example writes a zero time. Code 71 writes
        // zeros up to entry 16 and leaves entry 17 alone.
        std::vector<double> time;  // gStepTime from entry 0 (-1: keeps 9 from before)
    } rows[] = {
        {51, {-0.2, 0.5}, {50, 500, -1}},
        {53, {-0.5, -0.5, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0, 1.5, 1.0, 0.5, 0, -0.5, -1.0, -2.0},
         {1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, -1}},
        {71, {0, 0.8, 0.3, 0.2, 0}, {1, 1000, 500, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
        {73, {0, -0.2, 0.6, 0.1, 0.4}, {-1, 1950, 1950, 100, -1}},
        {77, {0.1, 0.1, 0, 0, 0, 0, 0, 0.4, 0, 0, 0, 0, 0, 0.1, 0.1, 0.8, -0.3},
         {1, 200, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 200, 500, 500, -1}},
        {82, {0, -0.04, -0.02, 0, 0.02, 0.04, 0.02, 0, -0.02, -0.04, -0.038, -0.036, -0.034, -0.032, -0.03, -0.028, -0.026},
         {1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50, 50, 50, 50, 50, 50, 50, -1}},
        {84, {0, 0.6, 0, 0.7, 0, 0.8, 0, -0.9, 0, 0.5, 0, 0.5, 0, 0.5, 0, 0.5, 0},
         {1, 10, 10, 10, 10, 10, 10, 5, 15, 10, 10, 10, 10, 10, 10, 10, 10, -1}},
        {101, {-0.2, 0.2}, {-1}},
        {133, {}, {1, 100, -1}},
        {207, {}, {1, 360, -1}},
        {271, {-1.0, 1.0}, {0, 500, -1}},
        {161, {}, {-1, 10, -1, -1, -1, -1, -1, -1, -1, 10, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        dirty();
        SetDefaultPara(std::int16_t(r.code));
        for (int i = 0; i < 32; ++i) {
            // Entries past the end of the row's list must have been cleared. For code 51 entries 0
            // and 1 are -0.2 and 0.5, and entries 2 to 31 are 0.
            const double v = i < int(r.value.size()) ? r.value[i] : 0;
            EXPECT_EQ(gStepValue[i], float(v)) << "gStepValue " << i;
            // A missing entry counts as -1, so the closing -1 in a row is only a reminder. For
            // code 73 entry 0 keeps 9, entries 1 to 3 are 1950, 1950 and 100, and entry 4 onward
            // keeps 9.
            const double t = i < int(r.time.size()) ? r.time[i] : -1;
            EXPECT_EQ(gStepTime[i], t < 0 ? 9 : std::int32_t(t)) << "gStepTime " << i;
        }
    }
}

TEST(SetDefaultPara, StepTimesSurviveAnotherExample)
{
    // No dirty() is needed, because 53 itself fills entries 1 to 16 with 100. Loading 13 then
    // clears the step values but must leave those times in place.
    SetDefaultPara(53);
    SetDefaultPara(13);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(gStepTime[i], 100) << i;
    for (float v : gStepValue)
        EXPECT_EQ(v, 0.0f);
}

// Checks which battery entries an example writes and which it leaves. Stages, limits and lines
// each have a neighbouring entry (14, 1 and 3) that must keep its marker, which catches a fill of
// the whole table.
TEST(SetDefaultPara, BatteryStagesLimitsAndLines)
{
    struct Stage { int k; double current, time; };
    struct Row {
        int code;
        std::vector<Stage> stages; // current NaN: not written
        std::vector<double> limits;   // gBatLimit 0, 8, 16, 24, 32
        std::vector<int> lines;       // gShowLimitLine 2, 4, 6, 8
    } rows[] = {
        {141, {{1, 0.0001, 600}}, {1, 0, -4.0, 0, 4.0}, {0, -1, 0, -1}},
        {142, {{9, -0.0001, 600}}, {1, 0, -4.0, 0, 4.0}, {0, -1, 0, -1}},
        {143, {{1, 0.001, 3600}, {9, -0.001, 3600}}, {1, 0, -1.0, 0, 2.0}, {0, -1, 0, -1}},
        {151, {{1, 0.2, 600}}, {1, 0, 0, 0, 4.2}, {0, 0, 0, -1}},
        {152, {{9, -0.2, 600}}, {1, 0, 3.2, 0, 0}, {0, -1, 0, 0}},
        {155, {{0, 0.05, 7200}, {1, 0.5, 10800}, {3, 0.1, 7200}, {4, 0, 20}, {5, 0.02, 7200}},
         {0.9, 2.5, 3.2, 4.15, 4.2}, {-1, 0, -1, -1}},
        {156, {{9, -0.5, 10800}, {11, -0.02, 7200}}, {0.9, 2.5, 3.2, 4.1, 4.2}, {0, -1, 0, 0}},
        {161, {}, {0, 0, 0, 0, 2.5}, {0, -1, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        dirty();
        SetDefaultPara(std::int16_t(r.code));
        EXPECT_EQ(gTechnicPara.EvScale, 5.0f);
        std::set<int> named;
        for (const Stage& s : r.stages) {
            named.insert(s.k);
            EXPECT_EQ(gBatCurrent[s.k], float(s.current)) << "stage " << s.k;
            EXPECT_EQ(gBatTime[s.k], float(s.time)) << "stage " << s.k;
        }
        EXPECT_EQ(gBatCurrent[14], 9.5f); // stages not named keep their contents
        // The five limits lie eight entries apart, so position i of the row's list is entry 8 * i:
        // position 3 of code 155 expects 4.15 in entry 24.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(gBatLimit[8 * i], float(r.limits[i])) << "limit " << 8 * i;
        EXPECT_EQ(gBatLimit[1], 9.5f);
        // The four lines are the even entries 2 to 8, so position 1 of the row's list is entry 4.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(gShowLimitLine[2 + 2 * i], r.lines[i]) << "line " << 2 + 2 * i;
        EXPECT_EQ(gShowLimitLine[3], 9);
    }
    // Rest stages of the cycling techniques: time 0, current kept.
    dirty();
    SetDefaultPara(143);
    EXPECT_EQ(gBatTime[7], 0.0f);
    EXPECT_EQ(gBatTime[15], 0.0f);
    EXPECT_EQ(gBatCurrent[7], 9.5f);

    dirty();
    SetDefaultPara(161);
    EXPECT_EQ(gBatCurrent[1], 0.008f);
    EXPECT_EQ(gBatCurrent[9], -0.008f);
    // 161 writes the currents of stages 1 and 9 but not this time, unlike 141 to 156, whose listed
    // stages have both.
    EXPECT_EQ(gBatTime[1], 9.5f);
    EXPECT_EQ(gElectrodeSystem, 2.0f);
    EXPECT_EQ(gActiveMass, 1.0f);
}

TEST(SetDefaultPara, CompanionValues)
{
    dirty();
    // dirty() has just reset this field to its default, so the marker is set by hand.
    gTechnicPara.IaScaleE2 = 9.5f;
    SetDefaultPara(27);
    EXPECT_EQ(gTechnicPara.IaScaleE2, 9.5f); // 27 names no E2 range; the clear keeps it
    // The calls from here on run without dirty() in between, so each check relies on the new
    // example replacing the value of the one before: 0.0001 from 21 becomes 0.005 with 51.
    SetDefaultPara(21);
    EXPECT_EQ(gTechnicPara.IaScaleE2, 0.0001f);
    SetDefaultPara(51);
    EXPECT_EQ(gTechnicPara.IaScaleE2, 0.005f);
    SetDefaultPara(166);
    EXPECT_EQ(gTechnicPara.TimeStep, 200.0f);
    SetDefaultPara(13);
    EXPECT_EQ(gElectrodeSystem, 3.0f);

    struct { int code; float area, length, width, thickness, diameter, thicknessF, spacing; } res[] = {
        {271, 0, 0, 0, 0, 0, 0, 0},
        {272, 0.5f, 500, 0, 0, 0, 0, 0},
        {273, 0, 0, 0, 0.05f, 1, 1, 1},
        {274, 0, 100, 50, 0.05f, 0, 0, 0},
    };
    for (const auto& r : res) {
        SCOPED_TRACE(r.code);
        dirty();
        // dirty() does not mark these six, and without a marker the zeros in the rows could be
        // left over from the row before.
        gMaterialLength = gMaterialWidth = gMaterialThickness = 9.5f;
        gDiameterFactor = gThicknessFactor = gSpacingFactor = 9.5f;
        SetDefaultPara(std::int16_t(r.code));
        EXPECT_EQ(gMaterialArea, r.area);
        EXPECT_EQ(gMaterialLength, r.length);
        EXPECT_EQ(gMaterialWidth, r.width);
        EXPECT_EQ(gMaterialThickness, r.thickness);
        EXPECT_EQ(gDiameterFactor, r.diameter);
        EXPECT_EQ(gThicknessFactor, r.thicknessF);
        EXPECT_EQ(gSpacingFactor, r.spacing);
    }
}

// SetDefaultAc takes no argument and picks its variant from plnumtechnic. The two rows differ in
// the start frequency and in bands 5 to 10, where 131 expects 12 points and 172 expects 6; the
// cycles per band are the same for both.
TEST(SetDefaultAc, ImpedanceExampleAndBands)
{
    struct Row {
        int code;
        float freqInit;
        std::array<std::int32_t, 12> points;
    } rows[] = {
        {131, 100000, {1, 1, 1, 3, 6, 12, 12, 12, 12, 12, 12, 6}},
        {172, 10000, {1, 1, 1, 3, 6, 6, 6, 6, 6, 6, 6, 6}},
    };
    const std::array<std::int32_t, 12> cycles = {1, 1, 1, 1, 1, 2, 10, 16, 30, 50, 200, 200};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        dirty();
        // Must come after dirty() and before the call, because this field is what selects between
        // the two rows.
        gTechnicPara.plnumtechnic = r.code;
        SetDefaultAc();
        EXPECT_EQ(gTechnicPara.plnumtechnic, r.code);
        EXPECT_EQ(gTechnicPara.FreqInit, r.freqInit);
        EXPECT_EQ(gTechnicPara.FreqFinal, 0.1f);
        EXPECT_EQ(gTechnicPara.piEvAmplitude, 0.007f);
        EXPECT_EQ(gTechnicPara.piIaScale, 0.0002f);
        EXPECT_EQ(gTechnicPara.EvScale, 10.0f);
        EXPECT_EQ(gTechnicPara.pitimequiet, 0.0f);
        EXPECT_EQ(gTechnicPara.piEvQuiet, 0.0f); // cleared
        EXPECT_EQ(gTechnicPara.piMultiArer, 9.5f); // the cell's area stays
        for (int b = 0; b < 12; ++b) {
            EXPECT_EQ(gAcBandPoints[b], r.points[b]) << "band " << b;
            EXPECT_EQ(gAcBandCycles[b], cycles[b]) << "band " << b;
        }
    }
}
