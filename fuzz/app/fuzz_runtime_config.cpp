// A configuration file is outside bytes: whatever it holds, the read and the start-up
// repair give values in their ranges, and writing those values and reading them back
// gives the same values again.
#include "app/runtime_config.h"
#include "core/gbk.h"

#include <QDateTime>

#include <cstdlib>

using namespace kvn;
using namespace kvn::app;

namespace {

// A text survives the file when it has no quote or line end and is GBK.
bool storable(const QString& t)
{
    return !t.contains(u'"') && !t.contains(u'\r') && !t.contains(u'\n') && fromGbk(toGbk(t)) == t;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RuntimeConfig cfg;
    boards::IdentityState identity;
    parseRuntimeConfig(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), cfg,
                       identity);
    const ConfigEffects effects = normaliseRuntimeConfig(cfg);
    check(cfg.gCommPort >= 1 && cfg.gCommPort <= 16);
    check(cfg.gHvCommPort >= 1 && cfg.gHvCommPort <= 16);
    check(cfg.gAutoBakInterval >= 60 && cfg.gAutoBakInterval <= 600);
    check(effects.NumCurrentSign == 1 || effects.NumCurrentSign == -1);
    check(cfg.gImpeRefChoice == cfg::kImpeRefFactory && cfg.gAutoBakSwitch == cfg::kAutoBakOn);

    const QByteArray written =
        formatRuntimeConfig(cfg, identity, QStringLiteral("V1.0.0"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    RuntimeConfig back;
    boards::IdentityState backIdentity;
    parseRuntimeConfig(written, back, backIdentity);
    normaliseRuntimeConfig(back);
    check(back.gCommPort == cfg.gCommPort && back.gHvCommPort == cfg.gHvCommPort);
    check(back.gAutoBakInterval == cfg.gAutoBakInterval);
    check(back.gCurrentSignText == cfg.gCurrentSignText);
    check(back.gRunDisplayMode == cfg.gRunDisplayMode);
    for (auto field : {&RuntimeConfig::gDataPath, &RuntimeConfig::gMacroScriptPath, &RuntimeConfig::gLumiDetector})
        if (storable(cfg.*field))
            check(back.*field == cfg.*field);
    for (auto field : {&boards::IdentityState::gFloatMode, &boards::IdentityState::gMicroAmpOption,
                       &boards::IdentityState::gE2ModuleText})
        if (storable(identity.*field))
            check(backIdentity.*field == identity.*field);
    return 0;
}
