#pragma once

// The rows of a step table in a dialog: a tick box per row, ticked as a run from row 1, and a
// value and a time box per row, with the checks that turn the ticked rows into the step
// tables gStepValue / gStepTime and their totals. The multiple potential steps (16 rows), the
// multiple current steps and the pulse charging (6 rows) share it.

#include "dialogs/param_dialog_desc.h"

#include <QString>

#include <cstdint>

// Row i of a current step table in the frame Frame_Multi: its tick, then its current and time
// fields, for a dialog's control list.
#define KVN_CURRENT_STEP_ROW(i)                                                                   \
    ::kvn::dialogs::ControlDesc{"Check_Step(" #i ")", ::kvn::dialogs::ControlKind::Check, "", "Frame_Multi"}, \
        ::kvn::dialogs::ControlDesc{"Text_StepCurrent(" #i ")", ::kvn::dialogs::ControlKind::Field, nullptr,  \
                                    "Frame_Multi"},                                               \
        ::kvn::dialogs::ControlDesc{"Text_StepTime(" #i ")", ::kvn::dialogs::ControlKind::Field, nullptr,     \
                                    "Frame_Multi"}

namespace kvn::dialogs {

class ParamDialogModel;

struct StepRows {
    int count;                 // rows 1 .. count
    const char* tickBase;      // "Check_Step": Check_Step(1) .. Check_Step(count)
    FieldIndex firstValue;     // field index of row 1's value box; row i is firstValue + i - 1
    FieldIndex firstTime;      // the same for the time boxes
    FieldIndex period;         // the sample period box
    FieldIndex segments;       // the repeat count box
    std::int32_t maxStepSamples; // samples one step may hold
};

// Check_Step(i) by row.
QString tickName(const StepRows& rows, int i);
// Installs the tick handlers; row 1 starts ticked.
void installStepRows(ParamDialogModel& m, const StepRows& rows);
// Click of row k's box: row 1 stays ticked, ticking k ticks 2 .. k, unticking k unticks
// k .. count; then the refresh.
void stepTickClick(ParamDialogModel& m, const StepRows& rows, int k);
// Every box black again, each row's boxes and labels enabled exactly when its box is ticked.
void RefreshStepFields(ParamDialogModel& m, const StepRows& rows);
// The last ticked row of the run that starts at row 1.
int tickedRun(const ParamDialogModel& m, const StepRows& rows);
// Row i's time box as samples of piperiodP (0 or less taken as 1) into gStepTime(i), refused
// beyond maxStepSamples.
bool checkStepSamples(ParamDialogModel& m, const StepRows& rows, int i);
// The repeat count, NumSaPerSegment, NumSaInCurve and TimeAll of the ticked rows, and the
// limits on the total (65000 below a 0.001 s period, 1280000).
bool CheckStepTotals(ParamDialogModel& m, const StepRows& rows);
// Each ticked row's time at least one period and a whole number of periods.
bool CheckStepMultiples(ParamDialogModel& m, const StepRows& rows);

} // namespace kvn::dialogs
