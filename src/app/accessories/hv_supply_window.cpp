/*
 * Lays out the trace with its scale labels, four parameter boxes, sixteen port buttons and the
 * command buttons, and connects them to an HvSupply that holds the state. Edits and clicks go
 * straight to that object; it answers through onChanged, and refresh then redraws the labels,
 * ports and picture from it. The parameter boxes are outside refresh: they are corrected one by
 * one as they are edited.
 */
#include "app/accessories/hv_supply_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace kvn::app {

namespace {

struct FieldDesc {
    accessories::HvField field;
    const char16_t* name;
    const char16_t* label;
    const char16_t* frame;
};

// One row per parameter box, in display order. The field's numeric value is also its index in
// mFields, which has four places, so a new field needs a larger array as well as a row here. Rows
// with the same frame title share a group box.
constexpr FieldDesc kFields[] = {
    {accessories::HvField::InjectionVoltage, u"Text_加样电压", u"加样电压", u"加样参数"},
    {accessories::HvField::InjectionTime, u"Text_加样时间", u"加样时间", u"加样参数"},
    {accessories::HvField::SeparationVoltage, u"Text_分离电压", u"分离电压", u"分离参数"},
    {accessories::HvField::SeparationTime, u"Text_分离时间", u"分离时间", u"分离参数"},
};

QString q(const char16_t* s) { return QString::fromUtf16(s); }

} // namespace

