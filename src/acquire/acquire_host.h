#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {

// What the sample handlers need of the main window, the plot and the instrument. The
// app wires it; every member may be left empty, and an empty one does nothing.
struct AcquireHost {
    // Plot engine: the whole plot again from the view window (adaptive run view).
    std::function<void()> ReDrawCurve;

    // Instrument, no reply awaited: the run-state frame's scan direction (0 reverse) and
    // the current range switch of the auto-ranging (range index).
    std::function<void(std::uint8_t direction)> SendScanDirection;
    std::function<void(std::int32_t rangeIndex)> SetCurrentRange;

    // Status-bar panels 2 and 3 of F1.
    std::function<void(const QString&)> setPanel2;
    std::function<void(const QString&)> setPanel3;
    // Progress picture PicCourse: a filled box from (0, 0) to (x, y) in a QBColor
    // colour, in the user scale the starting phase set.
    std::function<void(double x, double y, int qbColor)> progressFill;

    // The debug window D1: Text_A1 and Text_A2 receive the front and back currents of
    // every pulse period.
    std::function<void(const QString& front, const QString& back)> showPulseCurrents;

    // The factory inspection window FQC: Text_Ad shows each mean of 50 raw readings.
    std::function<void(double mean)> showInspectionMean;

    // menu_ZoomScale Click of F1.
    std::function<void()> menu_ZoomScale;
    // The end of a technique-51 run: its currents go to the iR compensation window, which
    // takes them as its solution-resistance test when one is pending.
    std::function<void(std::span<const float> currents)> irTestCurrents;

    // Technique 161: cycle k begins at sample p (gCycleStart(k) = p, mPt当前循环 = k); the
    // cycle window's text boxes Text_循环数量 and Text_起始循环; the end of the run's data
    // (Cmd_最初循环, Cmd_最后循环 shown, Label_起始循环, Text_起始循环 enabled) and a click of
    // Cmd_最后循环; MakeTxtPara of F1.
    std::function<void(std::int32_t cycle, std::int32_t sample)> cycleStarted;
    std::function<void(std::int32_t count, std::int32_t first)> showCycleTexts;
    std::function<void()> restoreCycleControls;
    std::function<void()> showLastCycles;
    std::function<void()> MakeTxtPara;
    // DisplayLogLine of F1: the debug log and status-bar panel 2.
    std::function<void(const QString&)> DisplayLogLine;
    // Technique 211/212: the de-bias DAC code (yDeBiasOut), no reply awaited.
    std::function<void(std::int32_t code)> SendYDeBiasOut;

    // Raw trace on picture P2 of F3 ("采样时间波形"), in P2's default scale.
    std::function<void()> traceClear;
    std::function<void(double x0, double y0, double x1, double y1, int qbColor)> traceLine;
    std::function<void(double x, double y, int qbColor)> tracePoint;

    // Hands a point back to the run plan: re-arms it with one EXEC of the step.
    std::function<void(const QString& stepName)> rearmPhase;
    // Ends the run with a message: the collector met a block it cannot hold.
    std::function<void(const QString& text)> endRun;
};

} // namespace kvn
