// The Tafel and pitting techniques set in their dialogs (with the cell dialog and the
// open-circuit monitor) and run from the program's menus on the simulated corroding electrode,
// started by OK, by the countdown and at once; the saved files reopen with their samples.

#include "program_rig.h"

#include "core/number_text.h"
#include "sim/cell.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <cmath>
#include <vector>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

using Act = std::function<void(QWidget&)>;

// Runs a menu command that brings up modal windows one over another or one after another;
// each act plays the user in the next one that comes up.
void withModals(ProgramRig& p, const char* command, std::vector<Act> acts)
{
    std::size_t next = 0;
    QPointer<QWidget> last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &p.w, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last || next >= acts.size())
            return;
        last = modal;
        acts[next++](*modal);
        if (next == acts.size())
            watch.stop();
    });
    watch.start(0);
    p.w.runMenuCommand(QString::fromUtf8(command));
    watch.stop();
    EXPECT_EQ(next, acts.size()) << command << ": fewer modal windows than expected";
}

void tick(QWidget& dialog, const char* name, bool on)
{
    auto* b = dialog.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    b->setChecked(on);
}

void chooseRange(QWidget& dialog, const char* text)
{
    auto* c = dialog.findChild<QComboBox*>(QStringLiteral("Combo_AScale"));
    ASSERT_NE(c, nullptr);
    c->setEditText(QString::fromLatin1(text));
}

// The cell dialog that the Tafel dialog shows first, confirmed as it stands.
const Act kCellOk = [](QWidget& cell) {
    EXPECT_EQ(cell.objectName(), QStringLiteral("frmSetPara000电解池"));
    click(cell, "Cmd_Enter");
};

// The slope dE / dlog10|i| over the samples whose potential lies in [from, to].
double tafelSlope(const ProgramRig& p, double from, double to)
{
    const auto& work = const_cast<ProgramRig&>(p).exp().work;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::int32_t k = 0; k < gTechnicPara.plptwork; ++k) {
        const double e = work.gWorkX[std::size_t(k)];
        if (e < from || e > to)
            continue;
        const double l = std::log10(std::fabs(double(work.gWorkY[std::size_t(k)])));
        n += 1;
        sx += l;
        sy += e;
        sxx += l * l;
        sxy += l * e;
    }
    EXPECT_GT(n, 10) << from << " .. " << to;
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

sim::InstrumentConfig fullModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    return c;
}

struct CorrosionRig : ProgramRig {
    // A model that offers both corrosion techniques.
    explicit CorrosionRig(std::unique_ptr<sim::Cell> cell) : ProgramRig(std::move(cell), fullModel())
    {
        FileChooser::setCurrent(&chooser);
    }
    ~CorrosionRig() { FileChooser::setCurrent(nullptr); }

    // The run that the dialog asked for, to its end; the curve grew meanwhile.
    void runThrough()
    {
        ASSERT_TRUE(clock.advanceUntil([this] { return w.pub.run.f_Running; }, 5000)) << lastMessage();
        ASSERT_TRUE(clock.advanceUntil([] { return gTechnicPara.plptwork > 20; }, 60000)) << lastMessage();
        EXPECT_TRUE(w.pub.run.f_Running);
        ASSERT_TRUE(runToEnd()) << lastMessage();
        // Idle again; 101 starts from its dialog only, so its Run item stays off.
        EXPECT_EQ(w.menuAction(QStringLiteral("menu_Run"))->isEnabled(), gTechnicPara.plnumtechnic != 101);
        EXPECT_TRUE(w.menuAction(QStringLiteral("menu_SetPara"))->isEnabled());
    }
    // Save As, New, Open: the same samples and parameters.
    void reopenSame(const char* name)
    {
        const TechnicPara ran = gTechnicPara;
        const auto& work = exp().work;
        const std::vector<float> x(work.gWorkX.begin(), work.gWorkX.begin() + ran.plptwork);
        const std::vector<float> y(work.gWorkY.begin(), work.gWorkY.begin() + ran.plptwork);
        saveNewAndReopen(chooser, home.filePath(QString::fromUtf8(name)));
        ASSERT_EQ(gTechnicPara.plnumtechnic, ran.plnumtechnic) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, ran.plptwork);
        EXPECT_EQ(std::vector<float>(work.gWorkX.begin(), work.gWorkX.begin() + ran.plptwork), x);
        EXPECT_EQ(std::vector<float>(work.gWorkY.begin(), work.gWorkY.begin() + ran.plptwork), y);
        EXPECT_EQ(gTechnicPara.piEvInit, ran.piEvInit);
        EXPECT_EQ(gTechnicPara.piEvFinal, ran.piEvFinal);
        EXPECT_EQ(gTechnicPara.piRatioScan, ran.piRatioScan);
        EXPECT_EQ(gTechnicPara.piEvIncrement, ran.piEvIncrement);
        EXPECT_EQ(gTechnicPara.piIaScale, ran.piIaScale);
        EXPECT_EQ(gTechnicPara.Condition1Value, ran.Condition1Value);
        EXPECT_EQ(gTechnicPara.piMultiArer, ran.piMultiArer);
    }
    ScriptedFileChooser chooser;
};

