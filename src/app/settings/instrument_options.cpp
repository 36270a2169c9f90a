#include "app/settings/instrument_options.h"

#include "app/shell_state.h"
#include "core/clock.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "technique/technic_para.h"

namespace kvn::app {

namespace {
// The extender answers its hello within a second or is taken as absent, without the
// link's not-connected message.
constexpr std::int16_t kExtenderHelloTicks = 20;
constexpr std::int32_t kIntervalMin = 60;
constexpr std::int32_t kIntervalMax = 600;
} // namespace

// ---- FEx ----

ExtenderSettings::ExtenderSettings(ShellGlobals& globals, boards::Boards& boards)
    : g(globals), mBoards(boards)
{
}

void ExtenderSettings::Form_Activate()
{
    mMayClose = false;
    setExpander(mBoards.state.gf_Expander);
}

void ExtenderSettings::setExpander(bool ticked)
{
    if (ticked == Check_启用扩展器) {
        // The box shows the configuration only once the window was shown; the run start's
        // withdrawal must clear an extender the configuration enabled all the same.
        if (!ticked)
            disable();
        return;
    }
    Check_启用扩展器 = ticked;
    Check_启用扩展器_Click();
}

void ExtenderSettings::disable()
{
    Check_启用扩展器 = false;
    mBoards.state.gf_Expander = false;
    Label_提示_Visible = false;
}

void ExtenderSettings::Check_启用扩展器_Click()
{
    if (!Check_启用扩展器) {
        disable();
        return;
    }
    Link& link = mBoards.link();
    mBoards.SendEHellow();
    link.state.gTickCount = kExtenderHelloTicks;
    while (link.state.gTickCount > 0 && !link.state.gf_ReplyDone)
        processPendingEvents();
    if (!link.state.gf_ReplyDone || link.state.gReplyNumber != link.state.gCmdNumber) {
        UserMessages::current().inform(
            QStringLiteral("没有找到扩展器！请检查：通信线是否与扩展器相连、扩展器电源是否开启。"),
            QString(), MsgIcon::None);
        disable();
        return;
    }
    mBoards.state.gf_Expander = true;
    Label_提示_Visible = true;
    mBoards.SendEGetIn51Type();
    if (link.WaitReply() && link.state.gReplyNumber == link.state.gCmdNumber) {
        const auto& r = link.state.ReplyBuffer;
        Label_型号 = extenderModelText(r[0], r[1], r[2], r[3]);
    }
}

QString extenderModelText(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    QString text = QStringLiteral("扩展器型号：KVN") + QString::number(d0 * 100 + d1);
    if (d2 >= 1 && d2 <= 5)
        text += QChar(u'A' + (d2 - 1));
    switch (d3) {
    case 5: text += QStringLiteral("05"); break;
    case 10: case 20: case 30: case 50: text += QString::number(d3); break;
    default: break;
    }
    return text;
}

// ---- FAutoBak ----

AutoBackupSettings::AutoBackupSettings(ShellGlobals& globals) : g(globals) {}

void AutoBackupSettings::Form_Activate()
{
    mMayClose = false;
    Check_启用自动备份 = g.config.gAutoBakSwitch == cfg::kAutoBakOn;
    setIntervalText(signedNumberText(g.config.gAutoBakInterval));
}

void AutoBackupSettings::setAutoBackup(bool ticked)
{
    Check_启用自动备份 = ticked;
    g.config.gAutoBakSwitch = ticked ? cfg::kAutoBakOn : cfg::kAutoBakOff;
}

void AutoBackupSettings::setIntervalText(const QString& text)
{
    if (text == Text_自动备份间隔)
        return;
    Text_自动备份间隔 = text;
    g.config.gAutoBakInterval = roundToInt32(readValueText(text));
    // Too long an interval is cut back while typing; too short a one only on "确定", so
    // that typing 120 may pass through 1 and 12.
    if (g.config.gAutoBakInterval > kIntervalMax) {
        g.config.gAutoBakInterval = kIntervalMax;
        setIntervalText(signedNumberText(kIntervalMax));
    }
}

void AutoBackupSettings::Cmd_确定_Click()
{
    std::int32_t v = roundToInt32(readValueText(Text_自动备份间隔));
    if (v < kIntervalMin)
        v = kIntervalMin;
    if (v > kIntervalMax)
        v = kIntervalMax;
    g.config.gAutoBakInterval = v;
    mMayClose = true;
}

// ---- floating ground ----

FloatGroundSettings::FloatGroundSettings(ShellGlobals& globals) : g(globals) {}

bool FloatGroundSettings::floating() const { return g.gf_FloatGround; }

void FloatGroundSettings::selectFloating(bool on) { g.gf_FloatGround = on; }

// ---- high cell voltage ----

CellVoltageSettings::CellVoltageSettings(bool& gHighCellVoltage) : mHigh(gHighCellVoltage) {}

bool CellVoltageSettings::Check_启用高槽压() const { return mHigh; }

void CellVoltageSettings::setHighCellVoltage(bool ticked)
{
    if (ticked == mHigh)
        return;
    gParaState = ParaEditing;
    mHigh = ticked;
}

// ---- the range choice's options ----

bool InstrumentRangeSettings::gf_Expander() const { return mBoards.gf_Expander; }

std::int32_t InstrumentRangeSettings::gModelCode() const { return mIdentity.gModelCode; }

} // namespace kvn::app
