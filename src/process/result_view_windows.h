#pragma once

// The windows of the technique result views: small, modeless and top-most, placed at the
// main window's corner with the view's offsets. Showing a closed view loads it (its controls
// from their design state), its close box or closeView unloads it. The registry owns them.

#include "core/hook.h"
#include "process/ac_views.h"
#include "process/axis_views.h"
#include "process/noise_view.h"
#include "process/pulse_views.h"
#include "process/tin_view.h"
#include "process/view_adjust.h"

#include <QDialog>

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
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

// 114 "选相": the main curve's mode and phase, the eight overlay phases.
class PhaseSelectWindow : public ResultViewWindow {
public:
    PhaseSelectWindow(QWidget* mainWindow, ResultViewBase base, AcCurveChoice choice);
    PhaseSelectView& view() { return mView; }

protected:
    void load() override;

private:
    PhaseSelectView mView;
    std::vector<QRadioButton*> mModes;
    QLineEdit *mPhase, *mFirst, *mStep;
    QPushButton* mRefresh;
};

// 115 "谐波": DC or a harmonic as the main curve, the harmonic overlays.
class HarmonicWindow : public ResultViewWindow {
public:
    HarmonicWindow(QWidget* mainWindow, ResultViewBase base, AcCurveChoice choice);
    HarmonicView& view() { return mView; }

protected:
    void load() override;

private:
    std::vector<bool> ticked() const;
    void tick(const std::vector<bool>& on);
    HarmonicView mView;
    std::vector<QRadioButton*> mModes;
    std::vector<QCheckBox*> mHarmonics; // Check_谐波次数(1..24) at 0..23
    QLineEdit* mOrder;
    QPushButton* mRefresh;
};

// 212 "显示模式": the display modes, the density axes and the DC box.
class NoiseSpectrumWindow : public ResultViewWindow {
public:
    NoiseSpectrumWindow(QWidget* mainWindow, NoiseSpectrumView view);
    NoiseSpectrumView& view() { return mView; }
    bool dcShown() const;

protected:
    void load() override;
    void unload() override;

private:
    NoiseSpectrumView mView;
    std::vector<QRadioButton*> mModes, mAxes;
    QCheckBox* mDc;
};

// 251 "显示模式": potential or time on X; a load shows the axis that is on X.
class SweepAxisWindow : public ResultViewWindow {
public:
    SweepAxisWindow(QWidget* mainWindow, SweepAxisView view);

protected:
    void load() override;

private:
    SweepAxisView mView;
    std::vector<QRadioButton*> mChoices;
    bool mLoading = false;
};

// 181 "显示模式": current or time on X; closed or unloaded, it puts the current back.
class CurrentAxisWindow : public ResultViewWindow {
public:
    CurrentAxisWindow(QWidget* mainWindow, CurrentAxisView view);

protected:
    void load() override;
    void unload() override;

private:
    CurrentAxisView mView;
    std::vector<QRadioButton*> mChoices;
};

// 86 "镀锡量测定", modal: the T1 and T2 steps, the automatic measurement, "返回".
class TinCoatingWindow : public QDialog {
public:
    TinCoatingWindow(QWidget* parent, TinResults results, const std::vector<float>& gWorkX, const TechnicPara& para,
                     const float& stepValue1, std::function<void()> autoMeasure, TinViewHost host);

private:
    TinViewHost withCaptions(TinViewHost host);
    TinCoatingView mView;
    QGroupBox* mFrames[2] = {nullptr, nullptr};
};

// "调整显图", modal, closed by its close box: the twenty steps and the store.
struct ViewAdjustHost {
    Hook<bool()> axesSwapped{"ViewAdjustHost::axesSwapped"}; // gAxesSwapped
    Hook<void()> ReDrawCurve{"ViewAdjustHost::ReDrawCurve"};
    // Asks first; on Yes the window size and the view become the stored personal view.
    Hook<void()> storePersonalView{"ViewAdjustHost::storePersonalView"};
};

class ViewAdjustWindow : public QDialog {
public:
    ViewAdjustWindow(QWidget* parent, ViewWindow& view, const TechnicPara& para, ViewAdjustHost host);

private:
    void step(int index);
    ViewWindow& mView;
    const TechnicPara& mPara;
    ViewAdjustHost mHost;
    QLineEdit *mPosition, *mRange;
};

} // namespace kvn::process
