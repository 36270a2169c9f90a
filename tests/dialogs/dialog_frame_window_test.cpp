// The windows of the step, impedance, corrosion, battery and resistance dialogs against their
// row of the frame-options table: the range boxes each row names and no other, each with its
// label; the help button only where the row has one; and 确定 reading every range box shown.

#include "dialogs/param_dialog_widget.h"
#include "dialogs/steps/frame_options.h"
#include "dialogs/steps/potential_step_dialog.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"
#include "technique/technic_catalogue.h"

#include "dialog_fakes.h"
#include "qt_application.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// One range box to look for. The bit is tested against a row's ranges; a null label stands for the
// scaleLabel of the dialog's own description.
struct RangeBox {
    std::uint8_t bit;
    const char* combo;
    const char* label;
    const char* caption; // null: the dialog's own wording
};
// The framework's two range boxes; 211 and 212 name their own.
constexpr RangeBox kRangeBoxes[] = {
    {RangeA, "Combo_AScale", nullptr, nullptr},
    {RangeV, "Combo_VScale", "Label_VScale", "电压量程(V)"},
};

// The widest entry of the box's list other than the one shown, as a user picks it (wide, so
// that no limit of the set lies beyond it).
QString otherRange(const ParamDialogModel& m, const QString& combo)
{
    // Entries are compared as numbers, so "1" and "1." count as the same range. From 0.1, 1 and 10
    // with 10 shown, the result is 1. It stays empty when the list holds no other value, which the
    // caller asserts against.
    QString best;
    for (const QString& item : m.control(combo).items)
        if (item.toDouble() != m.text(combo).toDouble() && (best.isEmpty() || item.toDouble() > best.toDouble()))
            best = item;
    return best;
}

// What the user types before 确定 where the factory example alone is refused.
struct Typed {
    // For a box whose name starts with Check_ or Option_ the text "1" ticks it and another text
    // unticks it; for other boxes it is the text typed.
    const char* form;
    const char* box;
    const char* text;
};
// The rows of one form are applied from top to bottom, after the example is loaded and before the
// ranges are picked.
constexpr Typed kTypedFirst[] = {
    // 72000 samples at 0.0001 s: two pulses at 1 ms for 2 s
    {"frmSetPara084群脉冲电镀Et", "Check_InGroup(3)", "0"},
    {"frmSetPara084群脉冲电镀Et", "Check_InGroup(4)", "0"},
    {"frmSetPara084群脉冲电镀Et", "Text_SamplePeriod", "0.001"},
    {"frmSetPara084群脉冲电镀Et", "Text_PW(1)", "0.01"},
    {"frmSetPara084群脉冲电镀Et", "Text_Term(1)", "0.02"},
    {"frmSetPara084群脉冲电镀Et", "Text_PW(2)", "0.005"},
    {"frmSetPara084群脉冲电镀Et", "Text_RealRunTime", "2"},
    // Without an instrument the open-circuit potential is 0: the scan against the reference
    {"frmSetPara101塔菲尔2", "Option_toRefE", "1"},
    {"frmSetPara101塔菲尔2", "Text_InitEtoRefE", "-0.2"},
    {"frmSetPara101塔菲尔2", "Text_FinalEtoRefE", "0.2"},
    {"frmSetPara106点蚀电位", "Option_toRefE", "1"},
    {"frmSetPara106点蚀电位", "Text_InitEtoRefE", "-0.2"},
    {"frmSetPara106点蚀电位", "Text_FinalEtoRefE", "0.2"},
    // Its factory example has no pulses.
    {"frmSetPara159电池正负脉冲充电", "Text_SamplePeriod", "0.1"},
    {"frmSetPara159电池正负脉冲充电", "Text_StepCurrent(1)", "0.2"},
    {"frmSetPara159电池正负脉冲充电", "Text_StepTime(1)", "1"},
    {"frmSetPara159电池正负脉冲充电", "Text_NumSegment", "1"},
};

// Holds the step dialogs with their real windows on a fake host. The voltammetry dialogs are not
// registered here, so tests that need both groups build their own registry.
class DialogFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStepDialogs(registry);
        registry.setWindowFactory(ParamDialogWidget::factory());
    }
    ParamDialogWidget* window(const char* form)
    {
        // Null means the form is not registered or its window is of another class; the tests
        // assert on it with the form's name in the trace.
        return dynamic_cast<ParamDialogWidget*>(registry.window(QString::fromUtf8(form)));
    }

    DialogWorld world = [] {
        DialogWorld w;
        w.range.model = 7921; // a model with the 1 A range
        return w;
    }();
    FakeDialogHost host;
    ParamDialogRegistry registry{host};
};

