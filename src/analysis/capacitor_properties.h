#pragma once

// The electrode system and capacitor properties that the capacitance and cycling evaluations
// need and the instrument cannot measure, with the small dialog frm_修改电容属性 that edits
// them: a three-electrode set-up (one capacitor electrode as working electrode) or a finished
// two-electrode capacitor, the active mass of one electrode and the electrode area.

#include "core/hook.h"

#include <QString>

#include <array>
#include <functional>

namespace kvn {
struct TechnicPara;
}

namespace kvn::analysis {

inline const QString kCapacitorPropertiesForm = QStringLiteral("frm_修改电容属性");

inline constexpr float kThreeElectrodes = 3.0f;
inline constexpr float kTwoElectrodes = 2.0f;

class CapacitorProperties {
public:
    // gElectrodeSystem, gActiveMass (g) and piMultiArer of para (cm²) are the values edited.
    CapacitorProperties(TechnicPara& para, float& gElectrodeSystem, float& gActiveMass);

    // The controls: the chosen option (0 three electrodes, 1 two), the mass of one electrode
    // (box 0) and of the whole capacitor (box 1), the area. Only the chosen option's mass box
    // and its label are enabled.
    int option = 0;
    std::array<QString, 2> Text_电极体系{QStringLiteral(" 1"), QStringLiteral(" 2")};
    QString Text_电极面积 = QStringLiteral(" 1");
    bool massEnabled(int k) const { return option == k; }

    // The window: the controls changed; the dialog hides.
    std::function<void()> onChanged, onHide;
    // The main window's: the parameter panel is remade.
    Hook<void()> MakeTxtPara{"CapacitorProperties::MakeTxtPara"};

    void Form_Activate();
    void Option_电极体系_Click(int k);
    // What the user typed into mass box k: the mass follows at once and the other box shows it.
    void Text_电极体系_Change(int k, const QString& text);
    void Text_电极面积_Change(const QString& text) { Text_电极面积 = text; }
    void Cmd_确定_Click();
    // The close box confirms as 确定 does: a mass or area of 0 never stays behind.
    void closeBox() { Cmd_确定_Click(); }

private:
    void changed();

    TechnicPara& mPara;
    float& mSystem;
    float& mMass;
};

} // namespace kvn::analysis
