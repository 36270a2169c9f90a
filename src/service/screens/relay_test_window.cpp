#include "service/screens/relay_test_window.h"

#include "service/screens/screen_fit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kvn::service {

namespace {

QString indexed(const QString& name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The caption of a button named only in the code: its name after "Cmd_".
QString captionOf(const QString& name) { return name.mid(4); }

using Click = void (RelayTestForm::*)();

struct Setting {
    const char16_t* button;
    Click click;
    const char16_t* text; // the box beside it
    QString RelayTestForm::*member;
};

const Setting kSettings[] = {
    {u"Cmd_bSetAllCMR", &RelayTestForm::Cmd_bSetAllCMR_Click, u"Text_bSetAllCMR", &RelayTestForm::Text_bSetAllCMR},
    {u"Cmd_bGetAllCMR", &RelayTestForm::Cmd_bGetAllCMR_Click, u"Text_bGetAllCMR", &RelayTestForm::Text_bGetAllCMR},
    {u"Cmd_bSetCaliGainCh", &RelayTestForm::Cmd_bSetCaliGainCh_Click, u"Text_bSetCaliGainCh",
     &RelayTestForm::Text_bSetCaliGainCh},
    {u"Cmd_bGetCaliGainCh", &RelayTestForm::Cmd_bGetCaliGainCh_Click, u"Text_bGetCaliGainCh",
     &RelayTestForm::Text_bGetCaliGainCh},
    {u"Cmd_bSetTurboRatio", &RelayTestForm::Cmd_bSetTurboRatio_Click, u"Text_bSetTurboRatio",
     &RelayTestForm::Text_bSetTurboRatio},
    {u"Cmd_bGetTurboRatio", &RelayTestForm::Cmd_bGetTurboRatio_Click, u"Text_bGetTurboRatio",
     &RelayTestForm::Text_bGetTurboRatio},
    {u"Cmd_bSetZeroFull", &RelayTestForm::Cmd_bSetZeroFull_Click, u"Text_bSetZero", &RelayTestForm::Text_bSetZero},
    {nullptr, nullptr, u"Text_bSetFull", &RelayTestForm::Text_bSetFull},
    {u"Cmd_bGetZeroFull", &RelayTestForm::Cmd_bGetZeroFull_Click, u"Text_bGetZero", &RelayTestForm::Text_bGetZero},
    {nullptr, nullptr, u"Text_bGetFull", &RelayTestForm::Text_bGetFull},
    {u"Cmd_bGet2x3Byte", &RelayTestForm::Cmd_bGet2x3Byte_Click, u"Text_bGetSaByte", &RelayTestForm::Text_bGetSaByte},
    {u"Cmd_bGet4x2Byte", &RelayTestForm::Cmd_bGet4x2Byte_Click, nullptr, nullptr},
    {u"Cmd_bSetDac8560", &RelayTestForm::Cmd_bSetDac8560_Click, u"Text_bSetDac8560",
     &RelayTestForm::Text_bSetDac8560},
};

struct Action {
    const char16_t* button;
    const char16_t* caption;
    Click click;
};

const Action kActions[] = {
    {u"Cmd_自动测试1", u"自动测试1", &RelayTestForm::Cmd_自动测试1_Click},
    {u"Cmd_自动测试2", u"自动测试2", &RelayTestForm::Cmd_自动测试2_Click},
    {u"Cmd_自动测试B板", u"自动测试B板", &RelayTestForm::Cmd_自动测试B板_Click},
    {u"Cmd_释放所有继电器", u"释放所有继电器", &RelayTestForm::Cmd_释放所有继电器_Click},
    {u"Cmd_采集连续", u"采集连续", &RelayTestForm::Cmd_采集连续_Click},
};

} // namespace

RelayTestWindow::RelayTestWindow(boards::Boards& boards, RelayTestHost host, QWidget* parent)
    : QDialog(parent), mForm(boards, std::move(host))
{
    setObjectName(kRelayTestWindow);
    setWindowTitle(kRelayTestCaption);
    mForm.changed = [this] { refresh(); };
    // The screen scrolls inside the window where the screen is too small for it.
    auto* window = new QVBoxLayout(this);
    mScroll = addScrolledContent(*window);
    QWidget* content = mScroll->widget();
    auto* top = new QHBoxLayout(content);

    // The three columns of registers: the first A column is 自动测试1, the second 自动测试2.
    const auto groups = registerGroups();
    const QString heads[] = {QStringLiteral("A板1列"), QStringLiteral("A板2列"), QStringLiteral("B板")};
    std::array<QVBoxLayout*, 3> columns{};
    for (int c = 0; c < 3; ++c) {
        columns[static_cast<std::size_t>(c)] = new QVBoxLayout;
        columns[static_cast<std::size_t>(c)]->addWidget(new QLabel(heads[c], this));
        top->addLayout(columns[static_cast<std::size_t>(c)]);
    }
    const int firstColumn = static_cast<int>(autoTest1().size());
    const int secondColumn = firstColumn + static_cast<int>(autoTest2().size());
    mBoxes.resize(groups.size());
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const RegisterGroup& g = groups[static_cast<std::size_t>(i)];
        auto* frame = new QGroupBox(QString::fromUtf16(g.caption), this);
        // The bits in two rows of four, the step button beside them.
        auto* row = new QGridLayout(frame);
        int shown = 0;
        const QString name = QString::fromUtf16(g.boxes);
        for (int bit = 7; bit >= 0; --bit) {
            const char16_t* caption = g.bits[static_cast<std::size_t>(bit)];
            if (!caption)
                continue;
            auto* box = new QCheckBox(QString::fromUtf16(caption), frame);
            box->setObjectName(g.single ? name : indexed(name, bit));
            mBoxes[static_cast<std::size_t>(i)][static_cast<std::size_t>(bit)] = box;
            connect(box, &QCheckBox::toggled, this, [this, i, bit](bool on) { mForm.setBox(i, bit, on); });
            row->addWidget(box, shown / 4, shown % 4);
            ++shown;
        }
        const QString step = QString::fromUtf16(g.step);
        auto* stepButton = button(frame, step, captionOf(step));
        connect(stepButton, &QPushButton::clicked, this, [this, i] { mForm.step(i); });
        row->addWidget(stepButton, 0, 4, 2, 1);
        columns[i < firstColumn ? 0 : i < secondColumn ? 1 : 2]->addWidget(frame);
    }

