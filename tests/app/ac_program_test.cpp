// The AC voltammetries through the program's own wiring on the simulated couple: chosen,
// set in their dialog, run from the menu, saved and reopened.
#include "process/ac_evaluation.h"
#include "program_rig.h"

#include "sim/cell.h"
#include "technique/technic_para.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::app::test {
namespace {

// A model whose table offers all five (the 7720 lacks 114 and 115).
sim::InstrumentConfig acModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7520;
    return c;
}

QString labelText(QWidget& dialog, const char* name)
{
    auto* l = dialog.findChild<QLabel*>(QString::fromUtf8(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// isVisible is true only while the dialog and the box's other ancestors are shown, so this must be
// asked while the dialog is open. A box that isn't found counts as hidden.
bool boxShown(QWidget& dialog, const char* name)
{
    auto* b = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
    return b && b->isVisible();
}

// A program rig that answers file dialogs from a script. The destructor body runs before the
// members are destroyed, so the current chooser is cleared while the object it points to still
// exists, even when a failed ASSERT leaves the test early.
struct AcProgramRig : ProgramRig {
    AcProgramRig() : ProgramRig(acModel()) { FileChooser::setCurrent(&chooser); }
    ~AcProgramRig() { FileChooser::setCurrent(nullptr); }
    ScriptedFileChooser chooser;
};

// Takes each row through the whole path: dialog, run, live curve, file, reopened curve. An ASSERT
// leaves the test function, so the rows after a failed one aren't run.
TEST(AcVoltammetryProgram, EveryTechniqueRunsFromItsDialogAndReopens)
{
    struct Case {
        int code;
        const char* title;
        // Whether the box T(8) is shown; just the rows with this set type an entry 8.
        bool segments;
        std::vector<std::pair<int, const char*>> entries;
        // The rate is entry 4 divided by the time of one point: 0.01 / 0.3 = 0.033333 for 114,
        // 0.01 / 0.2 = 0.050 for 115, and 0.01 / 0.002 = 5.000 for the 1 kHz row.
        const char* rate;  // Label_扫描速率 after 应用
        const char* waves; // Label_正弦波个数
    };
    const Case cases[] = {
        {111, "交流伏安法", false, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}, "0.050", "2"},
        {112, "交流溶出伏安法", false, {{101, "2"}, {1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}, "0.050", "2"},
        {113, "交流循环伏安法", true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {8, "3"}}, "0.050", "2"},
        {114, "二次谐波交流伏安法", false, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {7, "0.3"}}, "0.033333", "3"},
        {115, "傅里叶变换交流伏安法", true, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {7, "0.2"}, {8, "2"}},
         "0.050", "2"},
        // Above 200 Hz through the buffer: 21 points of 2 periods at 1 kHz.
        {111, "交流伏安法", false, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {5, "1000"}, {7, "0.002"}},
         "5.000", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.entries.size());
        AcProgramRig p;
        p.chooseTechnique(c.code);
        p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSetPara111交流Iv"));
            EXPECT_EQ(labelText(dialog, "Label_Titel"), QString::fromUtf8(c.title));
            EXPECT_EQ(boxShown(dialog, "T(8)"), c.segments);
            for (const auto& [index, text] : c.entries)
                ProgramRig::typeInto(dialog, {{index, text}});
            // Apply leaves the dialog open with its derived labels brought up to date, so they are
            // read between this click and the confirming one.
            click(dialog, "Cmd_应用");
            EXPECT_EQ(labelText(dialog, "Label_扫描速率"), QStringLiteral("扫描速率(V/S) = ") + QString::fromUtf8(c.rate));
            EXPECT_EQ(labelText(dialog, "Label_正弦波个数"), QStringLiteral("每样点正弦波个数(N) =") + QString::fromUtf8(c.waves));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        // A copy, because the run counts its points in gTechnicPara and reopening the file fills
        // it again; the later checks need the values as confirmed.
        const TechnicPara set = gTechnicPara;
        const std::int32_t n = gSlice;
        EXPECT_EQ(set.NumPreSample, set.FreqInit > 200 ? 1 : 16);

        const std::int64_t started = p.clock.nowMs();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        // Here the curve must grow while the run lasts. After three points, 2 s more must bring 2
        // / piperiodP points, give or take one: 10 at 0.2 s a point. The buffered row above 200 Hz
        // is left out of this check.
        if (set.FreqInit <= 200) {
            // One point each point period once the acquisition runs.
            ASSERT_TRUE(p.clock.advanceUntil([] { return gTechnicPara.plptwork >= 3; }, 120000)) << p.lastMessage();
            const std::int32_t before = gTechnicPara.plptwork;
            p.clock.advance(2000);
            EXPECT_NEAR(gTechnicPara.plptwork - before, 2.0 / set.piperiodP, 1.0);
        }
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_FALSE(p.w.pub.run.f_Running);
        EXPECT_TRUE(p.w.menuAction(QStringLiteral("menu_Run"))->isEnabled());
        ASSERT_EQ(gTechnicPara.plptwork, set.NumSaInCurve) << p.lastMessage();
        // Virtual time, so the bound is exact arithmetic and not a matter of machine speed. The
        // run must outlast its points, plus the enrichment when NumEnrich is 1.
        const double lasted = (p.clock.nowMs() - started) / 1000.0;
        EXPECT_GT(lasted, set.piperiodP * set.NumSaInCurve + (set.NumEnrich == 1 ? set.piTimeEnrich : 0));

        const auto& work = p.exp().work;
        // Curve and slices are copied now, since work refers to the live arrays, which hold the
        // file's data after the reopening below.
        const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + gTechnicPara.plptwork);
        const std::vector<float> slices = work.gSliceData;
        // n samples for each point, one point after another, and 16 more elements at the end.
        ASSERT_EQ(slices.size(), static_cast<std::size_t>(n * set.NumSaInCurve + 16));
        // The couple answers around its formal potential: the fundamental peaks there, the
        // second harmonic has its two lobes on either side of it.
        const double e0 = sim::RedoxParams{}.e0;
        std::size_t atE0 = 0, top = 0;
        // Finds in one pass the sample nearest the formal potential and the highest sample. Both
        // comparisons are strict, so of equal candidates the first is kept, which matters where a
        // scan with segments passes the same potential again.
        for (std::size_t i = 0; i < y.size(); ++i) {
            if (std::fabs(work.gWorkX[i] - e0) < std::fabs(work.gWorkX[atE0] - e0))
                atE0 = i;
            if (y[i] > y[top])
                top = i;
        }
        // The dip at the formal potential must be under half of the lower lobe. Both searches
        // leave out atE0 itself, and the right one ends with index NumSaPerSegment, so the
        // potential has to lie inside the first segment.
        if (c.code == 114) {
            const float left = *std::max_element(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(atE0));
            const float right = *std::max_element(y.begin() + static_cast<std::ptrdiff_t>(atE0) + 1,
                                                  y.begin() + set.NumSaPerSegment + 1);
            EXPECT_LT(y[atE0], 0.5f * std::min(left, right));
        } else {
            // The peak may miss the formal potential by one potential step, as the samples lie on
            // a grid; the factor 1.0001 leaves room for single precision rounding.
            EXPECT_NEAR(work.gWorkX[top], e0, set.piEvIncrement * 1.0001);
            EXPECT_GT(y[top], 2 * y.front());
        }
        p.saveNewAndReopen(p.chooser, p.home.filePath(QStringLiteral("ac%1.kv8").arg(c.code)));
        EXPECT_EQ(gTechnicPara.plnumtechnic, c.code);
        EXPECT_EQ(gSlice, n);
        ASSERT_EQ(gTechnicPara.plptwork, set.NumSaInCurve);
        // The file holds the main curve evaluated again from the slices: the modulus of the
        // technique's harmonic, the first harmonic for 115; it is the live curve to within
        // the rounding of the live evaluation.
        std::int32_t sliceCount = n;
        // The expected curve is computed from the slices copied before saving, so it doesn't
        // depend on what the file gave back.
        const process::Slices kept{slices, sliceCount, set.NumSaInCurve};
        const std::vector<float> stored = *(c.code == 115 ? process::MakeHarmonicCurve(kept, 1)
                                                          : process::MakePhaseSelectedCurve(kept, c.code, false, 0));
        const std::vector<float> reopened(work.gWorkY.begin(), work.gWorkY.begin() + gTechnicPara.plptwork);
        // Exact equality holds here because both sides come from the same evaluation of the same
        // floats. The live curve below gets a relative tolerance instead: a sample of 1e-5 may
        // differ by 2e-9, and a sample of zero not at all.
        EXPECT_EQ(reopened, std::vector<float>(stored.begin(), stored.begin() + gTechnicPara.plptwork));
        for (std::size_t i = 0; i < y.size(); ++i)
            ASSERT_NEAR(reopened[i], y[i], 2e-4 * std::fabs(y[i])) << i;
        // The size is asserted first because the iterators below run n * NumSaInCurve elements
        // into the array. The 16 extra elements aren't compared.
        ASSERT_GE(work.gSliceData.size(), static_cast<std::size_t>(n * set.NumSaInCurve));
        EXPECT_EQ(std::vector<float>(work.gSliceData.begin(), work.gSliceData.begin() + n * set.NumSaInCurve),
                  std::vector<float>(slices.begin(), slices.begin() + n * set.NumSaInCurve));
    }
}

} // namespace
} // namespace kvn::app::test
