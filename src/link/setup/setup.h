#pragma once

#include "core/hook.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/setup/board_image.h"
#include "technique/technic_para.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kvn::setup {

// Process-wide values of the front end that the set-up reads: the zero records and range
// gains the run start reads from the instrument EEPROM, and the switches of the option
// menus.
struct SetupGlobals {
    // Signed DAC counts of the Y EEPROM zero records.
    std::int32_t gZeroScanSelf = 0;
    std::int32_t gZeroScanSys = 0;
    std::int32_t gZeroBias = 0;
    std::int32_t gZeroDeBias = 0;
    // Gain corrections of the high current ranges; 1.0 when not calibrated.
    float gGainRange05A = 1.0f; // 0.05-0.64 A
    float gGainRange1A = 1.0f;  // 1.0 and 1.28 A
    float gGainRange2A = 1.0f;  // 2.0 and 2.56 A
    std::int32_t gSeries100R = 0;   // 100 ohm series resistor chosen (-1 ticked)
    std::int32_t gSeries100ROn = 0; // and switched in
    bool gHighCellVoltage = false;
    bool gImpeLowZRange = false;
};

// The main window's members of the set-up that several operations share.
struct SetupState {
    ABoardImage image;
    std::int32_t mBiasRangeMv = 0;
    std::int32_t mRangeDecade = 0; // 1, 10 or 100 once FindRangeCodes chose one
    bool mf_LargeCurrentPath = false;
    bool mf_LargePathBFlag = false;
    // The impedance correction's coding of the large currents: the ordinary coding above
    // 2 mA, which the low-impedance coding of the series resistor does not share.
    bool mLowZCoding = false;
    // The scan DAC's codes per volt, 32000000 / NumVScanRange: the run start's value, reached
    // here and never copied; none (0) until it is given.
    const std::int32_t* mDacPerVolt = nullptr;
    bool mf_ElectrodeOn = false;
    bool mf_TemplateLoading = false;
    std::uint8_t mAuxBits = 0; // F board: bit 0 micro-current amplifier supply, bit 1 stirrer
};

// What the set-up needs of the main window and the other windows. Every member may be
// left empty; an empty one does nothing (an empty reader reads off / 1).
struct SetupHost {
    // Status bar panels 2, 3 and 4.
    Hook<void(int panel, const QString& text)> showPanel{"SetupHost::showPanel"};
    // Text_gVadZero of the debug window D1.
    Hook<void(const QString&)> showVadZero{"SetupHost::showVadZero"};
    // The run's menu_Stop.
    Hook<void()> menu_Stop{"SetupHost::menu_Stop"};
    // Check_串入100R of FHighSet is ticked.
    Hook<bool()> series100RTicked{"SetupHost::series100RTicked"};
    Hook<bool()> gf_FloatGround{"SetupHost::gf_FloatGround"};
    Hook<float()> gMicroAmpGain{"SetupHost::gMicroAmpGain"}; // 1000 with the micro-current amplifier
    // The full-range Y limits of the view after an automatic range change, then
    // menu_ZoomScale_Click.
    Hook<void(float upper, float lower)> zoomToRange{"SetupHost::zoomToRange"};
    // The work curves: ReDimCurveArrays and the arrays it allocated.
    Hook<void(std::int32_t count)> ReDimCurveArrays{"SetupHost::ReDimCurveArrays"};
    std::vector<float>* gWorkX = nullptr;
    std::vector<float>* gWorkPotential = nullptr;
    std::vector<float>* gWorkTime = nullptr;
    // PicCourse: the template download reached page p of 0..last.
    Hook<void(std::int32_t page, std::int32_t last)> templateProgress{"SetupHost::templateProgress"};
};

// The set-up layer of the main window: range, filter and zero codes, the analog board's
// register image and its send operations, the converter zero, the cell outputs, the sweep
// points and the scan template. Refusals show a message box and clear f_Running; the
// run sequencer stops at its next check.
class Setup {
public:
    Setup(boards::Boards& boards, boards::Identity& identity, TechnicPara& para,
          SetupHost host = {});

