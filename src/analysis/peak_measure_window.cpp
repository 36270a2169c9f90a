/*
 * Builds the peak and capacitance window and binds it to a PeakWindow object that holds the state
 * and the decisions. User actions go from the widgets to that object; it answers through
 * onChanged, and refresh then copies its fields back into the widgets. The constructor only
 * builds, while loading waits for the first show of each opening and the matching clean-up runs on
 * close, with mLoaded pairing the two.
 */
#include "analysis/peak_measure_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn::analysis {

namespace {

QString indexed(const char* name, int k) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(k); }

// Returns the widget it was given, with its own type, so that creating, naming and storing fit in
// one expression.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = named(new QPushButton(QString::fromUtf8(caption), parent), QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

// A pair of option buttons of one frame, exclusive among themselves only.
std::array<QRadioButton*, 2> optionPair(QWidget* parent, QLayout* layout, const char* name, const char* first,
                                        const char* second)
{
    std::array<QRadioButton*, 2> pair{};
    // Without a group of its own, a pair would be exclusive with every other ungrouped radio
    // button under the same parent. The parent owns the group, so nothing has to delete it.
    auto* group = new QButtonGroup(parent);
    const char* captions[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        pair[static_cast<std::size_t>(k)] =
            named(new QRadioButton(QString::fromUtf8(captions[k]), parent), indexed(name, k));
        group->addButton(pair[static_cast<std::size_t>(k)]);
        layout->addWidget(pair[static_cast<std::size_t>(k)]);
    }
    return pair;
}

} // namespace

