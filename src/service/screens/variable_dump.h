#pragma once

#include "datafile/old_reader.h"
#include "experiment/units.h"
#include "experiment/work_curves.h"
#include "technique/technic_para.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::service {

inline const QString kVariableDumpWindow = QStringLiteral("D2");

// What the dump window reads; it writes none of it.
struct DumpSource {
    const TechnicPara& para;
    const WorkCurves& work;
    const OldFileBlocks& old;
    const UnitExponents& gProgUnit;
    const UnitExponents& gDiskUnit;
    // Filled by no reader; shown as zeros.
    const std::array<std::int32_t, elc::kBlockHeadHeld>& gManageXb;
    const bool& gf_OnError;
};

enum class DumpGroup { gE, gN, gP, gS, gT, gV, gDiskUnit, gProgUnit };
enum class DumpArray { gManageX, gManageXb, gManageYY, gWorkX, gWorkY, gWorkYY };

// One button's lines: label, value, CR LF each.
QString dumpGroupText(DumpGroup group, const DumpSource& s);
// An array button's lines; column selects the first index of gManageYY and gWorkYY (0-4).
QString dumpArrayText(DumpArray array, const DumpSource& s, int column = 0);
// Text8: "gf_OnError =" and the switch as "True" or "False".
QString onErrorText(bool on);

} // namespace kvn::service
