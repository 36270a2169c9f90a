/*
 * Computes the impedance of an equivalent circuit written as text, such as R(CR), and draws the
 * fitted curve from it. setCircuitText reduces the text once to a list of combine steps, and
 * EvalCircuit then computes the element impedances at a frequency and replays those steps on them
 * until the result stands in entry 1. EvalCircuitByText repeats the text reduction on every call
 * instead. After a new text countElements has to run before evaluating, since the number of
 * elements filled in comes from gCircuitCount.
 */
#include "analysis/impedance_fit/circuit.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kvn::analysis::impedance_fit {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a / b where the program's error switch would skip the statement: a zero divisor or a
// result that overflows leaves `out` as it was.
bool quotient(double a, double b, double& out)
{
    if (b == 0)
        return false;
    const double q = a / b;
    if (!std::isfinite(q))
        return false;
    out = q;
    return true;
}

bool isElementLetter(char16_t ch)
{
    return ch == u'R' || ch == u'L' || ch == u'C' || ch == u'Q' || ch == u'W' || ch == u'O';
}

// Unmatched also when a closing bracket comes before its opening one: the reduction would
// then combine the element before the first, which does not exist.
bool bracketsMatch(const QString& text)
{
    int depth = 0;
    for (QChar ch : text) {
        if (ch == u'(')
            ++depth;
        else if (ch == u')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

std::u16string reductionText(const QString& text)
{
    std::u16string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text)
        s.push_back(isElementLetter(ch.unicode()) ? u'Z' : ch.unicode());
    return s;
}

// One step of the text reduction: which elements the text combines now, and the text
// rewritten after it. True when the text has become a single element.
bool reduceOnce(std::u16string& s, CombineStep& step)
{
    int c = 0, p = 0;
    std::size_t lp = 0, rp = 0; // 1-based positions; lp 0: no "(" before the first ")"
    for (std::size_t j = 1; j <= s.size(); ++j) {
        const char16_t ch = s[j - 1];
        if (ch == u'Z')
            ++c;
        if (ch == u'(') {
            ++p;
            lp = j;
        }
        if (ch == u')') {
            rp = j;
            break;
        }
    }
    const auto t = std::count(s.begin(), s.end(), u'Z');
    // Entries beyond 10 do not exist, so larger counts act as 11 and 10.
    step.c = static_cast<std::int8_t>(std::min(c, kMaxElements + 1));
    step.t = static_cast<std::int8_t>(std::min<std::ptrdiff_t>(t, kMaxElements));
    // Nothing has closed before the first ")", so p is the nesting depth there: odd depths are
    // parallel, even ones and the top level are series.
    step.parallel = p % 2 == 1;

    std::u16string left, group, right;
    if (lp > 0) {
        // Matched brackets: a ")" follows the last "(" met.
        left = s.substr(0, lp - 1);
        group = s.substr(lp - 1, rp - lp + 1);
        right = s.substr(rp);
    } else {
        group = u"ZZ";
        right = s.size() > 2 ? s.substr(2) : std::u16string();
    }
    // Two elements in brackets become one and three become two. A group of another size is not
    // rewritten, so such a text does not arrive at a single Z.
    if (group == u"ZZ" || group == u"(ZZ)")
        group = u"Z";
    else if (group == u"(ZZZ)")
        group = u"(ZZ)";
    s = left + group + right;
    return s == u"Z";
}

void applyStep(Entries& e, const CombineStep& step)
{
    const int c = step.c;
    // For a lone element c is 1: the sum goes into entry 0, which holds no element, and entry 1
    // keeps the result.
    if (c - 1 >= 0 && c <= kMaxElements) {
        const Impedance a = e[static_cast<std::size_t>(c - 1)], b = e[static_cast<std::size_t>(c)];
        e[static_cast<std::size_t>(c - 1)] =
            step.parallel ? CombineParallel(a.re, a.im, b.re, b.im) : Impedance{a.re + b.re, a.im + b.im};
    }
    // Closes the gap left by entry c: with c = 3 and t = 4, entry 4 moves to 3.
    for (int j = c + 1; j <= step.t; ++j)
        e[static_cast<std::size_t>(j - 1)] = e[static_cast<std::size_t>(j)];
}

} // namespace

namespace {

// The element rule with what does not depend on the frequency given: the constant-phase
// element's cos(n·π/2) and sin(n·π/2), and ω^n.
Impedance elementImpedance(float n, float y, double omega, double cpeCos, double cpeSin, double omegaPowerN)
{
    Impedance z;
    const double yd = y;
    // The imaginary part is kept with its sign reversed, so a capacitor (n = 1) gives a positive 1
    // / (ωy) and an inductor (n = -1) a negative value. Since n is compared exactly, 1, 0 and -1
    // must be stored as such.
    if (n == 1.0f) {
        quotient(1.0, omega * yd, z.im);
    } else if (n > 0) {
        const double d = yd * omegaPowerN;
        quotient(cpeCos, d, z.re);
        quotient(cpeSin, d, z.im);
    } else if (n == 0) {
        if (y == 0)
            z.re = 1e36;
        else
            quotient(1.0, yd, z.re);
    } else if (n == -1.0f) {
        quotient(-omega, yd, z.im);
    }
    return z;
}

} // namespace

Impedance ElementImpedance(float n, float y, double omega)
{
    const double nd = n;
    return elementImpedance(n, y, omega, std::cos(nd * kPi / 2), std::sin(nd * kPi / 2), std::pow(omega, nd));
}

Impedance CombineParallel(double Ra, double Ia, double Rb, double Ib)
{
    // This is (d + jf) / (g + jc), the product of both impedances over their sum, made real below
    // by multiplying with the conjugate. Two resistors of 2 give g = 4, d = 4 and h = 16, so 16 /
    // 16 = 1.
    const double c = Ia + Ib;
    const double g = Ra + Rb;
    const double f = Ia * Rb + Ib * Ra;
    const double d = Ra * Rb - Ia * Ib;
    const double h = c * c + g * g;
    Impedance z;
    quotient(c * f + g * d, h, z.re);
    quotient(f * g - c * d, h, z.im);
    return z;
}

bool ImpedanceModel::setCircuitText(const QString& text)
{
    // The text is kept even when its brackets do not match, and the flags and steps of the
    // previous text are dropped.
    mText = text;
    mBalanced = bracketsMatch(text);
    mReduces = false;
    mStepCount = 0;
    if (!mBalanced) {
        UserMessages::current().inform(QStringLiteral("阻抗模型括号不匹配！"), QString(), MsgIcon::None);
        return false;
    }
    std::u16string s = reductionText(text);
    while (mStepCount < static_cast<int>(mSteps.size()) && !mReduces)
        mReduces = reduceOnce(s, mSteps[static_cast<std::size_t>(mStepCount++)]);
    // True says that the brackets match, not that the text came down to one element; that is
    // recorded in mReduces.
    return true;
}

void ImpedanceModel::countElements()
{
    gCircuitCount = 0;
    gCircuitLetters.clear();
    for (QChar ch : mText) {
        if (ch == u'(' || ch == u')')
            continue;
        ++gCircuitCount;
        gCircuitLetters += ch;
    }
}

Entries ImpedanceModel::elementEntries(double frequency) const
{
    Entries e{};
    const double omega = kTwoPi * frequency;
    // One logarithm a point for every ω^n of the point.
    const double logOmega = omega > 0 ? std::log(omega) : 0;
    const int count = std::min(gCircuitCount, kMaxElements);
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const float n = gCircuitN[i];
        double power = 0;
        if (n > 0 && n != 1.0f) {
            const double nd = n;
            // The cosine and sine depend on n alone, so they are recomputed when n changes and
            // reused across the frequencies of a curve. This const method writes them into the
            // model, so one model must not be evaluated by two threads at once.
            if (n != mTrigN[i]) {
                mTrigN[i] = n;
                mCos[i] = std::cos(nd * kPi / 2);
                mSin[i] = std::sin(nd * kPi / 2);
            }
            // exp(n · ln ω) equals ω^n and shares the logarithm among the elements; a frequency of
            // 0 or below has no logarithm and goes to pow.
            power = omega > 0 ? std::exp(nd * logOmega) : std::pow(omega, nd);
        }
        e[i] = elementImpedance(n, gCircuitY[i], omega, mCos[i], mSin[i], power);
    }
    return e;
}

