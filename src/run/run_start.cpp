#include "run/run_start.h"

#include "link/setup/setup.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/boards/eeprom_record.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_table.h"

#include <cmath>

namespace kvn::run {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr std::int32_t kTitrationTechnic = 166;

using C = EepromCalibration;

// Techniques that run without the micro-current amplifier.
constexpr std::array<std::int32_t, 25> kNoMicroAmp = {
    81, 82, 84, 85, 91, 92, 131, 132, 133, 141, 142, 143, 151,
    152, 153, 155, 156, 161, 171, 172, 176, 206, 211, 212, 220};

bool inSet(std::int32_t code, std::span<const std::int32_t> set)
{
    for (auto c : set)
        if (c == code)
            return true;
    return false;
}

QString versionText(std::int32_t a, std::int32_t b, std::int32_t c)
{
    return QStringLiteral("V") + plainNumberText(a) + QLatin1Char('.') + plainNumberText(b)
           + QLatin1Char('.') + plainNumberText(c);
}

// What the start does around the plan builder of a technique.
enum Extra : unsigned {
    kPulseFamily = 1,       // before the builder
    kImpedanceDisplay = 2,  // sample points shown, no connecting lines
    kSeriesRule = 4,        // series resistor from the instrument version
    kCycleDisplay = 8,      // the cycle display of the battery techniques
};
struct ExtraRange {
    std::int32_t first, last;
    unsigned extras;
};
constexpr std::array<ExtraRange, 7> kExtras = {{
    {21, 44, kPulseFamily},
    {131, 131, kImpedanceDisplay | kSeriesRule},
    {172, 172, kImpedanceDisplay | kSeriesRule},
    {132, 133, kSeriesRule},
    {171, 171, kSeriesRule},
    {141, 159, kCycleDisplay},
    {161, 161, kCycleDisplay},
}};

unsigned extrasFor(std::int32_t code)
{
    for (const auto& e : kExtras)
        if (code >= e.first && code <= e.last)
            return e.extras;
    return 0;
}

} // namespace

const std::array<ZeroRecord, 8> ZeroRecords = {{
    {boards::yrec::kScanSelfZero, &C::gZeroScanSelf, 767, -768, u"扫描Self零点", false},
    {boards::yrec::kScanSysZero, &C::gZeroScanSys, 767, -768, u"扫描Sys零点", false},
    {boards::yrec::kBiasZero, &C::gZeroBias, 767, -768, u"偏置零点", false},
    {boards::yrec::kDeBiasZero, &C::gZeroDeBias, 1000, -1000, u"去偏零点", false},
    {boards::yrec::kE2ScanZero, &C::gE2ScanZero, 1000, -1000, u"E2扫描零点", true},
    {boards::yrec::kE2ConstZero, &C::gZeroE2Const, 1000, -1000, u"E2恒位零点", true},
    {boards::yrec::kSoftZero8381, &C::gSoftZero8381, 1000, -1000, u"8381零点", false},
    {boards::yrec::kSoftZero850, &C::gZero850, 1000, -1000, u"850零点", false},
}};

const std::array<GainRecord, 5> GainRecords = {{
    {boards::yrec::kSoftGain8381, &C::gSoftGain8381},
    {boards::yrec::kSoftGain850, &C::gSoftGain850},
    {boards::yrec::kRange05A, &C::gGainRange05A},
    {boards::yrec::kRange1A, &C::gGainRange1A},
    {boards::yrec::kRange2A, &C::gGainRange2A},
}};

float rangeGainFor(float range, const EepromCalibration& c)
{
    // The ranges compare exactly as the dialogs store them.
    for (float r : {0.05f, 0.1f, 0.2f, 0.32f, 0.5f, 0.64f})
        if (range == r)
            return c.gGainRange05A;
    for (float r : {1.0f, 1.28f})
        if (range == r)
            return c.gGainRange1A;
    for (float r : {2.0f, 2.56f})
        if (range == r)
            return c.gGainRange2A;
    return 1.0f;
}

