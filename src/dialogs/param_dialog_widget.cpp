#include "dialogs/param_dialog_widget.h"

#include "core/screen_room.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kvn::dialogs {

namespace {

constexpr double kTwipsPerPixel = 15.0;

QString u(const char* s) { return QString::fromUtf8(s); }

// The caption a form's designer never replaced ("Check1", "Option2"): the form sizes such a box
// to the box alone, and the label after it says what it is for.
bool isDesignDefaultCaption(QStringView caption)
{
    for (const QStringView stem : {QStringView(u"Check"), QStringView(u"Option")})
        if (caption.size() > stem.size() && caption.startsWith(stem)
            && std::all_of(caption.begin() + stem.size(), caption.end(), [](QChar c) { return c.isDigit(); }))
            return true;
    return false;
}

void setIndex(QWidget* w, int index) { w->setProperty("index", index); }

// A picture box: white ground and the model's lines in its user scale.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) { setMinimumSize(240, 120); }
    void display(const ControlState& s)
    {
        mScale = s.scale;
        mLines = s.lines;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const float w = mScale.right - mScale.left, h = mScale.bottom - mScale.top;
        if (w == 0 || h == 0)
            return;
        auto at = [&](float x, float y) {
            return QPointF((x - mScale.left) / w * width(), (y - mScale.top) / h * height());
        };
        for (const PictureLine& l : mLines) {
            painter.setPen(QColor::fromRgb(static_cast<QRgb>(l.rgb)));
            painter.drawLine(at(l.x0, l.y0), at(l.x1, l.y1));
        }
    }

private:
    PictureScale mScale;
    std::vector<PictureLine> mLines;
};


// "Text_StepE(3)" as its base "Text_StepE" and index 3; no index: -1.
std::pair<QString, int> indexedParts(const QString& name)
{
    static const QRegularExpression re(QStringLiteral(R"(^(.+)\((\d+)\)$)"));
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() ? std::pair{m.captured(1), m.captured(2).toInt()} : std::pair{name, -1};
}

} // namespace