    // The ports of board A, the step times and the actions.
    auto* side = new QVBoxLayout;
    top->addLayout(side);
    auto* p2 = new QGridLayout;
    for (int k = 0; k < 8; ++k) {
        auto* box = new QCheckBox(QStringLiteral("P2%1").arg(k), this);
        box->setObjectName(indexed(QStringLiteral("Check_P2"), k));
        mP2[static_cast<std::size_t>(k)] = box;
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) { mForm.setP2(k, on); });
        p2->addWidget(box, k / 4, k % 4);
    }
    side->addLayout(p2);
    mP33 = new QCheckBox(QStringLiteral("P33=1_新L800亮Uc校零"), this);
    mP33->setObjectName(indexed(QStringLiteral("Check_P3"), 3));
    mP34 = new QCheckBox(QStringLiteral("P34=1_J523释放20R"), this);
    mP34->setObjectName(indexed(QStringLiteral("Check_P3"), 4));
    mP35 = new QCheckBox(QStringLiteral("P35=1"), this);
    mP35->setObjectName(QStringLiteral("Check_P35"));
    mFast = new QCheckBox(QStringLiteral("快速检测"), this);
    mFast->setObjectName(QStringLiteral("Check_快速检测"));
    connect(mP33, &QCheckBox::toggled, this, [this](bool on) { mForm.setP3(3, on); });
    connect(mP34, &QCheckBox::toggled, this, [this](bool on) { mForm.setP3(4, on); });
    connect(mP35, &QCheckBox::toggled, this, [this](bool on) { mForm.setP35(on); });
    connect(mFast, &QCheckBox::toggled, this, [this](bool on) { mForm.Check_快速检测 = on; });
    for (QCheckBox* b : {mP33, mP34, mP35, mFast})
        side->addWidget(b);
    for (const Action& a : kActions) {
        auto* b = button(this, QString::fromUtf16(a.button), QString::fromUtf16(a.caption));
        connect(b, &QPushButton::clicked, this, [this, click = a.click] { (mForm.*click)(); });
        side->addWidget(b);
    }

    auto* settings = new QGridLayout;
    side->addLayout(settings);
    int r = 0;
    for (const Setting& s : kSettings) {
        if (s.button) {
            const QString name = QString::fromUtf16(s.button);
            auto* b = button(this, name, captionOf(name));
            connect(b, &QPushButton::clicked, this, [this, click = s.click] { (mForm.*click)(); });
            settings->addWidget(b, r, 0);
        }
        if (s.text) {
            auto* edit = new QLineEdit(mForm.*s.member, this);
            edit->setObjectName(QString::fromUtf16(s.text));
            connect(edit, &QLineEdit::textChanged, this, [this, m = s.member](const QString& t) { mForm.*m = t; });
            mTexts.push_back({edit, s.member});
            settings->addWidget(edit, r, 1);
        }
        ++r;
    }
    settings->addWidget(new QLabel(QStringLiteral("2kHz"), this), r, 0);
    settings->addWidget(new QLabel(QStringLiteral("Hz"), this), r, 1);
    side->addStretch();
}

void RelayTestWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitToScreen(*this, *mScroll, nullptr);
}

void RelayTestWindow::refresh()
{
    const auto sync = [](QCheckBox* box, bool on) {
        if (box && box->isChecked() != on) {
            const QSignalBlocker quiet(box);
            box->setChecked(on);
        }
    };
    for (std::size_t i = 0; i < mBoxes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            sync(mBoxes[i][static_cast<std::size_t>(bit)], mForm.box(static_cast<int>(i), bit));
    for (int k = 0; k < 8; ++k)
        sync(mP2[static_cast<std::size_t>(k)], (mForm.Check_P2 >> k) & 1);
    sync(mP33, mForm.Check_P3_3);
    sync(mP34, mForm.Check_P3_4);
    sync(mP35, mForm.Check_P35);
    sync(mFast, mForm.Check_快速检测);
    for (const TextBinding& t : mTexts)
        if (t.edit->text() != mForm.*t.text) {
            const QSignalBlocker quiet(t.edit);
            t.edit->setText(mForm.*t.text);
        }
}

} // namespace kvn::service
