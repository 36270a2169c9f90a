/*
 * Translates the ranges, filter and zero offsets of a run into an image of the front-end registers
 * and sends that image to the boards. The range and filter methods mostly just fill the image from
 * the lookup tables; the SendSet methods transmit it, so a range has to be chosen before the send
 * that should carry it. Several methods write the same registers, and the last write before a send
 * counts. The zeroing methods borrow the image to switch the input, measure, and store the result
 * in gVadZero. Bad settings are reported by a message and by clearing f_Running, not by
 * exceptions.
 */
#include "link/setup/setup.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/setup/range_tables.h"
#include "technique/entry_check.h"

#include <algorithm>
#include <cmath>

namespace kvn::setup {

namespace {

constexpr std::uint8_t kBiasCodeRefused = 32;
constexpr std::int32_t kBiasHighMv = 12800;
constexpr std::uint8_t kBiasHighRelay = 6;
constexpr std::int32_t kFirstVersionWithHighBias = 4; // letters A-C lack the 12.8 V range
constexpr std::int32_t kFirstVersionWithBFlag = 3;    // register 6 value 152

constexpr std::uint8_t kRegZeroInput = 48;
constexpr std::uint8_t kRegSmallPath = 49;
constexpr std::uint8_t kRegLargePath = 50;
constexpr std::uint8_t kRegPotential = 56;

} // namespace

// Averages four 16-bit readings, high byte first, and takes the result relative to mid-scale
// 32768. Four readings of 0x8010 sum to 512 * 256 + 64 = 131136; a quarter is 32784, so the zero
// is 16. The span must hold at least 8 bytes.
std::int32_t vadZeroOf(std::span<const std::uint8_t> r)
{
    const double sum = (r[0] + r[2] + r[4] + r[6]) * 256.0 + r[1] + r[3] + r[5] + r[7];
    return roundToInt32(sum / 4.0 - 32768.0);
}

Setup::Setup(boards::Boards& boards, boards::Identity& identity, TechnicPara& para, SetupHost h)
    : host(std::move(h)), mBoards(boards), mIdentity(identity), mPara(para)
{
}

// Clears the running flag but does not leave the caller, which has to return or report failure
// itself.
void Setup::refuse(const QString& text, const QString& title)
{
    UserMessages::current().inform(text, title);
    link().run.f_Running = false;
}

void Setup::panel(int n, const QString& text)
{
    if (host.showPanel)
        host.showPanel(n, text);
}

// The host callbacks are optional: without them the ground counts as not floating and the
// amplifier gain is 1.
bool Setup::floatGround() const { return host.gf_FloatGround && host.gf_FloatGround(); }
float Setup::microAmpGain() const { return host.gMicroAmpGain ? host.gMicroAmpGain() : 1.0f; }

// ---- Range, filter and zero codes ----------------------------------------------------

void Setup::SetScanRange(std::int32_t millivolts)
{
    image().mScanRangeCode = scanRangeCode(millivolts);
    // The code must be in the image before this line, as it decides the DAC0 level: 12800 mV gives
    // code 21 and 65535, any other full scale gives 32768.
    mBoards.SendWLoadDac0(image().mScanRangeCode == kScanCodeFullScale ? 65535 : 32768);
}

bool Setup::SetBiasRange(float volts)
{
    // The sign is dropped, so -3.0 V takes the 3.2 V row with code 35 and 3200 mV. A value above
    // 12.8 V, or NaN, matches no row.
    const float a = std::fabs(volts);
    bool ok = true;
    const auto rows = biasRangeTable();
    const auto row = std::find_if(rows.begin(), rows.end(), [a](const BiasRangeRow& r) { return a <= r.upTo; });
    if (row != rows.end()) {
        image().mBiasRangeCode = row->code;
        state.mBiasRangeMv = row->millivolts;
    } else {
        // Only the code changes on refusal; mBiasRangeMv keeps its former value, and the relay and
        // panel below follow that value.
        image().mBiasRangeCode = kBiasCodeRefused;
        refuse(QStringLiteral("偏置电位太大，不应超过+/-12.8V。"));
        ok = false;
    }
    mIdentity.ReadInstrumentType();
    link().WaitTicks(2);
    // The 6.4 V and 12.8 V ranges share a code, so the test goes by millivolts. The range drops to
    // 6400 mV before the relay command, so such an instrument is never sent the relay value for
    // 12.8 V.
    if (mIdentity.state.gInstrumentVersion < kFirstVersionWithHighBias &&
        state.mBiasRangeMv == kBiasHighMv) {
        state.mBiasRangeMv = 6400;
        image().mBiasRangeCode = kBiasCodeRefused;
        refuse(QStringLiteral("偏置电位太大，不应超过+/-6.4V。"));
        ok = false;
    }
    mBoards.SendYSetJ(state.mBiasRangeMv == kBiasHighMv ? kBiasHighRelay : 0);
    link().WaitTicks(2);
    panel(2, QStringLiteral("Bias Dac：") + plainNumberText(state.mBiasRangeMv));
    return ok;
}

// An EvScale that is not listed leaves register 2 as it was, without a message.
void Setup::SetPotentialRangeCode(float evScale)
{
    for (const auto& row : potentialRangeTable())
        if (row.volts == evScale)
            reg(2) = row.reg2;
}

// Registers 4 and 5 change together or, for an unknown step, not at all.
void Setup::setGainStep(std::uint8_t step)
{
    if (const auto g = gainStep(step)) {
        reg(4) = g->reg4;
        reg(5) = g->reg5;
    }
}

// Clears the stored relay states only; they go out with the next sendExpanderRelays.
void Setup::clearExpanderRelays()
{
    auto& s = mBoards.state;
    s.mJMA = s.mJMB = s.mJMC = s.mJMS = s.mJME = s.mJMF = 0;
}

// Has an effect only with the fast converter. The decade comes from mRangeDecade, which
// FindRangeCodes sets and ApplyCurrentRange merely uses. With adjustReg7 the step is added to the
// present register 7, so that register must be freshly written beforehand or repeated calls would
// add up.
void Setup::applyFastDecade(bool adjustReg7)
{
    if (!link().readings.mf_FastAdc)
        return;
    for (const auto& row : decadeTable())
        if (row.decade == state.mRangeDecade) {
            reg(9) = row.reg9;
            if (adjustReg7)
                reg(7) = static_cast<std::uint8_t>(reg(7) + row.reg7Add);
        }
}

// Fills the image for a potentiostatic current range and sends nothing. With the extender, 1 A and
// above take its own table and return early, so neither the register 17 choice nor the technique
// overrides at the end apply to them.
void Setup::ApplyCurrentRange(float amperes)
{
    auto& relays = mBoards.state;
    if (amperes >= 1.0f && relays.gf_Expander) {
        relays.mJMA = 1;
        relays.mJMB = 0;
        relays.mJMC = 1;
        relays.mJME = 0;
        relays.mJMF = 0;
        // Step 0 also serves a current without a row in the extender table; register 7 then keeps
        // its value.
        std::uint8_t step = 0;
        for (const auto& row : expanderRangeTable())
            if (row.amperes == amperes) {
                reg(7) = row.reg7;
                step = row.gainStep;
            }
        setGainStep(step);
        reg(8) = 177;
        reg(0) = kRegSmallPath;
        reg(6) = 145;
        return;
    }
    clearExpanderRelays();
    // Set before the lookup, so register 17 and the cleared relays change even when the range is
    // then refused. The other range registers stay untouched in that case.
    reg(17) = amperes < 0.5f ? 224 : 225;
    const CurrentRangeRow* row = findCurrentRange(amperes);
    if (!row) {
        refuse(QStringLiteral("电流量程=") + plainNumberText(amperes) +
                   QStringLiteral("，本仪器没有该量程，请重新设置！"),
               QStringLiteral("量程不匹配"));
        return;
    }
    reg(row->reg) = row->value;
    setGainStep(row->gainStep);
    // Must follow the write of the row's value and precede the path settings. On the small path
    // decade 10 turns 167 into 168; on the large path the fixed 167 below replaces whatever was
    // added.
    applyFastDecade(true);
    if (row->large) {
        reg(0) = kRegLargePath;
        reg(6) = 153;
        reg(7) = 167;
    } else {
        reg(0) = kRegSmallPath;
        reg(6) = 145;
        reg(8) = 177;
    }
    // These overrides come after the path choice because they replace its register 0. The later
    // one wins: techniques 211 and 212 get the potential input even with high cell voltage.
    // Registers 6, 7 and 8 keep the values of the path chosen above.
    if (globals.gHighCellVoltage)
        reg(0) = kRegLargePath;
    if (mPara.plnumtechnic == 101)
        reg(0) = kRegLargePath;
    if (mPara.plnumtechnic == 211 || mPara.plnumtechnic == 212)
        reg(0) = kRegPotential;
}

// Fills the image for an impedance range. Unlike ApplyCurrentRange it picks the path from the
// current and the low-impedance setting, and records the decade in mRangeDecade.
void Setup::FindRangeCodes(float amperes)
{
    reg(17) = amperes < 0.5f ? 224 : 225;
    // Each limit keeps the choice inside the table it leads to: the large table ends at 5E-05 A
    // and the small one begins at 0.002 A. So 0.001 A uses register 8 = 178 with decade 100 in the
    // low-impedance setting, but register 7 = 167 with decade 1 otherwise.
    const bool large = globals.gImpeLowZRange ? !(amperes < 5E-05f) : !(amperes <= 0.002f);
    state.mf_LargeCurrentPath = large;
    state.mLowZCoding = !globals.gImpeLowZRange && amperes > 0.002f;
    const ImpedanceRangeRow* row = findImpedanceRange(large, amperes);
    if (!row) {
        refuse(plainNumberText(amperes) + QStringLiteral("无对应的量程，停止运行。"),
               QStringLiteral("量程不匹配"));
        return;
    }
    reg(large ? 8 : 7) = row->value;
    state.mRangeDecade = row->decade;
    setGainStep(row->gainStep);
    // Register 7 is not adjusted here, since the impedance rows already take the decade into
    // account; only register 9 follows it.
    applyFastDecade(false);
    // Cleared first so that a flag from an earlier large range does not carry over to the small
    // path. UpdateGroupBFlags reads it at the next group B send.
    state.mf_LargePathBFlag = false;
    if (large) {
        reg(0) = kRegLargePath;
        reg(7) = 167;
        if (mIdentity.state.gInstrumentVersion < kFirstVersionWithBFlag || mPara.NumDispMode == 7) {
            reg(6) = 153;
        } else {
            reg(6) = 152;
            state.mf_LargePathBFlag = true;
        }
    } else {
        reg(0) = kRegSmallPath;
        reg(6) = 145;
        reg(8) = 177;
        // Any nonzero value sets bit 0 of the group B flags, so -1 switches it on. In other
        // display modes gSeries100R keeps its value.
        if (mPara.NumDispMode == 7)
            globals.gSeries100R = (host.series100RTicked && host.series100RTicked()) ? -1 : 0;
    }
    // The first letter is the impedance setting, the second the path: HS means the normal setting
    // on the small path.
    panel(4, QString(globals.gImpeLowZRange ? u'L' : u'H') + QString(large ? u'L' : u'S'));
}

// Checks a galvanostatic excitation range and fills registers 6 to 8 for it. With the extender, 1
// A and above skip both the model limit and the table.
void Setup::CheckExcitationLimit(float amperes)
{
    auto& relays = mBoards.state;
    if (relays.gf_Expander && amperes >= 1.0f) {
        reg(6) = 146;
        reg(7) = 167;
        relays.mJMA = relays.mJMB = relays.mJMC = 1;
        relays.mJMS = relays.mJME = relays.mJMF = 0;
        return;
    }
    clearExpanderRelays();
    const ModelLimitRow& limit = modelLimit(mIdentity.state.gModelCode);
    // A range equal to the limit passes: with model digit 0, 0.64 A is accepted and 1.28 A is
    // reported. There is no return after the message, so the register codes are still chosen
    // below.
    if (amperes > limit.limit) {
        if (host.menu_Stop)
            host.menu_Stop();
        UserMessages::current().inform(QStringLiteral("电流激励超限，请减小电流设置。") +
                                           QString::fromUtf8(limit.text),
                                       QStringLiteral("电流激励检查"));
    }
    bool large = false;
    const auto rows = excitationTable();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                   [amperes](const ExcitationRow& r) { return r.amperes == amperes; });
    if (row != rows.end()) {
        reg(row->reg) = row->value;
        large = row->large;
    } else {
        link().run.f_Running = false;
        UserMessages::current().inform(QStringLiteral("电流激励量程 = ") + plainNumberText(amperes) +
                                       QStringLiteral("，不匹配！"));
    }
    // An unmatched range also ends with 146, because large is still false.
    reg(6) = large ? 154 : 146;
}

