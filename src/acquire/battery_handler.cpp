/*
 * Turns batches of raw cell-voltage readings into averaged samples with time, voltage and stage
 * current, and adds up the charge moved. Partial averages, segment counters and flags live in the
 * shared acquisition state, so a group or segment can span several calls. A full segment or a
 * voltage cut-off queues the stage sequencer and raises mFinished; later batches are then ignored
 * until mBatSegSamples is back at 0.
 */
#include "acquire/battery_handler.h"

#include "acquire/sample_frame.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

bool cycleCounted(std::int32_t technique) { return technique == 143 || technique == 153; }

// The full-scale time span doubled until it reaches x, from 0.
void widenTimeAxis(AcquireState& acq, float x)
{
    // A zero, negative or non-finite span restarts from 1, since doubling 0 would never reach x.
    if (!(acq.mFullXScale > 0) || !std::isfinite(acq.mFullXScale))
        acq.mFullXScale = 1;
    // From a span of 1, x = 5 gives 2, 4, 8 and a centre of 4, so the window runs from 0 to 8.
    while (acq.mFullXScale < x && std::isfinite(acq.mFullXScale * 2))
        acq.mFullXScale *= 2;
    acq.mFullXCenter = acq.mFullXScale / 2;
}

} // namespace

QString batteryRoomFullText() { return QStringLiteral("数据存储区已满，实验结束。"); }

void TakeSamples10153(SampleContext& c, std::int16_t& count)
{
    auto& p = c.para;
    auto& b = c.acq.battery;
    auto& w = c.work;
    auto& acq = c.acq;
    // Reloaded ahead of the early return, so batches dropped between segments restart the watchdog
    // count too.
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (b.mBatSegSamples == 0) {
        b.mFinished = false;
        b.mCutOff = false;
    }
    if (b.mFinished)
        return;

    const std::int32_t n = atLeastOne(p.NumOverSample);
    const float current = p.RhScale != 0 ? b.mBatDrive / p.RhScale : 0.0f;
    const int readings = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < readings; ++i) {
        acq.mGroupSum1 += c.readings.mReading1[static_cast<std::size_t>(i)];
        // With n = 4, a batch of 6 readings yields one sample and leaves 2 readings in the sum for
        // the next batch.
        acq.mGroupCount = (acq.mGroupCount + 1) % n;
        if (acq.mGroupCount != 0)
            continue;
        const std::int32_t at = std::max(p.plptwork, 0);
        const std::int32_t room = std::min<std::int32_t>(
            b.mBatRoom, static_cast<std::int32_t>(std::min({w.gWorkX.size(), w.gWorkY.size(), w.gWorkY2.size()})));
        if (at >= room) {
            // The arrays are full: the run ends in order with what it holds.
            b.mFinished = true;
            p.NumSaInCurve = at;
            c.run.mRTScanStatus = ScanDataComplete;
            c.run.gMacroBusy = 0;
            if (c.host.DisplayLogLine)
                c.host.DisplayLogLine(batteryRoomFullText());
            break;
        }
        const auto k = static_cast<std::size_t>(at);
        const float volts = acq.mGroupSum1 * c.run.mScale1 / static_cast<float>(n);
        acq.mGroupSum1 = 0;
        // Marker samples take up an index but no time: at 12 with 2 markers and a period of 0.5, X
        // is 5.
        w.gWorkX[k] = p.piperiodP * static_cast<float>(at - b.mBatMarkers);
        w.gWorkY[k] = volts;
        w.gWorkY2[k] = current;

        if (b.mBatSegSamples >= b.mBatSettle) {
            if (b.mBatChargeStage && p.NumCondition1En != 0 && volts > b.mBatUpperLimit)
                b.mCutOff = true;
            // Written as a negated >= so that a NaN voltage also ends the discharge.
            if (b.mBatDischargeStage && p.NumCondition3En != 0 && !(volts >= b.mBatLowerLimit))
                b.mCutOff = true;
        }

        if (cycleCounted(p.plnumtechnic)) {
            if (w.gWorkX[k] > c.view.mDispXCenter + c.view.mDispXScale / 2 && c.host.menu_ZoomScale)
                c.host.menu_ZoomScale();
        } else if (w.gWorkX[k] > c.acq.mFullXCenter + c.acq.mFullXScale / 2) {
            // Measured against the full-scale window it widens, not against the view: the
            // zoom fits the view to the samples, so the next one would lie beyond it again
            // and the span would double at every sample.
            widenTimeAxis(c.acq, w.gWorkX[k]);
            c.view.mDispXScale = c.acq.mFullXScale;
            c.view.mDispXCenter = c.acq.mFullXCenter;
            if (c.host.menu_ZoomScale)
                c.host.menu_ZoomScale();
        }

        // Amperes times seconds over 3600 gives Ah; the sum is a double because single steps are
        // tiny, 2 A for 0.5 s adding about 0.00028.
        b.mBatCapacity += static_cast<double>(p.piperiodP) * current / 3600.0;
        p.plptwork = at + 1;
        b.mBatSegSamples += 1;
        // Tested after the sample is stored and counted, so the one that trips a cut-off stays in
        // the curve.
        if (b.mBatSegSamples >= b.mBatSegment || b.mCutOff) {
            if (c.host.rearmPhase)
                c.host.rearmPhase(QString::fromUtf16(kBatteryStagePhase));
            b.mFinished = true;
            break; // the rest of the batch is dropped
        }
    }

    c.readings.mChargeAh = static_cast<float>(b.mBatCapacity);
    c.readings.mBatteryReading = b.mBatDrive;
    if (c.host.setPanel3)
        c.host.setPanel3(QStringLiteral("样点:") + QString::number(p.plptwork));
    if (c.host.progressFill)
        c.host.progressFill(cycleCounted(p.plnumtechnic) ? acq.shown.mPt当前循环 : b.mBatSegSamples, 100, 12);
}

} // namespace kvn
