/*
 * Hosts for the chooser tests that need no window and no instrument. One holds plain values that a
 * test sets beforehand and reads back afterwards. The other writes its commands into a single
 * list, so that their order can be compared, and keeps the last state of each control by name.
 */
#pragma once

#include "technique/technic_chooser.h"

#include <QStringList>

#include <functional>
#include <map>
#include <ostream>

// Readable failures: gtest prints a QString (and a QStringList's entries) as its text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kvn::test {

struct FakeChooserHost : ChooserHost {
    std::int32_t model = 7720;
    std::int32_t version = 5;
    // Reading the identity only counts. The model and version stay as the test set them.
    int identityReads = 0, serialReads = 0;
    std::map<QString, bool> menus{{QStringLiteral("menu_高压电源"), false}};
    QString lumi = kLumiDetectorOff;
    QString headLine = QStringLiteral("old headline");
    // No topic has been asked for while this is -1.
    std::int32_t helpShown = -1;

    void ReadInstrumentType() override { ++identityReads; }
    void ReadSerialNumber() override { ++serialReads; }
    std::int32_t gModelCode() const override { return model; }
    std::int32_t gInstrumentVersion() const override { return version; }
    void setMenuVisible(const QString& name, bool visible) override { menus[name] = visible; }
    bool menuVisible(const QString& name) const override
    {
        // A menu that was never set counts as hidden, and asking for it does not add it to the
        // map.
        auto it = menus.find(name);
        return it != menus.end() && it->second;
    }
    QString gLumiDetector() const override { return lumi; }
    void setLumiDetector(const QString& text) override { lumi = text; }
    void setHeadLine(const QString& text) override { headLine = text; }
    void ShowHelpTopic(std::int32_t id) override { helpShown = id; }
};

// Records what ApplyTechView and the technique command do to the main window.
struct FakeTechViewHost : TechViewHost {
    // Commands in the order they came. The control setters are not listed here; they only leave
    // their last value in the maps below.
    QStringList calls;
    std::map<QString, bool> checked, visible;
    // Keyed by control name and index.
    std::map<std::pair<QString, int>, QString> captions;
    bool saveAnswer = true;
    // Runs while the chooser would be open, so a test can put a function here that changes the
    // technique before it returns the answer.
    std::function<QString()> chooser = [] { return QStringLiteral("Enter"); };
    // Optional step inside the zoom command.
    std::function<void()> zoomFull;

    void setControlChecked(const QString& n, bool on) override { checked[n] = on; }
    void setControlVisible(const QString& n, bool on) override { visible[n] = on; }
    void setControlCaption(const QString& n, int i, const QString& c) override { captions[{n, i}] = c; }
    void setTimeAxis(bool x, bool lumi) override
    {
        calls << QStringLiteral("setTimeAxis(%1,%2)").arg(x ? "true" : "false", lumi ? "true" : "false");
    }
    void OpenUsbDevice() override { calls << "OpenUsbDevice"; }
    void SelectTimeAxis() override { calls << "SelectTimeAxis"; }
    void Form_Resize() override { calls << "Form_Resize"; }
    void ClearPeak() override { calls << "ClearPeak"; }
    void menu_ZoomFull_Click() override
    {
        calls << "menu_ZoomFull_Click";
        // Calling an empty std::function throws, hence the check. The command is listed before the
        // hook runs, so whatever the hook calls comes after it.
        if (zoomFull)
            zoomFull();
    }
    void RefreshMenu() override { calls << "RefreshMenu"; }
    void clearInputFilter() override { calls << "clearInputFilter"; }
    void hideNotice() override { calls << "hideNotice"; }
    bool AskSaveData() override
    {
        calls << "AskSaveData";
        return saveAnswer;
    }
    QString showChooserModal() override
    {
        calls << "showChooserModal";
        return chooser();
    }
};

} // namespace kvn::test
