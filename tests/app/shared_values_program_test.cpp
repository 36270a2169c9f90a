// Values that one subsystem sets and another shows, followed through the running program:
// what the user chooses in one window reaches the graph, the panel and the view.

#include "program_rig.h"

#include "analysis/capacitor_properties.h"
#include "analysis/peak_window.h"
#include "plot/plot_engine.h"
#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "plot/plot_surface.h"
#include "app/settings/graph_settings.h"
#include "app/settings/settings_windows.h"
#include "app/technique_wiring.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/steps/resistance_dialogs.h"
#include "technique/parameter_panel.h"
#include "sim/cell.h"

#include <QComboBox>
#include <QRadioButton>

#include <cmath>

namespace kvn::app::test {
namespace {


void clickOption(QWidget& window, const QString& name)
{
    auto* option = window.findChild<QRadioButton*>(name);
    ASSERT_NE(option, nullptr) << name.toStdString();
    option->click();
}

// The 181 curve has the current on X ("X -- 电流" is selected at start), and its title says
// so; the view's other choice puts the time on X and its title.
TEST(SharedValuesProgram, TheCurrentScanTitlesTheAxisItShows)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(500.0));
    p.chooseTechnique(181);
    p.confirmParameters({}, {{"Text_起始电流", "-0.001"}, {"Text_终止电流", "0.001"}, {"Text_扫描速率", "0.01"},
                             {"Text_采样周期", "0.01"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(p.plot.state().mXUnitText, QStringLiteral("A")) << "电流：I(...)";

    p.w.runMenuCommand(QStringLiteral("menu_选相显示"));
    QWidget* view = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("Frm_显示181电流扫描"))
            view = top;
    ASSERT_NE(view, nullptr);
    clickOption(*view, QStringLiteral("Option_显示电流(0)"));
    EXPECT_EQ(p.plot.state().mXUnitText, QStringLiteral("S")) << "时间：t( S)";
    clickOption(*view, QStringLiteral("Option_显示电流(1)"));
    EXPECT_EQ(p.plot.state().mXUnitText, QStringLiteral("A"));

    // Left on time, the view is closed by the next run, whose curve has the current on X.
    clickOption(*view, QStringLiteral("Option_显示电流(0)"));
    p.messages.answers.push_back(MsgAnswer::No); // the first ramp is not kept
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(p.plot.state().mXUnitText, QStringLiteral("A"));
}

// The two capacitance areas of a scan that goes positive first: the first (the positive-going
// half) is shaded blue, the second green, whichever half is measured from the resting side.
TEST(SharedValuesProgram, TheCapacitanceAreasTakeTheirColoursFromTheScanDirection)
{
    ProgramRig p(std::make_unique<sim::RcCell>(100.0, 1e-4));
    ScriptedFileChooser chooser;
    FileChooser::setCurrent(&chooser);
    p.runCyclicVoltammogram();
    const auto& potential = p.exp().work.gWorkPotential;
    ASSERT_GT(potential.size(), 5u);
    ASSERT_GT(potential[5], potential[3]) << "the example scan goes positive first";

    p.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    QWidget* win = p.w.windows.window(analysis::kPeakWindowForm);
    ASSERT_NE(win, nullptr);
    QTimer::singleShot(0, win, [] {
        if (QWidget* d = QApplication::activeModalWidget())
            click(*d, "Cmd_确定");
    });
    clickOption(*win, QStringLiteral("Option_测峰或电容(1)"));
    clickOption(*win, QStringLiteral("Option_解算电容(1)"));
    auto* shade = win->findChild<QCheckBox*>(QStringLiteral("Check_显示面积"));
    ASSERT_NE(shade, nullptr);
    shade->click();
    ASSERT_EQ(p.plot.state().m绘电容面模式, 2);

    // Halfway between the zero line and the curve, in the middle of each area, the graph
    // shows that area's shade.
    const MeasureResults& r = p.plot.inputs().results;
    const auto& work = p.exp().work;
    const PlotSurface& P1 = p.plot.surfaces().P1;
    const QImage image = P1.image();
    const auto shadeAt = [&](std::int32_t from, std::int32_t to) -> QRgb {
        const std::int64_t last = static_cast<std::int64_t>(work.gWorkX.size()) - 1;
        const std::int64_t i = (std::clamp<std::int64_t>(from, 0, last) + std::clamp<std::int64_t>(to, 0, last)) / 2;
        const double x = work.gWorkX[static_cast<std::size_t>(i)], y = work.gWorkY[static_cast<std::size_t>(i)];
        const int px = static_cast<int>(P1.pixelX(x));
        const int py = static_cast<int>((P1.pixelY(0) + P1.pixelY(y)) / 2);
        EXPECT_GT(std::abs(P1.pixelY(y) - P1.pixelY(0)), 4) << "sample " << i << " lies on the zero line";
        return image.valid(px, py) ? image.pixel(px, py) : QRgb(0);
    };
    const QRgb first = shadeAt(r.areas.m绘电容面起点0, r.areas.m绘电容面终点0);
    const QRgb second = shadeAt(r.areas.m绘电容面起点1, r.areas.m绘电容面终点1);
    EXPECT_GT(qBlue(first), qGreen(first) + 40) << "the positive-going area is blue: " << std::hex << first;
    EXPECT_GT(qGreen(second), qBlue(second) + 40) << "the negative-going area is green: " << std::hex << second;
    FileChooser::setCurrent(nullptr);
}

// The detector's gain, filter and bias chosen in the 251 dialog are the panel's lines.
TEST(SharedValuesProgram, TheLuminescencePanelShowsTheDetectorSettings)
{
    ProgramRig p(sim::InstrumentConfig{}, {}, true);
    p.chooseLuminescence();
    struct Choice {
        int gain, filter, bias;
        const char *gainText, *filterText, *biasText;
    };
    for (const Choice& c : {Choice{3, 3, 3, "10", "100", "300"}, Choice{7, 0, 11, "50", "1", "1100"}}) {
        p.withModal(QStringLiteral("menu_SetPara"), [&c](QWidget& dialog) {
            clickOption(dialog, QStringLiteral("Option_放大倍数(%1)").arg(c.gain));
            clickOption(dialog, QStringLiteral("Option_滤波频率(%1)").arg(c.filter));
            clickOption(dialog, QStringLiteral("Option_偏置电压(%1)").arg(c.bias));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        const QString panel = p.textList();
        EXPECT_TRUE(panel.contains(QStringLiteral("放大倍数 = ") + QString::fromLatin1(c.gainText) + QLatin1Char('\n')))
            << panel.toStdString();
        EXPECT_TRUE(panel.contains(QStringLiteral("滤波频率(Hz) = ") + QString::fromLatin1(c.filterText) + QLatin1Char('\n')))
            << panel.toStdString();
        EXPECT_TRUE(panel.contains(QStringLiteral("偏置电压(V) = ") + QString::fromLatin1(c.biasText) + QLatin1Char('\n')))
            << panel.toStdString();
    }
}

// While a 251 run goes on, its second plot P2 draws the light the detector delivers, batch
// by batch, not only at the repaint after the run.
TEST(SharedValuesProgram, TheLightTraceGrowsWhileTheLuminescenceRunGoesOn)
{
    ProgramRig p(sim::InstrumentConfig{}, {}, true);
    p.chooseLuminescence();
    p.confirmParameters({{1, "0"}, {5, "0.5"}, {6, "0.01"}, {7, "2"}});
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
    const auto redPixels = [&p] {
        const QImage image = p.plot.surfaces().P2.image();
        const QRgb red = qRgb(255, 0, 0);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (red & 0xffffff) ? 1 : 0;
        return n;
    };
    // A quarter of the sweep (two segments of 100 samples at 50 a second).
    ASSERT_TRUE(p.clock.advanceUntil([&p] { return gTechnicPara.plptwork >= 60; }, 60000)) << p.lastMessage();
    ASSERT_TRUE(p.w.pub.run.f_Running);
    EXPECT_GT(p.plot.state().mPtPlotted2, 20);
    const int early = redPixels();
    EXPECT_GT(early, 10) << "P2 shows the light during the run";
    ASSERT_TRUE(p.clock.advanceUntil([&p] { return gTechnicPara.plptwork >= 150; }, 60000)) << p.lastMessage();
    ASSERT_TRUE(p.w.pub.run.f_Running);
    EXPECT_GT(redPixels(), early) << "and grows with it";
    ASSERT_TRUE(p.runToEnd());
}

// A model that offers the battery and resistance techniques.
sim::InstrumentConfig batteryModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    c.version = 5;
    return c;
}

// The Y range the view window is set to (the graph adds its margins around it).
std::pair<double, double> shownY(ProgramRig& p)
{
    const ViewWindow& v = p.view();
    return {double(v.mDispYCenter) - v.mDispYScale / 2, double(v.mDispYCenter) + v.mDispYScale / 2};
}

// "测阻波形图" of the resistance dialogs shows only after the engineering switch; ticked,
// the run's graph is the excitation's voltage: titled so, fitted without the resistance's
// anchor at 0, and "全量程显示" shows the voltage range.
TEST(SharedValuesProgram, TheResistanceWaveformIsAVoltageGraphBehindTheEngineeringSwitch)
{
    ProgramRig p(std::make_unique<sim::ResistorCell>(500.0), batteryModel());
    p.chooseTechnique(271);
    const auto waveBox = [](QWidget& dialog) {
        return dialog.findChild<QCheckBox*>(QStringLiteral("Check_测阻波形图"));
    };
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
        ASSERT_NE(waveBox(dialog), nullptr);
        EXPECT_FALSE(waveBox(dialog)->isVisible()) << "hidden from the ordinary user";
        click(dialog, "Cmd_Cancel");
    });

    // Each of the four dialogs, by its model, before and after the switch.
    const auto wavesShown = [&p] {
        std::vector<bool> shown;
        for (const dialogs::DialogDesc* d : dialogs::resistanceDialogs())
            shown.push_back(p.program.technique().dialogs().model(QString::fromUtf8(d->formName))->visible(
                QStringLiteral("Check_测阻波形图")));
        return shown;
    };
    EXPECT_EQ(wavesShown(), std::vector<bool>(4, false));

    // The code word in FG's X title, then four clicks on "Y×1000".
    GraphSettingsStore& fg = p.program.settings().FG;
    fg.options.Text_XTitle = QStringLiteral("kvnPotential / V");
    for (int i = 0; i < 4; ++i)
        fg.setY1000(!fg.options.Check_Y1000);
    ASSERT_TRUE(p.program.settings().settings.gf_EngineerMode);
    EXPECT_EQ(wavesShown(), std::vector<bool>(4, true));

    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
        ASSERT_NE(waveBox(dialog), nullptr);
        EXPECT_TRUE(waveBox(dialog)->isVisible()) << "shown by the engineering switch";
        clickOption(dialog, QStringLiteral("Option_IR(6)"));
        ProgramRig::typeInto(dialog, {{"Text_预热时间", "0.05"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "4"},
                                      {"Check_测阻波形图", "1"}});
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(p.plot.state().mYUnitText, QStringLiteral("V")) << "电压：U (V), not 电阻：R (Ω)";
    // 1 mA through 500 Ω both ways: the waveform swings ±0.5 V.
    const auto [fitLow, fitHigh] = shownY(p);
    EXPECT_LT(fitLow, -0.4);
    EXPECT_GT(fitHigh, 0.4);
    p.w.runMenuCommand(QStringLiteral("menu_ZoomScale"));
    const auto [low, high] = shownY(p);
    EXPECT_NEAR(low, -gTechnicPara.EvScale, 1e-6);
    EXPECT_NEAR(high, gTechnicPara.EvScale, 1e-6);

    // Unticked again, the same run is the resistance's graph.
    p.withModal(QStringLiteral("menu_SetPara"), [&](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{"Check_测阻波形图", "0"}});
        click(dialog, "Cmd_Enter");
    });
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
    EXPECT_EQ(p.plot.state().mYUnitText, QStringLiteral("Ohm"));
}

