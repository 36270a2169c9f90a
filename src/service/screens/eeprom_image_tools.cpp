/*
 * Moves the reference EEPROM images between the boards, the disk, the calibration tables and three
 * hexadecimal text boxes. The images in mRef are the shared store: commands that fill them finish
 * with Cmd_DispImage, so the boxes match. The look commands bypass the store and read a board
 * straight into a box, which may then differ from the image. version() decides how the boards are
 * read, with 5 as the dividing line.
 */
#include "service/screens/eeprom_image_tools.h"

#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "service/calibration/impedance_transfer.h"

namespace kvn::service {

// Each byte takes three characters, the last a blank, so dumps of successive pieces can be joined
// without a separator.
QString hexDump(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (std::uint8_t b : bytes) {
        text += QLatin1Char(digits[b >> 4]);
        text += QLatin1Char(digits[b & 0xF]);
        text += QLatin1Char(' ');
    }
    return text;
}

void EepromImageTools::Cmd_DispImage()
{
    Text_Aee = hexDump(mRef.gEepromImageA);
    Text_Yee = hexDump(mRef.gEepromImageY);
    Text_QqYee = hexDump(mRef.gEepromImageQq);
}

void EepromImageTools::cmd_TableToImage()
{
    // No reference is marked as calibrated by a pack from here.
    TableToImage(mRef, 0);
    Cmd_DispImage();
}

void EepromImageTools::cmd_ImageToTable() { ImageToTable(mRef); }

void EepromImageTools::Cmd_EEpromToImage()
{
    EepromToImage(mBoards, version(), mRef);
    Cmd_DispImage();
}

void EepromImageTools::Cmd_ImageToEEPROM() { ImageToEeprom(mBoards, mRef); }

void EepromImageTools::Cmd_DiskToImage()
{
    const std::optional<QString> path = host.MakeImpeRefFileName ? host.MakeImpeRefFileName() : std::nullopt;
    // With no file name the load is still called, with an empty path, and the boxes are redrawn
    // whatever its result.
    DiskToImage(mRef, path.value_or(QString()), version());
    Cmd_DispImage();
}

void EepromImageTools::Cmd_ImageToDisk()
{
    const std::optional<QString> path = host.MakeImpeRefFileName ? host.MakeImpeRefFileName() : std::nullopt;
    // Saving, unlike loading, stops here without a file name, so ImageToDisk always gets a path.
    if (!path) {
        UserMessages::current().inform(kNotConnectedForSave);
        return;
    }
    if (!ImageToDisk(mRef, *path, host.serialNumber ? host.serialNumber() : QString()))
        UserMessages::current().inform(QStringLiteral("无法写入文件 ") + *path);
}

// Clears the images in memory only; no board is written.
void EepromImageTools::Cmd_ClearImage()
{
    mRef.gEepromImageA.fill(0);
    mRef.gEepromImageY.fill(0);
    mRef.gEepromImageQq.fill(0);
    Cmd_DispImage();
}

// Clears the box first, so that a time-out never leaves an older dump looking like a new one.
// Below version 5 the area is read eight bytes at a time, and a time-out part way keeps the pieces
// already received; from 5 on, one request covers the whole area, and a time-out leaves the box
// empty.
void EepromImageTools::lookEeprom(bool yBoard, QString& box)
{
    Link& link = mBoards.link();
    const auto& reply = link.state.ReplyBuffer;
    box.clear();
    if (version() < 5) {
        for (int at = 0; at < kImageSize; at += 8) {
            // The offset is sent as two bytes: 264 becomes high 1, low 8.
            const auto hi = static_cast<std::uint8_t>(at >> 8), lo = static_cast<std::uint8_t>(at & 0xFF);
            yBoard ? mBoards.SendYReadEEPROM8(hi, lo) : mBoards.SendAReadEEPROM8(hi, lo);
            if (!link.WaitReply())
                return;
            box += hexDump(std::span(reply.data(), 8));
        }
        return;
    }
    yBoard ? mBoards.SendYReadEEPROMN8(0, 0, 64) : mBoards.SendAReadEEPROMN8(0, 0, 64);
    if (link.WaitReply())
        box += hexDump(std::span(reply.data(), kImageSize));
}

void EepromImageTools::cmd_LookAee() { lookEeprom(false, Text_Aee); }
void EepromImageTools::cmd_LookYee() { lookEeprom(true, Text_Yee); }

void EepromImageTools::cmd_LookQQYee()
{
    // Before letter E there is no second area to look at.
    if (version() < 5)
        return;
    Link& link = mBoards.link();
    mBoards.SendYReadQqEEPROMN8(0, 0, 64);
    // The box is replaced only after a reply, so on a time-out it keeps its former text.
    if (!link.WaitReply())
        return;
    Text_QqYee = hexDump(std::span(link.state.ReplyBuffer.data(), kImageSize));
}

// Any answer but Yes leaves the EEPROM as it is. The images in memory and the boxes are not
// touched here, so they still show the former contents until they are loaded or looked at again.
void EepromImageTools::Cmd_ClearYEEprom()
{
    if (UserMessages::current().ask(kClearYEepromQuestion, QString(), MsgIcon::Question, MsgButtons::YesNo,
                                    MsgAnswer::No) != MsgAnswer::Yes)
        return;
    // Zeros go out four bytes at a time, with a wait of one tick after each write before the next
    // address is sent.
    for (int at = 0; at < kImageSize; at += 4) {
        mBoards.SendYSaveEEPROM4(static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at & 0xFF), 0, 0, 0,
                                 0, 0, 0);
        mBoards.link().WaitTicks(1);
    }
}

} // namespace kvn::service