sim::CorrosionParams electrode()
{
    sim::CorrosionParams c;
    c.ecorr = -0.45;
    c.icorr = 1e-6;
    c.ba = 0.05;
    c.bc = 0.07;
    c.ohms = 0; // the lead on the interface: no ohmic drop bends the lines
    return c;
}

TEST(CorrosionPrograms, TafelSlopesFromAnAbsoluteSweep)
{
    const sim::CorrosionParams c = electrode();
    CorrosionRig p(std::make_unique<sim::CorrosionCell>(c));
    p.chooseTechnique(101);
    withModals(p, "menu_SetPara", {kCellOk, [](QWidget& d) {
                   EXPECT_EQ(d.objectName(), QStringLiteral("frmSetPara101塔菲尔2"));
                   tick(d, "Option_toRefE", true);
                   tick(d, "Check_AutoScale", false);
                   ProgramRig::typeInto(d, {{"Text_InitEtoRefE", "-0.6"}, {"Text_FinalEtoRefE", "-0.32"},
                                            {"Text_QuietTime", "3"}, {"Text_ScanRatio", "0.005"},
                                            {"Text_SampleIncrement", "0.001"}});
                   chooseRange(d, "1e-03");
                   // The corrosion runs start from their dialog: at once, once the potential is read.
                   tick(d, "Check_MeasureOpenE", true);
                   click(d, "Command_AtOnce");
                   EXPECT_FALSE(d.isVisible()) << "not started";
               }});
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.runThrough();
    EXPECT_NEAR(gTechnicPara.plptwork, 281, 2);
    EXPECT_NEAR(tafelSlope(p, c.ecorr + 0.1, c.ecorr + 0.13), c.ba, 0.02 * c.ba);
    EXPECT_NEAR(-tafelSlope(p, c.ecorr - 0.15, c.ecorr - 0.1), c.bc, 0.02 * c.bc);
    p.reopenSame("tafel.kv8");
}

