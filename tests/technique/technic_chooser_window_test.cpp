/*
 * Runs the real chooser window, clicked as a user would, inside the main window's technique
 * command. chooseWith queues the user's actions, then calls menu_SetTech_Click on the fake main
 * window, whose chooser hook opens ft modally. On Enter the view change reaches a zoom that makes
 * the real ParameterPanel rebuild its text into RecordingPanelHost. Tests then read the controls,
 * gTechnicPara, the recorded calls and the panel text. The last test stands apart and checks entry
 * boxes and scale lists bound through global pointers.
 */
#include "technique/technic_chooser_window.h"

#include "chooser_fakes.h"
#include "core/gbk.h"
#include "core/user_messages.h"
#include "technique/entry_widgets.h"
#include "technique/factory_examples.h"
#include "technique/parameter_panel.h"
#include "technique/technic_catalogue.h"
#include "technique/technic_para.h"
#include "qt_application.h"
#include "whole_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace kvn;
using kvn::test::FakeChooserHost;
using kvn::test::FakeTechViewHost;

namespace {

// Keeps the headline and list text that the panel writes, which is what the tests read. The other
// calls do nothing or return default values.
struct RecordingPanelHost : PanelHost {
    QString headLine, textList;
    PanelInputs panelInputs() override { return {}; }
    QString gHeadLine() const override { return headLine; }
    void setHeadLine(const QString& t) override { headLine = t; }
    void setTextList(const QString& t) override { textList = t; }
    CycleCapacitance 精密计算电容串阻周期点数(std::int32_t) override { return {}; }
    void clearTimeAxisFlag() override {}
    void clearViewWindow() override {}
    void clearAxisPictures() override {}
    void clearGraph() override {}
    void clearMouseTool() override {}
    void ClearPeak() override {}
    void ReDrawCurve() override {}
};

// Finds a descendant by type and object name, at any depth. The result is null when no such
// control exists and callers use it directly, so the object names in the window must stay in step
// with the names used here.
template <typename W>
W* child(QWidget& parent, const char* name)
{
    return parent.findChild<W*>(QString::fromUtf8(name));
}

// The hosts are declared before the panel and the window built on them, so they are constructed
// first and destroyed last.
struct ChooserWindowTest : testing::Test {
    ScriptedMessages messages;
    FakeChooserHost chooserHost;
    RecordingPanelHost panelHost;
    ParameterPanel panel{panelHost};
    FakeTechViewHost main;
    // Held by pointer so that SetUp can build it after resetting the globals, and a test can
    // replace it when the host must be set up before construction.
    std::unique_ptr<TechnicChooserWindow> ft;

    void SetUp() override
    {
        UserMessages::setCurrent(&messages);
        gTechnicPara = TechnicPara{};
        gTechnicPara.NumCurrentSign = 1;
        gParaState = ParaConfirmed;
        ft = std::make_unique<TechnicChooserWindow>(chooserHost);
        // The main window's technique command with this chooser; the zoom that closes
        // ApplyTechView rebuilds the panel as the real one does.
        main.chooser = [this] { return ft->showModal(); };
        main.zoomFull = [this] { panel.MakeTxtPara(); };
    }
    void TearDown() override { UserMessages::setCurrent(nullptr); }

    // Runs the technique command; while the chooser is open, `inside` acts as the user.
    void chooseWith(std::function<void()> inside)
    {
        // Posted before the command starts because showModal blocks: the timer fires from the
        // modal event loop, once the window is up. With ft as context, the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, ft.get(), [this, inside] {
            EXPECT_TRUE(ft->isVisible());
            inside();
            // Without this the modal loop would not end and menu_SetTech_Click would not return.
            if (ft->isVisible()) // a user action that did not close the chooser
                ft->reject();
        });
        menu_SetTech_Click(main);
    }
};

} // namespace

