#pragma once

// The windows of the technique result views: small, modeless and top-most, placed at the
// main window's corner with the view's offsets. Showing a closed view loads it (its controls
// from their design state), its close box or closeView unloads it. The registry owns them.

#include "process/pulse_views.h"

#include <QWidget>

#include <functional>

class QRadioButton;

namespace kvn::process {

class ResultViewWindow : public QWidget {
public:
    ResultViewWindow(QWidget* mainWindow, const QString& name, const QString& caption);

    bool loaded() const { return mLoaded; }
    // Unloads a shown view as its close box does; nothing for a closed one.
    void closeView();

protected:
    virtual void load() {}
    virtual void unload() {}
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* mMainWindow;
    bool mLoaded = false;
};

// 071 "差分脉冲" and 072 "双差分脉冲".
class PulseDetectionWindow : public ResultViewWindow {
public:
    PulseDetectionWindow(QWidget* mainWindow, std::int32_t technic, ResultViewBase base);
    PulseDetectionView& view() { return mView; }

protected:
    void load() override;

private:
    PulseDetectionView mView;
    std::vector<QRadioButton*> mChoices;
};

// 031 "显示模式"; the E2 frame shows when e2Shown() says so at load.
class SquareWaveWindow : public ResultViewWindow {
public:
    SquareWaveWindow(QWidget* mainWindow, ResultViewBase base, std::function<bool()> e2Shown);
    SquareWaveView& view() { return mView; }

protected:
    void load() override;

private:
    SquareWaveView mView;
    std::function<bool()> mE2Shown;
    QWidget* mE2Frame = nullptr;
};

} // namespace kvn::process
