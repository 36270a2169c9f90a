#pragma once

// The pulse views: the pre-pulse, post-pulse and difference currents of pulsed detection
// (71 with one pulse group, 72 with groups A and B, from gPulseYY) and of square-wave and
// pulse voltammetry (31-44, from gWorkY..gWorkY4 of both working electrodes).

#include "process/result_view.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::process {

// A value of a gPulseYY row: column `plus`, less column `minus` when that is not 0.
struct PulseTerm {
    int plus = 0;
    int minus = 0;
};

struct PulseChoice {
    const char16_t* caption;
    PulseTerm y, y2; // y2 used by 72 only
};

struct PulseOverlayRow {
    int slot;
    PulseTerm term;
    const char16_t* caption;
    bool tick;
};

// The main-curve choices of 71 (three) and 72 (seven).
std::span<const PulseChoice> pulseChoices(std::int32_t technic);

// 71 and 72: frm_显示071差分脉冲电流检测 "差分脉冲", frm_显示072双差分脉冲电流检测 "双差分脉冲".
class PulseDetectionView {
public:
    PulseDetectionView(std::int32_t technic, ResultViewBase base) : mTechnic(technic), mBase(base) {}

    std::int32_t technic() const { return mTechnic; }
    // The main curve of the choice (0..2 for 71, 0..6 for 72), then the refit; CkFb(0)
    // stays as it is.
    void 制作差分脉冲主曲线并显示(int choice);
    // Option_选择主曲线(choice): the curve, then the main curve ticked.
    void Option_选择主曲线_Click(int choice);
    void Cmd_显示叠加曲线_Click();
    void Cmd_清除叠加曲线_Click() { mBase.emptyOverlays(kFirstOverlay, kLastOverlay); }

private:
    std::vector<float> column(PulseTerm term) const;
    std::int32_t mTechnic;
    ResultViewBase mBase;
};

// 31-44: frm_显示031前置曲线后置曲线 "显示模式". Each button writes one slot and ticks it;
// the refit comes from the tick.
struct SquareWaveButton {
    const char16_t* name;
    const char16_t* caption; // the button's
    int slot;
    bool e2;                                         // gWorkY2 (E2) or gWorkY (E1) sizes the slot
    std::vector<float> WorkCurves::*a, WorkCurves::*b; // Y(i) = a(i) + b(i); b may be null
    const char16_t* curve;                           // the legend text
};
std::span<const SquareWaveButton> squareWaveButtons();

class SquareWaveView {
public:
    explicit SquareWaveView(ResultViewBase base) : mBase(base) {}
    void click(const SquareWaveButton& button);
    void Cmd_清除E1叠加曲线_Click() { mBase.emptyOverlays(1, 3); }
    void Cmd_清除E2叠加曲线_Click() { mBase.emptyOverlays(4, 6); }

private:
    ResultViewBase mBase;
};

} // namespace kvn::process
