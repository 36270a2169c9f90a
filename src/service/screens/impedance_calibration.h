#pragma once

// The impedance reference settings FHighSet, the calibration dialog frmCalibrate131 and
// the lock frmLogin, without their widgets. The calibration dialog measures nothing: each
// run button resets the tables of its reference, writes its calibration plan into the
// technique parameters and answers "Run"; the main window then starts technique 131 in
// calibration mode.

#include "core/hook.h"
#include "link/setup/setup.h"
#include "service/calibration/impedance_reference.h"
#include "technique/technic_para.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace kvn::service {

inline const QString kHighSetWindow = QStringLiteral("FHighSet");
inline const QString kCalibrate131Window = QStringLiteral("frmCalibrate131");
inline const QString kLoginWindow = QStringLiteral("frmLogin");
inline const QString kDefaultImpeRefAccessCode = QStringLiteral("QOZ");

inline const QString kRefusedSeriesOnOld = QStringLiteral("D型及以下机型，此时不可串入100R，请去除勾选！");
inline const QString kRefusedOldModel = QStringLiteral("D型及以下机型，无此功能！");
inline const QString kRefusedNeedsSeries = QStringLiteral("需要串入100R");

// What a run button sets for one state of the series box.
struct SeriesChoice {
    float piIaScale;
    bool seriesOn;                   // gSeries100ROn
    std::optional<bool> lowZRange;   // gImpeLowZRange, when the row sets it
};

enum class Refusal { Never, SeriesOnOldModel, OldModelOrNoSeries };
enum class CalibPlan { Own1000, Common };

// One run button of frmCalibrate131.
struct CalibButtonRow {
    const char16_t* name;
    const char16_t* caption;
    CalibReference reference;
    std::optional<bool> lowZFirst;      // gImpeLowZRange set before anything else
    Refusal refusal;
    std::optional<float> modulusReset;  // the phase is always reset to 0
    CalibPlan plan;
    SeriesChoice ticked;
    std::optional<SeriesChoice> unticked; // none: refused without the series resistor

    QString objectName() const { return QString::fromUtf16(name); }
    QString text() const { return QString::fromUtf16(caption); }
};
std::span<const CalibButtonRow> calibButtonTable();

// What the run buttons and the settings write.
struct CalibrationTargets {
    ImpedanceReference& ref;
    TechnicPara& para;
    setup::SetupGlobals& globals;
    std::int32_t& paraState; // gParaState
};

// The result of a run button: the refusal shown, or the run asked for (Tag "Run").
struct CalibButtonResult {
    bool run = false;
    QString refusal;
};
// The button's row applied for an instrument of `version` with the series box as it is.
// A refusal is shown as a message; what the row sets first stays set.
CalibButtonResult pressCalibButton(const CalibButtonRow& row, std::int32_t version, bool seriesTicked,
                                   CalibrationTargets t);

// RefreshCalibButtons: by the reference flags of A image byte 0.
struct CalibButtonLook {
    bool enabled;
    bool done; // shown in RGB(128, 255, 255) instead of the button face
};
std::array<CalibButtonLook, kCalibReferences> calibButtonLooks(std::uint8_t flags);

// frmLogin's verdict on the text typed: the access code, compared upper-cased.
bool loginAccepted(const QString& typed, const QString& accessCode);

// What the forms need of the instrument and the main window; an empty member does nothing.
struct ImpedanceCalibrationHost {
    Hook<void()> ReadInstrumentType{"ImpedanceCalibrationHost::ReadInstrumentType"};
    Hook<std::int32_t()> instrumentVersion{"ImpedanceCalibrationHost::instrumentVersion"};
    // EepromToImage of the reference's images.
    Hook<bool()> EepromToImage{"ImpedanceCalibrationHost::EepromToImage"};
    // MakeImpeRefFileName: the user file's path, nothing when the serial number is unread.
    Hook<std::optional<QString>()> MakeImpeRefFileName{"ImpedanceCalibrationHost::MakeImpeRefFileName"};
    Hook<void()> SaveConfigFile{"ImpedanceCalibrationHost::SaveConfigFile"};
    // gImpeRefLoaded = 0: the next impedance run reads the reference again.
    Hook<void()> markReferenceUnread{"ImpedanceCalibrationHost::markReferenceUnread"};
    // frmLogin shown modally: true when its Tag came back "OK".
    Hook<bool()> login{"ImpedanceCalibrationHost::login"};
    // frmCalibrate131 shown modally: its Tag.
    Hook<QString()> showCalibrationDialog{"ImpedanceCalibrationHost::showCalibrationDialog"};
};

inline const QString kRefNotConnected = QStringLiteral("仪器未连接，不可操作。");
inline const QString kRefFileMissing = QStringLiteral("未找到阻抗基准的用户标校文件。");
inline const QString kDeleteTitle = QStringLiteral("删除确认");
inline const QString kLoginWrong = QStringLiteral("密码错!");
inline const QString kLoginTitle = QStringLiteral("密码");

// The three forms' handlers over the process-wide values they write.
class ImpedanceCalibrationForms {
public:
    ImpedanceCalibrationForms(CalibrationTargets targets, QString& impeRefChoice, ImpedanceCalibrationHost host)
        : host(std::move(host)), mT(targets), mChoice(impeRefChoice)
    {
    }

    // --- FHighSet ---
    bool Check_串入100R = false;
    bool Option_ImpeRefDefault = true; // else Option_ImpeRefUser
    QString highSetTag;
    void FHighSet_Activate();
    // Returns when frmCalibrate131 has answered; the form hides.
    void Cmd_Calibrate131_Click();
    void Cmd_KillDiskRefTable_Click();
    void Cmd_Enter_Click();

    // --- frmCalibrate131 ---
    QString calibrateTag;
    std::array<CalibButtonLook, kCalibReferences> looks = calibButtonLooks(0);
    bool transferring = false; // a transfer runs: its buttons are disabled
    void Calibrate131_Load();
    void RefreshCalibButtons();
    // True when the dialog hides (the run was asked for).
    bool runButton(CalibReference reference);
    void Cmd_ReadEEPROM_Click();
    void Cmd_Cancel_Click();

    ImpedanceCalibrationHost host;

private:
    CalibrationTargets mT;
    QString& mChoice;
};

// frmLogin without its widget: the text typed and the verdict in its Tag.
struct LoginForm {
    QString accessCode = kDefaultImpeRefAccessCode;
    QString txtPassword;
    QString tag;
    void Form_Load();
    void cmdOK_Click();
};

} // namespace kvn::service