Impedance ImpedanceModel::EvalCircuit(double frequency) const
{
    if (!reduces())
        return {kNaN, kNaN};
    Entries e = elementEntries(frequency);
    for (int i = 0; i < mStepCount; ++i)
        applyStep(e, mSteps[static_cast<std::size_t>(i)]);
    return e[1];
}

Impedance ImpedanceModel::EvalCircuitByText(double frequency) const
{
    if (!bracketsMatch(mText))
        return {kNaN, kNaN};
    Entries e = elementEntries(frequency);
    std::u16string s = reductionText(mText);
    // A text that has not become a single element after ten steps ends in NaN.
    for (int i = 0; i < 10; ++i) {
        CombineStep step;
        const bool single = reduceOnce(s, step);
        applyStep(e, step);
        if (single)
            return e[1];
    }
    return {kNaN, kNaN};
}

bool 制作拟合曲线(const ImpedanceModel& model, const WorkCurves& work, std::int32_t count, CurveSlots& curves)
{
    if (!model.balanced())
        return false;
    // The measured curve is copied first, so a point whose division fails below, and points beyond
    // n, keep their measured values.
    curves.gStageX = work.gWorkX;
    curves.gStageY = work.gWorkY;
    curves.gStageY2 = work.gWorkY2;
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), work.gWorkX.size(),
                                    curves.gStageY.size(), curves.gStageY2.size()});
    constexpr double kSingleMax = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const Impedance z = model.EvalCircuit(work.gWorkX[i]);
        if (std::isnan(z.re) || std::isnan(z.im)) {
            curves.gStageY[i] = curves.gStageY2[i] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        double v = 0;
        const double modulus = std::sqrt(z.re * z.re + z.im * z.im);
        // The first curve holds 1 / |Z| and the second the phase in radians: re = 3 and im = 4
        // give 0.2 and atan(4 / 3), about 0.927. The limit keeps the conversion to float from
        // overflowing.
        if (quotient(1.0, modulus, v) && std::fabs(v) <= kSingleMax)
            curves.gStageY[i] = static_cast<float>(v);
        if (quotient(z.im, z.re, v))
            curves.gStageY2[i] = static_cast<float>(std::atan(v));
    }
    return true;
}

} // namespace kvn::analysis::impedance_fit