// Code 4 stands for rates below the last threshold, here under 0.05 V/s. The float 0.05 widens to
// slightly more than the double 0.05, so exactly that setting still gets code 3.
void Setup::SetFilterByScanRate(float voltsPerSecond)
{
    SetFilterCode(filterCodeFor(scanRateFilters(), voltsPerSecond, 4));
}

void Setup::SetFilterByConvertRate(float samplesPerSecond)
{
    SetFilterCode(filterCodeFor(convertRateFilters(), samplesPerSecond, 4));
}

void Setup::SetFilterCode(std::int32_t code)
{
    // Preset so that an unknown code leaves register 15 at 145; registers 10 and 11 then keep
    // their values.
    reg(15) = 145;
    for (const auto& row : filterCodeTable())
        if (row.code == code) {
            reg(10) = row.reg10;
            reg(11) = row.reg11;
            reg(15) = row.reg15;
        }
}

// The same pair goes out in all three commands, so their sampling settings stay equal.
void Setup::SendOverSample()
{
    mBoards.SendWSetPreOverSample(mPara.NumPreSample, mPara.NumOverSample);
    mBoards.SendLSetPreOverSample(mPara.NumPreSample, mPara.NumOverSample);
    mBoards.SendFSetPreOverSample(mPara.NumPreSample, mPara.NumOverSample);
}

