#pragma once

// The check of the step parameter dialog: every entered value brought into its admissible
// set by a rule chosen by the parameter's name, each change reported. The rules read some
// values of earlier rows (the scan rate before 自动调整量程, the charge upper voltage before
// 电压量程 and 放电下限电压), which every method lists in that order.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace kvn::macro {

inline const QString kAdjustedTo = QStringLiteral(" 不符合规范，将被调整为");
inline const QString kRangeBelowCharge = QStringLiteral("充电上限电压 > 电压量程，电压量程将被增大。");
inline const QString kAutoRangeTooFast =
    QStringLiteral("扫描速率(V/S) > 0.01，“自动调整量程”将被禁止，请人工设定电流量程。");
inline const QString kDischargeAboveCharge = QStringLiteral("放电下限电压 > 充电上限电压，请重新设置。");

// The values a row leaves for later rows; all 0 when the dialog is loaded.
struct MacroParamMemory {
    float scanRate = 0;       // V/s
    float chargeUpper = 0;    // V
    float dischargeLower = 0; // V

    bool operator==(const MacroParamMemory&) const = default;
};

// One row of the dialog: the parameter's name and the text in its box.
struct MacroParamRow {
    QString name;
    QString text;
};

struct MacroParamCheck {
    QStringList texts;      // per row, the text its box shows afterwards
    QStringList messages;   // in row order, shown without a title
    bool accepted = true;   // nothing had to be changed or refused
    MacroParamMemory memory;
};

// Applies the rules to the rows in order. A row whose name has no rule keeps its text; a row
// with one shows its adjusted value, and a value that changed is reported as the name +
// kAdjustedTo + the signed number text and clears the accept flag.
MacroParamCheck CheckMacroStepParams(std::int32_t code, std::span<const MacroParamRow> rows,
                                     const MacroParamMemory& memory);

} // namespace kvn::macro
