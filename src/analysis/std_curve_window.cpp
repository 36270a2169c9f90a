/*
 * Builds the calculator's widgets and keeps them in step with a StdCurve model that does all the
 * computing. Button clicks that act on the model pass through run(), which copies the boxes into
 * the model, calls the handler and shows the model again. Showing or activating the window refits
 * by the same path. mHandlerDepth and mBackFromOwnDialog tell a return from the window's own
 * dialogs apart from a return from elsewhere, so that a result just drawn is not wiped.
 */
#include "analysis/std_curve_window.h"

#include "analysis/calculator_widgets.h"
#include "core/user_messages.h"
#include "view/plot_picture.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::analysis {

namespace {

QLineEdit* indexedBox(QWidget* parent, const QString& name, int index, const QString& text = QString())
{
    auto* edit = new QLineEdit(text, parent);
    // The name has the form "Text_C(0)", the same form the model uses when it asks for the focus,
    // so the two must stay alike.
    edit->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
    edit->setProperty("index", index);
    return edit;
}

QLineEdit* header(QWidget* parent, const QString& name, int index, const QString& text)
{
    QLineEdit* edit = indexedBox(parent, name, index, text);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(text) + 12);
    edit->setReadOnly(true);
    // Labels are line edits too; without focus they stay out of the tab order between the entries.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

StdCurveWindow::StdCurveWindow(std::function<void(std::int32_t)> showHelpTopic, const QString& dataFolder,
                               QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FStd1"));
    setWindowTitle(QStringLiteral("标准曲线法计算"));
    auto* top = new QHBoxLayout(this);

    auto* curve = new QGroupBox(QStringLiteral("标准曲线"), this);
    auto* curveLines = new QVBoxLayout(curve);
    top->addWidget(curve);

    // The entry grid: row labels and column headers outside the frame that locks the entries.
    auto* table = new QHBoxLayout;
    curveLines->addLayout(table);
    auto* labels = new QVBoxLayout;
    // Labels outside the rows use index 8 or 9, clear of the entries 0 to 7, so no two boxes share
    // a name.
    labels->addWidget(header(curve, QStringLiteral("Text_Xu"), 8, QStringLiteral(" 数据点 ")));
    // Index 0 ("   h") is the bottom label, so that the rows read a to h from the top as the
    // plot letters its points.
    for (int i = kStdRows - 1; i >= 0; --i)
        labels->addWidget(header(curve, QStringLiteral("Text_Xu"), i,
                                 QStringLiteral("   ") + QChar(u'h' - i)));
    table->addLayout(labels);
    // The entry boxes are children of this frame, so enabling or disabling it switches all of them
    // at once.
    mFrame = new QFrame(curve);
    mFrame->setObjectName(QStringLiteral("Frame_Enable"));
    static_cast<QFrame*>(mFrame)->setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(mFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(header(mFrame, QStringLiteral("Text_C"), 9, QStringLiteral("      浓度 C")), 0, 0);
    grid->addWidget(header(mFrame, QStringLiteral("Text_P"), 9, QStringLiteral("     峰高 ip")), 0, 1);
    const int entryWidth = fontMetrics().horizontalAdvance(QStringLiteral("0.000000E-00")) + 16;
    for (int i = 0; i < kStdRows; ++i) {
        mC[i] = indexedBox(mFrame, QStringLiteral("Text_C"), i);
        mP[i] = indexedBox(mFrame, QStringLiteral("Text_P"), i);
        mC[i]->setMinimumWidth(entryWidth);
        mP[i]->setMinimumWidth(entryWidth);
        // Grid row 0 holds the column headers, so entry i goes to row i + 1.
        grid->addWidget(mC[i], i + 1, 0);
        grid->addWidget(mP[i], i + 1, 1);
    }
    table->addWidget(mFrame);

    auto* fileButtons = new QGridLayout;
    curveLines->addLayout(fileButtons);
    auto button = [this](QGridLayout* into, int row, int column, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        into->addWidget(b, row, column);
        return b;
    };
    QPushButton* modify = button(fileButtons, 0, 0, "Cmd_Modify", QStringLiteral("填写数据"));
    mMake = button(fileButtons, 0, 1, "Cmd_Make", QStringLiteral("拟合曲线"));
    mSave = button(fileButtons, 1, 0, "Cmd_StdSave", QStringLiteral("存储文件"));
    QPushButton* read = button(fileButtons, 1, 1, "Cmd_StdRead", QStringLiteral("打开文件"));
    QPushButton* clear = button(fileButtons, 2, 0, "Cmd_Clear", QStringLiteral("清除数据"));
    QPushButton* example = button(fileButtons, 2, 1, "Cmd_Example", QStringLiteral("察看例子"));

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    mResult = new QLineEdit(this);
    mResult->setObjectName(QStringLiteral("Text_Result"));
    mResult->setReadOnly(true);
    right->addWidget(mResult);
    mResult->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 72);
    auto* picture = new PlotPicture(mModel.PStd, this);
    picture->setObjectName(QStringLiteral("PStd"));
    picture->setFixedSize(mModel.PStd.pixelWidth(), mModel.PStd.pixelHeight());
    right->addWidget(picture);

    auto* calc = new QGroupBox(QStringLiteral("计算"), this);
    auto* calcGrid = new QGridLayout(calc);
    calcGrid->addWidget(new QLabel(QStringLiteral("请输入峰高数据，然后按<计算>"), calc), 0, 0, 1, 2);
    calcGrid->addWidget(new QLabel(QStringLiteral("被测物峰高："), calc), 1, 0);
    mPInput = new QLineEdit(calc);
    mPInput->setObjectName(QStringLiteral("Text_PInput"));
    calcGrid->addWidget(mPInput, 1, 1);
    calcGrid->addWidget(new QLabel(QStringLiteral("被测物浓度："), calc), 2, 0);
    mCOutput = new QLineEdit(calc);
    mCOutput->setObjectName(QStringLiteral("Text_COutput"));
    calcGrid->addWidget(mCOutput, 2, 1);
    right->addWidget(calc);
    auto* actions = new QGridLayout;
    right->addLayout(actions);
    QPushButton* calculate = button(actions, 0, 0, "Cmd_Calc", QStringLiteral("计算"));
    QPushButton* help = button(actions, 0, 1, "Cmd_Help", QStringLiteral("帮助"));
    QPushButton* exit = button(actions, 0, 2, "Cmd_Exit", QStringLiteral("返回"));

    // Buttons that work on the model are connected through this helper. Help and exit are
    // connected directly, as they neither read nor change the boxes.
    auto on = [this](QPushButton* b, std::function<void()> handler) {
        connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] { run(handler); });
    };
    on(modify, [this] { mModel.Cmd_Modify_Click(); });
    on(mMake, [this] { mModel.Cmd_Make_Click(); });
    on(calculate, [this] { mModel.Cmd_Calc_Click(); });
    // The message and file services are looked up at the click, not when the window is built.
    on(clear, [this] { mModel.Cmd_Clear_Click(UserMessages::current()); });
    on(example, [this] { mModel.Cmd_Example_Click(UserMessages::current()); });
    on(mSave, [this] { mModel.Cmd_StdSave_Click(FileChooser::current(), UserMessages::current()); });
    on(read, [this] { mModel.Cmd_StdRead_Click(FileChooser::current(), UserMessages::current()); });
    connect(help, &QPushButton::clicked, this, [help = std::move(showHelpTopic)] {
        // Calling an empty std::function throws, so a window built without a help handler ignores
        // the click.
        if (help)
            help(kStdCurveHelpId);
    });
    // Hiding keeps the window and its model alive; the next show refits from the boxes as they
    // were left.
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);

    // The colour goes straight to the box. A full refresh() here would put the model's older texts
    // over typing that has not been taken yet.
    auto* watcher = new FocusWatcher(this, [this](QObject* box) {
        for (int i = 0; i < kStdRows; ++i)
            for (auto [edit, model] : {std::pair{mC[i], &mModel.Text_C[i]}, std::pair{mP[i], &mModel.Text_P[i]}})
                if (edit == box) {
                    mModel.GotFocus(*model);
                    setTextColour(edit, model->color);
                }
    });
    for (int i = 0; i < kStdRows; ++i) {
        watcher->watch(mC[i]);
        watcher->watch(mP[i]);
    }

    // Nothing is fitted yet; the first refit comes with showEvent().
    mModel.Form_Load(dataFolder);
    refresh();
}

