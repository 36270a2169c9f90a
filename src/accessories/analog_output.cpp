/*
 * Turns the window's texts into commands for the Y board's voltage output, held fixed or run as a
 * triangle wave. Both kinds of output first refresh gControlZero8560 through ReadControlZero and
 * pass it along with the volts, so after a failed reading the output still goes out, with zero
 * code 0. The wave's divider and step come from triangleSettings before anything is sent. The
 * rotating disk entry fills the same fields and then runs the wave as a click would.
 */
#include "accessories/analog_output.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/eeprom_record.h"

#include <cmath>

namespace kvn::accessories {

namespace {

constexpr std::int32_t kZeroHigh = 767;
constexpr std::int32_t kZeroLow = -768;
constexpr std::int32_t kLeastStep = 10;
constexpr std::int32_t kLastDivider = 255;

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

} // namespace

std::optional<TriangleSettings> triangleSettings(double span, double period)
{
    if (period == 0 || !std::isfinite(span) || !std::isfinite(period))
        return std::nullopt;
    TriangleSettings s;
    s.increment = span * 3.2 / period;
    s.n = roundToInt32(s.increment);
    // Since 4 x 0.8 = 3.2, the step above is the one for divider 4, and it is kept if it reaches
    // 10 codes. A span of 3 over period 1 gives 9.6, which rounds to 10 but is 0.4 off; divider 5
    // gives 12 and ends the search. A span of 8 over period 4 gives 6.4, so the step becomes 10
    // and the divider round(40 / 6.4) = 6.
    if (s.increment < kLeastStep) {
        for (s.d = 4; s.d <= kLastDivider; ++s.d) {
            s.increment = span * (s.d * 0.8) / period;
            s.n = roundToInt32(s.increment);
            if (s.n < kLeastStep) {
                s.increment = kLeastStep;
                s.n = kLeastStep;
                // The divider that makes a step of 10 codes last the period.
                if (span != 0)
                    s.d = roundToInt32(period * kLeastStep / (span * 0.8));
                break;
            }
            if (std::abs(s.n - s.increment) < 0.1)
                break;
        }
    }
    if (!std::isfinite(s.increment))
        return std::nullopt;
    return s;
}

void AnalogOutput::ReadControlZero()
{
    gControlZero8560 = 0;
    Link& link = mBoards.link();
    mBoards.SendYReadEEPROM4(0, kControlZeroRecord, 0, 0);
    if (!link.WaitReply())
        return;
    if (link.state.gReplyNumber != link.state.gCmdNumber) {
        tell(QStringLiteral("未读到<CTL零点>。"));
        return;
    }
    const boards::EepromRecord r = boards::recordFromReply(link.state.ReplyBuffer);
    if (!boards::recordCheckOk(r)) {
        tell(QStringLiteral("<CTL零点>校验未过。"));
        return;
    }
    // The record holds the zero with 32768 added, high byte first: bytes 128 and 5 give 32773 -
    // 32768 = 5.
    std::int32_t zero = r[2] * 256 + r[3] - 32768;
    if (zero >= kZeroHigh || zero <= kZeroLow) {
        zero = zero >= kZeroHigh ? kZeroHigh : kZeroLow;
        tell(QStringLiteral("<CTL零点>超限。") + signedNumberText(zero));
    }
    gControlZero8560 = zero;
}

void AnalogOutput::Cmd_执行_Click()
{
    ReadControlZero();
    mBoards.SendYTWaveRunStop(0);
    mBoards.SendYControlOut(static_cast<float>(readValueText(Text_Vctl)), gControlZero8560);
}

void AnalogOutput::Cmd_运行_Click()
{
    const double vs = readValueText(Text_起始电压);
    const double vh = readValueText(Text_高电压);
    const double vl = readValueText(Text_低电压);
    const double period = readValueText(Text_循环周期);
    // A period of 0 has no wave; nothing is sent rather than a step of no meaning.
    const auto s = triangleSettings(std::abs(vh - vl), period);
    if (!s)
        return;
    ReadControlZero();
    // The divider goes out less one, so 4 is sent as 3. The step is handed over as the unrounded
    // increment; n appears in the label.
    mBoards.SendYSetTWaveFD(s->d - 1, 0);
    mBoards.SendYSetTWaveE(static_cast<float>(vs), static_cast<float>(vh), static_cast<float>(vl),
                           static_cast<float>(s->increment), gControlZero8560);
    mBoards.SendYTWaveRunStop(1);
    Label_电压增量 = QStringLiteral("电压增量(LSB) =") + signedNumberText(s->increment) +
                     QStringLiteral("    ") + signedNumberText(s->n) + QStringLiteral("    ") +
                     signedNumberText(s->d);
    if (onFieldsChanged)
        onFieldsChanged();
}

void AnalogOutput::Cmd_停止_Click() { mBoards.SendYTWaveRunStop(0); }

void AnalogOutput::启动旋转圆盘(float& centre, float& amplitude, float& frequency)
{
    // 1000 rpm a volt; the fields take the single-precision texts the user would see.
    Text_起始电压 = signedNumberText(centre / 1000.0f);
    Text_高电压 = signedNumberText((centre + amplitude) / 1000.0f);
    Text_低电压 = signedNumberText((centre - amplitude) / 1000.0f);
    Text_循环周期 = signedNumberText(1.0f / frequency);
    if (onFieldsChanged)
        onFieldsChanged();
    Cmd_运行_Click();
}

} // namespace kvn::accessories
