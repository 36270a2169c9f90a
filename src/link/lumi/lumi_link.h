#pragma once

#include "core/hook.h"
#include "core/lumi_settings.h"
#include "link/boards/boards.h"
#include "platform/usb/usb_detector_link.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kvn::lumi {

// The length of a packet of the detector; a read of another length holds no samples.
inline constexpr std::size_t kLumiPacket = 64;

// What the detector link needs of the main window.
struct LumiHost {
    // Log line to the debug log and status bar panel 2.
    Hook<void(const QString&)> DisplayLogLine{"LumiHost::DisplayLogLine"};
    // Picture_CH372状态 in a colour of the 16-colour palette (10 open, 7 closed).
    Hook<void(int paletteColour)> setStatusColour{"LumiHost::setStatusColour"};
    // Hands a device callback to the window thread (PostedCalls::post); empty: the
    // callback already runs there.
    Hook<void(std::function<void()>)> post{"LumiHost::post"};
    // The luminescence curve gWorkY2 and the current curve gWorkY of the work arrays.
    Hook<std::span<float>()> gWorkY2{"LumiHost::gWorkY2"};
    Hook<std::span<float>()> gWorkY{"LumiHost::gWorkY"};
};

// The running mean of ReadLumiPacket, kept from call to call.
struct LumiAverager {
    float lastSample = 0;
    float lastAverage = 0;
    float total = 0;
    std::int32_t groupSize = 1;
    std::int32_t position = 0;
};

inline constexpr std::size_t kUsbBufferSize = 64;

// The main window's members of the detector link.
struct LumiState {
    std::int32_t mUsbHandle = platform::UsbDetectorLink::kNoDevice;
    bool mf_UsbOpen = false;
    bool mf_LumiParaOK = false;
    // Index in gWorkY2 of the next point; negative values discard that many averages.
    std::int32_t mLumiIndex = 0;
    QString mUsbTitle = QStringLiteral(" 信息提示 ");
    std::array<std::uint8_t, kUsbBufferSize> UsbOutBuf{};
    std::array<std::uint8_t, kUsbBufferSize> UsbInBuf{};
    std::int32_t gUsbIndex = 0;
    std::uint8_t gUsbIntValue = 255; // last interrupt value
    LumiAverager averager;
};

// The luminescence detector of technique 251 on USB: opening and closing the device as
// it is plugged, its parameter, start and stop frames, and its data packets averaged
// into the luminescence curve while the potential sweep runs. The mf_LumiOn switch is
// the one the receive timer reads (the link's readings).
class LumiLink {
public:
    LumiLink(platform::UsbDetectorLink& usb, boards::Boards& boards, LumiHost host = {});
    ~LumiLink();
    LumiLink(const LumiLink&) = delete;
    LumiLink& operator=(const LumiLink&) = delete;

    LumiState state;
    // The settings the parameter frame sends, as the 251 dialog leaves them.
    LumiSettings& settings = gLumiSettings;
    // The averaging count of the run (NumOverSample of the parameter set).
    std::int32_t NumOverSample = 1;
    // Luminescence detection belongs to the current technique.
    bool& mf_LumiOn;

    void OpenUsbDevice();
    // The plug event posted to pnpproce: 3 arrived, 0 removed, others nothing.
    void pnpproce_KeyUp(int keyCode);
    bool InstallUsbInterrupt();
    // Form_Unload: notification and interrupt routine removed, device closed.
    void CloseUsbDevice();

    bool SendLumiPara();
    void 发光检测开始();
    void 发光检测停止();
    bool SendLumiFrame(std::int32_t length);
    void DrainUsb();
    void ReadLumiPacket();
    // One read of the detector; true when it gave a whole 64-byte packet.
    bool ReadPacket64();
    bool SetTimeout(int writeMs, int readMs) { return mUsb.setTimeout(writeMs, readMs); }
    bool SetBufUpload(bool on) { return mUsb.setBufUpload(on); }

    // The run of technique 251. Set-up: drain, parameters (three tries); false (run flag
    // cleared, the user told) when the detector refused them.
    bool LumiRunSetup();
    // After the sweep started: the start frame and the wait for the shutter; false (run
    // flag cleared) when it did not open, or when the parameters were not accepted.
    bool LumiAcquisitionStart();
    // End of run: the stop frame and buffered upload off.
    void LumiRunEnd();

    // --- Maintenance ---
    static constexpr std::int32_t kBlockLimit = 4096;
    // Block transfers behind a 7-byte command (the command pair, the length high byte
    // first, zeros); false when refused or failed (the user is told).
    bool UsbDownData(const QByteArray& text, std::int32_t length);
    bool UsbUpData(QByteArray& text, std::int32_t length);
    static QString FormatHexByte(std::int32_t value);
    // The L board's RAM in two blocks of 256 words into gWorkY 0-511.
    void ReadRamBlocks();
    // Zeros into the Y board's second EEPROM area, addresses 0, 4, ..., 188.
    void ClearEEPROM();

private:
    void UsbDeviceNotify(int event);
    void UsbInterruptRoutine(std::span<const std::uint8_t> data);
    void postToWindow(std::function<void()> call);
    bool readPacket(std::size_t& length);
    void averagePacket();
    void log(const QString& text);
    void warn(const QString& text);
    bool writeCommand(std::uint8_t first, std::uint8_t second, std::int32_t length);

    platform::UsbDetectorLink& mUsb;
    boards::Boards& mBoards;
    LumiHost mHost;
    // Cleared at destruction: a callback still queued then does nothing.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace kvn::lumi
