/*
 * Turns a model number into a circuit description, starting element values and a fitting run. Each
 * element's exponent and value is held as a base, set by the estimate, times a factor, moved by
 * the manual steps. Neither reaches the circuit until ApplyElementValues writes the products
 * there, and the curve and the result texts are made from the circuit. The estimate also leaves
 * the arc points and arc centre that the fitting passes take as input, so mode 1 belongs before
 * mode 2.
 */
#include "analysis/impedance_fit/fit_driver.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>

namespace kvn::analysis::impedance_fit {

namespace {

// Elements are numbered from 1 with brackets skipped, so R(QR)Q has Q at 2 and 4; the estimate
// writes its bases by these numbers. Model 12 is marked Two because its last element needs mPtMid
// and mPtLast, which only LocateTwoArcs sets.
constexpr CatalogueModel kCatalogue[] = {
    {1, u"R(CR)", ArcShape::Single},     {2, u"R(CR)(CR)", ArcShape::Two}, {11, u"R(QR)", ArcShape::Single},
    {12, u"R(QR)Q", ArcShape::Two},      {13, u"R(QR)(QR)", ArcShape::Two},
};

// A point the estimate or the fit of a model reads: an index found by the search plus an
// offset. Every one must lie inside the spectrum before anything is estimated.
struct Reach {
    std::int32_t ArcPoints::*point;
    std::int32_t offset;
};
constexpr auto F = &ArcPoints::mPtFirst;
constexpr auto A = &ArcPoints::mPtApex;
constexpr auto E = &ArcPoints::mPtArcEnd;
constexpr auto M = &ArcPoints::mPtMid;
constexpr auto L = &ArcPoints::mPtLast;
struct ModelReach {
    std::int32_t number;
    std::array<Reach, 8> reach;
    // Entries of reach past this count hold a null member pointer and must not be dereferenced.
    int count;
};
// The estimate's reads and the fit's windows of each model (the points First .. First+3,
// Apex and ArcEnd of every model come first).
constexpr ModelReach kReach[] = {
    {1, {{{F, 0}, {F, 3}, {A, 0}, {E, 0}, {F, 5}, {E, -5}}}, 6},
    {2, {{{F, 0}, {F, 3}, {A, 0}, {E, 0}, {F, 5}, {A, 3}, {M, 0}, {L, 0}}}, 8},
    {11, {{{F, 0}, {F, 3}, {A, 0}, {E, 0}, {A, -3}, {A, 3}, {E, -5}}}, 7},
    {12, {{{F, 0}, {F, 3}, {A, 0}, {E, 0}, {A, -3}, {A, 3}, {M, 0}, {L, 0}}}, 8},
    {13, {{{F, 3}, {A, -3}, {A, 3}, {E, -3}, {E, 3}, {M, 0}, {L, -3}, {L, 0}}}, 8},
};
// Below this the windows overlap whatever the spectrum's shape.
constexpr std::int32_t kFewestPoints = 10;

bool reachesInside(std::int32_t model, const ArcPoints& p, std::int32_t count)
{
    for (const ModelReach& m : kReach) {
        if (m.number != model)
            continue;
        for (int i = 0; i < m.count; ++i) {
            // A search that finds nothing leaves its index unchanged, so it may be 0 or date from
            // a longer spectrum. With Apex at 0, the offset -3 gives -3 and the model is refused.
            // The sum is 64-bit so that it cannot overflow.
            const std::int64_t at = static_cast<std::int64_t>(p.*(m.reach[static_cast<std::size_t>(i)].point)) +
                                    m.reach[static_cast<std::size_t>(i)].offset;
            if (at < 0 || at >= count)
                return false;
        }
    }
    return true;
}

// A base value keeps what it had when its estimate failed.
void keep(double& base, double estimate)
{
    if (std::isfinite(estimate))
        base = estimate;
}

// a / b, NaN where the program's error switch would have skipped the statement.
double ratio(double a, double b)
{
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b))
        return std::nan("");
    const double q = a / b;
    // Finite operands can still overflow, as 1e300 / 1e-300 does, so the quotient is checked as
    // well.
    return std::isfinite(q) ? q : std::nan("");
}

double reciprocal(double v) { return ratio(1, v); }

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

std::span<const CatalogueModel> modelCatalogue() { return kCatalogue; }

QString modelDescription(std::int32_t number)
{
    for (const CatalogueModel& m : kCatalogue)
        if (m.number == number)
            return QString::fromUtf16(m.description);
    return {};
}

// The object keeps references to all four arguments, so they must outlive it.
ImpedanceFit::ImpedanceFit(ImpedanceModel& circuit, const WorkCurves& work, const std::int32_t& count,
                           CurveSlots& curves)
    : circuit(circuit), mWork(work), mCount(count), mCurves(curves)
{
}

