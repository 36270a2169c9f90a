/*
 * Supplies the parameter dialogs with a recording host, settable range settings, scripted user
 * messages and freshly reset process-wide parameters. FakeDialogHost answers from plain fields
 * that a test sets and keeps the calls it receives for later comparison. DialogWorld installs its
 * messages and range settings as the current ones and takes them away again when destroyed. It
 * therefore has to exist before a dialog is opened and outlast its use, and two of them should not
 * overlap.
 */
#pragma once

// Stand-ins for what the parameter dialogs use of the program.

#include "core/run_state.h"
#include "core/unknown_names.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/current_range.h"
#include "technique/technic_para.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace kvn::test {

struct FakeDialogHost : dialogs::ParamDialogHost {
    float filter = 0;
    QString e2 = QStringLiteral("本仪器无E2模块");
    bool engineering = false;
    RunState run;
    std::vector<std::int32_t> help;
    int manualFilterShown = 0;
    float manualFilterChoice = 0; // what the manual filter dialog sets
    std::vector<QString> children;
    std::int32_t version = 4;
    int typeReads = 0;
    std::vector<int> mainDisplayModes; // Option_ImpeDispMode selected by the dialog

    float& gFilterFreq() override { return filter; }
    QString gE2ModuleText() const override { return e2; }
    bool engineeringMode() const override { return engineering; }
    RunState& runState() override { return run; }
    void ShowHelpTopic(std::int32_t id) override { help.push_back(id); }
    // The name is recorded and no dialog opens. For the manual filter dialog the user's choice is
    // imitated at once, so the filter has its new value when the call returns.
    void showChildDialog(const QString& name) override
    {
        children.push_back(name);
        if (name == dialogs::kManualFilterDialog) {
            ++manualFilterShown;
            filter = manualFilterChoice;
        }
    }
    std::int32_t instrumentVersion() const override { return version; }
    void ReadInstrumentType() override { ++typeReads; }
    void selectMainDisplayMode(int index) override { mainDisplayModes.push_back(index); }
    int autoRangeTicks = 0;
    void tickImpedanceAutoRange() override { ++autoRangeTicks; }
};

struct FakeRange : RangeSettings {
    bool expander = false;
    bool highCellVoltage = false;
    std::int32_t model = 0;
    bool gf_Expander() const override { return expander; }
    bool gHighCellVoltage() const override { return highCellVoltage; }
    // Switching off changes the same flag that gHighCellVoltage() reports, so a test can read the
    // result there.
    void switchOffHighCellVoltage() override { highCellVoltage = false; }
    std::int32_t gModelCode() const override { return model; }
};

// Clean process-wide state, a scripted user and fake range settings for one test.
struct DialogWorld {
    ScriptedMessages messages;
    FakeRange range;
    DialogWorld()
    {
        // These are globals shared by the whole test program, so values from an earlier test would
        // otherwise show up in the next dialog.
        gTechnicPara = TechnicPara{};
        gStepValue = {};
        gStepTime = {};
        gBatCurrent = {};
        gBatTime = {};
        gBatLimit = {};
        gEvE2 = 0;
        gParaState = ParaNotLoaded;
        gParaDialogOK = 0;
        gTechnicPara.plnumtechnic = 11;
        gTechnicPara.NumCurrentSign = 1;
        UserMessages::setCurrent(&messages);
        RangeSettings::setCurrent(&range);
        // A button the test names that the dialog has no handler for is a misspelt step.
        UnknownNames::setReporter([](const std::string& what) { ADD_FAILURE() << "nothing answers to the " << what; });
    }
    // The reporter and both current pointers are reset because they would otherwise outlive the
    // test they were set for.
    ~DialogWorld()
    {
        UnknownNames::setReporter({});
        UserMessages::setCurrent(nullptr);
        RangeSettings::setCurrent(nullptr);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : messages.shown)
            t << s.text;
        return t;
    }
};

} // namespace kvn::test
