// The windows of the cyclic dialogs (the QApplication comes from the framework's window tests).

#include "dialogs/param_dialog_widget.h"

#include "dialog_fakes.h"
#include "dialogs/voltammetry/cyclic_voltammetry_dialog.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"
#include "dialogs/voltammetry/lumi_cv_dialog.h"
#include "core/lumi_settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

// The constructor body runs once the members are built, so the registry is ready to take the
// voltammetry dialogs and the window factory. The host is declared before the registry, which is
// given a reference to it.
struct CyclicWindows : ::testing::Test {
    CyclicWindows()
    {
        addVoltammetryDialogs(registry);
        registry.setWindowFactory(ParamDialogWidget::factory());
    }
    // The cast gives null when the registry returns no window or one of another class, so tests
    // assert the result before using it.
    ParamDialogWidget* window(const char* form)
    {
        return dynamic_cast<ParamDialogWidget*>(registry.window(QString::fromUtf8(form)));
    }
    test::DialogWorld world;
    test::FakeDialogHost host;
    ParamDialogRegistry registry{host};
};

TEST_F(CyclicWindows, CyclicVoltammetryControls)
{
    // This replaces the technique 11 that DialogWorld sets, before the window is asked for.
    gTechnicPara.plnumtechnic = 13;
    ParamDialogWidget* w = window(kCyclicVoltammetryForm);
    ASSERT_NE(w, nullptr);
    for (const char* name : {"Check_CBE2", "Check_无限循环"})
        EXPECT_NE(w->findChild<QCheckBox*>(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("Label_扫描时间")), nullptr);
    auto* button = w->findChild<QPushButton*>(QStringLiteral("Cmd_设置电极体系及电容属性"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Comparing the whole list shows that the click asked for the capacitance dialog exactly once
    // and for no other child.
    EXPECT_EQ(host.children, std::vector<QString>{QString::fromUtf8(kCapacitanceForm)});
}

TEST_F(CyclicWindows, DetectorOptionsOfTheLuminescenceDialog)
{
    gTechnicPara.plnumtechnic = 251;
    ParamDialogWidget* w = window(kLumiCyclicVoltammetryForm);
    ASSERT_NE(w, nullptr);
    for (const char* name : {"Frame_放大倍数", "Frame_滤波频率", "Frame_偏置电压"})
        EXPECT_NE(w->findChild<QGroupBox*>(QString::fromUtf8(name)), nullptr) << name;
    // The number in brackets is the option's index, which its "index" property repeats: option 11
    // of the bias group carries 11, and clicking it stores 1100.
    auto* x5 = w->findChild<QRadioButton*>(QStringLiteral("Option_放大倍数(2)"));
    auto* v1100 = w->findChild<QRadioButton*>(QStringLiteral("Option_偏置电压(11)"));
    auto* v0 = w->findChild<QRadioButton*>(QStringLiteral("Option_偏置电压(0)"));
    ASSERT_TRUE(x5 && v1100 && v0);
    EXPECT_TRUE(x5->isChecked());
    EXPECT_EQ(x5->text(), QStringLiteral("x5"));
    EXPECT_EQ(v1100->property("index").toInt(), 11);
    EXPECT_NE(w->findChild<QCheckBox*>(QStringLiteral("Check_Anti50Hz")), nullptr);
    v1100->click();
    EXPECT_EQ(gLumiSettings.gLumiBias, 1100);
    EXPECT_FALSE(v0->isChecked());
    v1100->click(); // an option is unticked only by choosing another
    EXPECT_TRUE(v1100->isChecked());
    EXPECT_EQ(gLumiSettings.gLumiBias, 1100);
}

} // namespace
