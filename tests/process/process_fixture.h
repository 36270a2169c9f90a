/*
 * Sets up a small curve, runs the side panels over it and records what they ask of the window, so
 * a test can check the outcome without a real one. PanelRig owns the curve, the parameters and the
 * doubles, and hands the panels a ProcessContext over them. What the panels do to the window lands
 * in SpyFacade's call log and FakeUi's maps, while inputs such as a chosen option or a text are
 * put into FakeUi before the panels run.
 */
#pragma once

// The side panels over a curve of their own, with a spy for the main window's methods and a
// fake of the window's controls that keeps marks, frames and buttons as the window does.

#include "core/user_messages.h"
#include "process/side_panels.h"
#include "technique/technic_para.h"

#include <map>
#include <string>
#include <vector>

namespace kvn::process::test {

// The log keeps short labels in call order, for example ZoomFull for menu_ZoomFull_Click; the
// expected lists in the tests must spell the same labels.
struct SpyFacade : MainWindowFacade {
    std::vector<std::string> calls;
    void ReDrawCurve() override { calls.push_back("ReDrawCurve"); }
    void menu_ZoomFull_Click() override { calls.push_back("ZoomFull"); }
    void menu_ZoomScale_Click() override { calls.push_back("ZoomScale"); }
    void RefreshMenu() override { calls.push_back("RefreshMenu"); }
    void MakeTxtPara() override { calls.push_back("MakeTxtPara"); }
    QString SaveAsDialog() override
    {
        calls.push_back("SaveAsDialog");
        return QStringLiteral("Cancel");
    }
    void ClearPeak() override { calls.push_back("ClearPeak"); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

struct FakeUi : SidePanelUi {
    std::map<QString, bool> marks, frames, enabled;
    std::map<int, bool> tools;
    std::map<QString, int> options;
    std::map<QString, QString> texts;
    std::vector<QString> commands;

    bool menuChecked(const QString& item) const override
    {
        // Looked up with find, so asking about an item leaves no entry behind; an item that was
        // never set counts as unchecked.
        auto it = marks.find(item);
        return it != marks.end() && it->second;
    }
    void setMenuChecked(const QString& item, bool on) override { marks[item] = on; }
    void setToolButtonValue(int position, bool pressed) override { tools[position] = pressed; }
    void setFrameVisible(const QString& frame, bool on) override { frames[frame] = on; }
    void setButtonEnabled(const QString& name, bool on) override { enabled[name] = on; }
    int selectedOption(const QString& name) const override
    {
        auto it = options.find(name);
        return it == options.end() ? 0 : it->second;
    }
    QString text(const QString& name) const override
    {
        auto it = texts.find(name);
        return it == texts.end() ? QString() : it->second;
    }
    // The other panels' Click closes them, as theirs does.
    void runMenuCommand(const QString& item) override
    {
        commands.push_back(item);
        marks[item] = false;
    }
};

// Two rigs alive at once share one UserMessages setting: the later one receives the messages, and
// destroying either sets it to null for both.
struct PanelRig {
    explicit PanelRig(std::vector<float> y = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        : X(y.size()), Y(std::move(y)), Y2(Y.size())
    {
        para.plnumtechnic = 13;
        para.plptwork = static_cast<std::int32_t>(Y.size());
        para.piEvIncrement = 0.001f;
        para.piRatioScan = 0.1f;
        for (std::size_t i = 0; i < Y.size(); ++i) {
            X[i] = 0.01f * static_cast<float>(i);
            Y2[i] = -3.0f * static_cast<float>(i) + 0.5f; // the second electrode's current
        }
        ui.texts[QStringLiteral("Text_DerivativeDelSampleNum")] = QStringLiteral("10");
        UserMessages::setCurrent(&messages);
    }
    ~PanelRig() { UserMessages::setCurrent(nullptr); }
    ProcessContext context() { return {{X, Y, Y2, para.plptwork}, para, mNeedSave, mDealling, mIntegralText, f1}; }

    TechnicPara para;
    std::vector<float> X, Y, Y2;
    bool mNeedSave = false;
    std::int16_t mDealling = 0;
    QString mIntegralText;
    SpyFacade f1;
    ScriptedMessages messages;
    FakeUi ui;
    // Must stay last: members are built in declaration order, and context() names the ones above.
    // The constructor body fills plptwork, X and Y2 after this.
    SidePanels panels{context(), ui};
};

} // namespace kvn::process::test
