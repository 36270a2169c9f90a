#pragma once

// The AC impedance spectrum (131) and the differential capacitance-frequency run (172):
// phase 1 reads the references and prepares the excitation, phase 2 the ranges, phase 3
// runs once per point: it evaluates the block the collector handed over, keeps or
// repeats the point, and programs the next frequency.

#include "acquire/impedance_collector.h"
#include "link/boards/identity.h"
#include "run/phases/ac_waveform.h"
#include "run/phases/impedance_point.h"
#include "run/phases/impedance_table.h"
#include "run/phases/phase_context.h"
#include "run/run_plan.h"
#include "service/calibration/impedance_reference.h"
#include "technique/ac_frequency_grid.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvn::run {

// The scan-range register and waveform scale of a peak excitation (V); 12.8 V at most.
struct ImpeAmplitudeStep {
    std::uint8_t code;
    float scale;
};
ImpeAmplitudeStep impedanceAmplitudeStep(float peak);

// The averaging-count step of a descending sweep: a flagged point is measured with half
// the count, then again with the full count, and the difference blends into the run.
struct StepBlendState {
    std::int32_t state = 0;
    float y1 = 0, y21 = 0;
    float dY = 0, dY2 = 0;
};

// What sets the single-frequency techniques apart: impedance-potential (132), differential
// capacitance-potential (171) and impedance-time (133).
struct FixedFrequencyVariant {
    std::int16_t code;
    const char* procedures; // "RunPhaseImpedancePotential" + 0 .. 3
    const char16_t* log;    // phase 1's log line
    bool potentialAxis;     // X: the potentials of MakeSweepPoints, else piperiodP x i
    float ySpan, yCentre;   // initial view
    bool biasPerPoint;      // the point's potential as the bias, else the confirmed bias piEvInit
    bool floor;             // the modulus raised to 1e-12
    std::int16_t dataMode;  // the collector
};
std::span<const FixedFrequencyVariant> fixedFrequencyVariants();

// The grid node of the single frequency: the first of bands 6 to 11 whose nominal
// frequency is not below f; none above them all.
std::optional<AcNode> FixedFrequencyNode(float f);

// The amplitude ladder of the single-frequency techniques, up to 3.2 V peak; none above.
std::optional<ImpeAmplitudeStep> fixedAmplitudeStep(float peak);

struct ImpedanceRun {
    FrequencyPointTable table;
    ImpedancePointState point;
    DerivedImpedanceRef derived;
    StepBlendState blend;
    std::int32_t mBlockHalf = 0;
    std::int32_t mAccumCount = 0;
    std::int32_t mBiasFullScale = 0; // mV
    float mDeBiasLevel = 0;
    // The fast converter's flag is the decoder's (mf_FastAdc), whether the view follows the
    // points the view window's (mf_AutoFit): one each for every technique.
    bool mFirstPoint = false;
    std::uint8_t mCalibFlags = 0;
    std::int32_t mSamplePoint0 = 0, mSamplePoint1 = 0, mSamplePoint2 = 0;
    float mViewXMin = 0, mViewXMax = 0;
    bool measuring = false; // a spectrum ran since the run end last restored it
};

class ImpedancePhases {
public:
    ImpedancePhases(PhaseContext& c, AcWaveform& wave, boards::Identity& identity, service::ImpedanceReference& ref)
        : mC(c), mWave(wave), mIdentity(identity), mRef(ref)
    {
    }

    void ReadImpedanceRefVersion();
    void MakeFrequencyTable();
    void SetImpedanceView();
    void RunPhaseImpedance1();
    void RunPhaseImpedance2();
    void RunPhaseImpedance3();

    // The single-frequency techniques, one pattern with the differences of their variant.
    void FixedPhase0(const FixedFrequencyVariant& v);
    void FixedPhase1(const FixedFrequencyVariant& v);
    void FixedPhase2(const FixedFrequencyVariant& v);
    void FixedPhase3(const FixedFrequencyVariant& v);

    void registerOn(PhaseTable& table);

    // The unsmoothed results, restored into the work curves at the end of a spectrum.
    void restoreUnsmoothed();
    // The same at the end of the run (also after a Stop); a curve opened since the last
    // spectrum is left as it is.
    void restoreAtRunEnd();

    ImpedanceRun run;

private:
    ImpedanceEnv env();
    void startAcquisition(bool calibration, bool seriesOff);
    void restAtQuietPotential();
    void setUpPoint(const FixedFrequencyVariant* fixed = nullptr);
    bool endOfSpectrum(std::int32_t p);
    void calibrationEnd();
    void fail(const QString& text);

    PhaseContext& mC;
    AcWaveform& mWave;
    boards::Identity& mIdentity;
    service::ImpedanceReference& mRef;
};

} // namespace kvn::run
