/*
 * Lays out the dialog for picking a sample-point shape and colour, and passes the user's actions
 * to the ShapePicker, which holds the logic. The constructor creates the boxes and buttons from
 * twip measures and gives the picker callbacks for choosing a colour, blocking buttons and hiding
 * the window. Mouse events on the boxes come in through the event filter, which turns them into
 * clicks and double clicks by box index. Each showing by the program activates the picker again.
 */
#include "app/shape_picker_window.h"

#include "app/main_layout.h"
#include "view/plot_picture.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include <utility>

namespace kvn::app {

namespace {

// The design in twips: the client area, the frame and the box grid within it, the button
// column.
constexpr int kClientWidth = 7410, kClientHeight = 3720;
// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel and the 7410 by 3720 client area is
// 494 by 248 pixels.
constexpr int kFrameLeft = 120, kFrameTop = 120, kFrameWidth = 5415, kFrameHeight = 3255;
// The steps are 15 twips smaller than the box size, so neighbouring boxes overlap by one pixel at
// 96 dpi.
constexpr int kBoxWidth = 495, kBoxHeight = 375, kBoxLeft = 240, kBoxStepX = 480, kBoxStepY = 360;
constexpr int kButtonLeft = 5880, kButtonWidth = 1215, kButtonHeight = 495;

// A null click makes a button that is shown but connected to nothing.
struct ButtonRow {
    const char* name;
    const char16_t* caption;
    int top;
    void (ShapePicker::*click)();
};
const ButtonRow kButtons[] = {
    {"Cmd_Enter", u"确定", 240, &ShapePicker::Cmd_Enter_Click},
    {"Cmd_Cancel", u"取消", 960, &ShapePicker::Cmd_Cancel_Click},
    {"Cmd_Help", u"帮助", 1560, nullptr}, // no action
    {"Cmd_默认色", u"默认色", 2160, &ShapePicker::Cmd_默认色_Click},
    {"Cmd_Color", u"颜色", 2880, &ShapePicker::Cmd_Color_Click},
};
// The buttons that wait while the colour dialog is up.
const char* const kHeldButtons[] = {"Cmd_Enter", "Cmd_Cancel", "Cmd_Color"};

} // namespace

ShapePickerWindow::ShapePickerWindow(CurveSlots& curves, std::function<std::optional<Colour>(Colour)> chooseColour,
                                     QWidget* parent)
    : QDialog(parent), mPicker(curves)
{
    setObjectName(QStringLiteral("F1Shape"));
    setWindowTitle(QStringLiteral("选择样点形状及颜色"));
    const double dx = logicalDpiX(), dy = logicalDpiY();
    const auto px = [dx](int twips) { return twipsToPixels(twips, dx); };
    const auto py = [dy](int twips) { return twipsToPixels(twips, dy); };
    setFixedSize(px(kClientWidth), py(kClientHeight));

    auto* frame = new QGroupBox(QStringLiteral("形状"), this);
    frame->setGeometry(px(kFrameLeft), py(kFrameTop), px(kFrameWidth), py(kFrameHeight));
    // Runs before the loop below, which dereferences the picker's pictures.
    mPicker.Form_Load(px(kBoxWidth), py(kBoxHeight));
    for (std::int32_t k = picker::kFirstShape; k <= picker::kLastShape; ++k) {
        auto* box = new PlotPicture(*mPicker.Ps(k), frame);
        box->setObjectName(QStringLiteral("Ps"));
        box->setProperty("index", k);
        // The tens digit of k gives the row and the units digit the column. Box 23 lies at left
        // 240 + 3 * 480 = 1680 and top 2 * 360 = 720 twips, and the first row, 10 to 19, starts at
        // 360, below the frame's title.
        box->setGeometry(px(kBoxLeft + kBoxStepX * (k % 10)), py(kBoxStepY * (k / 10)), px(kBoxWidth),
                         py(kBoxHeight));
        box->installEventFilter(this);
    }
    for (const ButtonRow& row : kButtons) {
        auto* b = new QPushButton(QString::fromUtf16(row.caption), this);
        b->setObjectName(QString::fromUtf8(row.name));
        // In a dialog push buttons are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        b->setGeometry(px(kButtonLeft), py(row.top), px(kButtonWidth), py(kButtonHeight));
        if (row.click)
            connect(b, &QPushButton::clicked, this, [this, click = row.click] { (mPicker.*click)(); });
    }

    mPicker.host.chooseColour = std::move(chooseColour);
    mPicker.host.enableButtons = [this](bool on) {
        for (const char* name : kHeldButtons)
            if (QAbstractButton* b = button(name))
                b->setEnabled(on);
    };
    mPicker.host.hide = [this] { hide(); };
}

QAbstractButton* ShapePickerWindow::button(const char* name) const
{
    return findChild<QAbstractButton*>(QString::fromUtf8(name));
}

// All boxes share one object name, so the index property tells them apart. An index without a box
// gives null.
QWidget* ShapePickerWindow::box(std::int32_t k) const
{
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("Ps")))
        if (w->property("index").toInt() == k)
            return w;
    return nullptr;
}

void ShapePickerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Activating on those would reload the slot in the middle of a choice.
    if (!event->spontaneous())
        mPicker.Form_Activate();
}

bool ShapePickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->objectName() != QStringLiteral("Ps"))
        return QDialog::eventFilter(watched, event);
    const std::int32_t k = watched->property("index").toInt();
    // A click counts when the button goes up; the framework sends the double click after it.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Qt sends release, double click, release. The first release counts as a click, the double
        // click sets the flag, and the last release only clears it.
        if (!std::exchange(mAfterDouble, false))
            mPicker.Ps_Click(k);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        mAfterDouble = true;
        mPicker.Ps_DblClick(k);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvn::app
