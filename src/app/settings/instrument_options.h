#pragma once

// The four small option windows of the settings menu as headless stores: the current
// extender FEx, the automatic backup FAutoBak, the floating ground frm仪器浮地设置 and the
// high cell voltage frm仪器槽压设置.

#include "app/settings/settings_state.h"
#include "technique/current_range.h"

#include <QString>

#include <cstdint>

namespace kvn::boards {
class Boards;
struct BoardsState;
struct IdentityState;
}

namespace kvn::app {

struct ShellGlobals;

// FEx, "扩展器设置". gf_Expander is the board builders', which clear the extender's relays
// while it is in use; the configuration stores it as item 9.
class ExtenderSettings {
public:
    ExtenderSettings(ShellGlobals& globals, boards::Boards& boards);

    bool Check_启用扩展器 = false;
    QString Label_型号 = QStringLiteral("扩展器型号：未知");
    bool Label_提示_Visible = false; // Label_提示1 and Label_提示2

    // Shows gf_Expander; ticking the box from here probes the extender again.
    void Form_Activate();
    bool Form_QueryUnload() const { return mMayClose; }
    // The box ticked or cleared, by the user or from code; runs only on a change.
    void setExpander(bool ticked);
    void Cmd_确定_Click() { mMayClose = true; }

private:
    void Check_启用扩展器_Click();
    void disable();

    ShellGlobals& g;
    boards::Boards& mBoards;
    bool mMayClose = false;
};

// "扩展器型号：KVN" + model + letter + size from the reply data of eGetIn51Type.
QString extenderModelText(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3);

// FAutoBak, "自动备份".
class AutoBackupSettings {
public:
    explicit AutoBackupSettings(ShellGlobals& globals);

    bool Check_启用自动备份 = false;
    QString Text_自动备份间隔 = QStringLiteral("60");

    void Form_Activate();
    bool Form_QueryUnload() const { return mMayClose; }
    void setAutoBackup(bool ticked);
    // Writing the text, by the user or from code, runs its Change.
    void setIntervalText(const QString& text);
    void Cmd_确定_Click();

private:
    ShellGlobals& g;
    bool mMayClose = false;
};

// frm仪器浮地设置, "仪器浮地设置": Option_浮地(1) floating, Option_浮地(0) earthed (the start).
class FloatGroundSettings {
public:
    explicit FloatGroundSettings(ShellGlobals& globals);

    bool floating() const;
    bool Option_浮地(int index) const { return index == 1 ? floating() : !floating(); }
    void selectFloating(bool floating);

private:
    ShellGlobals& g;
};

// frm仪器槽压设置, "仪器槽压设置". gHighCellVoltage belongs to the set-up of the link, which
// keeps the scan full scale and the register image by it.
class CellVoltageSettings {
public:
    explicit CellVoltageSettings(bool& gHighCellVoltage);

    bool Check_启用高槽压() const;
    // The user's tick, or the current range choice clearing it: either way the parameters
    // count as edited, so the next run opens the parameter dialog again.
    void setHighCellVoltage(bool ticked);

private:
    bool& mHigh;
};

// What the current range choice of the dialogs reads of the instrument options, from
// their owners: the board builders' extender flag, the cell-voltage window's switch and the
// identity's model code. The program installs it as RangeSettings::current().
class InstrumentRangeSettings : public RangeSettings {
public:
    InstrumentRangeSettings(const boards::BoardsState& boards, CellVoltageSettings& cellVoltage,
                            const boards::IdentityState& identity)
        : mBoards(boards), mCellVoltage(cellVoltage), mIdentity(identity)
    {
    }
    bool gf_Expander() const override;
    bool gHighCellVoltage() const override { return mCellVoltage.Check_启用高槽压(); }
    void switchOffHighCellVoltage() override { mCellVoltage.setHighCellVoltage(false); }
    std::int32_t gModelCode() const override;

private:
    const boards::BoardsState& mBoards;
    CellVoltageSettings& mCellVoltage;
    const boards::IdentityState& mIdentity;
};

} // namespace kvn::app
