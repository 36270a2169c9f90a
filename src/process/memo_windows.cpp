/*
 * Builds the two memo dialogs and moves their contents to and from the shared memo state. Showing
 * a dialog loads its boxes from that state, and the confirm and place buttons write them back
 * through apply, which then selects the matching grid. Memo position and colour bypass apply and
 * change the state at once. The host supplies optional callbacks, each tested before it is called.
 */
#include "process/memo_windows.h"

#include "plot/colors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace kvn::process {

namespace {

// The parent owns the button, as Qt deletes child widgets with their parent; the pointer must not
// be deleted separately.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* line(QWidget* parent, const QString& name, const QString& text)
{
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(name);
    return t;
}

void colourText(QWidget* box, const QColor& colour)
{
    // Works on a copy of the palette and changes the Text role alone, so background and selection
    // colours stay.
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}

// 0 shows as the default size.
std::int32_t shownSize(std::int32_t& size)
{
    // The default is also stored through the reference, so merely showing an editor turns a saved
    // 0 into 10.
    if (size == 0)
        size = 10;
    return size;
}

} // namespace

// The memo state, row count and view are kept by reference and must outlive the dialog.
Memo1Window::Memo1Window(QWidget* parent, MemoState& memos, std::int32_t& NumRemarkRow, const ViewWindow& view,
                         MemoEditorHost host)
    : QDialog(parent), mMemos(memos), mRows(NumRemarkRow), mView(view), mHost(std::move(host))
{
    setObjectName(QStringLiteral("frmEditRemark1"));
    setWindowTitle(QStringLiteral("编辑备忘录1"));
    auto* grid = new QGridLayout(this);
    mShown = new QCheckBox(QStringLiteral("显示备忘录1"), this);
    mShown->setObjectName(QStringLiteral("Check_显示备忘录1"));
    grid->addWidget(mShown, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("备忘录1 （每行小于30字）"), this), 1, 0);
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("Text_备忘录1"));
    grid->addWidget(mText, 2, 0);
    QPushButton* copy = button(this, QStringLiteral("Cmd_复制参数"), QStringLiteral("=>"));
    grid->addWidget(copy, 2, 1);
    mParameters = new QPlainTextEdit(this);
    mParameters->setObjectName(QStringLiteral("Text_原始参数"));
    grid->addWidget(mParameters, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("大小"), this), 3, 0);
    mFont = line(this, QStringLiteral("Text_文字大小"), QStringLiteral("10"));
    grid->addWidget(mFont, 3, 1);
    QPushButton* colour = button(this, QStringLiteral("Cmd_颜色"), QStringLiteral("显示颜色"));
    QPushButton* place = button(this, QStringLiteral("Cmd_位置"), QStringLiteral("显示位置"));
    QPushButton* ok = button(this, QStringLiteral("Cmd_确定"), QStringLiteral("确定"));
    grid->addWidget(colour, 4, 0);
    grid->addWidget(place, 4, 1);
    grid->addWidget(ok, 4, 2);

    // Copies the parameter text into the memo and ticks its box, but both reach the memo state
    // only through apply. The position moves to the view centre immediately and stays there even
    // if the dialog is closed without confirming.
    connect(copy, &QPushButton::clicked, this, [this] {
        mText->setPlainText(mParameters->toPlainText());
        mShown->setChecked(true);
        mMemos.gMemo1X = mView.mDispXCenter;
        mMemos.gMemo1Y = mView.mDispYCenter;
    });
    connect(colour, &QPushButton::clicked, this, [this] {
        if (!mHost.chooseColour)
            return;
        // An empty result means no colour was chosen and the old one stays. A chosen colour is
        // stored straight away and the text repainted to match.
        if (const std::optional<Colour> c = mHost.chooseColour(mMemos.gMemo1Color)) {
            mMemos.gMemo1Color = *c;
            paintText();
        }
    });
    // apply runs before placeMemo, so the placement works with the text and font size just typed.
    // Memo 2 uses the opposite order.
    connect(place, &QPushButton::clicked, this, [this] {
        apply();
        hide();
        if (mHost.placeMemo)
            mHost.placeMemo();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        apply();
        hide();
    });
}

// Changes the tick alone; the flag in the memo state follows at the next apply.
void Memo1Window::setShownBox(bool on) { mShown->setChecked(on); }

void Memo1Window::paintText() { colourText(mText, QColor::fromRgb(toQRgb(mMemos.gMemo1Color))); }

void Memo1Window::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Reloading then would overwrite text typed but not yet applied.
    if (event->spontaneous())
        return;
    // The memo of the curve now open, not the one of the file shown when the editor was made.
    mText->setPlainText(memo1Text(mMemos));
    mParameters->setPlainText(mHost.parameterText ? mHost.parameterText() : QString());
    mFont->setText(QString::number(shownSize(mMemos.gMemo1FontSize)));
    paintText();
}

