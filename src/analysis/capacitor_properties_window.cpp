/*
 * Shows the electrode-system settings as a dialog and keeps no copy of them. Clicks and typed text
 * go straight to the CapacitorProperties object, whose onChanged callback runs refresh, which
 * copies the state back into the widgets. Hiding takes the same way round: the button and the
 * close box report to that object, and its onHide callback hides the dialog.
 */
#include "analysis/capacitor_properties_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn::analysis {

namespace {

QString indexed(const char* name, int k) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(k); }

// The two systems as the frame lists them: the mass label and the note below it.
struct SystemRow {
    const char16_t* massLabel;
    const char16_t* note;
    const char* noteName;
};
constexpr std::array<SystemRow, 2> kSystems{{
    {u"三电极体系 半电容活性物质质量(g)", u"电容为工作电极，另有参比电极和对电极", "Label1"},
    {u"二电极体系 全电容活性物质质量(g)", u"由两个对称电容电极构成的成品电容器", "Label2"},
}};

} // namespace

CapacitorPropertiesWindow::CapacitorPropertiesWindow(CapacitorProperties& properties, QWidget* parent)
    : QDialog(parent), mProperties(properties)
{
    setObjectName(kCapacitorPropertiesForm);
    setWindowTitle(QStringLiteral("设置电极体系及超级电容属性"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("请根据您的实验装置填写"), this);
    auto* grid = new QGridLayout(frame);
    for (int k = 0; k < 2; ++k) {
        const SystemRow& row = kSystems[static_cast<std::size_t>(k)];
        auto* option = new QRadioButton(frame);
        option->setObjectName(indexed("Option_电极体系", k));
        auto* label = new QLabel(QString::fromUtf16(row.massLabel), frame);
        label->setObjectName(indexed("Label_电极体系", k));
        auto* mass = new QLineEdit(frame);
        mass->setObjectName(indexed("Text_电极体系", k));
        auto* note = new QLabel(QString::fromUtf16(row.note), frame);
        note->setObjectName(QString::fromLatin1(row.noteName));
        grid->addWidget(option, 2 * k, 0);
        grid->addWidget(label, 2 * k, 1);
        grid->addWidget(mass, 2 * k, 2);
        // System k takes grid rows 2k and 2k + 1, its note spanning the label and mass columns, so
        // k = 1 fills rows 2 and 3 and the area goes on row 4.
        grid->addWidget(note, 2 * k + 1, 1, 1, 2);
        mOption[static_cast<std::size_t>(k)] = option;
        mMassLabel[static_cast<std::size_t>(k)] = label;
        mMass[static_cast<std::size_t>(k)] = mass;
        connect(option, &QRadioButton::clicked, this, [this, k] { mProperties.Option_电极体系_Click(k); });
        connect(mass, &QLineEdit::textChanged, this,
                [this, k](const QString& t) { mProperties.Text_电极体系_Change(k, t); });
    }
    auto* areaLabel = new QLabel(QStringLiteral("电极面积(cm^2)"), frame);
    areaLabel->setObjectName(QStringLiteral("Label_电极面积"));
    mArea = new QLineEdit(frame);
    mArea->setObjectName(QStringLiteral("Text_电极面积"));
    grid->addWidget(areaLabel, 4, 1);
    grid->addWidget(mArea, 4, 2);
    connect(mArea, &QLineEdit::textChanged, this, [this](const QString& t) { mProperties.Text_电极面积_Change(t); });
    top->addWidget(frame);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd_确定"));
    // A QDialog makes its buttons auto-default, so without this Enter in a text box would press
    // the button.
    ok->setAutoDefault(false);
    top->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { mProperties.Cmd_确定_Click(); });

    // The callbacks are stored in an object this window does not own. The QPointer turns null when
    // the window is destroyed, so a later call does nothing instead of reaching a dead window.
    QPointer<CapacitorPropertiesWindow> self(this);
    mProperties.onChanged = [self] {
        if (self)
            self->refresh();
    };
    mProperties.onHide = [self] {
        if (self)
            self->hide();
    };
    refresh();
}

// Escape and the close box both arrive here. QDialog::reject is not called, so the hiding is left
// to onHide.
void CapacitorPropertiesWindow::reject() { mProperties.closeBox(); }

void CapacitorPropertiesWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mProperties.Form_Activate();
}

void CapacitorPropertiesWindow::refresh()
{
    const CapacitorProperties& p = mProperties;
    // The texts shown are the state already: shown without echoing back as typing.
    auto show = [](QLineEdit* box, const QString& text) {
        // Setting a text moves the cursor to its end, so an equal text is left alone and the box
        // being typed in keeps its cursor.
        if (box->text() != text) {
            const QSignalBlocker quiet(box);
            box->setText(text);
        }
    };
    for (std::size_t k = 0; k < 2; ++k) {
        // setChecked does not emit clicked, so this does not return to Option_电极体系_Click.
        // Unchecking the checked button of an exclusive group has no effect; checking the other
        // one is what clears it.
        mOption[k]->setChecked(p.option == static_cast<int>(k));
        mMass[k]->setEnabled(p.massEnabled(static_cast<int>(k)));
        mMassLabel[k]->setEnabled(p.massEnabled(static_cast<int>(k)));
        show(mMass[k], p.Text_电极体系[k]);
    }
    show(mArea, p.Text_电极面积);
}

} // namespace kvn::analysis
