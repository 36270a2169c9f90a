// The model catalogue, the element values as base times multiplier, the manual steps of
// the fitting window and its result text.

#include "analysis/impedance_fit/fit_driver.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::analysis::impedance_fit {
namespace {

// Checks the fit object without any spectrum: count stays 0, and FitModel gets 0 as its second
// argument, which here just chooses the circuit. The values pass through three stages: bases set
// by choose(), multipliers changed by hand or by the step functions, and their products, which
// ApplyElementValues writes into the circuit. The result text and the text boxes are then read
// from the fit object. After a step the tests therefore call ApplyElementValues before they look
// at the circuit.
struct Rig {
    Rig() { UserMessages::setCurrent(&messages); }
    ~Rig() { UserMessages::setCurrent(nullptr); }
    // Model `number` chosen and counted, with the bases given and multipliers 1.
    void choose(std::int32_t number, std::initializer_list<std::pair<double, double>> bases)
    {
        fit.ResetFactors();
        // A failed ASSERT leaves only choose(), not the test that called it, which then goes on
        // with the elements unset.
        ASSERT_TRUE(fit.FitModel(number, 0));
        // The count has to follow the choice of the model, since it belongs to the text set there.
        circuit.countElements();
        std::size_t k = 1;
        for (const auto& [n, y] : bases) {
            fit.mNBase[k] = n;
            fit.mYBase[k] = y;
            ++k;
        }
        fit.ApplyElementValues();
    }
    ScriptedMessages messages;
    WorkCurves work;
    std::int32_t count = 0;
    CurveSlots curves;
    ImpedanceModel circuit;
    ImpedanceFit fit{circuit, work, count, curves};
};

TEST(ImpedanceFitDriver, TheCatalogueInRisingOrder)
{
    const struct {
        std::int32_t number;
        const char* text;
    } expected[] = {{1, "R(CR)"}, {2, "R(CR)(CR)"}, {11, "R(QR)"}, {12, "R(QR)Q"}, {13, "R(QR)(QR)"}};
    // The loop below indexes both lists with the same i, so their sizes have to agree first.
    ASSERT_EQ(modelCatalogue().size(), std::size(expected));
    Rig rig;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(modelCatalogue()[i].number, expected[i].number);
        rig.fit.FitModel(expected[i].number, 0);
        EXPECT_EQ(rig.circuit.gCircuitText(), QString::fromLatin1(expected[i].text));
        EXPECT_TRUE(rig.circuit.reduces()) << expected[i].text;
    }
    // The circuit still holds model 13 when this loop starts, so an unknown number has to clear
    // the text and not just leave it alone.
    for (std::int32_t other : {0, 3, 10, 14, 100}) {
        rig.fit.FitModel(other, 0);
        EXPECT_TRUE(rig.circuit.gCircuitText().isEmpty()) << other;
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(ImpedanceFitDriver, ElementValuesAreBaseTimesMultiplier)
{
    Rig rig;
    rig.choose(11, {{0, 0.1}, {0.9, 2e-5}, {0, 0.01}});
    rig.fit.mNFactor[2] = 0.5;
    rig.fit.mYFactor[3] = 4;
    // Slot 4 has a base but no letter in R(QR), so its product must not reach the circuit: the
    // entry there stays 0.
    rig.fit.mYBase[4] = 99; // beyond the circuit's three elements
    rig.fit.ApplyElementValues();
    EXPECT_EQ(rig.circuit.gCircuitN[2], 0.45f);
    EXPECT_EQ(rig.circuit.gCircuitY[2], 2e-5f);
    EXPECT_EQ(rig.circuit.gCircuitY[3], 0.04f);
    EXPECT_EQ(rig.circuit.gCircuitY[4], 0);
    rig.fit.ResetFactors();
    EXPECT_EQ(rig.fit.mNFactor[2], 1);
    EXPECT_EQ(rig.fit.mYFactor[3], 1);
    // One step is a factor of 2^0.01, about 1.00696, so a hundred steps in one direction double a
    // value.
    EXPECT_DOUBLE_EQ(rig.fit.mStepFactor, std::pow(2.0, 0.01));
}

TEST(ImpedanceFitDriver, TheResultTextByElementLetter)
{
    const struct {
        std::int32_t model;
        std::initializer_list<std::pair<double, double>> bases;
        // Resistors are shown as 1/Y, so 0.004 reads 2.5E2, while C and Q show Y itself. The
        // exponent n appears for Q alone.
        const char* text;
    } cases[] = {
        {1, {{0, 0.01}, {1, 1e-5}, {0, 0.004}}, "拟合结果:\r\nR = 1.000000E2\r\nC = 1.000000E-5\r\nR = 2.500000E2\r\n"},
        {1, {{0, 0.01}, {1, 2.5e-7}, {0, 0}}, "拟合结果:\r\nR = 1.000000E2\r\nC = 2.500000E-7\r\n"}, // Y = 0: no line
        {11,
         {{0, 0.1}, {0.875, 2e-5}, {0, 1e-3}},
         "拟合结果:\r\nR = 1.000000E1\r\nQ = 2.000000E-5, n = 0.875000\r\nR = 1.000000E3\r\n"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.choose(c.model, c.bases);
        EXPECT_EQ(rig.fit.resultText().toStdString(), c.text);
    }
}

TEST(ImpedanceFitDriver, TheManualStepsOfTheButtons)
{
    Rig rig;
    rig.choose(1, {{0, 0.1}, {1, 1e-5}, {0, 0.01}});
    // "+" on Y3: the conductance up by 2^0.01, the shown resistance down by about 0.69 %.
    ASSERT_TRUE(rig.fit.stepValue(3, rig.fit.valueTexts()[3], true));
    rig.fit.ApplyElementValues();
    // The resistance is 1/Y, so raising Y lowers it: 100 Ω / 2^0.01 = 99.309 Ω, the figure in the
    // text below.
    EXPECT_NEAR(1 / rig.circuit.gCircuitY[3] / 100, 1 - 0.0069, 0.0001);
    EXPECT_TRUE(rig.fit.resultText().endsWith(QStringLiteral("R = 9.930925E1\r\n"))) << rig.fit.resultText().toStdString();

    // A typed value becomes the value before the step.
    ASSERT_TRUE(rig.fit.stepValue(2, QStringLiteral("0.002"), false));
    rig.fit.ApplyElementValues();
    // The typed 0.002 replaces the old 1e-5 entirely, and the step down then divides it: 0.002 /
    // 1.00696 = 0.001986.
    EXPECT_FLOAT_EQ(rig.circuit.gCircuitY[2], static_cast<float>(0.002 / std::pow(2.0, 0.01)));
    ASSERT_TRUE(rig.fit.stepExponent(2, QStringLiteral("0.9"), true));
    rig.fit.ApplyElementValues();
    EXPECT_FLOAT_EQ(rig.circuit.gCircuitN[2], static_cast<float>(0.9 * std::pow(2.0, 0.01)));

    // Steps that have no meaning change nothing.
    const auto nFactors = rig.fit.mNFactor, yFactors = rig.fit.mYFactor;
    EXPECT_FALSE(rig.fit.stepExponent(1, QStringLiteral("0"), true));    // a resistor's exponent
    EXPECT_FALSE(rig.fit.stepValue(4, QStringLiteral("1"), true));       // no fourth element
    EXPECT_FALSE(rig.fit.stepValue(0, QStringLiteral("1"), true));
    EXPECT_FALSE(rig.fit.stepValue(2, QStringLiteral("abc"), false));    // not a number
    EXPECT_FALSE(rig.fit.stepValue(2, QString(), false));
    rig.fit.mYBase[3] = 0;
    EXPECT_FALSE(rig.fit.stepValue(3, QStringLiteral("0.01"), true));    // no base to divide by
    // Whole arrays are compared, so a refused step that wrote to some other slot would show up as
    // well.
    EXPECT_EQ(rig.fit.mNFactor, nFactors);
    EXPECT_EQ(rig.fit.mYFactor, yFactors);
}

TEST(ImpedanceFitDriver, TheTextBoxesShowTheCircuitsElements)
{
    Rig rig;
    rig.choose(13, {{0, 0.1}, {0.9, 2e-5}, {0, 0.01}, {0.75, 3e-3}, {0, 0.005}});
    const auto n = rig.fit.exponentTexts(), y = rig.fit.valueTexts();
    EXPECT_EQ(n[1], QStringLiteral("0"));
    EXPECT_EQ(n[2], QStringLiteral("0.9"));
    // The boxes use the shortest form with a two-digit exponent, unlike the result text, which
    // writes 2.000000E-5.
    EXPECT_EQ(y[2], QStringLiteral("2E-05"));
    EXPECT_EQ(y[5], QStringLiteral("0.005"));
    // Slots beyond the five elements of model 13 give empty texts, not "0", so that an unused box
    // differs from an element whose value is 0.
    for (std::size_t k = 6; k <= 10; ++k) {
        EXPECT_TRUE(n[k].isEmpty()) << k;
        EXPECT_TRUE(y[k].isEmpty()) << k;
    }
}

} // namespace
} // namespace kvn::analysis::impedance_fit
