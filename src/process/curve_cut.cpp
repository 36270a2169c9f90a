/*
 * Shortens the main curve in place: the kept samples move to the front of their arrays and
 * plptwork is lowered, while the arrays keep their size, so values past plptwork are leftovers.
 * PointDeletion and CutForm each copy the curve when they open, pass their changes to
 * runProcessEvent as a body that returns false when nothing could be cut, and undo by writing the
 * copy back. Opening therefore has to come before a cut or a restore. The cutting form also
 * depends on segment counts that showCounts() refreshes after each successful cut, since the next
 * cut is computed from them.
 */
#include "process/curve_cut.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "experiment/work_curves.h"
#include "technique/technic_para.h"

#include <algorithm>

namespace kvn::process {

namespace {

// Copies front to back within one vector, which works because each target lies before its source
// and no value is overwritten before it is read. With from 2 and count 3, {a,b,c,d,e} becomes
// {c,d,e,d,e}: the size stays and the old tail remains. An array shorter than the curve, even an
// empty one, just ends the loop early.
template <class T>
void moveDown(std::vector<T>& a, std::size_t from, std::size_t count)
{
    for (std::size_t i = 0; i < count && from + i < a.size(); ++i)
        a[i] = a[from + i];
}

const QString kStart = QStringLiteral("Text_起始段");
const QString kEnd = QStringLiteral("Text_终止段");
const QString kCutFirst = QStringLiteral("Cmd_删除最前段");
const QString kCutLast = QStringLiteral("Cmd_删除最后段");
const QString kCutUnselected = QStringLiteral("Cmd_删除未选段");

} // namespace

// ---- Point deletion ----

const QString PointDeletion::kNotAllowedText = QStringLiteral("本方法不可删除样点");
const QString PointDeletion::kAskText = QStringLiteral("该电化学方法删除样点后可能导致无法测量，是否继续？");
const QString PointDeletion::kAskTitle = QStringLiteral("删除样点");
const QString PointDeletion::kTooFewText = QStringLiteral("样点太少了，不能再删了！");

std::int32_t deletionCount(const QString& text) { return roundToInt32(readValueText(text)); }

bool deleteSamples(MainCurve& curve, DeleteEnd end, std::int32_t n)
{
    if (n <= 0)
        return true;
    // At least three samples must remain: of 10 samples, 7 may go (9 < 10) but 8 may not (10 >=
    // 10). The sum is taken in 64 bits because a very large number typed into the box would
    // overflow 32 bits. This check also keeps the subtraction below from going under zero.
    if (std::int64_t{n} + 2 >= curve.plptwork)
        return false;
    if (end == DeleteEnd::Head) {
        const std::size_t keep = curve.count() - static_cast<std::size_t>(n);
        for (std::vector<float>* a : {&curve.gWorkX, &curve.gWorkY, &curve.gWorkY2})
            moveDown(*a, static_cast<std::size_t>(n), keep);
    }
    // For a tail deletion this is the whole work; the dropped values stay in the vectors behind
    // the new end.
    curve.plptwork -= n;
    return true;
}

PointDeletion::PointDeletion(ProcessContext ctx, WorkCurves& work, PointDeletionUi& ui)
    : mCtx(ctx), mWork(work), mUi(ui)
{
}

// Refusals come first, so a technique the rule does not admit, or a question not answered with
// Yes, leaves panel, copies and curve as they were.
void PointDeletion::menuClick()
{
    if (!processRule(ProcessOp::PointDeletion).admits(mCtx.para)) {
        UserMessages::current().inform(kNotAllowedText);
        return;
    }
    const std::int32_t t = mCtx.para.plnumtechnic;
    if (t == 13 || t == 23 || t == 33) {
        // A cyclic sweep cut short may no longer fit its own parameters for a new run.
        if (UserMessages::current().ask(kAskText, kAskTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No)
            != MsgAnswer::Yes)
            return;
        mCtx.f1.ClearPeak();
    }
    mUi.setCountText(QStringLiteral("1"));
    mUi.setPanelVisible(true);
    runProcessEvent(ProcessOp::PointDeletion, ProcessEvent::Open, mCtx, mRuleUndo);
    // The copy is replaced at every click that gets this far, so restore() goes back to the latest
    // opening. It includes gWorkPotential and gPulseYY because remove() shifts those too; leaving
    // one out would put it out of step with X after an undo.
    gUndoX = mCtx.curve.gWorkX;
    gUndoY = mCtx.curve.gWorkY;
    gUndoY2 = mCtx.curve.gWorkY2;
    mUndoPotential = mWork.gWorkPotential;
    mUndoPulse = mWork.gPulseYY;
    mDeleteSavedCount = mCtx.curve.plptwork;
    gStepResultValid = 0;
    mCtx.f1.MakeTxtPara();
}

// Both delete buttons end here. The count is read from the box at each press, so pressing again
// removes that many more samples.
void PointDeletion::remove(DeleteEnd end)
{
    const std::int32_t n = deletionCount(mUi.countText());
    runProcessEvent(ProcessOp::PointDeletion, ProcessEvent::Execute, mCtx, mRuleUndo, [&] {
        if (deleteSamples(mCtx.curve, end, n)) {
            // The file takes the potentials of a sweep from this column, and a pulsed detection
            // view its pulse currents from gPulseYY: both move with X.
            if (end == DeleteEnd::Head && n > 0) {
                // deleteSamples() has already lowered plptwork, so count() is now the number of
                // samples kept. With 2 of 10 deleted, 8 values move from index 2 to index 0. A
                // tail deletion needs no move here, as the remaining rows keep their places.
                moveDown(mWork.gWorkPotential, static_cast<std::size_t>(n), mCtx.curve.count());
                moveDown(mWork.gPulseYY, static_cast<std::size_t>(n), mCtx.curve.count());
            }
            return true;
        }
        UserMessages::current().inform(kTooFewText);
        return false;
    });
}

void PointDeletion::deleteHead() { remove(DeleteEnd::Head); }
void PointDeletion::deleteTail() { remove(DeleteEnd::Tail); }

// Arrays and count have to go back together: the count alone would show shifted samples, the
// arrays alone would stay cut off. The copy is left intact, so this can be repeated while the
// panel stays open.
void PointDeletion::restore()
{
    mCtx.curve.gWorkX = gUndoX;
    mCtx.curve.gWorkY = gUndoY;
    mCtx.curve.gWorkY2 = gUndoY2;
    mWork.gWorkPotential = mUndoPotential;
    mWork.gPulseYY = mUndoPulse;
    mCtx.curve.plptwork = mDeleteSavedCount;
    mCtx.f1.ReDrawCurve();
}

void PointDeletion::finish()
{
    PackWorkYY(mWork, mCtx.curve.plptwork);
    mUi.setPanelVisible(false);
}

// The visible panel is the sign of a deletion still in progress. finish() hides it, so a completed
// deletion is not undone here. Without the check, a call before the first menuClick() would write
// back empty arrays and a count of 0.
void PointDeletion::withdraw()
{
    if (!mUi.panelVisible())
        return;
    mUi.setPanelVisible(false);
    restore();
}

// ---- Segments ----

SegmentCounts segmentCounts(std::int32_t total, std::int32_t perSegment)
{
    SegmentCounts s;
    s.mTotalPoints = total;
    s.mSegPoints = perSegment;
    // Guards the division below; the segment count stays 0, and cutSegments() then refuses every
    // range.
    if (perSegment < 1)
        return s;
    const std::int64_t n = perSegment;
    // One sample is the closing vertex, and a remainder counts as a segment from 10 samples on.
    // With 100 per segment, 401 and 410 samples give 4 segments, 411 give 5. A very short curve
    // can make the quotient negative, hence the floor at 0.
    s.mSegCount = static_cast<std::int32_t>(std::max<std::int64_t>((total + n - 11) / n, 0));
    s.mCycleCount = static_cast<float>(s.mSegCount) / 2.0f;
    // Measured against full segments plus the closing vertex: 401 samples give 0, 411 give 501 -
    // 411 = 90 missing, and 410 give -9, that is 9 samples beyond the last segment.
    s.mTailShort = static_cast<std::int32_t>(n * s.mSegCount + 1 - total);
    return s;
}

void CurveCopy::take(const WorkCurves& work, std::int32_t plptwork)
{
    x = work.gWorkX;
    y = work.gWorkY;
    y2 = work.gWorkY2;
    yy3.clear();
    yy4.clear();
    // Of each row just columns 3 and 4 are copied, the two that cutSegments() moves.
    for (const auto& row : work.gWorkYY) {
        yy3.push_back(row[3]);
        yy4.push_back(row[4]);
    }
    pulse = work.gPulseYY;
    count = plptwork;
}

void CurveCopy::restore(WorkCurves& work, std::int32_t& plptwork) const
{
    work.gWorkX = x;
    work.gWorkY = y;
    work.gWorkY2 = y2;
    // The row count returns to that of the copy, while the other columns of rows still present
    // keep their current values.
    work.gWorkYY.resize(yy3.size());
    for (std::size_t i = 0; i < yy3.size(); ++i) {
        work.gWorkYY[i][3] = yy3[i];
        work.gWorkYY[i][4] = yy4[i];
    }
    work.gPulseYY = pulse;
    plptwork = count;
    // The copy holds no potentials of its own; they are derived from X again, as after a cut.
    work.gWorkPotential = work.gWorkX;
}

bool cutSegments(WorkCurves& work, std::int32_t& plptwork, const SegmentCounts& counts, std::int32_t first,
                 std::int32_t last, std::int32_t keep)
{
    const std::int64_t n = counts.mSegPoints;
    // The order of first and last is not tested here; callers pass keep as last - first + 1, and a
    // reversed range is caught by keep < 1.
    if (n < 1 || keep < 1 || first < 1 || last > counts.mSegCount)
        return false;
    // The partial tail goes with the dropped segments.
    const std::int64_t tailShort = last < counts.mSegCount ? 0 : counts.mTailShort;
    const std::int64_t from = (first - 1) * n;
    // The chosen segments with the end vertex of the last one.
    const std::int64_t k = std::min<std::int64_t>(keep * n - tailShort + 1, std::int64_t{plptwork} - from);
    if (k < 1)
        return false;
    const auto start = static_cast<std::size_t>(from);
    const auto count = static_cast<std::size_t>(k);
    for (std::vector<float>* a : {&work.gWorkX, &work.gWorkY, &work.gWorkY2})
        moveDown(*a, start, count);
    for (int column : {3, 4})
        for (std::size_t i = 0; i < count && start + i < work.gWorkYY.size(); ++i)
            work.gWorkYY[i][column] = work.gWorkYY[start + i][column];
    moveDown(work.gPulseYY, start, count);
    plptwork = static_cast<std::int32_t>(k);
    // Has to follow the move of X, or the potentials would still be those of the uncut curve.
    work.gWorkPotential = work.gWorkX;
    return true;
}

const QString CutForm::kTimeAxisText = QStringLiteral("请将X轴改为电位，在伏安坐标系中操作。");

CutForm::CutForm(ProcessContext ctx, WorkCurves& work, CutFormUi& ui) : mCtx(ctx), mWork(work), mUi(ui) {}

bool CutForm::open()
{
    if (!processRule(ProcessOp::CutSegments).admits(mCtx.para))
        return false;
    mCtx.mDealling = 1;
    // Taken once per opening and before any cut, so restore() undoes a whole series of cuts at
    // once.
    mSaved.take(mWork, mCtx.curve.plptwork);
    showCounts();
    return true;
}

bool CutForm::activate(bool xIsTime)
{
    if (!xIsTime)
        return true;
    UserMessages::current().inform(kTimeAxisText);
    return false;
}

void CutForm::showCounts()
{
    mCounts = segmentCounts(mCtx.curve.plptwork, mCtx.para.NumSaPerSegment);
    const std::pair<const char*, QString> labels[] = {
        {"Label_总样点数", QStringLiteral("总样点数(Sa) =") + signedNumberText(mCounts.mTotalPoints)},
        {"Label_段样点数", QStringLiteral("段样点数(Sa/Seg) =") + signedNumberText(mCounts.mSegPoints)},
        {"Label_段数", QStringLiteral("段数(Seg) =") + signedNumberText(mCounts.mSegCount)},
        {"Label_圈数", QStringLiteral("圈数(Cyc) =") + signedNumberText(mCounts.mCycleCount)},
    };
    for (const auto& [name, text] : labels)
        mUi.setCaption(QString::fromUtf8(name), text);
    mUi.setText(kStart, QStringLiteral("1"));
    mUi.setText(kEnd, plainNumberText(mCounts.mSegCount));
    // Called directly so that mKeepCount and its label match the texts just set. The loop below
    // comes afterwards and has the last word on the buttons.
    rangeChanged();
    // Fewer than two segments leave nothing to cut.
    const bool cuttable = mCounts.mSegCount > 1;
    for (const QString& b : {kCutFirst, kCutLast, kCutUnselected})
        mUi.setEnabled(b, cuttable);
}

void CutForm::rangeChanged()
{
    for (const QString& box : {kStart, kEnd}) {
        const double v = readValueText(mUi.text(box));
        if (v < 1)
            mUi.setText(box, QStringLiteral("1"));
        else if (v > mCounts.mSegCount)
            mUi.setText(box, plainNumberText(mCounts.mSegCount));
    }
    // Both ends count: 2 to 4 keeps 3 segments. A start beyond the end, such as 4 to 2, gives -1,
    // which is shown as unknown and disables the button.
    mKeepCount = roundToInt32(readValueText(mUi.text(kEnd)) - readValueText(mUi.text(kStart)) + 1);
    const bool known = mKeepCount > 0;
    mUi.setCaption(QStringLiteral("Label_保留段数"),
                   known ? QStringLiteral("保留段数 =") + signedNumberText(mKeepCount) : QStringLiteral("保留段数 = 未知"));
    mUi.setEnabled(kCutUnselected, known && mCounts.mSegCount > 1);
}

void CutForm::cut(std::int32_t first, std::int32_t last, std::int32_t keep)
{
    if (!runProcessEvent(ProcessOp::CutSegments, ProcessEvent::Execute, mCtx, mRuleUndo, [&] {
            if (!cutSegments(mWork, mCtx.curve.plptwork, mCounts, first, last, keep))
                return false;
            for (const QString& b : {kCutFirst, kCutLast, kCutUnselected})
                mUi.setEnabled(b, false);
            return true;
        }))
        return;
    // The cut curve is counted anew and the range reset to all of it, which also enables the
    // buttons again if two or more segments remain. After a failed cut the old counts still hold,
    // so this is skipped.
    showCounts();
}

// With a single segment keep would be 0, which cutSegments() refuses; the buttons are disabled in
// that case anyway.
void CutForm::cutFirst() { cut(2, mCounts.mSegCount, mCounts.mSegCount - 1); }
void CutForm::cutLast() { cut(1, mCounts.mSegCount - 1, mCounts.mSegCount - 1); }

void CutForm::cutUnselected()
{
    // Clamps the typed range and recomputes mKeepCount from the present texts, so the cut does not
    // work with a stale count.
    rangeChanged();
    if (mKeepCount <= 0)
        return;
    cut(roundToInt32(readValueText(mUi.text(kStart))), roundToInt32(readValueText(mUi.text(kEnd))), mKeepCount);
}

void CutForm::restore()
{
    mSaved.restore(mWork, mCtx.curve.plptwork);
    mCtx.f1.ReDrawCurve();
    showCounts();
}

// Does not touch the curve: cuts not undone by restore() remain.
void CutForm::close()
{
    mCtx.mDealling = 0;
    mCtx.f1.RefreshMenu();
}

} // namespace kvn::process
