/*
 * Builds the windows of the result views and connects their controls to the view objects that do
 * the computing. For the windows based on ResultViewWindow, a show event places the window and
 * calls load, which puts the controls into their starting state, and a close event calls unload.
 * Controls are reset with signals blocked wherever a handler must not run, since a handler can
 * rewrite curves. The two dialogs at the end have no such cycle: their buttons act on a view
 * directly and the resulting texts are written back.
 */
#include "process/result_view_windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kvn::process {

namespace {

constexpr int kTwipsPerInch = 1440;

// The parent given here owns the button; placing it in a layout is left to the caller.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Option buttons name(0..), each running `click` with its index when it becomes selected.
template <class F>
std::vector<QRadioButton*> options(QWidget* frame, QBoxLayout* layout, const QString& name,
                                   std::initializer_list<const char16_t*> captions, F click)
{
    std::vector<QRadioButton*> made;
    int i = 0;
    for (const char16_t* caption : captions) {
        auto* o = new QRadioButton(QString::fromUtf16(caption), frame);
        o->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
        layout->addWidget(o);
        // Changing the selection toggles two buttons, one off and one on; testing `on` makes the
        // handler run once, for the new choice. With the frame as context, the connection ends
        // when the frame is destroyed.
        QObject::connect(o, &QRadioButton::toggled, frame, [click, i](bool on) {
            if (on)
                click(i);
        });
        made.push_back(o);
        ++i;
    }
    return made;
}

// None of the options selected, as a view is designed; no click runs.
void clearOptions(const std::vector<QRadioButton*>& group)
{
    for (QRadioButton* o : group) {
        // Blocks toggled for this button until the end of the pass, so the handler connected in
        // options or in a constructor stays silent.
        const QSignalBlocker quiet(o);
        // Qt refuses to uncheck the selected button of an auto-exclusive group, so exclusivity is
        // lifted for the change and then restored.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

// Only the signals of `o` are blocked. The sibling that loses its selection still emits
// toggled(false), which the handlers ignore.
void selectQuietly(QRadioButton* o)
{
    const QSignalBlocker quiet(o);
    o->setChecked(true);
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(name);
    return t;
}

} // namespace

// The window is created without a Qt parent, so mMainWindow does not own it and serves only for
// placement. The object name matters beyond lookup: showEvent passes it to resultViewOffset to
// find the offsets.
ResultViewWindow::ResultViewWindow(QWidget* mainWindow, const QString& name, const QString& caption)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), mMainWindow(mainWindow)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void ResultViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window,
    // and must not reset the controls. A window that was merely hidden is still loaded, so showing
    // it again neither moves nor reloads it.
    if (mLoaded || event->spontaneous())
        return;
    mLoaded = true;
    if (mMainWindow) {
        const ViewOffset off = resultViewOffset(objectName());
        const int dpiX = mMainWindow->logicalDpiX(), dpiY = mMainWindow->logicalDpiY();
        const QPoint corner = mMainWindow->frameGeometry().topLeft();
        // Multiplying before dividing keeps the fraction until the end. At 96 dpi an offset of
        // -2300 twips gives -2300 * 96 / 1440 = -153 pixels, and 300 twips give 20.
        move(corner.x() + off.left * dpiX / kTwipsPerInch, corner.y() + off.top * dpiY / kTwipsPerInch);
    }
    load();
}

void ResultViewWindow::closeEvent(QCloseEvent* event)
{
    if (mLoaded) {
        // Cleared before unload, so a further close event finds nothing to unload, and the next
        // show loads the view again.
        mLoaded = false;
        unload();
    }
    event->accept();
}

// Goes through close(), so that closeEvent remains the one place that clears the flag and calls
// unload.
void ResultViewWindow::closeView()
{
    if (mLoaded)
        close();
}