// A fixed range of the Tafel run, on the small path (1 mA) and on the large (10 mA): the
// stored current at each potential is the electrode's own, with the sign the graph settings
// give anodic current, once the sweep is 100 mV away from Ecorr (where the double layer's
// charging current is lost in the reaction's). Each current is the one read at its own
// potential: a sample read one step on would be a few per cent off, anodic high and
// cathodic low.
TEST(CorrosionPrograms, AFixedRangeTafelRunStoresTheElectrodesCurrent)
{
    for (const char* range : {"1e-03", "1e-02"}) {
        SCOPED_TRACE(range);
        const sim::CorrosionParams c = electrode();
        CorrosionRig p(std::make_unique<sim::CorrosionCell>(c));
        p.chooseTechnique(101);
        withModals(p, "menu_SetPara", {kCellOk, [range](QWidget& d) {
                       tick(d, "Option_toRefE", true);
                       tick(d, "Check_AutoScale", false);
                       ProgramRig::typeInto(d, {{"Text_InitEtoRefE", "-0.6"}, {"Text_FinalEtoRefE", "-0.32"},
                                                {"Text_QuietTime", "3"}, {"Text_ScanRatio", "0.005"},
                                                {"Text_SampleIncrement", "0.001"}});
                       chooseRange(d, range);
                       tick(d, "Check_MeasureOpenE", true);
                       click(d, "Command_AtOnce");
                   }});
        ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
        p.runThrough();
        if (HasFatalFailure())
            return;
        const auto& work = p.exp().work;
        const double sign = gTechnicPara.NumCurrentSign;
        int compared = 0;
        for (std::int32_t k = 0; k < gTechnicPara.plptwork; ++k) {
            const double e = work.gWorkX[std::size_t(k)], eta = e - c.ecorr;
            if (std::fabs(eta) < 0.1)
                continue;
            const double model = c.icorr * c.area * (std::pow(10.0, eta / c.ba) - std::pow(10.0, -eta / c.bc));
            EXPECT_NEAR(work.gWorkY[std::size_t(k)] / model, sign, 0.01) << "at " << e << " V";
            ++compared;
        }
        EXPECT_GT(compared, 60);
    }
}

TEST(CorrosionPrograms, TafelStartsAfterTheCountdownAboutTheOpenCircuit)
{
    const sim::CorrosionParams c = electrode();
    CorrosionRig p(std::make_unique<sim::CorrosionCell>(c));
    p.chooseTechnique(101);
    withModals(p, "menu_SetPara", {kCellOk, [&p](QWidget& d) {
                   tick(d, "Check_AutoScale", false);
                   ProgramRig::typeInto(d, {{"Text_InitEtoOpenE", "-0.15"}, {"Text_FinalEtoOpenE", "0.13"},
                                            {"Text_QuietTime", "3"}, {"Text_ScanRatio", "0.01"},
                                            {"Text_SampleIncrement", "0.002"}});
                   chooseRange(d, "1e-03");
                   ProgramRig::typeInto(d, {{"Text_WaitOpenE", "3"}});
                   tick(d, "Check_Timer", true);
                   EXPECT_TRUE(p.clock.advanceUntil([&d] { return !d.isVisible(); }, 30000)) << p.lastMessage();
               }});
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    EXPECT_NEAR(gTechnicPara.piEvInit, c.ecorr - 0.15, 0.003);
    EXPECT_NEAR(gTechnicPara.piEvFinal, c.ecorr + 0.13, 0.003);
    p.runThrough();
    EXPECT_NEAR(gTechnicPara.plptwork, 141, 2);
    p.reopenSame("tafel-countdown.kv8");
}

// Automatic ranging from 0.1 mA about the open circuit of the simulator's electrode: the
// host steps its range one at a time up to the 1 mA that the curve's few hundred
// microamperes need, and each step raises the run's range. The panel names that range, and
// the full-scale view at the end holds the whole curve in its decades.
TEST(CorrosionPrograms, AnAutomaticallyRangedTafelRunEndsShowingTheWholeCurve)
{
    CorrosionRig p(std::make_unique<sim::CorrosionCell>(sim::CorrosionParams{}));
    p.chooseTechnique(101);
    withModals(p, "menu_SetPara", {kCellOk, [&p](QWidget& d) {
                   ASSERT_TRUE(d.findChild<QAbstractButton*>(QStringLiteral("Check_AutoScale"))->isChecked());
                   ProgramRig::typeInto(d, {{"Text_InitEtoOpenE", "-0.15"}, {"Text_FinalEtoOpenE", "0.13"},
                                            {"Text_QuietTime", "3"}, {"Text_ScanRatio", "0.01"},
                                            {"Text_SampleIncrement", "0.002"}});
                   chooseRange(d, "1e-04");
                   ProgramRig::typeInto(d, {{"Text_WaitOpenE", "3"}});
                   tick(d, "Check_Timer", true);
                   EXPECT_TRUE(p.clock.advanceUntil([&d] { return !d.isVisible(); }, 30000)) << p.lastMessage();
               }});
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.runThrough();
    const auto& work = p.exp().work;
    float largest = 0;
    for (std::int32_t k = 0; k < gTechnicPara.plptwork; ++k)
        largest = std::max(largest, std::fabs(work.gWorkY[std::size_t(k)]));
    ASSERT_GT(largest, 1e-4f) << "the curve leaves the start range";
    EXPECT_GE(gTechnicPara.piIaScale, largest);
    EXPECT_TRUE(p.textList().contains(QStringLiteral("电流量程(A) = 1.0E-03"))) << p.textList().toStdString();
    const ViewWindow& v = p.view();
    EXPECT_GE(v.mDispYCenter + v.mDispYScale / 2, std::log10(largest)) << "the top of the view";
}

