// The readings of a pulse run come from the instrument: any stream, cut into ticks anywhere,
// with any period the phase programmed and any array size, must be stored inside the work
// arrays and end the data in order.
#include "acquire/pulse_handlers.h"
#include "acquire/sample_frame.h"
#include "handler_rig.h"
#include "input_heads.h"

#include <cstdlib>

using namespace kvn;

namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);
constexpr Handler kHandlers[] = {&TakeSamples33, &TakeSamples8225, &TakeSamples34, &TakeSamples8226,
                                 &TakeSamples35};
constexpr std::size_t kHead = fuzz::kPulseHead;

} // namespace

// Head: handler, part 1 and 2 lengths, window, lead offsets (signed), capacity, array size,
// tick length, E2 mode; then readings of two bytes each (the low bit an overflow flag).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHead)
        return 0;
    fuzz::HandlerRig rig;
    auto& [readings, run, para, work, acq, view, host, c] = rig;

    const Handler handler = kHandlers[data[0] % 5];
    acq.mPulse1Len = data[1] % 32;
    acq.mPulse2Len = data[2] % 32;
    acq.mPulseWindow = data[3] % 40;
    acq.mPulse1Lead = acq.mPulse1Len - acq.mPulseWindow + static_cast<std::int8_t>(data[4]) % 4;
    acq.mPulse2Lead = acq.mPulse2Len - acq.mPulseWindow + static_cast<std::int8_t>(data[5]) % 4;
    para.NumSaInCurve = data[6];
    ReDimCurveArrays(work, data[7] % 64);
    if (data[7] & 0x40)
        work.gWorkY3.resize(data[7] % 8);
    if (data[7] & 0x80)
        work.gWorkY4.clear();
    const std::size_t tick = 1 + data[8] % 64;
    para.NumE2Mode = data[9] % 4;
    acq.mStageIndex = 1 + (data[9] >> 6);
    run.mScale1 = 1e-8f;
    run.mScale2 = -1e-8f;
    run.mRTScanStatus = ScanAcquiring;

    const std::size_t n = (size - kHead) / fuzz::kReadingBytes;
    for (std::size_t at = 0; at < n && run.mRTScanStatus == ScanAcquiring; at += tick) {
        const std::size_t count = std::min(tick, n - at);
        fuzz::putReadings(readings, data + kHead + 2 * at, count);
        std::int16_t k = static_cast<std::int16_t>(count);
        handler(c, k);
        if (!fuzz::inside(para.plptwork, work.gWorkY) || acq.mGroupCount < 0)
            std::abort();
    }
    return 0;
}
