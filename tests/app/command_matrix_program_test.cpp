// Every command of the processing, measurement and display-form menus applied, as a user
// applies it, to the curve of every technique family: a short run of the simulated
// instrument saved by the program (or a file the program wrote), opened, the command with
// its window's default action and its way back, then the curve compared with the file and
// saved and opened once more. A command keeps the stored curve (X, Y, Y2 and the count)
// unless it is one that changes it, and what it leaves is what the next file holds.

#include "analysis/peak_window.h"
#include "offered_techniques.h"
#include "program_rig.h"
#include "view/display_forms.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kvn::app::test {
namespace {

using Entries = std::initializer_list<std::pair<int, const char*>>;
using Named = std::initializer_list<std::pair<const char*, const char*>>;

// A technique family's curve: a short run from the chooser with these entries typed in the
// parameter dialog, or (file) a curve written by the program's writer.
struct Technique {
    int code;
    Entries entries = {};
    Named named = {};
    void (*file)(struct MatrixRig&) = nullptr;
};

// The curve as its file stores it. A sweep (and the current scan) stores X from its kept
// potential (current) axis, whatever axis X shows; X then has to show one of its axes. A
// cycling curve's X is the time axis of the cycles shown, made again whenever its cycle
// table is (a file opened, cycles cut): its count, Y and Y2 are the curve.
struct Curve {
    std::vector<float> x, y, y2;
    std::int32_t count = 0;
    std::int32_t technic = 0;
    std::int32_t cycles = 0; // of a cycling curve, as its cycle table counts them
    bool xShowsAnAxis = true;
};

struct MatrixRig : ProgramRig {
    // The luminescence detector is there, so the chooser offers 251 as well.
    explicit MatrixRig(const sim::InstrumentConfig& c) : ProgramRig(c, {}, true) { FileChooser::setCurrent(&chooser); }
    ~MatrixRig() { FileChooser::setCurrent(nullptr); }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
    Curve curve()
    {
        const auto& w = exp().work;
        const auto n = static_cast<std::ptrdiff_t>(std::max(gTechnicPara.plptwork, 0));
        auto head = [n](const std::vector<float>& a) {
            return std::vector<float>(a.begin(), a.begin() + std::min<std::ptrdiff_t>(n, std::ssize(a)));
        };
        const std::int32_t t = gTechnicPara.plnumtechnic;
        Curve c{head(w.gWorkX), head(w.gWorkY), head(w.gWorkY2), gTechnicPara.plptwork, t};
        if (t == 143 || t == 153 || t == 161) {
            c.x.clear();
            c.cycles = gTechnicPara.plnumsegment;
        }
        if (keepsPotentialAxis(t) || keepsCurrentAxis(t)) {
            const std::vector<float> shown = c.x;
            c.x = head(keepsCurrentAxis(t) ? w.gWorkXCurrent : w.gWorkPotential);
            c.xShowsAnAxis = shown == c.x || shown == head(w.gWorkTime);
        }
        return c;
    }
    void command(const char* item) { w.runMenuCommand(QString::fromUtf8(item)); }
    bool enabled(const char* item) const
    {
        const QAction* a = w.menuAction(QString::fromUtf8(item));
        return a && a->isEnabled();
    }
    bool marked(const char* item) const
    {
        const QAction* a = w.menuAction(QString::fromUtf8(item));
        return a && a->isChecked();
    }
    // A shown window of that name: top-level or a child of the main window.
    QWidget* shown(const QString& name) const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->isVisible())
                return top;
        QWidget* child = w.findChild<QWidget*>(name);
        return child && child->isVisible() ? child : nullptr;
    }
    // A button of a window or of the main window, clicked when it is there and enabled.
    static bool press(QWidget* in, const char* name)
    {
        auto* b = in ? in->findChild<QAbstractButton*>(QString::fromUtf8(name)) : nullptr;
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        b->click();
        return true;
    }
    bool pressMain(const char* name, int index = 0)
    {
        auto* b = qobject_cast<QAbstractButton*>(w.control(QString::fromUtf8(name), index));
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        b->click();
        return true;
    }
    // The windows a command left open, closed by their frames; the deleted ones go.
    void closeLeftWindows(const std::set<QWidget*>& before)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &w && top->isVisible() && !before.contains(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open(const QString& file)
    {
        w.pub.run.mNeedSave = false; // the command's changes are not kept: no question
        chooser.answers.push_back(file);
        command("menu_FileOpen");
    }

    ScriptedFileChooser chooser;
    QString original; // the technique's curve as its file holds it
    QStringList modals; // the modal windows a command brought up, by name
};

