#include "app/shell_state.h"

namespace kvn::app {

void setStartDefaults(ShellGlobals& g)
{
    g.gf_OnError = true;
    g.gFilterFreq = 0;
    // red, blue, magenta, dark cyan, orange, azure, violet, purple, black, dark red
    g.gCurveColor = {0x0000FF, 0xFF0000, 0xFF00FF, 0x808000, 0x0080FF,
                     0xFF8000, 0xFF0080, 0x800080, 0x000000, 0x0000D0};
    g.gCrLf = QStringLiteral("\r\n");
    ReDimCurveArrays(g.work, 2);
    g.gProgUnit.Period = -3;
    g.gProgUnit.Electro = -4;
    g.gProgUnit.Speed = -4;
    g.gProgUnit.Time = 0;
    g.gCleanPotential = 0.8f;
    g.gCleanTime = 180;
    g.gCleanRemain = 180;
}

} // namespace kvn::app
