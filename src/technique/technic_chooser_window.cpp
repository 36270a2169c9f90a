#include "technique/technic_chooser_window.h"

#include "technique/technic_catalogue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvn {

namespace {

// The option buttons that sit on the form itself rather than in Picture1.
bool outsidePicture(int code) { return code == 0 || code == 14 || code == 157 || code == 159 || code == 200; }

constexpr int kColumns = 4;

} // namespace

TechnicChooserWindow::TechnicChooserWindow(ChooserHost& host, QWidget* parent)
    : QDialog(parent), mChooser(host)
{
    setObjectName(QStringLiteral("FT"));
    setWindowTitle(QStringLiteral("选择电化学实验方法"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    mGrid = new QGridLayout(picture);
    mOutside = new QWidget(this);
    auto* outsideRow = new QHBoxLayout(mOutside);
    layout->addWidget(picture);
    layout->addWidget(mOutside);

    // One group for every button, so that exactly one technique is selected.
    auto* group = new QButtonGroup(this);
    for (const TechnicInfo& t : technicCatalogue()) {
        if (!TechnicChooser::hasOption(t.code))
            continue;
        const bool onForm = outsidePicture(t.code);
        auto* b = new QRadioButton(technicCaption(t), onForm ? mOutside : picture);
        b->setObjectName(QStringLiteral("OP"));
        b->setProperty("index", static_cast<int>(t.code));
        group->addButton(b, t.code);
        if (onForm)
            outsideRow->addWidget(b);
        else
            mInPicture.push_back(b);
        mOptions[t.code] = b;
        const int code = t.code;
        connect(b, &QRadioButton::toggled, this, [this, code](bool on) {
            if (on)
                mChooser.OP_Click(code);
        });
    }

    mLumi = new QCheckBox(QStringLiteral("启用发光检测仪"), this);
    mLumi->setObjectName(QStringLiteral("Check_启用发光检测仪"));
    layout->addWidget(mLumi);
    connect(mLumi, &QCheckBox::toggled, this, [this](bool on) {
        mChooser.Check_启用发光检测仪_Click(on);
        showChooserState();
    });

    auto* buttons = new QHBoxLayout;
    auto* enter = new QPushButton(QStringLiteral("确定"), this);
    enter->setObjectName(QStringLiteral("Com_Enter"));
    enter->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    auto* help = new QPushButton(QStringLiteral("帮助"), this);
    help->setObjectName(QStringLiteral("Cmd_Help"));
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    connect(enter, &QPushButton::clicked, this, [this] {
        mChooser.Com_Enter_Click();
        QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(help, &QPushButton::clicked, this, [this] { mChooser.Cmd_Help_Click(); });

    mChooser.Form_Load();
    showChooserState();
}

QRadioButton* TechnicChooserWindow::option(int code) const
{
    auto it = mOptions.find(code);
    return it == mOptions.end() ? nullptr : it->second;
}

QString TechnicChooserWindow::optionCaption(int code) const
{
    const QRadioButton* b = option(code);
    return b ? b->text() : QString();
}

QString TechnicChooserWindow::showModal()
{
    exec();
    return mChooser.Tag;
}

void TechnicChooserWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mChooser.Form_Activate();
    showChooserState();
}

void TechnicChooserWindow::reject()
{
    mChooser.Cmd_Cancel_Click();
    QDialog::reject();
}

void TechnicChooserWindow::showChooserState()
{
    // The logic has decided; showing it is no new click.
    for (auto& [code, b] : mOptions) {
        const QSignalBlocker block(b);
        b->setVisible(mChooser.optionVisible(code));
        if (code == mChooser.mSelectedTechnic)
            b->setChecked(true);
    }
    const QSignalBlocker block(mLumi);
    mLumi->setChecked(mChooser.Check_启用发光检测仪);
    // The offered techniques close up, in their order, and the window fits them: another
    // model (or none connected) offers others, and the window shrinks as well as grows.
    for (QRadioButton* b : mInPicture)
        mGrid->removeWidget(b);
    int cell = 0;
    for (QRadioButton* b : mInPicture)
        if (!b->isHidden()) {
            mGrid->addWidget(b, cell / kColumns, cell % kColumns);
            ++cell;
        }
    // The row of the options outside Picture1 takes no room while it offers none.
    bool outsideShown = false;
    for (auto& [code, b] : mOptions)
        outsideShown |= b->parentWidget() == mOutside && !b->isHidden();
    mOutside->setVisible(outsideShown);
    // The layouts take the new options now, not at the next event round.
    mGrid->activate();
    layout()->activate();
    adjustSize();
}

} // namespace kvn
