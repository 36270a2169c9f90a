/*
 * Feeds hand-built MenuInputs snapshots to refreshMenuState and makeCaption and checks the values
 * they return, without creating a window. Each test is a table of rows evaluated by one loop at
 * its end, and most snapshots start from idle() or running() with a few fields changed. The
 * returned MenuState is sparse: isEnabled and isToolEnabled give an optional, and an empty one
 * means the refresh leaves that item as it is, which is not the same as switching it off.
 */
#include "app/menu_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kvn::app;

namespace {

// Every item RefreshMenu switches in its steps 8 to 14, which a busy window turns off.
const std::vector<QString> kBusyOff = {
    "menu_SlowPlay", "menu_Web",      "menu_Analysis",  "menu_File",           "menu_FileNew",
    "menu_FileOpen", "menu_JBJ_On",   "menu_Set",       "menu_SetTech",        "menu_SetPara",
    "menu_Run",      "menu_PicMeasure", "menu_CleanElectrode", "menu_Config", "menu_DataDeal",
    "menu_Help"};
// Toolbar positions expected off together with kBusyOff. 12 and 13 are missing on purpose: during
// a run 13 is on, and 12 depends on the technique.
const std::vector<int> kBusyOffTools = {1, 2, 3, 5, 6, 8, 9, 11, 27, 28, 30, 32, 33, 34, 35, 37};

// Base snapshot with no run in progress. Fields not set here keep the defaults of MenuInputs, so
// rows that need a flag off rely on those defaults.
MenuInputs idle(int technique)
{
    MenuInputs in;
    in.plnumtechnic = technique;
    in.mProductName = "KVN7720电化学工作站";
    in.gDataPath = "/d/x.kv8";
    return in;
}

// Differs from idle() in f_Running alone, so a different result for the same technique can only
// come from that flag.
MenuInputs running(int technique)
{
    MenuInputs in = idle(technique);
    in.f_Running = true;
    return in;
}

// The ASSERT stops the helper before an empty optional is dereferenced. It returns from this
// helper only, so the caller still goes on to its next name, and the trace tells which name
// failed.
void expectEnabled(const MenuState& s, const QString& name, bool on)
{
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(s.isEnabled(name).has_value());
    EXPECT_EQ(*s.isEnabled(name), on);
}

void expectTool(const MenuState& s, int pos, bool on)
{
    SCOPED_TRACE(pos);
    ASSERT_TRUE(s.isToolEnabled(pos).has_value());
    EXPECT_EQ(*s.isToolEnabled(pos), on);
}

} // namespace

