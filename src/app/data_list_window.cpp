/*
 * Shows the main curve as pages of text in a modal dialog. DataList produces the text of a page,
 * and this class displays it and turns the buttons into steps: -1 for the page before, 1 for the
 * next. Each show event asks with step 0, so the text is filled in before the user sees it.
 */
#include "app/data_list_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

DataListWindow::DataListWindow(const TechnicPara& para, const WorkCurves& work, QWidget* parent)
    : QDialog(parent), mList(para, work)
{
    setObjectName(QStringLiteral("FList"));
    setWindowTitle(QStringLiteral("数据列表"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("Text_DataList"));
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The columns are aligned with blanks.
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mText->setMinimumSize(760, 520);
    layout->addWidget(mText);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so Enter could otherwise turn a page or close
        // the list.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* previous = button("Command3", QStringLiteral("上一页  ↑"));
    QPushButton* next = button("Command2", QStringLiteral("下一页  ↓"));
    QPushButton* back = button("Command1", QStringLiteral("返回"));
    layout->addLayout(buttons);
    connect(previous, &QPushButton::clicked, this, [this] { FillDataList(-1); });
    connect(next, &QPushButton::clicked, this, [this] { FillDataList(1); });
    connect(back, &QPushButton::clicked, this, [this] { accept(); });
}

void DataListWindow::FillDataList(std::int16_t step)
{
    // The listing's lines end in CR LF; the text box takes line feeds.
    QString text = mList.FillDataList(step);
    // For example "a\r\nb\r\n" becomes "a\nb\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Replaces the whole text, so a short last page keeps no rows of the page before.
    mText->setPlainText(text);
}

void DataListWindow::showEvent(QShowEvent* event)
{
    FillDataList(0);
    QDialog::showEvent(event);
}

} // namespace kvn::app
