// The cyclic voltammetry dialog plans a run that the run machinery then carries out against
// the simulated instrument.

#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/cyclic_voltammetry_dialog.h"
#include "dialog_fakes.h"
#include "run/phases/sweep_rig.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

TEST(CyclicDialogRun, TheRunRecordsExactlyThePlannedSamples)
{
    run::testing::SweepRig rig; // installs its clock and its scripted user
    test::FakeRange range;
    RangeSettings::setCurrent(&range);
    test::FakeDialogHost host;
    gTechnicPara = TechnicPara{};
    gTechnicPara.plnumtechnic = 13;
    gTechnicPara.NumCurrentSign = 1;
    gParaState = ParaNotLoaded;

    ParamDialogModel model(cyclicVoltammetryDialog(), host);
    int hidden = 0;
    model.onHide = [&hidden] { ++hidden; };
    model.activate();
    model.setFieldText(7, QStringLiteral("2"));
    model.lostFocus(7);
    model.confirm();
    ASSERT_EQ(hidden, 1) << rig.messageTexts().join('|').toStdString();
    ASSERT_EQ(gParaDialogOK, -1);
    const std::int32_t planned = gTechnicPara.NumSaInCurve;
    EXPECT_EQ(planned, 2 * 800 + 1);

    rig.para = gTechnicPara; // what the run reads
    gParaState = ParaConfirmed;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, planned);
    EXPECT_EQ(rig.para.NumSaInCurve, planned);
    EXPECT_EQ(rig.link.readings.mRecordErrors, 0);
    RangeSettings::setCurrent(nullptr);
}

} // namespace