// The controls of a frame, in the order the dialog names them. Controls of one index under
// two or more names (Check_Step(3), Text_StepE(3), Text_StepTime(3)) are the rows of a table,
// a row an index and a column a name, headed by the captions that stand just before it when
// there is one per column; everything else is a row of its own: a field's label and box side
// by side, any other control across the frame.
void ParamDialogWidget::placeCells(QGridLayout& grid, const std::vector<Cell>& cells)
{
    std::map<int, QStringList> basesOf; // index -> the names using it
    for (const Cell& c : cells) {
        const auto [base, index] = indexedParts(c.name);
        if (index >= 0 && !basesOf[index].contains(base))
            basesOf[index] << base;
    }
    auto inTable = [&](const Cell& c) {
        const int index = indexedParts(c.name).second;
        return index >= 0 && basesOf[index].size() >= 2;
    };
    QStringList columns; // the table's names, in order
    std::vector<int> rows; // its indices, in order
    std::size_t first = cells.size();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (!inTable(cells[k]))
            continue;
        first = std::min(first, k);
        const auto [base, index] = indexedParts(cells[k].name);
        if (!columns.contains(base))
            columns << base;
        if (std::find(rows.begin(), rows.end(), index) == rows.end())
            rows.push_back(index);
    }
    // The headers: the captions just before the table, one per column.
    std::size_t headers = 0;
    while (headers < first && qobject_cast<QLabel*>(cells[first - headers - 1].widget) &&
           !cells[first - headers - 1].label && inTable(cells[first - headers - 1]) == false)
        ++headers;
    if (headers != std::size_t(columns.size()))
        headers = 0;

    auto placeRow = [&grid](const Cell& c) {
        const int row = grid.rowCount();
        if (c.lead)
            grid.addWidget(c.lead, row, 0);
        if (c.label) {
            grid.addWidget(c.label, row, 1);
            grid.addWidget(c.widget, row, 2);
        } else if (c.lead) {
            grid.addWidget(c.widget, row, 1, 1, 2);
        } else {
            grid.addWidget(c.widget, row, 0, 1, 3);
        }
    };
    auto isHeader = [&](std::size_t k) { return headers && k >= first - headers && k < first; };
    // A caption of its own followed by a box of its own is that box's label, beside it.
    auto labelOfNext = [&](std::size_t k) {
        if (k + 1 >= cells.size() || isHeader(k) || isHeader(k + 1) || inTable(cells[k + 1]))
            return false;
        const Cell& c = cells[k];
        const Cell& next = cells[k + 1];
        return qobject_cast<QLabel*>(c.widget) && !c.label && !next.label && !next.lead &&
               (qobject_cast<QLineEdit*>(next.widget) || qobject_cast<QComboBox*>(next.widget));
    };
    QGridLayout* table = nullptr;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        const bool header = isHeader(k);
        if (!inTable(c) && !header) {
            if (labelOfNext(k)) {
                // A field's label is one line, as the fields' own are.
                qobject_cast<QLabel*>(c.widget)->setWordWrap(false);
                placeRow({c.name, c.lead, c.widget, cells[k + 1].widget});
                ++k;
                continue;
            }
            placeRow(c);
            continue;
        }
        if (!table) {
            table = new QGridLayout;
            grid.addLayout(table, grid.rowCount(), 0, 1, 3);
        }
        // A column per name; a field's label and box take two grid columns.
        // A tick leading a row of the table stands in a column of its own before the others.
        const bool leadColumn = std::any_of(cells.begin(), cells.end(), [&](const Cell& d) { return d.lead && inTable(d); });
        auto columnOf = [&](const QString& base) {
            int at = leadColumn ? 1 : 0;
            for (const QString& b : columns) {
                if (b == base)
                    return at;
                bool labelled = false;
                for (const Cell& d : cells)
                    if (indexedParts(d.name).first == b && d.label)
                        labelled = true;
                at += labelled ? 2 : 1;
            }
            return at;
        };
        const int headerRows = headers ? 1 : 0;
        if (header) {
            table->addWidget(c.widget, 0, columnOf(columns[int(k - (first - headers))]));
            continue;
        }
        const auto [base, index] = indexedParts(c.name);
        const int row = headerRows + int(std::find(rows.begin(), rows.end(), index) - rows.begin());
        const int column = columnOf(base);
        if (c.lead)
            table->addWidget(c.lead, row, 0);
        if (c.label) {
            table->addWidget(c.label, row, column);
            table->addWidget(c.widget, row, column + 1);
        } else {
            table->addWidget(c.widget, row, column);
        }
    }
}

ParamDialogWidget::ParamDialogWidget(ParamDialogModel& model, QWidget* parent) : QDialog(parent), mModel(model)
{
    setObjectName(u(model.desc().formName));
    setModal(true);
    build();
    mModel.onChanged = [this] { sync(); };
    mModel.onFocus = [this](const QString& name) {
        if (QWidget* w = control(name))
            w->setFocus(Qt::OtherFocusReason);
    };
    mModel.onHide = [this] { done(QDialog::Accepted); };
    sync();
}

ParamDialogWidget::~ParamDialogWidget()
{
    mModel.onChanged = nullptr;
    mModel.onFocus = nullptr;
    mModel.onHide = nullptr;
}

template <typename W>
W* ParamDialogWidget::add(W* w, const QString& name)
{
    w->setObjectName(name);
    mControls[name] = w;
    return w;
}

QWidget* ParamDialogWidget::control(const QString& name) const
{
    auto it = mControls.find(name);
    return it == mControls.end() ? nullptr : it->second;
}

