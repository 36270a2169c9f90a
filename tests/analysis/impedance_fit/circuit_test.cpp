// The circuit of the impedance fit against an independent evaluation in std::complex, the
// combine steps against the text reduction they come from, the descriptions that give no
// value, and the fitted curve in the staging triple.

#include "analysis/impedance_fit/circuit.h"
#include "complex_circuit.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace kvn::analysis::impedance_fit {
namespace {

// Checks how a circuit description becomes an impedance and then a fitted curve. model() joins a
// text with its (n, y) pairs, circuits() supplies the common table and decades() the frequencies;
// the results are held against the complex-number parser, the text reduction or values worked out
// by hand. The model keeps an impedance as (Re, -Im), so the sign of im is turned wherever it
// meets a std::complex. Messages makes its scripted object current for its own lifetime, so a test
// that counts messages creates one before it calls model().
struct Messages {
    Messages() { UserMessages::setCurrent(&scripted); }
    ~Messages() { UserMessages::setCurrent(nullptr); }
    // As a member it is built before the constructor body registers its address, and it is
    // destroyed only after the destructor body has withdrawn that address.
    ScriptedMessages scripted;
};

// The exponent n picks the kind of element and y is its admittance value: n = 0 is a resistor with
// y = 1/R, so {0, 0.1f} is 10 Ω; n = 1 is a capacitor in farad; n = -1 is an inductor with y =
// 1/L.
struct Element {
    float n, y;
};

// Elements are numbered from 1 in the order of their letters, so entry k of the list goes into
// slot k + 1. The list may hold at most kMaxElements entries; its length need not match the text.
ImpedanceModel model(const QString& text, const std::vector<Element>& elements)
{
    ImpedanceModel m;
    m.setCircuitText(text);
    m.countElements();
    for (std::size_t k = 0; k < elements.size(); ++k) {
        m.gCircuitN[k + 1] = elements[k].n;
        m.gCircuitY[k + 1] = elements[k].y;
    }
    return m;
}

// Both ends are included and must be positive because of the logarithm: 1e-3 to 1e6 at 4 per
// decade gives 9 · 4 + 1 = 37 frequencies.
std::vector<double> decades(double from, double to, int perDecade)
{
    std::vector<double> f;
    // The exponent is summed up step by step, so rounding may carry it slightly past the upper
    // end; the 1e-9 keeps the last frequency in that case.
    for (double e = std::log10(from); e <= std::log10(to) + 1e-9; e += 1.0 / perDecade)
        f.push_back(std::pow(10.0, e));
    return f;
}

// The elements follow the letters of the text from left to right, brackets not counted. The name
// only labels a failure.
struct Circuit {
    const char* name;
    QString text;
    std::vector<Element> elements;
};

// The built-in models and the element kinds at their edges.
const std::vector<Circuit>& circuits()
{
    // Built at the first call and shared by reference afterwards; a test that wants more rows has
    // to work on a copy.
    static const std::vector<Circuit> table = {
        {"model 1", QStringLiteral("R(CR)"), {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}},
        {"model 2", QStringLiteral("R(CR)(CR)"), {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}, {1, 1e-3f}, {0, 0.002f}}},
        {"model 11", QStringLiteral("R(QR)"), {{0, 0.1f}, {0.8f, 2e-5f}, {0, 0.01f}}},
        {"model 12", QStringLiteral("R(QR)Q"), {{0, 0.1f}, {0.8f, 2e-5f}, {0, 0.01f}, {0.5f, 0.01f}}},
        {"model 13", QStringLiteral("R(QR)(QR)"), {{0, 0.1f}, {0.85f, 2e-5f}, {0, 0.01f}, {0.7f, 3e-3f}, {0, 0.005f}}},
        {"three resistors", QStringLiteral("RRR"), {{0, 0.1f}, {0, 0.5f}, {0, 0.02f}}},
        {"open resistor in a group", QStringLiteral("R(CR)"), {{0, 0.1f}, {1, 1e-5f}, {0, 0}}},
        {"Warburg-like", QStringLiteral("Q"), {{0.5f, 0.01f}}},
        {"almost a capacitor", QStringLiteral("R(QR)"), {{0, 0.1f}, {1.0000001f, 1e-5f}, {0, 0.01f}}},
        {"inductor", QStringLiteral("LR(CR)"), {{-1, 1e5f}, {0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}},
        {"nested groups", QStringLiteral("R(C(R(QR)))"), {{0, 0.1f}, {1, 1e-6f}, {0, 0.05f}, {0.9f, 1e-4f}, {0, 0.01f}}},
        {"three in parallel", QStringLiteral("R(QRC)"), {{0, 0.1f}, {0.7f, 1e-4f}, {0, 0.01f}, {1, 1e-7f}}},
    };
    return table;
}

TEST(ImpedanceCircuit, EvaluatesLikeComplexArithmeticFromMillihertzToMegahertz)
{
    for (const Circuit& c : circuits()) {
        const ImpedanceModel m = model(c.text, c.elements);
        // A description that does not reduce evaluates to NaN, which would fail at every
        // frequency; stopping here gives one failure with the circuit's name instead.
        ASSERT_TRUE(m.reduces()) << c.name;
        for (double f : decades(1e-3, 1e6, 4)) {
            const std::complex<double> ref = test::complexImpedance(c.text, m.gCircuitN, m.gCircuitY, f);
            const Impedance z = m.EvalCircuit(f);
            // The error is relative to |Z|, so one limit serves milliohms and the huge values at
            // low frequency alike. 10 µF at 100 Hz is Z = -j159.15 Ω and comes back as im =
            // +159.15.
            const double error = std::abs(std::complex<double>(z.re, -z.im) - ref) / std::abs(ref);
            EXPECT_LT(error, 1e-12) << c.name << " at " << f << " Hz: " << z.re << ", " << z.im;
        }
    }
}

TEST(ImpedanceCircuit, ElementKindsAtTheirEdges)
{
    // n = 0.5: equal real and imaginary parts.
    Impedance w = model(QStringLiteral("Q"), {{0.5f, 0.01f}}).EvalCircuit(12.5);
    EXPECT_NEAR(w.re / w.im, 1.0, 1e-14);
    // Just above 1 the element is a constant-phase one with a (tiny, negative) real part.
    Impedance q = model(QStringLiteral("Q"), {{1.0000001f, 1e-5f}}).EvalCircuit(100);
    // The float next to 1.0000001 is 1 + 2^-23, which turns the phase about 1.9e-7 rad past 90°.
    // With |Z| = 159 Ω this leaves a real part near -3e-5 Ω, so the element must not be rounded to
    // a capacitor.
    EXPECT_LT(q.re, 0);
    // With n exactly 1 the real part has to be a true zero, not the small remainder of a cosine,
    // since the phase of the fitted curve depends on re != 0.
    EXPECT_EQ(model(QStringLiteral("C"), {{1, 1e-5f}}).EvalCircuit(100).re, 0);
    // R(CR) of 10 Ω, 10 µF, 100 Ω: both resistors at low, the series one at high frequency.
    const ImpedanceModel rcr = model(QStringLiteral("R(CR)"), {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}});
    EXPECT_NEAR(rcr.EvalCircuit(1e-3).re, 110, 1e-3);
    // At 1 mHz ωRC is 2π · 1e-3 · 100 · 1e-5 = 6.3e-6, so im is about 100 · 6.3e-6 = 6.3e-4 Ω,
    // well inside the limit.
    EXPECT_NEAR(rcr.EvalCircuit(1e-3).im, 0, 0.01);
    EXPECT_NEAR(rcr.EvalCircuit(1e6).re, 10, 1e-3);
}

