#pragma once

// The File menu of the main window: the save prompt, New, Open, Save As and the save
// worker that every save goes through, the file named on the command line, and the
// display state gathered before a save and applied after a read.
//
// Logic only: the flow reads and writes the program's state through `FileMenuData` and
// reaches the windows through `FileMenuHost`, whose members may each be empty (an empty
// one does nothing, an empty query answers "no").

#include "core/hook.h"
#include "core/run_state.h"
#include "datafile/display_state.h"
#include "datafile/reader.h"
#include "datafile/result_table.h"
#include "datafile/writer.h"
#include "experiment/work_curves.h"
#include "plot/plot_state.h"
#include "technique/technic_para.h"
#include "experiment/view_window.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kvn {

namespace filemenu {
// Answers of the save prompt and of the Save As dialog.
inline const QString kYes = QStringLiteral("Yes");
inline const QString kNo = QStringLiteral("No");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSaved = QStringLiteral("Saved");

inline const QString kOpenTitle = QStringLiteral("打开文件");
inline const QString kOpenFilter = QStringLiteral("(*.kv8);;(*.ecd);;(*.elc)");
inline const QString kSaveAsTitle = QStringLiteral("另存为");
inline const QString kSaveAsFilter = QStringLiteral(" (*.kv8)");
inline const QString kImageTitle = QStringLiteral("将曲线画面存储为：位图图像（.bmp）");
inline const QString kImageFilter = QStringLiteral(" (*.bmp)");
inline const QString kReading = QStringLiteral("正在读盘，请稍等。");
inline const QString kSaving = QStringLiteral("正在存盘，请稍等。");
inline const QString kNotDataFile = QStringLiteral("非电化学数据文件，返回。");
inline const QString kFormatErrorTitle = QStringLiteral("文件格式错误");

// The potential calibration of the pitting technique: zero and gain of each scan range
// 100, 200, ..., 12800 mV, in this order.
using PotentialCalibration = std::array<float, 16>;
constexpr std::int32_t kPittingTechnic = 106;
} // namespace filemenu

// What the flow reads and writes of the program, owned elsewhere.
struct FileMenuData {
    TechnicPara& para;           // the parameter set (gTechnicPara)
    RunState& run;               // mNeedSave, f_Running
    WorkCurves& work;       // the main curve
    CurveSlots& curves;           // overlays, slot counts, colours and markers
    DisplayOptions& display;     // line width and the transposition of the axes
    ViewWindow& view;            // mDispXCenter .. mDispYScale
    MemoState& memos;            // memo lines and settings
    PeakTable& peaks;            // the measurements kept in the result table
    QString& gDataPath;
    QString& gHeadLine;
    QString& gSingleCurveMode;
    bool& mf_X坐标为时间;
    std::int32_t& mPt起始循环;
    std::int32_t& m显示循环数;
    std::int16_t& mStatus;       // mouse tool of the plot
};

// The main window's width, height, left and top in twips.
struct WindowRect {
    float width = 0, height = 0, left = 0, top = 0;
};

// What the flow asks of the windows.
struct FileMenuHost {
    // The main window.
    // The main window's save prompt: "Yes", "No", "Cancel" or "" (nothing to save).
    Hook<QString()> AskSaveData{"FileMenuHost::AskSaveData"};
    Hook<void(int panel, const QString&)> setStatusPanel{"FileMenuHost::setStatusPanel"}; // SB1 panels 1..4
    Hook<void()> RefreshMenu{"FileMenuHost::RefreshMenu"};
    Hook<void()> Initiate{"FileMenuHost::Initiate"};         // the experiment returns to "no technique"
    Hook<void()> MakeTxtPara{"FileMenuHost::MakeTxtPara"};
    Hook<void()> ReDrawCurve{"FileMenuHost::ReDrawCurve"};
    Hook<void()> menu_ZoomFull_Click{"FileMenuHost::menu_ZoomFull_Click"};
    Hook<void()> menu_ZoomScale_Click{"FileMenuHost::menu_ZoomScale_Click"};
    Hook<void()> ShowAxisDirection{"FileMenuHost::ShowAxisDirection"};
    Hook<void(std::int16_t)> WaitTicks{"FileMenuHost::WaitTicks"};
    Hook<void(std::int32_t)> MakeTimeAxis{"FileMenuHost::MakeTimeAxis"}; // potential copy and time axis 0..n+1
    Hook<void(const QString& item, bool)> setMenuChecked{"FileMenuHost::setMenuChecked"};
    Hook<void(const QString& item, bool)> setMenuEnabled{"FileMenuHost::setMenuEnabled"};
    Hook<void(const QString& frame, bool)> setFrameVisible{"FileMenuHost::setFrameVisible"};
    // Check boxes and option buttons of the main window by name and index; setting a
    // value runs the control's Click handling when the value changes.
    Hook<void(const QString& name, int index, bool)> setControlValue{"FileMenuHost::setControlValue"};
    Hook<bool(const QString& name, int index)> controlValue{"FileMenuHost::controlValue"};
    Hook<void(const QString& name, int index, const QString&)> setControlCaption{"FileMenuHost::setControlCaption"};
    Hook<WindowRect()> windowRect{"FileMenuHost::windowRect"};
    // The window made normal, given this size and centred on the screen, laid out
    // without redrawing meanwhile.
    Hook<void(float width, float height)> placeWindowCentred{"FileMenuHost::placeWindowCentred"};

