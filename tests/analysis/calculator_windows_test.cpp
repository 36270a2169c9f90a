// The calculator windows show the logic's boxes in their palette colours and pass the
// typed texts to it.
#include "analysis/std_addition_window.h"
#include "analysis/std_curve_window.h"

#include "core/user_messages.h"
#include "plot/colors.h"
#include "qt_application.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kvn::analysis {
namespace {

// EXPECT_NE is used because gtest's ASSERT macros need a function returning void, and this one
// returns the box. A wrong name is therefore reported together with the name that was looked up.
QLineEdit* box(QWidget& w, const QString& name)
{
    auto* b = w.findChild<QLineEdit*>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
}
// Reads the Text role of the box's palette and converts it through fromQRgb, so the result
// compares directly with PaletteColor values.
Colour colourOf(QWidget& w, const QString& name)
{
    return fromQRgb(box(w, name)->palette().color(QPalette::Text).rgb());
}
// A failed ASSERT leaves only this helper, not the test that called it.
void click(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// Installs the scripted messages for the whole test. The destructor body runs before the member is
// destroyed, so the current pointer is cleared while messages still exists.
struct Windows : ::testing::Test {
    Windows() { UserMessages::setCurrent(&messages); }
    ~Windows() override { UserMessages::setCurrent(nullptr); }
    ScriptedMessages messages;
};

TEST_F(Windows, StandardAdditionColoursItsBoxes)
{
    StdAdditionWindow w(nullptr);
    w.show();
    // The focus event is sent straight to the box, so the colour check does not depend on the
    // desktop granting focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box(w, "Text_Vx"), &focusIn);
    EXPECT_EQ(colourOf(w, "Text_Vx"), PaletteColor(palette::Magenta));
    // A zero volume with every other box filled leaves Text_Vx as the only reason for the error
    // prompt.
    box(w, "Text_Vx")->setText("0");
    for (const char* name : {"Text_hx", "Text_Vs", "Text_Cs", "Text_Hm"})
        box(w, name)->setText("1");
    click(w, "Cmd_Calc");
    EXPECT_EQ(box(w, "Text_Prompt")->text(), kVolumeError);
    EXPECT_EQ(colourOf(w, "Text_Prompt"), PaletteColor(palette::Red));

    // A negative entry is taken by its magnitude and rewritten with a space in the sign's place:
    // "-2" becomes " 2". The prompt must also turn from red back to black.
    box(w, "Text_Vx")->setText("-2");
    click(w, "Cmd_Calc");
    EXPECT_EQ(box(w, "Text_Vx")->text(), QStringLiteral(" 2"));
    EXPECT_EQ(colourOf(w, "Text_Vx"), PaletteColor(palette::Grey));
    EXPECT_EQ(colourOf(w, "Text_Prompt"), PaletteColor(palette::Black));

    // Leaving hides the window without clearing it, so the boxes can still be read afterwards.
    click(w, "Cmd_Exit");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(box(w, "Text_Vx")->text(), QStringLiteral(" 2"));
}

TEST_F(Windows, StandardCurveUnlocksForEditingAndRefitsWhenShown)
{
    int helpId = 0;
    StdCurveWindow w([&helpId](std::int32_t id) { helpId = id; }, QStringLiteral("/data"));
    EXPECT_EQ(w.model().StdPath, QStringLiteral("/data/未命名.StdL"));
    auto* frame = w.findChild<QWidget*>(QStringLiteral("Frame_Enable"));
    ASSERT_NE(frame, nullptr);
    w.show();
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Cmd_Make"))->isEnabled());

    click(w, "Cmd_Modify");
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("Cmd_Make"))->isEnabled());
    EXPECT_EQ(colourOf(w, "Text_P(7)"), PaletteColor(palette::LightBlue));
    // The two pairs go in with the larger concentration first, and the third peak gets no
    // concentration, so the refit has both sorting and dropping to do.
    box(w, "Text_C(0)")->setText("3");
    box(w, "Text_P(0)")->setText("3");
    box(w, "Text_C(1)")->setText("1");
    box(w, "Text_P(1)")->setText("1");
    box(w, "Text_P(2)")->setText("9");