TEST_F(DialogFrames, RangeBoxesAndHelpAsEachRowGivesThem)
{
    for (const FrameOptions& row : frameOptionsTable()) {
        SCOPED_TRACE(row.form);
        // A row may list several technique codes; its form is opened as the first of them.
        gTechnicPara.plnumtechnic = row.codes[0];
        ParamDialogWidget* w = window(row.form);
        ASSERT_NE(w, nullptr);
        ParamDialogModel& m = w->model();
        // Activation comes before the checks because the current texts of the range boxes are read
        // below.
        m.activate();
        for (const RangeBox& box : kRangeBoxes) {
            SCOPED_TRACE(box.combo);
            // The check goes both ways: a row with RangeV alone has to show Combo_VScale and must
            // not show Combo_AScale.
            const bool wanted = (row.ranges & box.bit) != 0;
            auto* combo = w->findChild<QComboBox*>(QString::fromUtf8(box.combo));
            // This expects rather than asserts, so that one wrong box does not hide faults in the
            // other boxes and forms. A box that is absent has no label to check.
            EXPECT_EQ(combo != nullptr, wanted);
            if (!combo)
                continue;
            // Its label beside it, in the same frame, with the range's caption.
            const QString labelName = QString::fromUtf8(box.label ? box.label : m.desc().scaleLabel);
            auto* label = w->findChild<QLabel*>(labelName);
            ASSERT_NE(label, nullptr) << labelName.toStdString();
            EXPECT_EQ(label->parentWidget(), combo->parentWidget());
            if (box.caption)
                EXPECT_EQ(label->text(), QString::fromUtf8(box.caption));
            else
                EXPECT_TRUE(label->text().contains(QStringLiteral("量程(A)"))) << label->text().toStdString();
            // A range is a number wherever it is shown.
            bool number = false;
            combo->currentText().toDouble(&number);
            EXPECT_TRUE(number) << combo->currentText().toStdString();
        }
        // A help button on a row without help fails just as a missing one does.
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Cmd_Help")) != nullptr, row.help);
    }
}

TEST_F(DialogFrames, OkReadsEveryRangeBoxShown)
{
    for (const FrameOptions& row : frameOptionsTable()) {
        // Rows with neither range have nothing to pick here.
        if (!(row.ranges & (RangeA | RangeV)))
            continue;
        SCOPED_TRACE(row.form);
        // The failure text below joins the messages shown, so those of the form before are dropped
        // first.
        world.messages.shown.clear();
        // A start question (131) is answered yes.
        world.messages.answers.assign(4, MsgAnswer::Yes);
        gTechnicPara.plnumtechnic = row.codes[0];
        // The model is enough here: boxes are set and buttons clicked by name, without a window.
        ParamDialogModel* m = registry.model(QString::fromUtf8(row.form));
        ASSERT_NE(m, nullptr);
        int hidden = 0;
        // The model reports closing through onHide. 确定 is taken as accepted when that happened
        // exactly once; a refusal leaves the count at 0.
        m->onHide = [&hidden] { ++hidden; };
        // The state is process-wide and may be changed by the form before, so it is put back
        // before this one is activated.
        gParaState = ParaNotLoaded;
        m->activate();
        // A form that loads no example on activation gets its values from its own Cmd_re button
        // instead.
        if (row.factory == FactoryOnActivation::NoLoad)
            m->click(QStringLiteral("Cmd_re"));
        for (const Typed& t : kTypedFirst) {
            if (std::string_view(t.form) != row.form)
                continue;
            const QString box = QString::fromUtf8(t.box);
            // There are three ways to enter a value: ticks and options by setChecked, a box listed
            // in the description by its field index, and the remaining ones by name. For example
            // "Text_PW(1)" is looked up among the field names first and goes to setText if it is
            // not there.
            const auto& fields = m->desc().fields;
            auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldDesc& f) { return fieldName(f) == box; });
            if (box.startsWith(QStringLiteral("Check_")) || box.startsWith(QStringLiteral("Option_")))
                m->setChecked(box, std::string_view(t.text) == "1");
            else if (f != fields.end())
                m->setFieldText(f->index, QString::fromUtf8(t.text));
            else
                m->setText(box, QString::fromUtf8(t.text));
        }
        // The target is a pointer to a member of TechnicPara, so one loop can compare either range
        // with the value it should have reached.
        struct Pick {
            const char* combo;
            float TechnicPara::*target;
            QString text;
        };
        std::vector<Pick> picks;
        // The corrosion dialogs' potential range is the open-circuit monitor's, read when the
        // monitor starts (ocp_monitor_test), not by 确定.
        const bool monitorsRange = row.codes[0] == 101 || row.codes[0] == 106;
        if ((row.ranges & RangeV) && !monitorsRange)
            picks.push_back({"Combo_VScale", &TechnicPara::EvScale, {}});
        if (row.ranges & RangeA)
            picks.push_back({"Combo_AScale", &TechnicPara::piIaScale, {}});
        // The ranges are picked after the typed values and before 确定. A value different from the
        // shown one is needed, since an unread box would otherwise pass by still holding the
        // stored range.
        for (Pick& p : picks) {
            p.text = otherRange(*m, QString::fromUtf8(p.combo));
            ASSERT_FALSE(p.text.isEmpty()) << p.combo;
            m->setText(QString::fromUtf8(p.combo), p.text);
        }
        m->click(QStringLiteral("Cmd_Enter"));
        // The messages are printed on failure because a refusal explains itself there. The assert
        // also stops the test before ranges of a refused dialog are compared.
        ASSERT_EQ(hidden, 1) << world.texts().join(QStringLiteral(" | ")).toStdString();
        for (const Pick& p : picks)
            EXPECT_FLOAT_EQ(gTechnicPara.*p.target, p.text.toFloat()) << p.combo;
        // The handler refers to this round's local counter, so it is taken off before that
        // variable goes out of scope.
        m->onHide = nullptr;
    }
}

