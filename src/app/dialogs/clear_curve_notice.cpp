/*
 * Asks before the curve on the screen is given up for new parameters. Continuing empties the curve
 * and redraws, while the cancel button, Esc and the close box all end in reject(). The answer
 * travels in Tag, which is set before the dialog closes because showModal returns it as soon as
 * exec ends.
 */
#include "app/dialogs/clear_curve_notice.h"

#include "technique/technic_para.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

ClearCurveNotice::ClearCurveNotice(std::function<void()> zoomScale, QWidget* parent)
    : QDialog(parent), mZoomScale(std::move(zoomScale))
{
    setObjectName(QStringLiteral("frm提示通知"));
    setWindowTitle(QStringLiteral("提示通知"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("本操作将清除现有屏幕曲线，是否继续？"), this);
    l1->setObjectName(QStringLiteral("L1"));
    auto* l2 = new QLabel(QStringLiteral("放弃操作，请按<取消>键。"), this);
    l2->setObjectName(QStringLiteral("L2"));
    layout->addWidget(l1);
    layout->addWidget(l2);

    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(QStringLiteral("继续 清除曲线 设定电化学参数"), this);
    go->setObjectName(QStringLiteral("Cmd_继续"));
    // Keeps Enter from settling on this button through Qt's auto-default choice.
    go->setAutoDefault(false);
    mCancel = new QPushButton(QStringLiteral("取消"), this);
    mCancel->setObjectName(QStringLiteral("Cmd_取消"));
    buttons->addWidget(go);
    buttons->addWidget(mCancel);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, [this] { Cmd_继续_Click(); });
    connect(mCancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString ClearCurveNotice::showModal()
{
    exec();
    return Tag;
}

void ClearCurveNotice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Enter right away draws back: clearing the curve takes a deliberate click.
    mCancel->setDefault(true);
    mCancel->setFocus();
}

void ClearCurveNotice::Cmd_继续_Click()
{
    // The count goes to zero before the zoom redraws, so the redraw finds no points. The sample
    // arrays themselves are not touched here.
    gTechnicPara.plptwork = 0;
    if (mZoomScale)
        mZoomScale();
    Tag = QStringLiteral("继续");
    QDialog::accept();
}

void ClearCurveNotice::reject()
{
    // Removes a "继续" left from an earlier showing, which would otherwise be returned as consent.
    Tag.clear();
    QDialog::reject();
}

} // namespace kvn::app
