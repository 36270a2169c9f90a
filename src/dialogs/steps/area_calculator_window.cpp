/*
 * Builds the Qt window around an AreaCalculator and keeps the two in step. User edits go from the
 * widgets into the calculator's public fields, button clicks call its methods, and the calculator
 * answers through onChanged, which redraws, and onHide, which closes the dialog.
 */
#include "dialogs/steps/area_calculator_window.h"

#include "dialogs/steps/corrosion_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::dialogs {

namespace {

// Sets the object name and returns the widget with its own type, so creation and naming fit in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

} // namespace

AreaCalculatorWindow::AreaCalculatorWindow(TechnicPara& para, QWidget* parent) : QDialog(parent), mCalc(para)
{
    setObjectName(kAreaCalculator);
    setWindowTitle(QStringLiteral("计算面积"));
    auto* top = new QVBoxLayout(this);
    auto* frame = named(new QGroupBox(QStringLiteral("圆柱电极"), this), "Frame_圆柱电极");
    auto* form = new QFormLayout(frame);
    mDiameter = named(new QLineEdit(frame), "Text_圆柱直径");
    mHeight = named(new QLineEdit(frame), "Text_圆柱高度");
    form->addRow(QStringLiteral("圆柱直径(cm)"), mDiameter);
    form->addRow(QStringLiteral("圆柱高度(cm)"), mHeight);
    mTop = named(new QCheckBox(QStringLiteral("包含上底面"), frame), "Check_包含上底面");
    mBottom = named(new QCheckBox(QStringLiteral("包含下底面"), frame), "Check_包含下底面");
    form->addRow(mTop);
    form->addRow(mBottom);
    mSide = named(new QLabel(frame), "Label_侧面积");
    mBase = named(new QLabel(frame), "Label_底面积");
    mTotal = named(new QLabel(frame), "Label_总有效面积");
    form->addRow(mSide);
    form->addRow(mBase);
    form->addRow(mTotal);
    top->addWidget(frame);
    auto* row = new QHBoxLayout;
    auto* compute = named(new QPushButton(QStringLiteral("计算"), this), "Cmd_计算");
    auto* ok = named(new QPushButton(QStringLiteral("确定"), this), "Cmd_确定");
    // Push buttons in a QDialog are auto-default, so Enter in a text box would otherwise press one
    // of them.
    compute->setAutoDefault(false);
    ok->setAutoDefault(false);
    row->addWidget(compute);
    row->addWidget(ok);
    top->addLayout(row);

    // The lambdas below refer to the member mCalc through this reference, and it lives as long as
    // the window.
    AreaCalculator& c = mCalc;
    // textEdited reports typing but not setText, so refresh does not feed its own text back into
    // the calculator.
    connect(mDiameter, &QLineEdit::textEdited, this, [&c](const QString& t) { c.Text_圆柱直径 = t; });
    connect(mHeight, &QLineEdit::textEdited, this, [&c](const QString& t) { c.Text_圆柱高度 = t; });
    connect(mTop, &QCheckBox::toggled, this, [&c](bool on) { c.Check_包含上底面 = on; });
    connect(mBottom, &QCheckBox::toggled, this, [&c](bool on) { c.Check_包含下底面 = on; });
    connect(compute, &QPushButton::clicked, this, [&c] { c.Cmd_计算_Click(); });
    connect(ok, &QPushButton::clicked, this, [&c] { c.Cmd_确定_Click(); });
    c.onChanged = [this] { refresh(); };
    c.onHide = [this] { accept(); };
    refresh();
}

// Copies the calculator's state into the widgets; it runs once at construction and after each
// computation.
void AreaCalculatorWindow::refresh()
{
    // Unchanged text is left alone because setText would move the cursor to the end and drop the
    // undo history.
    auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    show(mDiameter, mCalc.Text_圆柱直径);
    show(mHeight, mCalc.Text_圆柱高度);
    mTop->setChecked(mCalc.Check_包含上底面);
    mBottom->setChecked(mCalc.Check_包含下底面);
    mSide->setText(mCalc.Label_侧面积);
    mBase->setText(mCalc.Label_底面积);
    mTotal->setText(mCalc.Label_总有效面积);
}

} // namespace kvn::dialogs
