#pragma once

// The window of any parameter dialog: built from the dialog's description, it shows the
// model's control state and hands every user action to the model. Created once and hidden,
// never destroyed.

#include "dialogs/param_dialogs.h"

#include <QDialog>

#include <map>
#include <vector>

class QGridLayout;
class QScrollArea;
class QWidget;

namespace kvn::dialogs {

class ParamDialogWidget : public QDialog, public ParamDialogWindow {
public:
    explicit ParamDialogWidget(ParamDialogModel& model, QWidget* parent = nullptr);
    ~ParamDialogWidget() override;

    void showModal() override;
    ParamDialogModel& model() { return mModel; }
    // The control of that object name ("T(4)", "Check_自动量程", ...), or null.
    QWidget* control(const QString& name) const;

    // Esc and the close box answer like 取消.
    void reject() override;

    // Puts the model's state on the controls.
    void sync();

    // The window factory of the registry. The registry owns the windows, so they get no Qt
    // parent (a parent would delete them a second time); shown with exec() they are
    // application-modal all the same.
    static ParamDialogRegistry::WindowFactory factory();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control of a frame as the layout places it: a field's box with its label (and the
    // quiet-potential tick before it), or a control alone.
    struct Cell {
        QString name;
        QWidget* lead = nullptr;
        QWidget* label = nullptr;
        QWidget* widget = nullptr;
    };
    void build();
    static void placeCells(QGridLayout& grid, const std::vector<Cell>& cells);
    // The window's size at showing: what its controls ask, within the screen.
    void fitToScreen();
    template <typename W>
    W* add(W* w, const QString& name);

    ParamDialogModel& mModel;
    std::map<QString, QWidget*> mControls;
    bool mSyncing = false;
    QScrollArea* mScroll = nullptr;
};

} // namespace kvn::dialogs
