/*
 * Builds the console dialog from tables: each row yields its boxes and buttons, and the handlers
 * pass the work to the records object or the image tools. Typed text goes straight into the
 * records' map of box texts; after a record action showBoxes() copies the map back into the
 * widgets. The image tools keep dump texts of their own, which showDumps() displays. The controls
 * sit in a scrolled area, while the exit button stays below it.
 */
#include "service/screens/zero_full_window.h"

#include "service/screens/screen_fit.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>

namespace kvn::service {

namespace {

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The buttons of the image tools: name, caption, action.
struct ToolButton {
    const char* name;
    const char16_t* caption;
    // A plain function pointer; null means that the button gets no click handler.
    void (*act)(EepromImageTools&);
    bool visible = true;
};
const ToolButton kToolButtons[] = {
    {"cmd_TableToImage", u"Table -> Image 制校验", [](EepromImageTools& t) { t.cmd_TableToImage(); }},
    {"cmd_ImageToTable", u"Image -> Table 看版本", [](EepromImageTools& t) { t.cmd_ImageToTable(); }},
    {"Cmd_EEpromToImage", u"EEPROM -> Image 检验", [](EepromImageTools& t) { t.Cmd_EEpromToImage(); }},
    {"Cmd_ImageToEEPROM", u"Image -> EEPROM 不检", [](EepromImageTools& t) { t.Cmd_ImageToEEPROM(); }},
    {"Cmd_DiskToImage", u"Disk -> Image 检验", [](EepromImageTools& t) { t.Cmd_DiskToImage(); }},
    {"Cmd_ImageToDisk", u"Image -> Disk 不检", [](EepromImageTools& t) { t.Cmd_ImageToDisk(); }},
    {"Cmd_DispImage", u"显示Image", [](EepromImageTools& t) { t.Cmd_DispImage(); }},
    {"Cmd_ClearImage", u"清除Image", [](EepromImageTools& t) { t.Cmd_ClearImage(); }},
    {"cmd_LookAee", u"看Aee", [](EepromImageTools& t) { t.cmd_LookAee(); }},
    {"cmd_LookYee", u"看Yee", [](EepromImageTools& t) { t.cmd_LookYee(); }},
    {"cmd_LookQQYee", u"看QQYee", [](EepromImageTools& t) { t.cmd_LookQQYee(); }},
    {"Cmd_QQ_00", u"QQ_00", nullptr},
    {"Cmd_QQ_FF", u"QQ_FF", nullptr},
    // A debugging aid that clears every record: kept out of sight, as its caption says.
    {"Cmd_ClearYEEprom", u"清除yEE,调试用,不可见", [](EepromImageTools& t) { t.Cmd_ClearYEEprom(); }, false},
};

} // namespace

// Both objects are kept by reference and used by the click handlers, so they must outlive the
// window.
ZeroFullWindow::ZeroFullWindow(EepromImageTools& tools, ZeroFullRecords& records, QWidget* parent)
    : QDialog(parent), mTools(tools), mRecords(records)
{
    setObjectName(kZeroFullWindow);
    setWindowTitle(QStringLiteral("零点满度配置"));
    // The console scrolls inside the window where the screen is too small for it; its exit
    // button stays below, always in reach.
    auto* window = new QVBoxLayout(this);
    mScroll = addScrolledContent(*window, 1);
    // Widgets created below with the window as parent end up inside this one: a layout moves what
    // is added to it under the widget it serves.
    QWidget* content = mScroll->widget();
    auto* top = new QVBoxLayout(content);
    top->addWidget(named(new QLabel(QStringLiteral("本窗口为调试界面，"), this), QStringLiteral("Label_调试界面")));
    top->addWidget(named(new QLabel(QStringLiteral("未经授权禁止操作！"), this), QStringLiteral("Label_禁止操作")));

    auto* switches = new QHBoxLayout;
    for (const SwitchDesc& sw : switchTable()) {
        auto* check = named(new QCheckBox(QString::fromUtf16(sw.caption), this), QString::fromUtf8(sw.box));
        // Applies the table's member pointer to the host, which yields the address of the switch
        // or null. A null one leaves the check box visible but disabled.
        bool* value = mRecords.host.*sw.value;
        check->setEnabled(value != nullptr);
        if (value)
            check->setChecked(*value);
        // Connected after setChecked(), so showing the present state does not write it back. The
        // handler keeps the address itself, so the switch must live as long as the window.
        connect(check, &QCheckBox::toggled, this, [value](bool on) {
            if (value)
                *value = on;
        });
        switches->addWidget(check);
    }
    top->addLayout(switches);
    // The columns its frames make: zero and gain over the instrument, the images and their
    // dumps, and beside them what is put there (the board test).
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);
    auto* middle = new QVBoxLayout;
    mBeside = new QVBoxLayout;