// Controls of one index under several names stand as the rows of a table: a row per step or
// band (a step's potential, its time, its tick), a column per name, the headers over their
// columns.
TEST_F(DialogFrames, StepAndBandRowsStandAsTables)
{
    // Describes one table by the base names of its controls; indexedName adds the row number.
    // Headers match the columns by position, and an empty list skips the header check.
    struct Table {
        const char* form;
        std::int16_t code;
        std::vector<const char*> columns; // the names of a row's controls, left to right
        int first, last;                   // the row indices
        std::vector<const char*> headers; // over the columns, when the dialog has them
    };
    const Table tables[] = {
        {"frmSetPara053多电位阶跃It", 53, {"Label_StepE", "Text_StepE", "Label_StepTime", "Text_StepTime", "Check_Step"}, 1, 16, {}},
        {"frmSetPara131交流阻抗", 131, {"Label_F", "Combo_FdotNum", "Text_ZhouBoNum", "Text_RunTime"}, 1, 11,
         {"Label_频段", "Label_频点", "Label_周波", "Label_运行时间"}},
        {"frmSetPara084群脉冲电镀Et", 84, {"Label_I", "Text_I", "Label_PW", "Text_PW", "Label_Term", "Text_Term", "Check_InGroup"}, 1, 8, {}},
        // A current step's tick leads its row.
        {"frmSetPara082多电流阶跃Et", 82,
         {"Check_Step", "Label_StepCurrent", "Text_StepCurrent", "Label_StepTime", "Text_StepTime"}, 1, 16, {}},
        {"frmSetPara159电池正负脉冲充电", 159,
         {"Check_Step", "Label_StepCurrent", "Text_StepCurrent", "Label_StepTime", "Text_StepTime"}, 1, 6, {}},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.form);
        gTechnicPara.plnumtechnic = t.code;
        ParamDialogWidget* w = window(t.form);
        ASSERT_NE(w, nullptr);
        // Qt's layouts settle when the window is shown and its events are processed. Without both,
        // the positions compared below would not be the final ones.
        w->show();
        QCoreApplication::processEvents();
        // Gives the top left corner in window coordinates, so that controls in different frames
        // can be compared. A missing control gives (-1, -1), which the asserts below catch.
        auto at = [w](const QString& name) {
            QWidget* c = w->findChild<QWidget*>(name);
            return c ? c->mapTo(w, QPoint(0, 0)) : QPoint(-1, -1);
        };
        int previousY = -1;
        for (int i = t.first; i <= t.last; ++i) {
            const QPoint first = at(indexedName(t.columns[0], i));
            ASSERT_NE(first, QPoint(-1, -1)) << t.columns[0] << i;
            // Rows must follow strictly downwards; starting from -1 lets the first row stand at 0.
            EXPECT_GT(first.y(), previousY) << "row " << i << " below the one before";
            previousY = first.y();
            int previousX = -1;
            for (const char* column : t.columns) {
                const QPoint p = at(indexedName(column, i));
                ASSERT_NE(p, QPoint(-1, -1)) << column << i;
                // The heights of a label and a text box can differ, so vertical middles are
                // compared and not top edges. A label at y 103 with height 14 and a box at y 100
                // with height 20 both have their middle at 110; up to 4 pixels of difference pass.
                const QWidget* c = w->findChild<QWidget*>(indexedName(column, i));
                // On the row's line, right of the control before it.
                EXPECT_LE(std::abs(p.y() + c->height() / 2 - first.y() - w->findChild<QWidget*>(indexedName(t.columns[0], i))->height() / 2), 4)
                    << column << i;
                EXPECT_GT(p.x(), previousX) << column << i;
                previousX = p.x();
                // The first row sets the left edge of a column, and later rows must match it to
                // the pixel.
                if (i > t.first) {
                    EXPECT_EQ(p.x(), at(indexedName(column, t.first)).x()) << column << i << " in its column";
                }
            }
        }
        for (std::size_t k = 0; k < t.headers.size(); ++k) {
            const QPoint h = at(QString::fromUtf8(t.headers[k]));
            const QPoint top = at(indexedName(t.columns[k], t.first));
            // A header shares the left edge of its column's first control and lies above it.
            EXPECT_EQ(h.x(), top.x()) << t.headers[k];
            EXPECT_LT(h.y(), top.y()) << t.headers[k];
        }
        // The window is hidden again before the next form is shown.
        w->hide();
    }
}

