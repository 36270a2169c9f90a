// The electrode system and capacitor properties in the running program: the cyclic
// voltammetry dialog's button opens them, and what is confirmed there is what the
// capacitance evaluations read.

#include "analysis/capacitor_properties.h"
#include "program_rig.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace kvn;
using namespace kvn::app;
using namespace kvn::app::test;

namespace {

TEST(ProgramCapacitorProperties, TheVoltammetryDialogsButtonOpensThemAndConfirmStoresThem)
{
    ProgramRig p;
    p.chooseTechnique(13);
    // The factory example of the cyclic voltammetry: a three-electrode cell, 1 g, 1 cm².
    EXPECT_EQ(gElectrodeSystem, analysis::kThreeElectrodes);
    bool shown = false;
    p.withModal(QStringLiteral("menu_SetPara"), [&shown](QWidget& dialog) {
        QTimer::singleShot(0, &dialog, [&shown] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->objectName(), analysis::kCapacitorPropertiesForm);
            shown = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("设置电极体系及超级电容属性"));
            EXPECT_EQ(lineEditText(*d, QStringLiteral("Text_电极体系(0)")), QStringLiteral("1"));
            EXPECT_EQ(lineEditText(*d, QStringLiteral("Text_电极体系(1)")), QStringLiteral("2"));
            auto* two = d->findChild<QRadioButton*>(QStringLiteral("Option_电极体系(1)"));
            ASSERT_NE(two, nullptr);
            two->click();
            EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("Text_电极体系(0)"))->isEnabled());
            typeText(*d, QStringLiteral("Text_电极体系(1)"), "0.004");
            EXPECT_EQ(lineEditText(*d, QStringLiteral("Text_电极体系(0)")), QStringLiteral("0.002"));
            typeText(*d, QStringLiteral("Text_电极面积"), "-2");
            click(*d, "Cmd_确定");
            EXPECT_FALSE(d->isVisible());
        });
        click(dialog, "Cmd_设置电极体系及电容属性");
        click(dialog, "Cmd_Enter");
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(gElectrodeSystem, analysis::kTwoElectrodes);
    EXPECT_FLOAT_EQ(gActiveMass, 0.002f);
    EXPECT_EQ(gTechnicPara.piMultiArer, 2);
}

} // namespace