    // The zero and gain rows: their boxes, and each read and save button once.
    auto* frame = named(new QGroupBox(QStringLiteral("零点 增益"), this), QStringLiteral("Frame_零点增益"));
    auto* rows = new QGridLayout(frame);
    int line = 0;
    const auto addBox = [this, frame, rows](const char16_t* name, int row, int column) {
        if (!name)
            return;
        const QString n = QString::fromUtf16(name);
        // Indexing the map creates a missing entry with an empty text, which is how the gain boxes
        // get theirs.
        auto* box = named(new QLineEdit(mRecords.boxes[n], frame), n);
        mBoxes[n] = box;
        rows->addWidget(box, row, column);
        // The save methods read the map and not the widgets, so each change must reach it. The
        // name is captured by value because the local one ends with this call.
        connect(box, &QLineEdit::textChanged, this, [this, n](const QString& t) { mRecords.boxes[n] = t; });
    };
    QStringList made;
    const auto addButton = [&](const char* name, const char16_t* caption, int row, int column, auto act) {
        const QString n = QString::fromLatin1(name);
        // Rows may share a button, as the two scan zero rows do. It is made once, since one click
        // already handles every row with that name. This string serves only as a key; the object
        // name is made from UTF-8 below.
        if (made.contains(n))
            return;
        made.push_back(n);
        auto* b = named(new QPushButton(QString::fromUtf16(caption), frame), QString::fromUtf8(name));
        rows->addWidget(b, row, column);
        // The handler keeps its own copy of the name; the records compare names by content, so a
        // copy matches as well as the table's pointer.
        const std::string key = name;
        connect(b, &QPushButton::clicked, this, [this, act, key] {
            // The window is disabled while the action waits for the instrument, so a click in that
            // time cannot start a second exchange. The boxes are refreshed last, when the map
            // holds the results.
            setEnabled(false);
            act(mRecords, key.c_str());
            setEnabled(true);
            showBoxes();
        });
    };
    for (const ZeroRowDesc& z : zeroRowTable()) {
        addBox(z.codeBox, line, 0);
        addBox(z.measuredBox, line, 1);
        addButton(z.readButton, z.readCaption, line, 2, [](ZeroFullRecords& r, const char* b) { r.readZero(b); });
        addButton(z.saveButton, z.saveCaption, line, 3, [](ZeroFullRecords& r, const char* b) { r.saveZero(b); });
        ++line;
    }
    // The line count runs on from the zero rows, so the gain rows follow below them in the same
    // grid.
    for (const GainRowDesc& g : gainRowTable()) {
        addBox(g.valueBox, line, 0);
        addBox(g.hexBox, line, 1);
        addButton(g.readButton, g.readCaption, line, 2, [](ZeroFullRecords& r, const char* b) { r.readGain(b); });
        addButton(g.saveButton, g.saveCaption, line, 3, [](ZeroFullRecords& r, const char* b) { r.saveGain(b); });
        ++line;
    }
    middle->addWidget(frame);
    columns->addLayout(middle);
    columns->addLayout(mBeside);

    // The identity rows: their boxes, then their buttons.
    auto* identity = named(new QGroupBox(QStringLiteral("仪器"), this), QStringLiteral("Frame_仪器"));
    auto* idRows = new QGridLayout(identity);
    int k0 = 0;
    for (const IdentityBoxDesc& b : identityBoxTable()) {
        const QString n = QString::fromUtf16(b.box);
        auto* box = named(new QLineEdit(mRecords.boxes[n], identity), n);
        mBoxes[n] = box;
        // Four boxes to a row: the index divided by four gives the row, the remainder gives the
        // column.
        idRows->addWidget(box, k0 / 4, k0 % 4);
        ++k0;
        connect(box, &QLineEdit::textChanged, this, [this, n](const QString& t) { mRecords.boxes[n] = t; });
    }
    idRows->addWidget(named(new QLabel(QStringLiteral("型号H：E4h C4h C2h，80_浮地 40_微流放 20_E2模块 04_交直流 02_直流"),
                                       identity),
                            QStringLiteral("Label_型号H")),
                      k0 / 4 + 1, 0, 1, 4);
    identity->findChild<QLabel*>(QStringLiteral("Label_型号H"))->setWordWrap(true);
    // The buttons start on the row after the label. With eight boxes the label is on row 3 and k1
    // starts at 16, which is row 4, column 0. The DAC buttons below go on counting from there.
    int k1 = (k0 / 4 + 2) * 4;
    for (const IdentityButtonDesc& b : identityButtonTable()) {
        auto* button = named(new QPushButton(QString::fromUtf16(b.caption), identity), QString::fromUtf8(b.button));
        idRows->addWidget(button, k1 / 4, k1 % 4);
        ++k1;
        const auto act = b.act;
        connect(button, &QPushButton::clicked, this, [this, act] {
            setEnabled(false);
            act(mRecords);
            setEnabled(true);
            showBoxes();
        });
    }
    for (const DacLevelDesc& level : dac8811Table()) {
        auto* button = named(new QPushButton(QString::fromUtf16(level.caption), identity), QString::fromUtf8(level.button));
        idRows->addWidget(button, k1 / 4, k1 % 4);
        ++k1;
        const std::int32_t code = level.code;
        // Sending a level changes no box text, so nothing is refreshed afterwards.
        connect(button, &QPushButton::clicked, this, [this, code] { mRecords.outDac8811(code); });
    }
    middle->addWidget(identity);

