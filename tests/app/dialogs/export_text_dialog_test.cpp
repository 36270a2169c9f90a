// frmExportTxt导出TXT: the frames each technique shows, the 161 sample numbers reset at each
// opening, the export mode set only by 确定, and the states kept between openings.

#include "app/dialogs/export_text_dialog.h"

#include "qt_application.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kvn;
using namespace kvn::app;

namespace {

template <typename W>
W* child(QWidget& parent, const char* name, int index = -1)
{
    // A negative index accepts the first widget with the name; otherwise the "index" property must
    // match, as for the radio buttons that share "Option_导出模式".
    for (W* w : parent.findChildren<W*>(QString::fromUtf8(name)))
        if (index < 0 || w->property("index").toInt() == index)
            return w;
    return nullptr;
}

// The dialog opened for a technique while `inside` acts as the user; its answer.
bool whileOpen(ExportTextDialog& d, std::int32_t technic, std::int32_t samples, const std::function<void()>& inside)
{
    // Queued first because showModal() does not return until the dialog closes; the reject() at
    // the end covers steps that press no button.
    QTimer::singleShot(0, &d, [&] {
        EXPECT_TRUE(d.isVisible());
        inside();
        if (d.isVisible())
            d.reject();
    });
    return d.showModal(technic, samples);
}

} // namespace

TEST(ExportTextDialog, FramesShownPerTechnique)
{
    // One row per technique number with the frames it should show. The 251 row expects none of the
    // four.
    const struct {
        std::int32_t technic;
        bool sweep, impedance, cycling, noise;
    } cases[] = {{11, true, false, false, false},  {13, true, false, false, false}, {131, false, true, false, false},
                 {161, false, false, true, false}, {212, false, false, false, true}, {251, false, false, false, false}};
    // One dialog serves all rows, so each activate() must also hide what the row before it showed:
    // going from 13 to 131 hides the sweep frame and shows the impedance one.
    ExportTextDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("导出文本文件"));
    for (const auto& t : cases) {
        SCOPED_TRACE(t.technic);
        d.activate(t.technic, 5);
        // The dialog is never shown here, so isVisible() would be false for every child;
        // isHidden() reports only whether the widget itself was hidden.
        EXPECT_EQ(!child<QGroupBox>(d, "Frame_线性扫描")->isHidden(), t.sweep);
        EXPECT_EQ(!child<QGroupBox>(d, "Frame_交流阻抗")->isHidden(), t.impedance);
        EXPECT_EQ(!child<QCheckBox>(d, "Check_交流阻抗Y轴符号取反")->isHidden(), t.impedance);
        EXPECT_EQ(!child<QGroupBox>(d, "Frame_恒流限压循环快速充放电")->isHidden(), t.cycling);
        EXPECT_EQ(!child<QGroupBox>(d, "Frame_电化学噪声")->isHidden(), t.noise);
    }
}

TEST(ExportTextDialog, InitialStatesAreTheExportDefaults)
{
    ExportTextDialog d;
    // Compares a fresh dialog's widgets with a default-constructed TextExportOptions, so a default
    // changed in one place but not the other fails here.
    const TextExportOptions o = d.options(), defaults;
    EXPECT_EQ(o.Check_文件头及序号, defaults.Check_文件头及序号);
    EXPECT_EQ(o.Check_时间, defaults.Check_时间);
    EXPECT_EQ(o.Check_电位, defaults.Check_电位);
    EXPECT_EQ(o.Check_频率, defaults.Check_频率);
    EXPECT_EQ(o.Check_阻抗实部, defaults.Check_阻抗实部);
    EXPECT_EQ(o.Check_导纳实部, defaults.Check_导纳实部);
    EXPECT_EQ(o.Check_恒流限压快速循环充放电时间, defaults.Check_恒流限压快速循环充放电时间);
    EXPECT_EQ(o.Check_恒流限压快速循环充放电电流, defaults.Check_恒流限压快速循环充放电电流);
    EXPECT_EQ(o.Option_电化学噪声频谱, defaults.Option_电化学噪声频谱);
    EXPECT_EQ(o.gTxtExportMode, 1);
    EXPECT_FALSE(child<QCheckBox>(d, "Check1")->isEnabled());
}

TEST(ExportTextDialog, ModeSetByEnterOnlyAndStatesKept)
{
    // The same dialog is opened three times, and each opening relies on the states left by the one
    // before.
    ExportTextDialog d;
    // 161 with 10 samples: the numbers are 0 and 9 at every opening.
    EXPECT_TRUE(whileOpen(d, 161, 10, [&] {
        EXPECT_EQ(child<QLineEdit>(d, "Text_起始样点号")->text(), QStringLiteral("0"));
        // The last sample number is the count less one: 10 samples give 9, and the 3 samples of
        // the next opening give 2.
        EXPECT_EQ(child<QLineEdit>(d, "Text_终止样点号")->text(), QStringLiteral("9"));
        child<QLineEdit>(d, "Text_起始样点号")->setText(QStringLiteral("4"));
        child<QRadioButton>(d, "Option_导出模式", 2)->click();
        // The frame reacts to the click itself, before Command_Enter confirms the mode.
        EXPECT_TRUE(child<QGroupBox>(d, "Frame_时间电压电流")->isHidden());
        child<QCheckBox>(d, "Check_文件头及序号")->setChecked(false);
        child<QPushButton>(d, "Command_Enter")->click();
    }));
    EXPECT_EQ(d.Tag, QStringLiteral("Ok"));
    EXPECT_EQ(d.options().gTxtExportMode, 2);
    EXPECT_EQ(d.options().Text_起始样点号, QStringLiteral("4"));
    EXPECT_FALSE(d.options().Check_文件头及序号);

    // Index 1 clicked, then cancelled: the mode stays 2; the frame follows the click.
    EXPECT_FALSE(whileOpen(d, 161, 3, [&] {
        // The "4" typed and confirmed last time is gone, as technique 161 refills both numbers
        // when it opens.
        EXPECT_EQ(child<QLineEdit>(d, "Text_起始样点号")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLineEdit>(d, "Text_终止样点号")->text(), QStringLiteral("2"));
        // Still hidden from the earlier choice of mode 2; an opening resets the sample numbers but
        // not the mode's layout.
        EXPECT_TRUE(child<QGroupBox>(d, "Frame_时间电压电流")->isHidden());
        child<QRadioButton>(d, "Option_导出模式", 1)->click();
        child<QPushButton>(d, "Command_Cancel")->click();
    }));
    EXPECT_EQ(d.Tag, QStringLiteral("Cancel"));
    // Option 1 was clicked before Cancel, yet the mode is still the 2 that Command_Enter stored.
    EXPECT_EQ(d.options().gTxtExportMode, 2);
    EXPECT_FALSE(child<QGroupBox>(d, "Frame_时间电压电流")->isHidden());
    // The unticked box from the first opening outlives both the reopening and the cancel.
    EXPECT_FALSE(d.options().Check_文件头及序号);

    // Closed without a button: not confirmed.
    EXPECT_FALSE(whileOpen(d, 13, 3, [] {}));
}
