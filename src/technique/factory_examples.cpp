/*
 * Loads a technique's starting values into gTechnicPara and the global tables beside it. Small
 * builders turn rows of numbers into lists of assignments, each pairing a target in global storage
 * with the values to put there. SetDefaultPara resets the set and then replays the lists whose
 * codes match its argument, so a row only has to name what differs from the reset. SetDefaultAc
 * works without the table: it writes the set and the band tables directly, rebuilds the frequency
 * grid from them, and ends the program if the grid needs too large a divider.
 */
#include "technique/factory_examples.h"

#include "technique/ac_frequency_grid.h"
#include "technique/technic_para.h"

#include "core/user_messages.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <variant>
#include <vector>

namespace kvn {

namespace {

using P = TechnicPara;

// Where one value of an example goes: a field of the set, or a run of entries of a table
// beside it (every `stride`-th entry from the first).
using Target = std::variant<float P::*, std::int32_t P::*, float*, std::int32_t*, std::int16_t*>;

// One pending write. Values stay double until apply casts them to the type of the target. A single
// field uses only the first value; a table pointer takes the whole run, with stride as the
// distance between entries. The target is an address or a member pointer, so the storage behind it
// must outlive the static example table.
struct Assign {
    Target target;
    std::vector<double> values;
    int stride = 1;
};

using Values = std::vector<Assign>;

struct FactoryExample {
    std::vector<int> codes;
    Values values;
};

Assign set(float P::*m, double v) { return {m, {v}}; }
Assign set(std::int32_t P::*m, double v) { return {m, {v}}; }
Assign set(float& g, double v) { return {&g, {v}}; }

// Keeps a pointer to entry first, not a copy of the table. The caller must choose first, stride
// and the number of values so that first + (count - 1) * stride stays below N. With first 2,
// stride 2 and four values the entries are 2, 4, 6 and 8.
template <typename T, std::size_t N>
Assign from(std::array<T, N>& table, int first, std::vector<double> v, int stride = 1)
{
    return {table.data() + first, std::move(v), stride};
}

// Appends the right list to a copy of the left one. Since assignments run in list order, a field
// named on both sides ends with the value from the right.
Values operator+(Values a, const Values& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr double T = -1, F = 0; // limit lines shown / not shown

// The columns of the sweep table; a zero stands for a blank, since the preamble zeroes
// every field of the set.
Values sweep(double quiet, double init, double final, double start, double quietTime,
             double rate, double incr, double segments, double range)
{
    return {set(&P::piEvQuiet, quiet), set(&P::piEvInit, init), set(&P::piEvFinal, final),
            set(&P::piEvStart, start), set(&P::pitimequiet, quietTime), set(&P::piRatioScan, rate),
            set(&P::piEvIncrement, incr), set(&P::plnumsegment, segments), set(&P::piIaScale, range)};
}

// The rows here rely on the default of 1 for NumEnrich. A row that sets the potential and time
// itself, as 92 does, leaves NumEnrich to the reset.
Values enrich(double potential, double time, double numEnrich = 1)
{
    return {set(&P::piEvEnrich, potential), set(&P::piTimeEnrich, time), set(&P::NumEnrich, numEnrich)};
}

// Staircase, square-wave and pulse voltammetry: -0.2 V to 0.6 V after 3 s, 0.1 mA range.
Values staircase(double incr, double amplitude, double freq, double periodP, double period0,
                 double period1, double period2, double periodS, double segments)
{
    // In the rows below, piperiodP equals the sum of the three part periods: 0.02 = 0.01 + 0 +
    // 0.01 for 21, 0.1 = 0 + 0.06 + 0.04 for 41, and 0.5 = 0.3 + 0.1 + 0.1 for 44. A changed part
    // needs the matching change in periodP to keep that.
    return {set(&P::piEvQuiet, -0.2), set(&P::piEvInit, -0.2), set(&P::piEvFinal, 0.6),
            set(&P::pitimequiet, 3), set(&P::piIaScale, 0.0001),
            set(&P::piEvIncrement, incr), set(&P::piEvAmplitude, amplitude), set(&P::FreqInit, freq),
            set(&P::piperiodP, periodP), set(&P::piperiod0, period0), set(&P::piperiod1, period1),
            set(&P::piperiod2, period2), set(&P::piperiods, periodS), set(&P::plnumsegment, segments)};
}

// AC voltammetry: -0.2 V to 0.6 V at 10 Hz, 1 mA range; the point period is also the
// sampling width.
Values acVoltammetry(double start, double quietTime, double incr, double amplitude, double period,
                     double segments)
{
    // One argument feeds both piperiodP and piperiods, so the two cannot drift apart. At the fixed
    // 10 Hz a period of 0.2 s holds 2 whole cycles, and the 0.5 s of 115 holds 5.
    return {set(&P::piEvQuiet, -0.2), set(&P::piEvInit, -0.2), set(&P::piEvFinal, 0.6),
            set(&P::FreqInit, 10), set(&P::piIaScale, 0.001),
            set(&P::piEvStart, start), set(&P::pitimequiet, quietTime), set(&P::piEvIncrement, incr),
            set(&P::piEvAmplitude, amplitude), set(&P::piperiodP, period), set(&P::piperiods, period),
            set(&P::plnumsegment, segments)};
}

// Step-table techniques: gStepValue and gStepTime from entry 0, sample period and range.
Values steps(std::vector<double> v, std::vector<double> t, double periodP, double range)
{
    // Step times are counts of samples, not seconds, so they only mean something together with
    // periodP: the times 50 and 500 of 51 at 0.02 s last 1 s and 10 s. Changing the period alone
    // stretches or shrinks the steps.
    Values out{set(&P::piperiodP, periodP), set(&P::piIaScale, range)};
    // An empty list adds no assignment. gStepValue then keeps the zeros from SetDefaultPara, as
    // for 207.
    if (!v.empty())
        out.push_back(from(gStepValue, 0, std::move(v)));
    // Without times gStepTime is left alone. Entries past the end of a short list also keep their
    // old numbers, because this table is not cleared before a row is applied.
    if (!t.empty())
        out.push_back(from(gStepTime, 0, std::move(t)));
    return out;
}

// Half-cell and battery techniques: limits go to gBatLimit 0, 8, 16, 24, 32 and the limit
// lines to gShowLimitLine 2, 4, 6, 8.
Values battery(double periodP, double segments, std::vector<double> limits, std::vector<double> lines)
{
    return {set(&P::EvScale, 5), set(&P::piperiodP, periodP), set(&P::plnumsegment, segments),
            from(gBatLimit, 0, std::move(limits), 8), from(gShowLimitLine, 2, std::move(lines), 2)};
}

// Current and time share the index k in their two tables. In the rows below stages 9 and 11 take
// negative currents, stages 0 to 5 zero or positive ones.
Values stage(int k, double current, double time)
{
    return {from(gBatCurrent, k, {current}), from(gBatTime, k, {time})};
}

// Writes an explicit 0 because gBatTime survives from the example loaded before; without it stages
// 7 and 15 would keep an old time. The current entry of the stage is not touched.
Values restTime(int k) { return {from(gBatTime, k, {0})}; }

// The table is built on the first call and shared by later ones. It stores addresses of its
// targets, so applying a row writes the live tables.
const std::vector<FactoryExample>& examples()
{
    static const std::vector<FactoryExample> table = [] {
        const Values resistance = steps({-1.0, 1.0}, {0, 500}, 0.001, 0.32)
                                  + Values{set(&P::EvScale, 0.5), set(&P::plnumsegment, 3)};
        const Values impedanceVsPotential{
            set(&P::piEvQuiet, -0.5), set(&P::piEvInit, -0.5), set(&P::piEvFinal, 0.5),
            set(&P::pitimequiet, 3), set(&P::piRatioScan, 0.05), set(&P::piEvIncrement, 0.005),
            set(&P::FreqInit, 500), set(&P::piEvAmplitude, 0.01), set(&P::piIaScale, 0.001),
            set(&P::plnumsegment, 1)};
        // Equals the 0.0001 that the rows using it give to piIaScale, so both scales start alike.
        const Values e2Range4 = {set(&P::IaScaleE2, 0.0001)};
        // Added to 83 and 92, so a change here moves the stop values of both.
        const Values strippingStop = {set(&P::Condition0Value, -1.8), set(&P::NumCondition1En, 1),
                                      set(&P::Condition1Value, 0.2)};

        // Each code stands in one row, and the order of the rows has no effect. A code found
        // nowhere, such as 172, gets only the reset of SetDefaultPara. Step lists start at entry
        // 0: the times 1, 1000, 500, 500 of 71 at 0.001 s make entries 1 to 3 last 1 s, 0.5 s and
        // 0.5 s.
        return std::vector<FactoryExample>{
            // Sweeps and related scans.
            {{11}, sweep(-0.2, -0.2, 0.6, 0, 3, 0.05, 0.001, 1, 0.0001) + e2Range4},
            {{12}, sweep(-0.2, -0.2, 0.6, 0, 3, 0.05, 0.001, 1, 0.0001) + e2Range4 + enrich(-1.2, 10)},
            {{13}, sweep(-0.2, -0.2, 0.6, -0.2, 3, 0.05, 0.001, 8, 0.0001) + e2Range4
                       + Values{set(&P::piMultiArer, 1), set(gElectrodeSystem, 3.0), set(gActiveMass, 1.0)}},
            {{14}, sweep(-0.2, -0.2, 0.6, -0.2, 3, 0.05, 0.001, 4, 0.0001)},
            {{15}, sweep(-0.6, -0.6, 2.0, -0.6, 3, 0.001, 0.001, 2, 0.001)
                       + Values{set(&P::NumCondition1En, 2), set(&P::Condition1Value, 0.0008),
                                set(&P::NumCondition2En, 1), set(&P::Condition2Value, -0.0001)}},
            {{181}, sweep(0, -1.0, 1.0, 0, 0, 0.05, 0.001, 1, 0.0032)
                        + Values{set(&P::EvScale, 2), set(&P::Condition0Value, -0.8),
                                 set(&P::Condition1Value, 1.2)}},
            {{251}, sweep(0.1, 0.1, 1.1, 0.1, 0, 0.5, 0.001, 4, 0.005)},
            {{261}, sweep(-0.2, -0.2, 0.6, 0, 3, 0, 0.004, 0, 0.001)
                        + Values{set(&P::EvBias, 3000), set(&P::FreqInit, 2), set(&P::piEvAmplitude, 100),
                                 set(&P::NumSaPerSegment, 500), set(&P::NumPreSample, 16),
                                 set(&P::piRatioConvert, 1000)}},

            // Staircase, square wave, pulse.
            {{21}, staircase(0.002, 0, 0, 0.02, 0.01, 0, 0.01, 0.004, 1) + e2Range4},
            {{22}, staircase(0.002, 0, 0, 0.02, 0.01, 0, 0.01, 0.004, 1) + e2Range4 + enrich(-1.2, 10)},
            {{23}, staircase(0.002, 0, 0, 0.02, 0.01, 0, 0.01, 0.004, 4) + e2Range4},
            {{27}, staircase(0.002, 0, 0, 0.02, 0.01, 0, 0.01, 0.004, 1) + Values{set(&P::piRatioConvert, 1000)}},
            {{31}, staircase(0.002, 0.025, 5, 0.01, 0, 0.005, 0.005, 0.02, 1) + e2Range4},
            {{32}, staircase(0.002, 0.025, 5, 0.01, 0, 0.005, 0.005, 0.02, 1) + e2Range4 + enrich(-1.2, 10)},
            {{33}, staircase(0.002, 0.025, 5, 0.01, 0, 0.005, 0.005, 0.02, 4) + e2Range4},
            {{41}, staircase(0.004, 0.05, 0, 0.1, 0, 0.06, 0.04, 0.01, 1) + e2Range4},
            {{42}, staircase(0.004, 0.05, 0, 0.1, 0, 0.06, 0.04, 0.01, 1) + e2Range4 + enrich(-1.2, 6)},
            {{43}, staircase(0.004, 0, 0, 0.1, 0, 0.06, 0.04, 0.01, 1) + e2Range4},
            {{44}, staircase(0.004, 0.05, 0, 0.5, 0.3, 0.1, 0.1, 0.02, 1) + e2Range4},

            // AC voltammetry.
            {{111}, acVoltammetry(0, 3, 0.004, 0.01, 0.2, 1)},
            {{112}, acVoltammetry(0, 3, 0.004, 0.01, 0.2, 1) + enrich(-1.2, 10)},
            {{113}, acVoltammetry(-0.2, 3, 0.004, 0.01, 0.2, 6)},
            {{114}, acVoltammetry(0, 0, 0.004, 0.02, 0.2, 1)},
            {{115}, acVoltammetry(-0.2, 3, 0.001, 0.05, 0.5, 1)},

            // Impedance, capacitance, titration.
            {{131}, {set(&P::piEvQuiet, -0.5), set(&P::pitimequiet, 3), set(&P::piIaScale, 0.0001)}},
            {{132}, impedanceVsPotential + Values{set(&P::NumDispMode, 1)}},
            {{171}, impedanceVsPotential},
            {{133}, {set(&P::piEvQuiet, 0), set(&P::piEvInit, 0), set(&P::pitimequiet, 1),
                     set(&P::FreqInit, 500), set(&P::piEvAmplitude, 0.01), set(&P::piIaScale, 0.001),
                     set(&P::plnumsegment, 1), set(&P::NumDispMode, 1), set(&P::piperiodP, 5),
                     from(gStepTime, 0, {1, 100})}},
            {{166}, {set(&P::piEvQuiet, 2.5), set(&P::piEvInit, 2.5), set(&P::piEvFinal, 4.2),
                     set(&P::pitimequiet, 30), set(&P::piEvIncrement, 0.01), set(&P::TimeStep, 200),
                     set(&P::piperiodP, 0.1), set(&P::piIaScale, 0.01), set(&P::plnumsegment, 1)}},

            // Corrosion: both axes point the positive way.
            {{101}, {set(&P::plNumydirection, 1), set(&P::piEvQuiet, -0.2), set(&P::pitimequiet, 10),
                     from(gStepValue, 0, {-0.2, 0.2}), set(&P::plnumsegment, 1),
                     set(&P::piEvIncrement, 0.0005), set(&P::piRatioScan, 0.0005),
                     set(&P::piIaScale, 0.001), set(&P::EvScale, 1)}},
            {{106}, {set(&P::plNumydirection, 1), set(&P::piEvQuiet, -0.1), set(&P::pitimequiet, 10),
                     from(gStepValue, 0, {0, 1.5}), set(&P::plnumsegment, 1),
                     set(&P::piEvIncrement, 0.0001), set(&P::piRatioScan, 0.000333),
                     set(&P::piIaScale, 0.00001), set(&P::EvScale, 2), set(&P::piMultiArer, 1),
                     set(&P::Condition1Value, 0.0009)}},

            // Steps, electrolysis, detection, galvanostatic and monitoring techniques.
            {{51, 52}, steps({-0.2, 0.5}, {50, 500}, 0.02, 0.005)
                           + Values{set(&P::piEvQuiet, -0.2), set(&P::pitimequiet, 3),
                                    set(&P::IaScaleE2, 0.005), set(&P::Condition0Value, 1.0)}},
            {{53, 54}, steps({-0.5, -0.5, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0, 1.5, 1.0, 0.5, 0, -0.5, -1.0, -2.0},
                             {1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
                             0.001, 0.005)
                           + Values{set(&P::piEvQuiet, -0.5), set(&P::pitimequiet, 3),
                                    set(&P::IaScaleE2, 0.005), set(&P::plnumsegment, 3),
                                    set(&P::NumSpringLevel, 8)}},
            {{61, 62}, steps({-0.3, -0.3}, {1, 6000}, 0.1, 0.001)
                           + Values{set(&P::piEvQuiet, -0.3), set(&P::pitimequiet, 3),
                                    set(&P::IaScaleE2, 0.001), set(&P::plnumsegment, 1)}},
            {{63, 64}, steps({-0.3, -0.3}, {1, 3000}, 0.02, 0.001)
                           + Values{set(&P::piEvQuiet, -0.9), set(&P::pitimequiet, 3),
                                    set(&P::piEvEnrich, -1.2), set(&P::piTimeEnrich, 120),
                                    set(&P::IaScaleE2, 0.001), set(&P::plnumsegment, 1)}},
            {{66}, steps({0.5, 0.5}, {1, 1200}, 0.1, 0.001)
                       + Values{set(&P::piEvQuiet, 0.1), set(&P::pitimequiet, 3), set(&P::RatioDisp, 5),
                                set(&P::plnumsegment, 1)}},
            {{71}, steps({0, 0.8, 0.3, 0.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                         {1, 1000, 500, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.001, 0.005)
                       + Values{set(&P::plnumsegment, 30), set(&P::NumSpringLevel, 3)}},
            {{72}, steps({0, 0.8, 0.3, 0.2, 0.4, 0.2, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                         {1, 1000, 500, 500, 1000, 500, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.001, 0.001)
                       + Values{set(&P::plnumsegment, 30), set(&P::NumSpringLevel, 6)}},
            // 73 names no entry 0: gStepTime 0 keeps what it held.
            {{73}, steps({}, {}, 0.001, 0.001)
                       + Values{from(gStepValue, 1, {-0.2, 0.6, 0.1, 0.4}),
                                from(gStepTime, 1, {1950, 1950, 100}), set(&P::piEvIncrement, 0.005)}},
            {{77}, steps({0.1, 0.1, 0, 0, 0, 0, 0, 0.4, 0, 0, 0, 0, 0, 0.1, 0.1, 0.8, -0.3},
                         {1, 200, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 200, 500, 500}, 0.001, 0.002)
                       + Values{set(&P::piEvQuiet, 0.1), set(&P::pitimequiet, 1), set(&P::plnumsegment, 10),
                                set(&P::NumSpringLevel, 16)}},
            {{81}, steps({0, 1.0}, {400, 1600}, 0.00005, 0.0032)
                       + Values{set(&P::EvScale, 2), set(&P::plnumsegment, 1)}},
            {{82}, steps({0, -0.04, -0.02, 0, 0.02, 0.04, 0.02, 0, -0.02, -0.04, -0.038, -0.036, -0.034, -0.032, -0.03, -0.028, -0.026},
                         {1, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50, 50, 50, 50, 50, 50, 50}, 0.01, 0.32)
                       + Values{set(&P::EvScale, 5), set(&P::plnumsegment, 3), set(&P::NumSpringLevel, 8)}},
            {{83}, steps({0, -2.0}, {1, 600}, 0.1, 0.0032) + enrich(-1.2, 10)
                       + Values{set(&P::pitimequiet, 3), set(&P::EvScale, 5), set(&P::plnumsegment, 1)}
                       + strippingStop},
            {{84}, steps({0, 0.6, 0, 0.7, 0, 0.8, 0, -0.9, 0, 0.5, 0, 0.5, 0, 0.5, 0, 0.5, 0},
                         {1, 10, 10, 10, 10, 10, 10, 5, 15, 10, 10, 10, 10, 10, 10, 10, 10}, 0.0001, 0.32)
                       + Values{set(&P::EvScale, 5), set(&P::NumSpringLevel, 8), set(&P::NumDispOnGroup, 1),
                                set(&P::RatioDisp, 0.1), set(&P::TimeDisplay, 36), set(&P::TimeAll, 360)}},
            {{85}, steps({0, 0}, {1, 6000}, 0.02, 0.0001)
                       + Values{set(&P::EvScale, 5), set(&P::plnumsegment, 1)}},
            {{86}, steps({0, 1.0}, {1, 1500}, 0.1, 0.32)
                       + Values{set(&P::EvScale, 0.5), set(&P::plnumsegment, 1), set(&P::piMultiArer, 12.56637),
                                set(&P::MaterialDensity, 2.5)}},
            {{91}, steps({0, 0}, {1, 600}, 0.1, 0.0001)
                       + Values{set(&P::EvScale, 5), set(&P::plnumsegment, 1)}},
            {{92}, steps({0, 0}, {1, 600}, 0.1, 0.0001)
                       + Values{set(&P::pitimequiet, 3), set(&P::piEvEnrich, -1.2), set(&P::piTimeEnrich, 10),
                                set(&P::EvScale, 5), set(&P::plnumsegment, 1)}
                       + strippingStop},
            {{206}, steps({0, 0}, {1, 300}, 0.1, 0.0001)
                        + Values{set(&P::EvScale, 1), set(&P::EvStdElectrode, 0.040327),
                                 set(&P::Temperature, 25), set(&P::TimeConstant, 5),
                                 set(&P::NumElectron, 1), set(&P::plnumsegment, 1)}},
            {{207}, steps({}, {1, 360}, 0.1, 0.0001) + Values{set(&P::TimeConstant, 6)}},
            {{211}, steps({0, 0}, {1, 600}, 0.1, 0.001)
                        + Values{set(&P::pitimequiet, 10), set(&P::EvScale, 1), set(&P::plnumsegment, 1)}},
            {{212}, steps({0, 0}, {1, 1024}, 0.1, 0.001)
                        + Values{set(&P::EvScale, 1), set(&P::plnumsegment, 1)}},
            {{220}, steps({0, 0}, {1, 3000}, 0.1, 0.0001)
                        + Values{set(&P::EvScale, 5), set(&P::plnumsegment, 1)}},
            {{221}, steps({}, {1, 3000}, 0.1, 0.001) + Values{set(&P::IaScaleE2, 0.001)}},
            {{271}, resistance},
            {{272}, resistance + Values{set(gMaterialArea, 0.5), set(gMaterialLength, 500)}},
            {{273}, resistance + Values{set(gMaterialThickness, 0.05), set(gDiameterFactor, 1),
                                        set(gThicknessFactor, 1), set(gSpacingFactor, 1)}},
            {{274}, resistance + Values{set(gMaterialWidth, 50), set(gMaterialLength, 100),
                                        set(gMaterialThickness, 0.05)}},

            // Half-cell and battery techniques.
            {{141}, battery(0.1, 1, {1, 0, -4.0, 0, 4.0}, {F, T, F, T}) + stage(1, 0.0001, 600)},
            {{142}, battery(0.1, 1, {1, 0, -4.0, 0, 4.0}, {F, T, F, T}) + stage(9, -0.0001, 600)},
            {{143}, battery(1, 6, {1, 0, -1.0, 0, 2.0}, {F, T, F, T}) + stage(1, 0.001, 3600)
                        + restTime(7) + stage(9, -0.001, 3600) + restTime(15)},
            {{151}, battery(1, 1, {1, 0, 0, 0, 4.2}, {F, F, F, T}) + stage(1, 0.2, 600)},
            {{152}, battery(1, 1, {1, 0, 3.2, 0, 0}, {F, T, F, F}) + stage(9, -0.2, 600)},
            {{153}, battery(1, 3, {1, 0, 3.2, 0, 4.2}, {F, T, F, T}) + stage(1, 0.01, 200)
                        + restTime(7) + stage(9, -0.01, 200) + restTime(15)},
            // 155/156: stage currents as ratios of the capacity.
            {{155}, battery(1, 2, {0.9, 2.5, 3.2, 4.15, 4.2}, {T, F, T, T}) + stage(0, 0.05, 7200)
                        + stage(1, 0.5, 10800) + stage(3, 0.1, 7200) + stage(4, 0, 20) + stage(5, 0.02, 7200)},
            {{156}, battery(1, 2, {0.9, 2.5, 3.2, 4.1, 4.2}, {F, T, F, F}) + stage(9, -0.5, 10800)
                        + stage(11, -0.02, 7200)},
            {{161}, battery(0.1, 10, {0, 0, 0, 0, 2.5}, {F, T, F, T})
                        + Values{from(gBatCurrent, 1, {0.008}), from(gBatCurrent, 9, {-0.008}),
                                 from(gStepTime, 1, {10}), from(gStepTime, 9, {10}),
                                 set(&P::piIaScale, 0.0032), set(&P::piMultiArer, 1),
                                 set(gElectrodeSystem, 2.0), set(gActiveMass, 1.0)}},
        };
    }();
    return table;
}

// The pointer already stands on the first entry of the run. The cast rounds a double to float, or
// cuts the fraction for an integer table. Five limits with stride 8 reach offset 32, so the table
// must hold at least 33 entries from that pointer. An empty list writes nothing.
template <typename T>
void store(T* table, const Assign& a)
{
    for (std::size_t i = 0; i < a.values.size(); ++i)
        table[i * a.stride] = static_cast<T>(a.values[i]);
}

// Finds the one alternative the target holds and writes through it. For a member target get_if
// returns a pointer to the member pointer, so p.**m first fetches the member pointer and then
// selects the field. Such a target needs at least one value, as front() on an empty vector is
// undefined; the set helpers give exactly one. A new alternative in Target also needs a branch
// here, or its assignments would be dropped without notice.
void apply(const Assign& a)
{
    TechnicPara& p = gTechnicPara;
    // Single fields take the decimal value rounded once to 32 bits, as a literal would.
    if (auto m = std::get_if<float P::*>(&a.target))
        p.**m = static_cast<float>(a.values.front());
    else if (auto m = std::get_if<std::int32_t P::*>(&a.target))
        p.**m = static_cast<std::int32_t>(a.values.front());
    else if (auto t = std::get_if<float*>(&a.target))
        store(*t, a);
    else if (auto t = std::get_if<std::int32_t*>(&a.target))
        store(*t, a);
    else if (auto t = std::get_if<std::int16_t*>(&a.target))
        store(*t, a);
}

} // namespace

// The reset has to finish before the row is applied, because rows leave out fields they expect at
// 0 and override some of the values written here.
void SetDefaultPara(std::int16_t technic)
{
    TechnicPara& p = gTechnicPara;
    ClearTechnicPara();
    // Common axis directions; 101 and 106 turn plNumydirection to 1 in their rows.
    p.plNumXdirection = 1;
    p.plNumydirection = -1;
    // Rows rely on these zeros: 131 names piEvQuiet but not piEvInit or piEvFinal, which therefore
    // start at 0.
    p.piEvStart = p.piEvFinish = p.piEvInit = p.piEvFinal = p.piEvQuiet = p.piEvEnrich = 0;
    gStepValue.fill(0); // all 32, unlike ClearTechnicPara
    p.Condition0Value = p.Condition1Value = p.Condition2Value = p.Condition3Value = p.Condition4Value = 0;
    // Row 15 raises two of these switches. Zeroing them here keeps its stops out of the next
    // technique, whatever ClearTechnicPara covers.
    p.NumCondition0En = p.NumCondition1En = p.NumCondition2En = p.NumCondition3En = p.NumCondition4En = 0;
    // These globals lie outside the set. Row 272 names only area and length, so width and
    // thickness must come from here as 0.
    gMaterialArea = gMaterialLength = gMaterialWidth = gMaterialThickness = 0;
    gDiameterFactor = gThicknessFactor = gSpacingFactor = 0;
    gDeviceResistance = gSheetResistance = gResistivity = 0;
    gStepResultValid = 0;

    // The scan does not stop at the first hit, so a code listed in two rows would get both, the
    // later row on top.
    for (const FactoryExample& e : examples())
        if (std::find(e.codes.begin(), e.codes.end(), technic) != e.codes.end())
            for (const Assign& a : e.values)
                apply(a);
}

// Does not perform the further resets of SetDefaultPara, such as the zeroing of gStepValue.
// gTechnicPara.plnumtechnic must be set before the call: it is read after the clearing, and a code
// other than 172 gets the general values.
void SetDefaultAc()
{
    TechnicPara& p = gTechnicPara;
    ClearTechnicPara();
    p.pitimequiet = 0;
    p.EvBias = 0;
    p.FreqInit = 100000;
    p.FreqFinal = 0.1f;
    p.piEvAmplitude = 0.007f;
    p.piIaScale = 0.0002f;
    p.EvScale = 10;
    // Entry i of both lists belongs to the same band, so a band cannot be added to one list alone.
    // The points add up to 90.
    static constexpr std::int32_t kPoints[12] = {1, 1, 1, 3, 6, 12, 12, 12, 12, 12, 12, 6};
    static constexpr std::int32_t kCycles[12] = {1, 1, 1, 1, 1, 2, 10, 16, 30, 50, 200, 200};
    std::copy(std::begin(kPoints), std::end(kPoints), gAcBandPoints.begin());
    std::copy(std::begin(kCycles), std::end(kCycles), gAcBandCycles.begin());
    if (p.plnumtechnic == 172) {
        // Differential capacitance needs no points above 10 kHz and fewer per band.
        p.FreqInit = 10000;
        p.FreqFinal = 0.1f;
        // Bands 0 to 3 keep 1, 1, 1 and 3 points and bands 4 to 11 get 6 each, which cuts the
        // total from 90 to 54. The cycles stay as copied above.
        std::fill(gAcBandPoints.begin() + 4, gAcBandPoints.begin() + 12, 6);
    }
    // Has to come after the frequencies, points and cycles are final, because the grid is built
    // from them and would not follow a later change.
    const std::int32_t largest = BuildAcFrequencyGrid();
    if (largest > 65535) {
        // The instrument cannot divide its clock this far: nothing can run on such a grid.
        UserMessages::current().ask(QStringLiteral("Slice太小！") + QString::number(largest), QString(),
                                    MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No);
        // The answer to the message is not looked at, so either button ends here. std::exit runs
        // the destructors of static objects but not those of locals in the calling functions.
        std::exit(1);
    }
}

} // namespace kvn