    SetupState state;
    SetupGlobals globals;
    SetupHost host;

    ABoardImage& image() { return state.image; }
    std::uint8_t& reg(int n) { return state.image.reg[static_cast<std::size_t>(n)]; }

    // --- Range, filter and zero codes ---
    void SetScanRange(std::int32_t millivolts);
    bool SetBiasRange(float volts);
    void SetPotentialRangeCode(float evScale);
    void ApplyCurrentRange(float amperes);
    void FindRangeCodes(float amperes);
    void CheckExcitationLimit(float amperes);
    void SetFilterByScanRate(float voltsPerSecond);
    void SetFilterByConvertRate(float samplesPerSecond);
    void SetFilterCode(std::int32_t code);
    void SendOverSample();
    std::int32_t ScanDacZero() const;
    std::int32_t BiasDacZero() const;
    std::int32_t DeBiasDacZero() const;

    // --- Register image and relays ---
    void SendSetAWithReg2();
    void SendSetAWithReg4();
    void SendSetAWithReg3();
    void SendSetAWithReg5();
    void SendSetBWithReg10();
    void SendSetBWithReg12();
    void UpdateGroupBFlags();
    void ResetABoard();
    void ClearBoardRegs();
    void SetCurrentRange(std::int32_t index);
    void SelectRangeGain();
    float ReadGainEEPROM(std::uint8_t address);

    // --- Converter zero ---
    void ZeroAdc();
    void ZeroAdcWithImage();
    void ZeroAdcWithImageAlt();
    bool ZeroAdcOpenE();

    // --- Cell outputs, sweep points, scan template ---
    // The DAC1 code of a potential: E x mDacPerVolt + ScanDacZero, limited to 0-65535.
    std::int32_t dac1Code(float volts) const;
    std::int32_t dacPerVolt() const { return state.mDacPerVolt ? *state.mDacPerVolt : 0; }
    void OutputDac1(float volts);
    void SetupEnrichOutputAc();
    void SetupEnrichOutput();
    void SetupEnrichOutputScaled();
    void OutputEnrichPotential();
    void SetRangeAndQuietPotential();
    void OutputQuietPotential(float volts);
    void SetStirrer(bool on);
    void 微流放供电(bool AmpPowerOn);
    void MakeSweepPoints(std::int32_t segments, std::int32_t points);
    void MakeTimeAxis(std::int32_t n);
    bool DownloadScanTemplate(std::int32_t startCode, float stepVolts, std::int32_t count);

    Link& link() { return mBoards.link(); }
    boards::Boards& boards() { return mBoards; }

    // The extender's relay mirrors mJMA .. mJMF cleared; the next eSetJ opens its relays.
    void clearExpanderRelays();

private:
    void refuse(const QString& text, const QString& title = QString());
    void panel(int n, const QString& text);
    void sendForm(SendForm form);
    void sendExpanderRelays();
    void setGainStep(std::uint8_t step);
    void applyFastDecade(bool adjustReg7);
    bool readConverterZero(bool fast);
    void setVadZeroFromReply();
    void showVadZero(bool fast);
    bool floatGround() const;
    float microAmpGain() const;
    void sendAux();

    boards::Boards& mBoards;
    boards::Identity& mIdentity;
    TechnicPara& mPara;
};

// The converter zero of four 16-bit readings (reply bytes 0-7, high byte first): their
// mean less 32768, rounded to the nearest integer with halves to even.
std::int32_t vadZeroOf(std::span<const std::uint8_t> reply);

// The scan template words v(i) = round(i x dv x mDacPerVolt + c0), i = 0..count, each
// limited to the DAC's 0-65535.
std::vector<std::uint16_t> scanTemplate(std::int32_t startCode, float stepVolts,
                                        std::int32_t dacPerVolt, std::int32_t count);

} // namespace kvn::setup
