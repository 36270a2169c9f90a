#pragma once

// The memo editors' windows, modal; "确定" and "显示位置" hide them. Every showing fills them
// from the memo state, so a file read since shows its own memos.

#include "core/hook.h"
#include "process/memo_editors.h"
#include "experiment/view_window.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace kvn::process {

struct MemoEditorHost {
    Hook<QString()> parameterText{"MemoEditorHost::parameterText"};  // the parameter panel Text_List
    Hook<void(int option)> selectGrid{"MemoEditorHost::selectGrid"}; // FG Option_Grid0 (0) / Option_Grid1 (1)
    // FG's colour dialog from a start colour: the chosen one, or none on Cancel.
    Hook<std::optional<Colour>(Colour)> chooseColour{"MemoEditorHost::chooseColour"};
    Hook<void()> placeMemo{"MemoEditorHost::placeMemo"};         // menu_移动备注1_Click / menu_移动备注2_Click
    Hook<QString(int)> legendCaption{"MemoEditorHost::legendCaption"}; // CkFb(i)
    Hook<QColor(int)> legendColour{"MemoEditorHost::legendColour"};   // the text colour of CkFb(i)
};

class Memo1Window : public QDialog {
public:
    Memo1Window(QWidget* parent, MemoState& memos, std::int32_t& NumRemarkRow, const ViewWindow& view,
                MemoEditorHost host);
    void setShownBox(bool on); // Check_显示备忘录1

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    void paintText();
    MemoState& mMemos;
    std::int32_t& mRows;
    const ViewWindow& mView;
    MemoEditorHost mHost;
    QCheckBox* mShown;
    QPlainTextEdit *mText, *mParameters;
    QLineEdit* mFont;
};

class Memo2Window : public QDialog {
public:
    Memo2Window(QWidget* parent, MemoState& memos, const ViewWindow& view, MemoEditorHost host);
    void setShownBox(bool on); // Check_显示备忘录2

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    MemoState& mMemos;
    const ViewWindow& mView;
    MemoEditorHost mHost;
    QCheckBox* mShown;
    QLineEdit* mFont;
    std::array<QLineEdit*, kMemo2Rows> mNames{}, mNotes{};
};

} // namespace kvn::process
