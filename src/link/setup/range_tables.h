#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kvn::setup {

// The code tables of the analog front end. Current ranges are recognised by exact
// equality with these single-precision values: a current that is not listed is a range
// the instrument lacks.

// Scan DAC full scale (mV) -> scan-range code; any other full scale takes code 19.
struct ScanRangeRow {
    std::int32_t millivolts;
    std::uint8_t code;
};
std::span<const ScanRangeRow> scanRangeTable();
std::uint8_t scanRangeCode(std::int32_t millivolts);
inline constexpr std::uint8_t kScanCodeFullScale = 21; // 12800 mV: DAC0 at 65535

// Bias range by the largest bias magnitude: the first row whose limit is not exceeded.
struct BiasRangeRow {
    float upTo; // V, inclusive
    std::uint8_t code;
    std::int32_t millivolts;
};
std::span<const BiasRangeRow> biasRangeTable();

// Potential range EvScale (V) -> register 2.
struct PotentialRangeRow {
    float volts;
    std::uint8_t reg2;
};
std::span<const PotentialRangeRow> potentialRangeTable();

// Gain step of a current range -> registers 4 and 5.
struct GainStepRow {
    std::uint8_t step;
    std::uint8_t reg4, reg5;
};
std::span<const GainStepRow> gainStepTable();
std::optional<GainStepRow> gainStep(std::uint8_t step);

// The current ranges of the potentiostatic runs: the register written (7 small-current
// resistor or 8 large-current range), its value, the gain step, the path.
struct CurrentRangeRow {
    float amperes;
    std::uint8_t reg; // 7 or 8
    std::uint8_t value;
    std::uint8_t gainStep;
    bool large;
};
std::span<const CurrentRangeRow> currentRangeTable();
const CurrentRangeRow* findCurrentRange(float amperes);

// The current extender's ranges (1 A and above): register 7 (0 leaves it) and the gain step.
struct ExpanderRangeRow {
    float amperes;
    std::uint8_t reg7;
    std::uint8_t gainStep;
};
std::span<const ExpanderRangeRow> expanderRangeTable();

// The impedance runs' ranges on each path: the register (8 on the large path, 7 on the
// small one), the gain step and the decade factor of the fast converter.
struct ImpedanceRangeRow {
    float amperes;
    std::uint8_t value;
    std::uint8_t gainStep;
    std::int32_t decade;
};
std::span<const ImpedanceRangeRow> impedanceLargeTable();
std::span<const ImpedanceRangeRow> impedanceSmallTable();
const ImpedanceRangeRow* findImpedanceRange(bool large, float amperes);

// Fast-converter decade -> register 9 and the step added to register 7.
struct DecadeRow {
    std::int32_t decade;
    std::uint8_t reg9;
    std::uint8_t reg7Add;
};
std::span<const DecadeRow> decadeTable();

// Current excitation ranges of the galvanostatic runs.
struct ExcitationRow {
    float amperes;
    std::uint8_t reg; // 7 or 8
    std::uint8_t value;
    bool large;
};
std::span<const ExcitationRow> excitationTable();

// Model maximum by the last digit of the model code.
struct ModelLimitRow {
    std::int32_t lastDigit;
    float limit; // A
    const char* text;
};
std::span<const ModelLimitRow> modelLimitTable();
const ModelLimitRow& modelLimit(std::int32_t modelCode);

// Filter codes by rate: the first row whose threshold the rate reaches; below all the last
// code.
struct FilterThreshold {
    double atLeast;
    std::int32_t code;
};
std::span<const FilterThreshold> scanRateFilters();    // V/s
std::span<const FilterThreshold> convertRateFilters(); // samples/s
std::int32_t filterCodeFor(std::span<const FilterThreshold> table, double rate,
                           std::int32_t below);

// Filter code -> registers 10, 11 and 15.
struct FilterCodeRow {
    std::int32_t code;
    std::uint8_t reg10, reg11, reg15;
};
std::span<const FilterCodeRow> filterCodeTable();

// The auto-ranging ranges of the sweep handler by index 0-8: registers 6, 7, 8, 4, and the
// range piIaScale is raised to when it lies below 10^-k (0: none).
struct RangeIndexRow {
    std::uint8_t reg6, reg7, reg8, reg4;
    float raiseTo;
};
std::span<const RangeIndexRow> rangeIndexTable();

// The range gain correction by piIaScale: which calibrated gain applies.
enum class RangeGain : std::uint8_t { Range05A, Range1A, Range2A };
struct RangeGainRow {
    float amperes;
    RangeGain gain;
};
std::span<const RangeGainRow> rangeGainTable();

// The micro-current amplifier's ranges -> the instrument range behind it.
struct MicroAmpRow {
    float amplifier;
    float instrument;
};
std::span<const MicroAmpRow> microAmpTable();

// Ranges of the enrichment output one step above piIaScale: the first row whose lower
// bound piIaScale reaches.
struct EnrichRangeRow {
    float atLeast;
    float range;
};
std::span<const EnrichRangeRow> enrichRangeTable();

} // namespace kvn::setup