// The battery dialogs keep their forms' captions, which name their techniques; Tafel and
// pitting leave with 退出.
TEST_F(DialogFrames, CaptionsOfTheBatteryAndCorrosionDialogs)
{
    const std::pair<const char*, const char*> titles[] = {
        {"frmSetPara159电池正负脉冲充电", "电池正负脉冲充电"},
        {"frmSetPara151电池恒流充电", "电池恒流充电"},
        {"frmSetPara152电池恒流放电", "电池恒流放电"},
        {"frmSetPara153电池恒流循环充放电", "电池恒流循环充放电"},
        {"frmSetPara155电池全容量分段充电", "电池全容量分段充电"},
        {"frmSetPara156电池全容量分段放电", "电池全容量分段放电"},
    };
    for (const auto& [form, title] : titles) {
        // The technique is taken from the form's own row in the options table, so the list above
        // needs no codes.
        gTechnicPara.plnumtechnic = frameOptions(form)->codes[0];
        ParamDialogWidget* w = window(form);
        ASSERT_NE(w, nullptr) << form;
        w->model().activate();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(title));
    }
    // The pulse charging dialog's title label names the technique as the chooser does.
    gTechnicPara.plnumtechnic = 159;
    ParamDialogWidget* pulses = window("frmSetPara159电池正负脉冲充电");
    pulses->model().activate();
    // The expected text comes from the catalogue and is not written out here, so a change of
    // caption there needs no change in this test.
    EXPECT_EQ(pulses->findChild<QLabel*>(QStringLiteral("Label_Titel"))->text(), technicCaption(*findTechnic(159)));
    for (const char* form : {"frmSetPara101塔菲尔2", "frmSetPara106点蚀电位"}) {
        gTechnicPara.plnumtechnic = frameOptions(form)->codes[0];
        ParamDialogWidget* w = window(form);
        ASSERT_NE(w, nullptr) << form;
        w->model().activate();
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("退出")) << form;
    }
}

