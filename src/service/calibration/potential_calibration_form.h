#pragma once

#include "core/hook.h"
#include "service/calibration/potential_calibration.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace kvn::service {

// What the potential calibration dialog needs of the instrument and the main window.
struct PotentialCalibrationHost {
    // ReadSerialNumber, then gSerialNumber ("未知" when no instrument answered).
    Hook<QString()> readSerialNumber{"PotentialCalibrationHost::readSerialNumber"};
    Hook<void()> stopSampling{"PotentialCalibrationHost::stopSampling"}; // SendSampleRun with stop and a count of 0
    Hook<void(std::int16_t)> waitTicks{"PotentialCalibrationHost::waitTicks"};
    // piEvEnrich := the potential, then the main window's 输出标定电位 (range set up,
    // electrode connected) or 只改变电位 (the potential DAC only).
    Hook<void(float)> outputCalibrationPotential{"PotentialCalibrationHost::outputCalibrationPotential"};
    Hook<void(float)> changePotentialOnly{"PotentialCalibrationHost::changePotentialOnly"};
    Hook<QDateTime()> now{"PotentialCalibrationHost::now"};
};

// frm标定电位电流 "标定电位" without its widgets: the two calibration points of the 1600 mV
// range, their trims against an outside meter, and the file.
class PotentialCalibrationForm {
public:
    PotentialCalibrationForm(PotentialCalibration& values, QString path, PotentialCalibrationHost host);

    // The controls as the window shows them; Lit: the box's back colour is light cyan
    // (palette colour 11), else the button face.
    bool Check_标定零点1600 = false;
    bool Check_标定增益1600 = false;
    bool zeroLit = false;
    bool gainLit = false;
    QString Text_标定零点1600 = QStringLiteral(" 0");
    QString Text_标定增益1600 = QStringLiteral(" 1");

    // Reads the file into the values (or resets them) and shows the 1600 mV pair.
    void 读入标定电位电流();
    // SaveCalibrationFile. False when the file could not be written (the user was told;
    // the previous file stays).
    bool Cmd_保存_Click();
    // The Click of a box, `checked` its state after the click.
    void Check_标定零点1600_Click(bool checked);
    void Check_标定增益1600_Click(bool checked);
    void Cmd_标定零点1600加_Click();
    void Cmd_标定零点1600减_Click();
    void Cmd_标定增益1600加_Click();
    void Cmd_标定增益1600减_Click();

    const QString& path() const { return mPath; }

private:
    float zeroPoint();
    float gainPoint();
    void outputPoint(float potential);
    void showValues();
    QString serialNumber() const;

    PotentialCalibration& mValues;
    QString mPath;
    PotentialCalibrationHost mHost;
};

} // namespace kvn::service
