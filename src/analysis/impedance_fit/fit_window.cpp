/*
 * Lets the user choose a circuit model, estimate and fit its elements, step single values by hand
 * and see the outcome. The state lives in the ImpedanceFit passed in; the text boxes are filled
 * from it and read back only for a manual step. Changes to the values end in one shared redraw
 * that applies them, makes the curve, refreshes the texts and calls the host. The fit runs inside
 * the button's click handler and window events are handled during its redraws, so a stop or a
 * close works by changing flags.
 */
#include "analysis/impedance_fit/fit_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn::analysis::impedance_fit {

namespace {

QString indexed(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(k); }

// Model numbers the window looks up in the catalogue at load.
constexpr std::int32_t kHighestModel = 100;
// QBColor(12), light red.
const QColor kBarColour(0xFF, 0x00, 0x00);
constexpr double kScale = 100;

} // namespace

FitProgress::FitProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P进程计"));
    setMinimumHeight(16);
}

void FitProgress::Cls()
{
    mExtent = -1;
    repaint();
}

void FitProgress::bar(double x)
{
    mExtent = x;
    repaint();
}

void FitProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // An extent of 45 in a widget 200 pixels wide fills 90 of them. Values above 100 fill the
    // whole width, and 0 or less leaves it white.
    if (mExtent > 0)
        p.fillRect(QRectF(0, 0, width() * std::min(mExtent, kScale) / kScale, height()), kBarColour);
}

namespace {

} // namespace