// Any technic other than 72 gets the 71 name and title, matching the fallback in pulseChoices.
// Neither name has a row in the offset table, so the window opens exactly at the main window's
// corner.
PulseDetectionWindow::PulseDetectionWindow(QWidget* mainWindow, std::int32_t technic, ResultViewBase base)
    : ResultViewWindow(mainWindow,
                       technic == 72 ? QStringLiteral("frm_显示072双差分脉冲电流检测")
                                     : QStringLiteral("frm_显示071差分脉冲电流检测"),
                       technic == 72 ? QStringLiteral("双差分脉冲") : QStringLiteral("差分脉冲")),
      mView(technic, base)
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("主曲线"), this);
    auto* fl = new QVBoxLayout(frame);
    const std::span<const PulseChoice> choices = pulseChoices(technic);
    // The button's position is the index handed to the view, so the buttons must follow the order
    // of pulseChoices: 0 to 2 for 71 and 0 to 6 for 72.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* o = new QRadioButton(QString::fromUtf16(choices[i].caption), frame);
        o->setObjectName(QStringLiteral("Option_选择主曲线(%1)").arg(i));
        fl->addWidget(o);
        mChoices.push_back(o);
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mView.Option_选择主曲线_Click(static_cast<int>(i));
        });
    }
    column->addWidget(frame);
    QPushButton* show = button(this, QStringLiteral("Cmd_显示叠加曲线"), QStringLiteral("显示叠加曲线"));
    QPushButton* clear = button(this, QStringLiteral("Cmd_清除叠加曲线"), QStringLiteral("清除叠加曲线"));
    column->addWidget(show);
    column->addWidget(clear);
    connect(show, &QPushButton::clicked, this, [this] { mView.Cmd_显示叠加曲线_Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { mView.Cmd_清除叠加曲线_Click(); });
}

// Clearing runs no handler, so loading leaves the main curve as it is until a button is selected.
void PulseDetectionWindow::load()
{
    // A view loaded anew starts with no choice made.
    clearOptions(mChoices);
}

SquareWaveWindow::SquareWaveWindow(QWidget* mainWindow, ResultViewBase base, std::function<bool()> e2Shown)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示031前置曲线后置曲线"), QStringLiteral("显示模式")),
      mView(base), mE2Shown(std::move(e2Shown))
{
    auto* column = new QVBoxLayout(this);
    QGroupBox* frames[2] = {new QGroupBox(QStringLiteral("第一工作电极"), this),
                            new QGroupBox(QStringLiteral("第二工作电极"), this)};
    frames[0]->setObjectName(QStringLiteral("Frame_第1工作电极"));
    frames[1]->setObjectName(QStringLiteral("Frame_第2工作电极"));
    QVBoxLayout* layouts[2] = {new QVBoxLayout(frames[0]), new QVBoxLayout(frames[1])};
    for (const SquareWaveButton& b : squareWaveButtons()) {
        // The e2 flag that picks the curve sizing the slot also picks the frame, so hiding the
        // second frame hides every E2 button.
        QGroupBox* frame = frames[b.e2 ? 1 : 0];
        QPushButton* p = button(frame, QString::fromUtf16(b.name), QString::fromUtf16(b.caption));
        layouts[b.e2 ? 1 : 0]->addWidget(p);
        // Capturing the row by reference holds because squareWaveButtons returns a span over a
        // constant table with static lifetime, not over a temporary.
        connect(p, &QPushButton::clicked, this, [this, &b] { mView.click(b); });
    }
    QPushButton* clear1 = button(frames[0], QStringLiteral("Cmd_清除E1叠加曲线"), QStringLiteral("清除叠加曲线"));
    QPushButton* clear2 = button(frames[1], QStringLiteral("Cmd_清除E2叠加曲线"), QStringLiteral("清除叠加曲线"));
    layouts[0]->addWidget(clear1);
    layouts[1]->addWidget(clear2);
    connect(clear1, &QPushButton::clicked, this, [this] { mView.Cmd_清除E1叠加曲线_Click(); });
    connect(clear2, &QPushButton::clicked, this, [this] { mView.Cmd_清除E2叠加曲线_Click(); });
    column->addWidget(frames[0]);
    column->addWidget(frames[1]);
    mE2Frame = frames[1];
}