TEST(MenuState, Table)
{
    // The check is a std::function so that each row can bring its own lambda while all rows share
    // one loop.
    struct Case {
        const char* what;
        MenuInputs in;
        std::function<void(const MenuState&)> check;
    };
    std::vector<Case> cases;

    // 101 is idle and still has menu_Run and tool 11 off, so being idle is not enough to allow a
    // run; the technique counts too.
    cases.push_back({"101 idle: run off, the rest of steps 8-11 on", idle(101), [](const MenuState& s) {
        expectEnabled(s, "menu_Run", false);
        expectTool(s, 11, false);
        for (const char* n : {"menu_SlowPlay", "menu_File", "menu_SetPara", "menu_CleanElectrode",
                              "menu_Help", "menu_Set", "menu_BackAdd"})
            expectEnabled(s, n, true);
        // These are the positions of kBusyOffTools without 11, which was expected off just above.
        for (int p : {1, 2, 3, 5, 6, 8, 9, 27, 28, 30, 32, 33, 34, 35, 37})
            expectTool(s, p, true);
        EXPECT_FALSE(s.isEnabled("menu_Stop").has_value()); // idle leaves stop and pause alone
        EXPECT_FALSE(s.isEnabled("menu_Pause").has_value());
        EXPECT_FALSE(s.isToolEnabled(12).has_value());
        EXPECT_TRUE(s.loadBackEnabled);
    }});
    cases.push_back({"131 idle", idle(131), [](const MenuState& s) {
        expectEnabled(s, "menu_Run", false);
        expectTool(s, 11, false);
    }});
    // The mirror of the idle rows: everything in the two busy lists goes off, while stop, pause
    // and menu_HighTest come on. Here stop and pause must have a value, unlike in the idle row for
    // 101.
    cases.push_back({"61 running: pausable", running(61), [](const MenuState& s) {
        for (const QString& n : kBusyOff)
            expectEnabled(s, n, false);
        for (int p : kBusyOffTools)
            expectTool(s, p, false);
        for (const char* n : {"menu_Stop", "menu_HighTest", "menu_Pause"})
            expectEnabled(s, n, true);
        expectTool(s, 12, true);
        expectTool(s, 13, true);
        EXPECT_FALSE(s.loadBackEnabled);
    }});
    cases.push_back({"131 running: no pause", running(131), [](const MenuState& s) {
        expectEnabled(s, "menu_Pause", false);
        expectTool(s, 12, false);
        expectEnabled(s, "menu_Stop", true);
    }});
    // With the next loop this pins the limits of two closed ranges: 13 is in and 14 out, 49 is out
    // and 50 in, 99 is in and 100 out.
    for (int t : {11, 13, 50, 99})
        cases.push_back({"pause range edge in", running(t), [](const MenuState& s) {
            expectEnabled(s, "menu_Pause", true);
        }});
    for (int t : {14, 49, 100})
        cases.push_back({"pause range edge out", running(t), [](const MenuState& s) {
            expectEnabled(s, "menu_Pause", false);
        }});
    {
        // f_Running stays false here, so the busy result can come only from mParaDialogRun.
        MenuInputs in = idle(61);
        in.mParaDialogRun = true; // the 131/172 dialog is open and will start the run
        cases.push_back({"parameter dialog run counts as busy", in, [](const MenuState& s) {
            expectEnabled(s, "menu_SetTech", false);
            expectEnabled(s, "menu_Stop", true);
            EXPECT_FALSE(s.loadBackEnabled);
        }});
    }
    // Read this row against the one for 13 below: menu_CutSeg and the Tafel conversion are off
    // here and on there, while the filter and menu_Cut最初 are on here and off there.
    cases.push_back({"161 idle", idle(161), [](const MenuState& s) {
        EXPECT_FALSE(s.loadBackEnabled);
        for (const char* n : {"menu_恒流限压快速循环充放电滤波", "menu_Cut最初", "menu_Cut最后",
                              "menu_Cut未显示"})
            expectEnabled(s, n, true);
        expectEnabled(s, "menu_CutSeg", false);
        expectEnabled(s, "menu_将线性扫描曲线转换成塔菲尔图", false);
    }});
    cases.push_back({"13: cut cyclic voltammogram, Tafel conversion", idle(13), [](const MenuState& s) {
        expectEnabled(s, "menu_CutSeg", true);
        expectEnabled(s, "menu_Cut最初", false);
        expectEnabled(s, "menu_将线性扫描曲线转换成塔菲尔图", true);
        expectEnabled(s, "menu_恒流限压快速循环充放电滤波", false);
    }});
    // The 24 in this label is checked by the row that follows, not by this one.
    cases.push_back({"106 Tafel conversion, 24 not", idle(106), [](const MenuState& s) {
        expectEnabled(s, "menu_将线性扫描曲线转换成塔菲尔图", true);
    }});
    cases.push_back({"24 no Tafel conversion", idle(24), [](const MenuState& s) {
        expectEnabled(s, "menu_将线性扫描曲线转换成塔菲尔图", false);
    }});
    {
        // An open processing panel is a weaker lock than a run: menu_DataDeal and tool 27 stay on
        // here, though both are in the busy lists.
        MenuInputs in = idle(11);
        in.mDealling = true;
        cases.push_back({"processing panel open", in, [](const MenuState& s) {
            for (const char* n : {"menu_File", "menu_FileNew", "menu_FileOpen", "menu_Set",
                                  "menu_Run", "menu_Config"})
                expectEnabled(s, n, false);
            for (int p : {1, 2, 3, 5, 6, 11})
                expectTool(s, p, false);
            expectEnabled(s, "menu_DataDeal", true);
            expectTool(s, 27, true);
        }});
    }
    {
        MenuInputs in = idle(11);
        in.mNeedSave = true;
        in.measureDataChecked = true;
        cases.push_back({"unsaved curve, measurement on", in, [](const MenuState& s) {
            expectEnabled(s, "menu_允许跟踪读数时修改样点数值", false);
            // at() throws when there is no entry, so this demands that the refresh clears the mark
            // explicitly, not just that the mark is not reported as set.
            EXPECT_EQ(s.checked.at("menu_允许跟踪读数时修改样点数值"), false);
            expectEnabled(s, "menu_PeakDisp", false);
        }});
    }
    cases.push_back({"saved curve", idle(11), [](const MenuState& s) {
        expectEnabled(s, "menu_允许跟踪读数时修改样点数值", true);
        // The checked map is sparse as well: with no entry, the user's own choice of the mark is
        // left alone.
        EXPECT_EQ(s.checked.count("menu_允许跟踪读数时修改样点数值"), 0u);
        expectEnabled(s, "menu_PeakDisp", true);
    }});
    {
        // Restore stays off although gSingleCurveMode is filled, because the curve still counts as
        // dual while NumE2Mode is 2.
        MenuInputs in = idle(11);
        in.NumE2Mode = 2;
        in.gSingleCurveMode = "E1";
        cases.push_back({"dual electrode", in, [](const MenuState& s) {
            expectEnabled(s, "menu_将E1曲线转换成单恒曲线", true);
            expectEnabled(s, "menu_将E2曲线转换成单恒曲线", true);
            expectEnabled(s, "menu_恢复双恒E1曲线及E2曲线", false);
        }});
        // push_back stored a copy of the snapshot, so changing it now does not disturb the row
        // already added.
        in.NumE2Mode = 0;
        cases.push_back({"converted dual curve can be restored", in, [](const MenuState& s) {
            expectEnabled(s, "menu_将E1曲线转换成单恒曲线", false);
            expectEnabled(s, "menu_恢复双恒E1曲线及E2曲线", true);
        }});
        // NumE2Mode is still 0 from the row before. Only the emptied gSingleCurveMode differs, so
        // that text is what allows the restore.
        in.gSingleCurveMode.clear();
        cases.push_back({"single curve, nothing to restore", in, [](const MenuState& s) {
            expectEnabled(s, "menu_恢复双恒E1曲线及E2曲线", false);
        }});
    }
    {
        // Nothing runs here, yet tool 13 gets a value. The idle refresh leaves menu_Stop alone, so
        // the button has to take its state from this input.
        MenuInputs in = idle(11);
        in.stopEnabled = true; // left on by the end of a run
        cases.push_back({"idle stop button follows menu_Stop as it stands", in, [](const MenuState& s) {
            expectTool(s, 13, true);
        }});
    }

    // Several rows share a label or a lambda, and the trace ties a failure to its row. The state
    // is a temporary that lives until the check returns, so a check must not keep a reference to
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(refreshMenuState(c.in));
    }
}

