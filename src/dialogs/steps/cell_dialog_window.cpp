/*
 * Builds the Qt window around CellDialog and keeps the two in step in both directions. Typing
 * writes straight into the dialog's text members, while the dialog's onChanged callback runs
 * refresh, which copies texts, area colour and tag back to the widgets. Showing the window runs
 * Form_Activate, and the buttons only forward their clicks, so the rules for the values stay in
 * CellDialog.
 */
#include "dialogs/steps/cell_dialog_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::dialogs {

namespace {

// The connection holds target by reference, so it must live as long as the box can be edited; the
// callers pass members of mDialog.
QLineEdit* addBox(QWidget* parent, QFormLayout* form, const QString& name, const QString& label,
                  QString& target)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    form->addRow(label, edit);
    // What the user types is the dialog's state at once.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&target](const QString& t) { target = t; });
    return edit;
}

QPushButton* addButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Otherwise Return pressed in a text box could click a button of the dialog.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// setText moves the cursor to the end and emits textChanged, so an equal text is left alone; a
// refresh would otherwise disturb the box being edited.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

CellDialogWindow::CellDialogWindow(TechnicPara& para, std::vector<float>& gWorkY,
                                   std::span<std::int32_t> gPeakOn, QWidget* parent)
    : QDialog(parent), mDialog(para, gWorkY, gPeakOn)
{
    setObjectName(kCellDialog);
    setWindowTitle(QStringLiteral("请设定电解池参数，主要是电极面积！"));
    auto* top = new QVBoxLayout(this);

    auto* electrode = new QGroupBox(QStringLiteral("工作电极"), this);
    auto* form = new QFormLayout(electrode);
    auto& d = mDialog;
    mArea = addBox(electrode, form, QStringLiteral("Text_电极面积"), QStringLiteral("电极面积(cm^2)"), d.Text_电极面积);
    mAtomicWt = addBox(electrode, form, QStringLiteral("Text_克原子量"), QStringLiteral("克原子量(g)"), d.Text_克原子量);
    mValence = addBox(electrode, form, QStringLiteral("Text_原子价"), QStringLiteral("原子价(n)"), d.Text_原子价);
    mDensity = addBox(electrode, form, QStringLiteral("Text_材料密度"), QStringLiteral("材料密度(g/cm^3)"), d.Text_材料密度);
    top->addWidget(electrode);

    auto* solution = new QGroupBox(QStringLiteral("溶液名称(限30字)"), this);
    auto* solutionForm = new QFormLayout(solution);
    mName = addBox(solution, solutionForm, QStringLiteral("Text_溶液名称"), QString(), d.Text_溶液名称);
    mName->setMaxLength(kMaterialNameLength);
    top->addWidget(solution);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = addButton(this, buttons, "Cmd_Enter", QStringLiteral("确定"));
    QPushButton* cancel = addButton(this, buttons, "Cmd_Cancel", QStringLiteral("取消"));
    QPushButton* reset = addButton(this, buttons, "Cmd_re", QStringLiteral("恢复出厂设置"));
    addButton(this, buttons, "Cmd_Help", QStringLiteral("帮助")); // no help page for this dialog
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { mDialog.Cmd_Enter_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { mDialog.Cmd_Cancel_Click(); });
    connect(reset, &QPushButton::clicked, this, [this] { mDialog.Cmd_re_Click(); });

    // The guarded pointer becomes null when the window is destroyed, and the callbacks then do
    // nothing.
    QPointer<CellDialogWindow> self(this);
    d.onChanged = [self] {
        if (self)
            self->refresh();
    };
    d.onFocusArea = [self] {
        if (self)
            self->mArea->setFocus();
    };
    d.onHide = [self] {
        if (self)
            self->hide();
    };
}

// Replaces the base handling, so the window hides through onHide and the tag is left as it was.
void CellDialogWindow::reject() { mDialog.Cmd_Cancel_Click(); }

void CellDialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The boxes reload from the stored parameters, so text left from a cancelled showing is
    // dropped.
    mDialog.Form_Activate();
}

void CellDialogWindow::refresh()
{
    showText(mArea, mDialog.Text_电极面积);
    showText(mAtomicWt, mDialog.Text_克原子量);
    showText(mValence, mDialog.Text_原子价);
    showText(mDensity, mDialog.Text_材料密度);
    showText(mName, mDialog.Text_溶液名称);
    QPalette p = mArea->palette();
    // fromRgb ignores the top byte, so 0xRRGGBB gives an opaque colour.
    p.setColor(QPalette::Text, QColor::fromRgb(mDialog.areaColor));
    mArea->setPalette(p);
    setProperty("Tag", mDialog.Tag);
}

} // namespace kvn::dialogs
