#include "service/screens/factory_inspection.h"

#include "core/number_text.h"
#include "core/run_state.h"
#include "technique/technic_para.h"

namespace kvn::service {

namespace {
constexpr std::int32_t kInspectionTechnique = 11;
constexpr std::int32_t kRecordFrames = 4;     // 4-byte records
constexpr std::int32_t kInspectionMode = 153; // the data mode that averages into Text_Ad
constexpr std::int32_t kWatchdogTicks = 100;
} // namespace

FactoryInspectionForm::FactoryInspectionForm(RunState& run, TechnicPara& para, FactoryInspectionHost host)
    : mRun(run), mPara(para), mHost(std::move(host))
{
}

void FactoryInspectionForm::Cmd_ERun_Click()
{
    if (mRun.f_Running) {
        if (mHost.inform)
            mHost.inform(kInspectionRefused);
        return;
    }
    mPara.plnumtechnic = kInspectionTechnique;
    mRun.mRTScanStatus = ScanAcquiring;
    mRun.mTMode = kRecordFrames;
    mRun.mMonit = kInspectionMode;
    mRun.f_Running = true;
    mRun.mTimer10S = kWatchdogTicks;
    if (mHost.restartMeans)
        mHost.restartMeans();
    if (mHost.setSoftGainZero)
        mHost.setSoftGainZero(1.0f, 0);
}

void FactoryInspectionForm::Cmd_EStop_Click()
{
    if (mHost.SendRunState)
        mHost.SendRunState(0);
    if (mHost.WaitTicks)
        mHost.WaitTicks(2);
    Check_JOn = false;
    mRun.f_Running = false;
    // Left acquiring, the receive timer would go on cutting every later reply into records.
    mRun.mRTScanStatus = ScanIdle;
}

void FactoryInspectionForm::showMean(double mean)
{
    Text_Ad = formatPicture(mean, QStringLiteral("#####.000"));
    if (changed)
        changed();
}

} // namespace kvn::service