// The second frame's clear button is hidden along with it. A missing e2Shown function counts as no
// second electrode.
void SquareWaveWindow::load()
{
    // Decided once a load: a later change of the E2 mode shows only at the next.
    mE2Frame->setVisible(mE2Shown && mE2Shown());
}

PhaseSelectWindow::PhaseSelectWindow(QWidget* mainWindow, ResultViewBase base, AcCurveChoice choice)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示114选相"), QStringLiteral("选相")), mView(base, choice)
{
    auto* column = new QVBoxLayout(this);
    auto* main = new QGroupBox(QStringLiteral("主曲线"), this);
    auto* ml = new QVBoxLayout(main);
    // The handler uses mPhase and mRefresh, which are created only after this call. That works
    // because options selects nothing while building, so the handler first runs when both exist.
    mModes = options(main, ml, QStringLiteral("Option_相位模式"), {u"模值", u"选相"}, [this](int i) {
        // The phase belongs to the phase-selected curve only.
        mPhase->setEnabled(i != 0);
        mRefresh->setEnabled(i != 0);
        mView.Option_相位模式_Click(i, mPhase->text());
    });
    mPhase = textBox(main, QStringLiteral("Text_相位值"), QStringLiteral("45"));
    mRefresh = button(main, QStringLiteral("Cmd_选相显示主曲线"), QStringLiteral("刷新主曲线"));
    ml->addWidget(mPhase);
    ml->addWidget(mRefresh);
    // Editing the phase text computes nothing by itself; the new text is read when this button is
    // pressed or a mode is selected.
    connect(mRefresh, &QPushButton::clicked, this, [this] { mView.Cmd_选相显示主曲线_Click(mPhase->text()); });
    column->addWidget(main);

    auto* eight = new QGroupBox(QStringLiteral("叠加曲线(八相)"), this);
    auto* el = new QGridLayout(eight);
    mFirst = textBox(eight, QStringLiteral("Text_起始相位"), QStringLiteral("0"));
    mStep = textBox(eight, QStringLiteral("Text_相位间隔"), QStringLiteral("10"));
    el->addWidget(new QLabel(QStringLiteral("起始相位"), eight), 0, 0);
    el->addWidget(mFirst, 0, 1);
    el->addWidget(new QLabel(QStringLiteral("相位间隔"), eight), 1, 0);
    el->addWidget(mStep, 1, 1);
    QPushButton* show = button(eight, QStringLiteral("Cmd_显示叠加曲线"), QStringLiteral("显示叠加曲线"));
    QPushButton* clear = button(eight, QStringLiteral("Cmd_清除叠加曲线"), QStringLiteral("清除叠加曲线"));
    el->addWidget(show, 2, 0, 1, 2);
    el->addWidget(clear, 3, 0, 1, 2);
    // Both texts are passed on unparsed at the moment of the click, so the view has to deal with
    // empty or non-numeric input.
    connect(show, &QPushButton::clicked, this, [this] { mView.Cmd_显示叠加曲线_Click(mFirst->text(), mStep->text()); });
    connect(clear, &QPushButton::clicked, this, [this] { mView.Cmd_清除叠加曲线_Click(); });
    column->addWidget(eight);
}

// clearOptions runs no handler, so the enabled state has to be restored by hand. Without that, a
// view closed on mode 0 would come back with its phase box and refresh button disabled.
void PhaseSelectWindow::load()
{
    clearOptions(mModes);
    mPhase->setText(QStringLiteral("45"));
    mFirst->setText(QStringLiteral("0"));
    mStep->setText(QStringLiteral("10"));
    mPhase->setEnabled(true);
    mRefresh->setEnabled(true);
}

