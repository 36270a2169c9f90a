/*
 * Runs the Tafel and pitting dialogs, the run options their registry reports and the cylinder area
 * calculator against a fake host, a steady instrument and a virtual clock. A Corrosion object
 * opens one dialog, types into its fields and clicks its buttons by name. Results are read from
 * gTechnicPara, gParaDialogOK, the host's record and the last message. The two dialogs share many
 * rules but differ in floors, stop condition and child dialogs. The clock and the parameters are
 * global, so each dialog must be gone before its clock is removed.
 */
#include "dialogs/steps/corrosion_dialogs.h"

#include "core/virtual_clock.h"
#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/steps/area_calculator.h"
#include "dialogs/steps/cell_dialog.h"
#include "dialogs/steps/ocp_monitor.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// A steady cell at 0 V for the monitor.
struct SteadyInstrument : OcpInstrument {
    // The zero offset is handed out by reference below, so it needs storage that lives as long as
    // the instrument.
    std::int32_t zero = 0;
    void SendASetA(const std::array<std::uint8_t, 8>&) override {}
    void SendASetB(const std::array<std::uint8_t, 8>&) override {}
    void WaitTicks(int) override {}
    Read readFourWords(std::array<std::uint16_t, 4>& w) override
    {
        // 32768 is the middle of the 16-bit span and stands for 0 V here. With an open circuit of
        // 0 V, potentials against the reference equal those against the open circuit.
        w = {32768, 32768, 32768, 32768};
        return Read::Words;
    }
    std::int32_t& gVadZero() override { return zero; }
    void showVadZero(const QString&) override {}
};

// A host whose child dialogs can act. The base class records the name first, then onChild does
// what a user would do in the child, such as changing the area, before control returns to the
// parent dialog.
struct CorrosionHost : FakeDialogHost {
    SteadyInstrument inst;
    std::function<void(const QString&)> onChild;
    OcpInstrument* ocpInstrument() override { return &inst; }
    void showChildDialog(const QString& name) override
    {
        FakeDialogHost::showChildDialog(name);
        if (onChild)
            onChild(name);
    }
};

// One opened dialog with its surroundings. The model is held by pointer so that it can be built
// after the clock and the technique are set, and destroyed before the clock is removed.
struct Corrosion {
    DialogWorld world;
    VirtualClock clock;
    CorrosionHost host;
    std::unique_ptr<ParamDialogModel> m;
    int hidden = 0;
    explicit Corrosion(int code)
    {
        // The clock and the technique code must be in place before the model is made and
        // activated. Code 101 selects the Tafel dialog, any other code the pitting dialog.
        Clock::setCurrent(&clock);
        gTechnicPara.plnumtechnic = code;
        m = std::make_unique<ParamDialogModel>(code == 101 ? tafelDialog() : pittingDialog(), host);
        m->onHide = [this] { ++hidden; };
        m->activate();
    }
    ~Corrosion()
    {
        // Destroyed by hand, because members would otherwise go after this body has run, with the
        // clock already cleared.
        m.reset();
        Clock::setCurrent(nullptr);
    }
    void type(const char* box, const char* text) { m->setText(QString::fromUtf8(box), QString::fromUtf8(text)); }
    void typeField(const char* box, const char* text)
    {
        // Goes through the field description and its index, not the plain box text as type does. A
        // box name that matches no field types nothing and raises no failure here.
        for (const FieldDesc& f : m->desc().fields)
            if (QString::fromUtf8(f.box) == QString::fromUtf8(box))
                m->setFieldText(f.index, QString::fromUtf8(text));
    }
    QString text(const char* box) const { return m->text(QString::fromUtf8(box)); }
    QString lastMessage() const { return world.messages.shown.empty() ? QString() : world.messages.shown.back().text; }
    FieldIndex indexOf(const char* box) const
    {
        for (const FieldDesc& f : m->desc().fields)
            if (QString::fromUtf8(f.box) == QString::fromUtf8(box))
                return f.index;
        // -1 means that no field has this box.
        return -1;
    }
};