TEST(ImpedanceCircuit, CombineParallelIsTheQuotientOfProductAndSum)
{
    // The inputs are (Re, -Im) pairs. The row with 1e36 is an open resistor beside a capacitor of
    // 159.15 Ω: the quotient must leave the capacitor as it is, though the products reach the
    // order of 1e38 and beyond.
    const struct {
        double ra, ia, rb, ib;
    } cases[] = {{100, 0, 100, 0}, {10, 3, 0, -7}, {1e36, 0, 0, 159.15}, {0.5, -2, 3, 4}, {1e-9, 1e-9, 2e-9, 0}};
    for (const auto& c : cases) {
        const std::complex<double> a(c.ra, -c.ia), b(c.rb, -c.ib);
        const std::complex<double> ref = a * b / (a + b);
        const Impedance z = CombineParallel(c.ra, c.ia, c.rb, c.ib);
        EXPECT_LT(std::abs(std::complex<double>(z.re, -z.im) - ref), 1e-12 * std::abs(ref)) << c.ra << " " << c.ia;
    }
}

TEST(ImpedanceCircuit, TheCombineStepsGiveWhatTheTextReductionGives)
{
    // A copy, because the rows added below include descriptions that have no value and would break
    // the other test over the shared table.
    std::vector<Circuit> table = circuits();
    table.push_back({"group of four", QStringLiteral("(RRRR)"), {{0, 1}, {0, 1}, {0, 1}, {0, 1}}});
    table.push_back({"one in brackets", QStringLiteral("(R)"), {{0, 1}}});
    table.push_back({"empty group", QStringLiteral("R()"), {{0, 1}}});
    table.push_back({"doubled brackets", QStringLiteral("R((CR))Q"), {{0, 1}, {1, 1e-5f}, {0, 0.1f}, {0.6f, 1e-3f}}});
    // Twelve letters but values for only ten: both ways of evaluating have to treat the surplus
    // letters alike.
    table.push_back({"twelve elements", QStringLiteral("RRRRRRRRRRRR"), std::vector<Element>(10, {0, 0.5f})});
    table.push_back({"other characters", QStringLiteral("R-(CR)"), {{0, 0.1f}, {0, 0.2f}, {1, 1e-5f}, {0, 0.01f}}});
    for (const Circuit& c : table) {
        const ImpedanceModel m = model(c.text, c.elements);
        for (double f : decades(1e-2, 1e5, 2)) {
            const Impedance steps = m.EvalCircuit(f), text = m.EvalCircuitByText(f);
            // NaN is unequal to itself, so the exact comparison below would fail even where both
            // ways agree that there is no value.
            if (std::isnan(text.re)) {
                EXPECT_TRUE(std::isnan(steps.re) && std::isnan(steps.im)) << c.name;
                continue;
            }
            // Compared bit for bit, not within a tolerance: the steps have to do the same
            // arithmetic in the same order. A rearrangement that is equal on paper can fail here
            // in the last digit.
            EXPECT_EQ(steps.re, text.re) << c.name << " at " << f;
            EXPECT_EQ(steps.im, text.im) << c.name << " at " << f;
        }
    }
}

