/*
 * Drives a parameter dialog through its real Qt widgets and checks that the widgets, the dialog
 * model and the technique globals stay in step. The window comes from a registry that was given
 * the widget factory first. Because showing it modally blocks, each test queues its actions on the
 * event loop beforehand and reads the outcome from the globals once the call returns. What depends
 * on visibility, focus or size is sampled inside the queued action, while the window is still up.
 */
#include "dialogs/param_dialog_widget.h"

#include "dialog_fakes.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"
#include "qt_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

// The window pointer is borrowed from the registry and is not deleted here. Members are built in
// declaration order, and registry is constructed from host, so host has to stay above it.
class SweepWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is requested, so the form is fetched and shown with the mode
        // already on.
        host.engineering = true;
        addVoltammetryDialogs(registry);
        registry.setWindowFactory(ParamDialogWidget::factory());
        window = dynamic_cast<ParamDialogWidget*>(registry.window(QStringLiteral("frmSetPara011线性扫描Iv")));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_NE(window, nullptr);
    }

    // Shows the dialog modally and acts once it is up.
    void showAndThen(std::function<void()> act)
    {
        // The zero timer is queued before showModal() blocks and fires when the modal event loop
        // runs. With window as its context, the callback is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, window, [this, act] {
            act();
            // Whatever the act left, the dialog must not stay up.
            if (window->isVisible())
                window->reject();
        });
        window->showModal();
    }

    // Looks the widget up by object name and type together, so a control that exists under the
    // name but with another class gives null, just like a missing one.
    template <typename W>
    W* find(const char* name) const
    {
        return window->findChild<W*>(QString::fromUtf8(name));
    }

    DialogWorld world;
    FakeDialogHost host;
    ParamDialogRegistry registry{host};
    ParamDialogWidget* window = nullptr;
};

TEST_F(SweepWindow, ControlsCarryTheirNames)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("frmSetPara011线性扫描Iv"));
    for (const char* name : {"T(100)", "T(101)", "T(0)", "T(1)", "T(2)", "T(3)", "T(4)", "T(5)", "Text_E2电位"})
        EXPECT_NE(find<QLineEdit>(name), nullptr) << name;
    for (const char* name : {"Check_QuietE", "Check_Stir", "Check_OpenE", "Check_自动量程", "Check_启用滤波器",
                             "Check_自动设置频率", "Check_抑制工频干扰"})
        EXPECT_NE(find<QCheckBox>(name), nullptr) << name;
    for (const char* name : {"Combo_AScale", "Combo_E2量程"})
        EXPECT_NE(find<QComboBox>(name), nullptr) << name;
    for (const char* name : {"Cmd_Enter", "Cmd_Cancel", "Cmd_re", "Cmd_Help", "Cmd_手动设置频率", "Cmd_终检(1)",
                             "Cmd_终检(20)"})
        EXPECT_NE(find<QPushButton>(name), nullptr) << name;
    EXPECT_NE(find<QRadioButton>("Option_E2模式(3)"), nullptr);
    // The number in parentheses is also kept as the index property: "T(4)" gives 4 and
    // "Cmd_终检(20)" gives 20.
    EXPECT_EQ(find<QLineEdit>("T(4)")->property("index").toInt(), 4);
    EXPECT_EQ(find<QPushButton>("Cmd_终检(20)")->property("index").toInt(), 20);
}

TEST_F(SweepWindow, PresetTwentyConfirmsAndHides)
{
    bool presetsShown = false;
    QString caption;
    showAndThen([&] {
        // Sampled before the click, since a child of a hidden window reports itself as not
        // visible.
        presetsShown = find<QGroupBox>("Frame1")->isVisible();
        caption = window->windowTitle();
        find<QPushButton>("Cmd_终检(20)")->click();
    });
    EXPECT_TRUE(presetsShown);
    EXPECT_EQ(caption, QStringLiteral("设定参数--线性扫描伏安法"));
    EXPECT_FALSE(window->isVisible());
    // In these tests -1 means confirmed and 0 means cancelled.
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 1.9f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0);
    EXPECT_FLOAT_EQ(gTechnicPara.pitimequiet, 300);
    EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, 1e-4f);
    // The controls show what the model holds.
    EXPECT_EQ(find<QLineEdit>("T(2)")->text(), QStringLiteral("1.9"));
}

TEST_F(SweepWindow, TheCloseBoxIsCancel)
{
    // Starts from the confirmed value, so the 0 expected below can only come from closing the
    // window.
    gParaDialogOK = -1;
    showAndThen([&] { window->close(); });
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gParaDialogOK, 0);
}