// The Tafel analysis of a run on the simulator's corroding electrode: windows typed 100 to
// 250 mV from Eo give both slopes within 5 % and the corrosion current within 10 % of the
// electrode's.
TEST(CorrosionPrograms, TheTafelFitOfARunGivesTheElectrodesSlopesAndCurrent)
{
    const sim::CorrosionParams c = electrode();
    CorrosionRig p(std::make_unique<sim::CorrosionCell>(c));
    p.chooseTechnique(101);
    withModals(p, "menu_SetPara", {kCellOk, [&p](QWidget& d) {
                   ProgramRig::typeInto(d, {{"Text_InitEtoOpenE", "-0.27"}, {"Text_FinalEtoOpenE", "0.27"},
                                            {"Text_QuietTime", "3"}, {"Text_ScanRatio", "0.005"},
                                            {"Text_SampleIncrement", "0.001"}});
                   chooseRange(d, "1e-03");
                   ProgramRig::typeInto(d, {{"Text_WaitOpenE", "3"}});
                   tick(d, "Check_Timer", true);
                   EXPECT_TRUE(p.clock.advanceUntil([&d] { return !d.isVisible(); }, 30000)) << p.lastMessage();
               }});
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.runThrough();
    if (HasFatalFailure())
        return;
    const auto box = [&p](const char* name) { return qobject_cast<QLineEdit*>(p.w.control(QString::fromUtf8(name))); };
    const auto button = [&p](const char* name, int index = 0) {
        return qobject_cast<QAbstractButton*>(p.w.control(QString::fromUtf8(name), index));
    };
    const auto type = [&box](const char* name, const char* text) {
        QLineEdit* b = box(name);
        ASSERT_NE(b, nullptr) << name;
        b->setFocus();
        b->selectAll();
        b->insert(QString::fromLatin1(text));
    };
    const auto result = [&p](const char* label) {
        const QString text = p.textList(), name = QString::fromUtf8(label);
        const int at = text.indexOf(name);
        return at < 0 ? NAN : readValueText(text.mid(at + name.size()).section(QLatin1Char('\r'), 0, 0));
    };
    p.w.runMenuCommand(QStringLiteral("menu_MeasureData"));
    ASSERT_NE(button("Cmd_TafelExe"), nullptr);
    button("Option_Tafel", 1)->click();
    type("Text_TafelEcMin", "0.1");
    type("Text_TafelEcMax", "0.25");
    button("Cmd_TafelExe")->click();
    button("Option_Tafel", 2)->click();
    type("Text_TafelEaMin", "0.1");
    type("Text_TafelEaMax", "0.25");
    button("Cmd_TafelExe")->click();
    // The double layer's charging current moves the first sign change a few millivolts.
    EXPECT_NEAR(result("Eo(V) = "), c.ecorr, 0.005) << p.textList().toStdString();
    EXPECT_NEAR(result("bc(V/dec) = "), c.bc, 0.05 * c.bc);
    EXPECT_NEAR(result("ba(V/dec) = "), c.ba, 0.05 * c.ba);
    EXPECT_NEAR(result("Ic(A/cm^2) = "), c.icorr, 0.1 * c.icorr);
    EXPECT_NEAR(result("Ia(A/cm^2) = "), c.icorr, 0.1 * c.icorr);
}

