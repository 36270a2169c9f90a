#include "service/screens/board_test.h"

#include "service/screens/relay_test.h"

#include "core/number_text.h"
#include "link/boards/identity.h"
#include "link/command_descs.h"
#include "technique/technic_para.h"

#include <cmath>
#include <numeric>

namespace kvn::service {

namespace {

QString hexText(std::uint32_t v) { return QString::number(v, 16).toUpper(); }

} // namespace

std::int32_t hexBoxValue(const QString& text)
{
    std::uint32_t v = 0;
    for (QChar c : text) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (d < 0 || c.unicode() > 127)
            break;
        v = (v * 16 + static_cast<std::uint32_t>(d)) & 0xFFFF;
    }
    return static_cast<std::int32_t>(v);
}

std::int64_t decBoxValue(const QString& text)
{
    const double v = roundHalfEven(readValueText(text));
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return static_cast<std::int64_t>(v);
}

QString cpldBoxText(bool yBoard, std::span<const std::uint8_t> r)
{
    if (yBoard)
        return hexText(r[0]) + QStringLiteral("h  无");
    return boards::cpldVersionText(r[0]);
}

QString fTypeText(std::uint8_t type)
{
    return hexText(type) + QStringLiteral("h  ") + signedNumberText(static_cast<std::int32_t>(type)) +
           QStringLiteral(".");
}

QString dateBoxText(std::span<const std::uint8_t> r)
{
    return QStringLiteral("%1-%2-%3  V%4.%5.%6  %7")
        .arg(signedNumberText(r[0] * 100 + r[1]))
        .arg(r[2])
        .arg(r[3])
        .arg(r[4])
        .arg(r[5])
        .arg(r[6])
        .arg(signedNumberText(static_cast<std::int32_t>(r[7])));
}

QString sample4Text(std::span<const std::uint8_t> r)
{
    std::array<std::uint32_t, 4> w{};
    QString out;
    for (std::size_t k = 0; k < 4; ++k) {
        w[k] = r[2 * k] * 256u + r[2 * k + 1];
        out += hexText(w[k]) + (k < 3 ? QStringLiteral(" ") : QString());
    }
    const double mean = roundHalfEven(std::accumulate(w.begin(), w.end(), 0.0) / 4.0);
    return out + QStringLiteral("  平均:") + hexText(static_cast<std::uint32_t>(mean));
}

QString pointersText(std::span<const std::uint8_t> r)
{
    return hexText(r[1] * 256u + r[2]) + QStringLiteral("  ") + hexText(r[4] * 256u + r[5]) + QStringLiteral("  ") +
           hexText(r[6]) + QStringLiteral("  ") + hexText(r[7]) + QStringLiteral("     ");
}

QString countersText(std::span<const std::uint8_t> r)
{
    QString out;
    for (std::size_t k = 0; k < 4; ++k)
        out += hexText(r[2 * k] * 256u + r[2 * k + 1]) + (k < 3 ? QStringLiteral("  ") : QStringLiteral("     "));
    return out;
}

// One board's link and version row.
struct BoardTestForm::Row {
    char letter;
    bool counterBoard; // the hello echoes a counter: b0 x 256 + b1
    bool (boards::Boards::*hello)();
    bool (boards::Boards::*cpld)();
    bool (boards::Boards::*date)();
};

