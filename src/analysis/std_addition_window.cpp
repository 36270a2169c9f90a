/*
 * Builds the standard addition calculator's window and keeps its boxes in step with the model that
 * does the arithmetic. The calculate, clear and example buttons go through run, which reads the
 * inputs, calls the model and shows all boxes again. Focus changes take a shorter path that only
 * recolours the box entered.
 */
#include "analysis/std_addition_window.h"

#include "analysis/calculator_widgets.h"
#include "core/user_messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::analysis {

namespace {

// Needs a frame made by addFrame: the cast to QFormLayout is not checked.
QLineEdit* addBox(QGroupBox* frame, const QString& name, const QString& label)
{
    auto* form = static_cast<QFormLayout*>(frame->layout());
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(name);
    // Wide enough for a long negative number in exponent form, measured in the box's own font,
    // with a little room for the border.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000E-00")) + 12);
    form->addRow(label, edit);
    return edit;
}

QGroupBox* addFrame(QWidget* parent, QLayout* into, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    // Constructed with the frame as parent, the layout installs itself there and belongs to it;
    // addBox gets it back through layout().
    new QFormLayout(frame);
    into->addWidget(frame);
    return frame;
}

} // namespace

StdAdditionWindow::StdAdditionWindow(std::function<void(std::int32_t)> showHelpTopic, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FAdd"));
    setWindowTitle(QStringLiteral("标准加入法计算"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("请在白色框中输入参数，然后按<计算>"), this));

    auto* frames = new QHBoxLayout;
    top->addLayout(frames);
    QGroupBox* before = addFrame(this, frames, QStringLiteral("加标前被测物 "));
    // Inputs are stored by enum value, not by position on screen, because the loops below use the
    // same index for the model's boxes.
    mInputs[StdAddition::Vx] = addBox(before, QStringLiteral("Text_Vx"), QStringLiteral("体积 Vx："));
    mInputs[StdAddition::hx] = addBox(before, QStringLiteral("Text_hx"), QStringLiteral("峰高 hx："));
    // An output box: takeInputs does not read it, and refresh rewrites it. The same goes for Vm
    // and Cm.
    mCx = addBox(before, QStringLiteral("Text_Cx"), QStringLiteral("浓度 Cx："));
    QGroupBox* standard = addFrame(this, frames, QStringLiteral("标准样品"));
    mInputs[StdAddition::Vs] = addBox(standard, QStringLiteral("Text_Vs"), QStringLiteral("体积 Vs："));
    mInputs[StdAddition::Cs] = addBox(standard, QStringLiteral("Text_Cs"), QStringLiteral("浓度 Cs："));
    QGroupBox* after = addFrame(this, frames, QStringLiteral("加标后被测物"));
    mInputs[StdAddition::Hm] = addBox(after, QStringLiteral("Text_Hm"), QStringLiteral("峰高 Hm："));
    mVm = addBox(after, QStringLiteral("Text_Vm"), QStringLiteral("体积 Vm："));
    mCm = addBox(after, QStringLiteral("Text_Cm"), QStringLiteral("浓度 Cm："));

    auto* formulas = new QGroupBox(QStringLiteral("附：计算公式 "), this);
    auto* formulaLines = new QVBoxLayout(formulas);
    // Display text only; it has to be changed by hand together with the arithmetic in
    // Cmd_Calc_Click.
    for (const char16_t* f : {u"Vm = Vx + Vs", u"Cx = hx * Vs * Cs / ( Hm * Vm - hx * Vx )",
                              u"Cm = ( Vx * Cx + Vs * Cs ) / Vm"})
        formulaLines->addWidget(new QLabel(QString::fromUtf16(f), formulas));
    top->addWidget(formulas);

    mPrompt = new QLineEdit(this);
    mPrompt->setObjectName(QStringLiteral("Text_Prompt"));
    mPrompt->setReadOnly(true);
    top->addWidget(mPrompt);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    // The object names matter beyond styling: the model asks for focus by control name, for
    // example Cmd_Calc after loading the example.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button("Cmd_Calc", QStringLiteral("计算")), &QPushButton::clicked, this,
            [this] { run([this] { mModel.Cmd_Calc_Click(); }); });
    connect(button("Cmd_Clear", QStringLiteral("清除数据")), &QPushButton::clicked, this,
            [this] { run([this] { mModel.Cmd_Clear_Click(UserMessages::current()); }); });
    connect(button("Cmd_Example", QStringLiteral("察看例子")), &QPushButton::clicked, this,
            [this] { run([this] { mModel.Cmd_Example_Click(UserMessages::current()); }); });
    // The callback is moved into the lambda, so the constructor's parameter must not be used after
    // this. Calling an empty std::function would throw, hence the test.
    connect(button("Cmd_Help", QStringLiteral("帮助")), &QPushButton::clicked, this, [help = std::move(showHelpTopic)] {
        if (help)
            help(kStdAdditionHelpId);
    });
    // Hiding keeps the widgets and the model, so the entered values are still there if the same
    // window is shown again.
    connect(button("Cmd_Exit", QStringLiteral("返回")), &QPushButton::clicked, this, &QWidget::hide);

    // Only the colour is updated here. A full refresh would put back the model's texts from the
    // last button press and lose what has been typed since.
    auto* watcher = new FocusWatcher(this, [this](QObject* box) {
        for (int i = 0; i < StdAddition::InputCount; ++i)
            if (mInputs[i] == box) {
                mModel.GotFocus(static_cast<StdAddition::Input>(i));
                setTextColour(mInputs[i], mModel.inputs[i].color);
            }
    });
    for (QLineEdit* input : mInputs)
        watcher->watch(input);

    // Sets the opening prompt in the model, so it must precede the first refresh.
    mModel.Form_Load();
    refresh();
}

void StdAdditionWindow::takeInputs()
{
    for (int i = 0; i < StdAddition::InputCount; ++i)
        mModel.inputs[i].text = mInputs[i]->text();
}

// The inputs are taken first even for clear and example: if the user declines the question,
// refresh writes back the same text instead of an older one.
void StdAdditionWindow::run(const std::function<void()>& handler)
{
    takeInputs();
    handler();
    refresh();
}

void StdAdditionWindow::refresh()
{
    for (int i = 0; i < StdAddition::InputCount; ++i)
        showBox(mInputs[i], mModel.inputs[i]);
    mCx->setText(mModel.Text_Cx);
    mVm->setText(mModel.Text_Vm);
    mCm->setText(mModel.Text_Cm);
    showBox(mPrompt, mModel.Text_Prompt);
    takeFocusRequest(this, mModel.focus);
}

} // namespace kvn::analysis
