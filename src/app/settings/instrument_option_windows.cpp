#include "app/settings/instrument_option_windows.h"

#include "app/settings/window_util.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace kvn::app {

namespace {
QPushButton* button(QDialog* d, const QString& name, const QString& caption, QVBoxLayout* layout)
{
    auto* b = ui::named<QPushButton>(name, caption, d);
    layout->addWidget(b);
    return b;
}

QLabel* label(QDialog* d, const QString& text, QVBoxLayout* layout)
{
    auto* l = new QLabel(text, d);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
}
} // namespace

// ---- FEx ----

ExtenderWindow::ExtenderWindow(ExtenderSettings& settings, QWidget* parent)
    : ConfirmCloseDialog([&settings] { return settings.Form_QueryUnload(); }, parent), mSettings(settings)
{
    setObjectName(QStringLiteral("FEx"));
    setWindowTitle(QStringLiteral("扩展器设置"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mCheck = ui::named<QCheckBox>(QStringLiteral("Check_启用扩展器"), QStringLiteral("启用扩展器"), this);
    layout->addWidget(mCheck);
    mModel = ui::named<QLabel>(QStringLiteral("Label_型号"), mSettings.Label_型号, this);
    layout->addWidget(mModel);
    mHint1 = ui::named<QLabel>(QStringLiteral("Label_提示1"), QStringLiteral("扩展器已经启用。"), this);
    mHint2 = ui::named<QLabel>(QStringLiteral("Label_提示2"),
                               QStringLiteral("请注意：必须用扩展器的电极线与实验体系相连。"), this);
    layout->addWidget(mHint1);
    layout->addWidget(mHint2);
    auto* enter = button(this, QStringLiteral("Cmd_确定"), QStringLiteral("确定"), layout);
    connect(mCheck, &QCheckBox::toggled, this, [this](bool on) {
        mSettings.setExpander(on);
        refresh();
    });
    connect(enter, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_确定_Click();
        accept();
    });
    refresh();
}

void ExtenderWindow::refresh()
{
    ui::show(mCheck, mSettings.Check_启用扩展器);
    mModel->setText(mSettings.Label_型号);
    mHint1->setVisible(mSettings.Label_提示_Visible);
    mHint2->setVisible(mSettings.Label_提示_Visible);
}

void ExtenderWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mSettings.Form_Activate();
    refresh();
}

// ---- FAutoBak ----

AutoBackupWindow::AutoBackupWindow(AutoBackupSettings& settings, QWidget* parent)
    : ConfirmCloseDialog([&settings] { return settings.Form_QueryUnload(); }, parent), mSettings(settings)
{
    setObjectName(QStringLiteral("FAutoBak"));
    setWindowTitle(QStringLiteral("自动备份"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mCheck = ui::named<QCheckBox>(QStringLiteral("Check_启用自动备份"),
                                  QStringLiteral("启用自动备份（适于超长时间的测量）"), this);
    layout->addWidget(mCheck);
    label(this, QStringLiteral("自动备份间隔(60s--600s)"), layout);
    mInterval = ui::named<QLineEdit>(QStringLiteral("Text_自动备份间隔"), mSettings.Text_自动备份间隔, this);
    layout->addWidget(mInterval);
    auto* enter = button(this, QStringLiteral("Cmd_确定"), QStringLiteral("确定"), layout);
    connect(mCheck, &QCheckBox::toggled, this, [this](bool on) { mSettings.setAutoBackup(on); });
    connect(mInterval, &QLineEdit::textChanged, this, [this](const QString& text) {
        mSettings.setIntervalText(text);
        refresh();
    });
    connect(enter, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_确定_Click();
        accept();
    });
}

void AutoBackupWindow::refresh()
{
    ui::show(mCheck, mSettings.Check_启用自动备份);
    ui::show(mInterval, mSettings.Text_自动备份间隔);
}

void AutoBackupWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mSettings.Form_Activate();
    refresh();
}

// ---- floating ground ----

FloatGroundWindow::FloatGroundWindow(FloatGroundSettings& settings, QWidget* parent)
    : QDialog(parent), mSettings(settings)
{
    setObjectName(QStringLiteral("frm仪器浮地设置"));
    setWindowTitle(QStringLiteral("仪器浮地设置"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mFloating = ui::element<QRadioButton>(QStringLiteral("Option_浮地"), 1, QStringLiteral("仪器浮地"), this);
    mEarthed = ui::element<QRadioButton>(QStringLiteral("Option_浮地"), 0, QStringLiteral("仪器接地（软件启动时默认）"), this);
    layout->addWidget(mFloating);
    layout->addWidget(mEarthed);
    label(this, QStringLiteral("注释："), layout);
    label(this, QStringLiteral("仪器浮地：仪器内部地与大地悬浮。抗干扰能力较弱，但允许辅助电极或工作电极与大地连接。"), layout);
    label(this, QStringLiteral("仪器接地：仪器内部地与大地连接。抗干扰能力较强，但不允许辅助电极、参比电极、工作电极等与大地连接。"),
          layout);
    auto* back = button(this, QStringLiteral("Command1"), QStringLiteral("返回主界面"), layout);
    connect(mFloating, &QRadioButton::toggled, this, [this](bool on) { mSettings.selectFloating(on); });
    connect(back, &QPushButton::clicked, this, [this] { accept(); });
}

void FloatGroundWindow::refresh() { ui::show(mSettings.floating() ? mFloating : mEarthed, true); }

void FloatGroundWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

// ---- high cell voltage ----

CellVoltageWindow::CellVoltageWindow(CellVoltageSettings& settings, QWidget* parent)
    : QDialog(parent), mSettings(settings)
{
    setObjectName(QStringLiteral("frm仪器槽压设置"));
    setWindowTitle(QStringLiteral("仪器槽压设置"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mCheck = ui::named<QCheckBox>(QStringLiteral("Check_启用高槽压"), QStringLiteral("启用高槽压"), this);
    layout->addWidget(mCheck);
    label(this, QStringLiteral("启用高槽压后，请注意："), layout);
    label(this, QStringLiteral("1. 运行中，严禁断开参比电极！"), layout);
    label(this, QStringLiteral("2. 运行中，严禁工作电极触碰对电极！"), layout);
    auto* back = button(this, QStringLiteral("Cmd_退出"), QStringLiteral("返回"), layout);
    connect(mCheck, &QCheckBox::toggled, this, [this](bool on) { mSettings.setHighCellVoltage(on); });
    connect(back, &QPushButton::clicked, this, [this] { accept(); });
}

void CellVoltageWindow::refresh() { ui::show(mCheck, mSettings.Check_启用高槽压()); }

void CellVoltageWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

} // namespace kvn::app