void ParamDialogWidget::build()
{
    const DialogDesc& desc = mModel.desc();
    auto has = [&desc](Frame f) { return (desc.frames & f) != 0; };
    // The frames scroll inside the window when the screen is too small for them; the buttons
    // stay below, always in reach.
    auto* top = new QVBoxLayout(this);
    mScroll = new QScrollArea(this);
    mScroll->setFrameShape(QFrame::NoFrame);
    mScroll->setWidgetResizable(true);
    auto* content = new QWidget;
    mScroll->setWidget(content);
    top->addWidget(mScroll, 1);
    // The run frames on the left, the second electrode and the filter beside them, then the
    // dialog's own frames and the presets, each a column.
    auto* outer = new QHBoxLayout(content);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left);
    outer->addLayout(right);

    auto frame = [this](QBoxLayout* column, const QString& name) {
        auto* box = add(new QGroupBox(this), name);
        column->addWidget(box);
        return box;
    };
    auto check = [this](const QString& name, QWidget* parent) {
        auto* c = add(new QCheckBox(parent), name);
        connect(c, &QCheckBox::toggled, this, [this, name](bool on) {
            if (!mSyncing)
                mModel.setChecked(name, on);
        });
        return c;
    };
    auto button = [this](const QString& name, QWidget* parent) {
        auto* b = add(new QPushButton(parent), name);
        connect(b, &QPushButton::clicked, this, [this, name] { mModel.click(name); });
        return b;
    };
    auto combo = [this](const QString& name, QWidget* parent) {
        auto* c = add(new QComboBox(parent), name);
        c->setEditable(true);
        connect(c, &QComboBox::editTextChanged, this, [this, name](const QString& text) {
            if (!mSyncing)
                mModel.setText(name, text);
        });
        return c;
    };
    auto label = [this](const QString& name, QWidget* parent) {
        auto* l = add(new QLabel(parent), name);
        l->setWordWrap(true);
        return l;
    };

    if (desc.title == TitleKind::TitleLabel)
        left->addWidget(add(new QLabel(this), QStringLiteral("Label_Titel")));
    QGroupBox* enrich = has(FrameEnrich) ? frame(left, QStringLiteral("Frame_Enrich")) : nullptr;
    const QString runFrame = QString::fromUtf8(desc.runFrame);
    QGroupBox* run = frame(left, runFrame);
    std::map<QWidget*, std::vector<Cell>> cells; // by the frame that holds them, in order
    // The fields that a dialog places among its own controls (in a frame of its own or in the
    // run frame), placed there in the order the controls name them.
    std::map<QString, Cell> placedFields;
    for (const FieldDesc& f : desc.fields) {
        const bool inEnrich = f.index >= 100 && enrich;
        const bool placed = !inEnrich && std::any_of(desc.extraControls.begin(), desc.extraControls.end(),
                                                     [&](const ControlDesc& c) {
                                                         return c.kind == ControlKind::Field && c.frame &&
                                                                u(c.name) == fieldName(f);
                                                     });
        const bool ownFrame = placed && frameOfField(desc, f) != runFrame;
        QWidget* owner = ownFrame ? static_cast<QWidget*>(this) : inEnrich ? enrich : run;
        auto* l = add(new QLabel(owner), labelName(f));
        auto* t = add(new QLineEdit(owner), fieldName(f));
        setIndex(l, f.index);
        setIndex(t, f.index);
        QWidget* lead = f.index == 0 && has(FrameQuietE) ? check(QStringLiteral("Check_QuietE"), owner) : nullptr;
        for (const ControlDesc& c : desc.extraControls)
            if (c.leads && u(c.leads) == fieldName(f))
                lead = check(u(c.name), owner);
        const Cell cell{fieldName(f), lead, l, t};
        if (placed)
            placedFields[cell.name] = cell;
        else
            cells[owner].push_back(cell);
        const int index = f.index;
        connect(t, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            mModel.setFieldText(index, text);
        });
        t->installEventFilter(this);
    }
    if (desc.currentRange)
        cells[run].push_back({QStringLiteral("Combo_AScale"), nullptr, label(QString::fromUtf8(desc.scaleLabel), run),
                              combo(QStringLiteral("Combo_AScale"), run)});
    // The potential range sits beside its label: in the run frame, or where a dialog puts the
    // label among its own controls.
    const QString vScaleLabel = QStringLiteral("Label_VScale");
    const bool ownVScaleLabel = std::any_of(desc.extraControls.begin(), desc.extraControls.end(),
                                            [&](const ControlDesc& c) { return u(c.name) == vScaleLabel; });
    if (has(FrameVScale) && !ownVScaleLabel)
        cells[run].push_back({QStringLiteral("Combo_VScale"), nullptr, label(vScaleLabel, run),
                              combo(QStringLiteral("Combo_VScale"), run)});
    auto addRunCheck = [&](Frame f, const char* name) {
        if (has(f))
            cells[run].push_back({u(name), nullptr, nullptr, check(u(name), run)});
    };
    addRunCheck(FrameAutoRange, "Check_自动量程");
    addRunCheck(FrameStir, "Check_Stir");
    addRunCheck(FrameOpenE, "Check_OpenE");

    if (has(FrameE2)) {
        QGroupBox* e2 = frame(right, QStringLiteral("Frame_E2"));
        auto* grid = new QGridLayout(e2);
        for (int i = 0; i < 4; ++i) {
            const QString name = indexedName("Option_E2模式", i);
            auto* o = add(new QRadioButton(e2), name);
            setIndex(o, i);
            o->setAutoExclusive(false); // the model decides the selection
            grid->addWidget(o, i, 0, 1, 2);
            connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
                if (!mSyncing && on)
                    mModel.selectOption("Option_E2模式", i);
                else if (!mSyncing)
                    sync(); // an option is unticked only by choosing another
            });
        }
        grid->addWidget(add(new QLabel(e2), QStringLiteral("Label_E2电位")), 4, 0);
        auto* text = add(new QLineEdit(e2), QStringLiteral("Text_E2电位"));
        connect(text, &QLineEdit::textEdited, this, [this](const QString& t) {
            mModel.setText(QStringLiteral("Text_E2电位"), t);
        });
        grid->addWidget(text, 4, 1);
        grid->addWidget(add(new QLabel(e2), QStringLiteral("Label_E2量程")), 5, 0);
        grid->addWidget(combo(QStringLiteral("Combo_E2量程"), e2), 5, 1);
    }
    if (has(FrameFilter)) {
        QGroupBox* filter = frame(right, QStringLiteral("Frame2"));
        auto* grid = new QGridLayout(filter);
        grid->addWidget(check(QStringLiteral("Check_启用滤波器"), filter), 0, 0);
        grid->addWidget(check(QStringLiteral("Check_自动设置频率"), filter), 0, 1);
        grid->addWidget(button(QStringLiteral("Cmd_手动设置频率"), filter), 1, 1);
        grid->addWidget(check(QStringLiteral("Check_抑制工频干扰"), filter), 1, 0);
        grid->addWidget(label(QStringLiteral("Label_滤波频率"), filter), 2, 0, 1, 2);
    }
    std::vector<QWidget*> ownFrames;
    // The scale beside each picture, and a caption-less button waiting to lead the next row.
    std::map<QWidget*, QVBoxLayout*> scales;
    std::map<QWidget*, QWidget*> leads;
    for (const ControlDesc& c : desc.extraControls) {
        QWidget* parent = c.frame ? control(u(c.frame)) : nullptr;
        QWidget* owner = parent ? parent : this;
        if (c.leads && std::any_of(desc.fields.begin(), desc.fields.end(),
                                   [&](const FieldDesc& f) { return fieldName(f) == u(c.leads); }))
            continue; // made with the field whose row it leads
        if (c.kind == ControlKind::Field) {
            auto it = placedFields.find(u(c.name));
            if (parent && it != placedFields.end()) {
                // A caption-less box waiting before it leads its row: the tick that enables it.
                if (auto l = leads.find(parent); l != leads.end() && !it->second.lead) {
                    it->second.lead = l->second;
                    leads.erase(l);
                }
                cells[parent].push_back(it->second);
                placedFields.erase(it);
            }
            continue;
        }
        if (auto s = scales.find(parent); s != scales.end() && c.kind == ControlKind::Label) {
            if (s->second->count() > 0)
                s->second->addStretch(1);
            s->second->addWidget(label(u(c.name), owner), 0, Qt::AlignRight);
            continue;
        }
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Check: w = check(u(c.name), owner); break;
        case ControlKind::Button: w = button(u(c.name), owner); break;
        case ControlKind::Label: w = label(u(c.name), owner); break;
        case ControlKind::Frame: w = add(new QGroupBox(owner), u(c.name)); break;
        case ControlKind::Text: {
            auto* t = add(new QLineEdit(owner), u(c.name));
            const QString name = u(c.name);
            connect(t, &QLineEdit::textEdited, this, [this, name](const QString& text) { mModel.setText(name, text); });
            w = t;
            break;
        }
        case ControlKind::Combo: w = combo(u(c.name), owner); break;
        case ControlKind::Picture: w = add(new PictureBox(owner), u(c.name)); break;
        case ControlKind::Field: break;
        case ControlKind::Radio: {
            auto* o = add(new QRadioButton(owner), u(c.name));
            o->setAutoExclusive(false); // the model decides the selection
            const QString name = u(c.name);
            connect(o, &QRadioButton::toggled, this, [this, name](bool on) {
                if (!mSyncing)
                    mModel.setChecked(name, on);
            });
            w = o;
            break;
        }
        case ControlKind::Option: {
            auto* o = add(new QRadioButton(owner), u(c.name));
            setIndex(o, c.index);
            o->setAutoExclusive(false); // the model decides the selection
            const QByteArray group(c.group ? c.group : "");
            const int i = c.index;
            connect(o, &QRadioButton::toggled, this, [this, group, i](bool on) {
                if (!mSyncing && on)
                    mModel.selectOption(group.constData(), i);
                else if (!mSyncing)
                    sync(); // an option is unticked only by choosing another
            });
            w = o;
            break;
        }
        }
        // A picture stands with its scale on its left.
        QWidget* placed = w;
        if (c.kind == ControlKind::Picture) {
            placed = new QWidget(owner);
            auto* row = new QHBoxLayout(placed);
            row->setContentsMargins(0, 0, 0, 0);
            scales[w] = new QVBoxLayout;
            row->addLayout(scales[w]);
            row->addWidget(w, 1);
        }
        // A caption-less option button of an array leads a row as well: a tick of an array
        // (Check_Step(3)) is a column of its table instead.
        const bool captionless = (c.kind == ControlKind::Radio || c.kind == ControlKind::Check ||
                                  c.kind == ControlKind::Option) &&
                                 (!c.caption || !*c.caption || isDesignDefaultCaption(u(c.caption)));
        if (!parent) {
            // A frame of the dialog's own is a column; a control outside any frame sits
            // below the run frame.
            if (c.kind == ControlKind::Frame)
                ownFrames.push_back(w);
            else
                left->addWidget(w);
        } else if (captionless && (c.kind == ControlKind::Option || indexedParts(u(c.name)).second < 0)) {
            leads[parent] = w; // its caption is the control after it
        } else {
            QWidget* lead = nullptr;
            if (auto l = leads.find(parent); l != leads.end()) {
                lead = l->second;
                leads.erase(l);
            }
            cells[parent].push_back({u(c.name), lead, nullptr, placed});
        }
        if (has(FrameVScale) && u(c.name) == vScaleLabel) {
            QWidget* box = combo(QStringLiteral("Combo_VScale"), owner);
            if (parent)
                cells[parent].push_back({QStringLiteral("Combo_VScale"), nullptr, nullptr, box});
            else
                left->addWidget(box);
        }
    }
    // Four frames or more of the dialog's own stand in two rows, three already when the
    // framework's second column holds a frame, so that the window keeps to the width of a
    // screen; a dialog may set how many a row.
    if (!ownFrames.empty()) {
        auto* framesGrid = new QGridLayout;
        outer->addLayout(framesGrid);
        const int n = int(ownFrames.size());
        const int columns = n + (right->count() > 0 ? 1 : 0);
        const int perRow = desc.framesPerRow > 0 ? int(desc.framesPerRow) : columns >= 4 ? (n + 1) / 2 : n;
        for (int k = 0; k < n; ++k)
            framesGrid->addWidget(ownFrames[std::size_t(k)], k / perRow, k % perRow, Qt::AlignTop);
        // Packed at the top, as the columns are, when the window is taller than they are.
        framesGrid->setRowStretch(framesGrid->rowCount(), 1);
    }
    for (auto& [owner, w] : leads)
        cells[owner].push_back({w->objectName(), nullptr, nullptr, w});
    for (auto& [name, cell] : placedFields)
        cells[run].push_back(cell); // its frame is not made: the run frame takes it
    // A run frame that holds nothing is not made: the dialog's fields stand in its own frames.
    if (cells[run].empty()) {
        cells.erase(run);
        mControls.erase(run->objectName());
        delete run;
        run = nullptr;
    }
    // The frames lay out what they hold, in order, once everything is made.
    for (auto& [owner, list] : cells) {
        auto* grid = qobject_cast<QGridLayout*>(owner->layout());
        if (!grid)
            grid = new QGridLayout(owner);
        placeCells(*grid, list);
    }
    left->addStretch(1);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    auto* enter = button(QStringLiteral("Cmd_Enter"), this);
    enter->setDefault(true);
    buttons->addWidget(enter);
    if (has(FrameApply))
        buttons->addWidget(button(QString::fromUtf8(desc.applyButton), this));
    buttons->addWidget(button(QStringLiteral("Cmd_Cancel"), this));
    buttons->addWidget(button(QStringLiteral("Cmd_re"), this));
    if (desc.helpButton)
        buttons->addWidget(button(QStringLiteral("Cmd_Help"), this));

    if (has(FramePresets)) {
        auto* presets = add(new QGroupBox(this), QStringLiteral("Frame1"));
        auto* grid = new QGridLayout(presets);
        for (std::size_t i = 0; i < desc.presets.size(); ++i) {
            auto* b = button(indexedName("Cmd_终检", int(i) + 1), presets);
            setIndex(b, int(i) + 1);
            grid->addWidget(b, int(i % 10), int(i / 10));
        }
        outer->addWidget(presets);
    }
}

