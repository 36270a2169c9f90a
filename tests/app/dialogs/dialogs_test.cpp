/*
 * Drives the print settings dialog and the clear-curve notice through their modal calls. A
 * zero-delay timer queued before the call plays the user once the dialog's event loop runs, and
 * the call returns when that step has closed the dialog. Widgets are found by object name, with an
 * "index" property to tell apart those that share one. The tests compare the returned string with
 * the state left behind: the dialog's public fields, or gTechnicPara.plptwork and a count of
 * redraw callbacks. Each test reuses one dialog object, so a later opening builds on the earlier
 * ones.
 */
#include "app/dialogs/clear_curve_notice.h"
#include "app/dialogs/print_settings_dialog.h"

#include "technique/technic_para.h"
#include "qt_application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvn;
using namespace kvn::app;

namespace {

template <typename W>
W* child(QWidget& parent, const char* name, int index = -1)
{
    // With the default index of -1 the first widget of that name wins. An unset property converts
    // to 0, so index 0 also matches a widget that has none.
    for (W* w : parent.findChildren<W*>(QString::fromUtf8(name)))
        if (index < 0 || w->property("index").toInt() == index)
            return w;
    return nullptr;
}

// Shows a dialog modally through `show` while `inside` acts as the user.
QString whileOpen(QDialog& dialog, const std::function<QString()>& show, const std::function<void()>& inside)
{
    // Must be queued before show(), which blocks until the dialog closes; that blocking also keeps
    // the captured references alive while the lambda runs.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        inside();
        // Without this a step that leaves the dialog open would hang the test in show().
        if (dialog.isVisible())
            dialog.reject();
    });
    return show();
}

void pressEnter(QDialog& dialog)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once, so the caller can check the dialog's visibility on its next
    // line.
    QApplication::sendEvent(&dialog, &press);
}

} // namespace

TEST(PrintSettings, DefaultsChoiceKeptAndCancel)
{
    PrintSettingsDialog d;
    EXPECT_EQ(d.objectName(), "FPrintSet");
    EXPECT_EQ(d.windowTitle(), "打印设置");
    auto show = [&] { return d.showModal(); };

    EXPECT_EQ(whileOpen(d, show, [&] { child<QPushButton>(d, "Cmd_Print")->click(); }), "PRINT");
    EXPECT_EQ(d.PrintOrientation, 1);
    EXPECT_EQ(d.PrintRatio, 1.0f);
    EXPECT_FALSE(d.isVisible());

    EXPECT_EQ(whileOpen(d, show,
                        [&] {
                            child<QRadioButton>(d, "Option_H")->click();
                            child<QRadioButton>(d, "Option_Ratio", 1)->click();
                            child<QPushButton>(d, "Cmd_Print")->click();
                        }),
              "PRINT");
    EXPECT_EQ(d.PrintOrientation, 2);
    EXPECT_EQ(d.PrintRatio, 0.5f);

    // Opened again it shows the same choice; cancelling changes nothing.
    EXPECT_EQ(whileOpen(d, show,
                        [&] {
                            EXPECT_TRUE(child<QRadioButton>(d, "Option_H")->isChecked());
                            EXPECT_EQ(child<QRadioButton>(d, "Option_Ratio", 1)->text(), "0.50");
                            EXPECT_TRUE(child<QRadioButton>(d, "Option_Ratio", 1)->isChecked());
                            child<QRadioButton>(d, "Option_V")->click();
                            child<QRadioButton>(d, "Option_Ratio", 7)->click();
                            child<QPushButton>(d, "Cmd_Cancel")->click();
                        }),
              "CANCEL");
    // Option_V and ratio 7 were clicked before Cancel, so 2 and 0.5 here show that clicks alone do
    // not reach these fields.
    EXPECT_EQ(d.PrintOrientation, 2);
    EXPECT_EQ(d.PrintRatio, 0.5f);
}

TEST(ClearCurveNotice, EnterDrawsBackAndContinueClearsTheCurve)
{
    int zooms = 0;
    ClearCurveNotice n([&] {
        ++zooms;
        EXPECT_EQ(gTechnicPara.plptwork, 0); // cleared before the full-range redraw
    });
    EXPECT_EQ(n.objectName(), "frm提示通知");
    EXPECT_EQ(n.windowTitle(), "提示通知");
    auto show = [&] { return n.showModal(); };
    // A non-zero count, so that a kept curve (500) can be told from a cleared one (0).
    gTechnicPara.plptwork = 500;

    EXPECT_EQ(whileOpen(n, show,
                        [&] {
                            pressEnter(n);
                            EXPECT_FALSE(n.isVisible()); // Enter closed it, through 取消
                        }),
              "");
    EXPECT_EQ(gTechnicPara.plptwork, 500);
    EXPECT_EQ(zooms, 0);

    EXPECT_EQ(whileOpen(n, show, [&] { child<QPushButton>(n, "Cmd_继续")->click(); }), "继续");
    EXPECT_EQ(gTechnicPara.plptwork, 0);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(child<QPushButton>(n, "Cmd_继续")->text(), "继续 清除曲线 设定电化学参数");

    n.Tag.clear(); // as the caller does after reading it
    gTechnicPara.plptwork = 7;
    EXPECT_EQ(whileOpen(n, show, [&] { child<QPushButton>(n, "Cmd_取消")->click(); }), "");
    EXPECT_EQ(gTechnicPara.plptwork, 7);
}
