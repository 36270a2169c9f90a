#include "seeds.h"

#include "../accessories/lumi_reads.h"
#include "../acquire/input_heads.h"
#include "../datafile/file_edits.h"
#include "../datafile/valid_files.h"
#include "../link/stream_input.h"
#include "../../tests/sim/sim_frames.h"

#include "accessories/hv_supply.h"
#include "accessories/hv_supply_sim.h"
#include "analysis/std_curve_file.h"
#include "app/instance_slots.h"
#include "app/list_file.h"
#include "app/runtime_config.h"
#include "datafile/old_reader.h"
#include "datafile/reader.h"
#include "link/command_descs.h"
#include "link/link_host.h"
#include "link/lumi/lumi_link.h"
#include "link/reply_parser.h"
#include "link/stream_decoder.h"
#include "macro/macro_script.h"
#include "service/calibration/impedance_reference.h"
#include "service/calibration/impedance_transfer.h"
#include "service/calibration/potential_calibration.h"
#include "service/screens/zero_full_blank_file.h"
#include "platform/usb/detector_wire.h"
#include "platform/usb/simulated_usb_detector.h"
#include "sim/detector_service.h"
#include "sim/eeprom_file.h"
#include "sim/instrument.h"
#include "sim/wire.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace kvn::fuzz {

using sim::test::frame;

