// The readings of an AC voltammetry run come from the instrument: any stream, cut into ticks
// anywhere, with any period length, periods a point, group size and array sizes the run left,
// must stay inside the period sum, the mean periods and the work curve, and end the data in
// order.
#include "acquire/ac_handlers.h"
#include "acquire/sample_frame.h"
#include "handler_rig.h"
#include "input_heads.h"
#include "technique/technic_para.h"

#include <cstdlib>

using namespace kvn;

namespace {

constexpr std::size_t kHead = fuzz::kAcHead;

} // namespace

// Head: period length (two bytes; 1000 on its high bit), periods a point, group size,
// points, curve size, size of the mean periods, tick length, harmonic and skip flags; then
// readings of two bytes each.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHead)
        return 0;
    fuzz::HandlerRig rig;
    auto& [readings, run, para, work, acq, view, host, c] = rig;

    gSlice = (data[0] & 0x80) ? 1000 : static_cast<std::int32_t>(((data[0] & 0x7F) << 8 | data[1]) % 300) - 2;
    gWavesPerPoint = static_cast<std::int8_t>(data[2]) % 8;
    para.NumOverSample = data[3] % 4;
    para.NumSaInCurve = data[4] % 40;
    para.NumSaPerSegment = data[4] / 40;
    ReDimCurveArrays(work, data[5] % 64);
    const std::int32_t n = gSlice > 0 ? gSlice : 1;
    work.gSliceData.assign(static_cast<std::size_t>(n) * (data[6] % 16), 0.0f);
    const std::size_t tick = 1 + data[7] % 64;
    MakeDftTables(data[8] & 1 ? n : n / 2, data[8] & 2 ? 2 : 1, acq.mDftA, acq.mDftB);
    acq.mSkipFirstGroup = data[8] & 4;
    acq.mSkipFirstPoint = data[8] & 8;
    acq.gAcvWave.assign(data[8] & 16 ? 0 : static_cast<std::size_t>(n) + 1, 0.0f);
    acq.gLockInScale = 2.001f / 1.41421356f;
    run.mScale1 = 1e-8f;
    run.mRTScanStatus = ScanAcquiring;

    const std::size_t count = (size - kHead) / fuzz::kReadingBytes;
    for (std::size_t at = 0; at < count && run.mRTScanStatus == ScanAcquiring; at += tick) {
        const std::size_t k = std::min(tick, count - at);
        for (std::size_t i = 0; i < k; ++i) {
            const std::uint8_t* r = data + kHead + 2 * (at + i);
            readings.mReading1[i] = static_cast<std::int16_t>(r[0] << 8 | r[1]);
        }
        std::int16_t got = static_cast<std::int16_t>(k);
        TakeSamples177(c, got);
        if (para.plptwork < 0 || static_cast<std::size_t>(para.plptwork) > work.gWorkY.size()
            || acq.mSliceIndex < 0 || acq.mSliceIndex >= n || acq.mAcTracePos < 0 || acq.mAcTracePos >= 1100)
            std::abort();
    }
    return 0;
}
