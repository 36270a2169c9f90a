// The immediate measurements on curves read from data files: the file is opened with
// File > Open, "测量图形数据" (and "测量镀锡量") measures, the result is shown, and a
// Save As, New, Open brings the same panel back.

#include "app/plot_wiring.h"
#include "core/number_text.h"
#include "plot/plot_engine.h"
#include "plot/plot_state.h"
#include "program_rig.h"
#include "sim/cell.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <QAction>
#include <QGroupBox>

#include <cmath>

namespace kvn::app::test {
namespace {

struct FilesRig : ProgramRig {
    explicit FilesRig(std::unique_ptr<sim::Cell> cell = std::make_unique<sim::RedoxCell>(),
                      const sim::InstrumentConfig& config = {})
        : ProgramRig(std::move(cell), config)
    {
        FileChooser::setCurrent(&chooser);
        plot.engine().repaintTrace = [this](const QString& step) { steps << step; };
    }
    ~FilesRig()
    {
        plot.engine().repaintTrace = nullptr;
        FileChooser::setCurrent(nullptr);
    }
    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    // A curve of technique `code` with the factory example's parameters and no step result,
    // written to `name` by the program's writer and read back into an emptied experiment.
    void writeAndOpen(std::int16_t code, const std::vector<float>& x, const std::vector<float>& y, const char* name,
                      const std::function<void()>& adjust = {})
    {
        writeCurveAndReopen(chooser, path(name), code, x, y, {}, [&adjust] {
            if (adjust)
                adjust();
            gStepResultValid = 0;
        });
    }
    // Saved under another name, emptied and opened again: the panel that comes back.
    QString panelAfterReopening(const char* name)
    {
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, path(name));
        return textList();
    }

    ScriptedFileChooser chooser;
    QStringList steps;
};

TEST(MeasureFiles, ThePittingPotentialOfAnOpenedSweep)
{
    FilesRig rig;
    std::vector<float> x, y;
    for (int i = 0; i < 3000; ++i) {
        x.push_back(-0.1f + 0.0001f * static_cast<float>(i));
        y.push_back(x.back() < 0.12f ? 2e-7f : 2e-3f); // breakdown at 0.12 V
    }
    rig.writeAndOpen(106, x, y, "pit.kv8");
    rig.messages.shown.clear();
    rig.w.toolButton(35)->trigger();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    const QString text = rig.messages.shown[0].text;
    EXPECT_EQ(rig.messages.shown[0].title, QStringLiteral("显示测量结果"));
    ASSERT_TRUE(text.startsWith(QStringLiteral("点蚀电位(V) = "))) << text.toStdString();
    EXPECT_NEAR(text.mid(10).toDouble(), 0.12, 0.01) << text.toStdString();
    EXPECT_FALSE(rig.w.toolButton(35)->isChecked());

    rig.panelAfterReopening("pit2.kv8");
    rig.messages.shown.clear();
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, text);
}