TEST(ImpedanceCircuit, DescriptionsThatGiveNoValue)
{
    Messages messages;
    for (const char* text : {"(RRRR)", "R(RRRR)", "(R)"}) {
        // Five values serve all three texts; the longest, R(RRRR), uses them all, and the shorter
        // ones leave the rest unused.
        const ImpedanceModel m = model(QString::fromLatin1(text), {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}});
        // Matching brackets and being reducible are separate questions: a group of four or of one
        // is well formed but yields NaN, and it does so without a message.
        EXPECT_TRUE(m.balanced()) << text;
        EXPECT_FALSE(m.reduces()) << text;
        EXPECT_TRUE(std::isnan(m.EvalCircuit(10).re)) << text;
    }
    EXPECT_TRUE(messages.scripted.shown.empty());

    // Unmatched brackets: one message when set, however many points follow, and no curve.
    for (const char* text : {"R(CR", "R)C(R"}) {
        // The second text has one bracket of each kind, so comparing their numbers would accept
        // it; it is the order that is wrong. Clearing first makes the count below belong to this
        // text alone.
        messages.scripted.shown.clear();
        const ImpedanceModel m = model(QString::fromLatin1(text), {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}});
        ASSERT_EQ(messages.scripted.shown.size(), 1u) << text;
        EXPECT_EQ(messages.scripted.shown[0].text, QStringLiteral("阻抗模型括号不匹配！"));
        EXPECT_EQ(messages.scripted.shown[0].buttons, MsgButtons::Ok);
        WorkCurves work;
        ReDimCurveArrays(work, 30);
        for (int i = 0; i < 30; ++i)
            work.gWorkX[static_cast<std::size_t>(i)] = 1000.0f / static_cast<float>(i + 1);
        CurveSlots curves;
        // Marker values: a refused curve must leave the staging arrays exactly as they were,
        // neither resized nor partly written.
        curves.gStageY = {7, 7};
        EXPECT_FALSE(制作拟合曲线(m, work, 30, curves)) << text;
        EXPECT_EQ(curves.gStageY, (std::vector<float>{7, 7}));
        EXPECT_TRUE(curves.gStageX.empty());
        EXPECT_EQ(messages.scripted.shown.size(), 1u) << text;
    }
}