ScanDacRange chooseScanDacRange(const TechnicPara& p, std::span<const float> stepValues,
                                bool highCellVoltage)
{
    float m = 0.0f;
    const auto take = [&m](float v) {
        if (std::fabs(v) > m)
            m = std::fabs(v);
    };
    take(p.piEvInit);
    take(p.piEvFinal + p.piEvAmplitude); // the sum in single precision
    // The square-wave and pulse tables reach an amplitude beyond either end of the scan,
    // whichever way it runs: a code beyond the DAC's range would wrap to the other end.
    if (p.plnumtechnic >= 31 && p.plnumtechnic <= 44) {
        take(std::fabs(p.piEvInit) + std::fabs(p.piEvAmplitude));
        take(std::fabs(p.piEvFinal) + std::fabs(p.piEvAmplitude));
    }
    take(p.piEvQuiet);
    take(p.piEvEnrich);
    for (std::size_t k = 0; k <= 16 && k < stepValues.size(); ++k)
        take(stepValues[k]);

    std::int32_t range = 12800;
    for (auto [limit, mv] : {std::pair{0.4f, 400}, {0.8f, 800}, {1.6f, 1600}, {3.2f, 3200},
                             {6.4f, 6400}}) {
        if (m <= limit) {
            range = mv;
            break;
        }
    }
    if (highCellVoltage && range < 800)
        range = 800;
    return {range, roundToInt32(32000000.0 / range)};
}

float StartInstrument::readGainEEPROM(std::uint8_t address)
{
    sendYReadEEPROM4(0, address, 0, 0);
    if (!waitReply() || !replyEchoOk())
        return 1.0f;
    const int b0 = replyByte(2), b1 = replyByte(3), b2 = replyByte(4), b3 = replyByte(5);
    if ((b0 + b1 + b2 + b3) % 256 != 255)
        return 1.0f;
    const float factor = static_cast<float>((b1 * 65536 + b2 * 256 + b3) / 8388608.0);
    return factor >= 0.95f && factor <= 1.05f ? factor : 1.0f;
}

void RunStart::refuse(const QString& text, const QString& title)
{
    UserMessages::current().inform(text, title, MsgIcon::Warning);
}

bool RunStart::refusedWithoutPhases()
{
    const auto t = mPara.plnumtechnic;
    // Code 0 is also "no technique chosen", which the parameter dialog handles.
    if (t == 0 || planReady(t, mSeq.phases()))
        return false;
    const TechnicInfo* info = findTechnic(t);
    refuse(QStringLiteral("本版本尚未提供该方法的运行程序：")
           + (info ? technicCaption(*info) : plainNumberText(t)));
    return true;
}

void RunStart::menu_Run()
{
    const auto t = mPara.plnumtechnic;
    // Before the dialog of a technique that starts from it: its run could not begin.
    if (refusedWithoutPhases())
        return;
    if (t == 0 || t == 101 || t == 106 || t == 131) {
        // These start from their dialog once it is confirmed.
        mStartUi.menu_SetPara();
    } else {
        if (mRunClickBusy)
            return; // a start from the menu is still waiting for the instrument
        mRunClickBusy = true;
        RunExe();
        mRunClickBusy = false;
    }
    mStartUi.hideSweepResultWindow();
}

// The reply of a version query names the oldest host version the board accepts.
bool RunStart::versionAccepted(const QString& whatNeeds, const QString& title)
{
    const std::int32_t r4 = mInst.replyByte(4), r5 = mInst.replyByte(5), r6 = mInst.replyByte(6);
    const auto& h = kHostVersion;
    const std::int32_t host = h.major * 65536 + h.minor * 256 + h.revision;
    const std::int32_t required = r4 * 65536 + r5 * 256 + r6;
    if (host >= required)
        return true;
    refuse(QStringLiteral("本主机软件（KVN7720电化学工作站）的版本为：")
               + versionText(h.major, h.minor, h.revision) + kCrLf + kCrLf + whatNeeds
               + versionText(r4, r5, r6) + QStringLiteral(" 的主机软件，请升级本软件！"),
           title);
    return false;
}

