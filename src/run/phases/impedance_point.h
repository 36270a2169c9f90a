#pragma once

// One impedance point from its current waveform: correlation with the excitation, the
// correction by the reference tables, the decision whether the range suits it, and the AC
// band code of the next frequency.

#include "acquire/impedance_block.h"
#include "link/setup/board_image.h"
#include "link/setup/setup.h"
#include "run/phases/ac_waveform.h"
#include "run/phases/impedance_table.h"
#include "service/calibration/impedance_reference.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvn::run {

constexpr int kImpeRanges = 42;
constexpr int kImpeResults = 361;

// 1 pA .. 50 A in 1-2-5 steps: entry 3k is 10^(k-12) A, 3k+1 twice, 3k+2 five times that,
// each the float nearest its decimal value.
std::array<float, kImpeRanges> ImpeRangeTable();
// The entry equal to a current range; none when the range is not one of them.
std::optional<std::int32_t> ImpeRangeIndexOf(float amperes);

// The 10 ohm and 1 ohm references, derived at each run start from the 20 and 5 ohm pairs.
struct DerivedImpedanceRef {
    service::ImpeCalTable gImpeCalModulus10{}, gImpeCalPhase10{};
    service::ImpeCalTable gImpeCalModulus1{}, gImpeCalPhase1{};
};
void DeriveImpedanceRefTables(const service::ImpedanceReference& ref, DerivedImpedanceRef& out);

// The point being measured and the results of the run.
struct ImpedancePointState {
    std::int32_t mBand = 0, mBandPoint = 0;
    std::int32_t mFixedBand = 0, mFixedBandPoint = 0; // single-frequency techniques
    // N, the samples per period, is the block's (ImpedanceBlock): the collector reads it too.
    std::int32_t mPeriods = 0;                         // P
    float mAcPeak = 0;                                 // peak excitation (V)
    float mWaveMax = 0, mWaveMin = 0, mDcLevel = 0;
    std::int32_t mImpeRangeIndex = 0;
    std::array<float, kImpeRanges> mImpeRangeTable = ImpeRangeTable();
    std::int32_t mRangeRetries = 0;
    // mDeBiasCode, the de-bias code last sent, is the acquisition's (AcquireState).
    // Admittance modulus (S) and phase (rad) of each point.
    // Phase 0 of the single-frequency techniques sizes them to their points.
    std::vector<float> mImpeY = std::vector<float>(kImpeResults), mImpeY2 = std::vector<float>(kImpeResults);
};

// What the computation reads around the point.
struct ImpedanceEnv {
    // The collector's block: in mWaveBlock (A) sample s of period i at i x N + s + 1, N its
    // mPointsPerPeriod.
    const ImpedanceBlock& block;
    const AcWaveTables& wave;
    service::ImpedanceReference& ref;
    const DerivedImpedanceRef& derived;
    setup::SetupGlobals& globals; // the series resistor and the low-impedance coding
    const std::int32_t& mDeBiasCode; // the acquisition's: 0 and 65535 are saturated
    // 131 and 172 take the point's node from the table; the others the fixed node.
    const FrequencyPointTable* table = nullptr;
    bool calibration = false; // NumDispMode 7
    std::int32_t instrumentVersion = 0;
    bool lowZCoding = false; // FindRangeCodes chose the large-current coding
    bool autoRange = false;  // "自动量程"
    bool holdPointer = false; // "固指针"
};

// A fault that must end the run (an index outside its table); empty when none.
using PointFault = std::optional<QString>;

// Evaluates the block of point p into mImpeY[p], mImpeY2[p] (or, calibrating, into the
// pair of gCalibRefOhm and workY[p], workY2[p]).
PointFault CalcImpedancePoint(ImpedancePointState& s, const ImpedanceEnv& env, std::int32_t p,
                              std::vector<float>* workY = nullptr, std::vector<float>* workY2 = nullptr);

// Judges the waveform of point p against the range: accepts it (p + 1) or leaves p and
// moves the range. ok is false when the point overflowed with the de-bias saturated.
struct RangeDecision {
    bool ok = true;
    PointFault fault;
};
RangeDecision ImpedanceRangeControl(ImpedancePointState& s, const ImpedanceEnv& env, std::int32_t& p);

// Helpers of the corrections (band: the point's band, for the band-11 phase wrap).
float PhaseHyperbolaFit(std::int32_t band, float x1, float y1, float x2, float y2, float x3, float y3, float x);
float PhaseLadder100(std::int32_t band, float p100, float& p1000, float z);
float InterpolatePhase(float x1, float& y1, float x2, float& y2, float x);
float InterpolateLinear(float x1, float y1, float x2, float y2, float x);

// The AC band code of a frequency: with the version-3 references, and without.
std::int32_t SelectAcBandCode3(float f);
std::int32_t SelectAcBandCode(float f);
// Registers 12, 13 and 15 of the code; any other code sets register 15 alone.
void SetAcBandCode(setup::ABoardImage& image, std::int32_t code);

} // namespace kvn::run
