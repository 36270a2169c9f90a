#pragma once

// The model catalogue and the working values of the impedance fit: each element's value
// is a base (from the initial estimate) times a multiplier (moved by the manual steps and
// the fit), written into the circuit before every evaluation.

#include "analysis/impedance_fit/circuit.h"
#include "analysis/impedance_fit/estimation.h"
#include "analysis/impedance_fit/fit_passes.h"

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

class ImpedanceFit : public FitSearches {
public:
    // The measured spectrum is work's first `count` points, `count` read at every use.
    ImpedanceFit(ImpedanceModel& circuit, const WorkCurves& work, const std::int32_t& count, CurveSlots& curves);

    // Multipliers 1, manual step 2^0.01.
    void ResetFactors();
    // Mode 0: the model's description into the circuit. Mode 1: the initial estimate of
    // its elements, refused with a message (false) when the spectrum is too short for the
    // windows the estimate and the fit read. Mode 2: the fit, passes 0 to 20 while mFitRun
    // is set, each begun by `refresh` (where the window's events run) and then the model's
    // searches; false for a model without passes. Other modes do nothing.
    bool FitModel(std::int32_t model, std::int32_t mode, const PassRefresh& refresh = {});
    // n(k) = base × multiplier and Y(k) likewise into the circuit, for its elements.
    void ApplyElementValues();
    // The circuit's curve over the measured frequencies into the staging triple.
    bool 制作拟合曲线();

    // A "+" (up) or "-" of an exponent or value row k: the typed number becomes the value
    // before the step. Ignored (false) for a row beyond the circuit's elements, a base of
    // 0 or a text that is not a number.
    bool stepExponent(int k, const QString& typed, bool up);
    bool stepValue(int k, const QString& typed, bool up);

    // The sum over the points start..end of the fit's error: kind 2 the distance of the
    // measured from the fitted point, kind 3 CurveDistance; points outside the spectrum
    // count nothing.
    double FitError(std::int32_t start, std::int32_t end, std::int32_t kind) const;
    // The distance of measured point i from the line through its nearest fitted point among
    // i-3..i+3 and the nearer neighbour of that one.
    double CurveDistance(std::int32_t i) const;
    // | sum |Zf(j) - C| - measured | over start..end, measured the same sum of Zm.
    double ArcError(std::int32_t start, std::int32_t end, Point centre, double measured) const;
    double MeasuredArcSum(std::int32_t start, std::int32_t end, Point centre) const;
    // The fitted point i from the staging triple, NaN outside it.
    Impedance Zf(std::int32_t i) const;

    void SearchFitParameter(int k, std::int32_t start, std::int32_t end, std::int32_t kind) override;
    void SearchFitExponent(int k, std::int32_t start, std::int32_t end, std::int32_t kind) override;
    void SearchValueByArc(int k, std::int32_t start, std::int32_t end, Point centre) override;
    void SearchExponentByArc(int k, std::int32_t start, std::int32_t end, Point centre) override;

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
    void search(SearchKind kind, int k, const std::function<double()>& criterion,
                const std::function<void()>& beginDirection);
    bool step(std::array<double, kMaxElements + 1>& base, std::array<double, kMaxElements + 1>& factor, int k,
              const QString& typed, bool up);

    const WorkCurves& mWork;
    const std::int32_t& mCount;
    CurveSlots& mCurves;
};

} // namespace kvn::analysis::impedance_fit
