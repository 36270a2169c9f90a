#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kvn::app {

inline const QString kViewOnlyCaption = QStringLiteral("本窗口只用于查看数据文件，不可操控仪器。");

// What the caption and the menu state depend on.
struct MenuInputs {
    bool gf_ViewOnly = false;
    std::int16_t gCommPort = 1;
    std::int32_t gSerialHigh = 0; // serial number parts, 0 until the instrument is identified
    std::int32_t gSerialLow = 0;
    QString mProductName;
    QString gDataPath;

    std::int32_t NumE2Mode = 0;
    QString gSingleCurveMode;
    std::int32_t plnumtechnic = 0;
    bool mNeedSave = false;
    bool mDealling = false;
    bool f_Running = false;
    bool mParaDialogRun = false;

    bool picBackAddVisible = false;
    bool frameDerivativeVisible = false;
    bool frameIntegralVisible = false;
    bool frameSmoothVisible = false;
    bool frameTafelMeasureVisible = false;
    bool readCurveDataChecked = false;
    bool measureDataChecked = false;

    // menu_Stop as it stands: an idle refresh leaves it alone (the end of a run sets it)
    // but tool-bar position 13 follows it.
    bool stopEnabled = false;
};

// What RefreshMenu decides. Only the items it decides are present; the window leaves
// every other item as it is.
struct MenuState {
    QString caption;
    std::int32_t helpContextId = 0;
    std::map<QString, bool> enabled; // menu items by name
    std::map<QString, bool> checked; // check marks it changes
    std::map<int, bool> toolEnabled; // tool-bar buttons by position (separators counted)
    bool loadBackEnabled = true;     // the overlay buttons Cmd_LoadBack 0-8

    std::optional<bool> isEnabled(const QString& name) const;
    std::optional<bool> isToolEnabled(int position) const;
};

QString makeCaption(const MenuInputs& in);

// RefreshMenu's decisions, in its order; a later step overrides an earlier one.
MenuState refreshMenuState(const MenuInputs& in);

// The help context id of the main window for the F1 key.
std::int32_t helpContextId(const MenuInputs& in);

} // namespace kvn::app
