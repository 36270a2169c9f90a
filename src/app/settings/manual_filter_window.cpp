/*
 * Shows the filter table as a grid of radio buttons and passes each choice to a ManualFilter,
 * which may move it to a higher frequency. That object is created anew at every showing, so it
 * starts from the current gFilterFreq. Until it exists, button signals are ignored.
 */
#include "app/settings/manual_filter_window.h"

#include "app/settings/window_util.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kvn::app {

ManualFilterWindow::ManualFilterWindow(float& gFilterFreq, const TechnicPara& para, QWidget* parent)
    : QDialog(parent), mFreq(gFilterFreq), mPara(para)
{
    setObjectName(QStringLiteral("frmSetPara000滤波器"));
    setWindowTitle(QStringLiteral("手动选择滤波器频率"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("选择滤波器频率(Hz)"), this);
    auto* grid = new QGridLayout(frame);
    int row = 0;
    for (const FilterEntry& e : filterTable()) {
        auto* b = ui::element<QRadioButton>(QStringLiteral("Option_频率"), e.index, QString::fromUtf16(e.caption), frame);
        grid->addWidget(b, e.index == 0 ? 0 : 1 + (row - 1) / 3, e.index == 0 ? 0 : (row - 1) % 3,
                        1, e.index == 0 ? 3 : 1);
        ++row;
        mButtons[e.index] = b;
        const int index = e.index;
        connect(b, &QRadioButton::toggled, this, [this, index](bool on) {
            // The button being switched off also signals, and buttons change before a filter is
            // loaded; neither is a choice.
            if (!on || !mFilter)
                return;
            mFilter->select(index);
            // The filter may have settled on another entry than the one clicked.
            refresh();
        });
    }
    layout->addWidget(frame);
    auto* enter = ui::named<QPushButton>(QStringLiteral("Cmd_确定"), QStringLiteral("确定"), this);
    layout->addWidget(enter);
    // Nothing is left to store here, since each selection has already written the frequency.
    connect(enter, &QPushButton::clicked, this, [this] { accept(); });
}

void ManualFilterWindow::showEvent(QShowEvent* event)
{
    // Dropped first, so that clearing the buttons cannot reach the old filter. Auto-exclusion is
    // lifted for each button below because Qt does not let the checked button of an exclusive
    // group be unchecked.
    mFilter.reset();
    for (auto& [index, b] : mButtons) {
        // No button is selected before the load.
        b->setAutoExclusive(false);
        ui::show(b, false);
        b->setAutoExclusive(true);
    }
    mFilter = std::make_unique<ManualFilter>(mFreq, mPara);
    refresh();
    QDialog::showEvent(event);
}

ManualFilterWindow::~ManualFilterWindow() = default;

QRadioButton* ManualFilterWindow::button(int index) const
{
    auto it = mButtons.find(index);
    return it == mButtons.end() ? nullptr : it->second;
}

void ManualFilterWindow::refresh()
{
    if (!mFilter)
        return;
    if (QRadioButton* b = button(mFilter->selected()))
        ui::show(b, true);
}

} // namespace kvn::app
