/*
 * Counts down the open-circuit monitoring time and keeps the label texts in step with it.
 * Form_Load opens the countdown with the mMonitorTime already set, 倒计时触发 advances it, and changes
 * reach the window through onChanged.
 */
#include "macro/macro_countdown.h"

#include "core/number_text.h"
#include "core/run_state.h"

namespace kvn::macro {

void MacroCountdown::Form_Load()
{
    mOpen = true;
    Label_倒计时 = kCountdownLabel + signedNumberText(mMonitorTime);
    changed();
}

bool MacroCountdown::倒计时触发(RunState& run, float& openE)
{
    bool done = false;
    // Zero is tested before the decrement, so a time of 2 returns false twice and true on the
    // third call; openE is written only then.
    if (mMonitorTime <= 0) {
        openE = run.gOpenCircuitE;
        run.gMonitorOpenE = false;
        mOpen = false;
        done = true;
    } else {
        mMonitorTime -= 1;
    }
    showLabels(run.gOpenCircuitE);
    return done;
}

void MacroCountdown::showLabels(float openE)
{
    Label_倒计时 = kCountdownLabel + signedNumberText(mMonitorTime);
    Label_OpenE = kOpenELabel + formatPicture(openE, QStringLiteral("0.000###"));
    changed();
}

void MacroCountdown::setText(const QString& control, const QString& text)
{
    if (control == QLatin1String("Check_OpenE"))
        Check_OpenE = text;
    else if (control == QLatin1String("T(1)"))
        T1 = text;
    changed();
}

void MacroCountdown::setFieldText(int index, const QString& text)
{
    if (index == 1)
        T1 = text;
    changed();
}

void MacroCountdown::changed()
{
    if (onChanged)
        onChanged();
}

} // namespace kvn::macro
