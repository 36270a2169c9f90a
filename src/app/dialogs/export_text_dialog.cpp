/*
 * Asks which columns and which range go into an exported text file. The constructor builds the
 * frames for all techniques, activate shows those that suit the current one, and options() gathers
 * the widgets' state into a TextExportOptions. showModal ties this together and returns true for
 * the confirm button, after which the caller reads options(). Ticks are not reset between
 * showings, so they keep the user's last setting.
 */
#include "app/dialogs/export_text_dialog.h"

#include "core/number_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvn::app {

namespace {

// Finds the box by object name at any depth. A name that matches no check box reads as unticked
// without any warning, so the names in options() must equal those given in the constructor. Boxes
// in hidden frames are read as well.
bool ticked(const QDialog& d, const char* name)
{
    const auto* b = d.findChild<QCheckBox*>(QString::fromUtf8(name));
    return b && b->isChecked();
}

// Installs the layout at once, because box() adds to the parent's layout and needs one to be
// there.
QGroupBox* frame(const char* name, const char* caption, QWidget* parent)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromUtf8(name));
    new QVBoxLayout(g);
    return g;
}

} // namespace

QCheckBox* ExportTextDialog::box(const char* name, const char* caption, bool on, QWidget* parent)
{
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setChecked(on);
    parent->layout()->addWidget(b);
    return b;
}

