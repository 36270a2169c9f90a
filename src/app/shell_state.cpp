/*
 * Sets the shell's start-up values, partly in the ShellGlobals passed in and partly in the
 * process-wide gSetCycles.
 */
#include "app/shell_state.h"

#include "technique/technic_para.h"

namespace kvn::app {

void setStartDefaults(ShellGlobals& g)
{
    g.gf_OnError = true;
    gSetCycles = 0;
    g.gCrLf = QStringLiteral("\r\n");
    ReDimCurveArrays(g.work, 2);
    g.gProgUnit.Period = -3;
    g.gProgUnit.Electro = -4;
    g.gProgUnit.Speed = -4;
    g.gProgUnit.Time = 0;
}

} // namespace kvn::app