TEST_F(SweepWindow, UserEditsReachTheModelAndCodeWritesReachTheControls)
{
    showAndThen([&] {
        QLineEdit* rate = find<QLineEdit>("T(4)");
        // insert() over a full selection replaces the text as an edit by the user would, whereas
        // setText() does not emit textEdited.
        rate->setFocus();
        rate->selectAll();
        rate->insert(QStringLiteral("0.005")); // as typed
        find<QCheckBox>("Check_自动量程")->setChecked(true);
        EXPECT_TRUE(window->model().checked(QStringLiteral("Check_自动量程")));
        // Ticking the automatic range locks the manual scale. The write to field 4 below has to
        // untick the box again and also show up in the line edit.
        EXPECT_FALSE(find<QComboBox>("Combo_AScale")->isEnabled());
        // The macro runner writes the rate while the box is ticked.
        window->model().setFieldText(4, QStringLiteral("0.02"));
        EXPECT_FALSE(find<QCheckBox>("Check_自动量程")->isChecked());
        EXPECT_EQ(rate->text(), QStringLiteral("0.02"));
        find<QPushButton>("Cmd_Cancel")->click();
    });
    EXPECT_EQ(gParaDialogOK, 0);
    EXPECT_EQ(world.messages.shown.size(), 1u);
}

TEST_F(SweepWindow, LeavingAFieldChecksItAndAFailureTakesTheFocusBack)
{
    bool focusBack = false;
    float taken = 0;
    showAndThen([&] {
        // hasFocus() is true only in the active window, so the focus check at the end depends on
        // this.
        window->activateWindow();
        QLineEdit* start = find<QLineEdit>("T(2)");
        QLineEdit* end = find<QLineEdit>("T(3)");
        start->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        start->selectAll();
        start->insert(QStringLiteral("13"));
        end->setFocus(Qt::TabFocusReason);
        QApplication::processEvents(); // the check runs once the focus has moved
        // A second pass delivers what the first one posted, such as the focus going back.
        QApplication::processEvents();
        // The refused 13 is already in the global at this point. It is read before Cancel so that
        // nothing done on closing can affect it.
        taken = gTechnicPara.piEvInit;
        focusBack = start->hasFocus();
        find<QPushButton>("Cmd_Cancel")->click();
    });
    EXPECT_FLOAT_EQ(taken, 13.0f);
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].title, QStringLiteral("参数范围检测"));
    EXPECT_TRUE(focusBack);
}

TEST_F(SweepWindow, HiddenDialogKeepsItsControlsForTheNextShowing)
{
    showAndThen([&] {
        find<QCheckBox>("Check_Stir")->setChecked(true);
        find<QPushButton>("Cmd_Enter")->click();
    });
    // The second half means something only if the first showing was really confirmed. The same
    // window object is then shown again, and the tick must come from its kept state.
    ASSERT_EQ(gParaDialogOK, -1);
    EXPECT_EQ(gTechnicPara.NumStir, 1);
    bool stillTicked = false;
    showAndThen([&] {
        stillTicked = find<QCheckBox>("Check_Stir")->isChecked();
        find<QPushButton>("Cmd_Cancel")->click();
    });
    EXPECT_TRUE(stillTicked);
}

} // namespace

namespace {
// sendEvent() delivers the key directly and returns after it is handled, so no real keyboard focus
// or window system input is involved.
void pressTab(QWidget& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}
} // namespace

// A dialog is sized once, when it is shown: leaving a box with Tab, typing and a refused
// entry leave the window and its buttons where they were.
TEST(DialogSize, EditingKeepsTheSizeTheDialogWasShownWith)
{
    for (const auto& [form, code] : {std::pair{"frmSetPara013线性扫描循环Iv", 13}, std::pair{"frmSetPara041差示Iv", 41}}) {
        SCOPED_TRACE(form);
        DialogWorld world;
        FakeDialogHost host;
        ParamDialogRegistry registry{host};
        addVoltammetryDialogs(registry);
        registry.setWindowFactory(ParamDialogWidget::factory());
        gTechnicPara.plnumtechnic = code;
        auto* window = dynamic_cast<ParamDialogWidget*>(registry.window(QString::fromUtf8(form)));
        ASSERT_NE(window, nullptr);
        QSize shown, afterTab, afterTyping;
        // Capturing locals by reference works because showModal() does not return until the dialog
        // is hidden, so they outlive the callback.
        QTimer::singleShot(0, window, [&] {
            QApplication::processEvents();
            shown = window->size();
            auto boxes = window->findChildren<QLineEdit*>();
            ASSERT_GE(boxes.size(), 2);
            QLineEdit* box = window->findChild<QLineEdit*>(QStringLiteral("T(2)"));
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            pressTab(*box);
            QApplication::processEvents();
            QApplication::processEvents();
            afterTab = window->size();
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            box->insert(QStringLiteral("0.25"));
            pressTab(*box);
            QApplication::processEvents();
            QApplication::processEvents();
            afterTyping = window->size();
            window->reject();
        });
        window->showModal();
        // A default QSize is invalid, so this also proves that the callback ran; otherwise three
        // untouched sizes would compare equal.
        EXPECT_TRUE(shown.isValid());
        EXPECT_EQ(afterTab, shown);
        EXPECT_EQ(afterTyping, shown);
    }
}
