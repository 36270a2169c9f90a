#pragma once

// The model catalogue and the working values of the impedance fit: each element's value
// is a base (from the initial estimate) times a multiplier (moved by the manual steps and
// the fit), written into the circuit before every evaluation.

#include "analysis/impedance_fit/circuit.h"
#include "analysis/impedance_fit/estimation.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn {
struct CurveSlots;
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis::impedance_fit {

enum class ArcShape { Single, Two };

struct CatalogueModel {
    std::int32_t number;
    const char16_t* description;
    ArcShape arcs;
};
// In rising model order.
std::span<const CatalogueModel> modelCatalogue();
// The description of a model number; empty for a number the catalogue lacks.
QString modelDescription(std::int32_t number);

// The refusal of a spectrum too short for the estimate's windows.
inline const QString kTooFewPoints = QStringLiteral("阻抗谱数据点太少，无法估算等效电路的初值。");

class ImpedanceFit {
public:
    // The measured spectrum is work's first `count` points, `count` read at every use.
    ImpedanceFit(ImpedanceModel& circuit, const WorkCurves& work, const std::int32_t& count, CurveSlots& curves);

    // Multipliers 1, manual step 2^0.01.
    void ResetFactors();
    // Mode 0: the model's description into the circuit. Mode 1: the initial estimate of
    // its elements, refused with a message (false) when the spectrum is too short for the
    // windows the estimate and the fit read. Other modes do nothing.
    bool FitModel(std::int32_t model, std::int32_t mode);
    // n(k) = base × multiplier and Y(k) likewise into the circuit, for its elements.
    void ApplyElementValues();
    // The circuit's curve over the measured frequencies into the staging triple.
    bool 制作拟合曲线();

    // A "+" (up) or "-" of an exponent or value row k: the typed number becomes the value
    // before the step. Ignored (false) for a row beyond the circuit's elements, a base of
    // 0 or a text that is not a number.
    bool stepExponent(int k, const QString& typed, bool up);
    bool stepValue(int k, const QString& typed, bool up);

    // The text of Text_拟合结果.
    QString resultText() const;
    // The texts of Text_N(1..10) and Text_Y(1..10): the circuit's elements, the rest empty.
    std::array<QString, kMaxElements + 1> exponentTexts() const;
    std::array<QString, kMaxElements + 1> valueTexts() const;

    ImpedanceModel& circuit;

    std::array<double, kMaxElements + 1> mNBase{}, mYBase{}, mNFactor{}, mYFactor{};
    double mSavedFactor = 0;
    double mStepFactor = 0;
    bool mFitRun = false;
    std::int32_t mModelNo = 0;
    ArcPoints points;
    std::array<double, 4> mArcCentre{};

private:
    bool estimate(const CatalogueModel& model);
    bool step(std::array<double, kMaxElements + 1>& base, std::array<double, kMaxElements + 1>& factor, int k,
              const QString& typed, bool up);

    const WorkCurves& mWork;
    const std::int32_t& mCount;
    CurveSlots& mCurves;
};

} // namespace kvn::analysis::impedance_fit