bool RunStart::readZeros()
{
    auto& msg = UserMessages::current();
    const bool e2 = mPara.NumE2Mode > 0;
    for (const auto& rec : ZeroRecords) {
        if (rec.e2Only && !e2)
            continue; // the E2 zeros keep what they had
        std::int32_t& zero = calibration.*rec.zero;
        zero = 0;
        mInst.sendYReadEEPROM4(0, rec.address, 0, 0);
        if (!mInst.waitReply())
            return false;
        const QString name = QLatin1Char('<') + rec.name.toString() + QLatin1Char('>');
        if (!mInst.replyEchoOk()) {
            msg.inform(QStringLiteral("未读到") + name + QStringLiteral("。"));
        } else {
            // The record is at reply bytes 2-5.
            const int sum = mInst.replyByte(2) + mInst.replyByte(3) + mInst.replyByte(4)
                            + mInst.replyByte(5);
            if (sum % 256 != 255) {
                const bool fallback = rec.address == boards::yrec::kE2ConstZero && !start.mE2ZeroFallbackSerial.isEmpty()
                                      && mInst.serialNumber() == start.mE2ZeroFallbackSerial;
                if (fallback)
                    zero = calibration.gE2ScanZero;
                else
                    msg.inform(name + QStringLiteral("校验未过。"));
            } else {
                std::int32_t value = mInst.replyByte(4) * 256 + mInst.replyByte(5) - 32768;
                bool atLimit = false;
                if (value >= rec.upper) {
                    value = rec.upper;
                    atLimit = true;
                } else if (value <= rec.lower) {
                    value = rec.lower;
                    atLimit = true;
                }
                zero = value;
                if (atLimit)
                    msg.inform(name + QStringLiteral("超限。") + plainNumberText(value));
            }
        }
        if (rec.address == boards::yrec::kE2ConstZero)
            calibration.gGainE2 = mInst.readGainEEPROM(kGainE2Address);
    }
    return true;
}

void RunStart::readGains()
{
    for (const auto& g : GainRecords)
        calibration.*g.gain = mInst.readGainEEPROM(g.address);
    mState.mRangeGain = rangeGainFor(mPara.piIaScale, calibration); // SelectRangeGain
    mInst.setStreamGains(calibration.gSoftGain8381, calibration.gSoftGain850,
                         calibration.gGainE2);
}

void RunStart::dispatch()
{
    const auto t = mPara.plnumtechnic;
    const unsigned extras = extrasFor(t);
    if (extras & kPulseFamily) {
        start.mPulseFamily = true;
        mInst.setPulseFamily(true);
    }
    if (!mSeq.buildPlan(t))
        return; // a technique without a plan gets none
    if (extras & kImpedanceDisplay) {
        mStartUi.setShowPoints(true);
        mStartUi.setShowLines(false);
    }
    if (extras & kCycleDisplay)
        mStartUi.prepareCycleDisplay();
    if (extras & kSeriesRule)
        mFrontEnd.gSeries100R = mInst.instrumentVersion() >= 4 ? -1 : 0;
}

