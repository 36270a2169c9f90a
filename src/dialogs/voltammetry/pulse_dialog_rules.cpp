#include "dialogs/voltammetry/pulse_dialog_rules.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "technique/sample_plan.h"

#include <cmath>
#include <cstdint>

namespace kvn::dialogs {

DialogDesc pulseDialogBase(const char* formName, std::span<const std::int16_t> codes,
                           std::span<const FieldDesc> fields, std::int32_t baseHeight,
                           std::span<const HelpTopic> help)
{
    DialogDesc s{};
    s.formName = formName;
    s.codes = codes;
    s.fields = fields;
    s.baseHeight = baseHeight;
    s.help = help;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.frames = FrameEnrich | FrameE2 | FrameOpenE | FrameApply | FrameQuietE | FrameStir;
    s.quietFollows = &TechnicPara::piEvInit;
    return s;
}

bool scanRangeWideEnough(const TechnicPara& p)
{
    if (std::fabs(p.piEvFinal - p.piEvInit) >= 0.01f)
        return true;
    UserMessages::current().inform(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"),
                                   MsgIcon::None);
    return false;
}

bool samplesWithinRange(const TechnicPara& p)
{
    const std::int64_t n = wideSamplesInCurve(p);
    if (n <= INT32_MAX)
        return true;
    UserMessages::current().inform(QStringLiteral("总采样点数 =") + signedNumberText(n) +
                                       QStringLiteral("，超出了可记录的范围(2147483647)。请减少<扫描段数>、或增大<电位增量>。"),
                                   QStringLiteral("参数范围检测"), MsgIcon::None);
    return false;
}

bool derivePulsePlan(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    if (!scanRangeWideEnough(p))
        return false;
    CalcSamplePulse();
    if (!samplesWithinRange(p))
        return false;
    return CheckPulseBuffer();
}

} // namespace kvn::dialogs
