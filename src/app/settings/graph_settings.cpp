/*
 * Holds the behaviour of the graph settings window without the window itself. Selections change
 * the stored options, and some at once also reach the main window through optional host callbacks,
 * while axis directions, headline and current sign reach the shared parameters when
 * Cmd_Enter_Click() runs. Selections that trigger a callback first compare with the stored state,
 * which stops repeated clicks and callbacks that set the same value again. The amplifier box
 * additionally probes the instrument, and a counter over the Y1000 box opens the engineering mode.
 */
#include "app/settings/graph_settings.h"

#include "app/settings/color_chooser.h"
#include "app/shell_state.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "plot/plot_state.h"
#include "technique/technic_para.h"

namespace kvn::app {

namespace {
// Colours are 0x00BBGGRR, so red sits in the lowest byte and blue in the third.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;
// Bit of reply data byte 3 of fGetP0P1P2P3 that is low while the amplifier is plugged in.
constexpr std::uint8_t kMicroAmpAbsentBit = 0x10;
constexpr float kMicroAmpGain = 1000.0f;
} // namespace

GraphSettingsStore::GraphSettingsStore(ShellGlobals& globals, TechnicPara& p, SettingsGlobals& settings,
                             DisplayOptions& display, boards::Boards* boards, GraphSettingsHost h)
    : host(std::move(h)), g(globals), para(p), s(settings), mDisplay(display), mBoards(boards)
{
}

void GraphSettingsStore::prepareSwatches()
{
    options.Pic_HeadLineColor = kRed;
    options.Pic_XTitleColor = kBlue;
    options.Pic_YTitleColor = kBlue;
}

void GraphSettingsStore::applyConfigEffects(const ConfigEffects& e)
{
    // Setting the box from the configuration runs its Click, which writes the same text.
    setRunAdaptive(e.runAdaptiveChecked);
    // The main window takes NumCurrentSign itself.
    options.anodicPositive = e.anodicPositive;
}

// Refreshes the options from the shared state, which other code may have changed since the last
// activation. The line width goes through selectLineWidth(), so a differing width also updates the
// main window's boxes, and one outside 1 to 3 is ignored.
void GraphSettingsStore::Form_Activate()
{
    options.Check_线扫数据以电流密度表示 = g.gf_CurrentDensity;
    selectLineWidth(mDisplay.gLineWidth);
    options.Text_HeadLine = g.gHeadLine;
    options.xPositive = para.plNumXdirection == 1;
    options.yPositive = para.plNumydirection == 1;
    options.headLineTextColor = options.Pic_HeadLineColor;
    options.titleTextColor = options.Pic_XTitleColor;
}

// Directions and current sign are stored as 1 or -1 and used as factors or compared with 1, as
// Form_Activate() does; 0 is not produced.
void GraphSettingsStore::Cmd_Enter_Click()
{
    g.gHeadLine = options.Text_HeadLine.trimmed();
    g.gf_CurrentDensity = options.Check_线扫数据以电流密度表示;
    para.plNumXdirection = options.Option_Xp() ? 1 : -1;
    para.plNumydirection = options.Option_Yp() ? 1 : -1;
    para.NumCurrentSign = options.Option_阳正() ? 1 : -1;
}

void GraphSettingsStore::Cmd_SaveConfig_Click()
{
    // The text is set before the callback so that the save can include it. The numeric sign in
    // para is not touched here.
    g.config.gCurrentSignText = options.Option_阳正() ? cfg::kAnodicPositive : cfg::kCathodicPositive;
    if (host.SaveConfigFile)
        host.SaveConfigFile();
}

void GraphSettingsStore::Cmd_Help_Click()
{
    if (host.ShowHelpTopic)
        host.ShowHelpTopic(helpContextId);
}

void GraphSettingsStore::selectGrid(int index)
{
    if (index < 0 || index > 2 || index == options.grid)
        return;
    // Stored before the callback, so if ticking the main window's box leads back here with the
    // same index, the check above ends the loop.
    options.grid = index;
    // Dashed and solid both tick the main window's box; the axis drawing tells them
    // apart by Option_Grid1.
    if (host.setCheck_显示坐标网格)
        host.setCheck_显示坐标网格(index != 0);
}

void GraphSettingsStore::selectLineWidth(int index)
{
    if (index < 1 || index > 3 || index == options.lineWidth)
        return;
    options.lineWidth = static_cast<std::int16_t>(index);
    if (host.tickCheck_显示细中粗)
        host.tickCheck_显示细中粗(index);
    mDisplay.gLineWidth = options.lineWidth;
}

void GraphSettingsStore::setGraduation(bool ticked)
{
    if (ticked == options.Check_Graduation)
        return;
    options.Check_Graduation = ticked;
    if (host.setCheck_显示坐标刻度)
        host.setCheck_显示坐标刻度(ticked);
}

// Has no check for an unchanged state, unlike its neighbours: at start-up the configuration text
// must be written even when the box already has that value.
void GraphSettingsStore::setRunAdaptive(bool ticked)
{
    options.Check_运行时自适应显示图形 = ticked;
    g.config.gRunDisplayMode = ticked ? cfg::kRunAdaptive : cfg::kRunFullScale;
}

void GraphSettingsStore::setMicroAmp(bool ticked)
{
    if (ticked == options.Check_开启微电流放大器)
        return;
    options.Check_开启微电流放大器 = ticked;
    Check_开启微电流放大器_Click();
}

void GraphSettingsStore::Check_开启微电流放大器_Click()
{
    // Gain 1 is set first, so every path except a successful probe leaves the signal unscaled.
    g.gMicroAmpGain = 1.0f;
    if (!options.Check_开启微电流放大器) {
        if (host.微流放供电)
            host.微流放供电(false);
        return;
    }
    bool present = false;
    if (mBoards) {
        Link& link = mBoards->link();
        mBoards->SendFGetP0P1P2P3();
        // Present needs a reply that arrived, answers this very command, and has the bit low. Byte
        // 0x2F & 0x10 is 0, so the amplifier is there; 0x3F & 0x10 is 0x10, so it is not. The
        // order keeps the buffer unread when no reply came.
        present = link.WaitReply() && link.state.gReplyNumber == link.state.gCmdNumber &&
                  (link.state.ReplyBuffer[3] & kMicroAmpAbsentBit) == 0;
    }
    if (present) {
        if (host.微流放供电)
            host.微流放供电(true);
        g.gMicroAmpGain = kMicroAmpGain;
        return;
    }
    if (host.微流放供电)
        host.微流放供电(false);
    // Re-enters the click handler with the box cleared, which returns in its first branch, so the
    // recursion ends after one level. The box is already unticked when the message appears.
    setMicroAmp(false); // its Click switches the supply off once more
    UserMessages::current().inform(QStringLiteral("未找到微电流放大器。"), QString(), MsgIcon::None);
}

void GraphSettingsStore::setX1000(bool ticked)
{
    if (ticked == options.Check_X1000)
        return;
    options.Check_X1000 = ticked;
    engineeringClick();
}

void GraphSettingsStore::Text_XTitle_Click() { engineeringClick(); }
void GraphSettingsStore::Text_YTitle_Click() { engineeringClick(); }

void GraphSettingsStore::engineeringClick()
{
    // A click elsewhere spoils the sequence, except at 3 while the code word is typed.
    if (mCounter != 3)
        mCounter = 6;
}

void GraphSettingsStore::setY1000(bool ticked)
{
    if (ticked == options.Check_Y1000)
        return;
    options.Check_Y1000 = ticked;
    engineeringStep();
}

void GraphSettingsStore::engineeringStep()
{
    if (host.hideTestMenu)
        host.hideTestMenu();
    // Stopping at 16 keeps the counter from overflowing. Starting from 0, the fourth change of the
    // Y1000 box gives 4, the one value at which the title is examined.
    if (mCounter < 16)
        ++mCounter;
    if (mCounter != 4)
        return;
    QString& title = options.Text_XTitle;
    // The title must be longer than 10 characters and begin with the code word in either case.
    // "kvnPotential / V" has 16 characters and becomes "Potential / V" once the prefix is cut off.
    if (title.size() <= 10 || title.left(3).toLower() != codeWord)
        return;
    title = title.mid(3);
    s.gf_EngineerMode = true;
    if (host.showEngineeringControls)
        host.showEngineeringControls();
}

void GraphSettingsStore::chooseColour(Swatch swatch)
{
    // Supplies the dialog's starting colour. Without a dialog, or when the user cancels, all
    // colours stay unchanged.
    std::int32_t& target = swatch == Swatch::HeadLine ? options.Pic_HeadLineColor
                           : swatch == Swatch::XTitle ? options.Pic_XTitleColor
                                                      : options.Pic_YTitleColor;
    if (!colors)
        return;
    const auto chosen = colors->chooseColor(target);
    if (!chosen)
        return;
    if (swatch == Swatch::HeadLine) {
        options.Pic_HeadLineColor = *chosen;
        options.headLineTextColor = *chosen;
        return;
    }
    // One colour serves both axis titles.
    options.Pic_XTitleColor = *chosen;
    options.Pic_YTitleColor = *chosen;
    options.titleTextColor = *chosen;
}

} // namespace kvn::app