TEST(ImpedanceCircuit, AnElementThatDividesByZeroContributesNothing)
{
    const struct {
        const char* name;
        Element e;
        double f;
    } cases[] = {
        {"capacitor of 0 F", {1, 0}, 100},   {"capacitor at 0 Hz", {1, 1e-5f}, 0},
        {"constant-phase of 0", {0.7f, 0}, 100}, {"constant-phase at 0 Hz", {0.7f, 1e-5f}, 0},
        {"inductor of 1/L = 0", {-1, 0}, 100},
    };
    for (const auto& c : cases) {
        // 0.125 is exact in binary, so the resistor is exactly 8 Ω and the results below can be
        // compared without a tolerance.
        ImpedanceModel m = model(QStringLiteral("RQ"), {{0, 0.125f}, {1, 1e-3f}});
        // A first evaluation with a working capacitor, at 1 Hz where the case itself asks for 0
        // Hz, gives a non-zero im that a stale entry would carry into the next result.
        const Impedance before = m.EvalCircuit(c.f > 0 ? c.f : 1);
        EXPECT_NE(before.im, 0) << c.name;
        // The element's entries are fresh at every evaluation: nothing of the last one stays.
        m.gCircuitN[2] = c.e.n;
        m.gCircuitY[2] = c.e.y;
        const Impedance z = m.EvalCircuit(c.f);
        EXPECT_EQ(z.re, 8) << c.name;
        EXPECT_EQ(z.im, 0) << c.name;
    }
    // A negative exponent other than -1 belongs to no element kind and gives (0, 0), as in the
    // complex reference.
    EXPECT_EQ(ElementImpedance(-0.5f, 1, 100).re, 0);
    EXPECT_EQ(ElementImpedance(-0.5f, 1, 100).im, 0);
    // Two branches that cancel: no quotient, (0, 0).
    const Impedance cancel = CombineParallel(2, 5, -2, -5);
    EXPECT_EQ(cancel.re, 0);
    EXPECT_EQ(cancel.im, 0);
}

