/*
 * Builds a fixed error notice: a read-only line of text above one button. The click hides the
 * dialog instead of destroying it, so the same object can be shown again.
 */
#include "app/f2_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::app {

F2Window::F2Window(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F2"));
    setWindowTitle(QStringLiteral("操作错误"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLineEdit(QStringLiteral("参数错误"), this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace kvn::app
