/*
 * Builds the iR compensation dialog in code and ties its widgets to the option store in
 * IrCompensation. User input goes straight into the store through signal handlers, the buttons
 * call the store's click methods, and refresh copies the store back into the widgets, since those
 * methods may correct texts or write labels. The store also calls refresh through resultShown when
 * a test result arrives. It is held by reference and has to outlive the window.
 */
#include "app/settings/ir_compensation_window.h"

#include "app/settings/window_util.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kvn::app {

// The close condition captures the parameter and not mSettings, because the base class is
// constructed before the members. The reference capture stays valid after the constructor, as it
// refers to the IrCompensation object itself.
IrCompensationWindow::IrCompensationWindow(IrCompensation& settings, QWidget* parent)
    : ConfirmCloseDialog([&settings] { return settings.Form_QueryUnload(); }, parent), mSettings(settings)
{
    setObjectName(QStringLiteral("FIR"));
    setWindowTitle(QStringLiteral("iR降补偿设置"));
    setModal(true);
    IrOptions& o = mSettings.options;
    auto* layout = new QVBoxLayout(this);

    auto* mode = new QGroupBox(QStringLiteral("模式"), this);
    auto* modeRow = new QHBoxLayout(mode);
    // Both buttons carry one name and differ by index, 1 for manual and 0 for automatic, as
    // Option_手动输入(int) expects. Sharing the parent mode makes them exclude each other.
    mManual = ui::element<QRadioButton>(QStringLiteral("Option_手动输入"), 1, QStringLiteral("手动输入"), mode);
    mAuto = ui::element<QRadioButton>(QStringLiteral("Option_手动输入"), 0, QStringLiteral("自动测试"), mode);
    modeRow->addWidget(mManual);
    modeRow->addWidget(mAuto);
    layout->addWidget(mode);
    // One connection covers both buttons: choosing mAuto switches mManual off, which arrives here
    // as false and selects the automatic test.
    connect(mManual, &QRadioButton::toggled, this, [this](bool on) {
        mSettings.selectMode(on);
        refresh();
    });

    // Makes a line edit that writes each change of its text into the given IrOptions member. The
    // store is therefore current before any button is clicked, and the click methods read the
    // store, not the widgets.
    auto text = [this](const QString& name, QString IrOptions::*member, QWidget* parent) {
        auto* e = ui::named<QLineEdit>(name, parent);
        connect(e, &QLineEdit::textChanged, this, [this, member](const QString& v) { mSettings.options.*member = v; });
        return e;
    };

    mManualFrame = new QGroupBox(QStringLiteral("手动输入"), this);
    auto* manual = new QFormLayout(mManualFrame);
    mResistance = text(QStringLiteral("Text_手动输入溶液电阻"), &IrOptions::Text_手动输入溶液电阻, mManualFrame);
    manual->addRow(QStringLiteral("溶液电阻(Ω)"), mResistance);
    layout->addWidget(mManualFrame);

    mTestFrame = new QGroupBox(QStringLiteral("自动测试"), this);
    auto* test = new QFormLayout(mTestFrame);
    mPotential = text(QStringLiteral("Text_测试电位"), &IrOptions::Text_测试电位, mTestFrame);
    mStep = text(QStringLiteral("Text_阶跃振幅"), &IrOptions::Text_阶跃振幅, mTestFrame);
    test->addRow(QStringLiteral("测试电位(V)"), mPotential);
    test->addRow(QStringLiteral("阶跃振幅(V)"), mStep);
    // The start button and the result label are children of mTestFrame, so disabling the frame in
    // refresh disables them as well.
    auto* start = ui::named<QPushButton>(QStringLiteral("Cmd_启动测试"), QStringLiteral("启动测试"), mTestFrame);
    test->addRow(start);
    mResult = ui::named<QLabel>(QStringLiteral("Label_测试结果"), o.Label_测试结果, mTestFrame);
    test->addRow(mResult);
    layout->addWidget(mTestFrame);
    // The refresh shows the step amplitude as the store limited it; the result itself usually
    // comes later, through resultShown.
    connect(start, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_启动测试_Click();
        refresh();
    });

    auto* ratio = new QGroupBox(QStringLiteral("比率"), this);
    auto* ratioForm = new QFormLayout(ratio);
    mRatio = text(QStringLiteral("Text_补偿比率"), &IrOptions::Text_补偿比率, ratio);
    ratioForm->addRow(QStringLiteral("补偿比率(%)"), mRatio);
    mDone = ui::named<QLabel>(QStringLiteral("Label_已补电阻"), o.Label_已补电阻, ratio);
    mLeft = ui::named<QLabel>(QStringLiteral("Label_未补电阻"), o.Label_未补电阻, ratio);
    ratioForm->addRow(mDone);
    ratioForm->addRow(mLeft);
    layout->addWidget(ratio);

    auto* comp = new QGroupBox(QStringLiteral("补偿"), this);
    auto* compRow = new QHBoxLayout(comp);
    mOn = ui::named<QCheckBox>(QStringLiteral("Check_开启补偿"), QStringLiteral("开启补偿"), comp);
    mOnce = ui::named<QRadioButton>(QStringLiteral("Option_只补偿一次"), QStringLiteral("只补偿一次"), comp);
    mEvery = ui::named<QRadioButton>(QStringLiteral("Option_每次都补偿"), QStringLiteral("每次都补偿"), comp);
    compRow->addWidget(mOn);
    compRow->addWidget(mOnce);
    compRow->addWidget(mEvery);
    layout->addWidget(comp);
    // The refresh enables or disables the two mode buttons along with the box.
    connect(mOn, &QCheckBox::toggled, this, [this](bool on) {
        mSettings.setCompensation(on);
        refresh();
    });
    // mEvery needs no handler of its own, since selecting it switches mOnce off and so clears
    // onceOnly.
    connect(mOnce, &QRadioButton::toggled, this, [this](bool on) { mSettings.options.onceOnly = on; });

    auto* buttons = new QHBoxLayout;
    auto* apply = ui::named<QPushButton>(QStringLiteral("Cmd_应用"), QStringLiteral("应用"), this);
    auto* enter = ui::named<QPushButton>(QStringLiteral("Cmd_确定"), QStringLiteral("确定"), this);
    buttons->addWidget(apply);
    buttons->addWidget(enter);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_应用_Click();
        refresh();
    });
    // The order matters: Cmd_确定_Click sets the flag that the close condition reads, so it has to
    // run before accept.
    connect(enter, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_确定_Click();
        refresh();
        accept();
    });
    // The store keeps a callback that holds this window's address, which the destructor must take
    // back.
    mSettings.resultShown = [this] { refresh(); };
    refresh();
}