TEST(MenuState, HelpContextIdLaterRowsWin)
{
    // Flags stand in rising priority, and the last one set decides the id. Back and deriv together
    // give 2060400, the id of deriv. With all six set the result is 2060100, the id of readout,
    // although tafel has the larger 2070100, so picking the highest number would be wrong.
    struct Case {
        bool back, deriv, integ, smooth, tafel, readout;
        int id;
    } cases[] = {
        {false, false, false, false, false, false, 0},
        {true, false, false, false, false, false, 2050100},
        {true, true, false, false, false, false, 2060400},
        {false, true, true, false, false, false, 2060500},
        {false, false, true, true, false, false, 2060600},
        {true, false, false, true, true, false, 2070100},
        {false, true, false, false, false, true, 2060100},
        {true, true, true, true, true, true, 2060100},
    };
    for (const Case& c : cases) {
        MenuInputs in = idle(11);
        in.picBackAddVisible = c.back;
        in.frameDerivativeVisible = c.deriv;
        in.frameIntegralVisible = c.integ;
        in.frameSmoothVisible = c.smooth;
        in.frameTafelMeasureVisible = c.tafel;
        in.readCurveDataChecked = c.readout;
        EXPECT_EQ(refreshMenuState(in).helpContextId, c.id);
    }
}

TEST(MakeCaption, Table)
{
    // The four digits are the last two of high and then of low, padded with zeros: 12345678 and 90
    // give 7890, 5 and 7 give 0507, 100 and 1203 give 0003. The path "%1.kv8" must come through
    // unchanged, which fails if a later QString::arg call sees the path already inserted. In a
    // view-only window port, serial number and product name do not appear.
    struct Case {
        bool viewOnly;
        int port, high, low;
        const char* path;
        const char* caption;
    } cases[] = {
        {false, 12, 12345678, 90, "C:\\d\\x.kv8", "COM12 7890 KVN7720电化学工作站 - [C:\\d\\x.kv8]"},
        {false, 1, 0, 0, "/h/未命名.kv8", "COM1 0000 KVN7720电化学工作站 - [/h/未命名.kv8]"},
        {false, 3, 5, 7, "/x.kv8", "COM3 0507 KVN7720电化学工作站 - [/x.kv8]"},
        {false, 3, 100, 1203, "%1.kv8", "COM3 0003 KVN7720电化学工作站 - [%1.kv8]"},
        {true, 12, 12345678, 90, "/d/x.kv8", "本窗口只用于查看数据文件，不可操控仪器。 - [/d/x.kv8]"},
    };
    for (const Case& c : cases) {
        MenuInputs in;
        in.gf_ViewOnly = c.viewOnly;
        in.gCommPort = static_cast<std::int16_t>(c.port);
        in.gSerialHigh = c.high;
        in.gSerialLow = c.low;
        in.mProductName = "KVN7720电化学工作站";
        in.gDataPath = QString::fromUtf8(c.path);
        EXPECT_EQ(makeCaption(in), QString::fromUtf8(c.caption));
        // The window takes its caption from the refresh, so both routes must give the same text.
        EXPECT_EQ(refreshMenuState(in).caption, QString::fromUtf8(c.caption));
    }
}
