#pragma once

// The parameter command menu_SetPara ("设定电化学参数..."): opens the dialog of the current
// technique modally with the parameter set backed up, then marks the set confirmed or puts the
// backup back.

#include "dialogs/param_dialogs.h"

#include <QString>

#include <cstdint>
#include <span>

namespace kvn {
struct RunState;
}

namespace kvn::dialogs {

// How the command shows a technique's dialog.
enum class DialogWay {
    None,        // no dialog
    Late,        // through gOcpDisplayForm, with the open-circuit read-out preset from Check_OpenE
    Late131,     // Late, after the impedance preparation
    Late172,     // Late, with mParaDialogRun set
    Direct,      // shown as it is
    Direct161,   // Direct; afterwards gSetCycles = plnumsegment
    Corrosion,   // 101, 106: A board reset, samples deleted on the user's word, view fitted
};

struct DispatchRow {
    std::int16_t first, last; // codes, inclusive
    const char* dialog;       // null: the dialog the technique catalogue names for the code
    DialogWay way;
};

std::span<const DispatchRow> parameterDialogTable();
// The row of a code; a code without a dialog gives way None.
DispatchRow dispatchFor(int code);
// The dialog's form name of a code, empty when it has none.
QString parameterDialogName(int code);

// What the command needs of the main window and its neighbours.
class SetParaHost {
public:
    virtual ~SetParaHost() = default;
    virtual bool AskSaveData() = 0;            // false: the user cancelled
    virtual bool engineeringMode() const = 0;  // Cmd_测J visible
    virtual QString showNoticeModal() = 0;     // frm提示通知; its Tag afterwards
    virtual void clearNoticeTag() = 0;
    virtual void clearSingleCurveMode() = 0;   // gSingleCurveMode = ""
    virtual void setMenuTag(const QString& tag) = 0; // Tag of menu_SetPara
    virtual void menu_SetTech() = 0;
    // gOcpDisplayForm: the dialog that receives the open-circuit read-out.
    virtual void setOcpDisplayForm(ParamDialogModel* dialog) = 0;
    // 131: mParaDialogRun, and the point-deletion frame hidden with its curve restored.
    virtual void prepareImpedanceDialog() = 0;
    virtual void setParaDialogRun() = 0;        // 172
    virtual void resetABoard() = 0;
    virtual void waitTicks(std::int32_t n) = 0; // n × 100 ms
    virtual void menu_ZoomFull_Click() = 0;
    virtual void menu_ZoomScale_Click() = 0;
    virtual void menu_Stop() = 0;
    virtual void setSetCycles(std::int32_t cycles) = 0; // gSetCycles
    virtual void ClearPeak() = 0;
    virtual void MakeTxtPara() = 0;
    virtual void RefreshMenu() = 0;
    virtual RunState& runState() = 0; // gMonitorOpenE, gOpenEWaitCount
};

// Every table beside the parameter set that a dialog writes, so that a cancelled dialog leaves
// step times, the upper step values, the battery, impedance and resistance tables and the E2
// values matching the restored set.
void BackupDialogTables();
void RestoreDialogTables();

// The menu command.
void menu_SetPara_Click(SetParaHost& host, ParamDialogRegistry& dialogs);

} // namespace kvn::dialogs
