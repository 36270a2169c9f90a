#include "service/screens/variable_dump_window.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace kvn::service {

namespace {

struct GroupButton {
    const char* name;
    DumpGroup group;
};
const GroupButton kGroups[] = {
    {"gE", DumpGroup::gE}, {"gN", DumpGroup::gN}, {"gP", DumpGroup::gP},
    {"gS", DumpGroup::gS}, {"gT", DumpGroup::gT}, {"gV", DumpGroup::gV},
    {"gDiskUnit", DumpGroup::gDiskUnit}, {"gProgUnit", DumpGroup::gProgUnit},
};

struct ArrayButton {
    const char* name;
    const char* caption; // %1: the first index of a control array
    DumpArray array;
    bool controlArray;
};
const ArrayButton kArrays[] = {
    {"gManageX", "gManageX(63)", DumpArray::gManageX, false},
    {"gManageXb", "gManageXb(63)", DumpArray::gManageXb, false},
    {"gManageYY", "gManageYY(%1, 63)", DumpArray::gManageYY, true},
    {"gWorkX", "gWorkX(63)", DumpArray::gWorkX, false},
    {"gWorkY", "gWorkY(63)", DumpArray::gWorkY, false},
    {"gWorkYY", "gWorkYY(%1,63)", DumpArray::gWorkYY, true},
};

} // namespace

VariableDumpWindow::VariableDumpWindow(DumpSource source, QWidget* parent)
    : QWidget(parent, Qt::Window), mSource(source)
{
    setObjectName(kVariableDumpWindow);
    setWindowTitle(QStringLiteral("调试2"));
    auto* top = new QVBoxLayout(this);
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("Text1"));
    mText->setReadOnly(true);
    top->addWidget(mText);
    auto* text8 = new QLineEdit(onErrorText(mSource.gf_OnError), this);
    text8->setObjectName(QStringLiteral("Text8"));
    text8->setReadOnly(true);
    top->addWidget(text8);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    int column = 0;
    auto add = [&](const QString& name, const QString& caption, int row, std::function<QString()> lines) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        grid->addWidget(b, row, column);
        if (lines)
            connect(b, &QPushButton::clicked, this, [this, lines] { mText->setPlainText(lines()); });
    };
    for (const GroupButton& g : kGroups) {
        const DumpGroup group = g.group;
        add(QStringLiteral("Cmd_") + QLatin1String(g.name), QLatin1String(g.name), 0,
            [this, group] { return dumpGroupText(group, mSource); });
        ++column;
    }
    add(QStringLiteral("Cmd_gPeak"), QStringLiteral("gPeak"), 0, {});
    column = 0;
    for (const ArrayButton& a : kArrays) {
        const DumpArray array = a.array;
        const int count = a.controlArray ? 5 : 1;
        for (int k = 0; k < count; ++k) {
            const QString name = QStringLiteral("Cmd_") + QLatin1String(a.name)
                + (a.controlArray ? QStringLiteral("(%1)").arg(k) : QString());
            const QString caption = a.controlArray ? QString::fromLatin1(a.caption).arg(k) : QLatin1String(a.caption);
            add(name, caption, 1 + k, [this, array, k] { return dumpArrayText(array, mSource, k); });
        }
        ++column;
    }
}

} // namespace kvn::service
