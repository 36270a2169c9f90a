#pragma once

#include "sim/cell.h"
#include "sim/faults.h"
#include "sim/instrument.h"

#include <QString>
#include <QStringList>

namespace kvn::sim {

// The command line of kvn7720-sim.
struct SimOptions {
    int asCom = 0;            // write the pseudo-terminal into the port map as COMn (1-16)
    QString cell = "resistor"; // resistor, rc, redox, battery, noise, pitting, corrosion
    double ohms = 10000.0;    // resistor and series resistance of rc
    CorrosionParams corrosion; // the corroding electrode
    double drift = 0.0;       // A/s of background current drift of the cell, 0 none
    double noiseCounts = 0.5;
    int modelCode = 7720;
    int version = 4;
    bool verbose = false;     // log every frame
    bool extender = false;    // the E board (current extender) is fitted
    bool extenderNoType = false; // fitted, but its model query goes unanswered
    bool detector = false;    // serve a luminescence detector on a second terminal
    QString eepromFile;       // keep the EEPROM areas in this file between runs (empty: none)
    FaultSwitches faults;
};

// Parses the arguments after the program name. False with a message on a bad one.
bool parseOptions(const QStringList& args, SimOptions& options, QString& error);

QString usageText();

// The cell the options name, with their values.
std::unique_ptr<Cell> makeCell(const SimOptions& options);

// The boards the options describe: model, version, noise and the extender.
InstrumentConfig instrumentConfig(const SimOptions& options);

} // namespace kvn::sim