// The number a panel line "label value" shows, or NaN when the panel has no such line.
double panelNumber(const QString& panel, const char* label)
{
    const QString head = QString::fromUtf8(label);
    for (const QString& line : panel.split(QLatin1Char('\n')))
        if (line.startsWith(head)) {
            bool ok = false;
            const double v = line.mid(head.size()).trimmed().toDouble(&ok);
            return ok ? v : std::nan("");
        }
    return std::nan("");
}

// The stage results of a battery run, and of a battery file opened again, are the panel's
// lines: a constant-current stage holds I·t/3600 of its time (the clock counts whole
// seconds, the samples half ones), the constant-voltage stage what lies between its start
// and end currents, the total their sum.
TEST(SharedValuesProgram, TheBatteryResultsAreThePanelsLines)
{
    struct Row {
        int code;
        std::vector<std::pair<const char*, const char*>> entries;
        std::vector<const char*> lines;
        double current;       // the constant-current stage's, A
        const char* timeLine; // its actual time; none: the curve's time span
        bool staged;          // the constant-voltage stage and the total follow
    };
    const Row rows[] = {
        {151,
         {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "10"}, {"Text_LimEofInput", "3.62"}},
         {"恒流电量(AH) = 0.000001"},
         0.001,
         nullptr,
         false},
        {155,
         {{"Text_BatteryCapacity", "0.00005"}, {"Text_ULack", "3"}, {"Text_UMax", "3.65"}, {"Text_UFloat", "3.7"},
          {"Text_ICRofInput0", "0"}, {"Text_TimeOfInput0", "0"}, {"Text_ICRofInput1", "20"},
          {"Text_TimeOfInput1", "60"}, {"Text_ICRofInput3", "10"}, {"Text_TimeOfInput3", "10"},
          {"Text_ICRofInput5", "2"}, {"Text_TimeOfInput5", "5"}},
         {"恒流电量(AH) = ", "恒压电量(AH) = ", "涓流电量(AH) = ", "总充电量(AH) = ", "恒流充电实际时间(S) = ",
          "恒压充电实际时间(S) = ", "涓流充电实际时间(S) = "},
         0.001, // 20 C of 0.05 mAh
         "恒流充电实际时间(S) = ",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ProgramRig p(std::make_unique<sim::BatteryCell>(sim::quickBattery()), batteryModel());
        ScriptedFileChooser chooser;
        FileChooser::setCurrent(&chooser);
        p.chooseTechnique(row.code);
        p.withModal(QStringLiteral("menu_SetPara"), [&row](QWidget& dialog) {
            for (const auto& [name, text] : row.entries)
                ProgramRig::typeInto(dialog, {{name, text}});
            ProgramRig::typeInto(dialog, {{"Text_SamplePeriod", "0.5"}});
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Combo_VScale"));
            ASSERT_NE(combo, nullptr);
            combo->setEditText(QStringLiteral("5.0"));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        const auto expectLines = [&row, &p](const QString& panel, const char* when) {
            for (const char* line : row.lines)
                EXPECT_TRUE(panel.contains(QString::fromUtf8(line))) << when << ": " << line << "\n"
                                                                     << panel.toStdString();
            const auto& x = p.exp().work.gWorkX;
            const std::int32_t n = gTechnicPara.plptwork;
            const double seconds = row.timeLine ? panelNumber(panel, row.timeLine)
                                   : n > 0 && std::size_t(n) <= x.size() ? double(x[std::size_t(n - 1)])
                                                                          : std::nan("");
            const double charge = panelNumber(panel, "恒流电量(AH) = ");
            EXPECT_GT(seconds, 1) << when << "\n" << panel.toStdString();
            EXPECT_NEAR(charge * 3600 / row.current, seconds, 1.0) << when << "\n" << panel.toStdString();
            if (!row.staged)
                return;
            // Constant voltage from the constant current down to its end current, 0.5 mA.
            const double held = panelNumber(panel, "恒压电量(AH) = ") * 3600;
            const double heldSeconds = panelNumber(panel, "恒压充电实际时间(S) = ");
            EXPECT_GT(held, 0.0005 * (heldSeconds - 1)) << when;
            EXPECT_LT(held, row.current * (heldSeconds + 1)) << when;
            const double sum = charge + held / 3600 + panelNumber(panel, "涓流电量(AH) = ");
            EXPECT_NEAR(panelNumber(panel, "总充电量(AH) = "), sum, 0.5e-6) << when; // six decimals shown
        };
        const QString ran = p.textList();
        expectLines(ran, "after the run");
        p.saveNewAndReopen(chooser, p.home.filePath(QStringLiteral("battery.kv8")));
        ASSERT_EQ(gTechnicPara.plnumtechnic, row.code) << p.lastMessage();
        const QString reopened = p.textList();
        expectLines(reopened, "reopened");
        std::vector<const char*> numbers{"恒流电量(AH) = "};
        if (row.staged)
            numbers.insert(numbers.end(), {"恒压电量(AH) = ", "涓流电量(AH) = ", "总充电量(AH) = "});
        for (const char* label : numbers)
            EXPECT_EQ(panelNumber(reopened, label), panelNumber(ran, label)) << label;
        FileChooser::setCurrent(nullptr);
    }
}

// 153 and 161 past three cycles: after every batch the live view starts at the first of the
// cycles the acquisition shows, the last m显示循环数 of them (153 fits at every cycle start,
// 161 when its samples pass the window's right edge, so it may start one cycle earlier). The
// 161 panel's remaining time counts against the cycles the run set, not an earlier run's.
TEST(SharedValuesProgram, TheCyclingViewFollowsTheLastCyclesOfTheRun)
{
    struct Row {
        int code;
        std::vector<std::pair<const char*, const char*>> entries;
        bool rcCell;
        int lag; // cycles the fit may trail the cycles shown
    };
    const Row rows[] = {
        {153,
         {{"Text_IofInput", "0.001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"},
          {"Text_LimEofInput", "4.5"}, {"Text_IofOutput", "0.001"}, {"Text_TimeOfOutput", "2"},
          {"Text_TimeAfterOutput", "1"}, {"Text_LimEofOutput", "2"}, {"Text_NumSegment", "5"},
          {"Text_SamplePeriod", "0.5"}},
         false,
         0},
        // 1 mA between 1 V and 0.2 V on 100 Ω and 10 mF.
        {161,
         {{"Text_充电电流率(0)", "0.001"}, {"Text_放电电流率(0)", "0.001"}, {"Text_LimEofInput", "1"},
          {"Text_LimEofOutput", "0.2"}, {"Text_NumSegment", "5"}, {"Text_SamplePeriod", "0.05"}},
         true,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::unique_ptr<sim::Cell> cell;
        if (row.rcCell)
            cell = std::make_unique<sim::RcCell>(100.0, 0.01);
        else
            cell = std::make_unique<sim::BatteryCell>(sim::quickBattery());
        ProgramRig p(std::move(cell), batteryModel());
        // An earlier run's estimate, which this run's start replaces.
        p.program.technique().panel().mEstimatedCycles = 1;
        p.chooseTechnique(row.code);
        p.withModal(QStringLiteral("menu_SetPara"), [&row](QWidget& dialog) {
            for (const auto& [name, text] : row.entries)
                ProgramRig::typeInto(dialog, {{name, text}});
            if (auto* combo = childOf<QComboBox>(dialog, "Combo_VScale"))
                combo->setEditText(QString::fromLatin1(row.rcCell ? "2.0" : "5.0"));
            click(dialog, "Cmd_Enter");
        });
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.w.runMenuCommand(QStringLiteral("menu_Run"));
        ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
        const ShownCycles& shown = p.exp().acq.shown;
        // Every text the panel shows while the run goes on.
        QStringList remainingTimes;
        auto* list = qobject_cast<QPlainTextEdit*>(p.w.control(QStringLiteral("Text_List")));
        ASSERT_NE(list, nullptr);
        const QMetaObject::Connection watch = QObject::connect(list, &QPlainTextEdit::textChanged, [&] {
            const QString text = list->toPlainText();
            if (text.contains(QStringLiteral("剩余时间 = ")))
                remainingTimes << text.section(QStringLiteral("剩余时间 = "), 1).section(QLatin1Char('\n'), 0, 0);
        });
        int checked = 0;
        while (p.w.pub.run.f_Running) {
            const std::int32_t before = shown.mPt当前循环;
            if (!p.clock.advanceUntil([&] { return shown.mPt当前循环 != before || !p.w.pub.run.f_Running; }, 120000))
                break;
            p.clock.advanceUntil([] { return false; }, 300); // the next batches
            if (!p.w.pub.run.f_Running)
                break;
            SCOPED_TRACE(shown.mPt当前循环);
            if (shown.mPt当前循环 < 3)
                continue;
            EXPECT_EQ(shown.mPt起始循环, shown.mPt当前循环 - shown.m显示循环数 + 1);
            const std::int32_t fitFirst = p.plot.state().mFitFirstCycle;
            EXPECT_LE(fitFirst, shown.mPt起始循环);
            EXPECT_GE(fitFirst, shown.mPt起始循环 - row.lag) << "the view starts at the first cycle shown";
            ++checked;
        }
        EXPECT_GE(checked, 2);
        ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        QObject::disconnect(watch);
        if (row.code == 161) {
            EXPECT_TRUE(remainingTimes.contains(QStringLiteral("未知")));
            EXPECT_GT(remainingTimes.size(), 2);
            for (const QString& t : remainingTimes)
                EXPECT_FALSE(t.contains(QLatin1Char('-'))) << t.toStdString();

            // The next run's panel counts its own cycles from 0 once its set-up has reset them.
            ASSERT_GT(shown.mPt当前循环, 2);
            QStringList counts;
            const QMetaObject::Connection count = QObject::connect(list, &QPlainTextEdit::textChanged, [&] {
                const QString text = list->toPlainText();
                if (text.contains(QStringLiteral("已采循环圈数 = ")))
                    counts << text.section(QStringLiteral("已采循环圈数 = "), 1).section(QLatin1Char('\n'), 0, 0);
            });
            p.messages.answers.push_back(MsgAnswer::No); // the first run is not kept
            p.w.runMenuCommand(QStringLiteral("menu_Run"));
            ASSERT_TRUE(p.w.pub.run.f_Running) << p.lastMessage();
            ASSERT_TRUE(p.clock.advanceUntil([&] { return counts.contains(QStringLiteral("1")); }, 60000));
            QObject::disconnect(count);
            const qsizetype zero = counts.indexOf(QStringLiteral("0"));
            EXPECT_GE(zero, 0) << counts.join(QLatin1Char(' ')).toStdString();
            EXPECT_LT(zero, counts.indexOf(QStringLiteral("1"))) << counts.join(QLatin1Char(' ')).toStdString();
            ASSERT_TRUE(p.runToEnd()) << p.lastMessage();
        }
    }
}

} // namespace
} // namespace kvn::app::test