namespace {

using BB = boards::Boards;
const BoardTestForm::Row kRows[] = {
    {'w', false, &BB::SendWHellow, &BB::SendWGetCpldVer, &BB::SendWGetYmdVer},
    {'y', true, &BB::SendYHellow, &BB::SendYGetCpldVer, &BB::SendYGetYmdVer},
    {'l', false, &BB::SendLHellow, &BB::SendLGetCpldVer, &BB::SendLGetYmdVer},
    {'f', false, &BB::SendFHellow, &BB::SendFGetCpldVer, &BB::SendFGetYmdVer},
    {'a', true, &BB::SendAHellow, &BB::SendAGetCpldVer, &BB::SendAGetYmdVer},
    {'b', true, &BB::SendBHellow, &BB::SendBGetCpldVer, &BB::SendBGetYmdVer},
    {'e', true, &BB::SendEHellow, &BB::SendEGetCpldVer, &BB::SendEGetYmdVer},
};
const BoardTestForm::Row& row(char letter)
{
    for (const auto& r : kRows)
        if (r.letter == letter)
            return r;
    return kRows[0];
}
QString boxOf(char letter, const char* what) { return QStringLiteral("Text_%1%2").arg(QLatin1Char(letter)).arg(QLatin1String(what)); }

using F = BoardTestForm;
const F::Button kButtons[] = {
    {u"Cmd_wHellow", u"wH", &F::helloW}, {u"Cmd_yHellow", u"yH", &F::helloY}, {u"Cmd_lHellow", u"lH", &F::helloL},
    {u"Cmd_fHellow", u"fH", &F::helloF}, {u"Cmd_aHellow", u"aH", &F::helloA}, {u"Cmd_bHellow", u"bH", &F::helloB},
    {u"Cmd_eHellow", u"eH", &F::helloE},
    {u"Cmd_wGetYmdVer", u"wGetYmdVer", &F::versionW}, {u"Cmd_yGetYmdVer", u"yGetYmdVer", &F::versionY},
    {u"Cmd_lGetYmdVer", u"lGetYmdVer", &F::versionL}, {u"Cmd_fGetYmdVer", u"fGetYmdVer", &F::versionF},
    {u"Cmd_aGetYmdVer", u"aGetYmdVer", &F::versionA}, {u"Cmd_bGetYmdVer", u"bGetYmdVer", &F::versionB},
    {u"Cmd_eGetYmdVer", u"eGetYmdVer", &F::versionE},
    {u"Cmd_lSample4Dot", u"l采4点", &F::Cmd_lSample4Dot_Click},
    {u"Cmd_SampleMtoFFFF", u"采MtoFFFF", &F::Cmd_SampleMtoFFFF_Click},
    {u"Cmd_lRead4Dot", u"l读4点", &F::Cmd_lRead4Dot_Click},
    {u"Cmd_lSampleRead4Dot", u"l采读4点", nullptr},
    {u"Cmd_lSetPtWr", u"lSetPtWr", &F::Cmd_lSetPtWr_Click},
    {u"Cmd_lSetPtRd", u"lSetPtRd", &F::Cmd_lSetPtRd_Click},
    {u"Cmd_lViewPt", u"lViewPt", &F::Cmd_lViewPt_Click},
    {u"Cmd_RTProcess", u"L实时处理", &F::Cmd_RTProcess_Click},
    {u"Cmd_StopRTP", u"停止", &F::Cmd_StopRTP_Click},
    {u"Cmd_wFillRam", u"wFillRam", &F::Cmd_wFillRam_Click},
    {u"Cmd_wWriteRam", u"wWriteRam", &F::Cmd_wWriteRam_Click},
    {u"Cmd_wRamToDac", u"wRamToDac", &F::Cmd_wRamToDac_Click},
    {u"Cmd_wLoadDac", u"wLoadDac", nullptr},
    {u"Cmd_wSetFreqWord", u"设置频率字", &F::Cmd_wSetFreqWord_Click},
    {u"Cmd_wSetCycEn", u"wSetCycEn", &F::Cmd_wSetCycEn_Click},
    {u"Cmd_wBarrelEn", u"wBarrelEn", nullptr},
    {u"Cmd_wSetExponent", u"wSetExponent", &F::Cmd_wSetExponent_Click},
    {u"Cmd_wSet3PtUd", u"wSet3PtUd", &F::Cmd_wSet3PtUd_Click},
    {u"Cmd_wSetPtScan", u"wSetPtScan", &F::Cmd_wSetPtScan_Click},
    {u"Cmd_wSetPtCBE12", u"wSetPtCBE12", &F::Cmd_wSetPtCBE12_Click},
    {u"Cmd_wSetUd", u"wSetUd", &F::Cmd_wSetUd_Click},
    {u"Cmd_WRTP", u"W实时处理", &F::Cmd_WRTP_Click},
    {u"Cmd_wView3PtUD", u"wView3PtUD", &F::Cmd_wView3PtUD_Click},
    {u"Cmd_Run", u"运行", &F::Cmd_Run_Click},
    {u"Cmd_Pause", u"暂停", &F::Cmd_Pause_Click},
    {u"Cmd_Stop", u"停止", &F::Cmd_Stop_Click},
    {u"Cmd_aSetJ8", u"aSetJ8", &F::Cmd_aSetJ8_Click},
    {u"Cmd_aOffJ8", u"aOffJ8", nullptr},
    {u"Cmd_yBiasOut", u"yBiasOut", &F::Cmd_yBiasOut_Click},
    {u"Cmd_yDebiasOut", u"yDebiasOut", &F::Cmd_yDebiasOut_Click},
    {u"Cmd_Download", u"Download", &F::Cmd_Download_Click},
};

const F::Box kBoxes[] = {
    {u"Text_wHellow", nullptr}, {u"Text_yHellow", nullptr}, {u"Text_lHellow", nullptr}, {u"Text_fHellow", nullptr},
    {u"Text_aHellow", nullptr}, {u"Text_bHellow", nullptr}, {u"Text_eHellow", nullptr},
    {u"Text_wCpldVer", u""}, {u"Text_wYmdVer", u""}, {u"Text_yCpldVer", u""}, {u"Text_yYmdVer", u""},
    {u"Text_lCpldVer", u""}, {u"Text_lYmdVer", u""}, {u"Text_fCpldVer", u""}, {u"Text_fYmdVer", u""},
    {u"Text_fType", u""}, {u"Text_aCpldVer", u""}, {u"Text_aYmdVer", u""}, {u"Text_bCpldVer", u""},
    {u"Text_bYmdVer", u""}, {u"Text_eCpldVer", u""}, {u"Text_eYmdVer", u""},
    {u"Text_Sample4", u""}, {u"Text_PtWr", u"0000  PtWr"}, {u"Text_PtRd", u"0000  PtRd"}, {u"Text_PtWrRd", u""},
    {u"Text_Edata", u"8000"}, {u"Text_Delta", u"8001"}, {u"Text_Number", u"7FFF"}, {u"Text_DacData", u"1710"},
    {u"Text_FreqWord", u"85"}, {u"Text_CycEn", u"0允"}, {u"Text_BarrelEn", u"0允"}, {u"Text_Exponent", u"2"},
    {u"Text_PtScan", u"0000"}, {u"Text_PtCBE1", u"7f0f"}, {u"Text_PtCBE2", u"0000"}, {u"Text_UD", u"1"},
    {u"Text_PtUD", u""}, {u"Text_NumSample", u"FF00"},
    {u"Text_J(0)", u"0"}, {u"Text_J(1)", u"0"}, {u"Text_J(2)", u"0"}, {u"Text_J(3)", u"0"},
    {u"Text_J(4)", u"0"}, {u"Text_J(5)", u"0"}, {u"Text_J(6)", u"0"}, {u"Text_J(7)", u"0"},
    {u"Text_yBiasOut", u"32768"}, {u"Text_yDebiasOut", u"32768"},
    {u"Text_InitE", u"0000"}, {u"Text_DeltaE", u"1."}, {u"Text_Page", u"80"},
};

constexpr const char16_t* kAux[] = {u"辅助设备67", u"辅助设备57", u"辅助设备34", u"辅助设备12"};

} // namespace