TEST(TafelDialog, ActivationShowsTheExampleAndTheCellOnce)
{
    Corrosion d(101);
    EXPECT_EQ(d.text("Text_InitEtoOpenE"), QStringLiteral("-0.200"));
    EXPECT_EQ(d.text("Text_FinalEtoOpenE"), QStringLiteral("0.200"));
    // Relative to an open circuit of 0 V the absolute limits are the same.
    EXPECT_EQ(d.text("Text_InitEtoRefE"), QStringLiteral("-0.200"));
    EXPECT_EQ(gTechnicPara.plNumydirection, 1);
    EXPECT_EQ(d.host.children, std::vector<QString>{kCellDialog});
    EXPECT_EQ(d.host.filter, 0.0f) << "the first load switches the filter off";
    // Activating again while the dialog is still open must not show the cell dialog a second time.
    d.m->activate();
    EXPECT_EQ(d.host.children.size(), 1u);
    d.m->click(QStringLiteral("Cmd_Cancel"));
    // With both limits stored as 0 the new opening falls back to -0.1 and 0.1 V, not to the
    // example's 0.2 V of the first one.
    gStepValue[0] = gStepValue[1] = 0;
    d.m->activate();
    EXPECT_EQ(d.host.children.size(), 2u) << "a new opening shows the cell again";
    EXPECT_EQ(d.text("Text_InitEtoOpenE"), QStringLiteral("-0.100"));
    EXPECT_EQ(d.text("Text_FinalEtoOpenE"), QStringLiteral("0.100"));
}

TEST(TafelDialog, ConfirmationChecks)
{
    struct Row {
        const char* box;
        const char* text;
        const char* message; // null: accepted
        float quiet;         // pitimequiet afterwards, when accepted
    };
    const Row rows[] = {
        {"Text_QuietTime", "1", nullptr, 3},
        {"Text_QuietTime", "2000000", "<静置时间> 超限: [3,1280000]", 0},
        {"Text_InitEtoRefE", "13", "<起始电位> 超限: [-12.8,12.8]", 0},
        {"Text_ScanRatio", "0", "<扫描速率> 超限: [0.000001,1000]", 0},
        {"Text_SampleIncrement", "0.2", "<采样间隔> 超限: [0.0001,0.1]", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " " + r.text);
        Corrosion d(101);
        // The boxes against the reference count when this option is chosen, so it is ticked before
        // typing into them.
        if (QByteArray(r.box).contains("RefE"))
            d.m->setChecked(QStringLiteral("Option_toRefE"), true);
        d.typeField(r.box, r.text);
        d.m->click(QStringLiteral("Cmd_Enter"));
        if (r.message) {
            EXPECT_EQ(d.lastMessage(), QString::fromUtf8(r.message));
            EXPECT_EQ(d.hidden, 0);
            // The colour of the refused box is back to black when the click returns.
            EXPECT_EQ(d.m->control(QString::fromUtf8(r.box)).color, 0x000000u);
        } else {
            EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
            EXPECT_EQ(gParaDialogOK, -1);
            EXPECT_EQ(gTechnicPara.pitimequiet, r.quiet);
        }
    }
    Corrosion d(101);
    d.m->setChecked(QStringLiteral("Option_toRefE"), true);
    d.typeField("Text_InitEtoRefE", "0.1");
    // Both limits are valid by themselves, but a span of 5 mV is too small to scan.
    d.typeField("Text_FinalEtoRefE", "0.105");
    d.m->click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(d.lastMessage(), QStringLiteral("扫描范围过小，请重新设置。"));
    EXPECT_EQ(d.hidden, 0);
}

