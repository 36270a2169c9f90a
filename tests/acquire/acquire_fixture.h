#pragma once

#include "acquire/handler_registry.h"
#include "acquire/sample_frame.h"
#include "acquire/sweep_handlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace kvn::test {

// One acquisition as the starting phase leaves it, with a host that records what the
// handlers asked of the instrument and the windows.
struct AcquireRig {
    std::unique_ptr<ReadingState> readingsOwned = std::make_unique<ReadingState>();
    ReadingState& readings = *readingsOwned;
    RunState run;
    TechnicPara para;
    WorkCurves work;
    AcquireState acq;
    ViewWindow view;
    AcquireHost host;
    SampleContext ctx{readings, run, para, work, acq, view, host};

    std::vector<int> scanDirections, ranges;
    int redraws = 0, traced = 0;
    QString panel3;
    double progressX = -1;

    AcquireRig()
    {
        host.SendScanDirection = [this](std::uint8_t d) { scanDirections.push_back(d); };
        host.SetCurrentRange = [this](std::int32_t i) { ranges.push_back(i); };
        host.ReDrawCurve = [this] { ++redraws; };
        host.setPanel3 = [this](const QString& t) { panel3 = t; };
        host.progressFill = [this](double x, double, int) { progressX = x; };
        host.tracePoint = [this](double, double, int) { ++traced; };
    }

    // The acquisition start of a sweep: capacity, group size, running-average length.
    void start(std::int32_t capacity, std::int32_t group, std::int32_t window,
               std::int32_t startIndex = 0, std::int32_t technique = 11)
    {
        para.plnumtechnic = technique;
        para.NumSaInCurve = capacity;
        para.NumOverSample = group;
        para.plptwork = 0;
        ReDimCurveArrays(work, 2 * capacity + 10);
        startGrouping(acq, startIndex, window);
        run.mTMode = 14;
        run.mMonit = 17;
        run.mScale1 = 0.5f;
        run.mScale2 = -0.25f;
        run.mRTScanStatus = ScanAcquiring;
        run.mTimer10S = 0;
        run.gMacroBusy = -1;
    }

    // One tick of readings (channel 2 as well when given).
    void tick(void (*handler)(SampleContext&, std::int16_t&), std::span<const float> r1,
              std::span<const float> r2 = {})
    {
        for (std::size_t i = 0; i < r1.size(); ++i) {
            readings.mReading1[i] = r1[i];
            readings.mReading2[i] = i < r2.size() ? r2[i] : 0.0f;
        }
        std::int16_t count = static_cast<std::int16_t>(r1.size());
        handler(ctx, count);
    }
};

} // namespace kvn::test