// The fit is held by reference and must outlive the window. Qt::Window makes this a top-level
// window even with a parent; the child widgets belong to their Qt parents, so the raw pointers are
// not deleted here.
ImpedanceFitWindow::ImpedanceFitWindow(ImpedanceFit& fit, FitWindowHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), mFit(fit), mHost(std::move(host))
{
    setObjectName(QStringLiteral("Frm阻抗拟合"));
    setWindowTitle(QStringLiteral("阻抗拟合"));
    auto* top = new QHBoxLayout(this);

    mModelFrame = new QGroupBox(QStringLiteral("模型"), this);
    mModelFrame->setObjectName(QStringLiteral("Frame_模型"));
    auto* models = new QVBoxLayout(mModelFrame);
    // Slot 0 of the arrays stays unused so that indexes match the numbers in the object names.
    // Form_Load replaces these captions with the catalogue's texts.
    for (int j = 1; j <= kMaxElements; ++j) {
        auto* o = new QRadioButton(j <= 4 ? QStringLiteral("R(C(R(QRW)))") : j == 5 ? QStringLiteral("R") : QString(),
                                   mModelFrame);
        o->setObjectName(indexed("Option_模型", j));
        o->setVisible(j <= 5);
        models->addWidget(o);
        mOptions[static_cast<std::size_t>(j)] = o;
        // Choosing a button also sends toggled(false) from the one it replaces; only the button
        // turning on may load a model.
        connect(o, &QRadioButton::toggled, this, [this, j](bool on) {
            if (on)
                Option_模型_Click(j);
        });
    }
    models->addStretch();
    top->addWidget(mModelFrame);

    // The exponents (Frame2) and the values (Frame1), a row per element with its steps.
    auto elementFrame = [this, top](const char* frameName, const QString& caption, const char* label,
                                    const char* labelPrefix, const char* boxName, const QString& initial,
                                    const char* plusName, const char* minusName,
                                    std::array<QLineEdit*, kMaxElements + 1>& boxes, bool exponents) {
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(QString::fromUtf8(frameName));
        auto* grid = new QGridLayout(frame);
        for (int k = 1; k <= kMaxElements; ++k) {
            auto* l = new QLabel(QString::fromUtf8(labelPrefix) + QString::number(k), frame);
            l->setObjectName(indexed(label, k));
            auto* box = new QLineEdit(initial, frame);
            box->setObjectName(indexed(boxName, k));
            auto* plus = new QPushButton(QStringLiteral("+"), frame);
            plus->setObjectName(indexed(plusName, k));
            auto* minus = new QPushButton(QStringLiteral("-"), frame);
            minus->setObjectName(indexed(minusName, k));
            for (QPushButton* b : {plus, minus})
                b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 16);
            grid->addWidget(l, k, 0);
            grid->addWidget(box, k, 1);
            grid->addWidget(plus, k, 2);
            grid->addWidget(minus, k, 3);
            boxes[static_cast<std::size_t>(k)] = box;
            connect(plus, &QPushButton::clicked, this,
                    [this, k, exponents] { exponents ? stepExponent(k, true) : stepValue(k, true); });
            connect(minus, &QPushButton::clicked, this,
                    [this, k, exponents] { exponents ? stepExponent(k, false) : stepValue(k, false); });
        }
        top->addWidget(frame);
    };
    elementFrame("Frame2", QStringLiteral("N"), "Label2", "n", "Text_N", QStringLiteral("Text1"), "Cmd_Np", "Cmd_Nm",
                 mTextN, true);
    elementFrame("Frame1", QStringLiteral("Y"), "Label1", "Y", "Text_Y", QStringLiteral("0.001"), "Cmd_Yp", "Cmd_Ym",
                 mTextY, false);

    auto* right = new QVBoxLayout;
    auto* init = new QPushButton(QStringLiteral("初始化"), this);
    init->setObjectName(QStringLiteral("Cmd_初始化"));
    connect(init, &QPushButton::clicked, this, [this] { Cmd_初始化_Click(); });
    right->addWidget(init);
    mFitButton = new QPushButton(QStringLiteral("拟合"), this);
    mFitButton->setObjectName(QStringLiteral("Cmd_拟合运算"));
    connect(mFitButton, &QPushButton::clicked, this, [this] { Cmd_拟合运算_Click(); });
    right->addWidget(mFitButton);
    auto* stop = new QPushButton(QStringLiteral("停止"), this);
    stop->setObjectName(QStringLiteral("Cmd_停止"));
    connect(stop, &QPushButton::clicked, this, [this] { Cmd_停止_Click(); });
    right->addWidget(stop);
    // "绘模型" does nothing visible.
    auto* drawModel = new QPushButton(QStringLiteral("绘模型"), this);
    drawModel->setObjectName(QStringLiteral("Cmd_绘模型"));
    right->addWidget(drawModel);
    mResult = new QPlainTextEdit(QStringLiteral("拟合结果"), this);
    mResult->setObjectName(QStringLiteral("Text_拟合结果"));
    right->addWidget(mResult, 1);
    mProgress = new FitProgress(this);
    right->addWidget(mProgress);
    top->addLayout(right, 1);
}

void ImpedanceFitWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restored from the task bar it is the same window; opened again it loads anew.
    if (!event->spontaneous())
        Form_Load();
}

void ImpedanceFitWindow::closeEvent(QCloseEvent* event)
{
    // The base handler comes first so that a close which is not accepted leaves the fit and the
    // host untouched.
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A fit running under the window ends with the pass in hand, as after "停止".
    mLoaded = false;
    mFit.mFitRun = false;
    if (mHost.unloaded)
        mHost.unloaded();
}

void ImpedanceFitWindow::Form_Load()
{
    mLoaded = true;
    mFit.ResetFactors();
    mModelOf.fill(0);
    int j = 0;
    // The circuit text is read from what FitModel has just set, so the call must precede the read.
    // Numbers without a text take no option: if only 1, 2 and 11 had texts, they would fill
    // options 1 to 3, and mModelOf(3) would be 11.
    for (std::int32_t number = 0; number <= kHighestModel; ++number) {
        mFit.FitModel(number, 0);
        const QString description = mFit.circuit.gCircuitText();
        if (description.isEmpty() || j == kMaxElements)
            continue;
        ++j;
        option(j)->setText(description);
        option(j)->setVisible(true);
        mModelOf[static_cast<std::size_t>(j)] = number;
    }
    {
        // Whether setChecked sends toggled depends on whether the option was already on. With the
        // signal blocked, the direct call below loads the model exactly once, and it also replaces
        // the circuit left by the scan.
        const QSignalBlocker quiet(option(1));
        option(1)->setChecked(true);
    }
    Option_模型_Click(1);
}