// With a system zero of 10, a self zero of 3 and a 6400 mV range the result is 10 * 3200 / 6400 +
// 3 + 32768 = 32776. NumVScanRange must not be zero.
std::int32_t Setup::ScanDacZero() const
{
    // The system zero was measured at the 3200 mV full scale and scales with it; the
    // DAC's own zero does not.
    return roundToInt32(globals.gZeroScanSys * 3200.0 / mPara.NumVScanRange +
                        globals.gZeroScanSelf + 32768.0);
}

// The bias zeros are subtracted from mid-scale, whereas the scan zeros are added: a bias zero of
// 12 gives 32756.
std::int32_t Setup::BiasDacZero() const { return 32768 - globals.gZeroBias; }
std::int32_t Setup::DeBiasDacZero() const { return 32768 - globals.gZeroDeBias; }

// ---- Register image and relays --------------------------------------------------------

void Setup::sendForm(SendForm form)
{
    const auto b = formBytes(form, image());
    // A further group B form has to be named here, otherwise its bytes would go out as group A.
    const bool groupB = form == SendForm::SetBReg10 || form == SendForm::SetBReg12;
    if (groupB)
        mBoards.SendASetB(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    else
        mBoards.SendASetA(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

void Setup::sendExpanderRelays()
{
    const auto& s = mBoards.state;
    if (s.gf_Expander)
        mBoards.SendESetJ(s.mJMA, s.mJMB, s.mJMC, s.mJMS, s.mJME, s.mJMF);
}

void Setup::SendSetAWithReg2()
{
    sendForm(SendForm::SetAReg2);
    sendExpanderRelays();
    // Overwrites the code that setGainStep left in register 5 with the one for gain step 5. The
    // value stays in the image after the send, so set the gain step again if a later send needs
    // another.
    reg(5) = 133;
    SendSetAWithReg5();
}

void Setup::SendSetAWithReg4()
{
    sendForm(SendForm::SetAReg4);
    sendExpanderRelays();
    // Register 3 is fixed here and stays changed in the image, as register 5 does in
    // SendSetAWithReg2.
    reg(3) = 106;
    SendSetAWithReg3();
}

void Setup::SendSetAWithReg3() { sendForm(SendForm::SetAReg3); }

void Setup::SendSetAWithReg5()
{
    sendForm(SendForm::SetAReg5);
    // Uses gSeries100ROn, a different global from the gSeries100R that feeds the group B flags;
    // setting one does not set the other.
    image().mSetCByte = globals.gSeries100ROn != 0 ? 1 : 0;
    mBoards.SendASetC(image().mSetCByte, 0, 0, 0, 0, 0, 0, 0);
}

// Rebuilds the flags from current state, which is why both group B sends call it first. The upper
// four bits are always set: floating ground alone gives 0xF0 + 4 = 244, and no flag at all gives
// 240.
void Setup::UpdateGroupBFlags()
{
    std::uint8_t flags = 0;
    if (globals.gSeries100R != 0)
        flags |= 1;
    if (state.mf_LargePathBFlag || globals.gHighCellVoltage)
        flags |= 2;
    if (floatGround())
        flags |= 4;
    image().mGroupBFlags = static_cast<std::uint8_t>(flags | 0xF0);
}

void Setup::SendSetBWithReg10()
{
    UpdateGroupBFlags();
    sendForm(SendForm::SetBReg10);
}

void Setup::SendSetBWithReg12()
{
    UpdateGroupBFlags();
    sendForm(SendForm::SetBReg12);
}

void Setup::ResetABoard()
{
    mBoards.SendASetJInitB();
    mBoards.SendASetC(0, 0, 0, 0, 0, 0, 0, 0);
    // Keeps the floating-ground bit through the reset, while the bits for the series resistor and
    // the large path drop out until the next group B send.
    image().mGroupBFlags = floatGround() ? 244 : 240;
    mBoards.SendASetB(image().mGroupBFlags, 0, 0, 0, 0, 0, 0, 0);
}

// Clears the image without sending anything; the boards keep their state until the next send. The
// change lead and the Set C byte are not cleared.
void Setup::ClearBoardRegs()
{
    auto& im = image();
    im.mScanRangeCode = 0;
    im.mBiasRangeCode = 0;
    im.reg.fill(0);
    im.mGroupBFlags = 0;
    im.mGalvanicReg = 0;
}

// Switches to an auto-ranging step and sends the change at once. The defaults written first stand
// for an index outside the table; such an index up to 255 is still sent with them, but cannot
// alter piIaScale.
void Setup::SetCurrentRange(std::int32_t index)
{
    reg(6) = 145;
    reg(7) = 167;
    reg(8) = 177;
    reg(4) = 113;
    const auto rows = rangeIndexTable();
    const bool listed = index >= 0 && index < static_cast<std::int32_t>(rows.size());
    if (listed) {
        const auto& row = rows[static_cast<std::size_t>(index)];
        reg(6) = row.reg6;
        reg(7) = row.reg7;
        reg(8) = row.reg8;
        reg(4) = row.reg4;
    }
    image().mChangeLead = 229;
    // An index that does not fit its byte is the builders' range error: not sent.
    if (index >= 0 && index <= 255)
        mBoards.SendAChange(image().mChangeLead, reg(7), reg(8), reg(6), 0, reg(4), 0,
                            static_cast<std::uint8_t>(index));
    if (listed) {
        const float raise = rows[static_cast<std::size_t>(index)].raiseTo;
        // Raises the scale, never lowers it: index 3 with piIaScale at 1E-04 A gives 0.001 >
        // 0.0001, so the scale becomes 0.001 A. Indices 7 and 8 have raiseTo 0 and leave it alone.
        // The gain is looked up by piIaScale, so it has to be chosen again after the change.
        if (raise > 0 && std::pow(10.0, -index) > mPara.piIaScale) {
            mPara.piIaScale = raise;
            SelectRangeGain();
        }
    }
    panel(2, formatPicture(mPara.piIaScale, QStringLiteral("0.0E-0")));
    if (!host.zoomToRange)
        return;
    if (mPara.plnumtechnic == 101) {
        // The floor of 1E-15 keeps a zero current away from the logarithm. The view then spans six
        // units down from the upper bound.
        float x = std::max(std::fabs(mPara.piIaScale / mPara.piMultiArer), 1E-15f);
        const float upper = Log10Floor(x);
        host.zoomToRange(upper, upper - 6);
    } else {
        host.zoomToRange(mPara.piIaScale, -mPara.piIaScale);
    }
}

// Starts from 1, so a scale without a row also resets a gain left by an earlier range.
void Setup::SelectRangeGain()
{
    float gain = 1.0f;
    for (const auto& row : rangeGainTable())
        if (row.amperes == mPara.piIaScale) {
            switch (row.gain) {
            case RangeGain::Range05A: gain = globals.gGainRange05A; break;
            case RangeGain::Range1A: gain = globals.gGainRange1A; break;
            case RangeGain::Range2A: gain = globals.gGainRange2A; break;
            }
        }
    link().run.mRangeGain = gain;
}

// Reads a calibration gain and falls back to 1 when the reply is missing, the checksum fails or
// the value is implausible.
float Setup::ReadGainEEPROM(std::uint8_t address)
{
    mBoards.SendYReadEEPROM4(0, address, 0, 0);
    if (!link().WaitReply())
        return 1.0f;
    const auto& r = link().state.ReplyBuffer;
    // The four bytes must add up to 255 modulo 256. Four zero bytes give 0 and four 0xFF bytes
    // give 1020 % 256 = 252, so both patterns are rejected.
    if ((r[2] + r[3] + r[4] + r[5]) % 256 != 255)
        return 1.0f;
    const std::int32_t v = r[3] * 65536 + r[4] * 256 + r[5];
    // The 24-bit value is a fraction of 2^23: bytes 128, 0, 0 give 8388608 and a gain of exactly
    // 1. Values of this size fit a float without rounding.
    const float gain = static_cast<float>(v) / 8388608.0f;
    return (gain >= 0.95f && gain <= 1.05f) ? gain : 1.0f;
}

// ---- Converter zero -------------------------------------------------------------------

bool Setup::readConverterZero(bool fast)
{
    // Gives the input two ticks after the preceding register sends before the reading starts.
    link().WaitTicks(2);
    if (fast)
        mBoards.SendFRead80mS4Byte();
    else
        mBoards.SendLRead80mS4Byte();
    return link().WaitReply();
}

void Setup::setVadZeroFromReply()
{
    link().state.gVadZero = vadZeroOf(std::span(link().state.ReplyBuffer).first(8));
}

void Setup::showVadZero(bool fast)
{
    if (!host.showVadZero)
        return;
    const std::int32_t zero = link().state.gVadZero;
    // The second zero in the slow converter's text is shown as it stands; the methods here compute
    // only gVadZero.
    if (fast)
        host.showVadZero(QStringLiteral("ADS850零点 =") + plainNumberText(zero));
    else
        host.showVadZero(QStringLiteral("ADS8381零点 =") + plainNumberText(zero) +
                         QStringLiteral(" ADS1211零点 =") + plainNumberText(link().readings.mVadZero2));
}

void Setup::ZeroAdc()
{
    const bool fast = link().readings.mf_FastAdc;
    // Without a reply the echo test below judges the answer still in the buffer.
    if (!readConverterZero(fast))
        UserMessages::current().inform(QStringLiteral("仪器无回应，ADC校零不成功！"));
    // The reply must echo the number of the last command. Otherwise the buffer may belong to
    // another command, so the zero is set to 0 and not computed from it.
    if (link().state.gReplyNumber != link().state.gCmdNumber) {
        link().state.gVadZero = 0;
        UserMessages::current().inform(QStringLiteral("仪器回应出错，ADC校零不成功！"));
        return;
    }
    setVadZeroFromReply();
    showVadZero(fast);
}

void Setup::ZeroAdcWithImage()
{
    const std::uint8_t kept = reg(0);
    reg(0) = kRegZeroInput;
    SendSetAWithReg2();
    SendSetBWithReg10();
    ZeroAdc();
    // Restores the image only; no command is sent, so the zero input stays selected on the board
    // until the next group A send. Register 5 keeps the 133 set by SendSetAWithReg2.
    reg(0) = kept;
}

void Setup::ZeroAdcWithImageAlt()
{
    const std::uint8_t kept0 = reg(0), kept6 = reg(6);
    reg(0) = kRegZeroInput;
    // The same path with its converter input grounded.
    if (reg(6) == 145)
        reg(6) = 144;
    else if (reg(6) == 153)
        reg(6) = 152;
    // The fast converter takes the register 5 form and the other one the register 4 form, which
    // also sets register 3 to 106.
    if (link().readings.mf_FastAdc)
        SendSetAWithReg5();
    else
        SendSetAWithReg4();
    SendSetBWithReg10();
    ZeroAdc();
    reg(0) = kept0;
    reg(6) = kept6;
}

// Prepares an open-circuit potential measurement: zeroes the slow converter, then switches to the
// potential input. It overwrites EvScale and the range and filter registers without restoring
// them, so a later run has to set its own ranges again.
bool Setup::ZeroAdcOpenE()
{
    mPara.EvScale = 10;
    // The table code for the 10 V potential range, in step with EvScale above.
    reg(2) = 90;
    image().mScanRangeCode = 16;
    image().mBiasRangeCode = 32;
    reg(6) = 145;
    reg(0) = kRegZeroInput;
    reg(7) = 167;
    reg(8) = 177;
    if (mBoards.state.gf_Expander)
        clearExpanderRelays();
    SendSetAWithReg2();
    // Registers 10, 11 and 15 get the same values as filter code 4.
    reg(10) = 20;
    reg(11) = 35;
    reg(15) = 145;
    reg(14) = 0;
    reg(16) = 0;
    reg(17) = 0;
    SendSetBWithReg10();
    // Only a missing reply ends the method with false, and the image then still has the zero input
    // selected. A reply with the wrong number sets the zero to 0 and the preparation goes on.
    if (!readConverterZero(false)) {
        UserMessages::current().inform(QStringLiteral("仪器无回应，不能测量开路电位！"));
        return false;
    }
    if (link().state.gReplyNumber == link().state.gCmdNumber) {
        setVadZeroFromReply();
        if (host.showVadZero)
            host.showVadZero(QStringLiteral("ADS8381零点 =") + plainNumberText(link().state.gVadZero));
    } else {
        link().state.gVadZero = 0;
        UserMessages::current().inform(QStringLiteral("仪器回应出错，ADC校零不成功！"));
    }
    // Both groups are sent again so that the potential input takes effect, followed by two ticks
    // of waiting before the caller measures.
    reg(0) = kRegPotential;
    SendSetAWithReg2();
    SendSetBWithReg10();
    link().WaitTicks(2);
    return true;
}

} // namespace kvn::setup
