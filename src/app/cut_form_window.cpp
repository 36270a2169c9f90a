/*
 * Builds the window for trimming cyclic voltammetry curves and serves as the widget side of a
 * process::CutForm, which does the cutting. Button clicks and edits of the range boxes go to
 * mForm, and mForm writes back through the CutFormUi methods, which find the widgets by object
 * name. The constructor therefore creates the named widgets before it opens the form, and connects
 * the signals last. Each activation checks the X axis again, and closing the window closes mForm
 * once.
 */
#include "app/cut_form_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kvn::app {

namespace {

// A null name leaves the label without an object name, so setCaption cannot reach it; the fixed
// texts are made that way.
QLabel* label(const char* name, const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromUtf8(name));
    return l;
}

QPushButton* button(const char* name, const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

CutFormWindow::CutFormWindow(QWidget* mainWindow, process::ProcessContext ctx, WorkCurves& work, const bool& xIsTime)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint), mXIsTime(xIsTime)
{
    setObjectName(QStringLiteral("frm_裁选循环伏安曲线"));
    setWindowTitle(QStringLiteral("裁选循环伏安曲线"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    auto* props = new QGroupBox(QStringLiteral("曲线属性"), this);
    auto* pl = new QGridLayout(props);
    const char* counts[][3] = {{"Label_总样点数", "总样点数(Sa) = 1200", "整个曲线包含的采样点数"},
                               {"Label_段样点数", "段样点数(Sa/Seg) = 1200", "每段包含的采样点数"},
                               {"Label_段数", "段数(Seg) = 35", "段：氧化段、还原段"},
                               {"Label_圈数", "圈数(Cyc) = 17.5", "圈：循环"}};
    pl->addWidget(label(nullptr, "注释", props), 0, 1);
    int row = 1;
    // Row 0 holds the heading, so the four counts fill rows 1 to 4; row moves on with the second
    // cell of each.
    for (const auto& c : counts) {
        pl->addWidget(label(c[0], c[1], props), row, 0);
        pl->addWidget(label(nullptr, c[2], props), row++, 1);
    }
    column->addWidget(props);

    auto* way1 = new QGroupBox(QStringLiteral("裁选方法1"), this);
    auto* l1 = new QHBoxLayout(way1);
    QPushButton* cutFirst = button("Cmd_删除最前段", "删除最前一段", way1);
    QPushButton* cutLast = button("Cmd_删除最后段", "删除最后一段", way1);
    l1->addWidget(cutFirst);
    l1->addWidget(cutLast);
    column->addWidget(way1);

    auto* way2 = new QGroupBox(QStringLiteral("裁选方法2"), this);
    auto* l2 = new QGridLayout(way2);
    auto* start = new QLineEdit(QStringLiteral(" 1"), way2);
    start->setObjectName(QStringLiteral("Text_起始段"));
    auto* end = new QLineEdit(QStringLiteral(" 8"), way2);
    end->setObjectName(QStringLiteral("Text_终止段"));
    l2->addWidget(label(nullptr, "选择保留范围_起始段", way2), 0, 0);
    l2->addWidget(start, 0, 1);
    l2->addWidget(label(nullptr, "选择保留范围_终止段", way2), 1, 0);
    l2->addWidget(end, 1, 1);
    l2->addWidget(label("Label_保留段数", "保留段数 = 12", way2), 2, 0);
    QPushButton* cutUnselected = button("Cmd_删除未选段", "删除未选择段", way2);
    l2->addWidget(cutUnselected, 2, 1);
    column->addWidget(way2);

    auto* bottom = new QHBoxLayout;
    QPushButton* restore = button("Cmd_恢复原始曲线", "恢复原曲线", this);
    QPushButton* back = button("Cmd_返回", "返回", this);
    bottom->addWidget(restore);
    bottom->addWidget(back);
    column->addLayout(bottom);

    move(mainWindow->frameGeometry().topLeft());
    // CutForm drives this window through its CutFormUi side. As a member, mForm is destroyed
    // before the QWidget base deletes the child widgets.
    mForm = std::make_unique<process::CutForm>(ctx, work, *this);
    // Load saves the curve and shows its counts before the Change handlers are connected.
    mForm->open();
    // textChanged also fires for text set by code, so from here on a setText that alters either
    // box runs rangeChanged as well.
    for (QLineEdit* box : {start, end})
        connect(box, &QLineEdit::textChanged, this, [this] { mForm->rangeChanged(); });
    connect(cutFirst, &QPushButton::clicked, this, [this] { mForm->cutFirst(); });
    connect(cutLast, &QPushButton::clicked, this, [this] { mForm->cutLast(); });
    connect(cutUnselected, &QPushButton::clicked, this, [this] { mForm->cutUnselected(); });
    connect(restore, &QPushButton::clicked, this, [this] { mForm->restore(); });
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

// Searches all descendants, those inside the group boxes included. An unknown name gives null,
// which the methods below turn into no action or an empty text.
QWidget* CutFormWindow::named(const QString& name) const { return findChild<QWidget*>(name); }

void CutFormWindow::setCaption(const QString& name, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(named(name)))
        l->setText(text);
}

QString CutFormWindow::text(const QString& name) const
{
    const auto* box = qobject_cast<QLineEdit*>(named(name));
    return box ? box->text() : QString();
}

void CutFormWindow::setText(const QString& name, const QString& text)
{
    if (auto* box = qobject_cast<QLineEdit*>(named(name)))
        box->setText(text);
}

void CutFormWindow::setEnabled(const QString& name, bool on)
{
    if (QWidget* w = named(name))
        w->setEnabled(on);
}

void CutFormWindow::showAndCheck()
{
    show();
    // The window deletes itself after this close (WA_DeleteOnClose), so a caller must not keep a
    // plain pointer to it.
    if (!mForm->activate(mXIsTime))
        close();
}

// The event type is tested first because the constructor's setWindowTitle already sends an event
// here while mForm is still null. The close is put off with a zero timer, so it runs after the
// activation has been handled; if the window is destroyed before that, the timer does nothing.
bool CutFormWindow::event(QEvent* event)
{
    // The X axis may have changed on the main window while the form was in the background.
    if (event->type() == QEvent::WindowActivate && !mClosed && !mForm->activate(mXIsTime))
        QTimer::singleShot(0, this, &QWidget::close);
    return QWidget::event(event);
}

void CutFormWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed) {
        // Set before mForm->close(), so that an activation during the closing no longer reaches
        // mForm and a second close request does not close it again.
        mClosed = true;
        mForm->close();
    }
    event->accept();
}

} // namespace kvn::app
