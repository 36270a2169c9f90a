#pragma once

// The ".txt" export of the main curve: an optional head (technique name, parameter text,
// caption and column title) and one line per sample, spectrum point or cycle, in code page
// 936 with CR LF line ends. The layout of the columns depends on the technique code.
//
// The export reads the parameter set and the curve and changes neither. It writes through a
// temporary file that replaces the target only when every line is written, so an export
// that fails part way leaves whatever file was there before.

#include "core/hook.h"
#include "datafile/output_file.h"
#include "datafile/writer.h"
#include "technique/technic_para.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvn {

// The states of the options dialog frmExportTxt导出TXT that the export reads, with the
// dialog's initial states. The dialog keeps them between exports.
struct TextExportOptions {
    bool Check_文件头及序号 = true;
    // Linear sweeps 11..13 (time and potential also for 251).
    bool Check_时间 = false;
    bool Check_电位 = true;
    bool Check_总电量及总能量 = false;
    // AC impedance 131.
    bool Check_频率 = true;
    bool Check_阻抗实部 = true;
    bool Check_导纳实部 = false;
    bool Check_阻抗模 = false;
    bool Check_辐角 = false;
    bool Check_交流阻抗Y轴符号取反 = false;
    // Fast constant-current cycling 161: 1 measured data between two sample numbers,
    // 2 per-cycle statistics (gTxtExportMode).
    std::int16_t gTxtExportMode = 1;
    QString Text_起始样点号 = QStringLiteral("0");
    QString Text_终止样点号 = QStringLiteral("0");
    bool Check_恒流限压快速循环充放电时间 = true;
    bool Check_恒流限压快速循环充放电电流 = true;
    // Electrochemical noise 212: the spectra instead of the time curve.
    bool Option_电化学噪声频谱 = false;
};

// The 161 statistics of one cycle, as the main window's cycle statistics method leaves them
// (charges in coulombs, energies in joules).
struct CycleStatistics {
    float m充电电容 = 0, m放电电容 = 0, m等效串阻 = 0, m充电时间 = 0, m放电时间 = 0;
    float m充电电量 = 0, m放电电量 = 0, m充电均压 = 0, m放电均压 = 0, m充电能量 = 0, m放电能量 = 0;
};

// The noise spectra of 212, indexed from 0 (N = gSpectrumCount values in gNoiseFreq and the
// two-sided spectra, N / 2 in the rms and density spectra).
struct NoiseSpectrumColumns {
    std::int32_t gSpectrumCount = 0;
    std::vector<float> gNoiseFreq, gNoiseAmpE, gNoiseAmpI, gNoiseRmsE, gNoiseRmsI, gNoisePsdE, gNoisePsdI;
};

// What the export reads: views of the state other parts of the program own.
struct TextExportInputs {
    const TechnicPara* para = nullptr;
    std::span<const float> gWorkX, gWorkY, gWorkY2, gWorkTime, gWorkXCurrent;
    std::array<FloatColumn, 5> gPulseYY{}; // columns 1..4 used (71, 72)
    QString mTechnicTitle, mParaText;      // the parameter panel's texts
    std::int32_t mLeadInPoints = 0;        // lead-in samples of a cyclic voltammogram
    // Phase-selective and harmonic views (111..115).
    bool gf_PhaseCurve = false;
    float gPhaseAngle = 0;
    float gHarmonicOrder = 1;
};

// Calls into the rest of the program.
struct TextExportHost {
    // `精密计算电容串阻周期点数`(k): the statistics of cycle k. Empty, or false for a cycle:
    // the statistics cannot be formed and the 161 statistics export writes nothing.
    Hook<bool(std::int32_t cycle, CycleStatistics& out)> cycleStatistics{"TextExportHost::cycleStatistics"};
    // `计算电流电压频谱`: recomputes the noise spectra of the curve. Empty, or false: the 212
    // spectrum export writes nothing.
    Hook<bool(NoiseSpectrumColumns& out)> computeNoiseSpectra{"TextExportHost::computeNoiseSpectra"};
    // Panel 3 of the status bar, and the window events the 161 measured-data export lets
    // run every 10000 rows.
    Hook<void(const QString&)> setStatusText{"TextExportHost::setStatusText"};
    Hook<void()> processPendingEvents{"TextExportHost::processPendingEvents"};
    // Where the file is written; empty: the temporary-file-and-rename output.
    OutputFileFactory openFile;
};

// The save dialog of the export.
inline const QString kTextExportTitle = QStringLiteral("将当前曲线数据存入文本文档(.txt)");
inline const QString kTextExportFilter = QStringLiteral(" (*.txt)");

// The file the export writes for the name the user chose: the extension typed is replaced by
// ".txt" and a name without one gets it. Empty for an empty name.
QString textExportPath(const QString& chosen);

// The file's text, lines ending in CR LF (not yet in code page 936). False when the curve
// cannot be exported as a whole (a sample the arrays do not hold, statistics or spectra that
// cannot be formed); *text then holds nothing useful.
bool composeTextExport(const TextExportInputs& in, const TextExportOptions& options, const TextExportHost& host,
                       QString* text);

// Writes the export to path, replacing a file that is there only on success. False when
// nothing was written.
bool writeTextExport(const QString& path, const TextExportInputs& in, const TextExportOptions& options,
                     const TextExportHost& host);

// The export as the File menu runs it: the options dialog (confirmOptions, false when it was
// not confirmed; it leaves its states in options), then the save dialog of FileChooser
// proposing the folder and name of gDataPath with ".txt", then the file. Nothing is written
// when either dialog is cancelled or the name is empty. True when the file was written.
bool runTextExport(const std::function<bool()>& confirmOptions, const QString& gDataPath,
                   const TextExportInputs& in, const TextExportOptions& options, const TextExportHost& host);

} // namespace kvn
