#pragma once

// Which techniques the connected instrument model offers (gTechnicAvailable).

#include <cstdint>

namespace kvn {

class UserMessages;

// Rebuilds gTechnicAvailable for a model code (0: no instrument read, which offers the
// widest set). instrumentVersion is the identity's version number (gInstrumentVersion);
// with a model read, versions below 3 lack 15 and versions up to 4 lack 161. A model the
// program does not support is reported once and offers only 200.
void MakeTechnicTable(std::int32_t modelCode, std::int32_t instrumentVersion, UserMessages& messages);
// The same, telling the user through UserMessages::current() when needed.
void MakeTechnicTable(std::int32_t modelCode, std::int32_t instrumentVersion);

// The model column of a model code: 0 for a model the program does not support.
int technicTableColumn(std::int32_t modelCode);

} // namespace kvn
