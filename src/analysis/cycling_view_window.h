#pragma once

#include "analysis/cycling_view.h"

#include <QWidget>

#include <memory>

namespace kvn::analysis {

// "显示 测量 统计": modeless, top-most at the main window's top-left corner; every showing
// loads the view and every way out (its close box or closeView) unloads it. It has no parent:
// the window registry owns it and destroys it before the state it shows.
class CyclingViewWindow : public QWidget, public CyclingViewUi {
public:
    CyclingViewWindow(QWidget* mainWindow, CyclingViewState state, CyclingViewHost host);

    // Closes a shown view as its close box does; nothing for a hidden one.
    void closeView();
    CyclingView& view() { return *mView; }

    // ---- CyclingViewUi ----
    QString text(const QString& box) const override;
    void setText(const QString& box, const QString& text) override;
    void setEnabled(const QString& name, bool on) override;
    void setVisible(const QString& name, bool on) override;
    void selectMode(int mode) override;
    bool checked(const QString& box) const override;
    void processEvents() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* mMainWindow;
    std::unique_ptr<CyclingView> mView;
    bool mLoaded = false;
};

} // namespace kvn::analysis
