#pragma once

// frm监测开路电位 without its widgets: the open-circuit countdown before a macro step of a
// Tafel plot or an impedance spectrum. The one-second monitor of the main window writes
// the live potential into Check_OpenE (the form is the read-out then) and calls
// 倒计时触发 once a second; the window closes when the countdown has run out.

#include "core/ocp_readout.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
struct RunState;
}

namespace kvn::macro {

inline const QString kCountdownLabel = QStringLiteral("正在监测开路电位，倒计时：");
inline const QString kOpenELabel = QStringLiteral("开路电位(V) = ");

class MacroCountdown : public OcpReadout {
public:
    // Seconds left.
    std::int32_t mMonitorTime = 0;

    QString Label_倒计时 = kCountdownLabel;
    QString Label_OpenE = kOpenELabel;
    QString Check_OpenE;
    QString T1; // T(1): not used

    // The window is loaded: its labels show the time set.
    void Form_Load();
    // One second of the countdown. Once it has run out the last potential measured goes to
    // openE, the monitor is switched off and the window unloads; true then.
    bool 倒计时触发(RunState& run, float& openE);
    // Loaded and not yet run out.
    bool open() const { return mOpen; }
    // The user closed the window before the countdown had run out.
    void unload() { mOpen = false; }

    void setText(const QString& control, const QString& text) override;
    void setChecked(const QString&, bool) override {}
    void setFieldText(int index, const QString& text) override;

    // After every change the window shows.
    std::function<void()> onChanged;

private:
    void showLabels(float openE);
    void changed();

    bool mOpen = false;
};

} // namespace kvn::macro
