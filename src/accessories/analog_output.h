#pragma once

#include "link/boards/boards.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kvn::accessories {

// The settings of the Y board's triangle-wave generator for one span and period: the
// clock divider, the voltage step per clock in converter codes, and that step rounded as
// it is sent.
struct TriangleSettings {
    std::int32_t d = 4;
    double increment = 0;
    std::int32_t n = 0;
};

// The divider search: the smallest divider from 4 whose step (3200 codes a volt over
// period / (span x divider x 0.8)) is close to a whole number of codes, and never a step
// below 10 codes (a slower wave lengthens the divider instead). A period of 0 or any
// input that gives no finite step yields nothing.
std::optional<TriangleSettings> triangleSettings(double span, double period);

// The Y EEPROM record of the control converter's zero code.
inline constexpr std::uint8_t kControlZeroRecord = 72;

// frm_输出模拟电压, "输出模拟电压": the Y board's control-voltage output, held fixed or
// running its triangle wave; the rotating disk electrode's speed follows it at 1000 rpm
// a volt. The fields are texts as the window's text boxes hold them.
class AnalogOutput {
public:
    explicit AnalogOutput(boards::Boards& boards) : mBoards(boards) {}

    QString Text_Vctl = QStringLiteral("5");
    QString Text_起始电压 = QStringLiteral("2");
    QString Text_高电压 = QStringLiteral("10");
    QString Text_低电压 = QStringLiteral("2");
    QString Text_循环周期 = QStringLiteral("1");
    QString Label_电压增量 = QStringLiteral("电压增量(LSB)");

    // Zero code of the control converter, -768 to 767; read before every output.
    std::int32_t gControlZero8560 = 0;

    // Reads the zero from record 72; a failed reading leaves 0 and has told the user.
    void ReadControlZero();

    void Cmd_执行_Click();
    void Cmd_运行_Click();
    void Cmd_停止_Click();
    // Speed modulation of the rotating disk: centre and amplitude in rpm, frequency in
    // Hz; 0, 0, 1 rests the output at 0 V.
    void 启动旋转圆盘(float& centre, float& amplitude, float& frequency);

    // Called after code changed a field or the label (the window shows them).
    std::function<void()> onFieldsChanged;

private:
    boards::Boards& mBoards;
};

} // namespace kvn::accessories
