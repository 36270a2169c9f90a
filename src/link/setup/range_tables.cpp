/*
 * Holds the constant tables that turn physical settings such as current, voltage and rate into
 * front-end register codes, plus the few lookups that read them. The accessors return spans over
 * constexpr arrays with static storage, so spans and row pointers stay valid for the whole run and
 * nothing here changes at run time. Current lookups match by exact float equality, while the
 * filter lookup takes the first threshold reached and so depends on row order. A lookup that finds
 * nothing answers with a fallback code, a null pointer or an empty optional.
 */
#include "link/setup/range_tables.h"

#include <algorithm>

namespace kvn::setup {

namespace {

constexpr ScanRangeRow kScan[] = {{50, 25},   {100, 26},  {200, 27},  {400, 28},   {800, 17},
                                  {1600, 18}, {3200, 19}, {6400, 20}, {12800, 21}};
// Same code as the 3200 mV row, so an unlisted full scale such as 5000 mV is coded as if it were
// 3200 mV.
constexpr std::uint8_t kScanOther = 19;

// 6.4-12.8 V shares the 6.4 V code; the 12.8 V range is told apart by the Y relay.
constexpr BiasRangeRow kBias[] = {
    {0.8f, 33, 800}, {1.6f, 34, 1600}, {3.2f, 35, 3200}, {6.4f, 36, 6400}, {12.8f, 36, 12800}};

constexpr PotentialRangeRow kPotential[] = {{0.5f, 80}, {1.0f, 81}, {2.0f, 82}, {5.0f, 85}, {10.0f, 90}};

// Both codes follow the step: register 4 is 112 + step and register 5 is 128 + step, so step 5
// gives 117 and 133. Steps 3 and 4 have no row.
constexpr GainStepRow kGain[] = {{0, 112, 128}, {1, 113, 129}, {2, 114, 130}, {5, 117, 133}};

// From 0.2 A down, three neighbouring ranges share one register value and differ by gain step 2, 1
// or 0: 0.02, 0.01 and 0.005 A all use 177. Rows marked large write register 8, the others
// register 7; ApplyCurrentRange relies on that pairing when it fills in the other register.
constexpr CurrentRangeRow kCurrent[] = {
    {2.0f, 8, 180, 5, true},     {1.0f, 8, 179, 5, true},     {0.5f, 8, 178, 5, true},
    {0.2f, 8, 178, 2, true},     {0.1f, 8, 178, 1, true},     {0.05f, 8, 178, 0, true},
    {0.02f, 8, 177, 2, true},    {0.01f, 8, 177, 1, true},    {0.005f, 8, 177, 0, true},
    {0.002f, 7, 167, 2, false},  {0.001f, 7, 167, 1, false},  {0.0005f, 7, 167, 0, false},
    {2E-04f, 7, 166, 2, false},  {1E-04f, 7, 166, 1, false},  {5E-05f, 7, 166, 0, false},
    {2E-05f, 7, 165, 2, false},  {1E-05f, 7, 165, 1, false},  {5E-06f, 7, 165, 0, false},
    {2E-06f, 7, 164, 2, false},  {1E-06f, 7, 164, 1, false},  {5E-07f, 7, 164, 0, false},
    {2E-07f, 7, 163, 2, false},  {1E-07f, 7, 163, 1, false},  {5E-08f, 7, 163, 0, false},
    {2E-08f, 7, 162, 2, false},  {1E-08f, 7, 162, 1, false},  {5E-09f, 7, 162, 0, false},
};

constexpr ExpanderRangeRow kExpander[] = {
    {10.0f, 167, 1}, {5.0f, 167, 0}, {2.0f, 166, 2}, {1.0f, 166, 1}};

// The decade extends one register value over further ranges: 178 with gain step 2 serves 0.2 A at
// decade 1, 0.02 A at 10 and 0.002 A at 100. The next range, 2E-04 A, needs the value 177.
constexpr ImpedanceRangeRow kImpeLarge[] = {
    {2.0f, 180, 5, 1},     {1.0f, 179, 5, 1},     {0.5f, 178, 5, 1},
    {0.2f, 178, 2, 1},     {0.1f, 178, 1, 1},     {0.05f, 178, 0, 1},
    {0.02f, 178, 2, 10},   {0.01f, 178, 1, 10},   {0.005f, 178, 0, 10},
    {0.002f, 178, 2, 100}, {0.001f, 178, 1, 100}, {0.0005f, 178, 0, 100},
    {2E-04f, 177, 2, 100}, {1E-04f, 177, 1, 100}, {5E-05f, 177, 0, 100},
};

// The ranges from 0.002 A to 5E-05 A also appear in the large table with other codes, so the
// current alone does not settle the row; the caller must choose the path first.
constexpr ImpedanceRangeRow kImpeSmall[] = {
    {0.002f, 167, 2, 1},   {0.001f, 167, 1, 1},   {0.0005f, 167, 0, 1},
    {2E-04f, 167, 2, 10},  {1E-04f, 167, 1, 10},  {5E-05f, 167, 0, 10},
    {2E-05f, 167, 2, 100}, {1E-05f, 167, 1, 100}, {5E-06f, 167, 0, 100},
    {2E-06f, 166, 2, 100}, {1E-06f, 166, 1, 100}, {5E-07f, 166, 0, 100},
    {2E-07f, 165, 2, 100}, {1E-07f, 165, 1, 100}, {5E-08f, 165, 0, 100},
    {2E-08f, 164, 2, 100}, {1E-08f, 164, 1, 100}, {5E-09f, 164, 0, 100},
};

// Has a row for each decade used in the impedance tables. A new decade there needs a row here, or
// applyFastDecade leaves registers 9 and 7 as they were.
constexpr DecadeRow kDecade[] = {{1, 209, 0}, {10, 211, 1}, {100, 212, 2}};

constexpr ExcitationRow kExcitation[] = {
    {2.56f, 8, 180, true},    {1.28f, 8, 179, true},    {0.64f, 8, 178, true},
    {0.32f, 8, 178, true},    {0.032f, 8, 177, true},   {0.0032f, 7, 167, false},
    {3.2E-04f, 7, 166, false}, {3.2E-05f, 7, 165, false}, {3.2E-06f, 7, 164, false},
    {3.2E-07f, 7, 163, false},
};

// The limits equal excitation ranges, not the rounder currents named in the texts: a model with
// last digit 0 accepts the 0.64 A range while its message speaks of 0.5 A.
constexpr ModelLimitRow kModelLimit[] = {
    {0, 0.64f, "本型号仪器最大电流 = 0.5A 。"},
    {1, 1.28f, "本型号仪器最大电流 = 1.0A 。"},
    {2, 2.56f, "本型号仪器最大电流 = 2.0A 。"},
};

constexpr FilterThreshold kScanRateFilter[] = {{50, 0}, {5, 1}, {0.5, 2}, {0.05, 3}};
// Starts at code 1, so code 0 comes from the scan-rate table alone, at 50 V/s and above.
constexpr FilterThreshold kConvertRateFilter[] = {{100000, 1}, {10000, 2}, {1000, 3}};

constexpr FilterCodeRow kFilterCode[] = {
    {0, 16, 32, 144}, {1, 17, 33, 145}, {2, 18, 33, 145}, {3, 18, 35, 145}, {4, 20, 35, 145}};

// Index 0 and 1 are the large path's 0.5 A and 0.1 A, 2 its 0.01 A; 3-8 the resistors of
// 1 mA down to 10 nA.
constexpr RangeIndexRow kRangeIndex[] = {
    {153, 167, 178, 117, 0.5f},   {153, 167, 178, 113, 0.1f},  {153, 167, 177, 113, 0.01f},
    {145, 167, 177, 113, 0.001f}, {145, 166, 177, 113, 1E-04f}, {145, 165, 177, 113, 1E-05f},
    {145, 164, 177, 113, 1E-06f}, {145, 163, 177, 113, 0.0f},   {145, 162, 177, 113, 0.0f},
};

// Mixes the potentiostatic ranges (0.5, 1, 2 A) with the excitation ranges (0.64, 1.28, 2.56 A),
// since piIaScale is compared with both kinds. Ranges under 0.05 A have no row and keep a gain of
// 1.
constexpr RangeGainRow kRangeGain[] = {
    {0.05f, RangeGain::Range05A}, {0.1f, RangeGain::Range05A}, {0.2f, RangeGain::Range05A},
    {0.5f, RangeGain::Range05A},  {0.32f, RangeGain::Range05A}, {0.64f, RangeGain::Range05A},
    {1.0f, RangeGain::Range1A},   {1.28f, RangeGain::Range1A},  {2.0f, RangeGain::Range2A},
    {2.56f, RangeGain::Range2A},
};

// The amplifier multiplies the current by 1000; its three lowest ranges all sit on the
// instrument's lowest one.
constexpr MicroAmpRow kMicroAmp[] = {
    {5E-08f, 5E-05f}, {2E-08f, 2E-05f}, {1E-08f, 1E-05f}, {5E-09f, 5E-06f}, {2E-09f, 2E-06f},
    {1E-09f, 1E-06f}, {5E-10f, 5E-07f}, {2E-10f, 2E-07f}, {1E-10f, 1E-07f}, {5E-11f, 5E-08f},
    {2E-11f, 2E-08f}, {1E-11f, 1E-08f}, {5E-12f, 5E-09f}, {2E-12f, 5E-09f}, {1E-12f, 5E-09f},
};

// From 5 mA up the 0.5 A range, also above 0.5 A, where no band of its own exists and the
// smallest range would overload at once.
constexpr EnrichRangeRow kEnrich[] = {
    {0.005f, 0.5f}, {0.0005f, 0.05f}, {0.00005f, 0.005f}, {0.0f, 0.0005f}};

// Row is deduced from the span type, so callers pass a span and not the raw array. The float
// parameter matters too: 0.2 narrowed to float equals the stored 0.2f, but the double 0.2 would
// not.
template <typename Row>
const Row* byAmperes(std::span<const Row> rows, float amperes)
{
    auto it = std::find_if(rows.begin(), rows.end(), [amperes](const Row& r) { return r.amperes == amperes; });
    // The pointer refers to the static table behind the span, not to the local span object, so it
    // may outlive this call.
    return it == rows.end() ? nullptr : &*it;
}

} // namespace

std::span<const ScanRangeRow> scanRangeTable() { return kScan; }

std::uint8_t scanRangeCode(std::int32_t millivolts)
{
    for (const auto& row : kScan)
        if (row.millivolts == millivolts)
            return row.code;
    return kScanOther;
}

std::span<const BiasRangeRow> biasRangeTable() { return kBias; }
std::span<const PotentialRangeRow> potentialRangeTable() { return kPotential; }
std::span<const GainStepRow> gainStepTable() { return kGain; }

// Returns a copy of the row; an unknown step such as 3 gives nullopt and leaves the decision to
// the caller.
std::optional<GainStepRow> gainStep(std::uint8_t step)
{
    for (const auto& row : kGain)
        if (row.step == step)
            return row;
    return std::nullopt;
}

std::span<const CurrentRangeRow> currentRangeTable() { return kCurrent; }

const CurrentRangeRow* findCurrentRange(float amperes)
{
    return byAmperes(currentRangeTable(), amperes);
}

std::span<const ExpanderRangeRow> expanderRangeTable() { return kExpander; }
std::span<const ImpedanceRangeRow> impedanceLargeTable() { return kImpeLarge; }
std::span<const ImpedanceRangeRow> impedanceSmallTable() { return kImpeSmall; }

const ImpedanceRangeRow* findImpedanceRange(bool large, float amperes)
{
    return byAmperes(large ? impedanceLargeTable() : impedanceSmallTable(), amperes);
}

std::span<const DecadeRow> decadeTable() { return kDecade; }
std::span<const ExcitationRow> excitationTable() { return kExcitation; }
std::span<const ModelLimitRow> modelLimitTable() { return kModelLimit; }

const ModelLimitRow& modelLimit(std::int32_t modelCode)
{
    // The remainder of a negative number is negative in C++, so it is shifted into 0-9: -3 gives
    // -3 + 10 = 7, while 12 gives 2.
    const std::int32_t digit = ((modelCode % 10) + 10) % 10;
    for (const auto& row : kModelLimit)
        if (row.lastDigit == digit)
            return row;
    // Last digits 3 to 9 fall back to the first row, which has the lowest limit.
    return kModelLimit[0];
}

std::span<const FilterThreshold> scanRateFilters() { return kScanRateFilter; }
std::span<const FilterThreshold> convertRateFilters() { return kConvertRateFilter; }

// Thresholds must descend, because the first one reached wins: a scan rate of 7 V/s misses 50,
// reaches 5 and yields code 1. A rate under the last threshold, or NaN, yields the caller's code
// for below.
std::int32_t filterCodeFor(std::span<const FilterThreshold> table, double rate, std::int32_t below)
{
    for (const auto& row : table)
        if (rate >= row.atLeast)
            return row.code;
    return below;
}

std::span<const FilterCodeRow> filterCodeTable() { return kFilterCode; }
std::span<const RangeIndexRow> rangeIndexTable() { return kRangeIndex; }
std::span<const RangeGainRow> rangeGainTable() { return kRangeGain; }
std::span<const MicroAmpRow> microAmpTable() { return kMicroAmp; }
// Bounds descend to 0, so a first-match search finds a row for a scale of zero or more: 0.001 A
// passes 0.005, reaches 0.0005 and gives the 0.05 A range.
std::span<const EnrichRangeRow> enrichRangeTable() { return kEnrich; }

} // namespace kvn::setup
