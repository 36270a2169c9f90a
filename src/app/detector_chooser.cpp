/*
 * Offers three detection steps as buttons and reports the pick by writing 1, 2 or 3 into a
 * variable of the caller. The dialog keeps a reference to that variable, which must outlive it.
 */
#include "app/detector_chooser.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

DetectorChooser::DetectorChooser(std::int32_t& choice, QWidget* parent)
    : QDialog(parent), mChoice(choice)
{
    setObjectName(QStringLiteral("frm设定多功能检测器实验"));
    setWindowTitle(QStringLiteral("设定多功能检测器实验"));
    auto* layout = new QVBoxLayout(this);
    auto* about = new QGroupBox(QStringLiteral("说明"), this);
    about->setObjectName(QStringLiteral("Frame_说明"));
    auto* text = new QLabel(QStringLiteral("多功能检测分三步进行：\n"
                                           "第一步  线性扫描伏安法，找出检测电位；\n"
                                           "第二步  恒电位电解，记录It曲线；\n"
                                           "第三步  标准加入法计算含量。"),
                            about);
    (new QVBoxLayout(about))->addWidget(text);
    layout->addWidget(about);
    const struct {
        const char* name;
        const char* caption;
        std::int32_t value;
    } buttons[] = {
        {"Cmd_线性扫描伏安法", "线性扫描伏安法", 1},
        {"Cmd_恒电位电解It曲线", "恒电位电解It曲线", 2},
        {"Cmd_标准加入法计算", "标准加入法计算", 3},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        // Copied for the lambda, since the buttons table ends with the constructor and clicks come
        // later.
        const std::int32_t value = b.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            // Written before hide(), which ends a running exec(). The dialog's result code is not
            // set to accepted, so the caller must go by the choice; closing without a click leaves
            // it unchanged.
            mChoice = value;
            hide();
        });
        layout->addWidget(button);
    }
}

} // namespace kvn::app
