#include "process/result_view_windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kvn::process {

namespace {

constexpr int kTwipsPerInch = 1440;

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ResultViewWindow::ResultViewWindow(QWidget* mainWindow, const QString& name, const QString& caption)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), mMainWindow(mainWindow)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void ResultViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mLoaded || event->spontaneous())
        return;
    mLoaded = true;
    if (mMainWindow) {
        const ViewOffset off = resultViewOffset(objectName());
        const int dpiX = mMainWindow->logicalDpiX(), dpiY = mMainWindow->logicalDpiY();
        const QPoint corner = mMainWindow->frameGeometry().topLeft();
        move(corner.x() + off.left * dpiX / kTwipsPerInch, corner.y() + off.top * dpiY / kTwipsPerInch);
    }
    load();
}

void ResultViewWindow::closeEvent(QCloseEvent* event)
{
    if (mLoaded) {
        mLoaded = false;
        unload();
    }
    event->accept();
}

void ResultViewWindow::closeView()
{
    if (mLoaded)
        close();
}

PulseDetectionWindow::PulseDetectionWindow(QWidget* mainWindow, std::int32_t technic, ResultViewBase base)
    : ResultViewWindow(mainWindow,
                       technic == 72 ? QStringLiteral("frm_显示072双差分脉冲电流检测")
                                     : QStringLiteral("frm_显示071差分脉冲电流检测"),
                       technic == 72 ? QStringLiteral("双差分脉冲") : QStringLiteral("差分脉冲")),
      mView(technic, base)
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("主曲线"), this);
    auto* fl = new QVBoxLayout(frame);
    const std::span<const PulseChoice> choices = pulseChoices(technic);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* o = new QRadioButton(QString::fromUtf16(choices[i].caption), frame);
        o->setObjectName(QStringLiteral("Option_选择主曲线(%1)").arg(i));
        fl->addWidget(o);
        mChoices.push_back(o);
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mView.Option_选择主曲线_Click(static_cast<int>(i));
        });
    }
    column->addWidget(frame);
    QPushButton* show = button(this, QStringLiteral("Cmd_显示叠加曲线"), QStringLiteral("显示叠加曲线"));
    QPushButton* clear = button(this, QStringLiteral("Cmd_清除叠加曲线"), QStringLiteral("清除叠加曲线"));
    column->addWidget(show);
    column->addWidget(clear);
    connect(show, &QPushButton::clicked, this, [this] { mView.Cmd_显示叠加曲线_Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { mView.Cmd_清除叠加曲线_Click(); });
}

void PulseDetectionWindow::load()
{
    // A view loaded anew starts with no choice made.
    for (QRadioButton* o : mChoices) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

SquareWaveWindow::SquareWaveWindow(QWidget* mainWindow, ResultViewBase base, std::function<bool()> e2Shown)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示031前置曲线后置曲线"), QStringLiteral("显示模式")),
      mView(base), mE2Shown(std::move(e2Shown))
{
    auto* column = new QVBoxLayout(this);
    QGroupBox* frames[2] = {new QGroupBox(QStringLiteral("第一工作电极"), this),
                            new QGroupBox(QStringLiteral("第二工作电极"), this)};
    frames[0]->setObjectName(QStringLiteral("Frame_第1工作电极"));
    frames[1]->setObjectName(QStringLiteral("Frame_第2工作电极"));
    QVBoxLayout* layouts[2] = {new QVBoxLayout(frames[0]), new QVBoxLayout(frames[1])};
    for (const SquareWaveButton& b : squareWaveButtons()) {
        QGroupBox* frame = frames[b.e2 ? 1 : 0];
        QPushButton* p = button(frame, QString::fromUtf16(b.name), QString::fromUtf16(b.caption));
        layouts[b.e2 ? 1 : 0]->addWidget(p);
        connect(p, &QPushButton::clicked, this, [this, &b] { mView.click(b); });
    }
    QPushButton* clear1 = button(frames[0], QStringLiteral("Cmd_清除E1叠加曲线"), QStringLiteral("清除叠加曲线"));
    QPushButton* clear2 = button(frames[1], QStringLiteral("Cmd_清除E2叠加曲线"), QStringLiteral("清除叠加曲线"));
    layouts[0]->addWidget(clear1);
    layouts[1]->addWidget(clear2);
    connect(clear1, &QPushButton::clicked, this, [this] { mView.Cmd_清除E1叠加曲线_Click(); });
    connect(clear2, &QPushButton::clicked, this, [this] { mView.Cmd_清除E2叠加曲线_Click(); });
    column->addWidget(frames[0]);
    column->addWidget(frames[1]);
    mE2Frame = frames[1];
}

void SquareWaveWindow::load()
{
    // Decided once a load: a later change of the E2 mode shows only at the next.
    mE2Frame->setVisible(mE2Shown && mE2Shown());
}

} // namespace kvn::process