TEST(CorrosionPrograms, PittingStartsAtOnceAndStopsAtTheDensity)
{
    sim::PittingParams pit;
    pit.relativeNoise = 0.02;
    CorrosionRig p(std::make_unique<sim::PittingCell>(pit));
    p.chooseTechnique(106);
    withModals(p, "menu_SetPara", {[](QWidget& d) {
                   EXPECT_EQ(d.objectName(), QStringLiteral("frmSetPara106点蚀电位"));
                   tick(d, "Option_toRefE", true);
                   tick(d, "Check_AutoScale", false);
                   ProgramRig::typeInto(d, {{"Text_InitEtoRefE", "0.1"}, {"Text_FinalEtoRefE", "0.6"},
                                            {"Text_QuietTime", "5"}, {"Text_ScanRatio", "0.01"},
                                            {"Text_SampleIncrement", "0.001"}, {"Text_电极面积", "2"},
                                            {"Text_终止实验条件", "0.0004"}});
                   chooseRange(d, "1e-02");
                   tick(d, "Check_MeasureOpenE", true);
                   click(d, "Command_AtOnce");
                   EXPECT_FALSE(d.isVisible()) << "not started";
               }});
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.runThrough();
    const auto& work = p.exp().work;
    const std::int32_t n = gTechnicPara.plptwork;
    ASSERT_GT(n, 100);
    // Ended by the density, a few millivolts past the breakdown, long before the final potential.
    EXPECT_GT(std::fabs(work.gWorkY[std::size_t(n - 1)]) / 2, 0.0004f);
    EXPECT_LT(std::fabs(work.gWorkY[std::size_t(n - 2)]) / 2, 0.0004f * 1.01f);
    EXPECT_NEAR(work.gWorkX[std::size_t(n - 1)], pit.breakdown + 0.008, 0.004);
    p.reopenSame("pitting.kv8");
}

// Red pixels of a picture as it is drawn now.
int redPixels(QWidget& picture)
{
    const QImage image = picture.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(255, 0, 0);
    return n;
}

// Before a Tafel or pitting run the user watches the open circuit settle in the dialog: the
// monitor draws its drift trace beside a ±10 mV scale, with the potential, the threshold of
// the stable start and the choice of the limits' reference each under its caption.
TEST(CorrosionPrograms, TheDialogsMonitorDrawsTheOpenCircuitDriftBesideItsScale)
{
    for (const int code : {101, 106}) {
        SCOPED_TRACE(code);
        CorrosionRig p(std::make_unique<sim::CorrosionCell>(electrode()));
        p.chooseTechnique(code);
        const auto look = [&p, code](QWidget& d) {
            const auto label = [&d](const char* name) {
                auto* l = d.findChild<QLabel*>(QString::fromUtf8(name));
                return l ? l->text() : QStringLiteral("<none>");
            };
            const std::pair<const char*, const char*> captions[] = {
                {"Label_P10mV", "10"}, {"Label_P5mV", "  5"}, {"Label_0mV", "  0"}, {"Label_M5mV", " -5"},
                {"Label_M10mV", "-10"}, {"Label_OpenE", "开路电位(V)"}, {"Label_toOpenE", "相对于开路电位"},
                {"Label_toRefE", "相对于参比电极电位"}, {"Label_dOpenE0", "60秒电位变化量"}};
            for (const auto& [name, caption] : captions)
                EXPECT_EQ(label(name), QString::fromUtf8(caption)) << name;
            if (code == 101) {
                EXPECT_EQ(label("Label_dOpenE"), QStringLiteral("60秒电位变化量 <"));
            }
            QWidget* trace = d.findChild<QWidget*>(QStringLiteral("P_dOpenE"));
            ASSERT_NE(trace, nullptr);
            ASSERT_TRUE(trace->isVisibleTo(&d));
            // The scale from +10 at the top to -10 at the bottom, left of the trace, the three
            // between at a quarter, a half and three quarters of the way.
            std::vector<int> tops;
            for (const char* name : {"Label_P10mV", "Label_P5mV", "Label_0mV", "Label_M5mV", "Label_M10mV"}) {
                const QWidget* l = d.findChild<QWidget*>(QString::fromUtf8(name));
                ASSERT_NE(l, nullptr) << name;
                const QPoint at = l->mapTo(&d, QPoint(l->width(), 0));
                EXPECT_LE(at.x(), trace->mapTo(&d, QPoint(0, 0)).x()) << name;
                tops.push_back(at.y());
            }
            ASSERT_GT(tops[4], tops[0]);
            for (int k = 1; k < 4; ++k)
                EXPECT_NEAR(tops[std::size_t(k)] - tops[0], k * (tops[4] - tops[0]) / 4.0, 2) << k;
            EXPECT_EQ(redPixels(*trace), 0);
            tick(d, "Check_MeasureOpenE", true);
            p.clock.advance(5500);
            EXPECT_GT(redPixels(*trace), 5) << p.lastMessage();
            EXPECT_TRUE(label("Label_dOpenE0").contains(QStringLiteral("秒电位变化量 = "))) << label("Label_dOpenE0").toStdString();
        };
        const Act watch = [&look](QWidget& d) {
            look(d);
            click(d, "Cmd_Cancel");
        };
        if (code == 101)
            withModals(p, "menu_SetPara", {kCellOk, watch});
        else
            withModals(p, "menu_SetPara", {watch});
    }
}