void ParamDialogWidget::sync()
{
    if (mSyncing)
        return;
    mSyncing = true;
    for (auto& [name, w] : mControls) {
        if (!mModel.has(name))
            continue;
        const ControlState& s = mModel.control(name);
        const QSignalBlocker block(w);
        w->setEnabled(s.enabled);
        if (w->isHidden() == s.visible)
            w->setVisible(s.visible);
        if (auto* picture = dynamic_cast<PictureBox*>(w)) {
            picture->display(s);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != s.text)
                e->setText(s.text);
            QPalette p = e->palette();
            p.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(s.color)));
            e->setPalette(p);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStringList now;
            for (int i = 0; i < c->count(); ++i)
                now << c->itemText(i);
            if (now != s.items) {
                c->clear();
                c->addItems(s.items);
            }
            if (c->currentText() != s.text)
                c->setEditText(s.text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(isDesignDefaultCaption(s.text) ? QString() : s.text);
            if (b->isCheckable() && b->isChecked() != s.checked)
                b->setChecked(s.checked);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(s.text);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(s.text);
        }
    }
    setWindowTitle(mModel.caption());
    mSyncing = false;
}

void ParamDialogWidget::showModal() { exec(); }

void ParamDialogWidget::reject() { mModel.cancel(); }

void ParamDialogWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mModel.setShown(true);
    mModel.activate();
    // Sized once, with the controls the activation shows: editing never moves the buttons.
    fitToScreen();
}

