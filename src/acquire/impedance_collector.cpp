/*
 * Averages readings into the samples of an impedance waveform block and queues the technique's
 * next step once the block is full. The four public handlers differ only in the CollectorRow they
 * pass to collect, which does the summing, tracing and storing and calls handOver on completion.
 * Progress is kept in ImpedanceBlock and the shared group sum, so a block builds up over many
 * ticks.
 */
#include "acquire/impedance_collector.h"

#include "core/number_text.h"

namespace kvn {

namespace {

struct CollectorRow {
    std::int32_t mode;
    const char* step;
    bool pointWait; // impedance-time waits the point interval before phase 3
};

constexpr CollectorRow kCollectors[] = {
    {209, "交流阻抗3", false},
    {178, "阻抗电位3", false},
    {193, "微分电容电位频域法3", false},
    {179, "阻抗时间3", true},
};

constexpr double kTraceTop = 36, kTraceZero = 200, kTraceBottom = 364, kTraceWidth = 1600;

void trace(SampleContext& c, ImpedanceBlock& b, float a)
{
    AcquireHost& h = c.host;
    std::int16_t& x = c.acq.mTraceX;
    if (x == 0) {
        if (h.traceClear)
            h.traceClear();
        if (h.traceLine)
            for (double y : {kTraceTop, kTraceZero, kTraceBottom})
                h.traceLine(0, y, kTraceWidth, y, 8);
    }
    if (b.mPointsPerPeriod > 0 && b.mWaveIndex % b.mPointsPerPeriod == 0 && h.traceLine)
        h.traceLine(x, kTraceTop, x, kTraceBottom, 8);
    // Takes the mean in counts, before scaling: ±32800 counts reach the outer lines at 36 and 364.
    if (h.tracePoint)
        h.tracePoint(x, kTraceZero - a / 200.0, 4);
    // At 1000 samples per period four samples share a column, so a period is 250 columns wide;
    // shorter periods use one column per sample.
    if (b.mPointsPerPeriod == 1000) {
        if (b.mWaveIndex % 4 == 0)
            x = static_cast<std::int16_t>((x + 1) % 1600);
    } else if (b.mPointsPerPeriod < 1000)
        x = static_cast<std::int16_t>((x + 1) % 1600);
}

void handOver(SampleContext& c, const CollectorRow& row)
{
    // The wait is one less than the interval: a piperiodP of 10 leaves 9.
    if (row.pointWait)
        c.run.mPointWaitLeft = roundToInt32(static_cast<double>(c.para.piperiodP) - 1);
    if (c.host.rearmPhase)
        c.host.rearmPhase(QString::fromUtf8(row.step));
}

void collect(SampleContext& c, std::int16_t& count, const CollectorRow& row)
{
    c.run.mTimer10S = c.run.mWatchdogReload;
    ImpedanceBlock& b = c.acq.impedance;
    const std::int32_t group = c.para.NumOverSample;
    // Indices 0 to last are filled before the hand-over, and last + 1 is a spare slot that must
    // also fit. For 4096 block samples, 4097 completes the block and 4098 is the spare; the
    // largest mBlockSamples accepted is 99998.
    const std::int32_t last = b.mBlockSamples + 1;
    if (group < 1 || b.mBlockSamples < 0 || last + 1 >= ImpedanceBlock::kSize || b.mWaveIndex < 0 ||
        b.mWaveIndex > last + 1) {
        if (c.host.endRun)
            c.host.endRun(QStringLiteral("阻抗波形块越界（%1 个样点），停止运行。").arg(b.mBlockSamples));
        return;
    }
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(c.readings.mReading1.size()); ++i) {
        c.acq.mGroupSum1 += c.readings.mReading1[static_cast<std::size_t>(i)];
        b.mWaveGroupCount = (b.mWaveGroupCount + 1) % group;
        if (b.mWaveGroupCount != 0)
            continue;
        const float a = c.acq.mGroupSum1 / static_cast<float>(group);
        c.acq.mGroupSum1 = 0;
        trace(c, b, a);
        b.mWaveBlock[static_cast<std::size_t>(b.mWaveIndex)] = a * c.run.mScale1;
        // The block has already been handed over: the sample above went to the spare slot, and the
        // rest of the batch is dropped.
        if (b.mWaveIndex > last)
            break;
        if (b.mWaveIndex < last) {
            ++b.mWaveIndex;
            continue;
        }
        handOver(c, row);
        // Parks the index on the spare slot, so the next call cannot overwrite the finished block
        // or hand it over twice.
        b.mWaveIndex = last + 1;
        break;
    }
}

const CollectorRow& rowOf(std::int32_t mode)
{
    for (const CollectorRow& r : kCollectors)
        if (r.mode == mode)
            return r;
    return kCollectors[0];
}

} // namespace

void TakeSamples209(SampleContext& c, std::int16_t& count) { collect(c, count, rowOf(209)); }
void TakeSamples178(SampleContext& c, std::int16_t& count) { collect(c, count, rowOf(178)); }
void TakeSamples193(SampleContext& c, std::int16_t& count) { collect(c, count, rowOf(193)); }
void TakeSamples179(SampleContext& c, std::int16_t& count) { collect(c, count, rowOf(179)); }

} // namespace kvn
