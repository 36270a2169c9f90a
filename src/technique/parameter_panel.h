#pragma once

// The parameter panel of the main window (Text_List): the technique name, the current-sign
// convention, the experiment's date and time, the technique's lines, the second electrode's
// lines and a few tail lines, rebuilt from scratch by MakeTxtPara.

#include "technique/panel_lines.h"

#include <QString>

#include <cstdint>

namespace kvn {

// The mean capacitance and the equivalent series resistance of one cycle of 161.
struct CycleCapacitance {
    float m平均电容 = 0;
    float m等效串阻 = 0;
};

// What the panel needs of the main window and the subsystems around it; the main window
// fills it in, tests record it.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The values the panel shows that others own, as they stand now.
    virtual PanelInputs panelInputs() = 0;
    virtual QString gHeadLine() const = 0;
    virtual void setHeadLine(const QString& text) = 0;
    virtual void setTextList(const QString& text) = 0; // Text_List of F1
    // 精密计算电容串阻周期点数 of the processing views: evaluates a cycle of 161 and keeps
    // its statistics in the main window.
    virtual CycleCapacitance 精密计算电容串阻周期点数(std::int32_t cycle) = 0;

    // What Initiate resets of the main window.
    virtual void clearTimeAxisFlag() = 0;  // mf_X坐标为时间 = False
    virtual void clearViewWindow() = 0;    // shown window and data extents all 0
    virtual void clearAxisPictures() = 0;  // P1H, P1V
    // The plot P1 and its headline: the redraw with no technique draws nothing, so the
    // former experiment's curves and headline would stay.
    virtual void clearGraph() = 0;
    virtual void clearMouseTool() = 0;     // mStatus = 0
    virtual void ClearPeak() = 0;          // measurement results
    virtual void ReDrawCurve() = 0;        // redraw; shows listText() in Text_List
};

// The panel's members of the main window and the two methods that rebuild them.
class ParameterPanel {
public:
    explicit ParameterPanel(PanelHost& host) : mHost(host) {}

    // Rebuilds mTechnicName, mParaText and the text of Text_List from the current state.
    void MakeTxtPara();
    // Back to "no technique chosen": parameters, view, pictures and panel reset, graph redrawn.
    void Initiate();

    // What Text_List shows after a redraw: the name alone while no technique is chosen.
    QString listText() const;

    QString mTechnicName;
    QString mParaText;
    QString mChargeText;               // charge of the last integration, empty when none
    std::int32_t mEstimatedCycles = 0; // 161: cycles that fit the work arrays

private:
    PanelHost& mHost;
};

// The panel's technique name when no technique is chosen.
inline const QString kNoTechnicName = QStringLiteral("电化学方法（未选定）");

} // namespace kvn