void RunStart::RunExe()
{
    auto& s = mState;
    auto& p = mPara;
    auto& msg = UserMessages::current();

    if (p.piMultiArer == 0)
        p.piMultiArer = 1.0f;
    if (mStartUi.viewOnly()) {
        refuse(QStringLiteral("本窗口只用于查看数据文件，不可操控仪器。"));
        return;
    }
    // Before anything is sent or reset: such a run would never end by itself.
    if (refusedWithoutPhases())
        return;
    if (mStartUi.secondWindow()) {
        s.mAutoBackupOn = false;
        msg.inform(QStringLiteral("这是KVN7720电化学工作站的第二个运行窗口，没有自动备份功能。"));
    }
    p.NumTransmitErr = 0;
    mStartUi.hideAnodicLimit();
    if (mStartUi.demoRunning())
        mStartUi.stopDemo();

    if (mStartUi.microAmpGain() != 1.0f) {
        bool off = false;
        if (inSet(p.plnumtechnic, kNoMicroAmp)) {
            msg.inform(QStringLiteral("本方法将停用微电流放大器"));
            off = true;
        }
        if (s.mAutoRange) {
            msg.inform(QStringLiteral("因启用自动量程，将停用微电流放大器。"));
            off = true;
        }
        if (p.piIaScale > 5e-9f) {
            msg.inform(QStringLiteral("电流量程>=5nA，将停用微电流放大器。"));
            off = true;
        }
        if (off) {
            mStartUi.switchMicroAmpOff();
            mInst.waitTicks(2);
        }
    }

    if (s.mf_LumiOn && !mStartUi.lumiOnline()) {
        refuse(QStringLiteral("发光检测仪未联机，不可运行。"));
        return;
    }
    if (p.NumDispMode != 7)
        mFrontEnd.gSeries100ROn = 0;
    s.gMonitorOpenE = false;
    // The start takes the instrument over from the open-circuit monitor at once: the
    // monitor's own ending in the next second would stop the run that is starting.
    if (s.gOpenEMonitorReady) {
        s.gOpenEMonitorReady = false;
        mUi.setOpenECaption(QStringLiteral("开路电位(V)   "));
    }

    // From here on a refusal leaves the run state idle.
    s.mAutoRange = false;
    s.mFeedWatchdog = false;
    mInst.setFastAdc(false);
    s.f_Running = false;
    s.mRTScanStatus = ScanIdle;
    s.mEndCountdown = 0;
    mUi.refreshMenu();

    if (s.mDownloadBusy) {
        // A table download is still running: give up before anything is sent.
        s.mDownloadBusy = false;
        return;
    }

    // Before the reset below: it would open the cell and stop the stirrer under a cleaning
    // that goes on counting down.
    if (s.f_Cleanning) {
        refuse(QStringLiteral("正在运行<清洗电极>，请先将其关闭。"), QStringLiteral("操作冲突"));
        mUi.showCleanWindow();
        return;
    }

    mInst.sendRunState(0);
    mInst.waitTicks(2);
    mInst.sendSampleRun(0, 0);
    mInst.resetABoard();
    mInst.waitTicks(2);
    mInst.setStirrer(false);
    mInst.waitTicks(2);

    mInst.sendAGetCpldVer();
    if (!mInst.waitReply())
        return;
    if (!versionAccepted(QStringLiteral("您所连接的仪器需要版本高于："),
                         QStringLiteral("仪器对主机软件的版本要求")))
        return;

    if (mStartUi.expanderOn()) {
        mInst.sendEGetCpldVer();
        if (!mInst.waitReplyQuiet() || !mInst.replyEchoOk()) {
            gParaState = ParaEditing; // the next start asks for the parameters again
            mStartUi.withdrawExpander();
            refuse(QStringLiteral("您启用的扩展器不存在，“启用扩展器”已被取消。请重新设置参数后再运行。"),
                   QStringLiteral("停用扩展器"));
            return;
        }
        if (!versionAccepted(QStringLiteral("您所连接的扩展器需要版本高于："),
                             QStringLiteral("扩展器对主机软件的版本要求")))
            return;
    }

    if (mStartUi.readCurveDataOn())
        mStartUi.menu_ReadCurveData();
    mStartUi.closeProcessPanels();
    const QDateTime now = mStartUi.now();
    mUi.setPanel(Panel::Overflow, now.toString(QStringLiteral("yyyy/M/d")) + QLatin1Char(' ')
                                      + now.toString(QStringLiteral("H:mm:ss"))
                                      + QStringLiteral(" Begin"));

    if (s.gMacroBusy == 0 && mStartUi.askSaveData() == QLatin1String("Cancel"))
        return;

    mInst.sendWHellow();
    if (!mInst.waitReply()) {
        mUi.refreshMenu();
        return;
    }

    mInst.resetStreamDecoder();
    s.mMonit = 0;
    if (p.plnumtechnic == 161 && gParaState == ParaConfirmed)
        p.plnumsegment = mStartUi.setCycles();
    gStepResultValid = 0;
    p.plptwork = 0;
    mUi.zoomScale();

    if (gParaState <= ParaEditing) {
        mStartUi.menu_SetPara();
        mInst.waitTicks(10);
    }
    if (gParaState < ParaConfirmed)
        return;

    mInst.readInstrumentType();
    mInst.readSerialNumber();
    if (mInst.modelCode() == 0) {
        refuse(QStringLiteral("仪器型号未知，本软件不支持，请更换软件。"), QStringLiteral("仪器型号检测"));
        return;
    }
    MakeTechnicTable(mInst.modelCode(), mInst.instrumentVersion());
    // A code outside the table is no technique of any model.
    const bool offered = p.plnumtechnic >= 0
                         && p.plnumtechnic < static_cast<std::int32_t>(gTechnicAvailable.size())
                         && gTechnicAvailable[static_cast<std::size_t>(p.plnumtechnic)] != 0;
    // What the chooser offers runs: the titration goes with the high-voltage supply.
    const bool withSupply = p.plnumtechnic == kTitrationTechnic && mStartUi.highVoltageSupplyShown();
    if (!offered && !withSupply) {
        refuse(QStringLiteral("本仪器型号不支持该方法。"), QStringLiteral("仪器型号检测"));
        return;
    }

    mInst.clearBoardRegs();
    s.f_Running = true;
    mUi.displayLogLine(QString());
    mStartUi.clearForNewRun();
    mUi.refreshMenu();

    if (!mInst.portOpen() && !mInst.openCommPort()) {
        s.f_Running = false;
        mUi.refreshMenu();
        return;
    }
    mInst.sendRunState(0);
    mInst.waitTicks(2);

    if (!readZeros())
        return;
    readGains();
    // A gain record read that lost the link has already reported it; the run would only
    // meet the silent instrument again in every phase.
    if (!s.f_Running)
        return;
    mInst.readCommEmpty();
    mInst.resetABoard();

    p.NumCurrentSign = mStartUi.anodicPositive() ? 1 : -1;
    const QDateTime begun = mStartUi.now();
    const QDate d = begun.date();
    const QTime tm = begun.time();
    p.NumExpDate = d.year() * 10000 + d.month() * 100 + d.day();
    p.NumExpTime = tm.hour() * 10000 + tm.minute() * 100 + tm.second();
    p.NumWorked = 0;
    mStartUi.clearMemoFlags();
    p.IaMeasureResult = 0;

    const ScanDacRange dac = chooseScanDacRange(p, gStepValue, mStartUi.highCellVoltage());
    p.NumVScanRange = dac.NumVScanRange;
    mUi.setPanel(Panel::Log, QStringLiteral("Scan DAC：") + plainNumberText(p.NumVScanRange));
    start.mScanDacPerVolt = dac.mScanDacPerVolt;

    mStartUi.clearSingleCurveMode();
    mUi.makeTxtPara();
    s.mEnrichStep = p.NumEnrich != 0;
    s.mWatchdogReload = 100;
    s.mEndCountdown = 0;
    mInst.sendWSelWP10(0);
    mStartUi.setShowLines(true);
    start.mPulseFamily = false;
    mInst.setPulseFamily(false);
    mFrontEnd.gSeries100R = 0;

    dispatch();
    s.mOcpDialogOpen = false;
    mUi.refreshMenu();
}

} // namespace kvn::run