// The window has no Qt parent, so the main window does not delete it and serves only to place it.
// Its lifetime is the creator's business.
PeakMeasureWindow::PeakMeasureWindow(QWidget* mainWindow, PeakWindowState state, PeakWindowHost host)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), mMainWindow(mainWindow)
{
    setObjectName(kPeakWindowForm);
    setWindowTitle(QStringLiteral("显示 测峰 测电容"));
    mLogic = std::make_unique<PeakWindow>(state, std::move(host));
    // The slots below capture this reference, so the object in mLogic must not be replaced while
    // the widgets exist.
    PeakWindow& v = *mLogic;
    auto* column = new QVBoxLayout(this);

    auto* axisFrame = new QGroupBox(QStringLiteral("X轴"), this);
    auto* axisRow = new QHBoxLayout(axisFrame);
    mAxis = optionPair(axisFrame, axisRow, "Option_显示时间", "电位", "时间");
    column->addWidget(axisFrame);
    mShade = named(new QCheckBox(QStringLiteral("渲染测量面"), this), QStringLiteral("Check_显示面积"));
    column->addWidget(mShade);
    auto* modeRow = new QHBoxLayout;
    mMode = optionPair(this, modeRow, "Option_测峰或电容", "测峰", "测电容");
    column->addLayout(modeRow);

    mPeakFrame = named(new QGroupBox(this), QStringLiteral("Frame_测量峰数据"));
    auto* peaks = new QVBoxLayout(mPeakFrame);
    auto* entries = new QGroupBox(QStringLiteral("峰编号"), mPeakFrame);
    auto* entryRow = new QHBoxLayout(entries);
    // Entries count from 1, like their captions and the numbers passed to entryClicked; slot 0 is
    // not filled.
    for (int k = 1; k <= kPeakEntries; ++k) {
        auto* o = named(new QRadioButton(QString::number(k), entries), indexed("Option_选峰单选", k));
        mEntry[static_cast<std::size_t>(k)] = o;
        entryRow->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [&v, k] { v.entryClicked(k); });
    }
    peaks->addWidget(entries);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(named(new QLabel(QStringLiteral("选择测峰方法"), mPeakFrame), QStringLiteral("Label1")));
    mMethod = named(new QComboBox(mPeakFrame), QStringLiteral("Combo_选峰型"));
    // Editable so that refresh can show a method text that is not in the list; on a fixed list
    // setCurrentText would ignore such a text.
    mMethod->setEditable(true);
    for (const char16_t* name : kPeakMethodNames)
        mMethod->addItem(QString::fromUtf16(name));
    methodRow->addWidget(mMethod);
    peaks->addLayout(methodRow);
    QPushButton* autoPeaks = button(mPeakFrame, "Cmd_自动测量峰", "自动测量峰");
    QPushButton* manual = button(mPeakFrame, "Cmd_手动添加峰", "手动添加峰");
    QPushButton* remove = button(mPeakFrame, "Cmd_减掉选中峰", "删除选中峰");
    for (QPushButton* b : {autoPeaks, manual, remove})
        peaks->addWidget(b);
    column->addWidget(mPeakFrame);

    // In the same place as the peak frame: only one of the two is shown.
    mCapFrame = named(new QGroupBox(this), QStringLiteral("Frame_测量电容数据"));
    auto* caps = new QVBoxLayout(mCapFrame);
    mCapMethod = optionPair(mCapFrame, caps, "Option_解算电容", "采用包围面积解算电容", "采用充放电稳态区解算电容");
    mReport = named(new QPlainTextEdit(mCapFrame), QStringLiteral("Text_计算结果"));
    mReport->setReadOnly(true);
    caps->addWidget(mReport);
    QPushButton* properties = button(mCapFrame, "Cmd_修改电极体系和电容属性", "设置电极体系及电容属性");
    caps->addWidget(properties);
    column->addWidget(mCapFrame);

    auto* cycles = new QGroupBox(QStringLiteral("选圈"), this);
    auto* cl = new QGridLayout(cycles);
    cl->addWidget(named(new QLabel(QStringLiteral("测量圈"), cycles), QStringLiteral("Label3")), 0, 0);
    mCycle = named(new QLineEdit(cycles), QStringLiteral("Text_测峰圈号"));
    cl->addWidget(mCycle, 0, 1);
    QPushButton* minus = button(cycles, "Cmd_当前圈减1圈", "-");
    QPushButton* plus = button(cycles, "Cmd_当前圈加1圈", "+");
    cl->addWidget(minus, 0, 2);
    cl->addWidget(plus, 0, 3);
    QPushButton* refreshCycle = button(cycles, "Cmd_刷新当前圈", "刷新测量圈");
    cl->addWidget(refreshCycle, 1, 0, 1, 2);
    mOnlyCycle = named(new QCheckBox(QStringLiteral("只显测量圈"), cycles), QStringLiteral("Check_只显当前圈"));
    cl->addWidget(mOnlyCycle, 1, 2, 1, 2);
    mDeleteUnshown = button(cycles, "Cmd_删除未显圈", "删除未显圈");
    cl->addWidget(mDeleteUnshown, 2, 0, 1, 2);
    mCycleCount = named(new QLabel(cycles), QStringLiteral("Label_总圈数"));
    cl->addWidget(mCycleCount, 2, 2, 1, 2);
    column->addWidget(cycles);
    QPushButton* back = button(this, "Cmd_返回", "返回");
    column->addWidget(back);

    // The slots hang on clicked, which Qt sends for user actions but not for setChecked. Connected
    // to toggled, the updates made by refresh could come back as user choices.
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        connect(mAxis[i], &QRadioButton::clicked, this, [&v, k] { v.timeAxisClicked(k); });
        connect(mMode[i], &QRadioButton::clicked, this, [&v, k] { v.modeClicked(k); });
        connect(mCapMethod[i], &QRadioButton::clicked, this, [&v, k] { v.capacitanceMethodClicked(k); });
    }
    connect(mShade, &QCheckBox::clicked, this, [&v](bool on) { v.areaShadedClicked(on); });
    connect(mMethod, &QComboBox::textActivated, this, [&v](const QString& t) { v.methodClicked(t); });
    connect(autoPeaks, &QPushButton::clicked, this, [&v] { v.autoMeasureClicked(); });
    connect(manual, &QPushButton::clicked, this, [&v] { v.manualAddClicked(); });
    connect(remove, &QPushButton::clicked, this, [&v] { v.deleteEntryClicked(); });
    connect(properties, &QPushButton::clicked, this, [&v] { v.capacitorPropertiesClicked(); });
    // textEdited, unlike textChanged, stays silent when refresh sets the text.
    connect(mCycle, &QLineEdit::textEdited, this, [&v](const QString& t) { v.cycleTextChanged(t); });
    connect(minus, &QPushButton::clicked, this, [&v] { v.previousCycleClicked(); });
    connect(plus, &QPushButton::clicked, this, [&v] { v.nextCycleClicked(); });
    connect(refreshCycle, &QPushButton::clicked, this, [&v] { v.refreshCycleClicked(); });
    connect(mOnlyCycle, &QCheckBox::clicked, this, [&v](bool on) { v.onlyCycleClicked(on); });
    connect(mDeleteUnshown, &QPushButton::clicked, this, [&v] { v.Cmd_删除未显圈_Click(); });
    // Goes through close, so the button and the title bar end in the same closeEvent.
    connect(back, &QPushButton::clicked, this, [this] { close(); });

    // The callback is stored in the logic object, so it holds a guarded pointer that turns null
    // once the window is gone.
    QPointer<PeakMeasureWindow> self(this);
    v.onChanged = [self] {
        if (self)
            self->refresh();
    };
    // The first call brings the new widgets in line with the logic's initial values, before
    // anything is loaded.
    refresh();
}

