#include "service/calibration/potential_calibration_form.h"

#include "core/number_text.h"
#include "core/safe_files.h"
#include "core/user_messages.h"

namespace kvn::service {

namespace {

constexpr double kZeroStep = 0.00001;  // V
constexpr float kZeroBound = 0.001f;   // V either way
constexpr double kGainFactor = 1.0001;
constexpr float kGainLow = 0.998f;
constexpr float kGainHigh = 1.002f;
constexpr float kGainPointVolts = 1.6f;
const QString kShown = QStringLiteral("0.000###");

// The step in double, the value kept and bounded in single precision; each button bounds
// only the way it moves (a value read from the file stands as it is).
float atMost(double next, float high)
{
    const float v = static_cast<float>(next);
    return v > high ? high : v;
}
float atLeast(double next, float low)
{
    const float v = static_cast<float>(next);
    return v < low ? low : v;
}

} // namespace

PotentialCalibrationForm::PotentialCalibrationForm(PotentialCalibration& values, QString path,
                                                   PotentialCalibrationHost host)
    : mValues(values), mPath(std::move(path)), mHost(std::move(host))
{
}

QString PotentialCalibrationForm::serialNumber() const
{
    return mHost.readSerialNumber ? mHost.readSerialNumber() : QStringLiteral("未知");
}

void PotentialCalibrationForm::读入标定电位电流()
{
    const QString serial = serialNumber();
    // A device, a FIFO or an oversized file counts as no file: the form shows its defaults.
    std::optional<QByteArray> bytes;
    if (FileRead file = readRegularFile(mPath, kPotCalFileMaxBytes); file.ok())
        bytes = std::move(file.bytes);
    readPotCalFile(bytes, serial, mValues);
    showValues();
}

bool PotentialCalibrationForm::Cmd_保存_Click()
{
    const QString serial = serialNumber();
    const QDateTime when = mHost.now ? mHost.now() : QDateTime::currentDateTime();
    QString reason;
    if (savePotCalFile(mPath, writePotCalFile(mValues, serial, when), &reason))
        return true;
    // A calibration the user believes kept must not be lost unnoticed.
    UserMessages::current().inform(QStringLiteral("标定电位文件未能保存：") + mPath + QStringLiteral("\n") + reason,
                                   QStringLiteral("标定电位"), MsgIcon::Warning);
    return false;
}

float PotentialCalibrationForm::zeroPoint() { return mValues.gCalZero1600(); }

float PotentialCalibrationForm::gainPoint()
{
    return mValues.gCalGain1600() * kGainPointVolts + mValues.gCalZero1600();
}

void PotentialCalibrationForm::outputPoint(float potential)
{
    if (mHost.stopSampling)
        mHost.stopSampling();
    if (mHost.waitTicks)
        mHost.waitTicks(10);
    if (mHost.outputCalibrationPotential)
        mHost.outputCalibrationPotential(potential);
}

void PotentialCalibrationForm::Check_标定零点1600_Click(bool checked)
{
    Check_标定零点1600 = checked;
    zeroLit = checked;
    if (!checked)
        return;
    // Clearing the other box runs its own click, which only restores its colour.
    Check_标定增益1600 = false;
    gainLit = false;
    outputPoint(zeroPoint());
}

void PotentialCalibrationForm::Check_标定增益1600_Click(bool checked)
{
    Check_标定增益1600 = checked;
    gainLit = checked;
    if (!checked)
        return;
    Check_标定零点1600 = false;
    zeroLit = false;
    outputPoint(gainPoint());
}

void PotentialCalibrationForm::Cmd_标定零点1600加_Click()
{
    if (!Check_标定零点1600)
        return;
    float& z = mValues.gCalZero1600();
    z = atMost(static_cast<double>(z) + kZeroStep, kZeroBound);
    if (mHost.changePotentialOnly)
        mHost.changePotentialOnly(zeroPoint());
    showValues();
}

void PotentialCalibrationForm::Cmd_标定零点1600减_Click()
{
    if (!Check_标定零点1600)
        return;
    float& z = mValues.gCalZero1600();
    z = atLeast(static_cast<double>(z) - kZeroStep, -kZeroBound);
    if (mHost.changePotentialOnly)
        mHost.changePotentialOnly(zeroPoint());
    showValues();
}

void PotentialCalibrationForm::Cmd_标定增益1600加_Click()
{
    if (!Check_标定增益1600)
        return;
    float& g = mValues.gCalGain1600();
    g = atMost(static_cast<double>(g) * kGainFactor, kGainHigh);
    if (mHost.changePotentialOnly)
        mHost.changePotentialOnly(gainPoint());
    showValues();
}

void PotentialCalibrationForm::Cmd_标定增益1600减_Click()
{
    if (!Check_标定增益1600)
        return;
    float& g = mValues.gCalGain1600();
    g = atLeast(static_cast<double>(g) / kGainFactor, kGainLow);
    if (mHost.changePotentialOnly)
        mHost.changePotentialOnly(gainPoint());
    showValues();
}

void PotentialCalibrationForm::showValues()
{
    Text_标定零点1600 = formatPicture(mValues.gCalZero1600(), kShown);
    Text_标定增益1600 = formatPicture(mValues.gCalGain1600(), kShown);
}

} // namespace kvn::service
