// The staircase, square wave and pulse voltammetries in the running program: chosen, set in
// their dialog, run on the simulated instrument, saved, cleared and opened again.

#include "plot/plot_state.h"
#include "program_rig.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

// The derived destructor body runs before its members are destroyed, so the current chooser is
// reset to null while the scripted one still exists. A rig that left the pointer set would leave
// it dangling for the next test.
struct PulseRig : ProgramRig {
    PulseRig() { FileChooser::setCurrent(&chooser); }
    ~PulseRig() { FileChooser::setCurrent(nullptr); }
    QString path(const QString& name) const { return home.filePath(name); }

    // The stored channels of the main curve, X, Y, Y2 (and Y3, Y4 of 31-44).
    std::vector<std::vector<float>> channels(std::size_t n)
    {
        // The result holds copies, so it stays valid for comparison after the work arrays are
        // cleared and filled again. The array order matters: codes below 31 stop after three
        // channels, so 23 yields X, Y, Y2 and 31 yields all five. An array shorter than n is
        // copied whole instead of being read past its end.
        auto& w = exp().work;
        std::vector<std::vector<float>> out;
        const bool pulses = gTechnicPara.plnumtechnic >= 31;
        for (const auto* a : {&w.gWorkX, &w.gWorkY, &w.gWorkY2, &w.gWorkY3, &w.gWorkY4}) {
            if (out.size() == 3 && !pulses)
                break;
            out.emplace_back(a->begin(), a->begin() + static_cast<long>(std::min(n, a->size())));
        }
        return out;
    }

    ScriptedFileChooser chooser;
};

struct Case {
    std::int32_t code;
    const char* form;
    // Each pair is the number of an input box in the dialog and the text typed into it. The
    // numbering belongs to the form: box 5 takes 0.02 in the 021 form but 0.05 in the 043 form.
    std::vector<std::pair<int, const char*>> entries;
};

// The rows 22, 32 and 42 share a form with 21, 31 and 41 and add box 101, the deposition time in
// seconds. Box 1 is the quiet time.
const Case kCases[] = {
    {21, "frmSetPara021阶梯Iv", {{1, "1"}, {4, "0.01"}, {5, "0.02"}}},
    {22, "frmSetPara021阶梯Iv", {{101, "2"}, {1, "1"}, {4, "0.01"}, {5, "0.02"}}},
    {23, "frmSetPara021阶梯Iv", {{1, "1"}, {4, "0.01"}, {5, "0.02"}, {7, "2"}}},
    {31, "frmSetPara031方波Iv", {{1, "1"}, {4, "0.01"}, {6, "20"}}},
    {32, "frmSetPara031方波Iv", {{101, "2"}, {1, "1"}, {4, "0.01"}, {6, "20"}}},
    {33, "frmSetPara031方波Iv", {{1, "1"}, {4, "0.01"}, {6, "20"}, {8, "2"}}},
    {41, "frmSetPara041差示Iv", {{1, "1"}, {4, "0.01"}, {6, "0.05"}, {7, "0.02"}, {8, "0.005"}}},
    {42, "frmSetPara041差示Iv", {{101, "2"}, {1, "1"}, {4, "0.01"}, {6, "0.05"}, {7, "0.02"}, {8, "0.005"}}},
    {43, "frmSetPara043常规Iv", {{1, "1"}, {4, "0.01"}, {5, "0.05"}, {6, "0.02"}, {7, "0.005"}}},
    {44, "frmSetPara044差示常规Iv", {{1, "1"}, {4, "0.01"}, {6, "0.1"}, {7, "0.02"}, {8, "0.02"}, {9, "0.005"}}},
};

void typeEntries(QWidget& dialog, const std::vector<std::pair<int, const char*>>& entries)
{
    // Each pair is passed as a braced list of one, which lets a vector of any length be typed, in
    // the order of its entries.
    for (const auto& e : entries)
        ProgramRig::typeInto(dialog, {e});
}

TEST(PulsePrograms, EachPulseTechniqueRunsSavesAndOpensAgain)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // Each row gets its own program and simulator, so no curve or queued file answer carries
        // over. A failed ASSERT leaves the whole test, and the later rows then do not run.
        PulseRig p;
        p.chooseTechnique(c.code);
        ASSERT_EQ(gTechnicPara.plnumtechnic, c.code);
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), QString::fromUtf8(c.form));
            typeEntries(dialog, c.entries);
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        // Taken as a plain value once the parameters are confirmed, because New and Open change
        // the global set later. The lower bound also keeps the ranges searched below from being
        // empty.
        const std::int32_t n = gTechnicPara.NumSaInCurve;
        ASSERT_GT(n, 50);

        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_EQ(gTechnicPara.plptwork, n);
        EXPECT_EQ(p.plot.state().mPtPlotted, n);
        // The redox couple answers every technique with a current somewhere on the curve.
        const auto& y = p.exp().work.gWorkY;
        // The spread between the largest and smallest current is tested, not the magnitude, so a
        // constant offset would not pass. The search stops at n because the array may be longer
        // than the run.
        EXPECT_GT(*std::max_element(y.begin(), y.begin() + n) - *std::min_element(y.begin(), y.begin() + n), 1e-7f);

        // A copy, not a reference: New and Open overwrite the global, and a reference would
        // compare the reopened set with itself.
        const TechnicPara ran = gTechnicPara;
        const auto stored = p.channels(static_cast<std::size_t>(n));
        const QString file = p.path(QStringLiteral("pulse%1.kv8").arg(c.code));
        // The answer has to be queued before the menu command that asks for a file name. Save and
        // Open each get their own.
        p.chooser.answers.push_back(file);
        p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
        ASSERT_TRUE(QFile::exists(file)) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
        // With the sample count back at zero, the count found after opening must have come from
        // the file.
        ASSERT_EQ(gTechnicPara.plptwork, 0);
        p.chooser.answers.push_back(file);
        p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
        EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
        EXPECT_EQ(gTechnicPara.plnumtechnic, c.code);
        EXPECT_EQ(gTechnicPara.plptwork, n);
        EXPECT_EQ(gTechnicPara.piEvIncrement, ran.piEvIncrement);
        EXPECT_EQ(gTechnicPara.piperiodP, ran.piperiodP);
        EXPECT_EQ(gTechnicPara.piperiod1, ran.piperiod1);
        EXPECT_EQ(gTechnicPara.piperiod2, ran.piperiod2);
        EXPECT_EQ(gTechnicPara.piperiods, ran.piperiods);
        EXPECT_EQ(gTechnicPara.piRatioConvert, ran.piRatioConvert);
        EXPECT_EQ(gTechnicPara.plnumsegment, ran.plnumsegment);
        // Exact float equality: the file has to return every channel unchanged, not merely close.
        EXPECT_EQ(p.channels(static_cast<std::size_t>(n)), stored);
    }
}

