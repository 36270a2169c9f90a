#include "dialogs/param_dialog_widget.h"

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
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kvn::dialogs {

namespace {

constexpr double kTwipsPerPixel = 15.0;

QString u(const char* s) { return QString::fromUtf8(s); }

void setIndex(QWidget* w, int index) { w->setProperty("index", index); }

// A picture box: white ground and the model's lines in its user scale.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) { setMinimumSize(180, 60); }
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

} // namespace

ParamDialogWidget::ParamDialogWidget(ParamDialogModel& model, QWidget* parent) : QDialog(parent), mModel(model)
{
    setObjectName(u(model.spec().formName));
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
    const DialogSpec& spec = mModel.spec();
    auto has = [&spec](Frame f) { return (spec.frames & f) != 0; };
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left);

    auto frame = [this, left](const QString& name) {
        auto* box = add(new QGroupBox(this), name);
        left->addWidget(box);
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

    if (spec.title == TitleKind::TitleLabel)
        left->addWidget(add(new QLabel(this), QStringLiteral("Label_Titel")));
    QGroupBox* enrich = has(FrameEnrich) ? frame(QStringLiteral("Frame_Enrich")) : nullptr;
    QGroupBox* run = frame(QStringLiteral("Frame_Run"));
    auto* enrichGrid = enrich ? new QGridLayout(enrich) : nullptr;
    auto* runGrid = new QGridLayout(run);
    for (const FieldSpec& f : spec.fields) {
        const bool inEnrich = f.index >= 100 && enrichGrid;
        QGroupBox* owner = inEnrich ? enrich : run;
        QGridLayout* grid = inEnrich ? enrichGrid : runGrid;
        auto* l = add(new QLabel(owner), labelName(f));
        auto* t = add(new QLineEdit(owner), fieldName(f));
        setIndex(l, f.index);
        setIndex(t, f.index);
        const int row = grid->rowCount();
        grid->addWidget(l, row, 1);
        grid->addWidget(t, row, 2);
        if (f.index == 0 && has(FrameQuietE))
            grid->addWidget(check(QStringLiteral("Check_QuietE"), owner), row, 0);
        const int index = f.index;
        connect(t, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            mModel.setFieldText(index, text);
        });
        t->installEventFilter(this);
    }
    if (spec.currentRange) {
        const int row = runGrid->rowCount();
        runGrid->addWidget(add(new QLabel(run), QString::fromUtf8(spec.scaleLabel)), row, 1);
        runGrid->addWidget(combo(QStringLiteral("Combo_AScale"), run), row, 2);
    }
    // The potential range sits beside its label: in the run frame, or where a dialog puts the
    // label among its own controls.
    const QString vScaleLabel = QStringLiteral("Label_VScale");
    const bool ownVScaleLabel = std::any_of(spec.extraControls.begin(), spec.extraControls.end(),
                                            [&](const ControlSpec& c) { return u(c.name) == vScaleLabel; });
    if (has(FrameVScale) && !ownVScaleLabel) {
        const int row = runGrid->rowCount();
        runGrid->addWidget(add(new QLabel(run), vScaleLabel), row, 1);
        runGrid->addWidget(combo(QStringLiteral("Combo_VScale"), run), row, 2);
    }
    auto addRunCheck = [&](Frame f, const char* name) {
        if (has(f))
            runGrid->addWidget(check(u(name), run), runGrid->rowCount(), 0, 1, 3);
    };
    addRunCheck(FrameAutoRange, "Check_自动量程");
    addRunCheck(FrameStir, "Check_Stir");
    addRunCheck(FrameOpenE, "Check_OpenE");

    if (has(FrameE2)) {
        QGroupBox* e2 = frame(QStringLiteral("Frame_E2"));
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
        QGroupBox* filter = frame(QStringLiteral("Frame2"));
        auto* grid = new QGridLayout(filter);
        grid->addWidget(check(QStringLiteral("Check_启用滤波器"), filter), 0, 0);
        grid->addWidget(check(QStringLiteral("Check_自动设置频率"), filter), 0, 1);
        grid->addWidget(button(QStringLiteral("Cmd_手动设置频率"), filter), 1, 1);
        grid->addWidget(check(QStringLiteral("Check_抑制工频干扰"), filter), 1, 0);
        grid->addWidget(add(new QLabel(filter), QStringLiteral("Label_滤波频率")), 2, 0, 1, 2);
    }
    for (const ControlSpec& c : spec.extraControls) {
        QWidget* parent = c.frame ? control(u(c.frame)) : this;
        if (!parent)
            parent = this;
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Check: w = check(u(c.name), parent); break;
        case ControlKind::Button: w = button(u(c.name), parent); break;
        case ControlKind::Label: w = add(new QLabel(parent), u(c.name)); break;
        case ControlKind::Frame: {
            auto* box = add(new QGroupBox(parent), u(c.name));
            new QVBoxLayout(box);
            w = box;
            break;
        }
        case ControlKind::Text: {
            auto* t = add(new QLineEdit(parent), u(c.name));
            const QString name = u(c.name);
            connect(t, &QLineEdit::textEdited, this, [this, name](const QString& text) { mModel.setText(name, text); });
            w = t;
            break;
        }
        case ControlKind::Combo: w = combo(u(c.name), parent); break;
        case ControlKind::Picture: w = add(new PictureBox(parent), u(c.name)); break;
        case ControlKind::Radio: {
            auto* o = add(new QRadioButton(parent), u(c.name));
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
            auto* o = add(new QRadioButton(parent), u(c.name));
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
        if (parent->layout())
            parent->layout()->addWidget(w);
        else
            left->addWidget(w);
        if (has(FrameVScale) && u(c.name) == vScaleLabel) {
            QWidget* box = combo(QStringLiteral("Combo_VScale"), parent);
            if (parent->layout())
                parent->layout()->addWidget(box);
            else
                left->addWidget(box);
        }
    }

    auto* buttons = new QHBoxLayout;
    left->addLayout(buttons);
    auto* enter = button(QStringLiteral("Cmd_Enter"), this);
    enter->setDefault(true);
    buttons->addWidget(enter);
    if (has(FrameApply))
        buttons->addWidget(button(QString::fromUtf8(spec.applyButton), this));
    buttons->addWidget(button(QStringLiteral("Cmd_Cancel"), this));
    buttons->addWidget(button(QStringLiteral("Cmd_re"), this));
    if (spec.helpButton)
        buttons->addWidget(button(QStringLiteral("Cmd_Help"), this));

    if (has(FramePresets)) {
        auto* presets = add(new QGroupBox(this), QStringLiteral("Frame1"));
        auto* grid = new QGridLayout(presets);
        for (std::size_t i = 0; i < spec.presets.size(); ++i) {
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
            b->setText(s.text);
            if (b->isCheckable() && b->isChecked() != s.checked)
                b->setChecked(s.checked);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(s.text);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(s.text);
        }
    }
    setWindowTitle(mModel.caption());
    resize(int(mModel.width() / kTwipsPerPixel), int(mModel.height() / kTwipsPerPixel));
    mSyncing = false;
}

void ParamDialogWidget::showModal() { exec(); }

void ParamDialogWidget::reject() { mModel.cancel(); }

void ParamDialogWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    mModel.setShown(true);
    mModel.activate();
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