TEST_F(ChooserWindowTest, ControlsCarryTheirNamesAndCaptions)
{
    EXPECT_EQ(ft->objectName(), "FT");
    EXPECT_EQ(ft->windowTitle(), "选择电化学实验方法");
    EXPECT_EQ(child<QPushButton>(*ft, "Com_Enter")->text(), "确定");
    EXPECT_EQ(child<QPushButton>(*ft, "Cmd_Cancel")->text(), "取消");
    EXPECT_EQ(child<QPushButton>(*ft, "Cmd_Help")->text(), "帮助");
    EXPECT_EQ(child<QCheckBox>(*ft, "Check_启用发光检测仪")->text(), "启用发光检测仪");
    int options = 0;
    // The technique buttons share the object name OP and are told apart by their index property,
    // which holds the technique code. findChildren searches nested containers, so buttons outside
    // Picture1 are counted as well.
    for (QRadioButton* b : ft->findChildren<QRadioButton*>(QStringLiteral("OP"))) {
        ++options;
        const int code = b->property("index").toInt();
        ASSERT_NE(findTechnic(code), nullptr);
        EXPECT_EQ(b->text(), technicCaption(*findTechnic(code)));
    }
    EXPECT_EQ(options, static_cast<int>(technicCatalogue().size()));
    EXPECT_EQ(ft->option(13)->parentWidget()->objectName(), "Picture1");
    EXPECT_NE(ft->option(200)->parentWidget()->objectName(), "Picture1");
    EXPECT_EQ(ft->optionCaption(161), "恒流限压快速循环充放电");
}

TEST_F(ChooserWindowTest, ChoosingATechniqueAppliesIt)
{
    gTechnicPara.plnumtechnic = 11;
    chooseWith([this] {
        EXPECT_TRUE(ft->option(11)->isChecked());
        EXPECT_TRUE(ft->option(13)->isVisible());
        EXPECT_FALSE(ft->option(200)->isVisible());
        ft->option(13)->click();
        child<QPushButton>(*ft, "Com_Enter")->click();
    });
    EXPECT_FALSE(ft->isVisible());
    EXPECT_EQ(ft->chooser().Tag, "Enter");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 13);
    EXPECT_EQ(gParaState, ParaNotLoaded);

    // The factory example of 13 was loaded.
    TechnicPara loaded = gTechnicPara;
    // The factory example is built in the global set, so what the chooser loaded was copied out
    // first and is put back after the comparison.
    gTechnicPara = TechnicPara{};
    gTechnicPara.plnumtechnic = 13;
    SetDefaultPara(13);
    EXPECT_EQ(loaded.piEvFinal, gTechnicPara.piEvFinal);
    EXPECT_EQ(loaded.piRatioScan, gTechnicPara.piRatioScan);
    EXPECT_EQ(loaded.plnumsegment, gTechnicPara.plnumsegment);
    gTechnicPara = loaded;

    // The main window took the view of 13 and the panel shows 13.
    EXPECT_TRUE(main.calls.contains("RefreshMenu"));
    EXPECT_FALSE(main.checked.at("Check_显示样点"));
    // This text was written during the command, by the zoom in the view change, so resetting the
    // globals above does not affect it. The caption comes first, on a line of its own.
    EXPECT_TRUE(panelHost.textList.startsWith("线性扫描循环伏安法\r\n"));
    EXPECT_TRUE(panelHost.textList.contains("扫描速率(V/S) = "));
    EXPECT_EQ(panelHost.headLine, "线性扫描循环伏安法");
}

TEST_F(ChooserWindowTest, CancelAndTheCloseBoxChangeNothing)
{
    gTechnicPara.plnumtechnic = 11;
    gTechnicPara.piEvInit = 0.3f;
    chooseWith([this] {
        // Clicking an option moves the selection alone; the parameter set changes on Enter, which
        // is why 11 and 0.3 survive the cancel.
        ft->option(31)->click();
        child<QPushButton>(*ft, "Cmd_Cancel")->click();
    });
    EXPECT_EQ(ft->chooser().Tag, "Cancel");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    EXPECT_EQ(gTechnicPara.piEvInit, 0.3f);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_FALSE(main.calls.contains("RefreshMenu"));

    // The first run's calls are dropped so that the final check sees the second run alone. In that
    // run the action does not close the window, so chooseWith rejects it.
    main.calls.clear();
    chooseWith([this] { ft->option(31)->click(); }); // then closed with Esc
    EXPECT_EQ(ft->chooser().Tag, "Cancel");
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    EXPECT_FALSE(main.calls.contains("RefreshMenu"));
}