TEST(PulsePrograms, StrippingHoldsTheDepositionPotentialThenTheQuietPotential)
{
    PulseRig p;
    p.chooseTechnique(22);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        typeEntries(dialog, {{101, "2"}, {1, "1"}, {4, "0.01"}, {5, "0.02"}});
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    const auto& para = gTechnicPara;
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    const auto& plan = p.exp().seq.plan();
    EXPECT_NE(std::find(plan.mPlanPara3.begin(), plan.mPlanPara3.end(), QStringLiteral("富集等待")),
              plan.mPlanPara3.end());

    // Until the pulses start: the cell at the deposition potential, then at the quiet one.
    std::vector<double> held;
    // One sample per 100 ms of simulated time, taken only while the electrode is connected. The
    // limit of 200 samples ends the loop if the pulses never start.
    while (p.w.pub.run.f_Running && p.w.pub.run.mMonit == 0 && held.size() < 200) {
        p.clock.advance(100);
        if (p.sim.instrument().electrodeConnected())
            held.push_back(p.sim.instrument().appliedPotential());
    }
    auto near = [](double v, float e) { return std::fabs(v - e) < 0.005; };
    // An index: the number of samples before the first at the quiet potential. If there is none it
    // equals the size of held, and the quiet count below is then zero and fails.
    const auto firstQuiet =
        std::find_if(held.begin(), held.end(), [&](double v) { return near(v, para.piEvQuiet); }) - held.begin();
    const auto deposited = std::count_if(held.begin(), held.begin() + firstQuiet,
                                         [&](double v) { return near(v, para.piEvEnrich); });
    // Two seconds at 100 ms are 20 samples; 18 leaves room for the switching at either end.
    // Likewise 8 of 10 for the quiet second.
    EXPECT_GE(deposited, 18); // 2 s
    EXPECT_GE(std::count_if(held.begin() + firstQuiet, held.end(), [&](double v) { return near(v, para.piEvQuiet); }),
              8); // 1 s
    // Checks the order: once the quiet potential is reached, the cell does not go back to
    // deposition.
    EXPECT_TRUE(std::none_of(held.begin() + firstQuiet, held.end(), [&](double v) { return near(v, para.piEvEnrich); }));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(para.plptwork, para.NumSaInCurve);
}

TEST(PulsePrograms, SampledCurrentOpensItsDialogButNoModelRunsIt)
{
    PulseRig p;
    p.chooseTechnique(21);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        typeEntries(dialog, {{1, "1"}, {4, "0.01"}, {5, "0.02"}});
        click(dialog, "Cmd_Enter");
    });
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    // A file of 27: the staircase set saved under the sampled-current code.
    gTechnicPara.plnumtechnic = 27;
    const QString file = p.path(QStringLiteral("sampled.kv8"));
    p.chooser.answers.push_back(file);
    p.w.runMenuCommand(QStringLiteral("menu_FileSaveAs"));
    ASSERT_TRUE(QFile::exists(file)) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_FileNew"));
    p.chooser.answers.push_back(file);
    p.w.runMenuCommand(QStringLiteral("menu_FileOpen"));
    ASSERT_EQ(gTechnicPara.plnumtechnic, 27);

    // A curve is on the screen: the notice first, then the dialog.
    bool confirmed = false;
    // Polls through zero-delay timers until the active modal window is the parameter form, since
    // the notice may still be the active one at the first tick. It is a std::function so that it
    // can name itself when it queues the next try.
    std::function<void()> confirmDialog = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("frmSetPara021阶梯Iv")) {
            QTimer::singleShot(0, &p.w, confirmDialog);
            return;
        }
        confirmed = true;
        click(*dialog, "Cmd_Enter");
    };
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& notice) {
        // Queued before the click, so the poll is already pending when the notice gives way to the
        // dialog.
        QTimer::singleShot(0, &p.w, confirmDialog);
        click(notice, "Cmd_继续");
    });
    EXPECT_TRUE(confirmed);
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    // Emptied so that the last message checked below can only come from this Run.
    p.messages.shown.clear();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    EXPECT_FALSE(p.w.pub.run.f_Running);
    ASSERT_FALSE(p.messages.shown.empty());
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("本仪器型号不支持该方法。"));
}

} // namespace