TEST(ImpedanceCircuit, TheFittedCurveGoesIntoTheStagingTriple)
{
    WorkCurves work;
    ReDimCurveArrays(work, 4);
    const std::vector<float> f = {1e5f, 1000, 1, 0};
    for (std::size_t i = 0; i < f.size(); ++i) {
        work.gWorkX[i] = f[i];
        // Measured values of 0.5, 1.5, 2.5 and 3.5 and a phase of -0.25 make it visible whether a
        // staged point was computed or kept.
        work.gWorkY[i] = 0.5f + static_cast<float>(i); // measured, different from the fit
        work.gWorkY2[i] = -0.25f;
    }
    work.gWorkX[5] = 123; // beyond the points: copied, not evaluated
    const struct {
        const char* name;
        QString text;
        std::vector<Element> elements;
    } cases[] = {
        {"R(CR)", QStringLiteral("R(CR)"), {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}},
        // Its real part is negative: the principal phase lies below zero, not above 90°.
        {"n = 1.5", QStringLiteral("Q"), {{1.5f, 1e-3f}}},
        {"capacitor alone", QStringLiteral("C"), {{1, 1e-5f}}},
    };
    for (const auto& c : cases) {
        const ImpedanceModel m = model(c.text, c.elements);
        CurveSlots curves;
        ASSERT_TRUE(制作拟合曲线(m, work, 4, curves)) << c.name;
        EXPECT_EQ(curves.gStageX, work.gWorkX) << c.name;
        ASSERT_EQ(curves.gStageY.size(), work.gWorkY.size());
        EXPECT_EQ(curves.gStageY[5], work.gWorkY[5]);
        for (std::size_t i = 0; i < f.size(); ++i) {
            const Impedance z = m.EvalCircuit(f[i]);
            const double modulus = std::hypot(z.re, z.im);
            // The curve stores the admittance modulus 1/|Z|. Modulus and phase fall back to the
            // measured value separately: a lone capacitor has a modulus at 1 kHz, but with re = 0
            // its phase stays measured.
            const float y = modulus > 0 ? static_cast<float>(1 / modulus) : work.gWorkY[i];
            const float phase = z.re != 0 ? static_cast<float>(std::atan(z.im / z.re)) : work.gWorkY2[i];
            EXPECT_EQ(curves.gStageY[i], y) << c.name << " point " << i;
            EXPECT_EQ(curves.gStageY2[i], phase) << c.name << " point " << i;
        }
    }
    // The capacitor at 0 Hz has neither modulus nor phase: the measured values stay.
    const ImpedanceModel c = model(QStringLiteral("C"), {{1, 1e-5f}});
    CurveSlots curves;
    制作拟合曲线(c, work, 4, curves);
    EXPECT_EQ(curves.gStageY[3], work.gWorkY[3]);
    EXPECT_EQ(curves.gStageY2[3], -0.25f);
    // At 1e5 Hz the 10 µF have |Z| = 0.159 Ω, so about 6.28 is staged in place of the measured
    // 0.5.
    EXPECT_NE(curves.gStageY[0], work.gWorkY[0]); // its modulus is there
    const ImpedanceModel q = model(QStringLiteral("Q"), {{1.5f, 1e-3f}});
    制作拟合曲线(q, work, 4, curves);
    // For n = 1.5 re and im are equal in size with re negative, so the arctangent of their ratio
    // is -π/4; a four-quadrant arctangent would give 3π/4.
    EXPECT_LT(curves.gStageY2[1], 0);
    EXPECT_GT(curves.gStageY2[1], -kPi / 2);

    // A description that does not reduce: its points have no value.
    const ImpedanceModel four = model(QStringLiteral("(RRRR)"), {{0, 1}, {0, 1}, {0, 1}, {0, 1}});
    // Only unmatched brackets make the call return false. Here the brackets match, so the curve is
    // staged, with NaN in place of the measured values.
    ASSERT_TRUE(制作拟合曲线(four, work, 4, curves));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isnan(curves.gStageY[i])) << i;
        EXPECT_TRUE(std::isnan(curves.gStageY2[i])) << i;
    }
}

// Setting a text does not touch the count, so countElements has to follow each change of text. Of
// the nine characters of R(QR)(QR) four are brackets, which leaves 5 elements.
TEST(ImpedanceCircuit, InitialisingCountsTheElementsAndTheirLetters)
{
    ImpedanceModel m;
    m.setCircuitText(QStringLiteral("R(QR)(QR)"));
    m.countElements();
    EXPECT_EQ(m.gCircuitCount, 5);
    EXPECT_EQ(m.gCircuitLetters, QStringLiteral("RQRQR"));
    m.setCircuitText(QStringLiteral("R(CR)"));
    EXPECT_EQ(m.gCircuitCount, 5); // until the next count
    m.countElements();
    EXPECT_EQ(m.gCircuitCount, 3);
    EXPECT_EQ(m.gCircuitLetters, QStringLiteral("RCR"));
}

} // namespace
} // namespace kvn::analysis::impedance_fit