ExportTextDialog::ExportTextDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportTxt导出TXT"));
    setWindowTitle(QStringLiteral("导出文本文件"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    box("Check_文件头及序号", "文件头及序号", true, this);

    mSweep = frame("Frame_线性扫描", "线性扫描", this);
    box("Check_时间", "时间", false, mSweep);
    box("Check_电位", "电位", true, mSweep);
    box("Check_总电量及总能量", "总电量及总能量", false, mSweep);
    layout->addWidget(mSweep);

    mImpedance = frame("Frame_交流阻抗", "交流阻抗", this);
    box("Check_频率", "频率", true, mImpedance);
    box("Check_阻抗实部", "阻抗实部，阻抗虚部", true, mImpedance);
    box("Check_导纳实部", "导纳实部，导纳虚部", false, mImpedance);
    box("Check_阻抗模", "阻抗模", false, mImpedance);
    box("Check_辐角", "辐角", false, mImpedance);
    layout->addWidget(mImpedance);
    // Belongs to the dialog and not to the impedance frame, so activate has to show and hide it
    // separately.
    mPhaseSign = box("Check_交流阻抗Y轴符号取反", "Y轴符号取反", false, this);

    mCycling = frame("Frame_恒流限压循环快速充放电", "恒流限压循环快速充放电", this);
    const char* const modeCaptions[2] = {"导出测量数据", "导出每个循环的统计数据"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(modeCaptions[i]), mCycling);
        b->setObjectName(QStringLiteral("Option_导出模式"));
        // Both option buttons carry the same object name; the index, 1 or 2, tells them apart, and
        // the code reaches them through mMode.
        b->setProperty("index", i + 1);
        mCycling->layout()->addWidget(b);
        mMode[static_cast<std::size_t>(i)] = b;
        // The measured-data frame follows the option clicked and keeps that state.
        connect(b, &QRadioButton::clicked, this, [this, i] { mMeasured->setVisible(i == 0); });
    }
    // setChecked does not emit clicked, so the handler above stays quiet here. That matters
    // because mMeasured is created on the next line.
    mMode[0]->setChecked(true);
    mMeasured = frame("Frame_时间电压电流", "时间 电压 电流", mCycling);
    auto* numbers = new QFormLayout;
    mFirst = new QLineEdit(QStringLiteral("0"), mMeasured);
    mFirst->setObjectName(QStringLiteral("Text_起始样点号"));
    mLast = new QLineEdit(QStringLiteral("0"), mMeasured);
    mLast->setObjectName(QStringLiteral("Text_终止样点号"));
    numbers->addRow(QStringLiteral("起始样点号"), mFirst);
    numbers->addRow(QStringLiteral("终止样点号"), mLast);
    // The number rows go into the frame's own layout first, so they stand above the check boxes
    // added below.
    qobject_cast<QVBoxLayout*>(mMeasured->layout())->addLayout(numbers);
    box("Check_恒流限压快速循环充放电时间", "时间", true, mMeasured);
    QCheckBox* voltage = box("Check1", "电压", true, mMeasured); // the voltage is always written
    voltage->setEnabled(false);
    box("Check_恒流限压快速循环充放电电流", "电流", true, mMeasured);
    mCycling->layout()->addWidget(mMeasured);
    layout->addWidget(mCycling);

    mNoise = frame("Frame_电化学噪声", "电化学噪声", this);
    // Radio buttons exclude each other within one parent, so this pair is independent of the
    // export mode pair in the cycling frame.
    auto* timeCurve = new QRadioButton(QStringLiteral("时间曲线"), mNoise);
    timeCurve->setObjectName(QStringLiteral("Option_电化学噪声时间曲线"));
    timeCurve->setChecked(true);
    mNoise->layout()->addWidget(timeCurve);
    mSpectra = new QRadioButton(QStringLiteral("频谱"), mNoise);
    mSpectra->setObjectName(QStringLiteral("Option_电化学噪声频谱"));
    mNoise->layout()->addWidget(mSpectra);
    layout->addWidget(mNoise);

    auto* buttons = new QHBoxLayout;
    auto* enter = new QPushButton(QStringLiteral("确定"), this);
    enter->setObjectName(QStringLiteral("Command_Enter"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Command_Cancel"));
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(enter, &QPushButton::clicked, this, [this] { Command_Enter_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    mPhaseSign->hide();
}

// Hides all technique frames first, so nothing remains from the previous technique. Techniques 11
// to 13 get the sweep frame, 131 impedance with the sign box, 161 cycling and 212 noise; another
// number leaves just the header box.
void ExportTextDialog::activate(std::int32_t technic, std::int32_t plptwork)
{
    for (QWidget* w : {static_cast<QWidget*>(mSweep), static_cast<QWidget*>(mImpedance),
                       static_cast<QWidget*>(mPhaseSign), static_cast<QWidget*>(mNoise),
                       static_cast<QWidget*>(mCycling)})
        w->hide();
    if (technic >= 11 && technic <= 13)
        mSweep->show();
    if (technic == 131) {
        mImpedance->show();
        mPhaseSign->show();
    }
    if (technic == 161) {
        mCycling->show();
        mFirst->setText(QStringLiteral("0"));
        // Sample numbers count from 0, so the full range ends one below the count: 1200 points
        // give 0 to 1199.
        mLast->setText(plainNumberText(plptwork - 1));
    }
    if (technic == 212)
        mNoise->show();
    // Clears the answer of the last showing, so that an old "Ok" cannot pass for a new one.
    Tag.clear();
}

bool ExportTextDialog::showModal(std::int32_t technic, std::int32_t plptwork)
{
    activate(technic, plptwork);
    exec();
    return Tag == QStringLiteral("Ok");
}

// Can be called after the dialog has closed, since hidden widgets keep their state. The sample
// numbers are handed on as typed, without a check here.
TextExportOptions ExportTextDialog::options() const
{
    TextExportOptions o;
    o.Check_文件头及序号 = ticked(*this, "Check_文件头及序号");
    o.Check_时间 = ticked(*this, "Check_时间");
    o.Check_电位 = ticked(*this, "Check_电位");
    o.Check_总电量及总能量 = ticked(*this, "Check_总电量及总能量");
    o.Check_频率 = ticked(*this, "Check_频率");
    o.Check_阻抗实部 = ticked(*this, "Check_阻抗实部");
    o.Check_导纳实部 = ticked(*this, "Check_导纳实部");
    o.Check_阻抗模 = ticked(*this, "Check_阻抗模");
    o.Check_辐角 = ticked(*this, "Check_辐角");
    o.Check_交流阻抗Y轴符号取反 = ticked(*this, "Check_交流阻抗Y轴符号取反");
    // Unlike the boxes, the mode is not read from its radio buttons but from the value stored at
    // the last confirmation.
    o.gTxtExportMode = gTxtExportMode;
    o.Text_起始样点号 = mFirst->text();
    o.Text_终止样点号 = mLast->text();
    o.Check_恒流限压快速循环充放电时间 = ticked(*this, "Check_恒流限压快速循环充放电时间");
    o.Check_恒流限压快速循环充放电电流 = ticked(*this, "Check_恒流限压快速循环充放电电流");
    o.Option_电化学噪声频谱 = mSpectra->isChecked();
    return o;
}

void ExportTextDialog::Command_Enter_Click()
{
    Tag = QStringLiteral("Ok");
    // Stored as 1 for the measured data and 2 for the statistics per cycle, the same numbers as
    // the buttons' index property.
    gTxtExportMode = mMode[0]->isChecked() ? 1 : 2;
    hide();
    QDialog::accept();
}

// The cancel button, Esc and the close box all come through here, so showModal returns false for
// each of them.
void ExportTextDialog::reject()
{
    Tag = QStringLiteral("Cancel");
    QDialog::reject();
}

} // namespace kvn::app
