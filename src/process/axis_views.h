#pragma once

// The axis-choice views: frm_显示011电位扫描 (251) shows the potential or the time of each
// sample on X, Frm_显示181电流扫描 (181) the excitation current or the time. A choice copies
// one of the alternative X arrays whole into gWorkX; Y and the count stay.

#include "core/hook.h"
#include "experiment/work_curves.h"

#include <cstdint>
#include <functional>

namespace kvn::process {

struct AxisViewHost {
    Hook<void()> menu_ZoomFull_Click{"AxisViewHost::menu_ZoomFull_Click"};
};

// gWorkX := source, unless the technique does not keep that axis (`kept`, the rules of
// work_curves.h) or the source holds fewer than `count` samples (never made for this
// curve): X is then left as it is rather than replaced by zeros or a shorter copy.
bool copyAxis(std::vector<float>& gWorkX, const std::vector<float>& source, std::int32_t count, bool kept);

class SweepAxisView {
public:
    SweepAxisView(WorkCurves& work, const std::int32_t& plptwork, const std::int32_t& plnumtechnic,
                  bool& mf_X坐标为时间, AxisViewHost host)
        : mWork(work), mCount(plptwork), mTechnic(plnumtechnic), mTimeAxis(mf_X坐标为时间), mHost(std::move(host))
    {
    }

    // Option_显示时间(1) "X -- 时间" or (0) "X -- 电位"; the refit only while the view shows.
    void Option_显示时间_Click(int index, bool viewShown);
    // The option a load selects: 1 while time is on X.
    int loadedChoice() const { return mTimeAxis ? 1 : 0; }

private:
    WorkCurves& mWork;
    const std::int32_t& mCount;
    const std::int32_t& mTechnic;
    bool& mTimeAxis;
    AxisViewHost mHost;
};

class CurrentAxisView {
public:
    // currentOnX: the graph's switch that titles X for the array this view puts there.
    CurrentAxisView(WorkCurves& work, const std::int32_t& plptwork, const std::int32_t& plnumtechnic,
                    bool& currentOnX, AxisViewHost host)
        : mWork(work), mCount(plptwork), mTechnic(plnumtechnic), mCurrentOnX(currentOnX), mHost(std::move(host))
    {
    }

    // Option_显示电流(1) "X -- 电流" or (0) "X -- 时间", then the refit.
    void Option_显示电流_Click(int index);

private:
    WorkCurves& mWork;
    const std::int32_t& mCount;
    const std::int32_t& mTechnic;
    bool& mCurrentOnX;
    AxisViewHost mHost;
};

} // namespace kvn::process