void ParamDialogWidget::fitToScreen()
{
    QLayout* top = layout();
    QWidget* content = mScroll->widget();
    content->layout()->activate();
    const QSize inner = content->sizeHint();
    const QSize buttons = top->itemAt(1)->sizeHint();
    const QMargins m = top->contentsMargins();
    QSize want(std::max(inner.width(), buttons.width()) + m.left() + m.right(),
               inner.height() + top->spacing() + buttons.height() + m.top() + m.bottom());
    want = want.expandedTo(QSize(int(mModel.width() / kTwipsPerPixel), int(mModel.height() / kTwipsPerPixel)));
    const QScreen* s = screen();
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
    const QSize bars(mScroll->verticalScrollBar()->sizeHint().width(), mScroll->horizontalScrollBar()->sizeHint().height());
    want = windowSizeOnScreen(avail, frameGeometry().size() - size(), want, bars);
    resize(want);
    move(windowPlaceOnScreen(avail, pos(), want));
}

void ParamDialogWidget::hideEvent(QHideEvent* event)
{
    mModel.setShown(false);
    QDialog::hideEvent(event);
}

bool ParamDialogWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of ours counts: a message box or another window
        // taking the focus is no lost focus of the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const int index = watched->property("index").toInt();
            QPointer<ParamDialogWidget> self(this);
            // After the focus has moved: the check may show a message and move it back.
            QTimer::singleShot(0, this, [self, index] {
                if (self && self->isVisible())
                    self->mModel.lostFocus(index);
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

ParamDialogRegistry::WindowFactory ParamDialogWidget::factory()
{
    return [](ParamDialogModel& model) -> std::unique_ptr<ParamDialogWindow> {
        return std::make_unique<ParamDialogWidget>(model);
    };
}

} // namespace kvn::dialogs
