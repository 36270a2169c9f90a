#pragma once

// The current range of a run (IaScale with its sense resistance RhScale) and the range lists
// of the parameter dialogs' combo boxes.

#include <QString>

#include <cstdint>

namespace kvn {

// The instrument options the range choice depends on. They belong to the option windows and
// the instrument identity; the application installs the real ones, tests a fake.
class RangeSettings {
public:
    virtual ~RangeSettings() = default;
    virtual bool gf_Expander() const = 0;      // current extender enabled
    virtual bool gHighCellVoltage() const = 0; // high cell voltage enabled
    // Clears Check_启用高槽压 of the cell-voltage window; its own handling marks the
    // parameters edited and makes gHighCellVoltage false.
    virtual void switchOffHighCellVoltage() = 0;
    virtual std::int32_t gModelCode() const = 0;

    // Never null: without an installed one, no extender, no high cell voltage, model 0.
    static RangeSettings& current();
    static void setCurrent(RangeSettings* settings);
};

// What a range combo box offers the fill routines.
class ScaleCombo {
public:
    virtual ~ScaleCombo() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual void addItem(const QString& text) = 0;
};

// The combo box that the next fill works on; the dialog sets it before each fill.
extern ScaleCombo* gScaleCombo;

// Picks IaScale and RhScale for the largest absolute current of a current-controlled technique
// (A). With high cell voltage a current from 0.0001 A to 0.0033 A is raised to 0.0033 A, in
// the caller's variable too; below 0.0001 A the high cell voltage is switched off. A current
// beyond every range is reported and leaves both fields as they were.
void SelectCurrentScale(float& current);

// RhScale of a range the user picked (A); a value outside the range table is reported and
// RhScale keeps its value.
void SetScaleResistor(float& range);

// Fill gScaleCombo with the current ranges (showing IaScale) or the potential ranges
// (showing EvScale). Nothing happens while gScaleCombo is null.
void FillCurrentScaleCombo();
void FillPotentialScaleCombo();

} // namespace kvn
