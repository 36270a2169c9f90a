/*
 * Builds two curve-mathematics windows in code and turns their clicks into calls on a form object
 * that does the work. The arithmetic window passes itself to its form as the user interface, so
 * the form reads the choices and operands back through widgets found by object name. The baseline
 * window instead hands its check-box states over as arguments. Both constructors create the
 * widgets first, then the form, then open it, because the widgets must exist by the time their
 * state is asked for. Both windows are deleted when they close.
 */
#include "app/math_forms_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kvn::app {

namespace {

// Object name of one element of a control array: entry("Option1", 3) gives "Option1(3)". Creation
// and lookup both go through here, so a control is found only if the two use the same array text.
QString entry(const char* array, int i) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(array)).arg(i); }

void placeTopMost(QWidget& form, QWidget* mainWindow, const char* name, const char* caption)
{
    form.setObjectName(QString::fromUtf8(name));
    form.setWindowTitle(QString::fromUtf8(caption));
    // Closing destroys the window together with its form object, so a plain pointer to it must not
    // be used after that.
    form.setAttribute(Qt::WA_DeleteOnClose);
    // Both positions include the window frame, so the two top-left corners coincide, title bars
    // included.
    form.move(mainWindow->frameGeometry().topLeft());
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ArithmeticWindow::ArithmeticWindow(QWidget* mainWindow, process::ProcessContext ctx)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint)
{
    placeTopMost(*this, mainWindow, "frm_显示数学运算", "数学运算");
    auto* column = new QVBoxLayout(this);
    auto* methods = new QGroupBox(QStringLiteral("数学方法"), this);
    auto* ml = new QGridLayout(methods);
    const auto captions = process::mathOpCaptions();
    // The loop index is the operation number: it goes into the object name, into optionClicked
    // and, by way of firstChecked, into the result of selectedOperation.
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        auto* o = new QRadioButton(QString::fromUtf16(captions[i]), methods);
        o->setObjectName(entry("Option1", i));
        ml->addWidget(o, i, 0);
        // mForm is still empty here; it is read only when a click arrives, after the constructor
        // has filled it.
        connect(o, &QRadioButton::clicked, this, [this, i] { mForm->optionClicked(i); });
        // An operation without an operand yields null and gets no text box, so its second column
        // stays empty.
        if (const char16_t* box = process::mathOperandBox(i)) {
            // Multiplying and dividing start at 1, the factor that changes nothing; the other
            // operands start at 0.
            auto* t = new QLineEdit(i == process::Multiply || i == process::Divide ? QStringLiteral(" 1")
                                                                                   : QStringLiteral(" 0"),
                                    methods);
            t->setObjectName(QString::fromUtf16(box));
            ml->addWidget(t, i, 1);
        }
    }
    column->addWidget(methods);
    // Radio buttons exclude one another within one parent, so this second group box keeps the
    // choice of X, Y or Z independent of the chosen operation.
    auto* targets = new QGroupBox(QStringLiteral("样点"), this);
    auto* tl = new QHBoxLayout(targets);
    const char* targetCaptions[] = {"X值", "Y值", "Z值"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(targetCaptions[i]), targets);
        o->setObjectName(entry("Option_样点XYZ值", i));
        tl->addWidget(o);
    }
    column->addWidget(targets);
    auto* row = new QHBoxLayout;
    QPushButton* run = button(this, QStringLiteral("Cmd_执行"), QStringLiteral("执行"));
    QPushButton* undo = button(this, QStringLiteral("Cmd_恢复"), QStringLiteral("恢复"));
    QPushButton* quit = button(this, QStringLiteral("cmd_退出"), QStringLiteral("退出"));
    for (QPushButton* b : {run, undo, quit})
        row->addWidget(b);
    column->addLayout(row);

    // The form receives this window as its interface, so it is made only once the options and
    // boxes can be found.
    mForm = std::make_unique<process::ArithmeticForm>(ctx, *this);
    mForm->open();
    connect(run, &QPushButton::clicked, this, [this] { mForm->execute(); });
    connect(undo, &QPushButton::clicked, this, [this] { mForm->restore(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

// Scans the names from 0 upwards and returns the first ticked index, or -1 when none is ticked. An
// index whose button does not exist is skipped.
int ArithmeticWindow::firstChecked(const QString& array, int count) const
{
    for (int i = 0; i < count; ++i)
        if (const auto* o = findChild<QRadioButton*>(entry(array.toUtf8().constData(), i)); o && o->isChecked())
            return i;
    return -1;
}

int ArithmeticWindow::selectedOperation() const { return firstChecked(QStringLiteral("Option1"), process::kMathOpCount); }
int ArithmeticWindow::selectedTarget() const { return firstChecked(QStringLiteral("Option_样点XYZ值"), 3); }

// An unknown box name gives an empty string, which the caller cannot tell from a box left empty.
QString ArithmeticWindow::text(const QString& box) const
{
    const auto* t = findChild<QLineEdit*>(box);
    return t ? t->text() : QString();
}

void ArithmeticWindow::setOptionColour(int op, Colour c)
{
    // Red sits in the lowest byte: 0x0000FF becomes rgb(255, 0, 0) and 0xFF0000 becomes rgb(0, 0,
    // 255).
    if (auto* o = findChild<QRadioButton*>(entry("Option1", op)))
        o->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3)").arg(c & 0xff).arg((c >> 8) & 0xff).arg((c >> 16) & 0xff));
}

void ArithmeticWindow::setBoxEnabled(const QString& box, bool on)
{
    if (auto* t = findChild<QLineEdit*>(box))
        t->setEnabled(on);
}

bool ArithmeticWindow::event(QEvent* event)
{
    // Setting the title and adding children deliver events here while the constructor still runs
    // and mForm is empty; the type test keeps those away from it. One opening can bring both a
    // show and an activation, so activate() may run twice.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        mForm->activate();
    return QWidget::event(event);
}

BaselineWindow::BaselineWindow(QWidget* mainWindow, const process::BaselineContext& ctx)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint)
{
    placeTopMost(*this, mainWindow, "frm_显示调整基线", "请点击调整");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* heads[] = {"左端", "整体", "右端"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c);
    // Rows 1-6 under the three ends; the turning buttons in the two rows below.
    for (const process::BaselineButton& b : process::baselineButtons()) {
        // The tens digit is the group, the units digit the place in it. Index 23 is group 2 and
        // lands in row 3, column 1; index 91 is group 9 and lands in row 8, column 1; another
        // group above 3 goes to row 7. In groups 1 to 3 a units digit of 0 would fall on the
        // heading row.
        const int group = b.index / 10;
        const int r = group <= 3 ? b.index % 10 : 7 + (group == 9 ? 1 : 0);
        const int c = group <= 3 ? group - 1 : b.index % 10;
        QPushButton* p = button(this, entry("Cmd_调", b.index), QString::fromUtf16(b.caption));
        grid->addWidget(p, r, c);
        // The index is copied into the handler because b refers to a list element that need not
        // outlive the loop.
        connect(p, &QPushButton::clicked, this, [this, i = b.index] { mForm->adjust(i); });
    }
    column->addLayout(grid);
    const char* boxes[][2] = {{"Check_基线", "显示基线"}, {"Check_原始曲线", "显示原始曲线"},
                              {"Check_校正后曲线", "显示校正后曲线"}};
    for (const auto& [name, caption] : boxes) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QString::fromUtf8(name));
        // Ticked before open() reads the boxes below. setChecked does not emit clicked, the signal
        // the handlers listen to.
        box->setChecked(true);
        column->addWidget(box);
    }
    auto* row = new QHBoxLayout;
    QPushButton* ok = button(this, QStringLiteral("Cmd_确定"), QStringLiteral("确定"));
    QPushButton* cancel = button(this, QStringLiteral("Cmd_放弃"), QStringLiteral("放弃"));
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);

    mForm = std::make_unique<process::BaselineForm>(ctx);
    mForm->open(ticked("Check_原始曲线"), ticked("Check_校正后曲线"));
    // The lookup relies on the names given in the table above; a renamed box would leave its
    // handler unconnected.
    connect(findChild<QCheckBox*>(QStringLiteral("Check_基线")), &QCheckBox::clicked, this,
            [this](bool on) { mForm->showLine(on); });
    // Either box reports both states, since setDisplay takes the pair.
    for (const char* name : {"Check_原始曲线", "Check_校正后曲线"})
        connect(findChild<QCheckBox*>(QString::fromUtf8(name)), &QCheckBox::clicked, this,
                [this] { mForm->setDisplay(ticked("Check_原始曲线"), ticked("Check_校正后曲线")); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // Confirming comes first, because close() leads to closeEvent, which ends the form.
        mForm->confirm();
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

bool BaselineWindow::ticked(const char* box) const
{
    const auto* b = findChild<QCheckBox*>(QString::fromUtf8(box));
    return b && b->isChecked();
}

void BaselineWindow::closeEvent(QCloseEvent* event)
{
    // The confirm button, the cancel button and the title bar all close through here, so end()
    // also follows a confirm. It must run before the window is deleted, as mForm goes with it.
    mForm->end();
    event->accept();
}

} // namespace kvn::app
