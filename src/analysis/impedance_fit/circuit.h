#pragma once

// The equivalent circuit of the impedance fit: a description of element letters and
// brackets, the exponent and value of each element, the impedance of the whole circuit at
// one frequency, and the fitted curve over the measured frequencies.
//
// Impedances are pairs (Re Z, -Im Z) in double; -Im Z is positive for capacitive behaviour.

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
struct CurveSlots;
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis::impedance_fit {

struct Impedance {
    double re = 0; // Re Z
    double im = 0; // -Im Z
};

constexpr int kMaxElements = 10;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;

// Impedance of one element at angular frequency omega, decided by its exponent alone:
// n == 1 capacitor (y in F), n > 0 constant-phase element, n == 0 resistor (y = 1/R,
// 0 an open circuit), n == -1 inductor (y = 1/L), any other n nothing. A formula that
// divides by zero gives (0, 0).
Impedance ElementImpedance(float n, float y, double omega);

// Za parallel Zb, both as (Re, -Im); two branches whose sum is zero give (0, 0).
Impedance CombineParallel(double Ra, double Ia, double Rb, double Ib);

// One pass of the reduction: elements c-1 and c combined (in parallel or in series) into
// c-1, then elements c+1 .. t moved down one place.
struct CombineStep {
    std::int8_t c = 0;
    std::int8_t t = 0;
    bool parallel = false;
};

// The working entries of an evaluation: index 0 unused (always 0 before the first step),
// 1..10 the elements.
using Entries = std::array<Impedance, kMaxElements + 1>;

// ImpedanceModel: the circuit of the current model.
class ImpedanceModel {
public:
    // Sets the description and reduces it once into its combine steps. A description
    // whose brackets do not match shows "阻抗模型括号不匹配！" once and gives no value
    // until another is set; false then.
    bool setCircuitText(const QString& text);
    const QString& gCircuitText() const { return mText; }
    // What "初始化" does with the description: every character that is not a bracket
    // counts as an element and its letter goes into gCircuitLetters.
    void countElements();

    // The impedance at frequency f (Hz) by the steps found when the description was set;
    // NaN in both parts when the description does not reduce to one element in ten steps
    // or its brackets do not match. Allocates nothing.
    Impedance EvalCircuit(double frequency) const;
    // The same, reducing the description's text at every call: the definition that the
    // steps follow, kept to check them against.
    Impedance EvalCircuitByText(double frequency) const;

    // The description gives values (balanced and reducing in ten steps).
    bool reduces() const { return mBalanced && mReduces; }
    bool balanced() const { return mBalanced; }

    QString gCircuitLetters;
    std::int32_t gCircuitCount = 0;
    std::array<float, kMaxElements + 1> gCircuitN{}; // 1..10
    std::array<float, kMaxElements + 1> gCircuitY{}; // 1..10

private:
    Entries elementEntries(double frequency) const;

    // cos and sin of n·π/2 of each element, kept while its exponent stays.
    mutable std::array<float, kMaxElements + 1> mTrigN{};
    mutable std::array<double, kMaxElements + 1> mCos{}, mSin{};

    QString mText;
    bool mBalanced = true;
    bool mReduces = false;
    std::array<CombineStep, 10> mSteps{};
    int mStepCount = 0;
};

// 制作拟合曲线: the work arrays copied whole into the staging triple, then for each of the
// `count` measured points 1/|Z| and the phase arctan(-Im/Re) of the circuit at its
// frequency, as Singles. A point whose modulus or phase cannot be computed keeps the
// measured value; a description that does not reduce gives its points NaN (not drawn).
// False, with the staging triple untouched, when the description's brackets do not match.
bool 制作拟合曲线(const ImpedanceModel& model, const WorkCurves& work, std::int32_t count, CurveSlots& curves);

} // namespace kvn::analysis::impedance_fit