TEST(TafelDialog, AutomaticRangeAndFilter)
{
    Corrosion d(101);
    EXPECT_TRUE(d.m->checked(QStringLiteral("Check_AutoScale")));
    // Typing a scan rate is enough to switch the automatic range off, which gives the user the
    // range list.
    d.typeField("Text_ScanRatio", "0.02");
    EXPECT_FALSE(d.m->checked(QStringLiteral("Check_AutoScale")));
    EXPECT_TRUE(d.m->enabled(QStringLiteral("Combo_AScale")));

    struct Rate {
        const char* rate;
        float freq;
    };
    for (const Rate r : {Rate{"0.0005", 0.1f}, Rate{"0.3", 50.0f}, Rate{"0.00004", 0.001f}}) {
        SCOPED_TRACE(r.rate);
        // Both boxes are cleared first, so that ticking the filter is a real change in each round
        // and has to switch the automatic frequency on again.
        d.m->setChecked(QStringLiteral("Check_启用滤波器"), false);
        d.m->setChecked(QStringLiteral("Check_自动设置频率"), false);
        d.typeField("Text_ScanRatio", r.rate);
        d.m->lostFocus(d.indexOf("Text_ScanRatio"));
        d.m->setChecked(QStringLiteral("Check_启用滤波器"), true);
        EXPECT_TRUE(d.m->checked(QStringLiteral("Check_自动设置频率")));
        EXPECT_FLOAT_EQ(d.host.filter, r.freq);
    }
    d.typeField("Text_ScanRatio", "0.3");
    // With the filter already on, leaving the rate box is enough to choose a new frequency.
    d.m->lostFocus(d.indexOf("Text_ScanRatio"));
    EXPECT_FLOAT_EQ(d.host.filter, 50.0f);
    EXPECT_TRUE(d.m->enabled(QStringLiteral("Check_抑制工频干扰")));
    // A fast scan takes the filter to 1000 Hz. Mains suppression is then unticked and disabled,
    // while at 50 Hz it was available.
    d.typeField("Text_ScanRatio", "6");
    d.m->lostFocus(d.indexOf("Text_ScanRatio"));
    EXPECT_FLOAT_EQ(d.host.filter, 1000.0f);
    EXPECT_FALSE(d.m->enabled(QStringLiteral("Check_抑制工频干扰")));
    EXPECT_FALSE(d.m->checked(QStringLiteral("Check_抑制工频干扰")));
    EXPECT_EQ(d.text("Label_滤波频率"), QStringLiteral("滤波频率(Hz) = 1000"));
    // Opened again, the frame shows the filter in use before anything is touched.
    d.m->click(QStringLiteral("Cmd_Cancel"));
    d.m->activate();
    EXPECT_EQ(d.text("Label_滤波频率"), QStringLiteral("滤波频率(Hz) = 1000"));
    EXPECT_TRUE(d.m->visible(QStringLiteral("Label_滤波频率")));
}

TEST(TafelDialog, MainsAlignment)
{
    struct Row {
        const char* increment;
        const char* rate;
        const char* shown;
    };
    // The rate is moved so that one sample lasts a whole number of 10 ms steps, half a period of
    // 50 Hz mains. At 0.001 V and 0.06 V/s a sample lasts 16.7 ms, which becomes 20 ms and gives
    // 0.05 V/s; 0.08 V/s gives 12.5 ms, then 10 ms and 0.1 V/s. At 0.0005 V and 0.0012 V/s, 417 ms
    // becomes 420 ms and gives 0.00119. An increment of 0 leaves the rate as it was.
    for (const Row r : {Row{"0.001", "0.06", "0.05"}, Row{"0.001", "0.08", "0.1"}, Row{"0.0005", "0.0012", "0.00119"},
                        Row{"0", "0.0012", "0.0012"}}) {
        SCOPED_TRACE(std::string(r.increment) + " " + r.rate);
        Corrosion d(101);
        d.typeField("Text_SampleIncrement", r.increment);
        d.typeField("Text_ScanRatio", r.rate);
        d.m->lostFocus(d.indexOf("Text_ScanRatio"));
        d.host.filter = 10;
        d.m->setChecked(QStringLiteral("Check_启用滤波器"), true);
        // The frequency is chosen by hand as 10 Hz, so the scan rate of the row does not decide
        // the filter before suppression is ticked.
        d.m->setChecked(QStringLiteral("Check_自动设置频率"), false);
        d.host.manualFilterChoice = 10;
        d.m->click(QStringLiteral("Cmd_手动设置频率"));
        d.m->setChecked(QStringLiteral("Check_抑制工频干扰"), true);
        EXPECT_EQ(d.text("Text_ScanRatio"), QString::fromUtf8(r.shown));
    }
}

TEST(TafelDialog, CellButtonKeepsWhatWasTyped)
{
    Corrosion d(101);
    d.typeField("Text_QuietTime", "77");
    d.typeField("Text_InitEtoOpenE", "-0.3");
    // The child changes a stored parameter, so the parent has a reason to refresh its boxes on
    // return. The unsaved 77 and -0.3 must outlast that.
    d.host.onChild = [](const QString&) { gTechnicPara.piMultiArer = 2; };
    d.m->click(QStringLiteral("Cmd_电解池"));
    EXPECT_EQ(d.host.children.back(), kCellDialog);
    EXPECT_EQ(d.text("Text_QuietTime"), QStringLiteral("77"));
    EXPECT_EQ(d.text("Text_InitEtoOpenE"), QStringLiteral("-0.3"));
    // This box is derived from the typed one and formatted to three decimals, while the typed text
    // stays "-0.3".
    EXPECT_EQ(d.text("Text_InitEtoRefE"), QStringLiteral("-0.300"));
}

