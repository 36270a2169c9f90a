#pragma once

#include "app/settings/graph_settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace kvn::app {

// FG, "图形设置": loaded once and only hidden; every control mirrors GraphSettingsStore.
class GraphSettingsWindow : public QDialog {
public:
    explicit GraphSettingsWindow(GraphSettingsStore& settings, QWidget* parent = nullptr);

    // The controls from the store (after other code changed it).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* check(const QString& name, const QString& caption, bool GraphOptions::*member,
                     QWidget* parent);
    QFrame* swatch(const QString& name, QWidget* parent);
    QLineEdit* text(const QString& name, QString GraphOptions::*member, QWidget* parent);

    GraphSettingsStore& mSettings;
    struct Bound {
        QCheckBox* box;
        bool GraphOptions::*member;
    };
    std::vector<Bound> mChecks;
    struct BoundText {
        QLineEdit* edit;
        QString GraphOptions::*member;
    };
    std::vector<BoundText> mTexts;
    QRadioButton *mXp = nullptr, *mXm = nullptr, *mYp = nullptr, *mYm = nullptr;
    QRadioButton *mAnodic = nullptr, *mCathodic = nullptr;
    std::array<QRadioButton*, 3> mGrid{};
    std::array<QRadioButton*, 4> mWidth{}; // 1-3
    QFrame *mHeadSwatch = nullptr, *mXSwatch = nullptr, *mYSwatch = nullptr;
    QLineEdit *mHeadLine = nullptr, *mXTitle = nullptr, *mYTitle = nullptr;
    QCheckBox* mMicroAmp = nullptr;
};

} // namespace kvn::app