std::span<const BoardTestForm::Button> BoardTestForm::buttons() { return kButtons; }
std::span<const BoardTestForm::Box> BoardTestForm::boxes() { return kBoxes; }
std::span<const char16_t* const> BoardTestForm::auxCaptions() { return kAux; }

BoardTestForm::BoardTestForm(boards::Boards& boards, BoardTestHost host) : mBoards(boards), mHost(std::move(host))
{
    for (const Box& b : kBoxes)
        texts[QString::fromUtf16(b.name)] = b.initial ? QString::fromUtf16(b.initial) : QString();
    // Each link box first shows its board's link command number.
    for (const Row& r : kRows) {
        const std::string name = std::string(1, r.letter) + "Hellow";
        texts[boxOf(r.letter, "Hellow")] = QStringLiteral("%1").arg(commandNumber(name).value_or(0), 4, 16, QLatin1Char('0')).toUpper();
    }
}

void BoardTestForm::click(const QString& button)
{
    for (const Button& b : kButtons)
        if (QStringView(b.name) == button && b.click)
            (this->*b.click)();
}

void BoardTestForm::show(const QString& box, const QString& text)
{
    texts[box] = text;
    if (changed)
        changed();
}

std::int32_t BoardTestForm::hex(const char* box) const { return hexBoxValue(texts.at(QString::fromUtf8(box))); }
std::int64_t BoardTestForm::dec(const char* box) const { return decBoxValue(texts.at(QString::fromUtf8(box))); }

std::optional<bool> BoardTestForm::awaitReply()
{
    Link& link = mBoards.link();
    if (!link.WaitReply())
        return std::nullopt;
    return link.state.gReplyNumber == link.state.gCmdNumber;
}

std::span<const std::uint8_t> BoardTestForm::reply() const
{
    return std::span<const std::uint8_t>(mBoards.link().state.ReplyBuffer).first(8);
}