// Members are destroyed before the QWidget base, and the guarded pointer is still set at that
// time. Clearing the callback first keeps the dying logic object from calling refresh on widgets
// that are being torn down.
PeakMeasureWindow::~PeakMeasureWindow() { mLogic->onChanged = nullptr; }

void PeakMeasureWindow::refresh()
{
    const PeakWindow& v = *mLogic;
    auto check = [](QAbstractButton* b, bool on) {
        const QSignalBlocker quiet(b);
        b->setChecked(on);
    };
    // An exclusive group refuses to uncheck its checked button, so checking the other one does the
    // work. Going from 0 to 1, the call for button 0 has no effect and the call for button 1 then
    // switches 0 off.
    for (std::size_t k = 0; k < 2; ++k) {
        check(mAxis[k], v.Option_显示时间 == static_cast<int>(k));
        check(mMode[k], v.Option_测峰或电容 == static_cast<int>(k));
        check(mCapMethod[k], v.Option_解算电容 == static_cast<int>(k));
    }
    // One entry selected at most; none selected needs the buttons free of their group.
    for (int k = 1; k <= kPeakEntries; ++k) {
        QRadioButton* o = mEntry[static_cast<std::size_t>(k)];
        o->setEnabled(v.entryEnabled[static_cast<std::size_t>(k)]);
        // With exclusivity on, going from entry 3 to none would leave 3 checked, since Qt ignores
        // the uncheck. As each button is set explicitly, none relies on another to be switched
        // off.
        o->setAutoExclusive(false);
        check(o, v.selectedEntry == k);
        o->setAutoExclusive(true);
    }
    check(mShade, v.areaShaded());
    check(mOnlyCycle, v.Check_只显当前圈);
    mPeakFrame->setVisible(v.Option_测峰或电容 == 0);
    mCapFrame->setVisible(v.Option_测峰或电容 == 1);
    // Written only when different, as are the two texts below: setting a text again while the user
    // types would move the cursor to the end, and would reset the selection and scrolling of the
    // report.
    if (mMethod->currentText() != v.Combo_选峰型) {
        const QSignalBlocker quiet(mMethod);
        mMethod->setCurrentText(v.Combo_选峰型);
    }
    if (mReport->toPlainText() != v.Text_计算结果)
        mReport->setPlainText(v.Text_计算结果);
    if (mCycle->text() != v.Text_测峰圈号) {
        const QSignalBlocker quiet(mCycle);
        mCycle->setText(v.Text_测峰圈号);
    }
    mDeleteUnshown->setEnabled(v.deleteUnshownEnabled);
    mCycleCount->setText(v.Label_总圈数);
}

void PeakMeasureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimising, and is not a
    // new opening. mLoaded keeps the load to once per opening.
    if (mLoaded || event->spontaneous())
        return;
    mLoaded = true;
    if (mMainWindow)
        move(mMainWindow->frameGeometry().topLeft());
    // Loaded after the window is placed and before the logic is told that it is visible.
    mLogic->load();
    mLogic->setVisible(true);
}

void PeakMeasureWindow::closeEvent(QCloseEvent* event)
{
    if (mLoaded) {
        // Cleared before the logic closes, so a closeView reached from inside that call does
        // nothing. The next show then loads afresh.
        mLoaded = false;
        mLogic->ClosePeakWindow();
    }
    event->accept();
}

// Lets other code close the window without first asking whether it is open; if it was not shown
// since the last close, nothing happens.
void PeakMeasureWindow::closeView()
{
    if (mLoaded)
        close();
}

} // namespace kvn::analysis