// The ring scan turns where the anodic density passes its limit and stops where the reverse
// scan's density passes the cathodic one.
TEST(CorrosionPrograms, RingScanTurnsAtTheAnodicLimitAndStopsAtTheCathodic)
{
    const sim::CorrosionParams c = electrode();
    CorrosionRig p(std::make_unique<sim::CorrosionCell>(c));
    p.chooseTechnique(15);
    p.withModal(QStringLiteral("menu_SetPara"), [](QWidget& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmSetPara015动电位扫描Iv"));
        tick(d, "Check_自动量程", false);
        ProgramRig::typeInto(d, {{1, "0"}, {2, "-0.6"}, {3, "2"}, {4, "0.01"}, {5, "0.001"}});
        chooseRange(d, "1e-03");
        ProgramRig::typeInto(d, {{"Text_阳极限流", "0.0008"}, {"Text_阴极限流", "-0.0001"}});
        tick(d, "Option_阳极控制(2)", true);
        tick(d, "Option_阴极控制(1)", true);
        click(d, "Cmd_Enter");
        EXPECT_FALSE(d.isVisible()) << "refused";
    });
    ASSERT_EQ(gParaState, ParaConfirmed) << p.lastMessage();
    p.w.runMenuCommand(QStringLiteral("menu_Run"));
    p.runThrough();
    const auto& work = p.exp().work;
    const std::int32_t n = gTechnicPara.plptwork;
    ASSERT_GT(n, 100);
    std::size_t top = 0;
    for (std::size_t k = 0; k < std::size_t(n); ++k)
        if (work.gWorkX[k] > work.gWorkX[top])
            top = k;
    // Where the anodic line reaches 0.0008 A/cm², and where the cathodic one reaches 0.0001.
    EXPECT_NEAR(work.gWorkX[top], c.ecorr + c.ba * std::log10(0.0008 / c.icorr), 0.01);
    EXPECT_GT(work.gWorkY[top], 0.0007f);
    EXPECT_LT(std::size_t(n) - 1, 2 * top) << "the reverse segment ended early";
    EXPECT_NEAR(work.gWorkX[std::size_t(n - 1)], c.ecorr - c.bc * std::log10(0.0001 / c.icorr), 0.01);
    EXPECT_LT(work.gWorkY[std::size_t(n - 1)], -0.0001f);
    p.reopenSame("ring.kv8");
}

} // namespace
