#include "service/screens/impedance_calibration.h"

#include "core/user_messages.h"
#include "experiment/config_values.h"

#include <QFile>

#include <cmath>

namespace kvn::service {

namespace {

using R = CalibReference;
constexpr std::int32_t kCalibrationMode = 7;
constexpr std::int32_t kFirstVersionWithLowZ = 5; // letter E

const CalibButtonRow kButtons[] = {
    {u"Cmd_Run1000", u"标校1000欧姆，ABC型外接1000R、DE型外接900R", R::R1000, false, Refusal::Never, 0.5f,
     CalibPlan::Own1000, {0.00002f, false, {}}, SeriesChoice{0.00002f, false, {}}},
    {u"Cmd_Run100", u"标校100欧姆，ABC型接100R，DE型接0R", R::R100, false, Refusal::Never, 1.0f, CalibPlan::Common,
     {0.0002f, false, {}}, SeriesChoice{0.0002f, false, {}}},
    {u"Cmd_Run20", u"标校20欧姆，ABCD型接20R、E型接23.333R", R::R20, {}, Refusal::SeriesOnOldModel, {},
     CalibPlan::Common, {0.0002f, true, false}, SeriesChoice{0.001f, false, true}},
    {u"Cmd_Run5", u"标校5欧姆，ABCD型接5R、E型接8.333R", R::R5, true, Refusal::SeriesOnOldModel, {},
     CalibPlan::Common, {0.0002f, true, false}, SeriesChoice{0.005f, false, {}}},
    {u"Cmd_Run3", u"标校3欧姆，E型接3.333R", R::R3, true, Refusal::OldModelOrNoSeries, {}, CalibPlan::Common,
     {0.0002f, true, false}, std::nullopt},
    {u"Cmd_Run0", u"标校0欧姆，E型接0.333R", R::R0, true, Refusal::OldModelOrNoSeries, {}, CalibPlan::Common,
     {0.0002f, true, false}, std::nullopt},
};

const CalibReferenceRow& referenceRow(CalibReference r) { return kCalibReferenceRows[static_cast<int>(r)]; }

QString refusalOf(const CalibButtonRow& row, std::int32_t version, bool ticked)
{
    const bool old = version < kFirstVersionWithLowZ;
    switch (row.refusal) {
    case Refusal::Never: return {};
    case Refusal::SeriesOnOldModel: return ticked && old ? kRefusedSeriesOnOld : QString();
    case Refusal::OldModelOrNoSeries:
        if (old)
            return kRefusedOldModel;
        return ticked ? QString() : kRefusedNeedsSeries;
    }
    return {};
}

void writePlan(CalibPlan plan, TechnicPara& p)
{
    struct Band {
        int band, points, cycles;
    };
    static constexpr Band kOwn[] = {{7, 24, 20}, {8, 24, 20}, {9, 24, 100}, {10, 12, 300}, {11, 12, 400}};
    static constexpr Band kCommon[] = {{9, 12, 100}, {10, 12, 300}, {11, 12, 400}};
    const std::span<const Band> bands = plan == CalibPlan::Own1000 ? std::span<const Band>(kOwn) : kCommon;
    for (const Band& b : bands) {
        gAcBandPoints[b.band] = b.points;
        gAcBandCycles[b.band] = b.cycles;
    }
    p.pitimequiet = 0;
    p.piEvQuiet = 0;
    p.EvBias = 0;
    p.FreqInit = 1390000;
    p.FreqFinal = plan == CalibPlan::Own1000 ? 10 : 1000;
    p.piEvAmplitude = static_cast<float>(0.01 / std::sqrt(2.0));
}

} // namespace

std::span<const CalibButtonRow> calibButtonTable() { return kButtons; }

CalibButtonResult pressCalibButton(const CalibButtonRow& row, std::int32_t version, bool ticked, CalibrationTargets t)
{
    if (row.lowZFirst)
        t.globals.gImpeLowZRange = *row.lowZFirst;
    t.ref.gCalibRefOhm = referenceRow(row.reference).ohm;
    CalibButtonResult result;
    result.refusal = refusalOf(row, version, ticked);
    if (!result.refusal.isEmpty()) {
        UserMessages::current().inform(result.refusal);
        return result;
    }
    ImpeCalTable& modulus = t.ref.mod(row.reference);
    if (row.modulusReset)
        modulus.fill(*row.modulusReset);
    t.ref.pha(row.reference).fill(0);
    writePlan(row.plan, t.para);
    t.globals.gSeries100ROn = 0;
    const SeriesChoice& choice = ticked || !row.unticked ? row.ticked : *row.unticked;
    t.para.piIaScale = choice.piIaScale;
    t.globals.gSeries100ROn = choice.seriesOn ? -1 : 0;
    if (choice.lowZRange)
        t.globals.gImpeLowZRange = *choice.lowZRange;
    t.para.NumDispMode = kCalibrationMode;
    t.para.plNumXdirection = 1;
    t.para.plNumydirection = 1;
    t.paraState = 2;
    result.run = true;
    return result;
}

std::array<CalibButtonLook, kCalibReferences> calibButtonLooks(std::uint8_t flags)
{
    std::array<CalibButtonLook, kCalibReferences> looks{};
    const bool thousandDone = (flags & referenceRow(R::R1000).flag) != 0;
    for (int k = 0; k < kCalibReferences; ++k) {
        const CalibButtonRow& row = kButtons[k];
        const bool needsThousand = row.reference == R::R100 || row.reference == R::R20 || row.reference == R::R5;
        looks[k].enabled = !needsThousand || thousandDone;
        looks[k].done = (flags & referenceRow(row.reference).flag) != 0;
    }
    return looks;
}

bool loginAccepted(const QString& typed, const QString& accessCode) { return typed.toUpper() == accessCode; }

void LoginForm::Form_Load()
{
    txtPassword.clear();
    tag.clear();
}

void LoginForm::cmdOK_Click()
{
    if (loginAccepted(txtPassword, accessCode))
        tag = QStringLiteral("OK");
    else
        UserMessages::current().inform(kLoginWrong, kLoginTitle);
}

void ImpedanceCalibrationForms::FHighSet_Activate() { Option_ImpeRefDefault = mChoice == cfg::kImpeRefFactory; }

void ImpedanceCalibrationForms::Cmd_Calibrate131_Click()
{
    const QString answer = host.showCalibrationDialog ? host.showCalibrationDialog() : QString();
    highSetTag = answer == QStringLiteral("Run") ? QStringLiteral("RunCalibrate131") : QString();
}

void ImpedanceCalibrationForms::Cmd_KillDiskRefTable_Click()
{
    if (!host.login || !host.login())
        return;
    UserMessages& messages = UserMessages::current();
    const std::optional<QString> path = host.MakeImpeRefFileName ? host.MakeImpeRefFileName() : std::nullopt;
    if (!path) {
        messages.inform(kRefNotConnected);
        return;
    }
    if (!QFile::exists(*path)) {
        messages.inform(kRefFileMissing);
        return;
    }
    if (messages.ask(QStringLiteral("已找到文件：") + *path + QStringLiteral("，是否删除？"), kDeleteTitle,
                     MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes)
        QFile::remove(*path);
}

void ImpedanceCalibrationForms::Cmd_Enter_Click()
{
    mChoice = cfg::kImpeRefFactory;
    if (host.SaveConfigFile)
        host.SaveConfigFile();
    if (host.markReferenceUnread)
        host.markReferenceUnread();
}

void ImpedanceCalibrationForms::Calibrate131_Load()
{
    if (host.ReadInstrumentType)
        host.ReadInstrumentType();
}

void ImpedanceCalibrationForms::RefreshCalibButtons() { looks = calibButtonLooks(mT.ref.gEepromImageA[0]); }

bool ImpedanceCalibrationForms::runButton(CalibReference reference)
{
    const CalibButtonRow& row = kButtons[static_cast<int>(reference)];
    const std::int32_t version = host.instrumentVersion ? host.instrumentVersion() : 0;
    if (!pressCalibButton(row, version, Check_串入100R, mT).run)
        return false;
    calibrateTag = QStringLiteral("Run");
    return true;
}

void ImpedanceCalibrationForms::Cmd_ReadEEPROM_Click()
{
    transferring = true;
    if (host.EepromToImage)
        host.EepromToImage();
    ImageToTable(mT.ref);
    transferring = false;
    RefreshCalibButtons();
}

void ImpedanceCalibrationForms::Cmd_Cancel_Click() { calibrateTag = QStringLiteral("Cancel"); }

} // namespace kvn::service