void BoardTestForm::hello(const Row& row)
{
    if (!(mBoards.*row.hello)())
        return;
    if (const auto ok = awaitReply())
        show(boxOf(row.letter, "Hellow"),
             *ok ? plainNumberText(boards::helloReplyNumber(row.counterBoard, reply())) : kReplyError);
}

void BoardTestForm::version(const Row& row)
{
    if ((mBoards.*row.cpld)()) {
        const auto ok = awaitReply();
        if (!ok)
            return;
        if (!*ok) {
            show(boxOf(row.letter, "CpldVer"), kReplyError);
        } else {
            const auto r = reply();
            show(boxOf(row.letter, "CpldVer"), cpldBoxText(row.letter == 'y', r));
            if (row.letter == 'f') {
                gFBoardType = r[1];
                show(QStringLiteral("Text_fType"), fTypeText(r[1]));
            }
        }
    }
    if (!(mBoards.*row.date)())
        return;
    if (const auto ok = awaitReply())
        show(boxOf(row.letter, "YmdVer"), *ok ? dateBoxText(reply()) : kReplyError);
}

void BoardTestForm::helloW() { hello(row('w')); }
void BoardTestForm::helloY() { hello(row('y')); }
void BoardTestForm::helloL() { hello(row('l')); }
void BoardTestForm::helloF() { hello(row('f')); }
void BoardTestForm::helloA() { hello(row('a')); }
void BoardTestForm::helloB() { hello(row('b')); }
void BoardTestForm::helloE() { hello(row('e')); }
void BoardTestForm::versionW() { version(row('w')); }
void BoardTestForm::versionY() { version(row('y')); }
void BoardTestForm::versionL() { version(row('l')); }
void BoardTestForm::versionF() { version(row('f')); }
void BoardTestForm::versionA() { version(row('a')); }
void BoardTestForm::versionB() { version(row('b')); }
void BoardTestForm::versionE() { version(row('e')); }

void BoardTestForm::Cmd_lSample4Dot_Click() { mBoards.SendLSample4Dot(); }
void BoardTestForm::Cmd_SampleMtoFFFF_Click() { mBoards.SendLSampleMtoFFFF(); }

void BoardTestForm::Cmd_lRead4Dot_Click()
{
    if (!mBoards.SendLRead4Dot())
        return;
    if (const auto ok = awaitReply())
        show(QStringLiteral("Text_Sample4"), *ok ? sample4Text(reply()) : kReplyError);
}

void BoardTestForm::sampleRead4Dot()
{
    Cmd_lSample4Dot_Click();
    Cmd_lRead4Dot_Click();
}

void BoardTestForm::Cmd_lSetPtWr_Click() { mBoards.SendLSetPtWr(hex("Text_PtWr")); }
void BoardTestForm::Cmd_lSetPtRd_Click() { mBoards.SendLSetPtRd(hex("Text_PtRd")); }

void BoardTestForm::Cmd_lViewPt_Click()
{
    if (!mBoards.SendLViewPt())
        return;
    if (const auto ok = awaitReply())
        show(QStringLiteral("Text_PtWrRd"), *ok ? pointersText(reply()) : kReplyError);
}

void BoardTestForm::Cmd_RTProcess_Click()
{
    RunState& run = *mHost.run;
    // The receive timer would cut the running experiment's stream by this frame mode.
    if (run.f_Running) {
        if (mHost.inform)
            mHost.inform(kRtpWhileRunning);
        return;
    }
    if (mHost.clearAee)
        mHost.clearAee();
    run.mRTScanStatus = 1;
    run.mTMode = 14;
    mBoards.SendLSetPreOverSample(gTechnicPara.NumPreSample, gTechnicPara.NumOverSample);
    mBoards.SendLRtGather(0, 0, 16, 3);
}

void BoardTestForm::Cmd_StopRTP_Click()
{
    mBoards.link().SendRunState(0);
    mHost.run->mRTScanStatus = 0;
}