void Memo1Window::apply()
{
    ApplyMemo1(mMemos, mRows, mShown->isChecked(), mText->toPlainText(), mFont->text());
    // Must follow ApplyMemo1, because memoGridOption reads the flag written there. It looks at
    // both memos, so hiding this one keeps the grid off while memo 2 still shows.
    if (mHost.selectGrid)
        mHost.selectGrid(memoGridOption(mMemos));
}

Memo2Window::Memo2Window(QWidget* parent, MemoState& memos, const ViewWindow& view, MemoEditorHost host)
    : QDialog(parent), mMemos(memos), mView(view), mHost(std::move(host))
{
    setObjectName(QStringLiteral("frmEditRemark2"));
    setWindowTitle(QStringLiteral("编辑备忘录2"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("备忘录2 编辑器（每行小于30字）"), this), 0, 0, 1, 3);
    // Row 0 stands for the current curve and rows 1 to 8 for the overlaid ones. The captions set
    // here are placeholders: showEvent replaces the notes, and the names too when the host gives
    // legend captions.
    for (int i = 0; i < kMemo2Rows; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const QString name = i == 0 ? QStringLiteral("当前曲线 文件名") : QStringLiteral("叠加曲线%1文件名").arg(i);
        const QString note = i == 0 ? QStringLiteral("当前曲线 注释") : QStringLiteral("叠加曲线%1注释").arg(i);
        mNames[s] = line(this, QStringLiteral("Text_文件名(%1)").arg(i), name);
        mNotes[s] = line(this, QStringLiteral("Text_曲线备注(%1)").arg(i), note);
        QPushButton* copy = button(this, QStringLiteral("Cmd_复制文件名(%1)").arg(i), QStringLiteral("=>"));
        grid->addWidget(mNames[s], i + 1, 0);
        grid->addWidget(copy, i + 1, 1);
        grid->addWidget(mNotes[s], i + 1, 2);
        // s is captured by value because the loop variable is gone when the button is clicked.
        // mShown is created only after the loop, but it is read through this at the click, when it
        // already exists.
        connect(copy, &QPushButton::clicked, this, [this, s] {
            mNotes[s]->setText(mNames[s]->text());
            mShown->setChecked(true);
            mMemos.gMemo2X = mView.mDispXCenter;
            mMemos.gMemo2Y = mView.mDispYCenter;
        });
    }
    // The title takes grid row 0 and the curves rows 1 to 9, so the remaining controls start at
    // row 10.
    const int row = kMemo2Rows + 1;
    mShown = new QCheckBox(QStringLiteral("显示备忘录2"), this);
    mShown->setObjectName(QStringLiteral("Check_显示备忘录2"));
    grid->addWidget(mShown, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("大小"), this), row + 1, 0);
    mFont = line(this, QStringLiteral("Text_文字大小"), QStringLiteral("10"));
    grid->addWidget(mFont, row + 1, 1);
    QPushButton* place = button(this, QStringLiteral("Cmd_位置"), QStringLiteral("显示位置"));
    QPushButton* ok = button(this, QStringLiteral("Cmd_确定"), QStringLiteral("确定"));
    grid->addWidget(place, row + 2, 0);
    grid->addWidget(ok, row + 2, 2);
    connect(place, &QPushButton::clicked, this, [this] {
        // The drag rectangle is sized from the memo as it stood before this edit.
        if (mHost.placeMemo)
            mHost.placeMemo();
        apply();
        hide();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        apply();
        hide();
    });
}

void Memo2Window::setShownBox(bool on) { mShown->setChecked(on); }

// Loads names, notes, colours and font size, but not the tick, which is set through setShownBox.
// Without legendCaption the name boxes keep their previous text.
void Memo2Window::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    for (int i = 0; i < kMemo2Rows; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (mHost.legendCaption)
            mNames[s]->setText(mHost.legendCaption(i));
        // The notes of the curve now open (see Memo1Window).
        mNotes[s]->setText(mMemos.gMemo2Lines[s]);
        if (mHost.legendColour) {
            colourText(mNames[s], mHost.legendColour(i));
            colourText(mNotes[s], mHost.legendColour(i));
        }
    }
    mFont->setText(QString::number(shownSize(mMemos.gMemo2FontSize)));
}

void Memo2Window::apply()
{
    // Only the notes are collected. An edited name box is not stored; its text counts only when
    // the copy button moves it into the note.
    std::array<QString, kMemo2Rows> notes;
    for (std::size_t i = 0; i < notes.size(); ++i)
        notes[i] = mNotes[i]->text();
    ApplyMemo2(mMemos, mShown->isChecked(), notes, mFont->text());
    if (mHost.selectGrid)
        mHost.selectGrid(memoGridOption(mMemos));
}

} // namespace kvn::process
