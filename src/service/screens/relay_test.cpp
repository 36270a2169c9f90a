/*
 * Drives the registers and ports of two relay boards from check-box state, and runs a few query
 * and setting commands on the B board. One table describes each register; its index is the group
 * number used throughout and also selects the byte in ticked. A changed box updates that byte,
 * notifies the window and sends the whole register, and the automatic tests go through the same
 * path with waits between. Queries send, wait for the reply on the shared link and only then read
 * its buffer.
 */
#include "service/screens/relay_test.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace kvn::service {

namespace {

constexpr auto A = RegisterGroup::Board::A;
constexpr auto B = RegisterGroup::Board::B;

// Boxes by bit, from bit 0 up.
constexpr RegisterGroup kGroups[] = {
    {A, 0x10, u"Check_扫描范围", u"10h 扫描范围 VScanScale(3-0)", {u"320", u"321", u"322", u"310", nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_10h"},
    {A, 0x20, u"Check_偏置范围", u"20h 偏置范围 VBiasScale(2-0)", {u"340", u"341", u"342", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_20h"},
    {A, 0x30, u"Check_电压激励及测量", u"30h 电压激励及测量 VDrive(4-0)", {u"430", u"420", u"410", u"440", u"450", nullptr, nullptr, nullptr}, false, u"Cmd_30h"},
    {A, 0x51, u"Check_电流衰减", u"51h 电流衰减 IAttenuator", {u"507", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_51h"},
    {A, 0x52, u"Check_电压衰减", u"52h 电压衰减 VAttenuator(1-0)", {u"502", u"501", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_52h"},
    {A, 0x61, u"Check_CH1选择电压", u"61h CH1选择电压 Ch1SelV", {u"548", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_61h"},
    {A, 0x62, u"Check_CH2选择电流", u"62h CH2选择电流 Ch2SelI", {u"558", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_62h"},
    {A, 0x71, u"Check_CH1放大器124", u"71h CH1放大器124 AmplifierCh1(1-0)", {u"540", u"541", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_71h"},
    {A, 0x72, u"Check_CH2放大器124", u"72h CH2放大器124 AmplifierCh2(1-0)", {u"550", u"551", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_72h"},
    {A, 0x90, u"Check_电流激励及测量", u"90h 电流激励及测量 IDrive(5-0)", {u"360", u"520", u"510", u"521", u"511", u"506", nullptr, nullptr}, false, u"Cmd_90h"},
    {A, 0xA0, u"Check_小电流量程", u"A0h 小电流量程 IScaleSmall(5-0)", {u"532", u"533", u"534", u"535", u"526", u"537", nullptr, nullptr}, false, u"Cmd_A0h"},
    {A, 0xB0, u"Check_大电流量程", u"B0h 大电流量程 IScaleLarge(3-0)", {u"515", u"516", u"517", u"518", nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B0h"},
    {A, 0xC0, u"Check_扩展", u"C0h 扩展外部输入 AAAAXXXX(4-0)", {u"592", u"593", u"591", u"559", u"590", nullptr, nullptr, nullptr}, false, u"Cmd_C0h"},
    {A, 0xD0, u"Check_放大器100倍", u"D0h 放大器100倍 Amplifier100(2-0)", {u"560", u"570", u"580", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_D0h"},
    {A, 0x18, u"Check_滤波CH1A", u"18h 滤波CH1A FilterCh1A(2-0)", {u"544", u"545", u"546", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_18h"},
    {A, 0x28, u"Check_滤波CH1B", u"28h 滤波CH1B FilterCh1B(1-0)", {u"614", u"615", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_28h"},
    {A, 0x58, u"Check_滤波CH2A", u"58h 滤波CH2A FilterCh2A(1-0)", {u"554", u"555", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_58h"},
    {A, 0x68, u"Check_滤波CH2B", u"68h 滤波CH2B FilterCh2B(1-0)", {u"624", u"625", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_68h"},
    {A, 0x88, u"Check_消振电容", u"88h 消振电容 DeOscillate", {u"538", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_88h"},
    {A, 0x98, u"Check_扫描滤波", u"98h 扫描滤波 FilterScan", {u"380", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_98h"},
    {A, 0xA8, u"Check_IR降补偿", u"A8h IR降补偿 IRCompensator", {u"370", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_A8h"},
    {A, 0xD8, u"Check_去偏", u"D8h 电流去偏 电压去偏 Debias(1-0)", {u"597", u"598", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_D8h"},
    {A, 0xE8, u"Check_风扇", u"E8h 风扇 B539Fan", {u"539", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, true, u"Cmd_E8h"},
    {A, 0xF8, u"Check_浮地测阻放100阻抗100R", u"F8h 浮地 阻串5R_高槽压 阻串100R FFZ(2-0)", {u"522", u"522911", u"519", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_F8h"},
    {B, 0x01, u"Check_DAC输出控制", u"01h DAC输出控制 RegDacOutControl(4-0)", {u"420", u"421", u"430", u"451", u"452", nullptr, nullptr, nullptr}, false, u"Cmd_B01h"},
    {B, 0x04, u"Check_W输入控制", u"04h W输入控制 RegWInputControl(1-0)", {u"521", u"525", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B04h"},
    {B, 0x08, u"Check_量程H", u"08h 量程H RegLiangchengHigh(2-0)", {u"502", u"501", u"500", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B08h"},
    {B, 0x09, u"Check_量程L", u"09h 量程L RegLiangchengLow(6-1)", {nullptr, u"508", u"507", u"506", u"505", u"504", u"503", nullptr}, false, u"Cmd_B09h"},
    {B, 0x0C, u"Check_U输入控制", u"0Ch U输入控制 UInputControl(2-0)", {u"640", u"633", u"630", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B0Ch"},
    {B, 0x10, u"Check_增益650", u"10h 增益650 RegG650(2-0)", {u"651", u"652", u"653", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B10h"},
    {B, 0x11, u"Check_增益660", u"11h 增益660 RegG660(1-0)", {u"660", u"662", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B11h"},
    {B, 0x12, u"Check_增益670680", u"12h 增益670680 RegG670680(2-0)", {u"670", u"680", u"681", nullptr, nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B12h"},
    {B, 0x14, u"Check_滤波选择A", u"14h 滤波选择A RegSelA(3-0)", {u"A0", u"A1", u"A2", u"A3", nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B14h"},
    {B, 0x15, u"Check_滤波选择C", u"15h 滤波选择C RegSelC(3-0)", {u"C0", u"C1", u"C2", u"C3", nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B15h"},
    {B, 0x18, u"Check_BLed", u"18h BLed RegLed(3-0)", {u"L0", u"L1", u"L2", u"L3", nullptr, nullptr, nullptr, nullptr}, false, u"Cmd_B18h"},
};

// The test lists hold step-button names, resolved through groupByStep() when run. A name that is
// not in kGroups would be skipped silently, so a renamed step must be changed in both places.
// Together the three lists cover the 35 groups once each.
constexpr const char16_t* kAutoTest1[] = {u"Cmd_10h", u"Cmd_20h", u"Cmd_30h", u"Cmd_51h", u"Cmd_52h", u"Cmd_61h",
                                          u"Cmd_62h", u"Cmd_71h", u"Cmd_72h", u"Cmd_90h", u"Cmd_A0h", u"Cmd_B0h"};
constexpr const char16_t* kAutoTest2[] = {u"Cmd_C0h", u"Cmd_D0h", u"Cmd_18h", u"Cmd_28h", u"Cmd_58h", u"Cmd_68h",
                                          u"Cmd_88h", u"Cmd_98h", u"Cmd_A8h", u"Cmd_D8h", u"Cmd_E8h", u"Cmd_F8h"};
constexpr const char16_t* kAutoTestB[] = {u"Cmd_B01h", u"Cmd_B04h", u"Cmd_B08h", u"Cmd_B09h",
                                          u"Cmd_B0Ch", u"Cmd_B10h", u"Cmd_B11h", u"Cmd_B12h",
                                          u"Cmd_B14h", u"Cmd_B15h", u"Cmd_B18h"};

// Register 30h: box 3 follows box 4 while port bit P35 is 0 and stays clear while it is 1.
constexpr int kFollowerBit = 3;
constexpr int kLeaderBit = 4;

constexpr std::int32_t kE2ZeroRecord = 76;
// Counted in DAC codes: one code is 2.5 V / 32768, about 76 uV, so the limit is about 76 mV either
// way.
constexpr std::int32_t kE2ZeroLimit = 1000;

} // namespace

// Sets a bit for each box that has a caption. B register 09h has captions at bits 1 to 6 only,
// which gives 7Eh; setBox() and step() use this to pass over bits without a box.
std::uint8_t RegisterGroup::mask() const
{
    std::uint8_t m = 0;
    for (int k = 0; k < 8; ++k)
        if (bits[static_cast<std::size_t>(k)])
            m = static_cast<std::uint8_t>(m | (1u << k));
    return m;
}

std::span<const RegisterGroup> registerGroups() { return kGroups; }

int groupByStep(QStringView step)
{
    for (std::size_t i = 0; i < std::size(kGroups); ++i)
        if (QStringView(kGroups[i].step) == step)
            return static_cast<int>(i);
    return -1;
}

std::span<const char16_t* const> autoTest1() { return kAutoTest1; }
std::span<const char16_t* const> autoTest2() { return kAutoTest2; }
std::span<const char16_t* const> autoTestB() { return kAutoTestB; }

// With zero 0, -2 V gives 26214.4 + 32768 = 58982.4, so 58982 (E666h). +2.5 V gives 0, and -2.5 V
// gives 65536, which is held at 65535.
std::int32_t dac8560Code(double volts, std::int32_t zero)
{
    const double code = roundHalfEven(-volts / 2.5 * 32768.0 + 32768.0 + zero);
    // Tested before the clamp, because clamp passes NaN through and converting NaN to an integer
    // is undefined. 32768 is the code for 0 V without a zero correction.
    if (std::isnan(code))
        return 32768;
    return static_cast<std::int32_t>(std::clamp(code, 0.0, 65535.0));
}

float turboRatioOf(std::uint8_t b0, std::uint8_t b1)
{
    // Only the low five bits of b0 count. The + 1 keeps the divisor above zero: 00 00 gives
    // 345600, 01 58 gives 345600 / 345 = about 1001.7, and 1F FF gives 345600 / 8192 = 42.1875.
    return static_cast<float>(345600.0 / ((b0 & 0x1F) * 256 + b1 + 1));
}

QString hexBytes(std::span<const std::uint8_t> bytes)
{
    QString out;
    for (std::uint8_t b : bytes)
        out += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// Group 30h is looked up by name, so reordering the table does not break its coupling to P35.
RelayTestForm::RelayTestForm(boards::Boards& boards, RelayTestHost host)
    : ticked(std::size(kGroups), 0), mBoards(boards), mHost(std::move(host)), mDrive(groupByStep(u"Cmd_30h"))
{
}

void RelayTestForm::notify()
{
    if (changed)
        changed();
}

void RelayTestForm::setBox(int group, int bit, bool on)
{
    auto& value = ticked[static_cast<std::size_t>(group)];
    // Bits without a box and unchanged states stop here. This also ends the nested calls between
    // setBox() and groupClick().
    if (!((kGroups[group].mask() >> bit) & 1) || box(group, bit) == on)
        return;
    // The image is updated and shown before anything is sent, since sendGroup() reads the byte
    // from ticked.
    value = static_cast<std::uint8_t>(on ? value | (1u << bit) : value & ~(1u << bit));
    notify();
    groupClick(group);
}

void RelayTestForm::groupClick(int group)
{
    // For register 30h the nested setBox() runs groupClick() once more. Ticking box 4 with P35 off
    // turns 10h into 18h, and both the inner and the outer call send 18h. Box 3 ticked alone is
    // put back to box 4's state before the send.
    if (group == mDrive)
        setBox(group, kFollowerBit, Check_P35 ? false : box(group, kLeaderBit));
    sendGroup(group);
}

void RelayTestForm::sendGroup(int group)
{
    const RegisterGroup& g = kGroups[group];
    // Read at the moment of sending, after the follower has settled. The byte carries the whole
    // group, so the other boxes keep their state on the board.
    const std::uint8_t value = ticked[static_cast<std::size_t>(group)];
    if (g.board == A)
        mBoards.SendASetJGroup1(g.reg, value);
    else
        mBoards.SendBSetJGroup1(g.reg, value);
}

void RelayTestForm::setP2(int bit, bool on)
{
    if (bit < 0 || bit > 7 || ((Check_P2 >> bit) & 1) == on)
        return;
    Check_P2 = static_cast<std::uint8_t>(on ? Check_P2 | (1u << bit) : Check_P2 & ~(1u << bit));
    notify();
    mBoards.SendASetP2All(Check_P2);
}

void RelayTestForm::setP3(int bit, bool on)
{
    // The reference is bound before the bit is checked: anything but 3 picks Check_P3_4, but bits
    // other than 3 and 4 return before the write.
    bool& b = bit == 3 ? Check_P3_3 : Check_P3_4;
    if ((bit != 3 && bit != 4) || b == on)
        return;
    b = on;
    notify();
    // The pair goes out three times in a row.
    for (int i = 0; i < 3; ++i) {
        mBoards.SendASetP33(Check_P3_3 ? 1 : 0);
        mBoards.SendASetP34(Check_P3_4 ? 1 : 0);
    }
}

void RelayTestForm::setP35(bool on)
{
    if (Check_P35 == on)
        return;
    // Stored before the setBox() below, because groupClick() decides box 3 from this field.
    Check_P35 = on;
    notify();
    mBoards.SendASetP35(on ? 1 : 0);
    // With box 4 ticked, switching P35 on clears box 3 and sends 10h, and switching it off sets
    // box 3 and sends 18h (boxes 0 to 2 clear). With both boxes clear nothing changes and register
    // 30h is not sent.
    setBox(mDrive, kFollowerBit, on ? false : box(mDrive, kLeaderBit));
}

// Ticks a box, waits, clears it and waits again, so a tick the user had set beforehand is not
// restored.
void RelayTestForm::stepBox(int group, int bit)
{
    Link& link = mBoards.link();
    setBox(group, bit, true);
    // The fast option is read anew at each wait, so changing it takes effect in the middle of a
    // sequence. A group of four boxes takes 4 x (2 + 3) = 20 ticks, or 8 when fast.
    link.WaitTicks(Check_快速检测 ? 1 : 2);
    setBox(group, bit, false);
    link.WaitTicks(Check_快速检测 ? 1 : 3);
}

void RelayTestForm::step(int group)
{
    // Also catches the -1 that groupByStep() returns for an unknown name.
    if (group < 0 || group >= static_cast<int>(std::size(kGroups)))
        return;
    if (group == mDrive) {
        // Box 3 is never stepped on its own: it is heard through box 4 with P35 on and off.
        for (int bit = 0; bit < kFollowerBit; ++bit)
            stepBox(group, bit);
        // From a clear register, box 4 now sends 10h alone; after P35 goes off the same box sends
        // 18h, with box 3 following. P35 ends up off, whatever it was before.
        setP35(true);
        stepBox(group, kLeaderBit);
        setP35(false);
        stepBox(group, kLeaderBit);
        return;
    }
    const std::uint8_t mask = kGroups[group].mask();
    for (int bit = 0; bit < 8; ++bit)
        if ((mask >> bit) & 1)
            stepBox(group, bit);
}

void RelayTestForm::steps(std::span<const char16_t* const> sequence)
{
    for (const char16_t* name : sequence)
        step(groupByStep(name));
}

void RelayTestForm::Cmd_自动测试1_Click() { steps(kAutoTest1); }
void RelayTestForm::Cmd_自动测试2_Click() { steps(kAutoTest2); }
void RelayTestForm::Cmd_自动测试B板_Click() { steps(kAutoTestB); }
void RelayTestForm::Cmd_释放所有继电器_Click() { mBoards.SendAOffJAll(); }

void RelayTestForm::Cmd_采集连续_Click()
{
    std::int32_t mode = 3;
    mBoards.SendBGatherContinue(mode);
}

// Must directly follow the send, as it compares the echoed number with that of the latest command.
// Callers leave their text untouched on a time-out and show kReplyError on a foreign echo.
std::optional<bool> RelayTestForm::awaitReply()
{
    Link& link = mBoards.link();
    if (!link.WaitReply())
        return std::nullopt;
    return link.state.gReplyNumber == link.state.gCmdNumber;
}

std::span<const std::uint8_t> RelayTestForm::reply(std::size_t count) const
{
    // A view into the link's buffer, not a copy: use it before the next command or wait. count
    // must not exceed the buffer's size.
    return std::span<const std::uint8_t>(mBoards.link().state.ReplyBuffer).first(count);
}

void RelayTestForm::Cmd_bSetAllCMR_Click()
{
    // Offsets step by 3, two digits and a blank, so the text must keep that spacing: in "E0 20 80
    // AC" the pairs start at 0, 3, 6 and 9.
    const QString& t = Text_bSetAllCMR;
    mBoards.SendBSetAllCMR(boards::hexPair(t, 0), boards::hexPair(t, 3), boards::hexPair(t, 6),
                           boards::hexPair(t, 9));
}

void RelayTestForm::Cmd_bGetAllCMR_Click()
{
    // If the send reports failure there is no reply to wait for, and the old text stays. The other
    // queries follow the same pattern.
    if (!mBoards.SendBGetAllCMR())
        return;
    if (const auto ok = awaitReply()) {
        Text_bGetAllCMR = *ok ? hexBytes(reply(4)) : kReplyError;
        notify();
    }
}

void RelayTestForm::Cmd_bSetCaliGainCh_Click()
{
    mBoards.SendBSetCaliGainCh(boards::hexPair(Text_bSetCaliGainCh, 0));
}

void RelayTestForm::Cmd_bGetCaliGainCh_Click()
{
    if (!mBoards.SendBGetCaliGainCh())
        return;
    if (const auto ok = awaitReply()) {
        Text_bGetCaliGainCh = *ok ? hexBytes(reply(1)) : kReplyError;
        notify();
    }
}

void RelayTestForm::Cmd_bSetTurboRatio_Click()
{
    mBoards.SendBSetTurboRatio(static_cast<float>(readValueText(Text_bSetTurboRatio)));
}

void RelayTestForm::Cmd_bGetTurboRatio_Click()
{
    if (!mBoards.SendBGetTurboRatio())
        return;
    if (const auto ok = awaitReply()) {
        const auto r = reply(2);
        // The blank that hexBytes() leaves after the last byte separates the bytes from the ratio.
        Text_bGetTurboRatio = *ok ? hexBytes(r) + plainNumberText(turboRatioOf(r[0], r[1])) : kReplyError;
        notify();
    }
}

void RelayTestForm::Cmd_bSetZeroFull_Click() { mBoards.SendBSetZeroFull(Text_bSetZero, Text_bSetFull); }

void RelayTestForm::Cmd_bGetZeroFull_Click()
{
    if (!mBoards.SendBGetZeroFull())
        return;
    if (const auto ok = awaitReply()) {
        const auto r = reply(8);
        // Two groups of four bytes, of which the first three are shown: 0 to 2 for the zero and 4
        // to 6 for the full scale. Bytes 3 and 7 are not displayed.
        Text_bGetZero = *ok ? hexBytes(r.first(3)) : kReplyError;
        Text_bGetFull = *ok ? hexBytes(r.subspan(4, 3)) : kReplyError;
        notify();
    }
}

void RelayTestForm::Cmd_bGet2x3Byte_Click()
{
    if (!mBoards.SendBGet2x3Byte(0))
        return;
    if (const auto ok = awaitReply()) {
        Text_bGetSaByte = *ok ? hexBytes(reply(8)) : kReplyError;
        notify();
    }
}

void RelayTestForm::Cmd_bGet4x2Byte_Click()
{
    if (!mBoards.SendBGet4x2Byte(0))
        return;
    if (const auto ok = awaitReply()) {
        // Shares its text with Cmd_bGet2x3Byte_Click(), so the later query replaces the earlier
        // result.
        Text_bGetSaByte = *ok ? hexBytes(reply(8)) : kReplyError;
        notify();
    }
}

// Reads the stored zero first, then sets the DAC with it. A failed send or a time-out ends the
// command with the DAC untouched; a foreign echo or a bad checksum is reported, and the DAC is
// then set with zero 0.
void RelayTestForm::Cmd_bSetDac8560_Click()
{
    auto inform = [this](const QString& text) {
        if (mHost.inform)
            mHost.inform(text);
    };
    std::int32_t zero = 0;
    // The host's zero is reset before the read, so no earlier value survives if the read fails.
    if (mHost.setE2ScanZero)
        mHost.setE2ScanZero(0);
    if (!mBoards.SendYReadEEPROM4(0, kE2ZeroRecord, 0, 0))
        return;
    const auto ok = awaitReply();
    if (!ok)
        return;
    if (!*ok) {
        inform(kE2ZeroUnread);
    } else {
        const auto r = reply(6);
        // The four bytes must add up to 255 modulo 256: 00 1B 80 64 gives 27 + 128 + 100 = 255 and
        // passes. Four bytes of 00h (sum 0) or of FFh (1020, remainder 252) fail.
        if ((r[2] + r[3] + r[4] + r[5]) % 256 != 255) {
            inform(kE2ZeroCheckFailed);
        } else {
            // Stored high byte first with an offset of 32768: 80 64 is 32868, so the zero is 100.
            zero = r[4] * 256 + r[5] - 32768;
            // Exactly 1000 or -1000 is reported too, though its value does not change. A value
            // beyond is cut to the limit and still used, both for the host and for the DAC.
            if (zero >= kE2ZeroLimit || zero <= -kE2ZeroLimit) {
                zero = zero > 0 ? kE2ZeroLimit : -kE2ZeroLimit;
                inform(kE2ZeroBeyond + plainNumberText(zero));
            }
            if (mHost.setE2ScanZero)
                mHost.setE2ScanZero(zero);
        }
    }
    // The voltage text is read only after the wait, so an edit made meanwhile counts. With -2 V
    // and a zero of 100 the code is 59082 (E6CAh), sent as E6h and CAh; the clamp in dac8560Code()
    // makes the high part fit one byte.
    const std::int32_t code = dac8560Code(readValueText(Text_bSetDac8560), zero);
    mBoards.SendBSetDac8560(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF));
}

} // namespace kvn::service
