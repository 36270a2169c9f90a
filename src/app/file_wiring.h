#pragma once

#include "core/hook.h"
#include "app/main_window_hooks.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kvn {
struct OldFileBlocks;
}

class QPrinter;

namespace kvn {
class FileMenu;
struct CycleStatistics;
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class MainWindow;
class PlotWiring;
class ProgressBox;
class SettingsWindows;
class TechniqueWiring;

// The File menu on the main window: New, Open, Save As, the bitmap export, the copy to the
// clipboard and Exit, the save prompt every discarding operation asks, and the read of the
// file named on the command line.
class FileWiring {
public:
    FileWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, SettingsWindows& settings,
               TechniqueWiring& technique);
    ~FileWiring();
    FileWiring(const FileWiring&) = delete;
    FileWiring& operator=(const FileWiring&) = delete;

    // Timer5's read: the file and its stored display state; false when it was not read.
    bool openCommandLineFile(const QString& path);
    // The composed graph: the plot and its axis pictures at their places in the container.
    QImage composeChartImage() const;

    FileMenu& menu();
    // What the last ".elc" file kept for the debug window.
    const OldFileBlocks& oldFileBlocks() const;

    // The statistics of one cycle for the 161 statistics export; false when there is no such
    // cycle. Empty: that export writes nothing.
    Hook<bool(std::int32_t cycle, CycleStatistics& out)> cycleStatistics{"FileWiring::cycleStatistics"};

    // The noise view's 计算电流电压频谱 for the 212 spectra export: the spectra, and the first
    // bin the plot draws from its DC box. Empty: the spectra alone, computed here.
    Hook<void()> 计算电流电压频谱{"FileWiring::计算电流电压频谱"};

    // The writer and the reader show their progress in this box.
    void useProgress(ProgressBox& progress);
    // The restore of the automatic backup shows points without lines.
    void showPointsOnly();
    // "打印...": the composed graph through the print settings FPrintSet, on the printer
    // this makes (the system's default printer unless replaced).
    void menu_PrintPicture_Click();
    Hook<std::unique_ptr<QPrinter>()> makePrinter{"FileWiring::makePrinter"};

private:
    struct Members;
    std::unique_ptr<Members> d;
};

// The main window's loader of the command line's file; it reads through the File menu's
// wiring once that exists (the window is made first).
class CommandLineLoader : public DataFileLoader {
public:
    void use(FileWiring* files) { mFiles = files; }
    bool openDataFile(const QString& path) override { return mFiles && mFiles->openCommandLineFile(path); }

private:
    FileWiring* mFiles = nullptr;
};

} // namespace kvn::app