namespace {

QByteArray bytesOf(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

QByteArray withHead(std::initializer_list<std::uint8_t> head, const QByteArray& body)
{
    QByteArray out;
    for (std::uint8_t b : head)
        out.append(static_cast<char>(b));
    return out + body;
}

Bytes words(std::initializer_list<unsigned> ws)
{
    Bytes b;
    for (unsigned w : ws) {
        b.push_back(static_cast<std::uint8_t>(w >> 8));
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return b;
}

// What the host sends to arm and run a short real-time gather on the boards.
const std::vector<sim::CommandFrame>& gatherCommands()
{
    static const std::vector<sim::CommandFrame> frames = {
        frame("aHellow", {0, 5}),
        frame("aGetIn51Type"),
        frame("aSetA", {19, 33, 49, 129, 145, 166, 177, 212}),
        frame("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1}),
        frame("wFillRam", words({26214, 200, 14})),
        frame("wSet3PtUD", {0, 0, 0, 10, 0, 0, 0, 1}),
        frame("wSetFreqWord", words({65190})),
        frame("lSetPreOverSample", {0, 15, 0, 0, 1}),
        frame("lRtGather", {0, 0, 0, 0, 40}),
        frame("wLinearSweep", {0, 0, 0, 0, 40}),
    };
    return frames;
}

Bytes hostBytes(const sim::CommandFrame& f)
{
    return sim::test::hostFrame(f.number, f.data, f.type);
}

// The replies and the record stream of the simulated boards to the gather commands.
struct Recording {
    QByteArray replies;
    QByteArray stream;
};

Recording recordGather()
{
    sim::Instrument ins;
    Recording r;
    for (const auto& f : gatherCommands())
        if (auto reply = ins.handle(f))
            r.replies += bytesOf(*reply);
    Bytes out;
    for (int t = 0; t < 20 && ins.acquiring(); ++t)
        ins.produce(0.05, out, 1 << 20);
    r.stream = bytesOf(out);
    return r;
}

std::vector<Seed> dataFileSeeds()
{
    const QByteArray cv = fuzz::validDataFile(13, 500, QStringLiteral("循环伏安 Fe(CN)6 0.5 V/s"));
    return {{"template-pulse", QByteArray(1, '\0')},
            {"template-slices", QByteArray(1, '\1')},
            {"template-cycle", QByteArray(1, '\2')},
            {"cv-file", withHead({0x80}, cv)},
            {"pulse-file", withHead({0x80}, fuzz::validDataFile(71))},
            {"header-only", withHead({0x80}, cv.left(8192))}};
}

std::vector<Seed> oldFileSeeds()
{
    const auto files = fuzz::validOldFiles();
    return {{"template-small", QByteArray(1, '\0')},
            {"template-long-heads", QByteArray(1, '\1')},
            {"small-file", withHead({0x80}, files[0])},
            {"long-heads-file", withHead({0x80}, files[1])}};
}

std::vector<Seed> replySeeds()
{
    sim::Instrument ins;
    QByteArray identity;
    for (const auto& f : {frame("aGetIn51Type"), frame("yReadEEPROM4", {0, 8}), frame("aGetYmdVer"),
                          frame("aHellow", {0, 5}), frame("wHellow")})
        identity += bytesOf(*ins.handle(f));
    QByteArray reads;
    ins.handle(frame("aSetA", {19, 33, 49, 129, 145, 166, 177, 212}));
    for (const auto& f : {frame("fRead80mS4Byte"), frame("lRead80mS4Byte")})
        if (auto reply = ins.handle(f))
            reads += bytesOf(*reply);
    return {{"identity-whole", withHead({0}, identity)},
            {"identity-cut-7", withHead({6}, identity)},
            {"converter-reads-cut-1", withHead({30}, reads)},
            {"gather-replies", withHead({3}, recordGather().replies)}};
}

std::vector<Seed> streamSeeds()
{
    const QByteArray stream = recordGather().stream;
    // Mode index, cut, flags, fast count and pre-samples, then the records.
    return {{"gather-mode14", withHead({1, 63, 0, 0x0F}, stream)},
            {"gather-mode14-cut-5", withHead({1, 4, 8, 0x0F}, stream)},
            {"gather-mode4", withHead({0, 31, 0, 0x0F}, stream)},
            {"gather-mode24", withHead({2, 63, 2, 0x0F}, stream)},
            {"gather-fast", withHead({1, 17, 1, 0x4F}, stream)}};
}

std::vector<Seed> simFrameSeeds()
{
    QByteArray all;
    for (const auto& f : gatherCommands())
        all += bytesOf(hostBytes(f));
    const QByteArray stop = bytesOf(hostBytes({kFrameRunState, 0x010F, Bytes(8, 0)}));
    return {{"gather-whole", withHead({0}, all + stop)},
            {"gather-cut-3", withHead({2}, all)},
            {"identity", withHead({9}, bytesOf(hostBytes(gatherCommands()[1])))}};
}

std::vector<Seed> configSeeds()
{
    const QDateTime at(QDate(2026, 1, 1), QTime(12, 0));
    RuntimeConfig defaults;
    app::normaliseRuntimeConfig(defaults);
    RuntimeConfig set = defaults;
    set.gDataPath = QStringLiteral("D:\\数据\\2026");
    set.commPortText = QStringLiteral("COM12");
    set.gAutoBakInterval = 300;
    set.gRunDisplayMode = QStringLiteral("1");
    app::normaliseRuntimeConfig(set);
    // Without an instrument: items 13, 14 and 17 empty.
    const boards::IdentityState noInstrument;
    return {{"defaults", app::formatRuntimeConfig(defaults, noInstrument, QStringLiteral("V1.0.0"), at)},
            {"set", app::formatRuntimeConfig(set, noInstrument, QStringLiteral("V1.0.0"), at)}};
}

std::vector<Seed> hvSeeds()
{
    accessories::SimulatedHvSupply hv;
    hv.open();
    QByteArray replies;
    for (const char* command : {"U11000\r", "S1\r", "I", "U12500\r", "I", "S0\r", "I"}) {
        const QByteArray c(command);
        hv.write(std::span(reinterpret_cast<const std::uint8_t*>(c.constData()), static_cast<size_t>(c.size())));
        replies += bytesOf(hv.read());
    }
    return {{"readings", withHead({0}, replies)}, {"readings-at-end", withHead({1}, replies)}};
}

std::vector<Seed> lumiSeeds()
{
    platform::SimulatedUsbDetector detector;
    detector.openDevice();
    const std::uint8_t start[] = {0xAA, 0x02, 0x55};
    detector.writeData(start);
    // Each read is a length byte that is also the packet's first byte, then one byte apart.
    QByteArray reads;
    for (int p = 0; p < 4; ++p) {
        std::array<std::uint8_t, 64> packet{};
        std::size_t n = 0;
        detector.readData(packet, n);
        packet[0] = static_cast<std::uint8_t>(n);
        reads += QByteArray(reinterpret_cast<const char*>(packet.data()), static_cast<qsizetype>(n)) + '\0';
    }
    return {{"packets", withHead({8 + 4, 31}, reads)}, {"packets-oversampled", withHead({8 + 16, 3}, reads)}};
}

// The frames of a detector over a terminal, after a step byte: the calls of a short run as
// the program sends them, and the simulator's answers and events to them.
std::vector<Seed> detectorFrameSeeds()
{
    using platform::DetectorCall;
    auto frame = [](DetectorCall c, Bytes payload = {}) {
        return platform::encodeDetectorFrame(static_cast<std::uint8_t>(c), payload);
    };
    const std::vector<Bytes> calls = {
        frame(DetectorCall::Open),
        frame(DetectorCall::BufUpload, {1}),
        frame(DetectorCall::Timeout, {0xF4, 0x01, 0, 0, 0, 0, 0, 0}),
        frame(DetectorCall::Write, {0xAA, 0x01, 3, 2, 1, 0x01, 0xF4, 0x55}),
        frame(DetectorCall::Read, {64, 0}),
        frame(DetectorCall::Write, {0xAA, 0x02, 0x55}),
        frame(DetectorCall::Read, {64, 0}),
        frame(DetectorCall::Write, {0xAA, 0x03, 0x55}),
        frame(DetectorCall::Close),
    };
    auto [host, device] = makeLoopbackPair();
    host->open();
    device->open();
    platform::SimulatedUsbDetector detector;
    sim::DetectorService service(*device, detector);
    QByteArray sent, answered;
    for (const Bytes& c : calls) {
        sent += bytesOf(c);
        host->write(c);
        service.pollInput();
        answered += bytesOf(host->read());
    }
    detector.unplug();
    detector.plugIn();
    answered += bytesOf(host->read());
    return {{"calls", withHead({7}, sent)}, {"answers", withHead({64}, answered)}};
}

// Standard curve files: the calculator's example, one standard, and rows that are no numbers.
std::vector<Seed> stdCurveSeeds()
{
    using analysis::kUnusedConcentration;
    analysis::StdCurveFile example{0.0110372f, 4.008e-7f, 0.999943f,
                                   {0, 1e-3f, 2e-3f, 3e-3f, 5e-3f, 8e-3f, kUnusedConcentration, kUnusedConcentration},
                                   {1e-6f, 1.111111e-5f, 2.222222e-5f, 3.333333e-5f, 5.555555e-5f, 8.888888e-5f, 0, 0}};
    analysis::StdCurveFile one{2, 3, 0.5f, {}, {}};
    one.c.fill(kUnusedConcentration);
    one.c[0] = 1e-3f;
    one.p[0] = 4e-5f;
    analysis::StdCurveFile odd = example;
    odd.k = std::numeric_limits<float>::quiet_NaN();
    odd.c[1] = std::numeric_limits<float>::quiet_NaN();
    odd.c[3] = std::numeric_limits<float>::infinity();
    odd.p[4] = -std::numeric_limits<float>::infinity();
    odd.c[5] = -3e-3f;
    const QByteArray file = analysis::writeStdCurveFile(example);
    return {{"example", file},
            {"one-standard", analysis::writeStdCurveFile(one)},
            {"no-number-rows", analysis::writeStdCurveFile(odd)}};
}

// Macro scripts as the window writes them: three steps, a full table of 101, no step, and
// a file cut in its middle.
std::vector<Seed> macroScriptSeeds()
{
    using namespace macro;
    const QDateTime when(QDate(2026, 12, 26), QTime(1, 21, 38));
    const QString path = QStringLiteral("/data/宏方法_未命名.kvnscr");
    auto steps = std::make_unique<MacroSteps>();
    for (std::int32_t code : {200, 11, 161})
        steps->appendFromLibrary(macroLibrary(), code);
    steps->gMacroStepValue[7][1] = 5e-9f;
    const QByteArray three = writeMacroScript(*steps, path, when);
    auto full = std::make_unique<MacroSteps>();
    for (int i = 0; i < kMacroSteps; ++i)
        full->appendFromLibrary(macroLibrary(), i % 2 ? 101 : 131);
    const auto none = std::make_unique<MacroSteps>();
    return {{"three-steps", three},
            {"full", writeMacroScript(*full, path, when)},
            {"no-step", writeMacroScript(*none, path, when)},
            {"cut", three.left(three.size() / 2)}};
}

// Potential calibration files: one as the dialog saves it, one saved with no instrument,
// one with a range line that does not read, and one cut short in its last line.
std::vector<Seed> potCalSeeds()
{
    using namespace service;
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 2));
    PotentialCalibration c;
    c.reset();
    c.gCalZero1600() = -0.00012f;
    c.gCalGain1600() = 1.0002f;
    c.zero[3] = 1e-05f;
    const QByteArray saved = writePotCalFile(c, QStringLiteral("2024060113"), when);
    QByteArray odd = saved;
    odd.replace("\"1600\",-0.00012", "\"1600.0\",abc");
    return {{"saved", saved},
            {"no-instrument", writePotCalFile(c, QStringLiteral("未知"), when)},
            {"odd-range", odd},
            {"cut", saved.left(saved.lastIndexOf(',') + 3)}};
}

// Pulse streams: the head of the target (handler, part lengths, window, lead offsets,
// capacity, array size, tick, E2 mode), then the readings of whole periods.
std::vector<Seed> pulseHandlerSeeds()
{
    auto stream = [](std::initializer_list<std::uint8_t> head, int periods, int len1, int len2) {
        QByteArray out = withHead(head, {});
        for (int k = 0; k < periods; ++k)
            for (int j = 0; j < len1 + len2; ++j) {
                const int word = (j < len1 ? 1000 : 3000) + 16 * k + 2 * j;
                out.append(static_cast<char>(word >> 8));
                out.append(static_cast<char>(word & 0xFE));
            }
        return out;
    };
    return {{"staircase-33", stream({0, 0, 10, 4, 0, 0, 5, 20, 7, 0}, 7, 0, 10)},
            {"difference-34", stream({2, 5, 5, 2, 0, 0, 4, 20, 3, 0}, 6, 5, 5)},
            {"second-electrode-8226", stream({3, 4, 6, 3, 0, 0, 4, 20, 64, 2}, 6, 4, 6)},
            {"triple-35", stream({4, 3, 3, 1, 0, 0, 3, 10, 5, 0}, 6, 3, 3)}};
}

// AC streams: the head of the target (period length, periods a point, group, points, curve
// and mean-period sizes, tick, harmonic and skip flags), then sines of whole periods.
std::vector<Seed> acHandlerSeeds()
{
    auto stream = [](std::initializer_list<std::uint8_t> head, int n, int periods, int harmonic) {
        QByteArray out = withHead(head, {});
        for (int k = 0; k < n * periods; ++k) {
            const int word = static_cast<int>(std::lround(8000 * std::sin(6.28318530717958 * harmonic * k / n)));
            out.append(static_cast<char>((word >> 8) & 0xFF));
            out.append(static_cast<char>(word & 0xFF));
        }
        return out;
    };
    return {{"fundamental", stream({0, 22, 2, 1, 6, 10, 8, 50, 0x0D}, 20, 14, 1)},
            {"second-harmonic", stream({0, 16, 1, 1, 4, 8, 6, 7, 0x0F}, 14, 6, 2)},
            {"cut-groups", stream({0, 12, 3, 2, 45, 20, 2, 3, 0x05}, 10, 9, 1)}};
}

// Calibration images: the instrument version byte, then the A, Y and Qq images as an
// instrument holds them after a calibration (format 3), an older format-1 image, one with
// a wrong check byte and one of an unknown format (its check bytes right).
std::vector<Seed> impeRefImageSeeds()
{
    using namespace service;
    ImpedanceReference ref;
    for (int k = 0; k < kCalibReferences; ++k)
        for (int i = 0; i < kImpeCalBands * kImpeCalPoints; ++i) {
            ref.modulus[k][i] = k == 0 ? 0.5f : 1.0f - 0.001f * static_cast<float>(i % 7);
            ref.phase[k][i] = -0.002f * static_cast<float>(i % 11);
        }
    const auto pack = [&ref](int version, std::uint8_t instrument) {
        ref.gImpeCalVersion = version;
        TableToImage(ref, 0xBE);
        QByteArray out(1, static_cast<char>(instrument));
        for (const EepromImage* image : {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq})
            out.append(reinterpret_cast<const char*>(image->data()), kImageSize);
        return out;
    };
    const QByteArray v3 = pack(3, 6);
    QByteArray badCheck = v3;
    badCheck[1 + 512 + 300] = static_cast<char>(badCheck[1 + 512 + 300] ^ 0x40);
    return {{"format3", v3}, {"format1-letter-d", pack(1, 4)}, {"bad-check", badCheck}, {"format2", pack(2, 6)}};
}

// The user reference file as the program writes it, for a D and an F instrument, one with
// a spoiled Y image and one a byte short.
std::vector<Seed> impeRefFileSeeds()
{
    using namespace service;
    ImpedanceReference ref;
    for (int k = 0; k < kCalibReferences; ++k)
        for (int i = 0; i < kImpeCalBands * kImpeCalPoints; ++i) {
            ref.modulus[k][i] = k == 0 ? 0.5f : 1.0f + 0.002f * static_cast<float>(i % 5);
            ref.phase[k][i] = -0.003f * static_cast<float>(i % 13);
        }
    ref.gImpeCalVersion = 3;
    TableToImage(ref, 0x80 | 0x08);
    const QByteArray file = ImpeRefFileBytes(ref, QStringLiteral("2026123107"));
    const auto withVersion = [](std::uint8_t version, const QByteArray& bytes) {
        return QByteArray(1, static_cast<char>(version)) + bytes;
    };
    QByteArray spoiled = file;
    spoiled[1024 + 400] = static_cast<char>(spoiled[1024 + 400] ^ 0x21);
    return {{"letter-d", withVersion(4, file)},
            {"letter-f", withVersion(6, file)},
            {"spoiled-y", withVersion(6, spoiled)},
            {"short", withVersion(5, file.left(kImpeRefFileSize - 1))}};
}

std::vector<Seed> zeroFullBlankSeeds()
{
    QByteArray pairs;
    for (int i = 0; i < 42; ++i)
        pairs += QByteArray::number(i) + ',' + QByteArray::number(0.001 * i) + "\r\n";
    return {{"forty-two-pairs", pairs}, {"one-line", "1,2,3,4,5"}, {"lone", "7,0.5\n8\n"}, {"words", "a,b\n,,\n-1E3,.5"}};
}

std::vector<Seed> simEepromFileSeeds()
{
    sim::Instrument ins;
    const QByteArray factory = sim::eepromFileBytes(ins);
    // A zero of -100 codes saved over the scan self zero, as the factory console writes it.
    const std::uint8_t zero[] = {0, 32, 0xE5, 0x00, 0x7F, 0x9C, 0, 0};
    ins.handle({kFrameCommand, static_cast<std::uint16_t>(commandNumber("ySaveEEPROM4").value()),
                Bytes(std::begin(zero), std::end(zero))});
    return {{"factory", factory}, {"saved-zero", sim::eepromFileBytes(ins)}};
}

// Instance files as the windows write them: both slots free, one taken, a garbled flag.
std::vector<Seed> instanceFileSeeds()
{
    return {{"free", app::instanceFileBytes({0, 0})},
            {"first-taken", app::instanceFileBytes({1, 0})},
            {"garbled", app::instanceFileBytes({1, 0}).replace("\r\n1\r\n", "\r\nx\r\n")}};
}

// settings.ini as the simulator and the program leave it: a port map and a detector entry,
// the system-information program's entries, and a file a crash cut short.
std::vector<Seed> settingsSeeds()
{
    const QByteArray ports = "[ports]\nCOM1=/dev/pts/4\nCOM3=/dev/pts/5\n\n[detector]\ndevice=/dev/pts/6\n";
    const QByteArray registry = "[registry]\nSOFTWARE/Microsoft/Shared%20Tools/MSINFO/MSINFO=/usr/bin/true\n"
                                "SOFTWARE/Microsoft/Shared%20Tools%20Location/PATH=C:\\\\Tools\n";
    return {{"ports-and-detector", ports}, {"registry", registry}, {"cut", ports.left(30)}};
}

// Sample streams: the head of the target (handler, technique, capacity, array size, tick,
// group size, window, segments, samples a segment, detection period and windows,
// integration window, flags, period), then a rising and falling reading.
std::vector<Seed> sampleHandlerSeeds()
{
    auto stream = [](std::initializer_list<std::uint8_t> head, int readings) {
        QByteArray out = withHead(head, {});
        for (int k = 0; k < readings; ++k) {
            const int word = 2000 + 40 * (k < readings / 2 ? k : readings - k);
            out.append(static_cast<char>(word >> 8));
            out.append(static_cast<char>(word & 0xFC));
        }
        return out;
    };
    return {{"sweep-17", stream({0, 1, 60, 63, 8, 1, 3, 2, 20, 1, 0, 0, 0, 0, 0, 10}, 80)},
            {"step-51", stream({3, 0, 60, 63, 8, 2, 1, 1, 30, 1, 0, 0, 0, 0, 0, 10}, 120)},
            {"cycling-52", stream({5, 0, 60, 63, 16, 1, 1, 4, 10, 1, 0, 0, 0, 0, 0x0C, 10}, 80)},
            {"battery-10153", stream({10, 1, 60, 63, 16, 1, 1, 2, 10, 1, 0, 0, 0, 0, 0x24, 10}, 100)},
            {"titration-22", stream({11, 0, 60, 63, 8, 1, 1, 1, 10, 1, 0, 0, 0, 0, 0, 10}, 60)},
            {"detection-54", stream({13, 0, 60, 63, 12, 1, 1, 1, 10, 8, 0x31, 0x64, 2, 0, 0, 10}, 96)},
            {"integration-55", stream({14, 0, 60, 63, 12, 1, 1, 1, 10, 8, 0, 0, 0, 0x32, 0, 10}, 96)},
            {"inspection-153", stream({15, 0, 60, 63, 20, 1, 1, 1, 10, 1, 0, 0, 0, 0, 0, 10}, 60)},
            {"impedance-209", stream({16, 0, 60, 63, 32, 2, 1, 1, 10, 1, 0, 0, 0, 0, 0, 15}, 128)}};
}

// Backup files from the count on, behind the target's head (technique, run length,
// samples a segment, segments, first potential, step).
std::vector<Seed> backupSampleSeeds()
{
    auto file = [](std::uint8_t technique, std::int32_t count, int recordBytes, std::int32_t perSegment,
                   std::int32_t segments) {
        QByteArray out;
        auto put = [&out](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        out.append(static_cast<char>(technique));
        out.append(static_cast<char>(200)); // run length 200
        out.append('\0');
        out.append('\0');
        put(perSegment);
        put(segments);
        const float init = -0.2f, step = 0.002f;
        out.append(reinterpret_cast<const char*>(&init), 4);
        out.append(reinterpret_cast<const char*>(&step), 4);
        put(count);
        for (int i = 0; i < count * recordBytes / 4; ++i) {
            const float v = 1e-6f * static_cast<float>(i % 50);
            out.append(reinterpret_cast<const char*>(&v), 4);
        }
        return out;
    };
    return {{"sweep", file(1, 150, 4, 100, 2)},
            {"time-axis", file(3, 120, 4, 120, 1)},
            {"records", file(6, 100, 16, 100, 1)},
            {"impedance", file(8, 30, 16, 30, 1)},
            {"count-too-large", file(1, 100000, 0, 100, 2)}};
}

// --- The heads of the readers ------------------------------------------------------------

std::span<const std::uint8_t> spanOf(const QByteArray& b, qsizetype from = 0)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
    return std::span(p, static_cast<std::size_t>(b.size())).subspan(static_cast<std::size_t>(std::min(from, b.size())));
}

bool dataFileHead(const QByteArray& seed)
{
    static const auto templates = fuzz::validDataFiles();
    const auto in = spanOf(seed);
    return ReadDataFileHead(fuzz::editedFile(templates, in.data(), in.size())).ok();
}

bool oldFileHead(const QByteArray& seed)
{
    static const auto templates = fuzz::validOldFiles();
    const auto in = spanOf(seed);
    return oldFormatKnown(fuzz::editedFile(templates, in.data(), in.size()));
}

// At least one whole reply, its last group processed.
bool replyHead(const QByteArray& seed)
{
    LinkHost host;
    host.replyEchoOn = [] { return false; };
    host.appendReplyEcho = [](const QString&) {};
    ReplyParserState parser;
    LinkState state;
    parseReplyBytes(spanOf(seed, 1), parser, state, host);
    return state.gf_ReplyDone;
}

// Whole records in the mode the head picks, none of them refused.
bool streamHead(const QByteArray& seed)
{
    if (seed.size() < static_cast<qsizetype>(fuzz::kStreamHead))
        return false;
    auto [host, device] = makeLoopbackPair();
    host->open();
    device->open();
    const auto stream = spanOf(seed, fuzz::kStreamHead);
    device->write(stream.first(std::min<std::size_t>(stream.size(), 4 * 64)));
    auto r = std::make_unique<ReadingState>();
    r->mRangeScale.fill(1.0f);
    const auto got = takeStreamRecords(*host, host->bytesWaiting(), fuzz::streamModeOf(spanOf(seed)[0]), *r, {}, 7);
    return got && got->count > 0 && r->mRecordErrors == 0;
}

bool simFrameHead(const QByteArray& seed)
{
    sim::FrameReader reader;
    reader.feed(spanOf(seed, 1));
    return !reader.take().empty() && reader.skippedBytes() == 0;
}

// The first line reads as a field of a list file.
bool listFileHead(const QByteArray& seed)
{
    const std::vector<QString> lines = app::splitListLines(seed, 1);
    return !lines.empty() && app::parseListField(lines[0]).has_value();
}

bool hvHead(const QByteArray& seed) { return !accessories::hvReadingsOf(spanOf(seed, 1)).empty(); }

bool lumiHead(const QByteArray& seed)
{
    bool packet = false;
    forEachLumiRead(spanOf(seed), [&](std::span<const std::uint8_t> read) {
        packet = packet || read.size() == lumi::kLumiPacket;
    });
    return packet;
}

bool detectorFrameHead(const QByteArray& seed)
{
    platform::DetectorFrameReader reader;
    reader.feed(spanOf(seed, 1));
    return reader.next().has_value() && reader.dropped() == 0;
}

bool stdCurveHead(const QByteArray& seed) { return analysis::readStdCurveFile(seed).has_value(); }

// The target's head and at least one reading after it.
template <std::size_t Head>
bool readingsHead(const QByteArray& seed)
{
    return seed.size() >= static_cast<qsizetype>(Head + kReadingBytes);
}

bool macroScriptHead(const QByteArray& seed) { return macro::macroScriptHasHead(seed); }

bool potCalHead(const QByteArray& seed) { return service::potCalFileHasItsLines(seed); }

// The A image holds the format and the sizes of the others: its check must pass.
bool impeRefImagesHead(const QByteArray& seed)
{
    if (seed.size() < 1 + service::kImageSize)
        return false;
    service::ImpedanceReference ref;
    std::copy_n(spanOf(seed, 1).begin(), service::kImageSize, ref.gEepromImageA.begin());
    return service::CheckImageBytes(ref, seed[0] % 12).a;
}

bool impeRefFileHead(const QByteArray& seed)
{
    service::ImpedanceReference ref;
    service::RefFileIntoImages(ref, seed.mid(1));
    return seed.size() >= 1 + 2 * service::kImageSize && service::CheckImageBytes(ref, seed[0] % 12).a;
}

bool zeroFullBlankHead(const QByteArray& seed) { return !service::blankFileValues(seed).empty(); }

bool simEepromHead(const QByteArray& seed)
{
    sim::Instrument ins;
    return sim::loadEepromAreas(ins, spanOf(seed));
}

// An ini file with a section the program reads from.
bool settingsHead(const QByteArray& seed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile f(path);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
        return false;
    f.close();
    const QSettings ini(path, QSettings::IniFormat);
    return ini.status() == QSettings::NoError && !ini.childGroups().isEmpty();
}

// The target's head and the count the restore reads first.
bool backupHead(const QByteArray& seed)
{
    return seed.size() >= static_cast<qsizetype>(kBackupHead + sizeof(std::int32_t));
}

const TargetSeeds kTargets[] = {
    {"fuzz_datafile_reader", dataFileSeeds, dataFileHead},
    {"fuzz_old_reader", oldFileSeeds, oldFileHead},
    {"fuzz_reply_parser", replySeeds, replyHead},
    {"fuzz_stream_decoder", streamSeeds, streamHead},
    {"fuzz_sim_frames", simFrameSeeds, simFrameHead},
    {"fuzz_runtime_config", configSeeds, listFileHead},
    {"fuzz_hv_replies", hvSeeds, hvHead},
    {"fuzz_lumi_packets", lumiSeeds, lumiHead},
    {"fuzz_detector_frames", detectorFrameSeeds, detectorFrameHead},
    {"fuzz_std_curve_file", stdCurveSeeds, stdCurveHead},
    {"fuzz_pulse_handlers", pulseHandlerSeeds, readingsHead<kPulseHead>},
    {"fuzz_ac_handler", acHandlerSeeds, readingsHead<kAcHead>},
    {"fuzz_macro_script", macroScriptSeeds, macroScriptHead},
    {"fuzz_pot_cal_file", potCalSeeds, potCalHead},
    {"fuzz_impe_ref_images", impeRefImageSeeds, impeRefImagesHead},
    {"fuzz_impe_ref_file", impeRefFileSeeds, impeRefFileHead},
    {"fuzz_zero_full_blank_file", zeroFullBlankSeeds, zeroFullBlankHead},
    {"fuzz_sim_eeprom_file", simEepromFileSeeds, simEepromHead},
    {"fuzz_instance_file", instanceFileSeeds, listFileHead},
    {"fuzz_settings_values", settingsSeeds, settingsHead},
    {"fuzz_sample_handlers", sampleHandlerSeeds, readingsHead<kSampleHead>},
    {"fuzz_backup_samples", backupSampleSeeds, backupHead},
};

} // namespace

std::span<const TargetSeeds> seedTable() { return kTargets; }

} // namespace kvn::fuzz
