/*
 * Builds the board test rows from the form's static tables into one grid and keeps the edits and
 * the form's texts in step. Typing writes into the form's text map; a button runs the form's event
 * by name, and the form's changed callback brings new texts back through refresh. The object name
 * of each edit is also its key in that map, so the two must stay equal.
 */
#include "service/screens/board_test_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace kvn::service {

BoardTestPanel::BoardTestPanel(boards::Boards& boards, BoardTestHost host, QWidget* parent)
    : QGroupBox(QStringLiteral("单板测试"), parent), mForm(boards, std::move(host))
{
    mForm.changed = [this] { refresh(); };
    auto* grid = new QGridLayout(this);
    // Five to a row: the group stands beside the factory console's columns on a laptop screen.
    constexpr int kColumns = 5;
    int k = 0;
    for (const BoardTestForm::Button& b : BoardTestForm::buttons()) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), this);
        const QString name = QString::fromUtf16(b.name);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, name] { mForm.click(name); });
        grid->addWidget(button, k / kColumns, k % kColumns);
        ++k;
    }
    // Rounds up to a whole row so that the boxes start at column 0: 38 gives 42 / 5 * 5 = 40,
    // while 40 stays 40.
    k = (k + kColumns - 1) / kColumns * kColumns;
    for (const BoardTestForm::Box& b : BoardTestForm::boxes()) {
        const QString name = QString::fromUtf16(b.name);
        auto* edit = new QLineEdit(mForm.texts[name], this);
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& t) { mForm.texts[name] = t; });
        mEdits.push_back(edit);
        grid->addWidget(edit, k / kColumns, k % kColumns);
        ++k;
    }
    k = (k + kColumns - 1) / kColumns * kColumns;
    const auto aux = BoardTestForm::auxCaptions();
    for (int i = 0; i < static_cast<int>(aux.size()); ++i) {
        auto* box = new QCheckBox(QString::fromUtf16(aux[static_cast<std::size_t>(i)]), this);
        box->setObjectName(QStringLiteral("Check_AuxControl(%1)").arg(i));
        // clicked reports the user's action alone; a setChecked from code would not reach setAux.
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) { mForm.setAux(i, on); });
        grid->addWidget(box, k / kColumns, k % kColumns);
        ++k;
    }
}

void BoardTestPanel::refresh()
{
    for (QLineEdit* e : mEdits) {
        const QString& t = mForm.texts[e->objectName()];
        if (e->text() != t) {
            // Without the blocker, setText would emit textChanged and write into the map entry
            // that t refers to.
            const QSignalBlocker quiet(e);
            e->setText(t);
        }
    }
}

} // namespace kvn::service
