/*
 * Builds the controls of the cycling view and serves as its CyclingViewUi. Signals of the widgets
 * call the CyclingView held in mView, which reads and writes the controls back through this class
 * by object name, so the names given in the constructor are the link between the two. showEvent
 * loads the view and closeEvent unloads it, with mLoaded keeping the calls in pairs. Closing
 * leaves the widgets in place, so a later showing starts from the texts left in the boxes.
 */
#include "analysis/cycling_view_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvn::analysis {

namespace {

// Used both for naming the buttons and for finding them in selectMode, so the two cannot drift
// apart.
QString modeName(int i) { return QStringLiteral("Option_显示模式(%1)").arg(i); }

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

QLineEdit* box(QWidget* parent, const char* name, const char* text)
{
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromUtf8(name));
    return c;
}

} // namespace

CyclingViewWindow::CyclingViewWindow(QWidget* mainWindow, CyclingViewState state, CyclingViewHost host)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), mMainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frm_显示161恒流循环"));
    setWindowTitle(QStringLiteral("显示 测量 统计"));
    // The view's constructor only stores the reference to this window and calls nothing on it, so
    // it can be made before the controls exist. It has to come before the connections, which
    // capture it by reference.
    mView = std::make_unique<CyclingView>(state, *this, std::move(host));
    CyclingView& v = *mView;

    auto* column = new QVBoxLayout(this);
    auto* modes = new QGroupBox(QStringLiteral("显示模式"), this);
    modes->setObjectName(QStringLiteral("Frame1"));
    auto* ml = new QGridLayout(modes);
    for (int i = 0; i < kCycleDisplayModes; ++i) {
        auto* o = new QRadioButton(QString::fromUtf16(cycleDisplayModeCaption(i)), modes);
        o->setObjectName(modeName(i));
        // Fills the grid column by column, four to a column: mode 5 lands in row 1 of column 1,
        // beside mode 1.
        ml->addWidget(o, i % 4, i / 4);
        connect(o, &QRadioButton::clicked, this, [&v, i] { v.modeClicked(i); });
    }
    column->addWidget(modes);

    auto* window = new QGroupBox(this);
    window->setObjectName(QStringLiteral("Frame_电压电流时间"));
    auto* wl = new QGridLayout(window);
    // These starting texts are what load applies on the first showing. They are set before the
    // connections are made, so they do not run startChanged.
    QLineEdit* start = box(window, "Text_起始循环", "1");
    QLineEdit* count = box(window, "Text_循环数量", "2");
    wl->addWidget(new QLabel(QStringLiteral("起始循环"), window), 0, 0);
    wl->addWidget(start, 0, 1);
    QPushButton* plus = button(window, "Cmd_加循环", "+");
    QPushButton* minus = button(window, "Cmd_减循环", "-");
    wl->addWidget(plus, 0, 2);
    wl->addWidget(minus, 0, 3);
    wl->addWidget(new QLabel(QStringLiteral("循环数量"), window), 1, 0);
    wl->addWidget(count, 1, 1);
    QPushButton* apply = button(window, "Cmd_161应用", "应用");
    QPushButton* first = button(window, "Cmd_最初循环", "最初3圈循环");
    QPushButton* last = button(window, "Cmd_最后循环", "最后2圈循环");
    wl->addWidget(apply, 1, 2, 1, 2);
    wl->addWidget(first, 2, 0, 1, 2);
    wl->addWidget(last, 2, 2, 1, 2);
    QCheckBox* current = check(window, "Check_显示电流", "显示电流");
    QPushButton* capacitor = button(window, "Cmd_修改电容属性", "改体系电容属性");
    wl->addWidget(current, 3, 0, 1, 2);
    wl->addWidget(capacitor, 3, 2, 1, 2);
    auto* result = new QPlainTextEdit(window);
    result->setObjectName(QStringLiteral("Text_显示结果"));
    result->setReadOnly(true);
    wl->addWidget(result, 4, 0, 1, 4);
    column->addWidget(window);

    auto* folded = new QGroupBox(this);
    folded->setObjectName(QStringLiteral("Frame_电压折叠时间"));
    auto* fl = new QGridLayout(folded);
    fl->addWidget(new QLabel(QStringLiteral("抽样率(%)"), folded), 0, 0);
    fl->addWidget(box(folded, "Text_显示比率", "10"), 0, 1);
    QPushButton* refresh = button(folded, "Cmd_刷新", "刷新");
    QCheckBox* dynamic = check(folded, "Check_动态显示", "逐圈叠加");
    fl->addWidget(refresh, 1, 0);
    fl->addWidget(dynamic, 1, 1);
    column->addWidget(folded);

    // textChanged also fires when the program sets the text, so the start written by setWindow or
    // step passes through startChanged as typing does.
    connect(start, &QLineEdit::textChanged, this, [&v] { v.startChanged(); });
    connect(apply, &QPushButton::clicked, this, [&v] { v.apply(); });
    connect(plus, &QPushButton::clicked, this, [&v] { v.step(1); });
    connect(minus, &QPushButton::clicked, this, [&v] { v.step(-1); });
    connect(first, &QPushButton::clicked, this, [&v] { v.firstCycles(); });
    connect(last, &QPushButton::clicked, this, [&v] { v.lastCycles(); });
    // clicked reports presses by the user, not a state set with setChecked.
    connect(current, &QCheckBox::clicked, this, [&v] { v.currentClicked(); });
    connect(capacitor, &QPushButton::clicked, this, [&v] { v.capacitorProperties(); });
    connect(refresh, &QPushButton::clicked, this, [&v] { v.refreshFolded(); });
    connect(dynamic, &QCheckBox::clicked, this, [&v] { v.cycleByCycleClicked(); });
}

