/*
 * Checks the two ways of shortening a recorded curve: PointDeletion takes samples off either end,
 * CutForm takes whole segments off a cyclic sweep. Both work on the arrays and the sample count of
 * a CutRig through its context, and take their input from a fake UI that a test fills like a user.
 * A panel or form is opened first, which fixes the curve that restore returns to; cuts follow, and
 * finish, withdraw or close ends the session. The samples are made from their index, so a channel
 * that did not move with X shows at once.
 */
#include "process_fixture.h"

#include "experiment/work_curves.h"
#include "process/curve_cut.h"

#include <gtest/gtest.h>

namespace kvn::process::test {
namespace {

// The work curves of a recorded curve of n samples: X = i, Y = 10 i, Y2 = -i, and the
// before-processing columns packed from them.
struct CutRig {
    // A hundred samples per segment, with neighbouring segments sharing their boundary sample,
    // makes 1201 samples exactly 12 segments.
    explicit CutRig(std::int32_t n, std::int32_t technic = 13, std::int32_t perSegment = 100)
    {
        ReDimCurveArrays(work, n);
        for (std::int32_t i = 0; i < n; ++i) {
            work.gWorkX[i] = static_cast<float>(i);
            work.gWorkY[i] = 10.0f * static_cast<float>(i);
            work.gWorkY2[i] = -static_cast<float>(i);
        }
        para.plnumtechnic = technic;
        para.plptwork = n;
        para.NumSaPerSegment = perSegment;
        // A sweep has its potentials in a column of their own as well. Starting it equal to X lets
        // a test see whether a cut moved both.
        work.gWorkPotential = work.gWorkX;
        PackWorkYY(work, n);
        // The message sink is global: with two rigs alive, the one built last receives the boxes.
        // The destructor clears it so that no pointer to a dead rig remains.
        UserMessages::setCurrent(&messages);
    }
    ~CutRig() { UserMessages::setCurrent(nullptr); }
    ProcessContext context() { return {{work.gWorkX, work.gWorkY, work.gWorkY2, para.plptwork}, para, mNeedSave,
                                        mDealling, mIntegralText, f1}; }
    // The arrays may be longer than the curve, since a cut can lower plptwork and leave old
    // samples behind it. Only the first plptwork entries count, and the array must hold at least
    // that many.
    std::vector<float> head(const std::vector<float>& a) const { return {a.begin(), a.begin() + para.plptwork}; }