    auto* images = named(new QGroupBox(QStringLiteral("EEPROM Image"), this), QStringLiteral("Frame_Image"));
    auto* grid = new QGridLayout(images);
    int k = 0;
    for (const ToolButton& t : kToolButtons) {
        auto* b = named(new QPushButton(QString::fromUtf16(t.caption), images), QString::fromLatin1(t.name));
        b->setVisible(t.visible);
        grid->addWidget(b, k / 4, k % 4);
        // Hidden tools and those without an action are counted too, so each keeps its cell and the
        // others do not move up.
        ++k;
        if (!t.act)
            continue;
        const auto act = t.act;
        connect(b, &QPushButton::clicked, this, [this, act, b] {
            // A transfer waits on the instrument with events let run: nothing starts another.
            b->setEnabled(false);
            setEnabled(false);
            act(mTools);
            setEnabled(true);
            b->setEnabled(true);
            // The tools leave their results in the dump texts, so only the dumps are renewed and
            // not the record boxes.
            showDumps();
        });
    }
    middle->addWidget(images);
    // A dump has no line breaks: the box's width makes its lines of 16 bytes, each "XX " in a
    // fixed-pitch font. The three stand one over another, so that the column keeps its width.
    auto* dumps = new QVBoxLayout;
    const auto box = [this](const char* name) {
        auto* t = named(new QPlainTextEdit(this), QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Room for 16 bytes and their blanks, short of the 17th byte's two digits.
        constexpr int kBytesPerLine = 16;
        const int text = t->fontMetrics().horizontalAdvance(QString(kBytesPerLine * 3, QLatin1Char('0')));
        // The document margin and the frame each occur on both sides, hence the factor of two; a
        // margin of 4 and a frame of 1 add 10 pixels.
        const int margins = 2 * qCeil(t->document()->documentMargin()) + 2 * t->frameWidth();
        // The scroll bar is always shown, so its width is a fixed part of the sum and the line
        // length does not change with the amount of text.
        t->setFixedWidth(text + margins + t->verticalScrollBar()->sizeHint().width() + t->cursorWidth() + 1);
        // Eight of an image's 32 lines at a time; the box scrolls through the rest.
        t->setFixedHeight(8 * t->fontMetrics().lineSpacing() + margins);
        return t;
    };
    mAee = box("Text_Aee");
    mYee = box("Text_Yee");
    mQqYee = box("Text_QqYee");
    for (QPlainTextEdit* t : {mAee, mYee, mQqYee})
        dumps->addWidget(t, 0, Qt::AlignLeft);
    middle->addLayout(dumps, 1);
    // This stretch must stay the last item of the column, because addBeside() inserts in front of
    // it.
    mBeside->addStretch(1);
    auto* exit = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Cmd_Exit"));
    window->addWidget(exit);
    // Hiding keeps the window and the texts in its boxes for the next show.
    connect(exit, &QPushButton::clicked, this, [this] { hide(); });
    showDumps();
}

// The last index belongs to the stretch. The first widget goes in at 0 and the next at 1, so they
// stand from top to bottom in the order of the calls.
void ZeroFullWindow::addBeside(QWidget* w) { mBeside->insertWidget(mBeside->count() - 1, w); }

void ZeroFullWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The exit button is looked up by its object name, so the name here and the one given in the
    // constructor must be changed together.
    fitToScreen(*this, *mScroll, findChild<QWidget*>(QStringLiteral("Cmd_Exit")));
}

void ZeroFullWindow::showBoxes()
{
    for (auto& [name, box] : mBoxes)
        if (box->text() != mRecords.boxes[name])
            box->setText(mRecords.boxes[name]);
}

void ZeroFullWindow::showDumps()
{
    mAee->setPlainText(mTools.Text_Aee);
    mYee->setPlainText(mTools.Text_Yee);
    mQqYee->setPlainText(mTools.Text_QqYee);
}

} // namespace kvn::service