// The store can outlive the window, and a test result arriving afterwards would otherwise call
// refresh on a destroyed object.
IrCompensationWindow::~IrCompensationWindow() { mSettings.resultShown = nullptr; }

// Copies from the store to the widgets only. Call it after anything that changes the options
// outside the widgets, or the window keeps showing old values.
void IrCompensationWindow::refresh()
{
    const IrOptions& o = mSettings.options;
    // Only the chosen button is set; the exclusive group clears its partner. The mode pair below
    // works the same way.
    ui::show(o.manualInput ? mManual : mAuto, true);
    mManualFrame->setEnabled(o.manualFrameEnabled());
    mTestFrame->setEnabled(o.testFrameEnabled());
    ui::show(mResistance, o.Text_手动输入溶液电阻);
    ui::show(mPotential, o.Text_测试电位);
    ui::show(mStep, o.Text_阶跃振幅);
    ui::show(mRatio, o.Text_补偿比率);
    mResult->setText(o.Label_测试结果);
    mDone->setText(o.Label_已补电阻);
    mLeft->setText(o.Label_未补电阻);
    ui::show(mOn, o.Check_开启补偿);
    ui::show(o.onceOnly ? mOnce : mEvery, true);
    mOnce->setEnabled(o.modeOptionsEnabled());
    mEvery->setEnabled(o.modeOptionsEnabled());
}

// Form_Activate withdraws the permission to close left by an earlier 确定, so each showing needs its
// own. The widgets are filled before the base class handles the event.
void IrCompensationWindow::showEvent(QShowEvent* event)
{
    mSettings.Form_Activate();
    refresh();
    QDialog::showEvent(event);
}

} // namespace kvn::app