TEST(PittingDialog, ChecksAreaQuietAndStop)
{
    {
        Corrosion d(106);
        EXPECT_EQ(d.text("Text_电极面积"), QStringLiteral("1"));
        EXPECT_EQ(d.text("Text_终止实验条件"), QStringLiteral(" .0009"));
        EXPECT_EQ(d.text("Text_WaitOpenE"), QStringLiteral("600"));
        EXPECT_TRUE(d.host.children.empty()) << "no cell dialog";
        // The floor is 5 s in this dialog, where the Tafel dialog has 3 s.
        d.typeField("Text_QuietTime", "4");
        d.m->click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
        EXPECT_EQ(gTechnicPara.pitimequiet, 5.0f);
        // The stop at 0.0009 is on by default and is stored without anyone touching its box.
        EXPECT_EQ(gTechnicPara.NumCondition1En, 1);
        EXPECT_FLOAT_EQ(gTechnicPara.Condition1Value, 0.0009f);
    }
    for (const auto& [box, text, message] :
         {std::tuple{"Text_电极面积", "0", "<电极面积> 超限: [0.001,1000]"},
          std::tuple{"Text_终止实验条件", "2", "<终止实验条件> 超限: [0.000001,1]"}}) {
        Corrosion d(106);
        d.typeField(box, text);
        d.m->click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(d.lastMessage(), QString::fromUtf8(message));
        EXPECT_EQ(d.hidden, 0);
    }
}

TEST(PittingDialog, AreaBlocksCountdownAndImmediateStart)
{
    Corrosion d(106);
    // An area of 0 is out of bounds and must stop each way of starting a run, not just OK.
    d.typeField("Text_电极面积", "0");
    d.m->setChecked(QStringLiteral("Check_Timer"), true);
    EXPECT_FALSE(d.m->checked(QStringLiteral("Check_Timer")));
    EXPECT_FALSE(d.m->checked(QStringLiteral("Check_MeasureOpenE")));
    EXPECT_EQ(d.lastMessage(), QStringLiteral("<电极面积> 超限: [0.001,1000]"));
    // Enabled by hand so that the click reaches the check of the area. The second message shows
    // that it did.
    d.m->setEnabled(QStringLiteral("Command_AtOnce"), true);
    d.m->click(QStringLiteral("Command_AtOnce"));
    EXPECT_EQ(d.world.messages.shown.size(), 2u);
    EXPECT_EQ(d.hidden, 0);
    EXPECT_EQ(d.host.run.gPendingTechnic, 0);

    d.typeField("Text_电极面积", "2");
    d.m->click(QStringLiteral("Command_AtOnce"));
    EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    // The immediate start from this dialog makes technique 101 the pending one, not 106. The area
    // typed here is stored on the way.
    EXPECT_EQ(d.host.run.gPendingTechnic, 101);
    EXPECT_EQ(gTechnicPara.piMultiArer, 2.0f);
    EXPECT_EQ(gParaDialogOK, -1);
}

// The run reads the automatic range of the dialog of its technique; before that dialog was
// ever made, the box is as its form is designed: ticked.
TEST(CorrosionDialogs, TheRunReadsTheAutomaticRangeTickedBeforeTheDialogIsMade)
{
    DialogWorld world;
    VirtualClock clock;
    Clock::setCurrent(&clock);
    CorrosionHost host;
    {
        // The registry sits in its own scope, so the dialogs it makes are destroyed before the
        // clock is cleared.
        ParamDialogRegistry registry(host);
        addCorrosionDialogs(registry);
        // No dialog has been made yet, so these answers come from the default and not from a tick
        // box.
        for (const int code : {101, 106})
            EXPECT_TRUE(registry.sweepRunOptions(code).autoRange) << code;
        gTechnicPara.plnumtechnic = 101;
        // Asking for the model by its form name makes the dialog. Making it must not change the
        // answer; unticking its box must.
        ParamDialogModel* tafel = registry.model(QStringLiteral("frmSetPara101塔菲尔2"));
        ASSERT_NE(tafel, nullptr);
        EXPECT_TRUE(registry.sweepRunOptions(101).autoRange);
        tafel->setChecked(QStringLiteral("Check_AutoScale"), false);
        EXPECT_FALSE(registry.sweepRunOptions(101).autoRange);
        EXPECT_TRUE(registry.sweepRunOptions(106).autoRange); // its own dialog, still unmade
    }
    Clock::setCurrent(nullptr);
}