// The modal windows a command brings up, answered as a user confirms them.
void answerModal(QWidget& modal)
{
    for (const char* button : {"Cmd_Enter", "Cmd_确定", "Cmd_Cancel", "cmd_退出"})
        if (MatrixRig::press(&modal, button))
            break;
    if (modal.isVisible())
        modal.close();
}

// ---------------------------------------------------------------- the commands

bool inCodes(int code, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [from, to] : ranges)
        if (code >= from && code <= to)
            return true;
    return false;
}

std::set<QWidget*> visibleWindows()
{
    std::set<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown.insert(top);
    return shown;
}

// The views of the display-form menu: their default choices, each a choice that shows the
// curve the file holds.
void playView(MatrixRig& r)
{
    const std::set<QWidget*> before = visibleWindows();
    r.command("menu_选相显示");
    struct Choice {
        const char* form;
        std::initializer_list<const char*> buttons;
    };
    const Choice choices[] = {
        {"frm_显示031前置曲线后置曲线", {"Cmd_叠加E1差分曲线", "Cmd_清除E1叠加曲线"}},
        {"frm_显示071差分脉冲电流检测", {"Cmd_显示叠加曲线", "Cmd_清除叠加曲线", "Option_选择主曲线(0)", "Option_选择主曲线(2)"}},
        {"frm_显示072双差分脉冲电流检测", {"Cmd_显示叠加曲线", "Cmd_清除叠加曲线", "Option_选择主曲线(6)"}},
        {"frm_显示114选相", {"Option_相位模式(1)", "Cmd_显示叠加曲线", "Cmd_清除叠加曲线", "Option_相位模式(0)"}},
        {"frm_显示115谐波", {"Option_主曲线显示谐波或直流(0)", "Cmd_显示叠加曲线", "Cmd_清除叠加曲线",
                             "Option_主曲线显示谐波或直流(1)"}},
        {"frm_显示212电化学噪声", {"Option_显示模式(7)", "Option_显示模式(3)", "Option_显示模式(1)"}},
        {"frm_显示011电位扫描", {"Option_显示时间(0)", "Option_显示时间(1)"}},
        {"Frm_显示181电流扫描", {"Option_显示电流(0)", "Option_显示电流(1)"}},
        {"frm_测量峰数据", {"Cmd_自动测量峰", "Cmd_返回"}},
    };
    int views = 0;
    for (const Choice& c : choices)
        if (QWidget* view = r.shown(QString::fromUtf8(c.form))) {
            ++views;
            for (const char* b : c.buttons)
                MatrixRig::press(view, b);
        }
    // The cycling view has no choice to make: it is opened and closed.
    const QString form = displayFormOf(gTechnicPara.plnumtechnic);
    EXPECT_EQ(views > 0 || (!form.isEmpty() && r.shown(form)), !form.isEmpty()) << form.toStdString();
    r.closeLeftWindows(before);
}

void playMeasure(MatrixRig& r)
{
    const std::set<QWidget*> before = visibleWindows();
    r.command("menu_MeasureData");
    if (QWidget* peaks = r.shown(analysis::kPeakWindowForm)) {
        for (const char* b : {"Cmd_自动测量峰", "Cmd_手动添加峰", "Cmd_减掉选中峰", "Cmd_返回"})
            MatrixRig::press(peaks, b);
    }
    r.pressMain("Cmd_TafelExit");
    r.closeLeftWindows(before);
    if (r.marked("menu_MeasureData"))
        r.command("menu_MeasureData");
}