QString CyclingViewWindow::text(const QString& name) const
{
    // Line edits are looked up before the multi-line box; a name matching neither gives an empty
    // text. setText searches in the same order.
    if (const auto* e = findChild<QLineEdit*>(name))
        return e->text();
    if (const auto* t = findChild<QPlainTextEdit*>(name))
        return t->toPlainText();
    return {};
}

void CyclingViewWindow::setText(const QString& name, const QString& t)
{
    if (auto* e = findChild<QLineEdit*>(name))
        e->setText(t);
    else if (auto* p = findChild<QPlainTextEdit*>(name))
        p->setPlainText(t);
}

void CyclingViewWindow::setEnabled(const QString& name, bool on)
{
    // The overload with a name hides QWidget::setEnabled(bool) inside this class; calling through
    // the found widget reaches the Qt method. setVisible works the same way.
    if (auto* w = findChild<QWidget*>(name))
        w->setEnabled(on);
}

void CyclingViewWindow::setVisible(const QString& name, bool on)
{
    if (auto* w = findChild<QWidget*>(name))
        w->setVisible(on);
}

void CyclingViewWindow::selectMode(int mode)
{
    auto* o = findChild<QRadioButton*>(modeName(mode));
    // click() emits clicked and so runs modeClicked, which setChecked would not. It has no effect
    // on a disabled button, so Frame1 must be enabled at this point.
    if (o && !o->isChecked())
        o->click();
}

bool CyclingViewWindow::checked(const QString& name) const
{
    const auto* c = findChild<QCheckBox*>(name);
    return c && c->isChecked();
}

void CyclingViewWindow::processEvents() { QCoreApplication::processEvents(); }

void CyclingViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and must not load the view again.
    if (mLoaded || event->spontaneous())
        return;
    // Set before load, so a show event arriving while it runs does not start a second one.
    mLoaded = true;
    if (mMainWindow)
        move(mMainWindow->frameGeometry().topLeft());
    mView->load();
}

void CyclingViewWindow::closeEvent(QCloseEvent* event)
{
    if (mLoaded) {
        // Cleared before unload, so a hook that calls closeView in the meantime finds nothing left
        // to close and unload runs once.
        mLoaded = false;
        mView->unload();
    }
    event->accept();
}

void CyclingViewWindow::closeView()
{
    // Goes through closeEvent, which keeps unloading in one place for both ways out.
    if (mLoaded)
        close();
}

} // namespace kvn::analysis
