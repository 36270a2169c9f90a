#pragma once

// The techniques the workstation knows: code, chooser caption, parameter dialog, family.

#include <QString>

#include <cstdint>
#include <span>

namespace kvn {

// Codes that share dialogs, plan builders and sample handlers.
enum class TechnicFamily {
    BatteryImpedance, // code 0, which is also "no technique chosen"
    Sweep,            // 11-15
    Staircase,        // 21-27
    SquareWave,       // 31-33
    Pulse,            // 41-44
    PotentialStep,    // 51-54
    Electrolysis,     // 61-66
    PulsedDetection,  // 71-77
    Galvanostatic,    // 81-86
    PotentialTime,    // 91-92
    Corrosion,        // 101, 106
    AcVoltammetry,    // 111-115
    Impedance,        // 131-133
    Battery,          // 141-161 (half-cell and battery)
    TitrationCapacitance, // 166-181 (titration, capacitance, current scan)
    Disconnect,       // 200
    Monitor,          // 206-221 (monitors and corrosion meters)
    Luminescence,     // 251, 252
    Hydrodynamic,     // 261
    Resistance,       // 271-276
};

struct TechnicInfo {
    std::int16_t code;
    const char* caption; // UTF-8; the chooser's option caption and the technique name
    const char* dialog;  // UTF-8 object name of the parameter dialog, nullptr for none
    TechnicFamily family;
    bool enrich;         // has a deposition step: NumEnrich = 1
};

// Every technique, by ascending code.
std::span<const TechnicInfo> technicCatalogue();
// The technique of a code, or nullptr.
const TechnicInfo* findTechnic(int code);

inline QString technicCaption(const TechnicInfo& t) { return QString::fromUtf8(t.caption); }
inline QString technicDialog(const TechnicInfo& t)
{
    return t.dialog ? QString::fromUtf8(t.dialog) : QString();
}

// The technique code bounds wherever a code indexes a table (gTechnicAvailable).
constexpr int kTechnicCodeMax = 512;

} // namespace kvn