    // The overlay panel: shown or hidden with its menu mark and tool-bar button; its five
    // boxes (0 or 1); the line width boxes Check_显示细中粗(1..3), ticking one unticks
    // the others.
    Hook<void(bool)> showOverlayPanel{"FileMenuHost::showOverlayPanel"};
    Hook<std::int32_t(DisplayBox)> displayBox{"FileMenuHost::displayBox"};
    Hook<void(DisplayBox, std::int32_t)> setDisplayBox{"FileMenuHost::setDisplayBox"};
    Hook<bool(int)> lineWidthBoxTicked{"FileMenuHost::lineWidthBoxTicked"};
    Hook<void(int)> tickLineWidthBox{"FileMenuHost::tickLineWidthBox"};

    // The legend boxes CkFb(0..8).
    Hook<QString(int)> legendCaption{"FileMenuHost::legendCaption"};
    Hook<void(int, const QString&)> setLegendCaption{"FileMenuHost::setLegendCaption"};
    Hook<bool(int)> legendTicked{"FileMenuHost::legendTicked"};
    Hook<void(int, bool)> setLegendTicked{"FileMenuHost::setLegendTicked"};
    // Swatch Pb(k) cleared and its marker drawn in the colour; the box's text colour.
    Hook<void(int k, std::int32_t shape, std::int32_t colour)> paintLegend{"FileMenuHost::paintLegend"};
    Hook<void(const QString&)> setMainLegendToolTip{"FileMenuHost::setMainLegendToolTip"};

    // Technique 251: the second plot against time, the luminescence run flag, and the
    // X axis following Check_X_时间轴.
    Hook<void(bool)> setXIsTime{"FileMenuHost::setXIsTime"};
    Hook<void(bool)> setLumiRun{"FileMenuHost::setLumiRun"};
    Hook<void()> SelectTimeAxis{"FileMenuHost::SelectTimeAxis"};

    // Windows and devices that hold their own derived state.
    Hook<void()> closeResultViews{"FileMenuHost::closeResultViews"}; // the result views and the measurement windows
    // The result view of the technique (71, 72, 111..115, 181) puts the main curve into
    // its stored form and closes.
    Hook<void(std::int32_t technic)> makeStoredMainCurve{"FileMenuHost::makeStoredMainCurve"};
    Hook<void(int memo, bool shown)> setMemoEditorBox{"FileMenuHost::setMemoEditorBox"}; // Check_显示备忘录1/2
    Hook<void()> FindCycleStarts{"FileMenuHost::FindCycleStarts"};  // 143, 153
    Hook<void()> FindChargeStarts{"FileMenuHost::FindChargeStarts"}; // 161
    Hook<void()> OpenUsbDevice{"FileMenuHost::OpenUsbDevice"};    // the luminescence detector
    Hook<std::optional<filemenu::PotentialCalibration>()> potentialCalibration{"FileMenuHost::potentialCalibration"};
    Hook<void(const filemenu::PotentialCalibration&)> setPotentialCalibration{"FileMenuHost::setPotentialCalibration"};
    // The reader of the older ".elc" format; empty: such files cannot be read.
    Hook<bool(const QString& path)> OpenOldDataFile{"FileMenuHost::OpenOldDataFile"};
    Hook<void()> clearIntegralText{"FileMenuHost::clearIntegralText"}; // mIntegralText

    // The writer's and the reader's window handling, and what a save takes from the
    // instrument (model text and serial number).
    DataFileReadHost io;
    Hook<void(DataFileInputs&)> completeInputs{"FileMenuHost::completeInputs"};
};

// The state of the phase-selective and harmonic views that the stored main curve fixes.
struct AcViewState {
    std::int16_t gf_PhaseCurve = 0;
    float gPhaseAngle = 0;
    float gHarmonicOrder = 1;
};

class FileMenu {
public:
    FileMenu(FileMenuData data, FileMenuHost host);

    // "Yes", "No", "Cancel", or "" when nothing was asked.
    QString AskSaveData();
    // "Saved" or "Cancel".
    QString SaveAsDialog();
    void menu_FileNew();
    void menu_FileOpen();
    void menu_FileSaveAs() { SaveAsDialog(); }
    // The save worker: writes the experiment to gDataPath, whose name namedBy made up (a
    // link at a name the program made up is replaced, not followed). A failure was reported.
    bool 执行文件存盘(bool autoBackup, NamedBy namedBy);
    // The command line's file: read whatever its extension, then its display state
    // applied. False when it was not read (the user was told why).
    bool openCommandLineFile(const QString& path);
    // The bitmap export's file name; empty when the dialog was cancelled.
    QString chooseImageFile() const;

    void PrepareFileSave();
    void 赋值开图属性及点蚀电位校正值();
    void AfterFileOpen();

    // The data files' process-wide state.
    DataFileState fileState;
    DisplayState displayState;
    std::array<float, kResultElements> gResultTable{};
    std::int32_t mSliceCount = 0;
    std::int32_t gDataVersion = 0;
    AcViewState acView;

    FileMenuHost host;

private:
    bool readDataFile(const QString& path);
    void clearOverlays();
    FileMenuData d;
};

} // namespace kvn
