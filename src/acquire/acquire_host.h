#pragma once

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {

// What the sample handlers need of the main window, the plot and the instrument. The
// app wires it; every member may be left empty, and an empty one does nothing.
struct AcquireHost {
    // Plot engine: the whole plot again from the view window (adaptive run view).
    Hook<void()> ReDrawCurve{"AcquireHost::ReDrawCurve"};

    // Instrument, no reply awaited: the run-state frame's scan direction (0 reverse) and
    // the current range switch of the auto-ranging (range index).
    Hook<void(std::uint8_t direction)> SendScanDirection{"AcquireHost::SendScanDirection"};
    Hook<void(std::int32_t rangeIndex)> SetCurrentRange{"AcquireHost::SetCurrentRange"};

    // Status-bar panels 2 and 3 of F1.
    Hook<void(const QString&)> setPanel2{"AcquireHost::setPanel2"};
    Hook<void(const QString&)> setPanel3{"AcquireHost::setPanel3"};
    // Progress picture PicCourse: a filled box from (0, 0) to (x, y) in a QBColor
    // colour, in the user scale the starting phase set.
    Hook<void(double x, double y, int qbColor)> progressFill{"AcquireHost::progressFill"};

    // The debug window D1: Text_A1 and Text_A2 receive the front and back currents of
    // every pulse period.
    Hook<void(const QString& front, const QString& back)> showPulseCurrents{"AcquireHost::showPulseCurrents"};

    // The factory inspection window FQC: Text_Ad shows each mean of 50 raw readings.
    Hook<void(double mean)> showInspectionMean{"AcquireHost::showInspectionMean"};

    // menu_ZoomScale Click of F1.
    Hook<void()> menu_ZoomScale{"AcquireHost::menu_ZoomScale"};
    // The end of a technique-51 run: its currents go to the iR compensation window, which
    // takes them as its solution-resistance test when one is pending.
    Hook<void(std::span<const float> currents)> irTestCurrents{"AcquireHost::irTestCurrents"};

    // Technique 161: cycle k begins at sample p (gCycleStart(k) = p, mPt当前循环 = k); the
    // cycle window's text boxes Text_循环数量 and Text_起始循环; the end of the run's data
    // (Cmd_最初循环, Cmd_最后循环 shown, Label_起始循环, Text_起始循环 enabled) and a click of
    // Cmd_最后循环; MakeTxtPara of F1.
    Hook<void(std::int32_t cycle, std::int32_t sample)> cycleStarted{"AcquireHost::cycleStarted"};
    Hook<void(std::int32_t count, std::int32_t first)> showCycleTexts{"AcquireHost::showCycleTexts"};
    Hook<void()> restoreCycleControls{"AcquireHost::restoreCycleControls"};
    Hook<void()> showLastCycles{"AcquireHost::showLastCycles"};
    Hook<void()> MakeTxtPara{"AcquireHost::MakeTxtPara"};
    // DisplayLogLine of F1: the debug log and status-bar panel 2.
    Hook<void(const QString&)> DisplayLogLine{"AcquireHost::DisplayLogLine"};
    // Technique 211/212: the de-bias DAC code (yDeBiasOut), no reply awaited.
    Hook<void(std::int32_t code)> SendYDeBiasOut{"AcquireHost::SendYDeBiasOut"};

    // Raw trace on picture P2 of F3 ("采样时间波形"), in P2's default scale.
    Hook<void()> traceClear{"AcquireHost::traceClear"};
    Hook<void(double x0, double y0, double x1, double y1, int qbColor)> traceLine{"AcquireHost::traceLine"};
    Hook<void(double x, double y, int qbColor)> tracePoint{"AcquireHost::tracePoint"};

    // Hands a point back to the run plan: re-arms it with one EXEC of the step.
    Hook<void(const QString& stepName)> rearmPhase{"AcquireHost::rearmPhase"};
    // Ends the run with a message: the collector met a block it cannot hold.
    Hook<void(const QString& text)> endRun{"AcquireHost::endRun"};
};

} // namespace kvn
