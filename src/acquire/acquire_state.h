#pragma once

#include "technique/shown_cycles.h"

#include "acquire/battery_state.h"
#include "acquire/impedance_block.h"

// The main window's acquisition state: what the phase that starts acquisition sets and
// the sample handlers advance. Plain data; one instance, owned by the main window.

#include "core/ring_state.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// DataMode, the value of RunState::mMonit: it selects the sample handler. 0 means no
// acquisition. The 0x2000 bit marks the variant that also stores channel 2 in gWorkY2.
enum DataMode : std::int32_t {
    DataModeNone = 0,
    DataMode17 = 17,       // sweep family, one channel
    DataMode22 = 22,       // 166
    DataMode24 = 24,       // 261 hydrodynamic modulation
    DataMode33 = 33,       // pulse voltammetry
    DataMode34 = 34,       // two-current pulse voltammetry
    DataMode35 = 35,       // 73
    DataMode51 = 51,       // chronoamperometry family
    DataMode52 = 52,       // 161
    DataMode54 = 54,       // 71/72
    DataMode55 = 55,       // 77
    DataMode153 = 153,     // factory check
    DataMode170 = 170,     // 181
    DataMode177 = 177,     // AC voltammetry
    DataMode178 = 178,
    DataMode179 = 179,
    DataMode193 = 193,
    DataMode209 = 209,     // impedance
    DataMode211 = 211,     // 211, 212
    DataMode271 = 271,     // resistance 271-276
    DataMode8209 = 8209,   // 17 with the second working electrode
    DataMode8225 = 8225,
    DataMode8226 = 8226,
    DataMode8243 = 8243,
    DataMode10153 = 10153, // battery cycling 141-159
};

// 8209, 8225, 8226, 8243 are their one-channel mode plus this bit (10153 is not a variant).
inline constexpr std::int32_t kSecondChannelBit = 0x2000;

inline constexpr std::int32_t kMaxWindow = 50; // longest running average

// The current ranges of the automatic ranging of the sweeps (A), by range index; the
// decoder scales frame mode 4 readings by the entry of the instrument's range code.
inline constexpr std::array<float, 8> kSweepRangeTable = {0.5f, 0.1f, 0.01f, 0.001f,
                                                          1e-4f, 1e-5f, 1e-6f, 1e-7f};
inline constexpr std::int32_t kMaxRangeIndex = 5; // auto-ranging stays within 0 .. 5
inline constexpr std::int32_t kRangeHoldReadings = 200;

// The acquisition owns the endless-cycle ring (its base); the live plot reaches that part.
struct AcquireState : RingState {
    // Grouping of the readings into group averages.
    std::int32_t mGroupCount = 0; // readings of the group being built, modulo the group size
    float mGroupSum1 = 0, mGroupSum2 = 0;
    bool mDropGroup = false;      // the next completed group is discarded
    std::int32_t mStartIndex = 0; // index of the first real sample (13: after the lead-in)
    std::int32_t mRawIndex = 0;   // group averages taken so far, from mStartIndex
    std::int32_t mWindow = 1;     // running-average length 1 .. 50
    std::int32_t mHalfWindow = 0; // mWindow \ 2
    bool mDataEnd = false;        // end of data requested inside the group step
    std::int16_t mTraceX = 0;     // x position of the raw trace on F3: 0 .. 999, 0 .. 1599 (impedance)

    // Running-average rings of channel 1 and 2 (the first mWindow elements are used).
    std::array<float, kMaxWindow> mRing1{}, mRing2{};
    std::int32_t mRing1Pos = 0, mRing2Pos = 0;

    // Adaptive run view of 11-13: whether it follows, its running extremes and the Y extents
    // are the view window's (mf_AutoFit, mLiveYMax/Min, mDataY...), which the zoom commands
    // share; only the first rescale of a run is the acquisition's.
    bool mViewStarted = false;
    // The X half of the full-scale view: the run phases set it, the battery handler widens
    // it, the range changes of the automatic ranging return to it.
    float mFullXCenter = 0, mFullXScale = 1;

    // Automatic current ranging (frame mode 4). The range table itself is the decoder's
    // ReadingState::mRangeScale, the hold count mRangeHoldoff, the settling mf_RangeSettled.
    std::int32_t mRangeIndex = 0;
    bool mAllowRangeDown = false;

    // Technique 15: the scan has turned back.
    bool mReversed = false;

    // Pulse techniques: one period of the stream is the rest (not streamed), pulse part 1
    // and pulse part 2, each sampled over its last mPulseWindow conversions. Counts of
    // conversions, set by the phase that starts the pulse train.
    std::int32_t mPulsePeriod = 0;
    std::int32_t mPulse1Len = 0, mPulse2Len = 0;
    std::int32_t mPulseRest = 0;
    std::int32_t mPulseWindow = 1;
    std::int32_t mPulse1Lead = 0, mPulse2Lead = 0;
    std::int32_t mStageIndex = 1; // the pulse part being received: 1 or 2
    // What a pulse handler keeps between calls, since a period may be split over two
    // batches: its done flag and the window averages of part 1 (and of channel 2).
    bool mPulseDone = false;
    float mFront1 = 0, mFront2 = 0;