// A side panel of the main window; `frame` is shown unless the technique refuses it.
void playPanel(MatrixRig& r, const char* item, const char* frame, const char* option, int index,
               std::initializer_list<const char*> buttons)
{
    r.command(item);
    const std::int32_t t = gTechnicPara.plnumtechnic;
    const bool refused = QByteArray(frame) == "Frame_阻抗谱删除样点" ? inCodes(t, {{143, 143}, {153, 153}, {161, 161}})
                                                                : inCodes(t, {{131, 131}, {161, 161}});
    QWidget* panel = r.w.control(QString::fromUtf8(frame));
    EXPECT_EQ(panel && panel->isVisible(), !refused) << frame;
    // Each button as far as the panel enables it (恢复 only after a 执行 that did something).
    r.pressMain(option, index);
    for (const char* b : buttons)
        r.pressMain(b);
    EXPECT_FALSE(panel && panel->isVisible()) << frame << " left open";
}

void playForm(MatrixRig& r, const char* item, const char* form, std::initializer_list<const char*> buttons)
{
    r.command(item);
    QWidget* f = r.shown(QString::fromUtf8(form));
    EXPECT_TRUE(f || r.w.pub.mf_X坐标为时间) << form; // the cutting form refuses a time axis
    for (const char* b : buttons)
        MatrixRig::press(f, b);
    if ((f = r.shown(QString::fromUtf8(form))))
        f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Blank subtraction and averaging with the curve's own file as the blank, then the restore.
void playWithBlank(MatrixRig& r, const char* item)
{
    r.chooser.answers.push_back(r.original);
    r.command(item);
    r.chooser.answers.clear();
    if (r.enabled("menu_恢复处理前曲线"))
        r.command("menu_恢复处理前曲线");
}

struct Command {
    const char* item;
    void (*play)(MatrixRig&);
    // The techniques whose stored curve the command changes, as its documentation says; for
    // the others it keeps the curve (or gives it back by its own undo). Null: none.
    bool (*changes)(int code) = nullptr;
};

const Command kCommands[] = {
    {"menu_DataList", [](MatrixRig& r) {
         r.command("menu_DataList");
         EXPECT_TRUE(r.modals.contains(QStringLiteral("FList"))) << "no data list";
     }},
    {"menu_ReadCurveData", [](MatrixRig& r) {
         r.command("menu_ReadCurveData");
         r.command("menu_ReadCurveData");
     }},
    {"menu_CutSeg", [](MatrixRig& r) {
         playForm(r, "menu_CutSeg", "frm_裁选循环伏安曲线", {"Cmd_删除最前段", "Cmd_删除最后段", "Cmd_恢复原始曲线", "Cmd_返回"});
     }},
    {"menu_Cut最初", [](MatrixRig& r) { r.command("menu_Cut最初"); },
     [](int code) { return inCodes(code, {{143, 143}, {153, 153}, {161, 161}}); }},
    {"menu_Cut最后", [](MatrixRig& r) { r.command("menu_Cut最后"); },
     [](int code) { return inCodes(code, {{143, 143}, {153, 153}, {161, 161}}); }},
    {"menu_Cut未显示", [](MatrixRig& r) { r.command("menu_Cut未显示"); },
     [](int code) { return inCodes(code, {{143, 143}, {153, 153}, {161, 161}}); }},
    {"menu_阻抗谱删除首尾样点", [](MatrixRig& r) {
         playPanel(r, "menu_阻抗谱删除首尾样点", "Frame_阻抗谱删除样点", "Cmd_阻抗谱删点_首点", 0,
                   {"Cmd_阻抗谱删点_尾点", "Cmd_阻抗谱删点_恢复", "Cmd_阻抗谱删点_完成"});
     }},
    // Y becomes current density (divided by the area) and the technique the Tafel plot.
    {"menu_将线性扫描曲线转换成塔菲尔图", [](MatrixRig& r) { r.command("menu_将线性扫描曲线转换成塔菲尔图"); },
     [](int code) { return code <= 23 || code == 106; }},
    {"menu_将电流时间曲线转换成电量时间曲线", [](MatrixRig& r) { r.command("menu_将电流时间曲线转换成电量时间曲线"); },
     [](int code) { return code == 51 || code == 53 || code == 61 || code == 63; }},
    {"menu_将E1曲线转换成单恒曲线", [](MatrixRig& r) { r.command("menu_将E1曲线转换成单恒曲线"); }},
    {"menu_将E2曲线转换成单恒曲线", [](MatrixRig& r) {
         r.command("menu_将E2曲线转换成单恒曲线");
         r.command("menu_恢复双恒E1曲线及E2曲线");
     }},
    {"menu_derivative", [](MatrixRig& r) {
         playPanel(r, "menu_derivative", "Frame_Derivative", "Option_Derivative", 1, {"Cmd_DerivativeExe", "Cmd_DerivativeUndo", "Cmd_DerivativeExit"});
     }},
    {"menu_integration", [](MatrixRig& r) {
         playPanel(r, "menu_integration", "Frame_Integral", "Option_Integral", 1, {"Cmd_IntegralExe", "Cmd_IntegralUnDo", "Cmd_IntegralExit"});
     }},
    {"menu_Smooth", [](MatrixRig& r) {
         playPanel(r, "menu_Smooth", "Frame_Smooth", "Option_Smooth", 5, {"Cmd_SmoothExe", "cmd_SmoothUndo", "Cmd_SmoothExit"});
     }},
    {"menu_数学运算", [](MatrixRig& r) { playForm(r, "menu_数学运算", "frm_显示数学运算", {"Cmd_执行", "Cmd_恢复", "cmd_退出"}); }},
    {"menu_基线校正", [](MatrixRig& r) { playForm(r, "menu_基线校正", "frm_显示调整基线", {"Cmd_调(26)", "Cmd_放弃"}); }},
    // The curve less itself; the restore gives it back except where it is refused.
    {"menu_空白扣除", [](MatrixRig& r) { playWithBlank(r, "menu_空白扣除"); },
     [](int code) { return inCodes(code, {{82, 82}, {84, 84}, {141, 159}, {161, 161}}); }},
    {"menu_信号平均", [](MatrixRig& r) { playWithBlank(r, "menu_信号平均"); }},
    {"menu_阻抗谱滤波", [](MatrixRig& r) {
         r.command("menu_阻抗谱滤波");
         if (r.enabled("menu_恢复处理前曲线"))
             r.command("menu_恢复处理前曲线");
     }},
    {"menu_恒流限压快速循环充放电滤波", [](MatrixRig& r) { r.command("menu_恒流限压快速循环充放电滤波"); },
     [](int code) { return code == 161; }},
    {"menu_MeasureData", playMeasure},
    {"menu_PeakDisp", [](MatrixRig& r) {
         r.command("menu_PeakDisp");
         r.command("menu_PeakDisp");
     }},
    {"menu_测量镀锡量", [](MatrixRig& r) { r.command("menu_测量镀锡量"); }},
    {"menu_选相显示", playView},
};

// ---------------------------------------------------------------- the curves

void writeFile(MatrixRig& r, std::int16_t code, int n, float (*x)(int), float (*y)(int), float (*y2)(int))
{
    std::vector<float> xs, ys, y2s;
    for (int i = 0; i < n; ++i) {
        xs.push_back(x(i));
        ys.push_back(y(i));
        y2s.push_back(y2(i));
    }
    r.writeCurveAndReopen(r.chooser, r.path("written.kv8"), code, xs, ys, y2s);
}

// A corrosion sweep as a Tafel plot, a pitting sweep and an impedance spectrum.
void tafelFile(MatrixRig& r)
{
    writeFile(r, 101, 201, [](int i) { return -0.7f + 0.002f * static_cast<float>(i); },
              [](int i) { return static_cast<float>(1e-6 * std::sinh((-0.5 + 0.002 * i) / 0.05)); },
              [](int) { return 0.0f; });
}
void pittingFile(MatrixRig& r)
{
    writeFile(r, 106, 251, [](int i) { return -0.2f + 0.002f * static_cast<float>(i); },
              [](int i) { return static_cast<float>(1e-7 * std::exp(i > 150 ? 0.05 * (i - 150) : 0.0)); },
              [](int) { return 0.0f; });
}
void spectrumFile(MatrixRig& r)
{
    writeFile(r, 131, 30, [](int i) { return static_cast<float>(std::pow(10.0, 5 - 0.25 * i)); },
              [](int i) { return 1.0f / (10.0f + 5.0f * static_cast<float>(i)); },
              [](int i) { return -0.05f * static_cast<float>(i % 7); });
}

// The parameters of short runs: no quiet time, coarse steps, a few seconds at most.
const Technique kSweeps[] = {
    {11, {{1, "0"}, {4, "1"}, {5, "0.01"}}},
    {13, {{1, "0"}, {5, "0.5"}, {6, "0.004"}, {7, "4"}}},
    {21, {{1, "0"}, {4, "0.02"}, {5, "0.02"}}},
    {23, {{1, "0"}, {4, "0.02"}, {5, "0.02"}, {7, "2"}}},
    {261, {{1, "0"}, {2, "0.4"}, {3, "0.5"}, {4, "0.05"}}},
    {251, {{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}}}, // last: the chooser keeps the detector ticked
};
const Technique kPulses[] = {
    {31, {{1, "0"}, {4, "0.02"}, {6, "25"}}},
    {33, {{1, "0"}, {4, "0.02"}, {6, "25"}, {8, "2"}}},
    {41, {{1, "0"}}},
    {44, {{1, "0"}, {4, "0.02"}, {6, "0.05"}, {7, "0.02"}, {8, "0.02"}, {9, "0.005"}}},
    {71, {}, {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_T1", "0.2"}, {"Text_T2", "0.1"}, {"Text_T3", "0.1"}}},
    {72, {}, {{"Text_静置时间", "0"}, {"Text_重复次数", "3"}, {"Text_AT1", "0.2"}, {"Text_AT2", "0.1"}, {"Text_AT3", "0.1"},
              {"Text_BT1", "0.2"}, {"Text_BT2", "0.1"}, {"Text_BT3", "0.1"}}},
};
const Technique kSteps[] = {
    {51, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {61, {}, {{"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {63, {}, {{"Text_EnrichTime", "1"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {81, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "0.5"}, {"Text_Left(2)", "0.00001"}, {"Text_Left(3)", "1"}, {"Text_Left(4)", "0.01"}}},
    {82, {}, {{"Text_SamplePeriod", "0.01"}, {"Text_NumSegment", "2"}, {"Check_Step(2)", "1"}, {"Text_StepCurrent(1)", "0.00001"},
              {"Text_StepCurrent(2)", "-0.00001"}, {"Text_StepTime(1)", "0.2"}, {"Text_StepTime(2)", "0.2"}}},
    {86, {}, {{"Text_Left(0)", "0.1"}, {"Text_Left(2)", "1"}, {"Text_Left(3)", "0.00001"}, {"Check_人工输入时长", "1"},
              {"Text_Left(4)", "1"}, {"Text_Left(5)", "0.1"}}},
    {91, {}, {{"Text_Left(0)", "0"}, {"Text_Left(1)", "1"}, {"Text_Left(2)", "0.01"}}},
};
const Technique kSpectra[] = {
    {101, {}, {}, tafelFile},
    {106, {}, {}, pittingFile},
    {111, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}}},
    {115, {{1, "0"}, {2, "0.1"}, {3, "0.3"}, {4, "0.01"}, {7, "0.2"}, {8, "2"}}},
    {131, {}, {}, spectrumFile},
    {132, {}, {{"Text_静置时间", "0"}, {"Text_起始电位", "0"}, {"Text_终止电位", "0.02"}, {"Text_采样间隔", "0.005"}}},
    {172, {}, {{"Text_静置时间", "0"}, {"Text_终止频率", "100"}}},
};
const Technique kCells[] = {
    {141, {}, {{"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_LimEofInput", "1"}, {"Text_SamplePeriod", "0.1"}}},
    {143, {}, {{"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "1"},
               {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_TimeAfterOutput", "1"},
               {"Text_LimEofOutput", "-1"}, {"Text_NumSegment", "3"}, {"Text_SamplePeriod", "0.1"}}},
    {153, {}, {{"Text_IofInput", "0.00001"}, {"Text_TimeOfInput", "2"}, {"Text_TimeAfterInput", "1"}, {"Text_LimEofInput", "1"},
               {"Text_IofOutput", "0.00001"}, {"Text_TimeOfOutput", "2"}, {"Text_TimeAfterOutput", "1"},
               {"Text_LimEofOutput", "-1"}, {"Text_NumSegment", "3"}, {"Text_SamplePeriod", "0.1"},
               {"Check_BatteryPorarity", "0"}}},
    {161, {}, {{"Text_充电电流率(0)", "0.00001"}, {"Text_放电电流率(0)", "0.00001"}, {"Text_LimEofInput", "0.5"},
               {"Text_LimEofOutput", "0"}, {"Text_NumSegment", "3"}, {"Text_SamplePeriod", "0.01"}}},
    {181, {}, {{"Text_起始电流", "-0.0001"}, {"Text_终止电流", "0.0001"}, {"Text_扫描速率", "0.0001"}, {"Text_采样周期", "0.01"}}},
    {211, {}, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {212, {}, {{"Text_PeriodP", "0.01"}, {"Text_QuietTime", "0"}, {"Text_Step1Time", "1"}}},
    {271, {}, {{"Text_预热时间", "0"}, {"Text_样点间隔", "0.2"}, {"Text_样点数量", "3"}}},
};

// The technique's curve, run or written, then saved and opened: the state every command
// starts from.
void makeCurve(MatrixRig& r, const Technique& t)
{
    if (t.file) {
        t.file(r);
        r.original = r.path("written.kv8");
        return;
    }
    r.withModal(QStringLiteral("menu_SetTech"), [&](QWidget& ft) {
        auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
        ASSERT_NE(chooser, nullptr);
        if (t.code == 251)
            click(ft, "Check_启用发光检测仪");
        QAbstractButton* option = chooser->option(t.code);
        ASSERT_TRUE(option && option->isVisible()) << t.code;
        option->click();
        click(ft, "Com_Enter");
    });
    if (::testing::Test::HasFatalFailure())
        return;
    r.confirmParameters(t.entries, t.named);
    if (::testing::Test::HasFatalFailure())
        return;
    r.command("menu_Run");
    ASSERT_TRUE(r.runToEnd(300000)) << r.lastMessage();
    ASSERT_GT(gTechnicPara.plptwork, 2) << r.lastMessage();
    r.original = r.path("run.kv8");
    r.saveNewAndReopen(r.chooser, r.original);
}

bool sameCurve(const Curve& a, const Curve& b, bool acMainCurve, std::string& why)
{
    if (!b.xShowsAnAxis)
        return why = "X shows none of the curve's axes", false;
    if (a.cycles != b.cycles)
        return why = "cycles " + std::to_string(a.cycles) + " -> " + std::to_string(b.cycles), false;
    if (a.count != b.count)
        return why = "count " + std::to_string(a.count) + " -> " + std::to_string(b.count), false;
    auto differ = [&](const std::vector<float>& u, const std::vector<float>& v, const char* what, float tolerance) {
        for (std::size_t i = 0; i < std::min(u.size(), v.size()); ++i)
            if (!(std::fabs(u[i] - v[i]) <= tolerance * std::fabs(u[i])) && u[i] != v[i]) {
                why = std::string(what) + "[" + std::to_string(i) + "] " + std::to_string(u[i]) + " -> " + std::to_string(v[i]);
                return true;
            }
        return false;
    };
    // The AC voltammograms' main curve is evaluated again from the slices when it is saved.
    return !differ(a.x, b.x, "X", 0) && !differ(a.y, b.y, "Y", acMainCurve ? 2e-4f : 0) && !differ(a.y2, b.y2, "Y2", 0);
}

// Every enabled command on one technique's curve; the pairs that failed are returned.
std::vector<std::string> applyEveryCommand(MatrixRig& r, const Technique& t)
{
    std::vector<std::string> failed;
    makeCurve(r, t);
    if (::testing::Test::HasFatalFailure())
        return {"technique " + std::to_string(t.code) + ": no curve"};
    const Curve original = r.curve();
    const bool ac = t.code >= 111 && t.code <= 115;
    int applied = 0;
    for (const Command& c : kCommands) {
        const std::string pair = std::to_string(t.code) + " x " + c.item;
        SCOPED_TRACE(pair);
        r.open(r.original);
        if (!r.enabled(c.item) || !r.enabled("menu_DataDeal") || !r.enabled("menu_PicMeasure"))
            continue;
        if (std::string why; !sameCurve(original, r.curve(), false, why)) {
            ADD_FAILURE() << "the file did not open as saved: " << why;
            return failed;
        }
        r.messages.answers.assign(4, MsgAnswer::Yes);
        QTimer watch;
        r.modals.clear();
        QObject::connect(&watch, &QTimer::timeout, &r.w, [&r] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                r.modals << modal->objectName();
                answerModal(*modal);
            }
        });
        watch.start(0);
        c.play(r);
        watch.stop();
        r.messages.answers.clear();
        r.chooser.answers.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ++applied;
        const Curve after = r.curve();
        std::string why;
        const bool allowed = c.changes && c.changes(t.code);
        if (!allowed && !sameCurve(original, after, false, why)) {
            ADD_FAILURE() << pair << ": the curve changed: " << why;
            failed.push_back(pair + " (changed: " + why + ")");
        }
        // What the command left is what the next file holds.
        r.w.pub.run.mNeedSave = true;
        r.saveNewAndReopen(r.chooser, r.path("after.kv8"));
        if (::testing::Test::HasFatalFailure())
            return failed;
        const Curve reopened = r.curve();
        if (!sameCurve(after, reopened, ac, why) || after.technic != reopened.technic) {
            ADD_FAILURE() << pair << ": the saved file reads back otherwise: " << why;
            failed.push_back(pair + " (file: " + why + ")");
        }
    }
    std::printf("technique %d: %d commands applied\n", t.code, applied);
    return failed;
}

// The techniques of a family on the simulated models that offer them, one program a model.
void applyToFamily(std::span<const Technique> family)
{
    static const std::map<int, int> offered = offeredCodes();
    std::unique_ptr<MatrixRig> r;
    std::pair<int, int> model{-1, -1};
    std::vector<std::string> failed;
    for (const Technique& t : family) {
        SCOPED_TRACE("technique " + std::to_string(t.code));
        ASSERT_TRUE(offered.contains(t.code));
        const sim::InstrumentConfig c = configOffering(t.code, offered.at(t.code));
        if (!r || model != std::pair{c.modelCode, c.version}) {
            r.reset();
            r = std::make_unique<MatrixRig>(c);
            model = {c.modelCode, c.version};
        }
        const std::vector<std::string> f = applyEveryCommand(*r, t);
        failed.insert(failed.end(), f.begin(), f.end());
        if (::testing::Test::HasFatalFailure())
            break;
    }
    for (const std::string& f : failed)
        std::printf("failed: %s\n", f.c_str());
}

TEST(CommandMatrix, Sweeps) { applyToFamily(kSweeps); }
TEST(CommandMatrix, Pulses) { applyToFamily(kPulses); }
TEST(CommandMatrix, Steps) { applyToFamily(kSteps); }
TEST(CommandMatrix, SpectraAndCorrosion) { applyToFamily(kSpectra); }
TEST(CommandMatrix, CellsAndScans) { applyToFamily(kCells); }

} // namespace
} // namespace kvn::app::test
