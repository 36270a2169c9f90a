/*
 * Works out the main window's caption, help topic and the enabled state of menus and tool buttons
 * from a set of inputs, without touching a widget. The rules are applied in passes and a later
 * write replaces an earlier one, so their order is their precedence: general rules, then curve
 * processing, then a running experiment. Some tool buttons finally copy the result of their menu
 * item. An item that no rule mentions stays out of the result, which is different from being
 * disabled.
 */
#include "app/menu_state.h"

#include <cstdlib>
#include <initializer_list>

namespace kvn::app {

namespace {

QString twoDigits(std::int32_t v)
{
    // Keeps the last two digits of the magnitude: 5 gives "05", 123 gives "23" and -7 gives "07".
    // Widening first matters for the smallest 32-bit value, whose magnitude does not fit in 32
    // bits.
    const int last = static_cast<int>(std::abs(static_cast<long long>(v)) % 100);
    return QStringLiteral("%1").arg(last, 2, 10, QLatin1Char('0'));
}

} // namespace

// No value means that no rule decided about the item, so the caller must not read it as false.
std::optional<bool> MenuState::isEnabled(const QString& name) const
{
    auto it = enabled.find(name);
    if (it == enabled.end())
        return std::nullopt;
    return it->second;
}

std::optional<bool> MenuState::isToolEnabled(int position) const
{
    auto it = toolEnabled.find(position);
    if (it == toolEnabled.end())
        return std::nullopt;
    return it->second;
}

QString makeCaption(const MenuInputs& in)
{
    if (in.gf_ViewOnly)
        return kViewOnlyCaption + QStringLiteral(" - [") + in.gDataPath + QStringLiteral("]");
    // Port 3 with serial parts 1 and 12 starts as "COM3 0112". The four texts are inserted in one
    // call, so a "%1" inside the product name or path is not taken for a placeholder.
    return QStringLiteral("COM%1 %2%3 %4 - [%5]")
        .arg(in.gCommPort)
        .arg(twoDigits(in.gSerialHigh), twoDigits(in.gSerialLow), in.mProductName, in.gDataPath);
}

std::int32_t helpContextId(const MenuInputs& in)
{
    // Each later test overrides the ones before: with the derivative and smoothing frames both
    // visible the result is 2060600. The curve-reading mode outranks them all, and 0 remains when
    // nothing applies.
    std::int32_t id = in.picBackAddVisible ? 2050100 : 0;
    if (in.frameDerivativeVisible)
        id = 2060400;
    if (in.frameIntegralVisible)
        id = 2060500;
    if (in.frameSmoothVisible)
        id = 2060600;
    if (in.frameTafelMeasureVisible)
        id = 2070100;
    if (in.readCurveDataChecked)
        id = 2060100;
    return id;
}

MenuState refreshMenuState(const MenuInputs& in)
{
    MenuState s;
    auto set = [&](std::initializer_list<const char16_t*> names, bool on) {
        for (const char16_t* n : names)
            s.enabled[QString::fromUtf16(n)] = on;
    };
    auto tools = [&](std::initializer_list<int> positions, bool on) {
        for (int p : positions)
            s.toolEnabled[p] = on;
    };
    const std::int32_t t = in.plnumtechnic;

    s.caption = makeCaption(in);

    // Converting is offered while NumE2Mode is nonzero; restoring needs it to be zero and
    // gSingleCurveMode to hold some text.
    if (in.NumE2Mode != 0) {
        set({u"menu_将E1曲线转换成单恒曲线", u"menu_将E2曲线转换成单恒曲线"}, true);
        set({u"menu_恢复双恒E1曲线及E2曲线"}, false);
    } else {
        set({u"menu_将E1曲线转换成单恒曲线", u"menu_将E2曲线转换成单恒曲线"}, false);
        set({u"menu_恢复双恒E1曲线及E2曲线"}, !in.gSingleCurveMode.isEmpty());
    }
    set({u"menu_恒流限压快速循环充放电滤波"}, t == 161);
    set({u"menu_将线性扫描曲线转换成塔菲尔图"}, t <= 23 || t == 106);
    if (in.mNeedSave) {
        set({u"menu_允许跟踪读数时修改样点数值"}, false);
        // The tick is removed along with the permission. In the other branch no tick is recorded,
        // so that one is left undecided.
        s.checked[QStringLiteral("menu_允许跟踪读数时修改样点数值")] = false;
    } else {
        set({u"menu_允许跟踪读数时修改样点数值"}, true);
    }
    set({u"menu_CutSeg", u"menu_Cut最初", u"menu_Cut最后", u"menu_Cut未显示"}, false);
    // The cut items were just switched off together; the technique number brings back those that
    // suit it, for example menu_CutSeg for 23.
    if (t == 13 || t == 23 || t == 33)
        set({u"menu_CutSeg"}, true);
    if (t == 143 || t == 153 || t == 161)
        set({u"menu_Cut最初", u"menu_Cut最后", u"menu_Cut未显示"}, true);

    s.helpContextId = helpContextId(in);

    set({u"menu_SlowPlay", u"menu_Web", u"menu_Analysis", u"menu_File", u"menu_FileNew",
         u"menu_FileOpen", u"menu_PicMeasure", u"menu_BackAdd", u"menu_JBJ_On", u"menu_SetTech",
         u"menu_SetPara"},
        true);
    set({u"menu_Run"}, !(t == 101 || t == 131)); // started from their parameter dialogs
    set({u"menu_CleanElectrode", u"menu_DataDeal", u"menu_Config", u"menu_HighTest",
         u"menu_Help"},
        true);
    // The same positions are switched off again during a run, so a button added to one list
    // belongs in the other too.
    tools({3, 5, 6, 27, 28, 30, 32, 33, 34, 35, 37}, true);

    if (in.mDealling) {
        set({u"menu_File", u"menu_FileNew", u"menu_FileOpen", u"menu_Set", u"menu_Run",
             u"menu_Config"},
            false);
        tools({3, 5, 6}, false);
    } else {
        set({u"menu_Set"}, true);
    }

    set({u"menu_PeakDisp"}, !in.measureDataChecked);

    // Stands after the processing rules, so a run wins where both apply. menu_Stop is decided only
    // here and stays undecided when idle.
    if (in.f_Running || in.mParaDialogRun) {
        s.loadBackEnabled = false;
        set({u"menu_SlowPlay", u"menu_Web", u"menu_Analysis", u"menu_File", u"menu_FileNew",
             u"menu_FileOpen", u"menu_JBJ_On", u"menu_Set", u"menu_SetTech", u"menu_SetPara",
             u"menu_Run"},
            false);
        set({u"menu_Stop"}, true);
        set({u"menu_PicMeasure", u"menu_CleanElectrode", u"menu_Config", u"menu_DataDeal"},
            false);
        set({u"menu_HighTest"}, true);
        set({u"menu_Help"}, false);
        tools({3, 5, 6, 27, 28, 30, 32, 33, 34, 35, 37}, false);
        // Techniques 11 to 13 and 50 to 99 can be paused: 13 can, 23 cannot.
        const bool pausable = (t >= 11 && t <= 13) || (t >= 50 && t <= 99);
        set({u"menu_Pause"}, pausable);
        tools({12}, pausable);
    } else {
        s.loadBackEnabled = t != 161;
    }

    // Must run after all the menu rules, because it copies their final result. For technique 101
    // when idle, menu_Run is off and so is button 11. The fallback counts only for an undecided
    // item, as with menu_Stop when idle, where stopEnabled decides.
    auto follow = [&](int position, const char16_t* name, bool fallback) {
        s.toolEnabled[position] = s.isEnabled(QString::fromUtf16(name)).value_or(fallback);
    };
    follow(1, u"menu_FileNew", true);
    follow(2, u"menu_FileOpen", true);
    follow(8, u"menu_SetTech", true);
    follow(9, u"menu_SetPara", true);
    follow(11, u"menu_Run", true);
    follow(13, u"menu_Stop", in.stopEnabled);
    return s;
}

} // namespace kvn::app