// Every parameter dialog: each field with its label stands in the frame its description
// names (a frame of the dialog's own, else the run or the deposition frame), and no frame
// with a caption stands empty.
TEST(DialogLayout, FieldsStandInTheirFramesAndNoCaptionedFrameIsEmpty)
{
    // This test builds its own world, host and registry, because it covers the voltammetry dialogs
    // together with the step dialogs.
    DialogWorld world;
    FakeDialogHost host;
    ParamDialogRegistry registry{host};
    addVoltammetryDialogs(registry);
    addStepDialogs(registry);
    registry.setWindowFactory(ParamDialogWidget::factory());
    int dialogs = 0;
    for (const TechnicInfo& t : technicCatalogue()) {
        const DialogDesc* desc = t.dialog ? registry.desc(technicDialog(t)) : nullptr;
        // Several techniques can share a dialog. A model that already exists marks one that was
        // visited, so it is checked once, under the first catalogue entry that names it. Entries
        // without a dialog or a registered description are passed over.
        if (!desc || registry.existingModel(technicDialog(t)))
            continue;
        SCOPED_TRACE(desc->formName);
        ++dialogs;
        gTechnicPara.plnumtechnic = t.code;
        auto* w = dynamic_cast<ParamDialogWidget*>(registry.window(technicDialog(t)));
        ASSERT_NE(w, nullptr);
        w->model().activate();
        for (const FieldDesc& f : desc->fields) {
            const QString frame = frameOfField(*desc, f);
            // Frames are found by object name as group boxes, so a name that belongs to another
            // kind of widget counts as missing.
            auto* holder = w->findChild<QGroupBox*>(frame);
            ASSERT_NE(holder, nullptr) << frame.toStdString();
            for (const QString& name : {fieldName(f), labelName(f)}) {
                const QWidget* c = w->findChild<QWidget*>(name);
                ASSERT_NE(c, nullptr) << name.toStdString();
                // Being anywhere below the frame is enough; a field may sit in a nested widget.
                EXPECT_TRUE(holder->isAncestorOf(c)) << name.toStdString() << " outside " << frame.toStdString();
            }
        }
        // A box whose form left the designer's caption shows none: the form sizes it to the box.
        static const QRegularExpression designerCaption(QStringLiteral("^(Check|Option)[0-9]+$"));
        // The pattern is anchored at both ends: "Check1" and "Option12" match, while a caption
        // that merely begins with such a word does not.
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            EXPECT_FALSE(designerCaption.match(b->text()).hasMatch()) << b->objectName().toStdString();
        // Frames without a title may stand empty. For the others direct children are counted, so
        // an invisible child widget is enough to pass.
        for (const QGroupBox* g : w->findChildren<QGroupBox*>())
            if (!g->title().isEmpty()) {
                EXPECT_FALSE(g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
                    << g->objectName().toStdString() << " \"" << g->title().toStdString() << "\" is empty";
            }
    }
    // Without this a registry or catalogue that yields no dialogs would let the loop pass with
    // nothing checked.
    EXPECT_GT(dialogs, 50);
}

// The frames the forms give their fields, as their users see them.
TEST_F(DialogFrames, TheFieldsOfTheCurrentCorrosionAndPulseDialogsStandInTheirFormsFrames)
{
    // One frame of one form with some of the controls it must hold; the list need not be complete.
    // A form has a row for each frame checked, and an empty caption means that the frame's title
    // must be empty.
    struct Place {
        const char* form;
        std::vector<const char*> controls;
        const char* frame;
        const char* caption;
    };
    const Place places[] = {
        {"frmSetPara081单电流阶跃Et", {"Text_Left(0)", "Text_Left(2)", "Text_Left(4)", "Combo_VScale"}, "Frame_Multi", "参数"},
        {"frmSetPara051单电位阶跃It", {"Text_PeriodP", "Check_BeforeJump", "Label_Step0Time", "Text_Step1Time",
                                       "Combo_AScale", "Check_OpenE"}, "Frame_Multi", "参数"},
        {"frmSetPara053多电位阶跃It", {"Text_SamplePeriod", "Text_QuietTime", "Check_Step(1)", "Text_StepE(16)",
                                       "Label_StepTime(16)", "Text_NumSegment", "Combo_AScale"}, "Frame_Multi", "参数"},
        {"frmSetPara061恒电位电解It", {"Text_PeriodP", "Check_QuietEeee", "Text_QuietEeee", "Text_Step1Time",
                                       "Combo_AScale"}, "Frame_Multi", "参数"},
        {"frmSetPara063恒电位溶出It", {"Text_EnrichEeee", "Text_EnrichTime"}, "Frame_Enrich", "沉积参数"},
        {"frmSetPara063恒电位溶出It", {"Text_QuietEeee", "Text_Step1Eeee", "Text_Step1Time", "Text_PeriodP"},
         "Frame_Multi", "运行参数"},
        {"frmSetPara166恒电位间歇滴定", {"Text_静置电位", "Text_采样周期", "Combo_AScale", "Check_QuietE", "Label1",
                                        "Check_自动量程", "Label_阶跃次数"}, "Frame_Out", "参数"},
        {"frmSetPara181电流扫描计时电位法", {"Combo_VScale"}, "Frame_Run", "参数"},
        {"frmSetPara171微分电容电位", {"Combo_AScale"}, "Frame_Run", "参数"},
        {"frmSetPara082多电流阶跃Et", {"Combo_VScale", "Text_NumSegment", "Text_SamplePeriod"}, "Frame1", "测量"},
        {"frmSetPara082多电流阶跃Et", {"Check_Step(1)", "Text_StepCurrent(1)", "Text_StepTime(16)"}, "Frame_Multi", "阶跃"},
        {"frmSetPara083控制电流Et", {"Text_Left(0)", "Text_Left(3)", "Text_Left(5)", "Label_Left(6)"}, "Frame_Multi", "设定参数"},
        {"frmSetPara083控制电流Et", {"Check_StopE0", "Text_StopE1"}, "Frame1", "在下列条件下，终止实验"},
        {"frmSetPara092电位溶出Et", {"Text_Left(0)", "Text_Left(4)"}, "Frame_Multi", "设定参数"},
        {"frmSetPara101塔菲尔2", {"Option_toOpenE", "Text_InitEtoOpenE", "Text_FinalEtoOpenE", "Option_toRefE",
                                  "Text_InitEtoRefE", "Text_FinalEtoRefE"}, "Frame_电位参数", "电位参数"},
        {"frmSetPara101塔菲尔2", {"Text_QuietTime", "Text_ScanRatio", "Text_SampleIncrement", "Combo_AScale",
                                  "Check_AutoScale"}, "Frame_Run", "运行参数"},
        {"frmSetPara101塔菲尔2", {"Combo_VScale", "Check_MeasureOpenE", "Text_OpenE", "P_dOpenE", "Label_P10mV",
                                  "Label_M10mV", "Label_dOpenE0"}, "Frame_Wave", "电位示波"},
        {"frmSetPara101塔菲尔2", {"Check_Timer", "Text_WaitOpenE", "Check_Stable", "Text_dOpenE", "Command_AtOnce"},
         "Frame_StartMode", "启动"},
        {"frmSetPara106点蚀电位", {"Option_toOpenE", "Text_InitEtoOpenE", "Option_toRefE", "Text_FinalEtoRefE"},
         "Frame_电位参数", "电位参数"},
        {"frmSetPara106点蚀电位", {"Text_电极面积", "Cmd_计算面积"}, "Frame_电极", "电极"},
        {"frmSetPara106点蚀电位", {"Text_终止实验条件", "Label_终止实验"}, "Frame_停止", "停止"},
        {"frmSetPara159电池正负脉冲充电", {"Check_Step(1)", "Text_StepCurrent(1)", "Check_Step(6)", "Text_StepTime(6)"},
         "Frame_Multi", "充电(工作电极为阴极过程，电流为正)"},
        {"frmSetPara084群脉冲电镀Et", {"Check_InGroup(1)", "Text_I(1)", "Text_Term(8)", "Check_SeparateTerm",
                                      "Check_BaseLineCurrent", "Text_BaseLineCurrent", "Label_BaseLineCurrent"},
         "Frame_Run", "脉冲"},
        {"frmSetPara084群脉冲电镀Et", {"Combo_VScale", "Label_VScale", "Text_SamplePeriod", "Label_SamplePeriod"},
         "Frame_测量", "测量"},
        {"frmSetPara084群脉冲电镀Et", {"Check_DispGroup", "Text_RatioDisp", "Text_DispOnGroup", "Label_NumDisplayDot"},
         "Frame_显示", "显示"},
        {"frmSetPara084群脉冲电镀Et", {"Option_RealRunTime(0)", "Option_RealRunTime(1)", "Text_RealRunTime",
                                      "Label_RealRunTime", "Text_NetQAH", "Label_NetQAH"}, "Frame_电量", "电量"},
        {"frmSetPara206氯离子浓度监测", {"Text_Left(1)", "Text_Left(2)", "Combo_VScale"}, "Frame_Run", "运行参数"},
        {"frmSetPara206氯离子浓度监测", {"Text_EvStdElectrode", "Label_EvStdElectrode", "Text_TimeConstant",
                                        "Label_TimeConstant"}, "Frame_计算参数", "计算参数"},
        {"frmSetPara207宏电池电流监测", {"Text_Step1Time", "Text_PeriodP", "Combo_AScale"}, "Frame_Run", "运行参数"},
        {"frmSetPara207宏电池电流监测", {"Text_TimeConstant", "Label_TimeConstant"}, "Frame_计算参数", "计算参数"},
        {"frmSetPara212电化学噪声", {"Text_PeriodP", "Label_PeriodP", "Text_Step1Time", "Text_QuietTime",
                                    "Combo_电流量程", "Label_电流量程", "Combo_电压量程", "Label_电压量程"},
         "Frame_Multi", "参数"},
        {"frmSetPara071差分脉冲电流检测", {"Combo_AScale", "Text_静置电位", "Text_静置时间", "Text_重复次数",
                                           "Check_清洗期间开路"}, "Frame_Run", ""},
        {"frmSetPara071差分脉冲电流检测", {"Text_E1", "Label_T1", "Text_T1", "Text_E2", "Text_T2", "Text_E3", "Text_T3"},
         "Frame_Multi", "脉冲"},
        {"frmSetPara072双差分脉冲电流检测", {"Combo_AScale", "Text_静置电位", "Text_静置时间", "Text_重复次数",
                                             "Check_清洗期间开路"}, "Frame_Run", ""},
        {"frmSetPara072双差分脉冲电流检测", {"Text_AE1", "Label_AE1", "Text_AT1", "Text_AE2", "Text_AT2", "Text_AE3",
                                             "Text_AT3"}, "Frame_Multi", "A组脉冲"},
        {"frmSetPara072双差分脉冲电流检测", {"Text_BE1", "Text_BT1", "Text_BE2", "Text_BT2", "Text_BE3", "Label_BT3",
                                             "Text_BT3"}, "Frame_B", "B组脉冲"},
        {"frmSetPara073三脉冲电流检测", {"Text_E1", "Label_E1", "Text_T1"}, "Frame_清洗脉冲1", "清洗脉冲1"},
        {"frmSetPara073三脉冲电流检测", {"Text_E2", "Text_T2", "Label_T2"}, "Frame_清洗脉冲2", "清洗脉冲2"},
        {"frmSetPara073三脉冲电流检测", {"Text_E3I", "Text_E3F", "Text_T3", "Check_电位增量", "Label_电位增量",
                                         "Text_电位增量"}, "Frame_采集脉冲3", "采集脉冲3"},
        {"frmSetPara073三脉冲电流检测", {"Combo_AScale", "Text_静置电位", "Text_静置时间", "Text_重复次数"},
         "Frame_Run", ""},
        {"frmSetPara077积分脉冲电流检测", {"Text_E1", "Label_E1", "Text_T1"}, "Frame_工步1", "工步1"},
        {"frmSetPara077积分脉冲电流检测", {"Text_E2", "Text_T2"}, "Frame_工步2", "工步2"},
        {"frmSetPara077积分脉冲电流检测", {"Text_E3", "Text_T3"}, "Frame_工步3", "工步3"},
        {"frmSetPara077积分脉冲电流检测", {"Text_E4", "Text_T4"}, "Frame_工步4", "工步4"},
        {"frmSetPara077积分脉冲电流检测", {"Text_E5", "Text_T5"}, "Frame_工步5", "工步5"},
        {"frmSetPara077积分脉冲电流检测", {"Text_E6", "Text_T6", "Label_T6"}, "Frame_工步6", "工步6"},
        {"frmSetPara077积分脉冲电流检测", {"Combo_AScale", "Text_静置时间", "Text_重复次数"}, "Frame_Run", ""},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.form) + " " + p.frame);
        gTechnicPara.plnumtechnic = frameOptions(p.form)->codes[0];
        ParamDialogWidget* w = window(p.form);
        ASSERT_NE(w, nullptr);
        w->model().activate();
        // Every row tells its own fault.
        auto* frame = w->findChild<QGroupBox*>(QString::fromUtf8(p.frame));
        // With an assert the first missing frame would end the test; this way the remaining rows
        // still run.
        EXPECT_NE(frame, nullptr);
        if (!frame)
            continue;
        EXPECT_EQ(frame->title(), QString::fromUtf8(p.caption));
        for (const char* name : p.controls) {
            const QWidget* c = w->findChild<QWidget*>(QString::fromUtf8(name));
            EXPECT_NE(c, nullptr) << name;
            // The pointer is tested again here because the expectation above does not stop the
            // loop, and isAncestorOf is then skipped for a missing control.
            EXPECT_TRUE(c && frame->isAncestorOf(c)) << name;
        }
    }
    // Each pair of limits under the choice that makes them relative to the open circuit or to
    // the reference electrode, the choice's caption beside its button.
    for (const char* form : {"frmSetPara101塔菲尔2", "frmSetPara106点蚀电位"}) {
        SCOPED_TRACE(form);
        gTechnicPara.plnumtechnic = frameOptions(form)->codes[0];
        ParamDialogWidget* w = window(form);
        // The checks below compare positions, which need the window shown and its layout events
        // handled first.
        w->show();
        QCoreApplication::processEvents();
        // Takes the left edge at half height, so that controls of different heights on one row
        // give nearly the same y. A missing control yields (-1, -1).
        auto at = [w](const char* name) {
            const QWidget* c = w->findChild<QWidget*>(QString::fromUtf8(name));
            return c ? c->mapTo(w, QPoint(0, c->height() / 2)) : QPoint(-1, -1);
        };
        int above = -1;
        // The order of the list is the order down the window: the open circuit choice with its two
        // limits, then the reference choice with its two. Equal heights fail, so no two of the six
        // may share a row, and a missing control fails with its -1.
        for (const char* name : {"Option_toOpenE", "Text_InitEtoOpenE", "Text_FinalEtoOpenE", "Option_toRefE",
                                 "Text_InitEtoRefE", "Text_FinalEtoRefE"}) {
            EXPECT_GT(at(name).y(), above) << name;
            above = at(name).y();
        }
        // The option's caption is a separate label, so its place and its text are both checked:
        // within 4 pixels of the option's middle and with its left edge further right.
        for (const auto& [option, label, caption] :
             {std::tuple{"Option_toOpenE", "Label_toOpenE", "相对于开路电位"},
              std::tuple{"Option_toRefE", "Label_toRefE", "相对于参比电极电位"}}) {
            EXPECT_NEAR(at(label).y(), at(option).y(), 4) << label;
            EXPECT_GT(at(label).x(), at(option).x()) << label;
            EXPECT_EQ(w->findChild<QLabel*>(QString::fromUtf8(label))->text(), QString::fromUtf8(caption));
        }
        w->hide();
    }
}