void ImpedanceFit::ResetFactors()
{
    mNFactor.fill(1.0);
    mYFactor.fill(1.0);
    // About 1.00696, so a hundred steps up double a value.
    mStepFactor = std::pow(2.0, 0.01);
}

bool ImpedanceFit::FitModel(std::int32_t model, std::int32_t mode, const PassRefresh& refresh)
{
    if (mode == 0) {
        return circuit.setCircuitText(modelDescription(model));
    }
    if (mode == 1) {
        for (const CatalogueModel& m : kCatalogue)
            if (m.number == model)
                return estimate(m);
    }
    if (mode == 2) {
        if (passSearches(model).empty())
            return false;
        // mFitRun is read again before each pass, so clearing it during refresh still lets that
        // pass start and stops the next. It begins false and is not set here: unless the caller
        // sets it, no pass runs and the result is still true.
        for (std::int32_t pass = 0; pass <= kLastPass && mFitRun; ++pass) {
            if (refresh)
                refresh(pass);
            // Only the first arc's centre is handed over; entries 2 and 3 of mArcCentre stay
            // behind.
            RunPass(model, points, {mArcCentre[0], mArcCentre[1]}, mCount, *this);
        }
        return true;
    }
    return false;
}

bool ImpedanceFit::estimate(const CatalogueModel& model)
{
    const Spectrum s(mWork, mCount);
    // The searches write straight into points, so a copy is needed to undo them on refusal. No
    // base has been changed by then, and a refused spectrum leaves the earlier estimate whole.
    const ArcPoints before = points;
    if (s.count() >= kFewestPoints) {
        if (model.arcs == ArcShape::Single)
            LocateSingleArc(s, points);
        else
            LocateTwoArcs(s, points);
    }
    if (s.count() < kFewestPoints || !reachesInside(model.number, points, s.count())) {
        points = before;
        UserMessages::current().inform(kTooFewPoints);
        return false;
    }
    const ArcPoints& p = points;
    const Impedance first = s.Zm(p.mPtFirst), apex = s.Zm(p.mPtApex), arcEnd = s.Zm(p.mPtArcEnd);
    const Point c1 = CircleCentre(first.re, first.im, apex.re, apex.im, arcEnd.re, arcEnd.im);
    keep(mArcCentre[0], c1.x);
    keep(mArcCentre[1], c1.y);

    const double Rs = first.re;
    // The arc's width on the real axis is its resistance: with first.re 10 and arcEnd.re 110, Rs
    // is 10 and R1 is 100, stored as Y 0.1 and 0.01.
    const double R1 = arcEnd.re - Rs;
    mNBase[1] = 0;
    keep(mYBase[1], reciprocal(Rs));
    mNBase[3] = 0;
    keep(mYBase[3], reciprocal(R1));
    // The R parallel CPE arc of elements 2 and 3 (models 11 to 13).
    auto firstCpeArc = [&] {
        // The exponent comes first because the value is computed from mNBase[2], which is the
        // earlier exponent if this estimate fails.
        keep(mNBase[2], EstimateExponent(s, p.mPtApex, R1));
        keep(mYBase[2], EstimateCpeValue(s, p.mPtApex, Rs, R1, mNBase[2]));
    };
    switch (model.number) {
    case 1:
        mNBase[2] = 1;
        keep(mYBase[2], EstimateCapacitance(s, Rs, R1, p.mPtApex));
        break;
    case 2: {
        mNBase[2] = 1;
        keep(mYBase[2], EstimateCapacitance(s, Rs, R1, p.mPtApex));
        // Taken as a full semicircle, so a highest -Im of 30 gives an R2 of 60.
        const double R2 = EstimateDiameter(s, p.mPtArcEnd, p.mPtLast);
        mNBase[4] = 1;
        keep(mYBase[4], EstimateCapacitance(s, Rs + R1, R2, p.mPtMid));
        mNBase[5] = 0;
        keep(mYBase[5], reciprocal(R2));
        break;
    }
    case 11:
        firstCpeArc();
        break;
    case 12: {
        firstCpeArc();
        const Impedance last = s.Zm(p.mPtLast);
        const double dRe = last.re - arcEnd.re, dIm = last.im - arcEnd.im;
        const double theta = std::atan(ratio(dIm, dRe));
        // A lone constant-phase element plots as a straight line at angle n·π/2, so a 45° tail
        // gives n = 0.5.
        keep(mNBase[4], 2 * theta / kPi);
        // The real part beyond Rs + R1 is the element's modulus times cos θ; an excess of 50 at
        // 45° gives a modulus of 70.7, and Y is then 1 / (ω^n · modulus).
        const double z4 = ratio(s.Zm(p.mPtMid).re - Rs - R1, std::cos(theta));
        keep(mYBase[4], reciprocal(std::pow(s.omega(p.mPtMid), mNBase[4]) * z4));
        break;
    }
    case 13: {
        firstCpeArc();
        const Impedance after = s.Zm(p.mPtArcEnd + 3), mid = s.Zm(p.mPtMid), last = s.Zm(p.mPtLast);
        const Point c2 = CircleCentre(after.re, after.im, mid.re, mid.im, last.re, last.im);
        keep(mArcCentre[2], c2.x);
        keep(mArcCentre[3], c2.y);
        // Diameter of the second circle, from its centre to a point on it. It reads mArcCentre
        // rather than c2, so a failed centre falls back on the stored one.
        const double R2 = 2 * std::hypot(after.re - mArcCentre[2], after.im - mArcCentre[3]);
        keep(mNBase[4], EstimateExponent(s, p.mPtMid, R2));
        keep(mYBase[4], EstimateCpeValue(s, p.mPtMid, Rs + R1, R2, mNBase[4]));
        mNBase[5] = 0;
        keep(mYBase[5], reciprocal(R2));
        break;
    }
    default:
        break;
    }
    return true;
}

