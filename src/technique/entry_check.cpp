#include "technique/entry_check.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "technique/technic_para.h"

#include <cmath>

namespace kvn {

EntryField* gEntryControl = nullptr;

namespace {

constexpr int kReadLength = 9; // the dialogs' number fields hold nine characters

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

bool refuse(EntryField& field, const QString& text)
{
    field.setTextColor(kEntryRed);
    field.setFocus();
    tell(text);
    return false;
}

bool refuseNotNumeric(EntryField& field) { return refuse(field, QStringLiteral("请输入数字！")); }

// The value of a numeric text's first nine characters. A number cut in its exponent ("1e-" of
// "1e-5") no longer reads as one; it is refused like any other non-number rather than read
// as something the user did not type.
bool readFirstNine(const QString& text, double& value)
{
    return isNumericText(text, &value) && isNumericText(text.left(kReadLength), &value);
}

QString boundPicture(float v) { return formatPicture(v, QStringLiteral("0.######")); }

} // namespace

bool CheckEntryReal(float& target, float min, float max, const QString& label)
{
    if (!gEntryControl)
        return false;
    EntryField& field = *gEntryControl;
    double read = 0;
    if (!isNumericText(field.text(), &read))
        return refuseNotNumeric(field);
    const float v = static_cast<float>(read);
    if (min <= v && v <= max) {
        target = v;
        return true;
    }
    return refuse(field, label + QStringLiteral("：[") + boundPicture(min) + QStringLiteral(",") +
                             boundPicture(max) + QStringLiteral("]"));
}

bool CheckEntryLong(std::int32_t& target, std::int32_t min, std::int32_t max, const QString& label)
{
    if (!gEntryControl)
        return false;
    EntryField& field = *gEntryControl;
    double read = 0;
    if (!readFirstNine(field.text(), read))
        return refuseNotNumeric(field);
    // Compared before the conversion, so that a value beyond 32 bits is refused, not wrapped.
    const double v = roundHalfEven(read);
    if (min <= v && v <= max) {
        target = static_cast<std::int32_t>(v);
        return true;
    }
    return refuse(field, label + QStringLiteral("：[") + signedNumberText(min) + QStringLiteral(",") +
                             signedNumberText(max) + QStringLiteral("]"));
}

bool CheckEntryRange(const QString& label, float min, float max, float& target)
{
    if (!gEntryControl)
        return false;
    EntryField& field = *gEntryControl;
    double read = 0;
    if (!readFirstNine(field.text(), read))
        return refuseNotNumeric(field);
    const float v = static_cast<float>(read);
    if (min <= v && v <= max) {
        target = v;
        field.setTextColor(kEntryBlack);
        return true;
    }
    return refuse(field, QStringLiteral("参数超限") + QStringLiteral("： ") + label + QStringLiteral(" [") +
                             signedNumberText(min) + QStringLiteral(",") + signedNumberText(max) +
                             QStringLiteral("]"));
}

bool CheckEntryNumeric()
{
    if (!gEntryControl)
        return false;
    EntryField& field = *gEntryControl;
    const QString text = field.text();
    if (!isNumericText(text))
        return refuseNotNumeric(field);
    if (text.size() > kReadLength)
        field.setText(text.left(kReadLength));
    return true;
}

bool CheckStepE(float& target)
{
    return CheckEntryReal(target, -12.8f, 12.8f, QStringLiteral("<阶跃电位>超限"));
}

bool CheckStepPoints(std::int32_t& target)
{
    if (!CheckEntryNumeric())
        return false;
    EntryField& field = *gEntryControl;
    double seconds = 0;
    if (!isNumericText(field.text(), &seconds))
        return refuseNotNumeric(field); // cut inside its exponent
    // The stored period, not its decimal text: 0.00005 is held a little low, so 64 s of it
    // are slightly more than 1280000 samples.
    const double q = seconds / static_cast<double>(gTechnicPara.piperiodP);
    // Written so that a zero period (an infinite or undefined count) is refused too.
    if (!(q <= 1280000.0)) {
        return refuse(field, QStringLiteral("该阶跃的样点数 =") + signedNumberText(q) +
                                 QStringLiteral("，已超限(1280000点)！请减少<阶跃时间>或增大<采样间隔>。"));
    }
    target = roundToInt32(q);
    return true;
}

bool CheckEnrichE()
{
    return CheckEntryReal(gTechnicPara.piEvEnrich, -12.8f, 12.8f, QStringLiteral("<富集电位>超限"));
}

bool CheckEnrichTime()
{
    return CheckEntryReal(gTechnicPara.piTimeEnrich, 0.0f, 1280000.0f, QStringLiteral("<富集时间>超限"));
}

bool CheckQuietE()
{
    return CheckEntryReal(gTechnicPara.piEvQuiet, -12.8f, 12.8f, QStringLiteral("<静置电位>超限"));
}

bool CheckQuietTime()
{
    return CheckEntryReal(gTechnicPara.pitimequiet, 0.0f, 1280000.0f, QStringLiteral("<静置时间>超限"));
}

bool CheckSamplePeriod()
{
    // The second working electrode's channel converts at most 1000 times a second.
    const float min = gTechnicPara.NumE2Mode != 0 ? 0.001f : 0.00005f;
    return CheckEntryReal(gTechnicPara.piperiodP, min, 100.0f, QStringLiteral("<采样间隔>超限"));
}

bool CheckSamplePeriodSlow()
{
    return CheckEntryReal(gTechnicPara.piperiodP, 0.005f, 100.0f, QStringLiteral("<采样间隔>超限"));
}

float Log10Floor(float& x)
{
    const double magnitude = std::fabs(static_cast<double>(x));
    return static_cast<float>(std::log10(magnitude < 1e-15 ? 1e-15 : magnitude));
}

float Log10Plain(float& x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

} // namespace kvn