HarmonicWindow::HarmonicWindow(QWidget* mainWindow, ResultViewBase base, AcCurveChoice choice)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示115谐波"), QStringLiteral("谐波")), mView(base, choice)
{
    auto* column = new QVBoxLayout(this);
    auto* main = new QGroupBox(QStringLiteral("主曲线"), this);
    auto* ml = new QVBoxLayout(main);
    // As in the phase view, the handler reaches controls built later, so no option may be selected
    // before the constructor has made them. Only index 1, the harmonic, uses the order text.
    mModes = options(main, ml, QStringLiteral("Option_主曲线显示谐波或直流"), {u"直流", u"谐波"}, [this](int i) {
        mOrder->setEnabled(i == 1);
        mRefresh->setEnabled(i == 1);
        mView.Option_主曲线显示谐波或直流_Click(i, mOrder->text());
    });
    mOrder = textBox(main, QStringLiteral("Text_谐波次数"), QStringLiteral("1"));
    mRefresh = button(main, QStringLiteral("Cmd_刷新主曲线"), QStringLiteral("刷新主曲线"));
    ml->addWidget(mOrder);
    ml->addWidget(mRefresh);
    connect(mRefresh, &QPushButton::clicked, this, [this] { mView.Cmd_刷新主曲线_Click(mOrder->text()); });
    column->addWidget(main);

    auto* over = new QGroupBox(QStringLiteral("叠加曲线"), this);
    auto* ol = new QGridLayout(over);
    constexpr int kColumns = 6;
    // Harmonic n sits at index n - 1 of mHarmonics, and six boxes fill a grid row. Box 8, for
    // example, lands in row 7 / 6 = 1, column 7 % 6 = 1.
    for (int n = 1; n <= kHarmonicBoxes; ++n) {
        auto* box = new QCheckBox(QStringLiteral("%1次").arg(n), over);
        box->setObjectName(QStringLiteral("Check_谐波次数(%1)").arg(n));
        ol->addWidget(box, (n - 1) / kColumns, (n - 1) % kColumns);
        mHarmonics.push_back(box);
    }
    const char16_t* bands[][2] = {{u"Cmd_低", u"低"}, {u"Cmd_中", u"中"}, {u"Cmd_高", u"高"}};
    // The first row below the boxes, provided they fill whole rows: 24 boxes in six columns take
    // rows 0 to 3 and the band buttons row 4. A count that is not a multiple of six would put both
    // into the same row.
    int row = kHarmonicBoxes / kColumns;
    for (int b = 0; b < 3; ++b) {
        QPushButton* p = button(over, QString::fromUtf16(bands[b][0]), QString::fromUtf16(bands[b][1]));
        // Each band button spans two columns, starting at 0, 2 and 4.
        ol->addWidget(p, row, b * 2, 1, 2);
        // A band button only sets the boxes. They have no handler of their own, so the overlays
        // stay as they are until the show button is pressed.
        connect(p, &QPushButton::clicked, this, [this, b] { tick(harmonicBand(b)); });
    }
    QPushButton* show = button(over, QStringLiteral("Cmd_显示叠加曲线"), QStringLiteral("显示叠加曲线"));
    QPushButton* clear = button(over, QStringLiteral("Cmd_清除叠加曲线"), QStringLiteral("清除叠加曲线"));
    ol->addWidget(show, row + 1, 0, 1, kColumns / 2);
    ol->addWidget(clear, row + 1, kColumns / 2, 1, kColumns / 2);
    connect(show, &QPushButton::clicked, this, [this] {
        std::vector<bool> on = ticked();
        // The same vector is written back to the boxes afterwards, so a change the view makes to
        // it would appear in the ticks.
        mView.Cmd_显示叠加曲线_Click(on);
        tick(on);
    });
    connect(clear, &QPushButton::clicked, this, [this] { mView.Cmd_清除叠加曲线_Click(); });
    column->addWidget(over);
}

