#pragma once

// The AC voltammetry views: frm_显示114选相 "选相" (111-114) makes the main curve the modulus
// or the phase-selected component of the technique's harmonic and overlays eight phases;
// frm_显示115谐波 "谐波" (115) makes it the DC level or a harmonic and overlays up to eight
// of the first 24 harmonics. Both evaluate the slices of every point again.

#include "process/ac_evaluation.h"
#include "process/result_view.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kvn::process {

// What the main curve of these views is, read by the text export for its column titles.
struct AcCurveChoice {
    std::int16_t& gf_PhaseCurve;
    float& gPhaseAngle;
    float& gHarmonicOrder;
};

constexpr int kHarmonicBoxes = 24;

class AcViewBase {
public:
    AcViewBase(ResultViewBase base, AcCurveChoice choice) : mBase(base), mChoice(choice) {}

    void Cmd_清除叠加曲线_Click() { mBase.emptyOverlays(kFirstOverlay, kLastOverlay); }
    // 结果曲线: the last evaluated curve, 0 .. plptwork.
    const std::vector<float>& 结果曲线() const { return mResult; }

protected:
    Slices slices() const;
    // The evaluation becomes 结果曲线; false (with its message) when it was refused.
    bool keep(std::optional<std::vector<float>> curve);
    // gWorkY takes the first plptwork points of 结果曲线, then the refit.
    void showMain();
    // Slot k takes 结果曲线 with the caption, ticked; its load button is disabled.
    void overlay(int k, const QString& caption);

    ResultViewBase mBase;
    AcCurveChoice mChoice;
    std::vector<float> mResult;
};

class PhaseSelectView : public AcViewBase {
public:
    using AcViewBase::AcViewBase;

    // 是否选相 non-zero: the phase-selected component at 相位值 degrees; 0: the modulus.
    void 制作选相主曲线并显示(std::int16_t 是否选相, float 相位值);
    // Option_相位模式(0) "模值" or (1) "选相" with the phase text, then the main curve ticked.
    void Option_相位模式_Click(int index, const QString& phaseText);
    void Cmd_选相显示主曲线_Click(const QString& phaseText);
    // Eight phases from the first in steps, each a slot.
    void Cmd_显示叠加曲线_Click(const QString& firstText, const QString& stepText);
};

class HarmonicView : public AcViewBase {
public:
    using AcViewBase::AcViewBase;

    // 0: the DC level; n: the magnitude of harmonic n.
    void 制作谐波主曲线并显示(std::int32_t 谐波次数);
    // Option_主曲线显示谐波或直流(0) "直流" or (1) "谐波" with the order text, then the main
    // curve ticked.
    void Option_主曲线显示谐波或直流_Click(int index, const QString& orderText);
    void Cmd_刷新主曲线_Click(const QString& orderText);
    // The ticked harmonics (ticked[n - 1] for n = 1 .. 24) in the slots, at most eight; the
    // boxes after the eighth drawn are unticked.
    void Cmd_显示叠加曲线_Click(std::vector<bool>& ticked);
};

// Cmd_低, Cmd_中, Cmd_高 (band 0, 1, 2): harmonics 1-8, 9-16 or 17-24 ticked, all others not.
std::vector<bool> harmonicBand(int band);

// The caption of a harmonic overlay: " 3次谐波".
QString harmonicCaption(std::int32_t n);

} // namespace kvn::process
