#pragma once

// frm_显示086调整镀锡量测定时间点 "镀锡量测定": the user moves the two transition points T1 and
// T2 of a tin coating measurement (86) along the curve in steps of samples, and the pure tin
// and alloy tin amounts follow.

#include "core/hook.h"
#include "technique/technic_para.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn::process {

// The tin results, held once (the parameter panel, the marks and the data file read them).
struct TinResults {
    float& gTinT1;
    float& gTinT2;
    float& gTinAmount;   // g/m²
    float& gAlloyAmount; // g/m²
    float& gStepResultValid;
};

// T1 after a move: at most T2 - 2, then at least 0 and at most the last sample.
float limitTinT1(float t1, float t2, std::int32_t plptwork);
// T2 after a move: at least T1 + 2, then at least 0 and at most the last sample.
float limitTinT2(float t1, float t2, std::int32_t plptwork);

struct TinAmounts {
    float t1 = 0, t2 = 0; // times of the points, s
    float gTinAmount = 0, gAlloyAmount = 0;
};
// The amounts of the points at the sample indexes t1, t2 (rounded, halves to even) of the
// time axis, for the electrolysis current stepValue1 / RhScale (A) on `area` cm². An index
// outside the time axis counts as its nearest end.
TinAmounts tinAmounts(std::span<const float> gWorkX, float t1, float t2, float stepValue1, float RhScale,
                      float area);

// The caption of a frame after a move: "T1(S) = " and the time in "0.0".
QString tinCaption(const QString& mark, float seconds);

struct TinViewHost {
    Hook<void()> ReDrawCurve{"TinViewHost::ReDrawCurve"}; // marks T1 and T2
    Hook<void()> MakeTxtPara{"TinViewHost::MakeTxtPara"}; // prints the amounts
    Hook<void(const QString& t1Caption, const QString& t2Caption)> setCaptions{"TinViewHost::setCaptions"};
};

// The steps of Cmd_T1(0..3) and Cmd_T2(0..3).
inline constexpr float kTinSteps[] = {-10, -1, 1, 10};

class TinCoatingView {
public:
    // Reads the curve, the parameters (plptwork, RhScale, piMultiArer) and gStepValue(1) at
    // every move.
    TinCoatingView(TinResults results, const std::vector<float>& gWorkX, const TechnicPara& para,
                   const float& stepValue1, TinViewHost host)
        : mR(results), mX(gWorkX), mPara(para), mStep(stepValue1), mHost(std::move(host))
    {
    }
    void Cmd_T1_Click(int index);
    void Cmd_T2_Click(int index);

private:
    void recompute();
    TinResults mR;
    const std::vector<float>& mX;
    const TechnicPara& mPara;
    const float& mStep;
    TinViewHost mHost;
};

} // namespace kvn::process
