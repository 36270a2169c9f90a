/*
 * Builds the print settings dialog and turns its radio buttons into an orientation code and a
 * scale factor. The constructor ticks portrait and 1.00, the same values the public fields start
 * with. A caller runs showModal, reads the returned Tag, and takes PrintOrientation and PrintRatio
 * when it is "PRINT". Both ways of closing set Tag before the base class ends the modal loop, so
 * the answer is ready when exec returns.
 */
#include "app/dialogs/print_settings_dialog.h"

#include "core/number_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvn::app {

namespace {
const char* const kRatioCaptions[8] = {"0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"};
constexpr int kDefaultRatio = 3; // "1.00"
} // namespace

PrintSettingsDialog::PrintSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPrintSet"));
    setWindowTitle(QStringLiteral("打印设置"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* direction = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* directionRow = new QHBoxLayout(direction);
    mPortrait = new QRadioButton(QStringLiteral("纵向"), direction);
    mPortrait->setObjectName(QStringLiteral("Option_V"));
    auto* landscape = new QRadioButton(QStringLiteral("横向"), direction);
    landscape->setObjectName(QStringLiteral("Option_H"));
    directionRow->addWidget(mPortrait);
    directionRow->addWidget(landscape);
    mPortrait->setChecked(true);
    layout->addWidget(direction);

    // Radio buttons exclude each other within one parent, so the separate group box lets a ratio
    // and a direction be ticked at the same time.
    auto* ratio = new QGroupBox(QStringLiteral("打印比例"), this);
    auto* ratioRow = new QHBoxLayout(ratio);
    // The count 8 is shared by kRatioCaptions and mRatios; a further ratio needs all three changed
    // together.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(kRatioCaptions[i]), ratio);
        b->setObjectName(QStringLiteral("Option_Ratio"));
        b->setProperty("index", i);
        ratioRow->addWidget(b);
        mRatios[static_cast<std::size_t>(i)] = b;
    }
    mRatios[kDefaultRatio]->setChecked(true);
    layout->addWidget(ratio);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString PrintSettingsDialog::showModal()
{
    exec();
    return Tag;
}

void PrintSettingsDialog::Cmd_Print_Click()
{
    PrintOrientation = mPortrait->isChecked() ? 1 : 2;
    // The caption itself is the value: with "1.25" ticked, PrintRatio becomes 1.25f. A caption
    // that does not parse leaves the former ratio.
    for (QRadioButton* b : mRatios) {
        if (b->isChecked()) {
            double v = 0;
            if (isNumericText(b->text(), &v))
                PrintRatio = static_cast<float>(v);
            break;
        }
    }
    Tag = QStringLiteral("PRINT");
    QDialog::accept();
}

void PrintSettingsDialog::reject()
{
    // The two result fields are not touched here, so after a cancel they still hold the last
    // confirmed choice.
    Tag = QStringLiteral("CANCEL");
    QDialog::reject();
}

} // namespace kvn::app