HvSupplyWindow::HvSupplyWindow(accessories::HvSupply& supply, QWidget* parent)
    : QWidget(parent, Qt::Window), mSupply(supply)
{
    setObjectName(QStringLiteral("Frm高压电源"));
    setWindowTitle(QStringLiteral("高压电源"));
    auto* top = new QHBoxLayout(this);

    auto* traceColumn = new QVBoxLayout;
    auto* scaleColumn = new QVBoxLayout;
    mTop = new QLabel(this);
    mTop->setObjectName(QStringLiteral("Text_图框最大值"));
    mHalf = new QLabel(this);
    mHalf->setObjectName(QStringLiteral("Text_HF"));
    mZero = new QLabel(this);
    mZero->setObjectName(QStringLiteral("Text_Zero"));
    scaleColumn->addWidget(mTop);
    scaleColumn->addStretch();
    scaleColumn->addWidget(mHalf);
    scaleColumn->addStretch();
    scaleColumn->addWidget(mZero);
    scaleColumn->addStretch();
    auto* picRow = new QHBoxLayout;
    picRow->addLayout(scaleColumn);
    mPic = new QLabel(this);
    mPic->setObjectName(QStringLiteral("Pic"));
    picRow->addWidget(mPic, 1);
    traceColumn->addLayout(picRow);
    mXY = new QLineEdit(this);
    mXY->setObjectName(QStringLiteral("Text_XY"));
    mXY->setReadOnly(true);
    traceColumn->addWidget(mXY);
    top->addLayout(traceColumn, 1);

    auto* side = new QVBoxLayout;
    std::map<QString, QGridLayout*> frames;
    for (const FieldDesc& f : kFields) {
        const QString frame = q(f.frame);
        // The first row with a given title creates the group box and later rows find its grid in
        // the map, so the four rows make two boxes of two fields each.
        if (!frames.contains(frame)) {
            auto* box = new QGroupBox(frame, this);
            frames[frame] = new QGridLayout(box);
            side->addWidget(box);
        }
        QGridLayout* grid = frames[frame];
        auto* edit = new QLineEdit(accessories::HvSupply::defaultText(f.field), this);
        edit->setObjectName(q(f.name));
        // rowCount is read before anything is added, so the label and its edit land together on a
        // new row below the earlier ones.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(q(f.label), this), row, 0);
        grid->addWidget(edit, row, 1);
        mFields[static_cast<std::size_t>(f.field)] = edit;
        // The supply decides which text stays. Putting back a different one emits textChanged
        // again and re-enters this handler, which ends once entryChanged returns its input
        // unchanged. The default text was set before this connection, so building the window does
        // not pass through entryChanged.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, field = f.field](const QString& text) {
            const QString kept = mSupply.entryChanged(field, text);
            if (kept != text)
                edit->setText(kept);
        });
    }

    auto* portBox = new QGroupBox(QStringLiteral("串口"), this);
    auto* portGrid = new QGridLayout(portBox);
    // Port numbers index mPorts directly, so place 0 stays null. The buttons fill rows of four:
    // port 6 gives 5 / 4 = 1 and 5 % 4 = 1, the second row and second column.
    for (int p = 1; p <= 16; ++p) {
        auto* option = new QRadioButton(QStringLiteral("COM%1").arg(p), portBox);
        option->setObjectName(QStringLiteral("Option_chuankou(%1)").arg(p));
        portGrid->addWidget(option, (p - 1) / 4, (p - 1) % 4);
        mPorts[static_cast<std::size_t>(p)] = option;
        // toggled also fires for the button that goes off, which the test of on drops. The second
        // test keeps a port that is already the chosen one from being selected again.
        connect(option, &QRadioButton::toggled, this, [this, p](bool on) {
            if (on && mSupply.checkedPort != p)
                mSupply.Option_chuankou_Click(p);
        });
    }
    side->addWidget(portBox);

    const auto addButton = [this, side](const QString& name, const QString& caption,
                                        std::function<void()> click) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        // click is copied into the connection because the parameter is gone when addButton
        // returns.
        connect(button, &QPushButton::clicked, this, [click] { click(); });
        side->addWidget(button);
    };
    accessories::HvSupply* s = &mSupply;
    addButton(QStringLiteral("Cmd_开始"), QStringLiteral("开始"), [s] { s->Cmd_开始_Click(); });
    addButton(QStringLiteral("Cmd_停止"), QStringLiteral("停止"), [s] { s->Cmd_停止_Click(); });
    addButton(QStringLiteral("Cmd_加样"), QStringLiteral("加样"), [s] { s->Cmd_加样_Click(); });
    addButton(QStringLiteral("Cmd_分离"), QStringLiteral("分离"), [s] { s->Cmd_分离_Click(); });
    addButton(QStringLiteral("Cmd_M"), QStringLiteral("+"), [s] { s->Cmd_M_Click(); });
    addButton(QStringLiteral("Cmd_P"), QStringLiteral("-"), [s] { s->Cmd_P_Click(); });
    addButton(QStringLiteral("Cmd_释放工作站串口"), QStringLiteral("释放工作站串口(调试)"),
              [s] { s->Cmd_释放工作站串口_Click(); });
    auto* exportButton = new QPushButton(QStringLiteral("导出文本"), this);
    exportButton->setObjectName(QStringLiteral("Cmd_导出文本"));
    connect(exportButton, &QPushButton::clicked, this, [this] { mSupply.Cmd_导出文本_Click(); });
    side->addWidget(exportButton);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Cmd_退出"));
    connect(quit, &QPushButton::clicked, this, [this] {
        // Unloaded: reopened, the window shows what loading it shows.
        mSupply.Cmd_退出_Click();
        // setText emits textChanged where the text differs, so these defaults also reach the
        // supply through entryChanged.
        for (const FieldDesc& f : kFields)
            field(f.field)->setText(accessories::HvSupply::defaultText(f.field));
        hide();
    });
    side->addWidget(quit);
    side->addStretch();
    top->addLayout(side);

    mSupply.onChanged = [this] { refresh(); };
    refresh();
}

// Form_Activate runs at every activation, not just the first showing, and the event still goes on
// to QWidget.
bool HvSupplyWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        mSupply.Form_Activate();
    return QWidget::event(e);
}

void HvSupplyWindow::refresh()
{
    mTop->setText(mSupply.Text_图框最大值);
    mHalf->setText(mSupply.Text_HF);
    mZero->setText(mSupply.Text_Zero);
    mXY->setText(mSupply.Text_XY);
    for (int p = 1; p <= 16; ++p) {
        QRadioButton* option = mPorts[static_cast<std::size_t>(p)];
        // Keeps the state set here from coming back as a user's choice. The buttons exclude each
        // other, so clearing the checked one has no effect by itself: going from port 3 to 5,
        // button 3 goes off only when 5 is set, and its toggled(false) is ignored by the handler.
        const QSignalBlocker block(option);
        option->setEnabled(mSupply.portEnabled[static_cast<std::size_t>(p)]);
        option->setChecked(mSupply.checkedPort == p);
    }
    mPic->setPixmap(QPixmap::fromImage(mSupply.Pic.image()));
}

} // namespace kvn::app