void BoardTestForm::Cmd_wFillRam_Click()
{
    mBoards.SendWFillRam(hex("Text_Edata"), hex("Text_Delta"), hex("Text_Number"), 1);
}
void BoardTestForm::Cmd_wWriteRam_Click() { mBoards.SendWWriteRam(hex("Text_DacData")); }
void BoardTestForm::Cmd_wRamToDac_Click() { mBoards.SendWRamToDac(); }
void BoardTestForm::loadDac() { mBoards.SendWLoadDac1(hex("Text_DacData")); }
void BoardTestForm::Cmd_wSetFreqWord_Click()
{
    mBoards.SendWSetFreqWord(static_cast<std::int32_t>(65536 - dec("Text_FreqWord")), 0);
}
void BoardTestForm::Cmd_wSetCycEn_Click() { mBoards.SendWSetCycEn(static_cast<std::uint8_t>(std::abs(dec("Text_CycEn") % 2))); }
void BoardTestForm::barrelEnable()
{
    mBoards.SendLSetBarrelEn(static_cast<std::uint8_t>(std::abs(dec("Text_BarrelEn") % 2)));
}
void BoardTestForm::Cmd_wSetExponent_Click()
{
    // A number that is no byte is refused, as its conversion would be.
    const std::int64_t e = dec("Text_Exponent");
    if (e >= 0 && e <= 255)
        mBoards.SendWSetExponent(static_cast<std::uint8_t>(e));
}
void BoardTestForm::Cmd_wSet3PtUd_Click()
{
    mBoards.SendWSet3PtUD(hex("Text_PtScan"), hex("Text_PtCBE1"), hex("Text_PtCBE2"), hex("Text_UD"));
}
void BoardTestForm::Cmd_wSetPtScan_Click() { mBoards.SendWSetPtScan(hex("Text_PtScan")); }
void BoardTestForm::Cmd_wSetPtCBE12_Click() { mBoards.SendWSetPtCBE12(hex("Text_PtCBE1"), hex("Text_PtCBE2")); }
void BoardTestForm::Cmd_wSetUd_Click() { mBoards.SendWSetUD(hex("Text_UD")); }
void BoardTestForm::Cmd_WRTP_Click() { mBoards.SendWLinearSweep(0, 100); }

void BoardTestForm::Cmd_wView3PtUD_Click()
{
    if (!mBoards.SendWView3PtUD())
        return;
    if (const auto ok = awaitReply())
        show(QStringLiteral("Text_PtUD"), *ok ? countersText(reply()) : kReplyError);
}

void BoardTestForm::Cmd_Run_Click() { mBoards.link().SendSampleRun(1, hex("Text_NumSample")); }
void BoardTestForm::Cmd_Pause_Click() { mBoards.link().SendSampleRun(2, 0); }
void BoardTestForm::Cmd_Stop_Click() { mBoards.link().SendSampleRun(0, 0); }

void BoardTestForm::Cmd_aSetJ8_Click()
{
    std::array<std::uint8_t, 8> j{};
    for (int k = 0; k < 8; ++k)
        j[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(hexBoxValue(texts[QStringLiteral("Text_J(%1)").arg(k)]) & 0xFF);
    mBoards.SendASetJ8(j);
}
void BoardTestForm::offJ8() { mBoards.SendAOffJAll(); }

void BoardTestForm::setAux(int index, bool on)
{
    if (index < 0 || index > 3)
        return;
    Check_AuxControl[static_cast<std::size_t>(index)] = on;
    std::uint8_t bits = 0;
    for (int k = 0; k < 4; ++k)
        if (Check_AuxControl[static_cast<std::size_t>(k)])
            bits = static_cast<std::uint8_t>(bits | (1u << k));
    mBoards.SendFAuxControl(bits);
}

void BoardTestForm::Cmd_yBiasOut_Click() { mBoards.SendYBiasOut(static_cast<std::int32_t>(dec("Text_yBiasOut"))); }
void BoardTestForm::Cmd_yDebiasOut_Click() { mBoards.SendYDeBiasOut(static_cast<std::int32_t>(dec("Text_yDebiasOut"))); }

void BoardTestForm::Cmd_Download_Click()
{
    Link& link = mBoards.link();
    const std::int64_t step = dec("Text_DeltaE");
    // The step is a 16-bit signed number; another value is refused, as its conversion would be.
    if (step < -32768 || step > 32767)
        return;
    // The page number is one byte.
    const int pages = std::min(hex("Text_Page"), 256);
    std::uint32_t v = static_cast<std::uint32_t>(hex("Text_InitE"));
    for (int p = 0; p < pages; ++p) {
        auto& block = link.state.gBlockData;
        for (std::size_t j = 0; j < 256; ++j) {
            block[2 * j] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            block[2 * j + 1] = static_cast<std::uint8_t>(v & 0xFF);
            v = static_cast<std::uint32_t>(v + static_cast<std::uint32_t>(step)) & 0xFFFF;
        }
        auto& h = link.state.gCmdHeader;
        h[3] = 8;
        h[4] = static_cast<std::uint8_t>(p);
        h[5] = 0;
        h[6] = 64;
        link.SendBlockFrame();
        link.WaitReply();
    }
}

} // namespace kvn::service
