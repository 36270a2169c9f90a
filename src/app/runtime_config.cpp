/*
 * Converts between the 17-line configuration file and the settings in memory. Reading takes items
 * by position, and normalising then turns the raw texts into valid values, port numbers and
 * decisions for the settings windows. Saving formats the items in the same order, replaces the
 * file, and can afterwards free the window's instance slot. Normalise before saving: the file's
 * COM lines are built from the numeric ports, not from the texts that were read.
 */
#include "app/runtime_config.h"

#include "app/instance_slots.h"
#include "app/list_file.h"
#include "core/number_text.h"
#include "core/user_messages.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace kvn::app {

namespace {

// Must cover the highest item number readItems() asks for, and equals the number of values
// formatRuntimeConfig() writes. Change the three together.
constexpr int kItemCount = 17;

// The numeric value of the leading number of a text, as the port texts were always
// read: blanks are skipped, reading stops at the first character that is not part of a
// number, no number gives 0.
double leadingValue(const QString& text)
{
    // A scale of 0 means the integer part is being read; the decimal point sets it to 1 and each
    // later digit divides it by 10. For "-12.5" the value goes 1, 12, then 12 + 0.1 * 5 = 12.5,
    // and the sign is applied at the end. A second point or a late sign stops the reading.
    double value = 0, scale = 0;
    bool negative = false, any = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (!any && scale == 0 && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            any = true; // a sign may come only first
            continue;
        }
        any = true;
        if (c == u'.' && scale == 0) {
            scale = 1;
        } else if (c >= u'0' && c <= u'9') {
            if (scale == 0) {
                value = value * 10 + (c.unicode() - u'0');
            } else {
                scale /= 10;
                value += scale * (c.unicode() - u'0');
            }
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

} // namespace

namespace {

// Item numbers are 1-based line positions. Items 3 and 4, the date and time of the save, are not
// read back. Port items are kept as text here and become numbers in normaliseRuntimeConfig().
void readItems(const std::vector<QString>& fileLines, RuntimeConfig& cfg, boards::IdentityState& identity)
{
    const std::vector<QString>* lines = &fileLines;

    auto field = [&](int item) -> std::optional<ListField> {
        if (item > static_cast<int>(lines->size()))
            return std::nullopt; // the file ends before this item
        return parseListField((*lines)[item - 1]);
    };
    auto readText = [&](int item, QString& into) {
        if (std::optional<ListField> f = field(item))
            into = f->text;
    };

    readText(1, cfg.gDataPath);
    readText(2, cfg.commPortText);
    readText(5, cfg.gCurrentSignText);
    readText(6, cfg.mStoredVersion);
    readText(7, cfg.gImpeRefChoice);
    readText(8, cfg.gMacroScriptPath);
    readText(9, cfg.mExpanderText);
    readText(10, cfg.gAutoBakSwitch);
    // Needs both a readable field and a valid number; if either fails, the interval stays as it
    // was and is range-checked later.
    if (std::optional<ListField> f = field(11))
        if (std::optional<std::int32_t> v = listFieldToLong(*f))
            cfg.gAutoBakInterval = *v;
    readText(12, cfg.gLumiDetector);
    readText(13, identity.gFloatMode);
    readText(14, identity.gMicroAmpOption);
    readText(15, cfg.hvCommPortText);
    readText(16, cfg.gRunDisplayMode);
    readText(17, identity.gE2ModuleText);
}

} // namespace

bool readRuntimeConfig(const QString& path, RuntimeConfig& cfg, boards::IdentityState& identity)
{
    std::optional<std::vector<QString>> lines = readListFileLines(path, kItemCount);
    if (!lines)
        return false;
    readItems(*lines, cfg, identity);
    return true;
}

void parseRuntimeConfig(const QByteArray& bytes, RuntimeConfig& cfg, boards::IdentityState& identity)
{
    readItems(splitListLines(bytes, kItemCount), cfg, identity);
}

std::int16_t portFromText(const QString& text, std::int16_t current)
{
    double v;
    // "COM3" has 4 characters and gives 3; "COM12" has 5 and gives 12. The prefix is not checked:
    // " COM3" also has 5, so "M3" is parsed, stops at the M and gives 0, which
    // normaliseRuntimeConfig() turns into port 1.
    if (text.size() == 4)
        v = leadingValue(text.right(1));
    else if (text.size() == 5)
        v = leadingValue(text.right(2));
    else
        return current;
    return static_cast<std::int16_t>(roundHalfEven(v));
}

// Changes cfg in place and returns what the windows must show. Some items are forced whatever the
// file said: the backup switch is set on and the impedance reference to factory.
ConfigEffects normaliseRuntimeConfig(RuntimeConfig& cfg)
{
    ConfigEffects e;
    cfg.gAutoBakSwitch = cfg::kAutoBakOn;
    // Keeps the interval within 60 to 600: a stored 30 becomes 60 and 900 becomes 600.
    if (cfg.gAutoBakInterval < 60)
        cfg.gAutoBakInterval = 60;
    if (cfg.gAutoBakInterval > 600)
        cfg.gAutoBakInterval = 600;
    if (cfg.gRunDisplayMode == cfg::kRunAdaptive) {
        e.runAdaptiveChecked = true;
    } else {
        e.runAdaptiveChecked = false;
        // Any text other than the adaptive one, including an empty or damaged item, ends as full
        // scale, so the next save writes a known value.
        cfg.gRunDisplayMode = cfg::kRunFullScale;
    }
    e.expanderOn = cfg.mExpanderText == cfg::kExpanderOn;
    cfg.gImpeRefChoice = cfg::kImpeRefFactory;
    if (cfg.gCurrentSignText == cfg::kAnodicPositive) {
        e.anodicPositive = true;
        e.NumCurrentSign = 1;
    } else {
        e.anodicPositive = false;
        cfg.gCurrentSignText = cfg::kCathodicPositive;
        e.NumCurrentSign = -1;
    }
    // A port outside 1 to 16 falls back to 1, not to the nearest limit: 20 gives 1. This also
    // covers a current value kept because its text had an unexpected length.
    auto clampPort = [](std::int16_t p) -> std::int16_t { return p < 1 || p > 16 ? 1 : p; };
    cfg.gHvCommPort = clampPort(portFromText(cfg.hvCommPortText, cfg.gHvCommPort));
    cfg.gCommPort = clampPort(portFromText(cfg.commPortText, cfg.gCommPort));
    return e;
}

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("V%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString programVersionText()
{
    return versionText(KVN_VERSION_MAJOR, KVN_VERSION_MINOR, KVN_VERSION_REVISION);
}

QByteArray formatRuntimeConfig(const RuntimeConfig& cfg, const boards::IdentityState& identity,
                               const QString& version, const QDateTime& now)
{
    // The order of these calls is the file format. Inserting or moving one shifts the following
    // items, and readItems() would then load them into the wrong settings.
    ListFileWriter w;
    w.text(cfg.gDataPath);
    w.text(QStringLiteral("COM%1").arg(cfg.gCommPort));
    w.text(now.toString(QStringLiteral("MM-dd-yyyy")));
    w.text(now.toString(QStringLiteral("HH:mm:ss")));
    w.text(cfg.gCurrentSignText);
    w.text(version);
    w.text(cfg.gImpeRefChoice);
    w.text(cfg.gMacroScriptPath);
    w.text(cfg.mExpanderText);
    w.text(cfg.gAutoBakSwitch);
    w.number(cfg.gAutoBakInterval);
    w.text(cfg.gLumiDetector);
    w.text(identity.gFloatMode);
    w.text(identity.gMicroAmpOption);
    w.text(QStringLiteral("COM%1").arg(cfg.gHvCommPort));
    w.text(cfg.gRunDisplayMode);
    w.text(identity.gE2ModuleText);
    return w.bytes();
}

SaveConfigOutcome saveRuntimeConfig(RuntimeConfig& cfg, const boards::IdentityState& identity,
                                    const SaveConfigContext& ctx, bool releaseSlot, UserMessages& messages)
{
    SaveConfigOutcome out;
    auto remake = [&]() {
        // Counts requests, even when no hook is set. It reaches 2 when the stored version differs
        // and the file is also new.
        ++out.shortcutCalls;
        if (ctx.makeShortcutsAndAssociation)
            ctx.makeShortcutsAndAssociation();
    };

    if (ctx.versionText != cfg.mStoredVersion)
        remake();
    cfg.mExpanderText = ctx.expanderOn ? cfg::kExpanderOn : cfg::kExpanderOff;
    if (ctx.mConfigFileName.isEmpty())
        return out; // a view-only window has no file and holds no slot

    // Has to be asked before the write, since afterwards a successful write would make the file
    // exist in either case.
    const bool existed = QFileInfo::exists(ctx.configPath);
    out.written =
        writeFileAtomically(ctx.configPath, formatRuntimeConfig(cfg, identity, ctx.versionText, ctx.now));
    if (!out.written) {
        out.writeFailed = true;
        messages.inform(QStringLiteral("无法写入配置文件“%1”，本次的设置不能保存。")
                            .arg(QDir::toNativeSeparators(ctx.configPath)),
                        QStringLiteral("KVN7720电化学工作站"), MsgIcon::Warning);
    } else if (!existed) {
        remake();
    }

    // Runs after the write whatever its result, so a closing window does not keep its slot because
    // of a disk error. Both slot flags must be supplied.
    if (releaseSlot && ctx.mSlot1Used && ctx.mSlot2Used)
        out.slotReleased = releaseInstanceSlot(ctx.instancePath, ctx.mConfigFileName,
                                               *ctx.mSlot1Used, *ctx.mSlot2Used);
    return out;
}

} // namespace kvn::app