// Entry 0 stands for harmonic 1, the same order that tick expects.
std::vector<bool> HarmonicWindow::ticked() const
{
    std::vector<bool> on;
    for (const QCheckBox* box : mHarmonics)
        on.push_back(box->isChecked());
    return on;
}

void HarmonicWindow::tick(const std::vector<bool>& on)
{
    // Stops at the shorter of the two: a short vector leaves the remaining boxes unchanged, and
    // surplus entries are ignored.
    for (std::size_t i = 0; i < mHarmonics.size() && i < on.size(); ++i)
        mHarmonics[i]->setChecked(on[i]);
}

// Resets the controls only; no curve or overlay is touched. The order box and refresh button are
// enabled explicitly because an earlier DC choice may have left them disabled.
void HarmonicWindow::load()
{
    clearOptions(mModes);
    mOrder->setText(QStringLiteral("1"));
    mOrder->setEnabled(true);
    mRefresh->setEnabled(true);
    tick(std::vector<bool>(kHarmonicBoxes, false));
}

NoiseSpectrumWindow::NoiseSpectrumWindow(QWidget* mainWindow, NoiseSpectrumView view)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示212电化学噪声"), QStringLiteral("显示模式")),
      mView(std::move(view))
{
    auto* column = new QVBoxLayout(this);
    auto* modes = new QGroupBox(QStringLiteral("电化学噪声"), this);
    auto* ml = new QVBoxLayout(modes);
    // The position of a caption is the mode number given to the view, 0 to 8, so reordering the
    // captions would change what each button does. The handler reads mDc, which is created further
    // down, so it must not run during construction.
    mModes = options(modes, ml, QStringLiteral("Option_显示模式"),
                     {u"电流-时间、电压-时间", u"电流-时间(I-t)", u"电压-时间(U-t)", u"电流FT双边谱", u"电压FT双边谱",
                      u"电流幅度谱(有效值)", u"电压幅度谱(有效值)", u"电流功率谱密度", u"电压功率谱密度"},
                     [this](int i) { mView.Option_显示模式_Click(i, dcShown()); });
    column->addWidget(modes);
    auto* axes = new QGroupBox(QStringLiteral("功率谱密度坐标系"), this);
    auto* al = new QHBoxLayout(axes);
    mAxes = options(axes, al, QStringLiteral("Option_对数坐标系"), {u"线性", u"对数"},
                    [this](int i) { mView.Option_对数坐标系_Click(i); });
    column->addWidget(axes);
    mDc = new QCheckBox(QStringLiteral("在频谱中显示直流分量"), this);
    mDc->setObjectName(QStringLiteral("Check_在频谱中显示直流分量"));
    // Uses clicked rather than toggled: it fires for the user's click but not for setChecked, so
    // the reset in load does not reach the view.
    connect(mDc, &QCheckBox::clicked, this, [this](bool on) { mView.Check_在频谱中显示直流分量_Click(on); });
    column->addWidget(mDc);
}

bool NoiseSpectrumWindow::dcShown() const { return mDc->isChecked(); }

// The controls are reset before the view's own load, which therefore runs with no mode selected,
// the linear axes chosen and the DC box off.
void NoiseSpectrumWindow::load()
{
    clearOptions(mModes);
    selectQuietly(mAxes[0]);
    mDc->setChecked(false);
    mView.load();
}

// The controls need no reset here, as the next load does it.
void NoiseSpectrumWindow::unload() { mView.unload(); }

SweepAxisWindow::SweepAxisWindow(QWidget* mainWindow, SweepAxisView view)
    : ResultViewWindow(mainWindow, QStringLiteral("frm_显示011电位扫描"), QStringLiteral("显示模式")),
      mView(std::move(view))
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("选择X轴"), this);
    auto* fl = new QVBoxLayout(frame);
    // The second argument is true only for a choice made while the window is visible and not
    // loading, which separates a user's choice from the one load makes.
    mChoices = options(frame, fl, QStringLiteral("Option_显示时间"), {u"X -- 电位", u"X -- 时间"},
                       [this](int i) { mView.Option_显示时间_Click(i, !mLoading && isVisible()); });
    column->addWidget(frame);
    selectQuietly(mChoices[0]);
}

