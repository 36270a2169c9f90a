// The readings of every other run come from the instrument too: the sweep, step, current,
// battery, titration, detection, impedance and inspection handlers. Any stream, cut into
// ticks anywhere, on any state the phases can leave (array sizes, group sizes, windows,
// segment and period counts within their ranges), must be stored inside the work arrays.
// The pulse and AC handlers have targets of their own.
#include "acquire/battery_handler.h"
#include "acquire/current_handlers.h"
#include "acquire/detection_handlers.h"
#include "acquire/impedance_collector.h"
#include "acquire/inspection_handler.h"
#include "acquire/sample_frame.h"
#include "acquire/step_handlers.h"
#include "acquire/sweep_handlers.h"
#include "acquire/titration_handlers.h"
#include "handler_rig.h"
#include "input_heads.h"

#include <cstdlib>

using namespace kvn;

namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);

// Each handler with the techniques that run on it.
struct Entry {
    Handler handler;
    std::int32_t mode;
    std::array<std::int32_t, 3> techniques;
};
constexpr Entry kHandlers[] = {
    {&TakeSamples17, DataMode17, {11, 13, 15}},
    {&TakeSamples8209, DataMode8209, {11, 13, 251}},
    {&TakeSamples24, DataMode24, {261, 261, 261}},
    {&TakeSamples51, DataMode51, {81, 82, 91}},
    {&TakeSamples8243, DataMode8243, {81, 82, 84}},
    {&TakeSamples52, DataMode52, {161, 161, 161}},
    {&TakeSamples211, DataMode211, {211, 212, 211}},
    {&TakeSamples271, DataMode271, {271, 272, 273}},
    {&TakeSamples271Drift, DataMode271, {274, 275, 276}},
    {&TakeSamples271Wave, DataMode271, {271, 276, 272}},
    {&TakeSamples10153, DataMode10153, {141, 151, 153}},
    {&TakeSamples22, DataMode22, {166, 166, 166}},
    {&TakeSamples170, DataMode170, {181, 181, 181}},
    {&TakeSamples54, DataMode54, {71, 72, 71}},
    {&TakeSamples55, DataMode55, {77, 77, 77}},
    {&TakeSamples153, DataMode153, {0, 0, 0}},
    {&TakeSamples209, DataMode209, {131, 132, 133}},
    {&TakeSamples178, DataMode178, {171, 172, 171}},
    {&TakeSamples193, DataMode193, {171, 172, 131}},
    {&TakeSamples179, DataMode179, {132, 133, 172}},
};
constexpr std::size_t kHandlerCount = std::size(kHandlers);
constexpr std::size_t kHead = fuzz::kSampleHead;

} // namespace

// Head: handler, technique, capacity, array size, tick, group size, window, segments,
// samples a segment, detection period and windows, integration window, flags; then readings
// of two bytes each (the low bits tags and marks).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHead)
        return 0;
    fuzz::HandlerRig rig;
    auto& [readings, run, para, work, acq, view, host, c] = rig;

    const Entry& e = kHandlers[data[0] % kHandlerCount];
    para.plnumtechnic = e.techniques[data[1] % 3];
    para.NumSaInCurve = data[2];
    ReDimCurveArrays(work, data[3] % 64);
    if (data[3] & 0x40)
        work.gWorkY2.resize(data[3] % 8);
    if (data[3] & 0x80)
        work.gPulseYY.assign(static_cast<std::size_t>(data[2]) + 11, {});
    const std::size_t tick = 1 + data[4] % 64;
    para.NumOverSample = 1 + data[5] % 16;
    acq.mWindow = 1 + data[6] % kMaxWindow;
    acq.mHalfWindow = acq.mWindow / 2;
    para.plnumsegment = 1 + data[7] % 8;
    para.NumSaPerSegment = 1 + data[8] % 64;
    para.NumSaPerStep = 1 + data[8] % 16;
    acq.mDetPeriod = 1 + data[9] % 32;
    const std::int32_t d = acq.mDetPeriod;
    acq.mDetFrom1 = data[10] % d;
    acq.mDetTo1 = acq.mDetFrom1 + data[10] / 16 % (d - acq.mDetFrom1);
    acq.mDetFrom2 = data[11] % d;
    acq.mDetTo2 = acq.mDetFrom2 + data[11] / 16 % (d - acq.mDetFrom2);
    acq.mDetFrom3 = acq.mDetFrom1;
    acq.mDetTo3 = acq.mDetTo1;
    acq.mDetFrom4 = acq.mDetFrom2;
    acq.mDetTo4 = acq.mDetTo2;
    acq.mDetSkip = data[12] % 8;
    acq.mIntFrom = data[13] % 16;
    acq.mIntTo = acq.mIntFrom + 1 + data[13] / 16;
    acq.mModLen = 1 + data[12] / 8 % 16;
    acq.mModBuf.assign(static_cast<std::size_t>(acq.mModLen) + 1, 0.0f);
    run.mRingMode = (data[14] & 1) != 0;
    acq.mRingLength = run.mRingMode ? 1 + data[2] % 32 : 0;
    view.mf_AutoFit = (data[14] & 2) ? -1 : 0;
    para.NumCondition0En = (data[14] >> 2) & 1;
    para.NumCondition1En = (data[14] >> 3) & 1;
    para.NumCondition2En = (data[14] >> 4) & 1;
    para.NumCondition3En = (data[14] >> 5) & 1;
    para.Condition0Value = 0.5f;
    para.Condition1Value = -0.5f;
    para.Condition2Value = 1e-6f;
    para.piperiodP = 0.001f * (1 + data[15] % 100);
    para.piperiods = para.piperiodP / 2;
    para.RhScale = 1.0f;
    para.piIaScale = 1e-3f;
    para.NumCurrentSign = (data[15] & 0x80) ? -1 : 1;
    acq.impedance.mBlockSamples = 1 + data[15] % 64;
    acq.impedance.mPointsPerPeriod = 1 + data[15] % 16;
    run.mScale1 = 1e-8f;
    run.mScale2 = -1e-8f;
    run.mMonit = e.mode;
    run.mRTScanStatus = ScanAcquiring;

    const std::size_t n = (size - kHead) / fuzz::kReadingBytes;
    for (std::size_t at = 0; at < n && run.mRTScanStatus == ScanAcquiring; at += tick) {
        const std::size_t count = std::min(tick, n - at);
        fuzz::putReadings(readings, data + kHead + 2 * at, count);
        readings.mBatteryReading = readings.mReading1[0] * 1e-4f;
        readings.mChargeAh += 1e-6f;
        std::int16_t k = static_cast<std::int16_t>(count);
        e.handler(c, k);
        if (!fuzz::inside(para.plptwork, work.gWorkY))
            std::abort();
    }
    return 0;
}
