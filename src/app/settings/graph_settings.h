#pragma once

// The graph settings window FG ("图形设置") as a headless store: its controls hold the
// display options that the plot, the view, the run phases and the data-file reader read
// at any time, so they are kept here as plain members named after the controls. The
// window only mirrors them.

#include "core/hook.h"
#include "app/settings/settings_state.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn {
struct DisplayOptions;
struct TechnicPara;
namespace boards {
class Boards;
}
} // namespace kvn

namespace kvn::app {

struct ShellGlobals;
struct ConfigEffects;
class ColorChooser;

// The controls of FG. Option groups hold their selection once; the accessors named after
// the option buttons answer whether that button is selected.
struct GraphOptions {
    QString Text_HeadLine = QStringLiteral("实验");
    std::int32_t Pic_HeadLineColor = 0;  // swatch back colours, 0x00BBGGRR
    std::int32_t Pic_XTitleColor = 0;
    std::int32_t Pic_YTitleColor = 0;
    std::int32_t headLineTextColor = 0;  // fore colour of Text_HeadLine
    std::int32_t titleTextColor = 0;     // fore colour of Text_XTitle and Text_YTitle

    bool xPositive = true;               // 横坐标方向
    bool yPositive = true;               // 纵坐标方向
    int grid = 1;                        // 网格类型: 0 none, 1 dashed, 2 solid
    std::int16_t lineWidth = 1;          // 曲线类型: the selected Option_LineWidth, 1-3
    bool anodicPositive = false;         // 电流定义

    bool Check_Graduation = true;
    QString Text_XTitle = QStringLiteral("Potential / V");
    QString Text_YTitle = QStringLiteral("Current / A");
    bool Check_XTitle = false;
    bool Check_Ytitle = false;
    bool Check_X1000 = false;
    bool Check_Y1000 = false;
    bool Check_线扫数据以电流密度表示 = false;
    bool Check_运行时自适应显示图形 = false;
    bool Check_开启微电流放大器 = false;
    bool Check_叠加电流曲线 = false;
    bool Check_允许向下调整量程 = false;
    bool Check_抗高频干扰 = false;
    bool Check_抗中频频干扰 = false;

    bool Option_Xp() const { return xPositive; }
    bool Option_Xm() const { return !xPositive; }
    bool Option_Yp() const { return yPositive; }
    bool Option_Ym() const { return !yPositive; }
    bool Option_Grid0() const { return grid == 0; }
    bool Option_Grid1() const { return grid == 1; }
    bool Option_Grid2() const { return grid == 2; }
    bool Option_LineWidth(int index) const { return lineWidth == index; }
    bool Option_阳正() const { return anodicPositive; }
    bool Option_阴正() const { return !anodicPositive; }
};

// What FG does to the main window and to the instrument beyond the link. Every member may
// be empty; an empty one does nothing.
struct GraphSettingsHost {
    Hook<void(bool)> setCheck_显示坐标网格{"GraphSettingsHost::setCheck_显示坐标网格"};   // main window box, ticked or not
    Hook<void(int)> tickCheck_显示细中粗{"GraphSettingsHost::tickCheck_显示细中粗"};     // element index of the box array
    Hook<void(bool)> setCheck_显示坐标刻度{"GraphSettingsHost::setCheck_显示坐标刻度"};
    Hook<void(bool)> 微流放供电{"GraphSettingsHost::微流放供电"};               // amplifier supply (F-board aux bit 0)
    // gMicroAmpOption of the instrument identity is "本仪器可挂微流放".
    Hook<bool()> microAmpAttachable{"GraphSettingsHost::microAmpAttachable"};
    Hook<void()> hideTestMenu{"GraphSettingsHost::hideTestMenu"};                // menu_test hidden
    // The engineering mode's controls: menu_test, the test buttons and boxes of the main
    // window, menu_HighSet shown and enabled, Check_测阻波形图 of the four resistance
    // dialogs.
    Hook<void()> showEngineeringControls{"GraphSettingsHost::showEngineeringControls"};
    Hook<void()> SaveConfigFile{"GraphSettingsHost::SaveConfigFile"};
    Hook<void(std::int32_t)> ShowHelpTopic{"GraphSettingsHost::ShowHelpTopic"};
};

// Which swatch a double click chose.
enum class Swatch { HeadLine, XTitle, YTitle };

// FG's handlers over its store.
class GraphSettingsStore {
public:
    // boards may be null: the amplifier probe then finds nothing. display is the plot's:
    // the line width chosen here is the one the curves are drawn with.
    GraphSettingsStore(ShellGlobals& globals, TechnicPara& para, SettingsGlobals& settings,
                  DisplayOptions& display, boards::Boards* boards, GraphSettingsHost host = {});

    GraphOptions options;
    GraphSettingsHost host;
    // Check_开启微电流放大器 is offered only on an instrument that can carry the amplifier.
    bool Check_开启微电流放大器_Visible() const { return host.microAmpAttachable && host.microAmpAttachable(); }
    ColorChooser* colors = nullptr; // CommonDialog1; null: the dialog is never shown
    // The engineering code word: three letters typed in front of the X title.
    QString codeWord = QStringLiteral("kvn");
    std::int32_t helpContextId = 0;

    // Start-up: the swatches red and blue (a step of Form_Load).
    void prepareSwatches();
    // Start-up: what the configuration's normalisation decided for FG.
    void applyConfigEffects(const ConfigEffects& effects);

    void Form_Activate();
    void Cmd_Enter_Click();
    void Cmd_SaveConfig_Click();
    void Cmd_Help_Click();

    // A selection or tick from the user or from code: the Click runs only when the state
    // really changes.
    void selectGrid(int index);
    void selectLineWidth(int index);
    void selectXDirection(bool positive) { options.xPositive = positive; }
    void selectYDirection(bool positive) { options.yPositive = positive; }
    // The data-file reader's selection after it read NumCurrentSign.
    void selectCurrentSign(bool anodicPositive) { options.anodicPositive = anodicPositive; }
    void setGraduation(bool ticked);
    void setRunAdaptive(bool ticked);
    void setMicroAmp(bool ticked);
    void setX1000(bool ticked);
    void setY1000(bool ticked);
    void Text_XTitle_Click();
    void Text_YTitle_Click();
    // Double click on a swatch.
    void chooseColour(Swatch swatch);

    std::int16_t engineeringCounter() const { return mCounter; }

private:
    void Check_开启微电流放大器_Click();
    void engineeringStep();
    void engineeringClick();

    ShellGlobals& g;
    TechnicPara& para;
    SettingsGlobals& s;
    DisplayOptions& mDisplay;
    boards::Boards* mBoards;
    std::int16_t mCounter = 0;
};

} // namespace kvn::app
