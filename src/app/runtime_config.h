#pragma once

// Reading, normalising and writing the runtime configuration file of a window.

#include "core/hook.h"
#include "experiment/config_values.h"
#include "link/boards/identity.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
class UserMessages;
}

namespace kvn::app {

// Reads the items of an existing file into cfg and the instrument's option texts (items
// 13, 14, 17) into the identity, each on its own: an item that cannot be read (missing
// line, unclosed quote, not a number) keeps its value and the next item is read. Returns
// false when the file cannot be opened at all (nothing changed).
bool readRuntimeConfig(const QString& path, RuntimeConfig& cfg, boards::IdentityState& identity);
// The same on a file's bytes.
void parseRuntimeConfig(const QByteArray& bytes, RuntimeConfig& cfg, boards::IdentityState& identity);

// What the normalisation decides for the settings windows, which the window applies.
struct ConfigEffects {
    bool runAdaptiveChecked = false; // FG.Check_运行时自适应显示图形 ticked
    bool anodicPositive = false;     // FG.Option_阳正 (else Option_阴正) selected
    std::int32_t NumCurrentSign = -1;
    bool expanderOn = false;         // gf_Expander from item 9
    // FHighSet.Option_ImpeRefDefault is selected at every start.
};

// The port number of a stored "COMn" text: 4 characters give the value of the last
// one, 5 of the last two; any other length keeps current.
std::int16_t portFromText(const QString& text, std::int16_t current);

// The start-up repair of the values, in its fixed order; done whether a file was read
// or not.
ConfigEffects normaliseRuntimeConfig(RuntimeConfig& cfg);

// "V" + major.minor.revision without leading zeros.
QString versionText(int major, int minor, int revision);
// The running program's version text.
QString programVersionText();

// The file's bytes for the current values (items 3 and 4 from now).
QByteArray formatRuntimeConfig(const RuntimeConfig& cfg, const boards::IdentityState& identity,
                               const QString& versionText, const QDateTime& now);

// Where SaveConfigFile writes and what it tells the slot registry.
struct SaveConfigContext {
    QString configPath;       // program folder + mConfigFileName; empty in a view-only window
    QString instancePath;     // the instance registry
    QString mConfigFileName;
    std::int32_t* mSlot1Used = nullptr;
    std::int32_t* mSlot2Used = nullptr;
    QString versionText;      // of the running program
    QDateTime now;
    bool expanderOn = false;  // gf_Expander, written as item 9
    // Desktop shortcut and data-file association, remade after an upgrade or when
    // the file is new.
    Hook<void()> makeShortcutsAndAssociation{"SaveConfigContext::makeShortcutsAndAssociation"};
};

struct SaveConfigOutcome {
    bool written = false;
    bool writeFailed = false;
    bool slotReleased = false;
    int shortcutCalls = 0;
};

// The write of the configuration. With releaseSlot (the window is closing) the
// window's instance slot is freed afterwards, also when the write failed. A failed
// write is reported to the user once.
SaveConfigOutcome saveRuntimeConfig(RuntimeConfig& cfg, const boards::IdentityState& identity,
                                    const SaveConfigContext& ctx, bool releaseSlot, UserMessages& messages);

} // namespace kvn::app
