#pragma once

// Two ways to shorten the main curve: the point-deletion panel drops samples from its start
// or its end, the cutting form keeps a run of whole sweep segments of a cyclic voltammogram.
// Both can be undone while they are open.

#include "process/process_rules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {
struct WorkCurves;
}

namespace kvn::process {

// ---- Point deletion ----

enum class DeleteEnd { Head, Tail };

// The samples per deletion as the box holds them: the nearest whole number, halves to the
// even neighbour.
std::int32_t deletionCount(const QString& text);

// Drops n samples from one end of the curve. A head deletion moves X, Y and Y2 down; a tail
// deletion only shortens the count. A count of 0 or below deletes nothing. False, with the
// curve untouched, when fewer than three samples would remain.
bool deleteSamples(MainCurve& curve, DeleteEnd end, std::int32_t n);

// The window side of the deletion panel.
class PointDeletionUi {
public:
    virtual ~PointDeletionUi() = default;
    virtual void setPanelVisible(bool on) = 0;
    virtual bool panelVisible() const = 0;
    virtual QString countText() const = 0;
    virtual void setCountText(const QString& text) = 0;
};

class PointDeletion {
public:
    PointDeletion(ProcessContext ctx, WorkCurves& work, PointDeletionUi& ui);

    void menuClick();  // "删除首尾样点": asks where the technique needs it, shows the panel
    void deleteHead(); // "删除首点"
    void deleteTail(); // "删除尾点"
    void restore();    // "恢复": the curve of the opening
    void finish();     // "完成": the shortened curve becomes the curve before processing
    // Before the impedance parameter dialog: a shown panel is hidden and undone.
    void withdraw();

    static const QString kNotAllowedText, kAskText, kAskTitle, kTooFewText;

private:
    void remove(DeleteEnd end);

    ProcessContext mCtx;
    WorkCurves& mWork;
    PointDeletionUi& mUi;
    UndoCopy mRuleUndo; // the rules keep none: the copy below holds X and the count too
    std::vector<float> gUndoX, gUndoY, gUndoY2, mUndoPotential;
    std::vector<std::array<float, 5>> mUndoPulse; // gPulseYY
    std::int32_t mDeleteSavedCount = 0;
};

// ---- Segments of a cyclic voltammogram ----

struct SegmentCounts {
    std::int32_t mTotalPoints = 0;
    std::int32_t mSegPoints = 0; // samples per sweep segment
    std::int32_t mSegCount = 0;  // a trailing part of 10 samples or more counts as a segment
    float mCycleCount = 0;
    // Samples missing from the last counted segment (negative: lying beyond it).
    std::int32_t mTailShort = 0;
};

// No segment at all when a segment holds no sample.
SegmentCounts segmentCounts(std::int32_t total, std::int32_t perSegment);

// The copy of the curve that "恢复原曲线" brings back: the channels the cut moves.
struct CurveCopy {
    std::vector<float> x, y, y2, yy3, yy4;
    std::vector<std::array<float, 5>> pulse; // gPulseYY
    std::int32_t count = 0;
    void take(const WorkCurves& work, std::int32_t plptwork);
    void restore(WorkCurves& work, std::int32_t& plptwork) const;
};

// Keeps the segments first .. last (1-based, keep of them) and moves them to the front:
// X, Y, Y2, the before-processing columns of gWorkYY and the pulse rows alike, so the channels stay lined up.
// The time column is not cut: a reopened file rebuilds it from 0 as well. gWorkPotential
// follows X. False, with the curve untouched, for a range that holds no sample.
bool cutSegments(WorkCurves& work, std::int32_t& plptwork, const SegmentCounts& counts, std::int32_t first,
                 std::int32_t last, std::int32_t keep);

// The window side of the cutting form: its labels, texts and buttons by name.
class CutFormUi {
public:
    virtual ~CutFormUi() = default;
    virtual void setCaption(const QString& name, const QString& text) = 0;
    virtual QString text(const QString& name) const = 0;
    virtual void setText(const QString& name, const QString& text) = 0;
    virtual void setEnabled(const QString& name, bool on) = 0;
};

class CutForm {
public:
    CutForm(ProcessContext ctx, WorkCurves& work, CutFormUi& ui);

    // menu_CutSeg: false for a technique that has no segments (the form does not open).
    bool open();
    // When the form shows: false with its message on a time X axis; the form then closes.
    bool activate(bool xIsTime);
    void rangeChanged(); // Change of "Text_起始段" or "Text_终止段"
    void cutFirst();     // "删除最前一段"
    void cutLast();      // "删除最后一段"
    void cutUnselected(); // "删除未选择段"
    void restore();      // "恢复原曲线"
    void close();        // "返回" or the close box

    const SegmentCounts& counts() const { return mCounts; }
    std::int32_t keepCount() const { return mKeepCount; }

    static const QString kTimeAxisText;

private:
    void showCounts();
    void cut(std::int32_t first, std::int32_t last, std::int32_t keep);

    ProcessContext mCtx;
    WorkCurves& mWork;
    CutFormUi& mUi;
    UndoCopy mRuleUndo;
    SegmentCounts mCounts;
    std::int32_t mKeepCount = 0;
    CurveCopy mSaved;
};

} // namespace kvn::process
