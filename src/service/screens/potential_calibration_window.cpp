/*
 * Builds a dialog for trimming two output points, 0 V and +1.6 V, and keeps its widgets a plain
 * view of the form's state. A trim button or check box first calls its handler on the form, then
 * refresh() copies ticks, lights and texts back. Saving only calls the form, and quitting only
 * hides the dialog. The constructor ends with the form's read and a refresh, so the first display
 * already shows what the form holds.
 */
#include "service/screens/potential_calibration_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvn::service {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    // The name is also the key by which the constructor's onClick finds the button again.
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// Light cyan (palette colour 11) while the box outputs its point, else the button face.
void light(QCheckBox* box, bool lit)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Window, lit ? QColor(0x00, 0xFF, 0xFF) : box->parentWidget()->palette().color(QPalette::Button));
    box->setPalette(p);
    // Qt paints the Window colour only while the fill is on; turning it off lets the parent show
    // through.
    box->setAutoFillBackground(lit);
}

} // namespace

PotentialCalibrationWindow::PotentialCalibrationWindow(PotentialCalibrationForm& form, QWidget* parent)
    : QDialog(parent), mForm(form)
{
    setObjectName(kPotentialCalibrationWindow);
    setWindowTitle(QStringLiteral("标定电位"));
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("电位"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    // Box and text field are handed back by reference into the members refresh() uses; the two
    // buttons are reachable by name only.
    auto row = [&](int r, const char* box, const QString& caption, const char* up, const char* down,
                   const char* text, QCheckBox*& boxOut, QLineEdit*& textOut) {
        boxOut = new QCheckBox(caption, frame);
        boxOut->setObjectName(QString::fromUtf8(box));
        textOut = new QLineEdit(frame);
        textOut->setObjectName(QString::fromUtf8(text));
        textOut->setReadOnly(true); // it only shows the value
        grid->addWidget(boxOut, r, 0);
        grid->addWidget(button(frame, up, QStringLiteral("+")), r, 1);
        grid->addWidget(button(frame, down, QStringLiteral("-")), r, 2);
        grid->addWidget(textOut, r, 3);
    };
    row(0, "Check_标定零点1600", QStringLiteral("输出电位 = 0V"), "Cmd_标定零点1600加", "Cmd_标定零点1600减",
        "Text_标定零点1600", mZeroBox, mZeroText);
    row(1, "Check_标定增益1600", QStringLiteral("输出电位 = +1.6V"), "Cmd_标定增益1600加", "Cmd_标定增益1600减",
        "Text_标定增益1600", mGainBox, mGainText);
    top->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = button(this, "Cmd_保存", QStringLiteral("保存"));
    QPushButton* quit = button(this, "Cmd_退出", QStringLiteral("退出"));
    buttons->addWidget(save);
    buttons->addWidget(quit);
    top->addLayout(buttons);

    // Needs both rows built first, since findChild looks the button up by name, inside the frame
    // too. The action is captured by value because the connection outlives the constructor.
    auto onClick = [this](const char* name, auto act) {
        connect(findChild<QPushButton*>(QString::fromUtf8(name)), &QPushButton::clicked, this, [this, act] {
            act(mForm);
            refresh();
        });
    };
    onClick("Cmd_标定零点1600加", [](PotentialCalibrationForm& f) { f.Cmd_标定零点1600加_Click(); });
    onClick("Cmd_标定零点1600减", [](PotentialCalibrationForm& f) { f.Cmd_标定零点1600减_Click(); });
    onClick("Cmd_标定增益1600加", [](PotentialCalibrationForm& f) { f.Cmd_标定增益1600加_Click(); });
    onClick("Cmd_标定增益1600减", [](PotentialCalibrationForm& f) { f.Cmd_标定增益1600减_Click(); });
    connect(save, &QPushButton::clicked, this, [this] { mForm.Cmd_保存_Click(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::hide);
    // Uses clicked, not toggled: clicked is not emitted by setChecked, so refresh() cannot call
    // the form's handler again.
    connect(mZeroBox, &QCheckBox::clicked, this, [this](bool on) {
        mForm.Check_标定零点1600_Click(on);
        refresh();
    });
    connect(mGainBox, &QCheckBox::clicked, this, [this](bool on) {
        mForm.Check_标定增益1600_Click(on);
        refresh();
    });

    // Load.
    mForm.读入标定电位电流();
    refresh();
}

// The form has the last word: a tick Qt has already set is overwritten with the form's own state.
void PotentialCalibrationWindow::refresh()
{
    mZeroBox->setChecked(mForm.Check_标定零点1600);
    mGainBox->setChecked(mForm.Check_标定增益1600);
    light(mZeroBox, mForm.zeroLit);
    light(mGainBox, mForm.gainLit);
    mZeroText->setText(mForm.Text_标定零点1600);
    mGainText->setText(mForm.Text_标定增益1600);
}

} // namespace kvn::service