    WorkCurves work;
    TechnicPara para;
    bool mNeedSave = false;
    std::int16_t mDealling = 0;
    QString mIntegralText;
    SpyFacade f1;
    ScriptedMessages messages;
};

struct DeletionUi : PointDeletionUi {
    void setPanelVisible(bool on) override { visible = on; }
    bool panelVisible() const override { return visible; }
    QString countText() const override { return count; }
    void setCountText(const QString& text) override { count = text; }
    bool visible = false;
    QString count;
};

struct Deletion : CutRig {
    explicit Deletion(std::int32_t n = 5, std::int32_t technic = 2) : CutRig(n, technic) {}
    DeletionUi ui;
    // Members are built in declaration order after the base, so the rig's data and ui exist when
    // panel takes them. Moving panel above ui would hand it an object not yet constructed.
    PointDeletion panel{context(), work, ui};
};

TEST(PointDeletion, HeadMovesEveryChannelTailOnlyShortensTooFewIsRefused)
{
    struct Case {
        const char* count;
        DeleteEnd end;
        std::vector<float> x, y2; // the curve after
        bool refused;
    };
    // Of five samples, taking two leaves three and is done, while taking three would leave two and
    // is refused. Zero and negative counts are no refusal: they delete nothing, show no box and
    // still redraw.
    const Case cases[] = {
        {"3", DeleteEnd::Head, {0, 1, 2, 3, 4}, {0, -1, -2, -3, -4}, true},
        {"2", DeleteEnd::Head, {2, 3, 4}, {-2, -3, -4}, false},
        {"2.5", DeleteEnd::Head, {2, 3, 4}, {-2, -3, -4}, false}, // halves to the even neighbour
        {"2", DeleteEnd::Tail, {0, 1, 2}, {0, -1, -2}, false},
        {"3", DeleteEnd::Tail, {0, 1, 2, 3, 4}, {0, -1, -2, -3, -4}, true},
        {"0", DeleteEnd::Head, {0, 1, 2, 3, 4}, {0, -1, -2, -3, -4}, false},
        {"-3", DeleteEnd::Head, {0, 1, 2, 3, 4}, {0, -1, -2, -3, -4}, false},
        {"-3", DeleteEnd::Tail, {0, 1, 2, 3, 4}, {0, -1, -2, -3, -4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + (c.end == DeleteEnd::Head ? " head" : " tail"));
        Deletion d;
        d.panel.menuClick();
        ASSERT_TRUE(d.ui.visible);
        EXPECT_EQ(d.ui.count, "1");
        d.ui.count = QString::fromUtf8(c.count);
        // Drops the calls made while opening, so that the count below belongs to the deletion
        // alone.
        d.f1.calls.clear();
        c.end == DeleteEnd::Head ? d.panel.deleteHead() : d.panel.deleteTail();
        EXPECT_EQ(d.head(d.work.gWorkX), c.x);
        EXPECT_EQ(d.head(d.work.gWorkY2), c.y2);
        EXPECT_EQ(d.messages.sawText(PointDeletion::kTooFewText), c.refused);
        EXPECT_EQ(d.f1.count("ReDrawCurve"), c.refused ? 0 : 1);
    }
}

TEST(PointDeletion, RestoreGivesTheOpeningCurveAndFinishPacksTheShortenedOne)
{
    Deletion d(8);
    d.panel.menuClick();
    d.ui.count = QStringLiteral("2");
    // Eight samples 0 to 7 lose two in front, leaving 2 to 7, then two at the back, leaving 2 to
    // 5.
    d.panel.deleteHead();
    d.panel.deleteTail();
    EXPECT_EQ(d.para.plptwork, 4);
    // The saved file takes a sweep's potentials from their own column.
    EXPECT_EQ(d.head(d.work.gWorkPotential), (std::vector<float>{2, 3, 4, 5}));
    // Undoes both deletions at once, not just the last: the count returns to 8 and the moved
    // channels to their opening values.
    d.panel.restore();
    EXPECT_EQ(d.para.plptwork, 8);
    EXPECT_EQ(d.head(d.work.gWorkPotential), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(d.head(d.work.gWorkY), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(d.head(d.work.gWorkY2), (std::vector<float>{0, -1, -2, -3, -4, -5, -6, -7}));

    d.panel.deleteHead();
    d.panel.finish();
    EXPECT_FALSE(d.ui.visible);
    // Six samples remain and the packed array has twelve rows. Columns 3 and 4 hold Y and Y2, so
    // row 0 starts at the old sample 2 with Y = 20, row 5 ends at sample 7 with Y2 = -7, and the
    // rows after it are zero.
    ASSERT_EQ(d.work.gWorkYY.size(), 12u);
    EXPECT_EQ(d.work.gWorkYY[0][3], 20.0f);
    EXPECT_EQ(d.work.gWorkYY[5][4], -7.0f);
    EXPECT_EQ(d.work.gWorkYY[6][3], 0.0f);
}

// A pulsed detection curve keeps its pulse currents in rows of their own, which must move
// with X or its view would pair a potential with another point's currents.
TEST(PointDeletion, ThePulseRowsOfAPulsedDetectionCurveMoveWithXAndComeBack)
{
    Deletion d(8, 72);
    // Column 1 repeats the X of the sample and column 4 is 100 plus its index, so a row can be
    // traced to its origin: after two head deletions row 3 is old sample 5 and holds 105.
    for (std::size_t i = 0; i < 8; ++i)
        d.work.gPulseYY[i] = {0, static_cast<float>(i), 0, 0, 100.0f + static_cast<float>(i)};
    d.panel.menuClick();
    ASSERT_TRUE(d.ui.visible);
    d.ui.count = QStringLiteral("2");
    d.panel.deleteHead();
    d.panel.deleteTail();
    ASSERT_EQ(d.para.plptwork, 4);
    EXPECT_EQ(d.work.gWorkX[1], 3.0f);
    EXPECT_EQ(d.work.gPulseYY[1][1], 3.0f);
    EXPECT_EQ(d.work.gPulseYY[3][4], 105.0f);
    d.panel.restore();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(d.work.gPulseYY[i][4], 100.0f + static_cast<float>(i)) << i;
    d.panel.deleteHead();
    d.panel.finish();
    // Packing the before-processing columns leaves the pulse rows alone.
    EXPECT_EQ(d.work.gPulseYY[0][1], 2.0f);
    EXPECT_EQ(d.work.gPulseYY[4][4], 106.0f);
}

TEST(PointDeletion, TechniquesThatRefuseOrAsk)
{
    // These techniques are turned away with a message before the panel shows; 13 below gets a
    // question instead and opens only on Yes.
    for (std::int32_t t : {143, 153, 161}) {
        Deletion d(5, t);
        d.panel.menuClick();
        EXPECT_FALSE(d.ui.visible) << t;
        EXPECT_TRUE(d.messages.sawText(PointDeletion::kNotAllowedText)) << t;
    }
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        Deletion d(5, 13);
        d.messages.answers.push_back(answer);
        d.panel.menuClick();
        ASSERT_EQ(d.messages.shown.size(), 1u);
        const auto& box = d.messages.shown[0];
        EXPECT_EQ(box.text, PointDeletion::kAskText);
        EXPECT_EQ(box.title, PointDeletion::kAskTitle);
        EXPECT_EQ(box.icon, MsgIcon::Warning);
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(d.ui.visible, answer == MsgAnswer::Yes);
        EXPECT_EQ(d.f1.count("ClearPeak"), answer == MsgAnswer::Yes ? 1 : 0);
    }
}

TEST(PointDeletion, WithdrawHidesAShownPanelAndUndoes)
{
    Deletion d(6, 131);
    // Withdrawing a hidden panel must do nothing, not even redraw.
    d.panel.withdraw();
    EXPECT_TRUE(d.f1.calls.empty());
    d.panel.menuClick();
    // Opening set the count to 1, so one sample goes: X[0] is 1 and five samples remain until
    // withdraw brings back six.
    d.panel.deleteHead();
    d.panel.withdraw();
    EXPECT_FALSE(d.ui.visible);
    EXPECT_EQ(d.para.plptwork, 6);
    EXPECT_EQ(d.work.gWorkX[0], 0.0f);
}

TEST(Segments, CountsOfACyclicSweep)
{
    struct Case {
        std::int32_t total, perSegment, segments, tailShort;
        float cycles;
    };
    // mTailShort is segments × perSegment + 1 - total: 1201 - 1205 = -4 means four samples too
    // many, 1301 - 1215 = 86 means the last segment lacks 86. The 4 extra samples make no segment
    // of their own, the 14 extra ones do. A cycle is two segments, so 13 give 6.5.
    const Case cases[] = {
        {1201, 100, 12, 0, 6.0f},
        {1205, 100, 12, -4, 6.0f},
        {1215, 100, 13, 86, 6.5f},
        {1201, 0, 0, 0, 0.0f}, // no segment length: nothing to count
    };
    for (const Case& c : cases) {
        const SegmentCounts s = segmentCounts(c.total, c.perSegment);
        EXPECT_EQ(s.mSegCount, c.segments) << c.total;
        EXPECT_EQ(s.mTailShort, c.tailShort) << c.total;
        EXPECT_EQ(s.mCycleCount, c.cycles) << c.total;
    }
}

struct FormUi : CutFormUi {
    void setCaption(const QString& name, const QString& text) override { captions[name] = text; }
    // A control that was never filled reads as empty text. The method is const, so find is used
    // instead of operator[], which would insert an entry.
    QString text(const QString& name) const override
    {
        auto it = texts.find(name);
        return it == texts.end() ? QString() : it->second;
    }
    void setText(const QString& name, const QString& text) override { texts[name] = text; }
    void setEnabled(const QString& name, bool on) override { enabled[name] = on; }
    std::map<QString, QString> captions, texts;
    std::map<QString, bool> enabled;
};

struct Form : CutRig {
    explicit Form(std::int32_t n, std::int32_t technic = 13) : CutRig(n, technic) {}
    FormUi ui;
    CutForm form{context(), work, ui};
};

TEST(CutForm, CutsKeepWholeSegmentsFromTheRightSample)
{
    struct Case {
        std::int32_t total;
        void (CutForm::*cut)();
        std::int32_t left;
        float firstX, lastX;
    };
    // Cutting the first segment removes 100 samples and keeps the shared boundary sample, so X
    // starts at 100 and a surplus tail stays: 1205 becomes 1105. Cutting the last ends on a
    // segment boundary, so the surplus goes with it: 11 × 100 + 1 = 1101.
    const Case cases[] = {
        {1201, &CutForm::cutFirst, 1101, 100, 1200},
        {1201, &CutForm::cutLast, 1101, 0, 1100},
        {1205, &CutForm::cutFirst, 1105, 100, 1204},
        {1205, &CutForm::cutLast, 1101, 0, 1100},
        {1215, &CutForm::cutFirst, 1115, 100, 1214},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Form f(c.total);
        ASSERT_TRUE(f.form.open());
        // mDealling is 1 while the form is open and 0 again after close.
        EXPECT_EQ(f.mDealling, 1);
        (f.form.*c.cut)();
        ASSERT_EQ(f.para.plptwork, c.left);
        EXPECT_EQ(f.work.gWorkX[0], c.firstX);
        EXPECT_EQ(f.work.gWorkX[c.left - 1], c.lastX);
        // Every channel moves with X.
        EXPECT_EQ(f.work.gWorkY[c.left - 1], 10 * c.lastX);
        EXPECT_EQ(f.work.gWorkY2[c.left - 1], -c.lastX);
        // The before-processing columns are packed anew after a cut; otherwise their rows would
        // belong to samples of the longer curve.
        EXPECT_EQ(f.work.gWorkYY[c.left - 1][3], 10 * c.lastX);
        EXPECT_EQ(f.work.gWorkYY[c.left - 1][4], -c.lastX);
        EXPECT_EQ(f.work.gWorkPotential[c.left - 1], c.lastX);
        EXPECT_TRUE(f.mNeedSave);
        EXPECT_EQ(f.f1.calls, (std::vector<std::string>{"ClearPeak", "ReDrawCurve"}));
        EXPECT_EQ(f.ui.captions[QStringLiteral("Label_总样点数")], QStringLiteral("总样点数(Sa) = %1").arg(c.left));
    }
}

TEST(CutForm, ChosenRangeLabelsAndClamps)
{
    Form f(1201);
    ASSERT_TRUE(f.form.open());
    EXPECT_EQ(f.ui.captions[QStringLiteral("Label_段数")], QStringLiteral("段数(Seg) = 12"));
    EXPECT_EQ(f.ui.captions[QStringLiteral("Label_圈数")], QStringLiteral("圈数(Cyc) = 6"));
    EXPECT_EQ(f.ui.texts[QStringLiteral("Text_终止段")], QStringLiteral("12"));
    EXPECT_EQ(f.ui.captions[QStringLiteral("Label_保留段数")], QStringLiteral("保留段数 = 12"));

    // A start after the end is not corrected but makes the range unknown: the button goes off, and
    // calling cutUnselected anyway leaves all 1201 samples.
    f.ui.texts[QStringLiteral("Text_起始段")] = QStringLiteral("5");
    f.ui.texts[QStringLiteral("Text_终止段")] = QStringLiteral("3");
    f.form.rangeChanged();
    EXPECT_EQ(f.ui.captions[QStringLiteral("Label_保留段数")], QStringLiteral("保留段数 = 未知"));
    EXPECT_FALSE(f.ui.enabled[QStringLiteral("Cmd_删除未选段")]);
    f.form.cutUnselected();
    EXPECT_EQ(f.para.plptwork, 1201);

    // Values outside the curve are pulled to its limits, here 0 to 1 and 40 to 12, and written
    // back to the boxes.
    f.ui.texts[QStringLiteral("Text_起始段")] = QStringLiteral("0");
    f.ui.texts[QStringLiteral("Text_终止段")] = QStringLiteral("40");
    f.form.rangeChanged();
    EXPECT_EQ(f.ui.texts[QStringLiteral("Text_起始段")], QStringLiteral("1"));
    EXPECT_EQ(f.ui.texts[QStringLiteral("Text_终止段")], QStringLiteral("12"));

    f.ui.texts[QStringLiteral("Text_起始段")] = QStringLiteral("3");
    f.ui.texts[QStringLiteral("Text_终止段")] = QStringLiteral("4");
    f.form.rangeChanged();
    EXPECT_TRUE(f.ui.enabled[QStringLiteral("Cmd_删除未选段")]);
    f.form.cutUnselected();
    // Segments 3 and 4 run from sample (3 - 1) × 100 = 200 to 4 × 100 = 400, both ends included,
    // which makes 201.
    ASSERT_EQ(f.para.plptwork, 201);
    EXPECT_EQ(f.work.gWorkX[0], 200.0f);
    EXPECT_EQ(f.work.gWorkX[200], 400.0f);
    EXPECT_EQ(f.ui.captions[QStringLiteral("Label_段数")], QStringLiteral("段数(Seg) = 2"));

    // Down to one segment: nothing is left to cut.
    f.form.cutFirst();
    EXPECT_EQ(f.para.plptwork, 101);
    for (const char* b : {"Cmd_删除最前段", "Cmd_删除最后段", "Cmd_删除未选段"})
        EXPECT_FALSE(f.ui.enabled[QString::fromUtf8(b)]) << b;

    // Back to the curve of the opening after any number of cuts, every channel with it.
    f.form.restore();
    ASSERT_EQ(f.para.plptwork, 1201);
    EXPECT_EQ(f.work.gWorkX[1200], 1200.0f);
    EXPECT_EQ(f.work.gWorkY2[1200], -1200.0f);
    EXPECT_EQ(f.work.gWorkYY[1200][4], -1200.0f);
    EXPECT_EQ(f.work.gWorkPotential[1200], 1200.0f);
    EXPECT_TRUE(f.ui.enabled[QStringLiteral("Cmd_删除最前段")]);

    f.form.close();
    EXPECT_EQ(f.mDealling, 0);
    EXPECT_EQ(f.f1.calls.back(), "RefreshMenu");
}

TEST(CutForm, OnlyCyclicSweepsOnAPotentialAxis)
{
    Form other(1201, 2);
    EXPECT_FALSE(other.form.open());
    EXPECT_EQ(other.mDealling, 0);

    Form f(1201);
    ASSERT_TRUE(f.form.open());
    // The argument tells whether the axis shows time. Segments are cut on a potential axis only,
    // so true is refused with a message.
    EXPECT_TRUE(f.form.activate(false));
    EXPECT_FALSE(f.form.activate(true));
    EXPECT_TRUE(f.messages.sawText(CutForm::kTimeAxisText));
}

} // namespace
} // namespace kvn::process::test
