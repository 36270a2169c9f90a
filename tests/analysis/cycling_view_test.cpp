/*
 * Checks the cycling view in three steps: the statistics text built from one set of cycle results,
 * the small rules for sampling, folding and current scaling, and the view itself over a synthetic
 * curve. For the last, ViewRig stands in for the widgets with maps of texts and flags, and calls
 * the view back when the start box or the mode changes. The view works on a real CycleControls,
 * whose window, skip and table variables belong to the rig, so tests read the outcome there. Boxes
 * are filled first, then a handler such as apply or load runs.
 */
#include "analysis/cycling_view.h"
#include "process/process_fixture.h"
#include "technique/technic_para.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace kvn::analysis {
namespace {

// The values give round ratios: 0.324 / 0.36 is 90 % charge efficiency and 0.405 / 0.54 is 75 %
// energy efficiency. The discharge charge and energy are negative, yet both efficiencies print as
// positive. The mean capacitance of 0.005 keeps the capacitances in μF.
process::CycleStats oneCycle()
{
    process::CycleStats s;
    s.m充电时间 = 10;
    s.m放电时间 = 9;
    s.m多圈循环保持率 = 0.95f;
    s.m充电电容 = 0.004f;
    s.m放电电容 = 0.006f;
    s.m平均电容 = 0.005f;
    s.m等效串阻 = 0.125f;
    s.m充电均压 = 1.5f;
    s.m放电均压 = 1.25f;
    s.m充电电量 = 0.36f;
    s.m放电电量 = -0.324f;
    s.m充电能量 = 0.54f;
    s.m放电能量 = -0.405f;
    return s;
}

// Every line ends in CRLF, so the split leaves one empty piece at the end, which is removed. Blank
// separator lines inside the text stay and count as lines.
QStringList linesOf(const QString& text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList l = text.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

TEST(CyclingStatisticsText, ThreeElectrodeCellOfOneCycle)
{
    // Charge and energy are divided by 3600 and by the mass: 0.54 / 3600 / 0.5 g gives 3.000E-4
    // WH/g. The full cell has twice the mass and half the capacitance, so its 0.002 F over 1 g
    // gives 2.000E-3 F/g, a quarter of the half cell's 8.000E-3. The area lines divide by 2 cm^2.
    const QStringList golden = {
        QStringLiteral("充电时间(S) = 10."),
        QStringLiteral("放电时间(S) = 9."),
        QStringLiteral("电量效率(%) = 90."),
        QStringLiteral("2圈循环保持率(%) = 95."),
        QStringLiteral("充电电容(μF) = 4000.000"),
        QStringLiteral("放电电容(μF) = 6000.000"),
        QStringLiteral("等效串阻(Ohm) = 0.125"),
        QStringLiteral("充电均压(V) = 1.500"),
        QStringLiteral("放电均压(V) = 1.250"),
        QStringLiteral("充电比能量(WH/g) = 3.000E-4"),
        QStringLiteral("放电比能量(WH/g) = -2.250E-4"),
        QStringLiteral("能量效率(%) = 75"),
        QString(),
        QStringLiteral("实测半电池数据："),
        QStringLiteral("半电池活性物质质量(g) = 0.500"),
        QStringLiteral("半电池充电比电量(AH/g) = 2.000E-4"),
        QStringLiteral("半电池放电比电量(AH/g) = -1.800E-4"),
        QStringLiteral("半电池充电比电容(F/g) = 8.000E-3"),
        QStringLiteral("半电池放电比电容(F/g) = 1.200E-2"),
        QStringLiteral("半电池充电面积比电容(F/cm^2)=2.000E-3"),
        QStringLiteral("半电池放电面积比电容(F/cm^2)=3.000E-3"),
        QString(),
        QStringLiteral("推算全电池数据："),
        QStringLiteral("全电池活性物质质量(g) = 1.000"),
        QStringLiteral("全电池充电比电量(AH/g) = 1.000E-4"),
        QStringLiteral("全电池放电比电量(AH/g) = -9.000E-5"),
        QStringLiteral("全电池充电比电容(F/g) = 2.000E-3"),
        QStringLiteral("全电池放电比电容(F/g) = 3.000E-3"),
    };
    EXPECT_EQ(linesOf(cycleStatisticsText(oneCycle(), {3, 2, 0, 3, 0.5f, 2})), golden);
}

TEST(CyclingStatisticsText, TwoElectrodeCellDoublesTheHalfCellAndSwapsTheHeadings)
{
    process::CycleStats s = oneCycle();
    // A mean just above 0.01 switches the capacitance lines from μF to F.
    s.m平均电容 = 0.0101f;
    const QStringList l = linesOf(cycleStatisticsText(s, {0, 1, 0, 2, 0.5f, 0}));
    // Both cell types give 28 lines, so the fixed indices below point at the same quantities as in
    // the list above.
    ASSERT_EQ(l.size(), 28);
    EXPECT_EQ(l[4], QStringLiteral("充电电容(F) = 0.004"));
    EXPECT_EQ(l[9], QStringLiteral("充电比能量(WH/g) = 1.500E-4"));
    EXPECT_EQ(l[13], QStringLiteral("推算半电池数据："));
    // Here the full cell is the measured one: 0.004 F over 1 g gives 4.000E-3 F/g. The half cell
    // has twice the capacitance on half the mass, 0.008 / 0.5 = 1.600E-2.
    EXPECT_EQ(l[17], QStringLiteral("半电池充电比电容(F/g) = 1.600E-2"));
    EXPECT_EQ(l[19], QStringLiteral("半电池充电面积比电容(F/cm^2)=无")); // no area
    EXPECT_EQ(l[22], QStringLiteral("实测全电池数据："));
    EXPECT_EQ(l[26], QStringLiteral("全电池充电比电容(F/g) = 4.000E-3"));
}

TEST(CyclingStatisticsText, RetentionLinesAndTheCapacitanceUnit)
{
    struct Case {
        CycleTextInputs in;
        float mean;
        const char* retention;
        const char* charge;
    };
    // The unit follows the mean, not the printed value: at exactly 0.01 it is still μF, at 0.0101
    // it is F. Retention has no value when the window takes in the first cycle or holds a single
    // cycle; the line then gives the reason.
    const Case cases[] = {
        {{0, 5, 0, 3, 1, 1}, 0.01f, "5圈循环保持率(%) = 无  涉及首圈周期不准", "充电电容(μF) = 4000.000"},
        {{0, 5, 2, 3, 1, 1}, 0.0101f, "5圈循环保持率(%) = 95.", "充电电容(F) = 0.004"},
        {{3, 1, 0, 3, 1, 1}, 0.01f, "1圈循环保持率(%) = 无  <循环数量>应大于1", "充电电容(μF) = 4000.000"},
    };
    for (const Case& c : cases) {
        process::CycleStats s = oneCycle();
        s.m平均电容 = c.mean;
        const QStringList l = linesOf(cycleStatisticsText(s, c.in));
        EXPECT_EQ(l[3], QString::fromUtf8(c.retention));
        EXPECT_EQ(l[4], QString::fromUtf8(c.charge));
    }
    // Nothing charged: the ratios over it have no value.
    const QStringList idle = linesOf(cycleStatisticsText(process::CycleStats{}, {3, 2, 0, 3, 1, 1}));
    // A zero charge or energy prints 无 in place of a quotient with a zero divisor.
    EXPECT_EQ(idle[2], QStringLiteral("电量效率(%) = 无"));
    EXPECT_EQ(idle[11], QStringLiteral("能量效率(%) = 无"));
}

TEST(CyclingViewRules, SamplingFoldingAndTheCurrentExponent)
{
    EXPECT_EQ(samplingPercentText(40000), QStringLiteral("100"));
    EXPECT_EQ(samplingPercentText(4000000), QStringLiteral("5"));
    // An empty curve counts as fully sampled.
    EXPECT_EQ(samplingPercentText(0), QStringLiteral("100"));
    EXPECT_EQ(foldPercent(QStringLiteral("30")), 30);
    // A typed 51 falls back to the full 100, while 30 is kept as typed.
    EXPECT_EQ(foldPercent(QStringLiteral("51")), 100);
    // With a scale of 2, a quarter is 0.5. Ten times 0.01 is 0.1 and fits, a hundred times is 1
    // and does not, so the exponent is 1. Zero and negative currents give 0.
    EXPECT_EQ(currentOverlayExponent(0.01f, 2), 1);
    EXPECT_EQ(currentOverlayExponent(0, 2), 0);
    EXPECT_EQ(currentOverlayExponent(-0.01f, 2), 0);
    EXPECT_EQ(currentOverlayExponent(1, 2), 0); // the current alone fills more than a quarter
}

// The view over n cycles of 161 of 4 samples each.
struct ViewRig : CyclingViewUi {
    // In each cycle Y2 is +1 for two samples and -1 for two, so a new charge starts at every
    // fourth sample. One closing sample follows, which makes 9 samples for two cycles. The curve
    // and its length must be in place before FindChargeStarts searches them.
    explicit ViewRig(int n)
    {
        para.plnumtechnic = 161;
        para.piperiodP = 0.1f;
        for (int c = 0; c < n; ++c)
            for (int i = 0; i < 4; ++i) {
                Y.push_back(1.0f + 0.1f * static_cast<float>(i % 2));
                Y2.push_back(i < 2 ? 1.0f : -1.0f);
            }
        Y.push_back(1);
        Y2.push_back(1);
        X.assign(Y.size(), 0.0f);
        para.plptwork = static_cast<std::int32_t>(Y.size());
        table.gCycleStart.assign(64, 0);
        cycles.FindChargeStarts();
        // Written straight into the map, because setText would already run startChanged.
        texts[CyclingView::kStart] = QStringLiteral("1");
        texts[CyclingView::kCount] = QStringLiteral("2");
    }

    // A box never written reads as empty, and the lookup adds no entry.
    QString text(const QString& box) const override
    {
        auto it = texts.find(box);
        return it == texts.end() ? QString() : it->second;
    }
    void setText(const QString& box, const QString& t) override
    {
        // The text is stored before the callback, so startChanged reads the new value.
        texts[box] = t;
        if (box == CyclingView::kStart)
            view.startChanged(); // its Change runs as the box's does
    }
    void setEnabled(const QString& name, bool on) override { enabled[name] = on; }
    void setVisible(const QString& name, bool on) override { visible[name] = on; }
    void selectMode(int m) override
    {
        // Only a real change of mode reaches the view. The rig begins in mode 0, so selecting 0
        // first would do nothing.
        if (mode != m) {
            mode = m;
            view.modeClicked(m);
        }
    }
    // A box that was never ticked counts as unticked.
    bool checked(const QString& box) const override { return ticked.count(box) && ticked.at(box); }
    void processEvents() override { ++pumped; }
    // Goes through setText, so typing into the start box runs its Change at once; writing to texts
    // directly does not.
    void type(const QString& box, const char* t)
    {
        setText(box, QString::fromUtf8(t));
    }
    std::int32_t first() const { return windowFirst; }
    std::int32_t count() const { return windowCount; }

    // Declaration order matters from here on: cycles is built on the curve, para, table and window
    // variables, and view on cycles and the display flags, so each must come after what it uses.
    std::vector<float> X, Y, Y2;
    TechnicPara para;
    process::CycleTable table;
    std::int32_t windowFirst = 0, windowCount = 0, current = 0, skip = 0, skipCounter = 0;
    float offset = 0;
    bool running = false;
    process::test::SpyFacade f1;
    // The boxes of CycleControls itself read as empty and ignore writes, so texts holds only what
    // the view or a test wrote.
    struct : process::CycleControlsUi {
        QString text(const QString&) const override { return {}; }
        void setText(const QString&, const QString&) override {}
    } mainBoxes;
    process::CycleControls cycles{{{X, Y, Y2, para.plptwork}, para, windowFirst, windowCount, offset, running, current,
                                   skip, skipCounter},
                                  table, f1, mainBoxes};
    std::int32_t dispMode = 0, exponent = 0;
    bool byCycle = false, folded = false, frame = true, measureReleased = false;
    std::vector<bool> curvesOnTime;
    std::map<QString, QString> texts;
    std::map<QString, bool> enabled, visible, ticked;
    int mode = 0, pumped = 0, zoomScale = 0, zoomFull = 0;
    // The hooks record their calls. The curve hook also runs the real calculation, which is why
    // the table's curve count can be checked later.
    CyclingView view{{cycles, dispMode, byCycle, folded, exponent}, *this,
                     CyclingViewHost{[this] { ++zoomScale; }, [this] { ++zoomFull; },
                                     [this](bool t) {
                                         curvesOnTime.push_back(t);
                                         cycles.制作电容量等效串阻周期曲线(t);
                                     },
                                     nullptr, [this](bool on) { frame = on; }, nullptr,
                                     [this] { measureReleased = true; }, nullptr}};
};

TEST(CyclingView, TwoCyclesUnderTheFirstAndLastButtons)
{
    ViewRig r(2);
    // Two cycles just fill a window of two, so both buttons must land on 0 and neither may shrink
    // the count.
    r.view.firstCycles();
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.count(), 2);
    r.view.lastCycles();
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(r.texts[CyclingView::kCount], QStringLiteral("2"));
}

TEST(CyclingView, TheStartBoxBoundsTheCountAndApplyBoundsBoth)
{
    ViewRig r(10);
    r.type(CyclingView::kCount, "5");
    // Cycles are numbered from 0, so a start of 8 out of 10 leaves cycles 8 and 9. The count drops
    // from 5 to 2 as soon as the start is typed.
    r.type(CyclingView::kStart, "8");
    EXPECT_EQ(r.texts[CyclingView::kCount], QStringLiteral("2"));
    r.view.apply();
    EXPECT_EQ(r.first(), 8);
    EXPECT_EQ(r.count(), 2);
    // Typing a count corrects nothing by itself. On apply the count wins and the start moves back
    // to 10 - 5 = 5.
    r.type(CyclingView::kCount, "5");
    r.view.apply();
    EXPECT_EQ(r.first(), 5);
    EXPECT_EQ(r.count(), 5);
    EXPECT_EQ(r.texts[CyclingView::kStart], QStringLiteral("5"));
    // A count of 0 is raised to 1, since the window must hold a cycle.
    r.type(CyclingView::kCount, "0");
    r.view.apply();
    EXPECT_EQ(r.count(), 1);
    // Steps move the start from 5 to 6 and then to 3, and the statistics text is filled in along
    // the way.
    r.view.step(1);
    EXPECT_EQ(r.first(), 6);
    r.view.step(-3);
    EXPECT_EQ(r.first(), 3);
    EXPECT_TRUE(r.texts[CyclingView::kResult].startsWith(QStringLiteral("充电时间(S) = ")));
}

TEST(CyclingView, LoadModesAndUnload)
{
    ViewRig r(3);
    // gActiveMass and gBatCurrent are globals, so the values set in this test outlast it.
    gActiveMass = 0;
    r.view.load();
    EXPECT_FALSE(r.frame);
    EXPECT_EQ(gActiveMass, 1.0f); // written back before the statistics use it
    EXPECT_EQ(r.texts[CyclingView::kRatio], QStringLiteral("100"));
    EXPECT_TRUE(r.visible[QStringLiteral("Frame_电压电流时间")]);
    EXPECT_FALSE(r.visible[QStringLiteral("Frame_电压折叠时间")]);
    // The start of 1 and count of 2 that the rig put into the boxes become the window.
    EXPECT_EQ(r.first(), 1);
    EXPECT_EQ(r.count(), 2);

    r.texts[CyclingView::kRatio] = QStringLiteral("30");
    // Folding takes in all three cycles, whatever the count box says, and pumps events once.
    r.selectMode(1);
    EXPECT_EQ(r.dispMode, 1);
    EXPECT_TRUE(r.folded);
    EXPECT_EQ(r.pumped, 1);
    EXPECT_EQ(r.skip, 2); // 30 % of the cycles: every second one
    EXPECT_EQ(r.count(), 3);
    EXPECT_TRUE(r.enabled[QStringLiteral("Cmd_刷新")]);
    EXPECT_TRUE(r.enabled[QStringLiteral("Frame1")]);
    // 51 is replaced by 100 in the box itself, and with every cycle drawn nothing is skipped.
    r.texts[CyclingView::kRatio] = QStringLiteral("51");
    r.view.refreshFolded();
    EXPECT_EQ(r.texts[CyclingView::kRatio], QStringLiteral("100"));
    EXPECT_EQ(r.skip, 0);

    // Mode 3 asks for the curves with false and mode 6 with true. Both work over all three cycles,
    // and the refresh button for folding is disabled again.
    r.selectMode(3);
    r.selectMode(6);
    EXPECT_EQ(r.curvesOnTime, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.table.gCycleCurveCount, 3);
    EXPECT_EQ(r.zoomFull, 2);
    EXPECT_FALSE(r.enabled[QStringLiteral("Cmd_刷新")]);

    // The tick is set before the handler runs, because the handler reads the box's state.
    r.ticked[QStringLiteral("Check_动态显示")] = true;
    r.view.cycleByCycleClicked();
    EXPECT_TRUE(r.byCycle);
    // The same 0.01 on a scale of 2 as in the rule test, so the exponent is 1 again.
    gBatCurrent[1] = 0.01f;
    r.para.EvScale = 2;
    r.view.currentClicked();
    EXPECT_EQ(r.exponent, 1);

    // Unloading returns the display to mode 0 and unfolded, brings the frame back and releases the
    // measurement, although the last mode selected was 6.
    r.view.unload();
    EXPECT_EQ(r.dispMode, 0);
    EXPECT_TRUE(r.frame);
    EXPECT_FALSE(r.folded);
    EXPECT_TRUE(r.measureReleased);
    EXPECT_TRUE(r.visible[QStringLiteral("Frame_电压电流时间")]);
}

} // namespace
} // namespace kvn::analysis