bool StdCurveWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        // Coming back from the window's own question or file dialog is not coming back from
        // another window: the refit would wipe what the button just drew.
        if (mHandlerDepth == 0 && !mBackFromOwnDialog)
            run([this] { mModel.Form_Activate(); });
        // The flag covers one activation only, so the next return from another window refits
        // again.
        mBackFromOwnDialog = false;
    }
    return QWidget::event(e);
}

void StdCurveWindow::showEvent(QShowEvent* e)
{
    // An offscreen or unmanaged window may never be activated; showing it refits as well.
    run([this] { mModel.Form_Activate(); });
    QWidget::showEvent(e);
}

void StdCurveWindow::takeEntries()
{
    // The model knows nothing of typing until this copy. Without it refresh() would overwrite new
    // entries with old texts.
    for (int i = 0; i < kStdRows; ++i) {
        mModel.Text_C[i].text = mC[i]->text();
        mModel.Text_P[i].text = mP[i]->text();
    }
    mModel.Text_PInput = mPInput->text();
    mModel.Text_COutput = mCOutput->text();
}

void StdCurveWindow::run(const std::function<void()>& handler)
{
    // A counter lets a nested run() end without making the outer one look finished.
    ++mHandlerDepth;
    takeEntries();
    handler();
    // The refresh still counts as part of the handler, so an activation it sets off does not start
    // a refit.
    refresh();
    --mHandlerDepth;
    // A dialog of the handler still holds the activation; its return comes next.
    if (mHandlerDepth == 0)
        mBackFromOwnDialog = isVisible() && !isActiveWindow();
}

void StdCurveWindow::refresh()
{
    for (int i = 0; i < kStdRows; ++i) {
        showBox(mC[i], mModel.Text_C[i]);
        showBox(mP[i], mModel.Text_P[i]);
    }
    // The enabled states are set before the focus request at the end, because a disabled widget
    // cannot take the focus. After Cmd_Modify_Click() the request names a box inside this frame.
    mFrame->setEnabled(mModel.Frame_Enable);
    mMake->setEnabled(mModel.Cmd_Make_Enabled);
    mSave->setEnabled(mModel.Cmd_StdSave_Enabled);
    mResult->setText(mModel.Text_Result);
    mPInput->setText(mModel.Text_PInput);
    mCOutput->setText(mModel.Text_COutput);
    takeFocusRequest(this, mModel.focus);
}

} // namespace kvn::analysis