    // Leaving and coming back refits what was typed, as "拟合曲线" would.
    w.hide();
    // The pairs (3, 3) and (1, 1) come back as (1, 1) and (3, 3), and the lone 9 is gone. The line
    // through them has slope 1 and intercept 0.
    w.show();
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_EQ(colourOf(w, "Text_C(0)"), PaletteColor(palette::Grey));
    EXPECT_EQ(box(w, "Text_C(0)")->text(), QStringLiteral("1.000000E00"));
    EXPECT_EQ(box(w, "Text_P(1)")->text(), QStringLiteral("3.000000E00"));
    EXPECT_TRUE(box(w, "Text_P(2)")->text().isEmpty());
    EXPECT_TRUE(box(w, "Text_Result")->text().startsWith(QStringLiteral("斜率：k = 1     截距：b = 0")))
        << box(w, "Text_Result")->text().toStdString();

    // On the line P = 1 * C + 0, a peak of 2 converts to a concentration of 2.
    box(w, "Text_PInput")->setText("2");
    click(w, "Cmd_Calc");
    EXPECT_EQ(box(w, "Text_COutput")->text(), QStringLiteral(" 2"));
    click(w, "Cmd_Help");
    EXPECT_EQ(helpId, kStdCurveHelpId);
    EXPECT_EQ(box(w, "Text_Xu(0)")->text(), QStringLiteral("   h"));
}

// A question in a window of its own, as the real message boxes are.
class WindowedMessages : public UserMessages {
public:
    // Showing and activating a second window takes the activation from the calculator, and
    // processEvents delivers that change before the answer is returned.
    MsgAnswer ask(const QString&, const QString&, MsgIcon, MsgButtons, MsgAnswer) override
    {
        QWidget box;
        box.show();
        box.activateWindow();
        QApplication::processEvents();
        box.hide();
        return MsgAnswer::Yes;
    }
};

// Red pixels on the conversion's dotted line down to the axis.
int redBelowTheConversion(StdCurve& m)
{
    const PlotSurface& s = m.PStd;
    // Inverts the fitted line P = K * C + B to find the column where the conversion's vertical
    // line stands.
    const float c = (5.6789e-5f - m.StdB) / m.StdK;
    int n = 0;
    // Pixel rows grow downwards, so the scan runs from the peak's level to the axis. The margins
    // of 3 and 2 pixels keep what is drawn at either end out of the count.
    for (auto y = s.pixelY(5.6789e-5) + 3; y < s.pixelY(0) - 2; ++y)
        n += s.pixel(static_cast<int>(s.pixelX(c)), static_cast<int>(y)) == PaletteColor(palette::Red);
    return n;
}

TEST_F(Windows, StandardCurveRefitsWhenComingBackFromAnotherWindowOnly)
{
    // Replaces the fixture's messages for this test. It is declared before the window, so it
    // outlives it.
    WindowedMessages windowed;
    UserMessages::setCurrent(&windowed);
    StdCurveWindow w(nullptr, QString());
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // The checks below rest on activation changes, so the test stops here if the window could not
    // become active.
    ASSERT_TRUE(w.isActiveWindow());

    click(w, "Cmd_Example"); // asks in a window of its own, then draws the example's conversion
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_GT(redBelowTheConversion(w.model()), 3) << "the question's return kept the drawing";

    // A plain window takes the activation with no question open, which is the case that must refit
    // and so wipe the conversion's line.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(redBelowTheConversion(w.model()), 0) << "coming back from another window refits";
    // The curve is still drawn, so the zero count above does not come from an empty plot.
    EXPECT_TRUE(w.model().plotted());
}

} // namespace
} // namespace kvn::analysis
