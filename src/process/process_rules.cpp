#include "process/process_rules.h"

#include "core/user_messages.h"
#include "technique/technic_para.h"

namespace kvn::process {

namespace {

// The impedance spectrum and the fast cycling curves have their own processing: the panels
// do nothing for them, not even close.
bool notImpedanceOrCycling(const TechnicPara& p) { return p.plnumtechnic != 131 && p.plnumtechnic != 161; }

// The curves of these techniques are never shortened.
bool samplesMayGo(const TechnicPara& p)
{
    return p.plnumtechnic != 143 && p.plnumtechnic != 153 && p.plnumtechnic != 161;
}
bool anyTechnique(const TechnicPara&) { return true; }
bool cyclicSweep(const TechnicPara& p) { return p.plnumtechnic == 13 || p.plnumtechnic == 23 || p.plnumtechnic == 33; }
bool sweepOrRotatingDisk(const TechnicPara& p) { return p.plnumtechnic <= 23 || p.plnumtechnic == 106; }
bool dualCurve(const TechnicPara& p) { return p.NumE2Mode != 0; }
bool impedanceSpectrum(const TechnicPara& p) { return p.plnumtechnic == 131; }
bool fastCycling(const TechnicPara& p) { return p.plnumtechnic == 161; }

using E = Ending;
constexpr Endings kNone{};

const ProcessRule kRules[] = {
    // op, admitted, saved first, undo copy and when, NumWorked when and value, mNeedSave when,
    // ClearPeak when, execute / undo / finish endings
    {ProcessOp::SmoothPanel, notImpedanceOrCycling, nullptr, UndoKind::YAndY2, At::Open, At::Execute, 1, At::Close,
     At::Never, {E::Redraw, E::ZoomScale}, {E::ZoomScale}, {E::ZoomScale}},
    // Their copy holds Y alone: the second channel stays what was measured.
    {ProcessOp::DerivativePanel, notImpedanceOrCycling, nullptr, UndoKind::Y, At::Open, At::Execute, 1, At::Close,
     At::Execute, {E::RefreshMenu, E::ZoomFull}, {E::ZoomFull}, kNone},
    {ProcessOp::IntegralPanel, notImpedanceOrCycling, nullptr, UndoKind::Y, At::Open, At::Execute, 1, At::Close,
     At::Execute, {E::RefreshMenu, E::ZoomFull}, {E::ZoomFull}, kNone},
    // The shortenings keep their own copy (X and the count go back too).
    {ProcessOp::PointDeletion, samplesMayGo, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Never,
     At::Never, {E::Redraw}, kNone, kNone},
    {ProcessOp::CutSegments, cyclicSweep, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Execute,
     At::Execute, {E::Redraw}, kNone, kNone},
    // The forms count as a change as soon as they open.
    {ProcessOp::Arithmetic, anyTechnique, nullptr, UndoKind::XYAndY2, At::Open, At::Never, 0, At::Open, At::Never,
     {E::ZoomFull}, {E::ZoomFull}, kNone},
    {ProcessOp::Baseline, anyTechnique, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Open, At::Open, kNone,
     kNone, kNone},
    // The one-shot items keep no undo copy: the before-processing backup and the restore of
    // the dual curve are their way back. The charge conversion asks for the saved curve
    // before it looks at the technique.
    {ProcessOp::ChargeConversion, anyTechnique, kSaveFirstConvert, UndoKind::None, At::Never, At::Never, 0, At::Never,
     At::Never, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::TafelConversion, sweepOrRotatingDisk, kSaveFirstConvert, UndoKind::None, At::Never, At::Never, 0,
     At::Execute, At::Never, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::E1Single, dualCurve, kSaveFirstConvert, UndoKind::None, At::Never, At::Never, 0, At::Never,
     At::Execute, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::E2Single, dualCurve, kSaveFirstConvert, UndoKind::None, At::Never, At::Never, 0, At::Never,
     At::Execute, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::RestoreDual, anyTechnique, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Never, At::Execute,
     {E::ZoomFull}, kNone, kNone},
    {ProcessOp::BlankSubtraction, anyTechnique, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Execute,
     At::Never, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::SignalAveraging, anyTechnique, nullptr, UndoKind::None, At::Never, At::Never, 0, At::Execute,
     At::Never, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::RestoreBefore, anyTechnique, nullptr, UndoKind::None, At::Never, At::Execute, 0, At::Never,
     At::Execute, {E::ZoomFull}, kNone, kNone},
    {ProcessOp::ImpedanceFilter, impedanceSpectrum, nullptr, UndoKind::None, At::Never, At::Execute, 1, At::Never,
     At::Never, {E::Redraw, E::RefreshMenu, E::ZoomScale}, kNone, kNone},
    {ProcessOp::MainsFilter, fastCycling, kSaveFirstFilter, UndoKind::None, At::Never, At::Execute, 1, At::Never,
     At::Never, {E::Redraw, E::ZoomFull}, kNone, kNone},
};

void runEndings(const Endings& ends, MainWindowFacade& f1)
{
    for (Ending e : ends) {
        switch (e) {
        case Ending::None: return;
        case Ending::Redraw: f1.ReDrawCurve(); break;
        case Ending::ZoomFull: f1.menu_ZoomFull_Click(); break;
        case Ending::ZoomScale: f1.menu_ZoomScale_Click(); break;
        case Ending::RefreshMenu: f1.RefreshMenu(); break;
        case Ending::MakeTxtPara: f1.MakeTxtPara(); break;
        }
    }
}

// The effects a row places at one moment.
void applyAt(const ProcessRule& r, At at, ProcessContext& ctx, UndoCopy& undo)
{
    if (r.undoAt == at && at != At::Execute)
        undo.take(ctx.curve, r.undo);
    if (r.numWorkedAt == at)
        ctx.para.NumWorked = r.numWorked;
    if (r.needSaveAt == at)
        ctx.mNeedSave = true;
    if (r.clearPeakAt == at)
        ctx.f1.ClearPeak();
}

} // namespace

std::size_t MainCurve::count() const { return plptwork > 0 ? static_cast<std::size_t>(plptwork) : 0; }

std::span<const ProcessRule> processRules() { return kRules; }

const ProcessRule& processRule(ProcessOp op)
{
    for (const ProcessRule& r : kRules)
        if (r.op == op)
            return r;
    return kRules[0]; // every ProcessOp has its row; the table test holds it so
}

void UndoCopy::take(const MainCurve& curve, UndoKind kind)
{
    mKind = kind;
    mX.clear();
    mY.clear();
    mY2.clear();
    if (kind == UndoKind::None)
        return;
    mY = curve.gWorkY;
    if (kind != UndoKind::Y)
        mY2 = curve.gWorkY2;
    if (kind == UndoKind::XYAndY2)
        mX = curve.gWorkX;
}

bool UndoCopy::restore(MainCurve& curve) const
{
    if (mKind == UndoKind::None)
        return false;
    curve.gWorkY = mY;
    if (mKind != UndoKind::Y)
        curve.gWorkY2 = mY2;
    if (mKind == UndoKind::XYAndY2)
        curve.gWorkX = mX;
    return true;
}

bool runProcessEvent(ProcessOp op, ProcessEvent event, ProcessContext& ctx, UndoCopy& undo,
                     const std::function<bool()>& body)
{
    const ProcessRule& r = processRule(op);
    if (!r.admits(ctx.para))
        return false;
    switch (event) {
    case ProcessEvent::Open:
        applyAt(r, At::Open, ctx, undo);
        return true;
    case ProcessEvent::Execute:
        if (r.savedFirstText && ctx.mNeedSave) {
            UserMessages::current().inform(QString::fromUtf16(r.savedFirstText), kSaveFirstTitle, MsgIcon::None);
            ctx.f1.SaveAsDialog();
            return false; // the user starts the operation again on the saved curve
        }
        if (r.undoAt == At::Execute)
            undo.take(ctx.curve, r.undo); // a one-shot operation copies before its work
        if (body && !body())
            return false;
        applyAt(r, At::Execute, ctx, undo);
        runEndings(r.executeEnds, ctx.f1);
        return true;
    case ProcessEvent::Undo:
        if (!undo.restore(ctx.curve))
            return false;
        runEndings(r.undoEnds, ctx.f1);
        return true;
    case ProcessEvent::Close:
        applyAt(r, At::Close, ctx, undo);
        return true;
    case ProcessEvent::Finish:
        runEndings(r.finishEnds, ctx.f1);
        return true;
    }
    return false;
}

} // namespace kvn::process
