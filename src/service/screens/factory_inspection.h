#pragma once

// FQC "QC_出厂检验": in its potentiostatic mode the main window's run state becomes a
// free-running acquisition of 4-byte records whose readings the data handler of mode 153
// averages into Text_Ad; 停止 ends it. The galvanostatic frame and the other controls are
// laid out without behaviour. The window only shows this state.

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
struct RunState;
struct TechnicPara;
} // namespace kvn

namespace kvn::service {

inline const QString kFactoryInspectionWindow = QStringLiteral("FQC");
// 运行 while an experiment runs would take over its stream and lose its samples.
inline const QString kInspectionRefused = QStringLiteral("实验正在运行，不能开始出厂检验。");

struct FactoryInspectionHost {
    // The software gain and zero of the main converter channel, as the decoder uses them.
    Hook<void(float gain, std::int32_t zero)> setSoftGainZero{"FactoryInspectionHost::setSoftGainZero"};
    // The averaging of data mode 153 starts again.
    Hook<void()> restartMeans{"FactoryInspectionHost::restartMeans"};
    Hook<void(std::uint8_t state)> SendRunState{"FactoryInspectionHost::SendRunState"};
    Hook<void(std::int16_t ticks)> WaitTicks{"FactoryInspectionHost::WaitTicks"};
    Hook<void(const QString&)> inform{"FactoryInspectionHost::inform"};
};

class FactoryInspectionForm {
public:
    FactoryInspectionForm(RunState& run, TechnicPara& para, FactoryInspectionHost host);

    int mode = 0; // 0 potentiostatic, 1 galvanostatic
    QString Text_Ad = QStringLiteral("0");
    bool Check_JOn = false;
    bool frameEEnabled() const { return mode == 0; }
    bool frameIEnabled() const { return mode == 1; }
    // The window redraws Text_Ad when a mean arrives.
    std::function<void()> changed;

    void Option_Mode_Click(int index) { mode = index; }
    void Cmd_ERun_Click();
    void Cmd_EStop_Click();
    // From the data handler of mode 153: the mean of the last 50 readings.
    void showMean(double mean);

private:
    RunState& mRun;
    TechnicPara& mPara;
    FactoryInspectionHost mHost;
};

} // namespace kvn::service
