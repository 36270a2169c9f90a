#pragma once

// The standard curve calculator FStd1: a calibration line peak height = k x concentration
// + b through up to eight standards, its plot, the conversion of a measured height into a
// concentration, and the standards in a ".StdL" file. A stand-alone calculator; it reads
// nothing of the experiment.

#include "analysis/calculator_box.h"
#include "analysis/std_curve_file.h"
#include "datafile/output_file.h"
#include "plot/plot_surface.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
class FileChooser;
class UserMessages;
} // namespace kvn

namespace kvn::analysis {

inline constexpr std::int32_t kStdCurveHelpId = 2070700;
inline constexpr int kStdRows = 8;

inline const QString kStdFileName = QStringLiteral("未命名.StdL");
inline const QString kStdSaveTitle = QStringLiteral("另存为：标准曲线文件");
inline const QString kStdSaveFilter = QStringLiteral(" (*.StdL)");
inline const QString kStdOpenTitle = QStringLiteral("打开：标准曲线文件");
inline const QString kStdOpenFilter = QStringLiteral("(*.StdL)");
inline const QString kOutOfRange = QStringLiteral("  超越数据点范围！");
inline const QString kExampleHeight = QStringLiteral("5.6789E-5");
inline const QString kStdNotAFile = QStringLiteral("这不是标准曲线文件（长度应为256字节），数据未改变：\n");
inline const QString kStdReadFailed = QStringLiteral("无法读取标准曲线文件：\n");
inline const QString kStdSaveFailed = QStringLiteral("标准曲线文件未能存储，原有文件未改变：\n");

class StdCurve {
public:
    explicit StdCurve(int plotWidth = 420, int plotHeight = 300);

    // The entries: concentration and peak height of standards 1 to 8.
    std::array<TextBox, kStdRows> Text_C, Text_P;
    bool Frame_Enable = false;
    bool Cmd_Make_Enabled = false;
    bool Cmd_StdSave_Enabled = false;
    QString Text_Result;
    QString Text_PInput;
    QString Text_COutput = QStringLiteral("0");
    // The control that takes the focus next (its name); the window moves it there.
    QString focus;
    PlotSurface PStd;

    QString StdPath;
    std::array<float, kStdRows> StdC{}, StdP{};
    float StdCMin = 0, StdCMax = 0, StdPMin = 0, StdPMax = 0;
    float StdK = 0, StdB = 0, StdR = 0;
    // Where a save writes; a test puts a failing output here.
    OutputFileFactory openOutput = openReplacingFile;

    // dataFolder: the folder of the current data file.
    void Form_Load(const QString& dataFolder);
    void Form_Activate() { RefitStdCurve(); }
    void GotFocus(TextBox& entry) { entry.color = palette::Magenta; }
    void Cmd_Modify_Click();
    void Cmd_Make_Click();
    void Cmd_Calc_Click();
    void Cmd_Clear_Click(UserMessages& messages);
    void Cmd_Example_Click(UserMessages& messages);
    void Cmd_StdSave_Click(FileChooser& chooser, UserMessages& messages);
    void Cmd_StdRead_Click(FileChooser& chooser, UserMessages& messages);

    void RefitStdCurve();
    // The line and the standards of a file read: into the boxes, then refitted.
    void showFile(const StdCurveFile& file);
    // Used rows after the last refit: the leading rows of the sorted standards.
    int usedRows() const { return mUsed; }
    // Whether the last refit drew the line.
    bool plotted() const { return mPlotted; }

private:
    void FitStdLine();
    void drawPlot();
    void drawAxisLabels();

    int mUsed = 0;
    bool mPlotted = false;
};

} // namespace kvn::analysis
