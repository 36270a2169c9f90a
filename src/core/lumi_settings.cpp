#include "core/lumi_settings.h"

namespace kvn {

LumiSettings gLumiSettings;

} // namespace kvn