    // Pulsed detection 71/72 (data mode 54): the detection windows, inclusive group
    // positions within the pulse period of mDetPeriod groups; the groups to pass before the
    // first period; the position of the next group; the four window sums of the period.
    std::int32_t mDetFrom1 = 0, mDetTo1 = 0, mDetFrom2 = 0, mDetTo2 = 0;
    std::int32_t mDetFrom3 = 0, mDetTo3 = 0, mDetFrom4 = 0, mDetTo4 = 0;
    std::int32_t mDetPeriod = 1, mDetPos = 0, mDetSkip = 0;
    float mDetSum1 = 0, mDetSum2 = 0, mDetSum3 = 0, mDetSum4 = 0;
    // Integrated pulse 77 (data mode 55): the readings mIntFrom .. mIntTo - 1 of a period are
    // summed, the one at mIntTo closes the window.
    std::int32_t mIntFrom = 0, mIntTo = 1;
    // The done flag of 54 and 55, kept between calls.
    bool mDetectDone = false;

    // Data mode 153 (factory inspection): the sum of the readings of the mean being built
    // and how many it holds.
    double mInspectionSum = 0;
    std::int32_t mInspectionCount = 0;

    // The step and open-circuit handlers: the run's data is complete; a stop condition fired.
    bool mStepDone = false, mStepStop = false;
    // Data modes 22 and 170: the data has ended.
    bool mScanStop = false;

    // Technique 161 (data mode 52): the half of the cycle the last sample was in (-1
    // charging, 0 discharging), the cycles counted and the first of the cycles shown (the
    // cycles the run is to make are gSetCycles).
    std::int32_t mChargePhase = -1;
    ShownCycles shown;
    // The cycles the progress counts against: the parameter panel's mEstimatedCycles, which
    // the run start sets and the panel refines as cycles complete; null: no progress.
    std::int32_t* mEstimatedCycles = nullptr;
    bool mCycleDone = false;

    // Data mode 211: the sums of one group of current and potential readings and the
    // de-bias servo that nulls the coupling current's offset once a second.
    float mPotSum = 0, mCurSum = 0;
    bool mGalvanicDone = false;
    bool mDeBiasOn = false, mDeBiasActive = false;
    std::int32_t mDeBiasEvery = 1; // samples between two steps of the servo
    std::int32_t mDeBiasZero = 32768; // DeBiasDacZero
    std::int32_t mDeBiasCode = 32768;
    std::array<float, 10> mDeBiasMeans{};
    std::int32_t mDeBiasMeanPos = 0;
    double mDeBiasIntegral = 0; // S
    std::array<std::int32_t, 20> mDeBiasCodes{};
    std::int32_t mDeBiasCodePos = 0;

    // Data mode 271: the warm-up readings still to skip, the readings of the half (quarter)
    // period so far, the half or quarter, its sums, the reference period of the plain run.
    std::int32_t mWarmupLeft = 0, mReadingsSeen = 0, mSubCount = 0, mPartIndex = 0;
    std::array<float, 4> mPartSum{};
    float mRefA = 0, mRefB = 0;
    bool mResistDone = false;

    // Technique 261: one modulation period of group averages.
    std::vector<float> mModBuf;
    std::int32_t mModPos = 0;
    std::int32_t mModGroup = 10; // readings per group
    std::int32_t mModLen = 1;    // groups per modulation period
    bool mModEnd = false;        // kept between calls until plptwork is back at mStartIndex

    // AC voltammetry (data mode 177): the sums of the point's periods sample by sample,
    // the two references of the evaluated harmonic (MakeDftTables), and where the handler
    // stands in the period, the point and gSliceData.
    std::vector<float> gAcvWave;
    std::vector<float> mDftA, mDftB;
    float gLockInScale = 0;
    std::int32_t mSliceIndex = 0; // k, 0 .. gSlice - 1
    std::int32_t mPeriodIndex = 0; // w, 0 .. gWavesPerPoint - 1
    std::int32_t mSliceWrite = 0; // next element of gSliceData
    bool mSkipFirstGroup = false, mSkipFirstPoint = false;
    std::int32_t mAcTracePos = 0; // x of the raw trace, 0 .. 1099
    std::int32_t mAcRing = 0;     // 0 .. 9: with 1000 samples a period the trace takes every tenth
    bool mAcDone = false;

    // The impedance techniques (data modes 209, 178, 193, 179): the block of the point.
    ImpedanceBlock impedance;
    // The counters phase 3 clears before it asks for a block.
    void startImpedancePoint()
    {
        mGroupSum1 = 0;
        impedance.mWaveGroupCount = 0;
        impedance.mWaveIndex = 0;
        mTraceX = 0;
    }
    // Battery cycling (data mode 10153): the stage in progress.
    BatteryRun battery;
};

} // namespace kvn