void SweepAxisWindow::load()
{
    // From the design state ("X -- 电位") to the axis on X; a change applies it, unfitted.
    selectQuietly(mChoices[0]);
    // Makes the handler pass false while load selects the button.
    mLoading = true;
    // Selected with signals on. Button 0 is already checked, so a loadedChoice of 0 emits nothing,
    // while 1 toggles its button and runs the view once. The value is used as an index without a
    // check and must be 0 or 1.
    mChoices[static_cast<std::size_t>(mView.loadedChoice())]->setChecked(true);
    mLoading = false;
}

CurrentAxisWindow::CurrentAxisWindow(QWidget* mainWindow, CurrentAxisView view)
    : ResultViewWindow(mainWindow, QStringLiteral("Frm_显示181电流扫描"), QStringLiteral("显示模式")),
      mView(std::move(view))
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("选择X轴"), this);
    auto* fl = new QVBoxLayout(frame);
    mChoices = options(frame, fl, QStringLiteral("Option_显示电流"), {u"X -- 时间", u"X -- 电流"},
                       [this](int i) { mView.Option_显示电流_Click(i); });
    column->addWidget(frame);
    selectQuietly(mChoices[1]);
}

// Only the button is set, without running the view: the current is expected on X already, as
// unload puts it back there.
void CurrentAxisWindow::load() { selectQuietly(mChoices[1]); }

// The button is set quietly and the view called directly. Calling setChecked with signals on would
// do nothing when button 1 is already selected, and this way the view runs exactly once in either
// case.
void CurrentAxisWindow::unload()
{
    // A saved or reopened curve has the current on X.
    selectQuietly(mChoices[1]);
    mView.Option_显示电流_Click(1);
}

// The view is constructed in the initializer list, before the frames exist. The caption callback
// given to it looks up mFrames only when called, so it must not be called until the constructor
// body has created both frames.
TinCoatingWindow::TinCoatingWindow(QWidget* parent, TinResults results, const std::vector<float>& gWorkX,
                                   const TechnicPara& para, const float& stepValue1, std::function<void()> autoMeasure,
                                   TinViewHost host)
    : QDialog(parent), mView(results, gWorkX, para, stepValue1, withCaptions(std::move(host)))
{
    setObjectName(QStringLiteral("frm_显示086调整镀锡量测定时间点"));
    setWindowTitle(QStringLiteral("镀锡量测定"));
    auto* column = new QVBoxLayout(this);
    QGroupBox** frames = mFrames;
    frames[0] = new QGroupBox(QStringLiteral("调整T1"), this);
    frames[1] = new QGroupBox(QStringLiteral("调整T2"), this);
    frames[0]->setObjectName(QStringLiteral("F_T1"));
    frames[1]->setObjectName(QStringLiteral("F_T2"));
    const char16_t* arrows[] = {u"←", u"←", u"→", u"→"};
    for (int f = 0; f < 2; ++f) {
        auto* row = new QHBoxLayout(frames[f]);
        for (int i = 0; i < 4; ++i) {
            // The names run from Cmd_T1(0) to Cmd_T2(3). Indexes 0 and 1 carry a left arrow and 2
            // and 3 a right arrow, and the view receives the index itself.
            QPushButton* b = button(frames[f], QStringLiteral("Cmd_T%1(%2)").arg(f + 1).arg(i), QString::fromUtf16(arrows[i]));
            row->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, f, i] {
                f == 0 ? mView.Cmd_T1_Click(i) : mView.Cmd_T2_Click(i);
            });
        }
        column->addWidget(frames[f]);
    }
    QPushButton* automatic = button(this, QStringLiteral("Cmd_自动测量"), QStringLiteral("自动测量"));
    QPushButton* back = button(this, QStringLiteral("Cmd_Cancel"), QStringLiteral("返回"));
    column->addWidget(automatic);
    column->addWidget(back);
    // The function is moved into the handler, which then owns it; an empty one makes the button do
    // nothing.
    connect(automatic, &QPushButton::clicked, this, [autoMeasure = std::move(autoMeasure)] {
        if (autoMeasure)
            autoMeasure();
    });
    // Hiding keeps the dialog and its view alive, so a later show finds the captions as they were.
    connect(back, &QPushButton::clicked, this, &QDialog::hide);
}

