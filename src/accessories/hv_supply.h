#pragma once

#include "core/hook.h"
#include "core/clock.h"
#include "link/comm_port.h"
#include "plot/colors.h"
#include "plot/plot_surface.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kvn::accessories {

// What the supply's window needs of the main window.
struct HvSupplyHost {
    // WaitTicks of the instrument link: n x 100 ms while window events run.
    Hook<void(std::int16_t n)> WaitTicks{"HvSupplyHost::WaitTicks"};
    // Closes the instrument's port MSComm1, so that the supply can take its number.
    Hook<void()> closeInstrumentPort{"HvSupplyHost::closeInstrumentPort"};
    // gSlotColor: the colour of curve slot i (0-7).
    Hook<Colour(int i)> slotColor{"HvSupplyHost::slotColor"};
};

enum class HvField { InjectionVoltage, InjectionTime, SeparationVoltage, SeparationTime };

// The serial settings of the supply's port.
inline const QString kHvSerialSettings = QStringLiteral("2400,n,8,2");
// The text export, in the data folder (the supply's own program wrote to drive D).
inline const QString kHvExportName = QStringLiteral("高压电源电流_导出文本.txt");

// The readings in bytes the supply sent: each reply four digits and a CR, in order.
std::vector<std::int32_t> hvReadingsOf(std::span<const std::uint8_t> in);

// Frm高压电源, "高压电源": an external high-voltage supply for sample injection and
// separation on its own serial port. A run is timed by Timer高压 (500 ms): the injection
// voltage, readings for the injection time, the separation voltage, readings for the
// separation time, then the stop voltage. The supply's current is drawn as a trace that
// sweeps across Pic (0-800 across, 0-1024 down, the zero line at 512).
class HvSupply {
public:
    static constexpr int kReadingCapacity = 10001; // readings 0-10000
    static constexpr int kTraceWidth = 800;
    static constexpr int kZeroLine = 512;
    static constexpr std::int32_t kStartScale = 64;

    HvSupply(CommPort& port, std::int16_t& gHvCommPort, HvSupplyHost host = {});
    ~HvSupply();
    HvSupply(const HvSupply&) = delete;
    HvSupply& operator=(const HvSupply&) = delete;

    // The window's state, as loading the window sets it (load()).
    std::int32_t injectionVoltage = 0;  // V, 0-5000
    std::int32_t injectionTime = 0;     // s, 1-100
    std::int32_t separationVoltage = 0; // V, 0-5000
    std::int32_t separationTime = 0;    // s, 1-10000
    std::int32_t fullScale = 0;         // reading at the top edge, 2-16384
    std::int32_t phase = 0;             // 0-4
    std::int32_t injectionTicks = 0;
    std::int32_t separationTicks = 0;
    std::int32_t count = 0;             // readings of this run
    std::array<std::int32_t, kReadingCapacity> readings{};

    QString Text_XY;
    QString Text_图框最大值;
    QString Text_HF;
    QString Text_Zero;
    // Option_chuankou(1)-(16): whether the port opened at the last probing, and which one
    // is checked.
    std::array<bool, 17> portEnabled{};
    std::int16_t checkedPort = 0;
    PlotSurface Pic;

    // The default text of a field.
    static QString defaultText(HvField field);
    // The Change of an entry field: stores the value and returns the text the field must
    // hold (the window writes it back when it differs, which runs this again).
    QString entryChanged(HvField field, const QString& text);

    void Cmd_开始_Click();
    void Cmd_停止_Click();
    void Cmd_加样_Click();
    void Cmd_分离_Click();
    void Cmd_M_Click(); // "+": taller trace
    void Cmd_P_Click(); // "-"
    // Writes the readings to the export file through a temporary file; false when it could
    // not be written (the user is told, an old file is left whole).
    bool Cmd_导出文本_Click();
    static QString exportPath();
    void Cmd_释放工作站串口_Click();
    // Closes the supply's port and unloads the window: its state goes back to what
    // loading it sets (the defaults, no readings, an empty trace).
    void Cmd_退出_Click();
    void load();
    void Option_chuankou_Click(int p);
    void Form_Activate();

    void Timer高压_Timer();
    Timer& timer() { return *mTimer; }

    void ReadHvCurrent();
    void RedrawHvPlot();

    // The export text of the stored readings (one line per reading, CR LF).
    QString exportText() const;

    // Called after the labels, the point readout, the ports or the trace changed.
    std::function<void()> onChanged;

private:
    void sendVoltageAndSwitch(std::int32_t volts, char output);
    void send(const QByteArray& bytes);
    void clearTrace();
    void drawPoint(std::int32_t k);
    void PlotHvPoint();
    void changed();

    CommPort& mPort;
    std::int16_t& mHvCommPort;
    HvSupplyHost mHost;
    std::unique_ptr<Timer> mTimer;
};

// The voltage command "U1" + the volts as four digits (the last four of the zero-padded
// number) + CR.
QByteArray hvVoltageCommand(std::int32_t volts);
// The output command "S" + digit + CR: 0 off, 1 injection, 2 separation.
QByteArray hvSwitchCommand(char output);

} // namespace kvn::accessories
