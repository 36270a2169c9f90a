#include "service/screens/impedance_calibration_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvn::service {

namespace {

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The button face, or the colour of a reference already calibrated.
void showDone(QPushButton* b, bool done)
{
    b->setStyleSheet(done ? QStringLiteral("background-color: rgb(128, 255, 255);") : QString());
}

} // namespace

HighSetWindow::HighSetWindow(ImpedanceCalibrationForms& forms, QWidget* parent) : QDialog(parent), mForms(forms)
{
    setObjectName(kHighSetWindow);
    setWindowTitle(QStringLiteral("阻抗基准设置"));
    auto* top = new QVBoxLayout(this);
    mSeries = named(new QCheckBox(QStringLiteral("D型串入100R。E型串入100R，如属20R及5R档再并入20R。"), this),
                    QStringLiteral("Check_串入100R"));
    top->addWidget(mSeries);
    auto* frame = named(new QGroupBox(QStringLiteral("阻抗基准"), this), QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    mUser = named(new QRadioButton(QStringLiteral("用户标校（磁盘文件）"), frame), QStringLiteral("Option_ImpeRefUser"));
    mDefault = named(new QRadioButton(QStringLiteral("出厂标校（仪器内部）"), frame),
                     QStringLiteral("Option_ImpeRefDefault"));
    options->addWidget(mUser);
    options->addWidget(mDefault);
    top->addWidget(frame);
    auto* calibrate = named(new QPushButton(QStringLiteral("制作文件： 阻抗基准_用户标校"), this),
                            QStringLiteral("Cmd_Calibrate131"));
    auto* kill = named(new QPushButton(QStringLiteral("删除文件： 阻抗基准_用户标校"), this),
                       QStringLiteral("Cmd_KillDiskRefTable"));
    auto* enter = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Cmd_Enter"));
    for (QPushButton* b : {calibrate, kill, enter})
        top->addWidget(b);

    connect(mSeries, &QCheckBox::toggled, this, [this](bool on) { mForms.Check_串入100R = on; });
    connect(mDefault, &QRadioButton::toggled, this, [this](bool on) { mForms.Option_ImpeRefDefault = on; });
    connect(calibrate, &QPushButton::clicked, this, [this] {
        mForms.Cmd_Calibrate131_Click();
        setProperty("Tag", mForms.highSetTag);
        hide();
    });
    connect(kill, &QPushButton::clicked, this, [this] { mForms.Cmd_KillDiskRefTable_Click(); });
    connect(enter, &QPushButton::clicked, this, [this] {
        mForms.Cmd_Enter_Click();
        hide();
    });
}

void HighSetWindow::showEvent(QShowEvent* event)
{
    mForms.FHighSet_Activate();
    (mForms.Option_ImpeRefDefault ? mDefault : mUser)->setChecked(true);
    mSeries->setChecked(mForms.Check_串入100R);
    QDialog::showEvent(event);
}

Calibrate131Window::Calibrate131Window(ImpedanceCalibrationForms& forms, QWidget* parent)
    : QDialog(parent), mForms(forms)
{
    setObjectName(kCalibrate131Window);
    setWindowTitle(QStringLiteral("交流阻抗标校"));
    auto* top = new QVBoxLayout(this);
    const char16_t* steps[][2] = {
        {u"Label2", u"操作方法："},
        {u"Label4", u"1.将电极电缆的“红色对电极”及“白色参比电极”一起连到“标准电阻”的一端。"},
        {u"Label1", u"2.将电极电缆的“绿色工作电极”连到“标准电阻”的另一端。"},
        {u"Label3", u"3.按 <标校1000欧姆> 按钮，开始标校1000欧姆电阻。"},
        {u"Label5", u"4.按 <标校100欧姆> 按钮，开始标校100欧姆电阻。"},
    };
    for (const auto& [name, text] : steps)
        top->addWidget(named(new QLabel(QString::fromUtf16(text), this), QString::fromUtf16(name)));
    // What the 1000 ohm run measures, shown only.
    auto* frame = named(new QGroupBox(QStringLiteral("1000欧姆"), this), QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    const char* values[][3] = {{"T(2)", "起始频率(Hz)", "150000"}, {"T(3)", "终止频率(Hz)", "10"},
                               {"T(4)", "交流振幅(V)", "0.01"}};
    for (const auto& [name, label, text] : values) {
        auto* box = named(new QLineEdit(QString::fromUtf8(text), frame), QString::fromUtf8(name));
        box->setReadOnly(true);
        form->addRow(QString::fromUtf8(label), box);
    }
    auto* range = named(new QComboBox(frame), QStringLiteral("Combo_AScale"));
    range->addItem(QStringLiteral("1e-04"));
    range->setEnabled(false);
    form->addRow(QStringLiteral("量程(A)"), range);
    top->addWidget(frame);

    const auto rows = calibButtonTable();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CalibButtonRow& row = rows[k];
        mRun[k] = named(new QPushButton(row.text(), this), row.objectName());
        top->addWidget(mRun[k]);
        const CalibReference reference = row.reference;
        connect(mRun[k], &QPushButton::clicked, this, [this, reference] {
            if (mForms.runButton(reference))
                answer(mForms.calibrateTag);
        });
    }
    auto* buttons = new QHBoxLayout;
    mRead = named(new QPushButton(QStringLiteral("读取EEPROM"), this), QStringLiteral("Cmd_ReadEEPROM"));
    auto* cancel = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Cmd_Cancel"));
    auto* help = named(new QPushButton(QStringLiteral("帮助"), this), QStringLiteral("Cmd_Help"));
    for (QPushButton* b : {mRead, cancel, help})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(mRead, &QPushButton::clicked, this, [this] {
        // The read waits on the instrument with events let run: nothing starts another.
        mRead->setEnabled(false);
        for (QPushButton* b : mRun)
            b->setEnabled(false);
        mForms.Cmd_ReadEEPROM_Click();
        mRead->setEnabled(true);
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        mForms.Cmd_Cancel_Click();
        answer(mForms.calibrateTag);
    });
    mForms.Calibrate131_Load();
}

void Calibrate131Window::answer(const QString& tag)
{
    setProperty("Tag", tag);
    hide();
}

void Calibrate131Window::refresh()
{
    mForms.RefreshCalibButtons();
    for (std::size_t k = 0; k < mRun.size(); ++k) {
        mRun[k]->setEnabled(mForms.looks[k].enabled);
        showDone(mRun[k], mForms.looks[k].done);
    }
}

void Calibrate131Window::showEvent(QShowEvent* event)
{
    // An answer of an earlier showing does not count for this one.
    mForms.calibrateTag.clear();
    setProperty("Tag", QString());
    refresh();
    QDialog::showEvent(event);
}

LoginWindow::LoginWindow(LoginForm& form, QWidget* parent) : QDialog(parent), mForm(form)
{
    setObjectName(kLoginWindow);
    setWindowTitle(QStringLiteral("密码"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(named(new QLabel(QStringLiteral("请输入密码："), this), QStringLiteral("lblLabels(1)")));
    mPassword = named(new QLineEdit(this), QStringLiteral("txtPassword"));
    mPassword->setEchoMode(QLineEdit::Password);
    top->addWidget(mPassword);
    auto* buttons = new QHBoxLayout;
    auto* ok = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("cmdOK"));
    auto* cancel = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(mPassword, &QLineEdit::textChanged, this, [this](const QString& t) { mForm.txtPassword = t; });
    connect(ok, &QPushButton::clicked, this, [this] {
        mForm.cmdOK_Click();
        setProperty("Tag", mForm.tag);
        hide();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { hide(); });
}

void LoginWindow::showEvent(QShowEvent* event)
{
    mForm.Form_Load();
    mPassword->clear();
    setProperty("Tag", mForm.tag);
    QDialog::showEvent(event);
}

} // namespace kvn::service