// The pitting electrode of the simulator swept from a file of the factory example: the
// measurement finds its breakdown, on the run's curve and on the same curve saved and opened.
TEST(MeasureFiles, APittingRunFindsTheBreakdownOfTheCell)
{
    sim::PittingParams cell;
    cell.breakdown = 0.0; // 0.2 V above the rest: a short sweep
    sim::InstrumentConfig model; // a family that offers the pitting potential
    model.modelCode = 7930;
    model.version = 10;
    FilesRig rig(std::make_unique<sim::PittingCell>(cell), model);
    // The limits as the pitting dialog makes them: relative to the open-circuit potential
    // it measured, the sweep planned and the stop current density switched on.
    rig.writeAndOpen(106, {0, 0}, {0, 0}, "pit.kv8", [&cell] {
        TechnicPara& p = gTechnicPara;
        p.piEvInit = static_cast<float>(cell.rest) + gStepValue[0];
        p.piEvFinal = static_cast<float>(cell.rest) + gStepValue[1];
        p.NumCondition1En = 1;
        p.piIaScale = 0.001f; // the range that holds the stop current
        ASSERT_TRUE(CalcSampleSweep(p.piRatioScan, p.piEvIncrement));
    });
    ASSERT_EQ(gParaState, ParaConfirmed);
    // The run starts as the confirmed parameter dialog starts it.
    ASSERT_TRUE(rig.w.hooks.RunExe);
    rig.w.hooks.RunExe();
    ASSERT_TRUE(rig.runToEnd(20'000'000)) << rig.lastMessage();
    ASSERT_GT(gTechnicPara.plptwork, 1000) << rig.lastMessage();
    // The stop current density ends the sweep just past the breakdown, not at its end.
    const std::int32_t n = gTechnicPara.plptwork;
    EXPECT_LT(rig.exp().work.gWorkX[static_cast<std::size_t>(n - 1)], cell.breakdown + 0.05);

    rig.messages.shown.clear();
    rig.w.toolButton(35)->trigger();
    ASSERT_EQ(rig.messages.shown.size(), 1u) << rig.lastMessage();
    const QString text = rig.messages.shown[0].text;
    EXPECT_EQ(rig.messages.shown[0].title, QStringLiteral("显示测量结果"));
    ASSERT_TRUE(text.startsWith(QStringLiteral("点蚀电位(V) = "))) << text.toStdString();
    EXPECT_NEAR(text.mid(10).toDouble(), cell.breakdown, 0.01) << text.toStdString();
    EXPECT_FALSE(rig.w.toolButton(35)->isChecked());

    rig.panelAfterReopening("pit-run.kv8");
    rig.messages.shown.clear();
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, text);
}

TEST(MeasureFiles, TheStepResultsGoOnThePanelAndComeBackWithTheFile)
{
    FilesRig rig;
    std::vector<float> x, y(100, 0.1f);
    for (int i = 0; i < 900; ++i) // 10 Ω, 100 Ω, 50 ms at 1 mA
        y.push_back(0.1f + 0.01f + 0.1f * (1 - std::exp(-0.001f * static_cast<float>(i) / 0.05f)));
    for (std::size_t i = 0; i < y.size(); ++i)
        x.push_back(0.001f * static_cast<float>(i));
    rig.writeAndOpen(81, x, y, "step.kv8", [] {
        gTechnicPara.piperiodP = 0.001f;
        gTechnicPara.RhScale = 1000;
        gStepTime[0] = 100;
        gStepValue[0] = 0;
        gStepValue[1] = 1;
    });
    EXPECT_FALSE(rig.textList().contains(QStringLiteral("溶液电阻")));
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.lastMessage();
    const QString panel = rig.textList();
    for (const char* line : {"溶液电阻(Ω) = ", "极化电阻(Ω) = ", "双层电容(μF) = "})
        EXPECT_TRUE(panel.contains(QString::fromUtf8(line))) << line << "\n" << panel.toStdString();
    EXPECT_NEAR(gSolutionResistance, 10.41f, 0.01f);
    EXPECT_EQ(rig.panelAfterReopening("step2.kv8"), panel);
}

TEST(MeasureFiles, TheDeviceResistanceGoesOnThePanel)
{
    FilesRig rig;
    rig.writeAndOpen(271, {0, 1, 2, 3}, {99, 101, 100, 100}, "r.kv8");
    rig.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    EXPECT_FLOAT_EQ(gDeviceResistance, 100);
    EXPECT_EQ(gStepResultValid, 1.0f);
    const QString panel = rig.textList();
    EXPECT_EQ(rig.panelAfterReopening("r2.kv8"), panel);
    EXPECT_FLOAT_EQ(gDeviceResistance, 100);
}