// The tick or option that enables a box stands before it on its row, and the box's label
// between them: none stands apart from its box, nor over a frame's caption.
TEST_F(DialogFrames, ATickOrOptionLeadsTheRowOfTheBoxItEnables)
{
    // A row of the form read from left to right: the tick or option, its label and the box it
    // enables. A null box means that the label is the last thing checked.
    struct Lead {
        const char* form;
        const char* lead;
        const char* label;
        const char* box;
    };
    // Names with an index, such as "Option_RealRunTime(1)", are looked up as they stand. Two
    // options of one group can therefore lead to boxes of different names, here Text_RealRunTime
    // and Text_NetQAH.
    const Lead leads[] = {
        {"frmSetPara084群脉冲电镀Et", "Check_SeparateTerm", "Label_SeparateTerm", nullptr},
        {"frmSetPara084群脉冲电镀Et", "Check_BaseLineCurrent", "Label_BaseLineCurrent", "Text_BaseLineCurrent"},
        {"frmSetPara084群脉冲电镀Et", "Check_DispGroup", "Label_RatioDisp", "Text_RatioDisp"},
        {"frmSetPara084群脉冲电镀Et", "Option_RealRunTime(0)", "Label_RealRunTime", "Text_RealRunTime"},
        {"frmSetPara084群脉冲电镀Et", "Option_RealRunTime(1)", "Label_NetQAH", "Text_NetQAH"},
        // Boxes whose forms leave the designer's caption ("Check1", "Option2"): bare, before
        // the row they enable or choose.
        {"frmSetPara051单电位阶跃It", "Check_BeforeJump", "Label_Step0Time", "Text_Step0Time"},
        {"frmSetPara061恒电位电解It", "Check_QuietEeee", "Label_QuietEeee", "Text_QuietEeee"},
        {"frmSetPara066控制电位电解库仑法", "Check_Quiet", "Label_QuietEeee", "Text_QuietEeee"},
        {"frmSetPara181电流扫描计时电位法", "Check_限制低电位", "Label_限制低电位", "Text_限制低电位"},
        {"frmSetPara181电流扫描计时电位法", "Check_限制高电位", "Label_限制高电位", "Text_限制高电位"},
        {"frmSetPara086镀锡量测定", "Check_人工输入时长", "Label_Left(4)", "Text_Left(4)"},
        {"frmSetPara083控制电流Et", "Check_StopE1", "Label_StopE1", "Text_StopE1"},
        {"frmSetPara166恒电位间歇滴定", "Check_QuietE", "Label1", nullptr},
        {"frmSetPara073三脉冲电流检测", "Check_电位增量", "Label_电位增量", "Text_电位增量"},
        {"frmSetPara161恒流限压快速循环充放电", "Option_电极体系(1)", "Label_电极体系(1)", "Text_电极体系(1)"},
        {"frmSetPara161恒流限压快速循环充放电", "Option_充电电流率(0)", "Label_充电电流率(0)", "Text_充电电流率(0)"},
    };
    for (const Lead& l : leads) {
        SCOPED_TRACE(std::string(l.form) + " " + l.lead);
        gTechnicPara.plnumtechnic = frameOptions(l.form)->codes[0];
        ParamDialogWidget* w = window(l.form);
        ASSERT_NE(w, nullptr);
        w->show();
        QCoreApplication::processEvents();
        // The result is in window coordinates at half the control's height, with (-1, -1) for a
        // control that is not found.
        auto middle = [w](const char* name) {
            const QWidget* c = w->findChild<QWidget*>(QString::fromUtf8(name));
            return c ? c->mapTo(w, QPoint(0, c->height() / 2)) : QPoint(-1, -1);
        };
        const QPoint lead = middle(l.lead), label = middle(l.label);
        // The missing case is ruled out before the comparison, as two missing controls would have
        // the same y and seem to share a row.
        ASSERT_NE(lead, QPoint(-1, -1));
        ASSERT_NE(label, QPoint(-1, -1));
        EXPECT_NEAR(label.y(), lead.y(), 4);
        EXPECT_GT(label.x(), lead.x());
        // Left edges are compared here, so the order is lead, label, box; an overlap of
        // neighbouring controls is not tested.
        if (l.box) {
            const QPoint box = middle(l.box);
            EXPECT_NEAR(box.y(), lead.y(), 4);
            EXPECT_GT(box.x(), label.x());
        }
        // In the frame of the box, below its caption.
        const QWidget* c = w->findChild<QWidget*>(QString::fromUtf8(l.lead));
        // For a row without a box the label stands in, so the frame comparison still has something
        // to compare with.
        const QWidget* box = w->findChild<QWidget*>(QString::fromUtf8(l.box ? l.box : l.label));
        EXPECT_EQ(c->parentWidget(), box->parentWidget());
        // The position is measured inside the parent frame, whose caption is drawn along its top
        // edge. A tick whose top is within the first 10 pixels would lie over that caption.
        EXPECT_GT(c->mapTo(c->parentWidget(), QPoint(0, 0)).y(), 10);
        w->hide();
    }
}

} // namespace
