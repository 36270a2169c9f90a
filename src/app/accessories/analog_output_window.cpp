/*
 * Builds the dialog that sets one output voltage or runs a scan, and keeps its boxes in step with
 * an AnalogOutput it refers to but does not own. The boxes are copied into that object just before
 * a handler that uses them runs, and its texts are copied back whenever it calls onFieldsChanged.
 */
#include "app/accessories/analog_output_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

namespace {

// Returns a pointer for access only: the edit belongs to its Qt parent and is deleted with it.
QLineEdit* addField(QWidget* parent, QFormLayout* form, const QString& name, const QString& label)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

} // namespace

AnalogOutputWindow::AnalogOutputWindow(accessories::AnalogOutput& output, QWidget* parent)
    : QDialog(parent), mOutput(output)
{
    setObjectName(QStringLiteral("frm_输出模拟电压"));
    setWindowTitle(QStringLiteral("输出模拟电压"));
    auto* top = new QVBoxLayout(this);

    auto* direct = new QGroupBox(QStringLiteral("直接输出"), this);
    auto* directForm = new QFormLayout(direct);
    mVctl = addField(direct, directForm, QStringLiteral("Text_Vctl"), QStringLiteral("模拟电压(V)"));
    auto* run = new QPushButton(QStringLiteral("执行"), direct);
    run->setObjectName(QStringLiteral("Cmd_执行"));
    directForm->addRow(run);
    top->addWidget(direct);

    auto* scan = new QGroupBox(QStringLiteral("扫描"), this);
    auto* scanForm = new QFormLayout(scan);
    mStart = addField(scan, scanForm, QStringLiteral("Text_起始电压"), QStringLiteral("起始电压(V)"));
    mHigh = addField(scan, scanForm, QStringLiteral("Text_高电压"), QStringLiteral("高电压(V)"));
    mLow = addField(scan, scanForm, QStringLiteral("Text_低电压"), QStringLiteral("低电压(V)"));
    mPeriod = addField(scan, scanForm, QStringLiteral("Text_循环周期"), QStringLiteral("循环周期(S)"));
    mIncrement = new QLabel(scan);
    mIncrement->setObjectName(QStringLiteral("Label_电压增量"));
    scanForm->addRow(mIncrement);
    top->addWidget(scan);

    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("运行"), this);
    start->setObjectName(QStringLiteral("Cmd_运行"));
    auto* stop = new QPushButton(QStringLiteral("停止"), this);
    stop->setObjectName(QStringLiteral("Cmd_停止"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Cmd_退出"));
    buttons->addWidget(start);
    buttons->addWidget(stop);
    buttons->addWidget(quit);
    top->addLayout(buttons);

    // takeFields has to come first, because the handler takes no arguments and the object
    // otherwise still holds the texts of the last copy.
    connect(run, &QPushButton::clicked, this, [this] {
        takeFields();
        mOutput.Cmd_执行_Click();
    });
    connect(start, &QPushButton::clicked, this, [this] {
        takeFields();
        mOutput.Cmd_运行_Click();
    });
    connect(stop, &QPushButton::clicked, this, [this] { mOutput.Cmd_停止_Click(); });
    // Hiding keeps the widgets and their texts, and sends nothing to the output.
    connect(quit, &QPushButton::clicked, this, &QDialog::hide);

    mOutput.onFieldsChanged = [this] { refresh(); };
    // Setting the callback does not call it, so the first fill is done here.
    refresh();
}

// The texts are handed over as typed, without parsing or a range check. The increment label is
// left out since it is only shown.
void AnalogOutputWindow::takeFields()
{
    mOutput.Text_Vctl = mVctl->text();
    mOutput.Text_起始电压 = mStart->text();
    mOutput.Text_高电压 = mHigh->text();
    mOutput.Text_低电压 = mLow->text();
    mOutput.Text_循环周期 = mPeriod->text();
}

// Overwrites all five boxes, so text typed since the last takeFields is lost when the object
// reports a change.
void AnalogOutputWindow::refresh()
{
    mVctl->setText(mOutput.Text_Vctl);
    mStart->setText(mOutput.Text_起始电压);
    mHigh->setText(mOutput.Text_高电压);
    mLow->setText(mOutput.Text_低电压);
    mPeriod->setText(mOutput.Text_循环周期);
    mIncrement->setText(mOutput.Label_电压增量);
}

} // namespace kvn::app
