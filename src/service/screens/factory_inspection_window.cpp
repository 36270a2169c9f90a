#include "service/screens/factory_inspection_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn::service {

namespace {

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    return named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

QLineEdit* box(const char* name, const char* text, QWidget* parent)
{
    return named(new QLineEdit(QString::fromUtf8(text), parent), name);
}

} // namespace

FactoryInspectionWindow::FactoryInspectionWindow(FactoryInspectionForm& form, QWidget* parent)
    : QDialog(parent), mForm(form)
{
    setObjectName(kFactoryInspectionWindow);
    setWindowTitle(QStringLiteral("QC_出厂检验"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* modes = new QGroupBox(QStringLiteral("选择测试模式"), this);
    auto* modeRow = new QHBoxLayout(modes);
    mPotentiostatic = named(new QRadioButton(QStringLiteral("恒电位"), modes), "Option_Mode(0)");
    mGalvanostatic = named(new QRadioButton(QStringLiteral("恒电流"), modes), "Option_Mode(1)");
    modeRow->addWidget(mPotentiostatic);
    modeRow->addWidget(mGalvanostatic);
    layout->addWidget(modes);
    for (auto [option, index] : {std::pair{mPotentiostatic, 0}, std::pair{mGalvanostatic, 1}})
        connect(option, &QRadioButton::clicked, this, [this, index = index] {
            mForm.Option_Mode_Click(index);
            refresh();
        });

    mFrameE = named(new QGroupBox(QStringLiteral("恒电位测试"), this), "Frame_E");
    auto* e = new QFormLayout(mFrameE);
    auto* run = button("Cmd_ERun", "运行", mFrameE);
    auto* stop = button("Cmd_EStop", "停止", mFrameE);
    e->addRow(run, stop);
    e->addRow(button("Cmd_EPause", "暂停刷新", mFrameE));
    mAd = box("Text_Ad", "0", mFrameE);
    mAd->setReadOnly(true);
    e->addRow(QStringLiteral("检测电流(A)"), mAd);
    layout->addWidget(mFrameE);
    connect(run, &QPushButton::clicked, this, [this] {
        mForm.Cmd_ERun_Click();
        refresh();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        mForm.Cmd_EStop_Click();
        refresh();
    });

    // The galvanostatic test and the tools below are laid out without behaviour.
    mFrameI = named(new QGroupBox(QStringLiteral("恒电流测试"), this), "Frame_I");
    auto* i = new QFormLayout(mFrameI);
    i->addRow(button("Command6", "运行", mFrameI), button("Command4", "停止", mFrameI));
    i->addRow(button("Command8", "暂停刷新", mFrameI), button("Command5", "更新输出电流", mFrameI));
    i->addRow(QStringLiteral("设定电流(A)"), box("Text2", "0", mFrameI));
    i->addRow(QStringLiteral("检测电位(V)"), box("Text3", "0", mFrameI));
    layout->addWidget(mFrameI);

    auto* tools = new QFormLayout;
    mJOn = named(new QCheckBox(QStringLiteral("接通电极"), this), "Check_JOn");
    connect(mJOn, &QCheckBox::toggled, this, [this](bool on) { mForm.Check_JOn = on; });
    tools->addRow(mJOn);
    tools->addRow(button("Cmd_CalibrationAdZero", "校准A/D零点", this));
    tools->addRow(button("Cmd_TestWab", "测试数字电位器", this));
    tools->addRow(box("Text_WabAddress", "A0", this), box("Text_WabData", "Byte", this));
    tools->addRow(box("Text_In51Type", "Text1", this));
    tools->addRow(new QGroupBox(QStringLiteral("采样率(Hz)"), this));
    tools->addRow(new QGroupBox(QStringLiteral("电流量程(A)"), this));
    layout->addLayout(tools);

    auto* exit = button("Cmd_Exit", "返回", this);
    layout->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::hide);

    mForm.changed = [this] { refresh(); };
    refresh();
}

FactoryInspectionWindow::~FactoryInspectionWindow() { mForm.changed = nullptr; }

void FactoryInspectionWindow::refresh()
{
    {
        const QSignalBlocker a(mPotentiostatic), b(mGalvanostatic), c(mJOn);
        mPotentiostatic->setChecked(mForm.mode == 0);
        mGalvanostatic->setChecked(mForm.mode == 1);
        mJOn->setChecked(mForm.Check_JOn);
    }
    mFrameE->setEnabled(mForm.frameEEnabled());
    mFrameI->setEnabled(mForm.frameIEnabled());
    if (mAd->text() != mForm.Text_Ad)
        mAd->setText(mForm.Text_Ad);
}

} // namespace kvn::service