// Replaces a setCaptions callback the caller may have supplied; the rest of the host passes
// through unchanged. The callback captures this dialog, so it must not outlive it.
TinViewHost TinCoatingWindow::withCaptions(TinViewHost host)
{
    // The frames show the times of the last move.
    host.setCaptions = [this](const QString& t1, const QString& t2) {
        mFrames[0]->setTitle(t1);
        mFrames[1]->setTitle(t2);
    };
    return host;
}

// The view and the parameters are held by reference and must outlive the dialog; each step changes
// the caller's view itself, not a copy.
ViewAdjustWindow::ViewAdjustWindow(QWidget* parent, ViewWindow& view, const TechnicPara& para, ViewAdjustHost host)
    : QDialog(parent), mView(view), mPara(para), mHost(std::move(host))
{
    setObjectName(QStringLiteral("frm_显示调整显图位置"));
    setWindowTitle(QStringLiteral("调整显图"));
    auto* grid = new QGridLayout(this);
    constexpr int kColumns = 4;
    // The index sets the caption, the step and the place alike. Button 7, for example, goes to row
    // 7 / 4 = 1, column 7 % 4 = 3.
    for (int i = 0; i < kViewSteps; ++i) {
        QPushButton* b = button(this, QStringLiteral("Cmd_调(%1)").arg(i), viewStepCaption(i));
        grid->addWidget(b, i / kColumns, i % kColumns);
        connect(b, &QPushButton::clicked, this, [this, i] { step(i); });
    }
    // The first row below the buttons, as long as their number is a multiple of four: twenty
    // buttons take rows 0 to 4, and the position box goes to row 5.
    const int row = kViewSteps / kColumns;
    // Both boxes begin with a text naming the two values they show; the numbers replace it at the
    // first step. Nothing here reads the boxes back, so typing into them does not move the view.
    mPosition = textBox(this, QStringLiteral("Text_位置"), QStringLiteral("X位置, Y位置"));
    mRange = textBox(this, QStringLiteral("Text_范围"), QStringLiteral("X范围, Y范围"));
    grid->addWidget(new QLabel(QStringLiteral("位置"), this), row, 0);
    grid->addWidget(mPosition, row, 1, 1, kColumns - 1);
    grid->addWidget(new QLabel(QStringLiteral("范围"), this), row + 1, 0);
    grid->addWidget(mRange, row + 1, 1, 1, kColumns - 1);
    QPushButton* store = button(this, QStringLiteral("Cmd_存储个性化显图"), QStringLiteral("暂存个性化显图"));
    grid->addWidget(store, row + 2, 0, 1, kColumns);
    connect(store, &QPushButton::clicked, this, [this] {
        if (mHost.storePersonalView)
            mHost.storePersonalView();
    });
}

// The view is changed first, because the texts and the redraw both depend on the new values. The
// axis state is asked for on every step, so a swap made between two clicks is respected; without
// that hook the axes count as not swapped.
void ViewAdjustWindow::step(int index)
{
    adjustViewStep(mView, index, mPara.plNumXdirection, mPara.plNumydirection,
                   mHost.axesSwapped && mHost.axesSwapped());
    mPosition->setText(viewPositionText(mView));
    mRange->setText(viewRangeText(mView));
    if (mHost.ReDrawCurve)
        mHost.ReDrawCurve();
}

} // namespace kvn::process