TEST(MeasureFiles, TheTinCoatingIsMarkedAndKept)
{
    FilesRig rig;
    std::vector<float> x, y;
    for (int i = 0; i < 800; ++i) {
        x.push_back(static_cast<float>(i));
        y.push_back(-0.5f + 0.1f * (std::tanh((i - 250) / 2.0f) + std::tanh((i - 550) / 2.0f) + 2));
    }
    rig.writeAndOpen(86, x, y, "tin.kv8", [] {
        gTechnicPara.piperiodP = 1000;
        gTechnicPara.RhScale = 1;
        gTechnicPara.piMultiArer = 1;
        gStepValue[1] = 0.01f;
    });
    const std::vector<float> measured = rig.exp().work.gWorkY;
    rig.steps.clear();
    float t1 = 0, t2 = 0;
    rig.withModal(QStringLiteral("menu_测量镀锡量"), [&](QWidget& view) {
        EXPECT_EQ(view.objectName(), QStringLiteral("frm_显示086调整镀锡量测定时间点"));
        EXPECT_EQ(view.windowTitle(), QStringLiteral("镀锡量测定"));
        // Measured before the view shows.
        EXPECT_EQ(gStepResultValid, 1.0f);
        EXPECT_NEAR(gTinT1, 250, 6);
        EXPECT_NEAR(gTinT2, 550, 6);
        auto frame = [&view](const char* name) { return view.findChild<QGroupBox*>(QString::fromUtf8(name))->title(); };
        EXPECT_EQ(frame("F_T1"), QStringLiteral("调整T1"));
        const float amount = gTinAmount, alloy = gAlloyAmount;
        const QString before = rig.textList();
        t1 = gTinT1 + 10;
        t2 = gTinT2 - 1;
        rig.steps.clear();
        click(view, "Cmd_T1(3)");
        EXPECT_EQ(gTinT1, t1);
        EXPECT_TRUE(rig.steps.contains(QStringLiteral("TinMarks")));
        // x is the sample index here, so the frame shows the rounded index.
        EXPECT_EQ(frame("F_T1"), QStringLiteral("T1(S) = ") + formatPicture(roundHalfEven(t1), QStringLiteral("0.0")));
        EXPECT_NEAR(gTinAmount, amount * t1 / (t1 - 10), 1e-6);
        click(view, "Cmd_T2(1)");
        EXPECT_EQ(gTinT2, t2);
        EXPECT_EQ(frame("F_T2"), QStringLiteral("T2(S) = ") + formatPicture(roundHalfEven(t2), QStringLiteral("0.0")));
        EXPECT_LT(gAlloyAmount, alloy);
        EXPECT_NE(rig.textList(), before);
        // Measured again, the points are where the curve has them; the frames keep the
        // times of the last move.
        const QString caption = frame("F_T1");
        click(view, "Cmd_自动测量");
        EXPECT_NEAR(gTinT1, 250, 6);
        EXPECT_NEAR(gTinT2, 550, 6);
        EXPECT_EQ(frame("F_T1"), caption);
        click(view, "Cmd_T1(3)");
        click(view, "Cmd_T2(1)");
        t1 = gTinT1;
        t2 = gTinT2;
        click(view, "Cmd_Cancel");
        EXPECT_FALSE(view.isVisible());
    });
    EXPECT_EQ(gTinT1, t1);
    EXPECT_EQ(rig.exp().work.gWorkY, measured);
    const QString panel = rig.textList();
    for (const char* line : {"纯锡层(g/m^2)", "合金锡层(g/m^2)", "总镀锡量(g/m^2)"})
        EXPECT_TRUE(panel.contains(QString::fromUtf8(line))) << line << "\n" << panel.toStdString();

    // The moved points are kept: they come back with the file, and the view shows them
    // again without measuring.
    rig.steps.clear();
    EXPECT_EQ(rig.panelAfterReopening("tin2.kv8"), panel);
    EXPECT_EQ(gTinT1, t1);
    EXPECT_EQ(gTinT2, t2);
    EXPECT_TRUE(rig.steps.contains(QStringLiteral("TinMarks")));
}

} // namespace
} // namespace kvn::app::test
