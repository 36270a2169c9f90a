/*
 * Turns the words of the command line into a SimOptions, and that into the two things the
 * simulator is built from, a cell and an instrument configuration. parseOptions looks a word up
 * among the plain flags first and then among the options that take a value, whose numbers pass
 * through toNumber. The later functions trust what it stored, so they run only after it has
 * returned true. After a false return the struct may be partly filled and is not meant for use.
 */
#include "sim/options.h"

#include "sim/cell.h"

#include <functional>
#include <map>

namespace kvn::sim {

namespace {

// Both bounds are themselves allowed: with 1 and 16, the texts "1" and "16" pass and "17" fails.
// The result is written only after the checks, so a refused text leaves the earlier value in
// place.
bool toNumber(const QString& text, double& out, double lo, double hi)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

// The defaults and ranges are plain text here, not read from SimOptions or from the table in
// parseOptions; a change there has to be repeated by hand.
QString usageText()
{
    return QStringLiteral(
        "usage: kvn7720-sim [options]\n"
        "  --as-com N            write the terminal into the host's port map as COMN (1-16)\n"
        "  --cell NAME           resistor (default), rc, redox, battery, noise, couple, pitting,\n"
        "                        corrosion, randles (100 ohm, 1 kohm with 1 uF and a\n"
        "                        Warburg of 200 ohm s^-1/2), battery-reversed, disk (a\n"
        "                        rotating disk turned by the analog control output)\n"
        "  --ohms R              resistance of the resistor / series resistance of rc\n"
        "  --ecorr V             corrosion potential of the corrosion cell (default -0.45)\n"
        "  --icorr A             its corrosion current density, A/cm2 (default 1e-6)\n"
        "  --ba V, --bc V        its anodic and cathodic Tafel slopes, V/decade (0.05, 0.07)\n"
        "  --area CM2            its electrode area (default 1)\n"
        "  --drift A             background current of the cell drifting by A amperes a\n"
        "                        second (default 0, none)\n"
        "  --noise COUNTS        rms converter noise (default 0.5)\n"
        "  --model CODE          model code (default 7720)\n"
        "  --version N           version number 1-10 (default 4, letter D)\n"
        "  --extender            fit the E board (current extender)\n"
        "  --extender-no-type    fit an E board that leaves its model query unanswered\n"
        "  --detector            serve a luminescence detector lit by the cell on a second\n"
        "                        terminal and register it for the host (SIGUSR1 unplugs it,\n"
        "                        SIGUSR2 plugs it in again)\n"
        "  --eeprom FILE         keep the boards' EEPROM areas in FILE: read at the start\n"
        "                        (a file of another size than 32768 bytes is refused and\n"
        "                        left alone), written back within a second of a write\n"
        "                        and at the end\n"
        "  --drop-rate P         lose each sent byte with probability P\n"
        "  --corrupt-rate P      damage each sent byte with probability P\n"
        "  --reply-delay MS      hold every reply back MS milliseconds\n"
        "  --no-reply            answer nothing\n"
        "  --wrong-echo          answer with another command number\n"
        "  --pull-cable-after N  stop all traffic after N records of an acquisition\n"
        "  --seed N              seed of the fault dice\n"
        "  --verbose             log every frame received\n");
}

bool parseOptions(const QStringList& args, SimOptions& o, QString& error)
{
    using Setter = std::function<bool(const QString&)>;
    // Builds a setter that holds a reference to its target and its own copy of the bounds. The
    // targets are fields of o or locals declared before the map, so they outlive the setters.
    auto number = [](double& dst, double lo, double hi) {
        return Setter([&dst, lo, hi](const QString& v) { return toNumber(v, dst, lo, hi); });
    };
    // toNumber writes doubles only, so the integer options are gathered in doubles and cast back
    // at the end. They start from the values in o, which is how an option that is not given keeps
    // its default through the cast.
    double asCom = o.asCom, model = o.modelCode, version = o.version, delay = o.faults.replyDelayMs;
    double pull = static_cast<double>(o.faults.pullCableAfterRecords), seed = o.faults.seed;
    const std::map<QString, Setter> withValue = {
        {"--as-com", number(asCom, 1, 16)},
        {"--cell", [&](const QString& v) {
             o.cell = v;
             // The cell made here is thrown away; it serves only to find out whether the name is
             // known. A null result turns into the "bad value" message, and a new cell name must
             // therefore be known to this overload too, even if the one taking SimOptions builds
             // it.
             return makeCell(v.toStdString()) != nullptr;
         }},
        {"--ohms", number(o.ohms, 1e-3, 1e12)},
        {"--ecorr", number(o.corrosion.ecorr, -10, 10)},
        {"--icorr", number(o.corrosion.icorr, 1e-15, 1)},
        {"--ba", number(o.corrosion.ba, 1e-3, 10)},
        {"--bc", number(o.corrosion.bc, 1e-3, 10)},
        {"--area", number(o.corrosion.area, 1e-6, 1e4)},
        {"--drift", number(o.drift, -1, 1)},
        {"--noise", number(o.noiseCounts, 0, 1000)},
        {"--model", number(model, 0, 9999)},
        {"--version", number(version, 1, 10)},
        {"--drop-rate", number(o.faults.dropRate, 0, 1)},
        {"--corrupt-rate", number(o.faults.corruptRate, 0, 1)},
        {"--reply-delay", number(delay, 0, 600000)},
        {"--pull-cable-after", number(pull, 0, 1e12)},
        {"--seed", number(seed, 0, 4294967295.0)},
        {"--eeprom", [&](const QString& v) {
             o.eepromFile = v;
             // An empty name is refused because an empty eepromFile stands for no file at all.
             return !v.isEmpty();
         }},
    };
    const std::map<QString, bool*> flags = {
        {"--no-reply", &o.faults.noReply}, {"--wrong-echo", &o.faults.wrongEcho}, {"--verbose", &o.verbose},
        {"--extender", &o.extender},        {"--extender-no-type", &o.extenderNoType},
        {"--detector", &o.detector}};
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A flag takes no value, so the word after it is read as an option of its own.
        if (auto f = flags.find(a); f != flags.end()) {
            *f->second = true;
            continue;
        }
        auto s = withValue.find(a);
        if (s == withValue.end()) {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
        // The bounds test comes first and keeps args[i + 1] from being read past the end. The next
        // word is taken as the value whatever it looks like: "--cell --verbose" tries a cell named
        // "--verbose" and fails. An option given twice keeps the later value.
        if (i + 1 >= args.size() || !s->second(args[i + 1])) {
            error = QStringLiteral("bad value for %1").arg(a);
            return false;
        }
        // Steps over the value just used, which would otherwise be looked up as an option.
        ++i;
    }
    // Reached only when every word was accepted. The casts drop a fraction, so "--version 4.7"
    // gives 4, and the upper bounds in the table fit the types they are cast to.
    o.asCom = static_cast<int>(asCom);
    o.modelCode = static_cast<int>(model);
    o.version = static_cast<int>(version);
    o.faults.replyDelayMs = static_cast<int>(delay);
    o.faults.pullCableAfterRecords = static_cast<std::int64_t>(pull);
    o.faults.seed = static_cast<std::uint32_t>(seed);
    return true;
}

std::unique_ptr<Cell> makeCell(const SimOptions& o)
{
    // The corrosion cell needs its whole parameter set, which the overload by name has no room
    // for; --ohms has no effect on it.
    if (o.cell == QStringLiteral("corrosion"))
        return std::make_unique<CorrosionCell>(o.corrosion);
    return makeCell(o.cell.toStdString(), o.ohms);
}

InstrumentConfig instrumentConfig(const SimOptions& o)
{
    InstrumentConfig c;
    c.modelCode = o.modelCode;
    c.version = o.version;
    c.noiseCounts = o.noiseCounts;
    // --extender-no-type is enough by itself: a board that leaves its query unanswered must still
    // be fitted.
    c.extenderFitted = o.extender || o.extenderNoType;
    c.extenderTypeSilent = o.extenderNoType;
    return c;
}

} // namespace kvn::sim