TEST_F(ChooserWindowTest, DetectorBoxHidesAndMovesOff251)
{
    chooserHost.lumi = kLumiDetectorOn;
    // Replaces the window from SetUp with one constructed while the detector is already on. The
    // hook in main looks up ft when it is called, so the command opens this new window.
    ft = std::make_unique<TechnicChooserWindow>(chooserHost);
    gTechnicPara.plnumtechnic = 251;
    chooseWith([this] {
        QCheckBox* lumi = child<QCheckBox>(*ft, "Check_启用发光检测仪");
        EXPECT_TRUE(lumi->isChecked());
        EXPECT_TRUE(ft->option(251)->isVisible());
        EXPECT_TRUE(ft->option(251)->isChecked());
        // The box is ticked at opening, so one click turns the detector off, hides 251 while it is
        // selected and moves the choice. Enter then commits 11.
        lumi->click();
        EXPECT_FALSE(ft->option(251)->isVisible());
        EXPECT_TRUE(ft->option(11)->isChecked());
        child<QPushButton>(*ft, "Com_Enter")->click();
    });
    EXPECT_EQ(gTechnicPara.plnumtechnic, 11);
    EXPECT_EQ(chooserHost.lumi, kLumiDetectorOff);
}

// The chooser fits what it offers at every opening: after an opening while the instrument was
// offline (the reference list of every technique) it is as small again as the model's list
// needs, and each time every control shows whole.
TEST_F(ChooserWindowTest, FitsItsOptionsAgainAtEveryOpening)
{
    gTechnicPara.plnumtechnic = 11;
    // Opens the same window for a given model, measures it while it is up and leaves the closing
    // to chooseWith. shown can be captured by reference because chooseWith returns after the
    // action has run.
    auto sizeWhenOpen = [this](std::int32_t model) {
        chooserHost.model = model;
        QSize shown;
        chooseWith([&] {
            // Lets pending layout and resize events run first; a size read before them could still
            // belong to the previous opening.
            QApplication::processEvents();
            shown = ft->size();
            EXPECT_EQ(shown, ft->sizeHint()) << model;
            // Comparing the joined fault list with an empty string makes a failure print each
            // fault.
            EXPECT_EQ(kvn::test::wholeControlFaults(ft.get()).join(QLatin1Char('\n')).toStdString(), "") << model;
        });
        return shown;
    };
    const QSize online = sizeWhenOpen(7300); // a model of few techniques
    const QSize offline = sizeWhenOpen(0);
    EXPECT_GT(offline.height(), online.height());
    EXPECT_EQ(sizeWhenOpen(7300), online);
}

TEST(EntryWidgets, ChecksAndFillsWorkOnTheDialogsWidgets)
{
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    gTechnicPara = TechnicPara{};

    QLineEdit box;
    LineEditEntry entry(&box);
    // The entry checks find their box through this global. It points at a local object, so it is
    // cleared before that object goes away.
    gEntryControl = &entry;
    box.setText(QStringLiteral("13"));
    EXPECT_FALSE(CheckQuietE());
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(messages.shown.size(), 1u);
    box.setText(QStringLiteral("-0.2"));
    // An accepted entry turns the text black again and is stored in the variable passed last, here
    // piEvQuiet.
    EXPECT_TRUE(CheckEntryRange(QStringLiteral("x"), -1, 1, gTechnicPara.piEvQuiet));
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(gTechnicPara.piEvQuiet, -0.2f);
    box.setText(QStringLiteral("0.123456789123"));
    EXPECT_TRUE(CheckEntryNumeric());
    // The box is rewritten with seven decimals, cut and not rounded: rounding 0.123456789 would
    // give 0.1234568.
    EXPECT_EQ(box.text(), "0.1234567");
    gEntryControl = nullptr;

    QComboBox combo;
    combo.setEditable(true);
    // An old entry that filling must remove: afterwards index 0 holds 5e-01.
    combo.addItem(QStringLiteral("stale"));
    ComboBoxScale scale(&combo);
    gScaleCombo = &scale;
    gTechnicPara.piIaScale = 0.0001f;
    gTechnicPara.plnumtechnic = 11;
    FillCurrentScaleCombo();
    EXPECT_EQ(combo.currentText(), "1e-04");
    EXPECT_EQ(combo.count(), 36); // model 0: no ampere entries
    EXPECT_EQ(combo.itemText(0), "5e-01");
    gTechnicPara.EvScale = 10;
    // The same combo is filled again, and a count of 5 shows that the 36 current scales were
    // cleared first.
    FillPotentialScaleCombo();
    EXPECT_EQ(combo.currentText(), "10.0");
    EXPECT_EQ(combo.count(), 5);
    gScaleCombo = nullptr;
    UserMessages::setCurrent(nullptr);
}