TEST(PittingDialog, AutomaticRangeSetsTheSmallestRange)
{
    Corrosion d(106);
    d.m->setChecked(QStringLiteral("Check_AutoScale"), false);
    // A coarser range is set by hand first, so the change to 1e-05 is visible. The automatic range
    // is ticked after the rate is typed, and it disables the list again.
    d.m->setText(QStringLiteral("Combo_AScale"), QStringLiteral("1e-03"));
    d.typeField("Text_ScanRatio", "0.000333");
    d.m->setChecked(QStringLiteral("Check_AutoScale"), true);
    EXPECT_EQ(gTechnicPara.piIaScale, 0.00001f);
    EXPECT_EQ(d.text("Combo_AScale"), QStringLiteral("1e-05"));
    EXPECT_FALSE(d.m->enabled(QStringLiteral("Combo_AScale")));
}

TEST(AreaCalculator, CylinderAreas)
{
    struct Row {
        const char* d;
        const char* h;
        bool top, bottom;
        const char* side;
        const char* total;
        const char* diameterShown;
    };
    // The side is pi times diameter times height: 3.141593 times 1 times 2 = 6.283185. Each ticked
    // end adds pi / 4 = 0.785398, so both ends give 7.853981. A negative diameter loses its sign
    // and 250 is cut to 100, and the corrected value is written back to the box with a leading
    // space.
    const Row rows[] = {
        {"1", "2", false, false, "侧面积(cm^2) = 6.283185", "总有效面积(cm^2) = 6.283185", " 1"},
        {"1", "2", true, true, "侧面积(cm^2) = 6.283185", "总有效面积(cm^2) = 7.853981", " 1"},
        {"-3", "0", false, false, "侧面积(cm^2) = 0", "总有效面积(cm^2) = 0", " 3"},
        {"250", "0", false, false, "侧面积(cm^2) = 0", "总有效面积(cm^2) = 0", " 100"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.d) + " " + r.h);
        TechnicPara p;
        AreaCalculator c(p);
        c.Text_圆柱直径 = QString::fromUtf8(r.d);
        c.Text_圆柱高度 = QString::fromUtf8(r.h);
        c.Check_包含上底面 = r.top;
        c.Check_包含下底面 = r.bottom;
        c.Cmd_计算_Click();
        EXPECT_EQ(c.Label_侧面积, QString::fromUtf8(r.side));
        EXPECT_EQ(c.Label_总有效面积, QString::fromUtf8(r.total));
        EXPECT_EQ(c.Text_圆柱直径, QString::fromUtf8(r.diameterShown));
        c.Cmd_确定_Click();
        EXPECT_EQ(p.piMultiArer, c.mTotalArea);
    }
    TechnicPara p;
    // A non-zero area is stored beforehand, so that the 0 written by accepting without a
    // computation is visible.
    p.piMultiArer = 5;
    AreaCalculator c(p);
    c.Cmd_确定_Click();
    EXPECT_EQ(p.piMultiArer, 0.0f) << "accepted before any computation";
    c.Check_包含上底面 = true;
    c.Text_圆柱直径 = QStringLiteral("1");
    c.Cmd_计算_Click();
    // Numbers below one are shown without a leading zero in this label.
    EXPECT_EQ(c.Label_底面积, QStringLiteral("底面积(cm^2) = .7853982"));
}

TEST(PittingDialog, CalculatorAreaShownAndRefusedAtZero)
{
    Corrosion d(106);
    d.host.onChild = [](const QString& name) {
        // Imitates a calculator closed before anything was computed. The 0 must be shown as it is,
        // not replaced by the default of 1, and OK then refuses it.
        if (name == kAreaCalculator)
            gTechnicPara.piMultiArer = 0; // accepted before computing
    };
    d.m->click(QStringLiteral("Cmd_计算面积"));
    EXPECT_EQ(d.text("Text_电极面积"), QStringLiteral("0"));
    d.m->click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(d.lastMessage(), QStringLiteral("<电极面积> 超限: [0.001,1000]"));
}

} // namespace
