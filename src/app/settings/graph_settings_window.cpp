#include "app/settings/graph_settings_window.h"

#include "app/settings/window_util.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kvn::app {

namespace {

QGroupBox* pair(const QString& caption, QRadioButton*& a, const QString& nameA, const QString& captionA,
                QRadioButton*& b, const QString& nameB, const QString& captionB, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    auto* l = new QHBoxLayout(f);
    a = ui::named<QRadioButton>(nameA, captionA, f);
    b = ui::named<QRadioButton>(nameB, captionB, f);
    l->addWidget(a);
    l->addWidget(b);
    return f;
}

} // namespace

GraphSettingsWindow::GraphSettingsWindow(GraphSettingsStore& settings, QWidget* parent)
    : QDialog(parent), mSettings(settings)
{
    setObjectName(QStringLiteral("FG"));
    setWindowTitle(QStringLiteral("图形设置"));
    setModal(true);
    auto* layout = new QGridLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("通栏标题:"), this));
    mHeadLine = text(QStringLiteral("Text_HeadLine"), &GraphOptions::Text_HeadLine, this);
    head->addWidget(mHeadLine);
    mHeadSwatch = swatch(QStringLiteral("Pic_HeadLineColor"), this);
    head->addWidget(mHeadSwatch);
    layout->addLayout(head, 0, 0, 1, 2);

    layout->addWidget(pair(QStringLiteral("横坐标方向"), mXp, QStringLiteral("Option_Xp"), QStringLiteral("向右为正"),
                           mXm, QStringLiteral("Option_Xm"), QStringLiteral("向右为负"), this), 1, 0);
    layout->addWidget(pair(QStringLiteral("纵坐标方向"), mYp, QStringLiteral("Option_Yp"), QStringLiteral("向上为正"),
                           mYm, QStringLiteral("Option_Ym"), QStringLiteral("向上为负"), this), 1, 1);
    connect(mXp, &QRadioButton::toggled, this, [this](bool on) { mSettings.selectXDirection(on); });
    connect(mYp, &QRadioButton::toggled, this, [this](bool on) { mSettings.selectYDirection(on); });

    auto* grid = new QGroupBox(QStringLiteral("网格类型"), this);
    auto* gridRow = new QHBoxLayout(grid);
    const char16_t* gridCaptions[3] = {u"无网格", u"虚线网格", u"实线网格"};
    for (int i = 0; i < 3; ++i) {
        mGrid[i] = ui::named<QRadioButton>(QStringLiteral("Option_Grid%1").arg(i),
                                           QString::fromUtf16(gridCaptions[i]), grid);
        gridRow->addWidget(mGrid[i]);
        connect(mGrid[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mSettings.selectGrid(i);
        });
    }
    layout->addWidget(grid, 2, 0);

    auto* width = new QGroupBox(QStringLiteral("曲线类型"), this);
    auto* widthRow = new QHBoxLayout(width);
    const char16_t* widthCaptions[3] = {u"细线型(1点)", u"中线型(2点)", u"粗线型(3点)"};
    for (int i = 1; i <= 3; ++i) {
        mWidth[i] = ui::element<QRadioButton>(QStringLiteral("Option_LineWidth"), i,
                                              QString::fromUtf16(widthCaptions[i - 1]), width);
        widthRow->addWidget(mWidth[i]);
        connect(mWidth[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mSettings.selectLineWidth(i);
        });
    }
    layout->addWidget(width, 2, 1);

    auto* titles = new QGroupBox(this);
    auto* t = new QGridLayout(titles);
    t->addWidget(check(QStringLiteral("Check_XTitle"), QStringLiteral("显示自定义横轴标题:"),
                       &GraphOptions::Check_XTitle, titles), 0, 0);
    mXTitle = text(QStringLiteral("Text_XTitle"), &GraphOptions::Text_XTitle, titles);
    t->addWidget(mXTitle, 0, 1);
    mXSwatch = swatch(QStringLiteral("Pic_XTitleColor"), titles);
    t->addWidget(mXSwatch, 0, 2);
    t->addWidget(check(QStringLiteral("Check_Ytitle"), QStringLiteral("显示自定义纵轴标题:"),
                       &GraphOptions::Check_Ytitle, titles), 1, 0);
    mYTitle = text(QStringLiteral("Text_YTitle"), &GraphOptions::Text_YTitle, titles);
    t->addWidget(mYTitle, 1, 1);
    mYSwatch = swatch(QStringLiteral("Pic_YTitleColor"), titles);
    t->addWidget(mYSwatch, 1, 2);
    mXTitle->installEventFilter(this);
    mYTitle->installEventFilter(this);
    layout->addWidget(titles, 3, 0, 1, 2);

    layout->addWidget(pair(QStringLiteral("电流定义"), mCathodic, QStringLiteral("Option_阴正"),
                           QStringLiteral("阴极电流为正"), mAnodic, QStringLiteral("Option_阳正"),
                           QStringLiteral("阳极电流为正"), this), 4, 0);
    connect(mAnodic, &QRadioButton::toggled, this, [this](bool on) { mSettings.selectCurrentSign(on); });

    auto* boxes = new QVBoxLayout;
    // The boxes whose Click does more than store their tick.
    auto* graduation = ui::named<QCheckBox>(QStringLiteral("Check_Graduation"), QStringLiteral("显示坐标刻度"), this);
    auto* x1000 = ui::named<QCheckBox>(QStringLiteral("Check_X1000"), QStringLiteral("横坐标单位采用1000进位制"), this);
    auto* y1000 = ui::named<QCheckBox>(QStringLiteral("Check_Y1000"), QStringLiteral("纵坐标单位采用1000进位制"), this);
    auto* adaptive = ui::named<QCheckBox>(QStringLiteral("Check_运行时自适应显示图形"),
                                          QStringLiteral("运行时自适应显示图形"), this);
    mMicroAmp = ui::named<QCheckBox>(QStringLiteral("Check_开启微电流放大器"), QStringLiteral("开启微电流放大器"), this);
    connect(graduation, &QCheckBox::toggled, this, [this](bool on) { mSettings.setGraduation(on); refresh(); });
    connect(x1000, &QCheckBox::toggled, this, [this](bool on) { mSettings.setX1000(on); refresh(); });
    connect(y1000, &QCheckBox::toggled, this, [this](bool on) { mSettings.setY1000(on); refresh(); });
    connect(adaptive, &QCheckBox::toggled, this, [this](bool on) { mSettings.setRunAdaptive(on); refresh(); });
    connect(mMicroAmp, &QCheckBox::toggled, this, [this](bool on) { mSettings.setMicroAmp(on); refresh(); });
    mChecks.push_back({graduation, &GraphOptions::Check_Graduation});
    mChecks.push_back({x1000, &GraphOptions::Check_X1000});
    mChecks.push_back({y1000, &GraphOptions::Check_Y1000});
    mChecks.push_back({adaptive, &GraphOptions::Check_运行时自适应显示图形});
    mChecks.push_back({mMicroAmp, &GraphOptions::Check_开启微电流放大器});
    for (QCheckBox* b : {graduation, x1000, y1000})
        boxes->addWidget(b);
    boxes->addWidget(check(QStringLiteral("Check_线扫数据以电流密度表示"), QStringLiteral("线扫数据以电流密度表示"),
                           &GraphOptions::Check_线扫数据以电流密度表示, this));
    boxes->addWidget(adaptive);
    boxes->addWidget(mMicroAmp);
    boxes->addWidget(check(QStringLiteral("Check_叠加电流曲线"), QStringLiteral("叠加电流曲线（电池方法）"),
                           &GraphOptions::Check_叠加电流曲线, this));
    boxes->addWidget(check(QStringLiteral("Check_允许向下调整量程"), QStringLiteral("允许向下调整量程"),
                           &GraphOptions::Check_允许向下调整量程, this));
    boxes->addWidget(check(QStringLiteral("Check_抗高频干扰"), QStringLiteral("抗高频干扰"),
                           &GraphOptions::Check_抗高频干扰, this));
    boxes->addWidget(check(QStringLiteral("Check_抗中频频干扰"), QStringLiteral("抗中频频干扰"),
                           &GraphOptions::Check_抗中频频干扰, this));
    layout->addLayout(boxes, 4, 1, 2, 1);

    auto* buttons = new QHBoxLayout;
    auto* enter = ui::named<QPushButton>(QStringLiteral("Cmd_Enter"), QStringLiteral("确定"), this);
    auto* save = ui::named<QPushButton>(QStringLiteral("Cmd_SaveConfig"), QStringLiteral("设为默认值"), this);
    auto* help = ui::named<QPushButton>(QStringLiteral("Cmd_Help"), QStringLiteral("帮助"), this);
    buttons->addWidget(enter);
    buttons->addWidget(save);
    buttons->addWidget(help);
    layout->addLayout(buttons, 6, 0, 1, 2);
    connect(enter, &QPushButton::clicked, this, [this] {
        mSettings.Cmd_Enter_Click();
        accept();
    });
    connect(save, &QPushButton::clicked, this, [this] { mSettings.Cmd_SaveConfig_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { mSettings.Cmd_Help_Click(); });
    refresh();
}