void ImpedanceFit::ApplyElementValues()
{
    // The arrays end at kMaxElements, whatever number of letters was counted.
    const int count = std::min(circuit.gCircuitCount, kMaxElements);
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        circuit.gCircuitN[i] = static_cast<float>(mNBase[i] * mNFactor[i]);
        circuit.gCircuitY[i] = static_cast<float>(mYBase[i] * mYFactor[i]);
    }
}

// The qualified name is needed: inside the class the plain one finds this member and hides the
// free function.
bool ImpedanceFit::制作拟合曲线() { return impedance_fit::制作拟合曲线(circuit, mWork, mCount, mCurves); }

bool ImpedanceFit::step(std::array<double, kMaxElements + 1>& base, std::array<double, kMaxElements + 1>& factor,
                        int k, const QString& typed, bool up)
{
    if (k < 1 || k > std::min(circuit.gCircuitCount, kMaxElements))
        return false;
    const auto i = static_cast<std::size_t>(k);
    double value = 0;
    // A base of 0 cannot be scaled to the typed number, so a resistor's exponent cannot be
    // stepped.
    if (base[i] == 0 || !isNumericText(typed, &value))
        return false;
    // The typed number replaces the old factor: base 0.01 and typed 0.02 give 2, then 2.0139 after
    // one step up. ResetFactors must have run before, since mStepFactor starts at 0.
    factor[i] = value / base[i];
    factor[i] = up ? factor[i] * mStepFactor : factor[i] / mStepFactor;
    return true;
}

bool ImpedanceFit::stepExponent(int k, const QString& typed, bool up) { return step(mNBase, mNFactor, k, typed, up); }

bool ImpedanceFit::stepValue(int k, const QString& typed, bool up) { return step(mYBase, mYFactor, k, typed, up); }

QString ImpedanceFit::resultText() const
{
    const QString scientific = QStringLiteral("0.000000E-0");
    QString text = QStringLiteral("拟合结果:") + kCrLf;
    const int count = std::min(circuit.gCircuitCount, kMaxElements);
    for (int k = 1; k <= count && k <= circuit.gCircuitLetters.size(); ++k) {
        const QChar letter = circuit.gCircuitLetters[k - 1];
        const float y = circuit.gCircuitY[static_cast<std::size_t>(k)];
        const float n = circuit.gCircuitN[static_cast<std::size_t>(k)];
        // The circuit stores 1/R, so a resistor with Y = 0, an open circuit, has no finite R to
        // print and gets no line.
        if (letter == u'R' && y != 0)
            text += QStringLiteral("R = ") + formatPicture(1.0 / static_cast<double>(y), scientific) + kCrLf;
        else if (letter == u'C')
            text += QStringLiteral("C = ") + formatPicture(y, scientific) + kCrLf;
        else if (letter == u'Q')
            text += QStringLiteral("Q = ") + formatPicture(y, scientific) + QStringLiteral(", n = ") +
                    formatPicture(n, QStringLiteral("0.000000")) + kCrLf;
    }
    return text;
}

std::array<QString, kMaxElements + 1> ImpedanceFit::exponentTexts() const
{
    std::array<QString, kMaxElements + 1> texts;
    // Entry 0 stays empty so that indexes match the element numbers.
    for (int k = 1; k <= std::min(circuit.gCircuitCount, kMaxElements); ++k)
        texts[static_cast<std::size_t>(k)] = plainNumberText(circuit.gCircuitN[static_cast<std::size_t>(k)]);
    return texts;
}

// A resistor's row shows the stored 1/R here, whereas resultText prints R.
std::array<QString, kMaxElements + 1> ImpedanceFit::valueTexts() const
{
    std::array<QString, kMaxElements + 1> texts;
    for (int k = 1; k <= std::min(circuit.gCircuitCount, kMaxElements); ++k)
        texts[static_cast<std::size_t>(k)] = plainNumberText(circuit.gCircuitY[static_cast<std::size_t>(k)]);
    return texts;
}

} // namespace kvn::analysis::impedance_fit