void ImpedanceFitWindow::Option_模型_Click(int j)
{
    mFit.mModelNo = mModelOfOption(j);
    mFit.FitModel(mFit.mModelNo, 0);
    mModelFrame->setTitle(QStringLiteral("模型") + QString::number(mFit.mModelNo) + QStringLiteral("：") +
                          mFit.circuit.gCircuitText());
}

void ImpedanceFitWindow::Cmd_初始化_Click()
{
    mFit.ResetFactors();
    mFit.circuit.countElements();
    // A refusal returns before the redraw, so the boxes and the curve on show stay as they were.
    if (!mFit.FitModel(mFit.mModelNo, 1)) {
        mFit.mFitRun = false;
        return;
    }
    执行阻抗拟合并显示();
    // This line may follow a close handled during the redraw, so mFitRun alone does not tell that
    // the window is still open; the fit therefore tests mLoaded too.
    mFit.mFitRun = true;
}

void ImpedanceFitWindow::Cmd_拟合运算_Click()
{
    mProgress->Cls();
    // Since events run during the redraws, a second click could otherwise start a fit inside the
    // running one, or another option could change the model under it. There is no early return, so
    // both are enabled again after a refusal or a stop.
    mFitButton->setEnabled(false);
    mModelFrame->setEnabled(false);
    Cmd_初始化_Click();
    // A refused estimate leaves nothing to fit from; a window closed meanwhile, no fit.
    if (mLoaded && mFit.mFitRun)
        mFit.FitModel(mFit.mModelNo, 2, [this](std::int32_t pass) { refreshPass(pass); });
    mFitButton->setEnabled(true);
    mModelFrame->setEnabled(true);
}

void ImpedanceFitWindow::Cmd_停止_Click() { mFit.mFitRun = false; }

void ImpedanceFitWindow::refreshPass(std::int32_t pass)
{
    // The window's events run inside the graph's repaint; it may be closed on return.
    执行阻抗拟合并显示();
    // Pass 5 of 20 moves the bar to 5 * 100 / 20 = 25.
    if (mLoaded)
        mProgress->bar(pass * kScale / kLastPass);
}

// The values must be applied before the curve is made from them. Boxes and result text are
// refreshed in either case, but the host is called only when a curve was made.
void ImpedanceFitWindow::执行阻抗拟合并显示()
{
    mFit.ApplyElementValues();
    const bool made = 制作拟合曲线();
    ShowElementValues();
    显示拟合结果();
    if (made && mHost.显示拟合阻抗谱)
        mHost.显示拟合阻抗谱();
}

void ImpedanceFitWindow::显示拟合结果() { mResult->setPlainText(mFit.resultText()); }

bool ImpedanceFitWindow::制作拟合曲线() { return mFit.制作拟合曲线(); }

void ImpedanceFitWindow::ShowElementValues()
{
    const auto n = mFit.exponentTexts(), y = mFit.valueTexts();
    for (std::size_t k = 1; k <= kMaxElements; ++k) {
        mTextN[k]->setText(n[k]);
        mTextY[k]->setText(y[k]);
    }
}

// The step is given the text now in the box, including anything typed there. If it returns false,
// nothing is redrawn and the box keeps that text.
void ImpedanceFitWindow::stepExponent(int k, bool up)
{
    if (mFit.stepExponent(k, mTextN[static_cast<std::size_t>(k)]->text(), up))
        执行阻抗拟合并显示();
}

void ImpedanceFitWindow::stepValue(int k, bool up)
{
    if (mFit.stepValue(k, mTextY[static_cast<std::size_t>(k)]->text(), up))
        执行阻抗拟合并显示();
}

} // namespace kvn::analysis::impedance_fit
