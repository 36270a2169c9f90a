// The simulator's EEPROM file: the boards' areas read from it at the start and written back
// after the host's writes, on the device's clock.
#include "core/virtual_clock.h"
#include "sim/eeprom_file.h"
#include "sim/sim_device.h"
#include "sim_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvn::sim {
namespace {

using namespace test;
using Board = Instrument::Board;

// A missing file and an empty one both give an empty array, so a caller has to tell them apart by
// QFile::exists or by the size.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed assert leaves only this helper, not the
// calling test. The QFile destructor closes the file, so the bytes are on disk before a device
// opens it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A device on a loopback link in virtual time, its areas kept in a file.
struct FileRig {
    // Members are destroyed in reverse order: the device goes first, while the clock and both link
    // ends still exist. The write made as the device ends depends on this order.
    VirtualClock clock;
    std::shared_ptr<LoopbackEnd> host, dev;
    std::unique_ptr<SimDevice> sim;
    QString refusal;

    explicit FileRig(const QString& path)
    {
        std::tie(host, dev) = makeLoopbackPair();
        host->open();
        dev->open();
        sim = std::make_unique<SimDevice>(dev, clock);
        // The callback holds this rig's address and dereferences sim, so it is set only once sim
        // exists, and the rig must stay where it was built.
        dev->onBytesArrived = [this] { sim->pollInput(); };
        refusal = sim->useEepromFile(path);
    }
    void send(std::string_view name, Bytes data) { host->write(hostFrame(number(name), data)); }
    Instrument& ins() { return sim->instrument(); }
};

// The bytes of one area in a file's contents.
std::uint8_t at(const QByteArray& file, Board b, std::size_t address)
{
    // An area's place is its index in kEepromFileAreas, not its Board value: address 40 of the
    // third area is byte 2 * kEepromSize + 40. The search has no bound, so the board must be in
    // that list, and the contents must be long enough for the index.
    std::size_t k = 0;
    while (kEepromFileAreas[k] != b)
        ++k;
    return static_cast<std::uint8_t>(file[static_cast<qsizetype>(k * Instrument::kEepromSize + address)]);
}

TEST(EepromFile, AWriteReachesTheFileWithinASecondAndTheNextStartReadsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeprom.bin");
    {
        FileRig rig(path);
        EXPECT_TRUE(rig.refusal.isEmpty()) << "no file yet: the factory images";
        EXPECT_EQ(eepromFileBytes(rig.ins()), eepromFileBytes(Instrument{}));
        rig.clock.advance(5000);
        EXPECT_FALSE(QFile::exists(path)) << "nothing written, nothing to keep";

        // The data are two address bytes, four record bytes and two unused ones, so 0x11 lands at
        // address 32 and 0x44 at 35.
        rig.send("ySaveEEPROM4", {0, 32, 0x11, 0x22, 0x33, 0x44, 0, 0});
        rig.send("aSaveEEPROM4", {0, 100, 0xA1, 0xA2, 0xA3, 0xA4, 0, 0});
        rig.clock.advance(20);
        EXPECT_FALSE(QFile::exists(path));
        rig.clock.advance(EepromFile::kWriteBackMs);
        const QByteArray first = fileBytes(path);
        ASSERT_EQ(first.size(), static_cast<qsizetype>(kEepromFileSize));
        EXPECT_EQ(at(first, Board::Y, 32), 0x11);
        EXPECT_EQ(at(first, Board::Y, 35), 0x44);
        EXPECT_EQ(at(first, Board::A, 100), 0xA1);
        EXPECT_EQ(first, eepromFileBytes(rig.ins()));

        // A later write, the device ended before its second is up: written as it ends.
        rig.send("zSaveEEPROM4", {0, 40, 1, 2, 3, 4, 0, 0});
        // At 100 ms the write is still pending and the file holds the earlier contents. Closing
        // the scope destroys the rig, and only then can the new record be looked for.
        rig.clock.advance(100);
        EXPECT_EQ(fileBytes(path), first);
    }
    const QByteArray kept = fileBytes(path);
    EXPECT_EQ(at(kept, Board::Z, 40), 1);
    EXPECT_EQ(at(kept, Board::Z, 43), 4);

    FileRig again(path);
    EXPECT_TRUE(again.refusal.isEmpty()) << again.refusal.toStdString();
    for (auto b : kEepromFileAreas)
        for (std::size_t a = 0; a < Instrument::kEepromSize; ++a)
            ASSERT_EQ(again.ins().eeprom(b, a), at(kept, b, a)) << static_cast<int>(b) << " " << a;
    // The record read over the link, as the host reads it.
    again.send("yReadEEPROM4", {0, 32, 0, 0, 0, 0, 0, 0});
    again.clock.advance(50);
    // The reply's six data bytes are the echoed address, 0 and 32, followed by the four bytes
    // saved by the first device.
    EXPECT_EQ(parse(again.host->read(), 6).data, (Bytes{0, 32, 0x11, 0x22, 0x33, 0x44}));
    // Reads alone leave the file as it was.
    const auto modified = QFileInfo(path).lastModified();
    again.clock.advance(3000);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST(EepromFile, AFileOfAnotherSizeIsRefusedAndLeftAlone)
{
    const QByteArray factory = [] {
        Instrument ins;
        return eepromFileBytes(ins);
    }();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte short", factory.left(factory.size() - 1)},
        {"one byte over", factory + 'x'},
        {"a text", QByteArray("not an EEPROM\n")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("eeprom.bin");
        // The file has to exist before the rig is built, because the constructor already reads it.
        writeFile(path, c.bytes);
        {
            FileRig rig(path);
            // The refusal names the size found, such as 0 bytes for the empty case and 14 bytes
            // for the text.
            EXPECT_TRUE(rig.refusal.contains(QString::number(c.bytes.size()) + " bytes")) << c.what << ": "
                                                                                        << rig.refusal.toStdString();
            EXPECT_TRUE(rig.sim->eepromFile()->refused());
            EXPECT_EQ(eepromFileBytes(rig.ins()), factory) << c.what;
            rig.send("ySaveEEPROM4", {0, 32, 0x11, 0x22, 0x33, 0x44, 0, 0});
            rig.clock.advance(3000);
            EXPECT_EQ(rig.ins().eeprom(Board::Y, 32), 0x11) << "the boards still take writes";
        }
        // Compared after the rig is gone, so neither the timed write nor the one at the device's
        // end may touch a refused file.
        EXPECT_EQ(fileBytes(path), c.bytes) << c.what;
    }
}

TEST(EepromFile, AFileThatCannotBeWrittenIsReportedAndTriedAgain)
{
    QTemporaryDir dir;
    // The absent folder makes writing fail, while the start still counts as one with no file yet.
    const QString path = dir.filePath("missing-folder/eeprom.bin");
    FileRig rig(path);
    QStringList messages;
    rig.sim->eepromFile()->onMessage = [&](const QString& m) { messages << m; };
    rig.send("ySaveEEPROM4", {0, 32, 0x11, 0x22, 0x33, 0x44, 0, 0});
    rig.clock.advance(1500);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir("missing-folder"));
    // A read changes no area, so the 0x11 found in the file below comes from the save whose first
    // write failed.
    rig.send("yReadEEPROM4", {0, 32, 0, 0, 0, 0, 0, 0});
    rig.clock.advance(1500);
    // The count stays at one: the attempt that succeeds reports nothing.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(at(fileBytes(path), Board::Y, 32), 0x11);
}

// What a host writes is still dropped by the fault switch: the file keeps what the boards keep.
TEST(EepromFile, ADroppedWriteDoesNotReachTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeprom.bin");
    FileRig rig(path);
    FaultSwitches f;
    f.dropEepromWrites = 1;
    // The switch is set before the save is sent, so the boards' areas never change and there is
    // nothing to write back.
    rig.sim->setFaults(f);
    rig.send("ySaveEEPROM4", {0, 32, 0x11, 0x22, 0x33, 0x44, 0, 0});
    rig.clock.advance(3000);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace kvn::sim