QCheckBox* GraphSettingsWindow::check(const QString& name, const QString& caption,
                                      bool GraphOptions::*member, QWidget* parent)
{
    auto* b = ui::named<QCheckBox>(name, caption, parent);
    connect(b, &QCheckBox::toggled, this, [this, member](bool on) { mSettings.options.*member = on; });
    mChecks.push_back({b, member});
    return b;
}

QFrame* GraphSettingsWindow::swatch(const QString& name, QWidget* parent)
{
    auto* f = ui::named<QFrame>(name, parent);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(24, 18);
    f->installEventFilter(this);
    return f;
}

QLineEdit* GraphSettingsWindow::text(const QString& name, QString GraphOptions::*member, QWidget* parent)
{
    auto* e = ui::named<QLineEdit>(name, parent);
    connect(e, &QLineEdit::textChanged, this,
            [this, member](const QString& v) { mSettings.options.*member = v; });
    mTexts.push_back({e, member});
    return e;
}

void GraphSettingsWindow::refresh()
{
    const GraphOptions& o = mSettings.options;
    for (const Bound& b : mChecks)
        ui::show(b.box, o.*b.member);
    for (const BoundText& t : mTexts)
        ui::show(t.edit, o.*t.member);
    ui::show(o.Option_Xp() ? mXp : mXm, true);
    ui::show(o.Option_Yp() ? mYp : mYm, true);
    ui::show(o.Option_阳正() ? mAnodic : mCathodic, true);
    if (o.grid >= 0 && o.grid <= 2)
        ui::show(mGrid[static_cast<std::size_t>(o.grid)], true);
    if (o.lineWidth >= 1 && o.lineWidth <= 3)
        ui::show(mWidth[static_cast<std::size_t>(o.lineWidth)], true);
    mMicroAmp->setVisible(mSettings.Check_开启微电流放大器_Visible());
    ui::setBackColour(mHeadSwatch, o.Pic_HeadLineColor);
    ui::setBackColour(mXSwatch, o.Pic_XTitleColor);
    ui::setBackColour(mYSwatch, o.Pic_YTitleColor);
    ui::setForeColour(mHeadLine, o.headLineTextColor);
    ui::setForeColour(mXTitle, o.titleTextColor);
    ui::setForeColour(mYTitle, o.titleTextColor);
}

void GraphSettingsWindow::showEvent(QShowEvent* event)
{
    mSettings.Form_Activate();
    refresh();
    QDialog::showEvent(event);
}

bool GraphSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const Swatch* s = nullptr;
        static constexpr Swatch kHead = Swatch::HeadLine, kX = Swatch::XTitle, kY = Swatch::YTitle;
        if (watched == mHeadSwatch)
            s = &kHead;
        else if (watched == mXSwatch)
            s = &kX;
        else if (watched == mYSwatch)
            s = &kY;
        if (s) {
            mSettings.chooseColour(*s);
            refresh();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == mXTitle)
            mSettings.Text_XTitle_Click();
        else if (watched == mYTitle)
            mSettings.Text_YTitle_Click();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvn::app
