/*
 * Holds the main window's menus, tool bar and controls as three constant arrays and hands them out
 * as read-only spans, with small lookups over the tool bar. The arrays refer to one another by
 * text: a tool button names the menu item it clicks and the item or panel whose state it mirrors,
 * and a control names its parent. The compiler does not check these names, so a rename has to be
 * made in each array that uses it. Row order carries meaning as well, since menus and positions
 * follow from it.
 */
#include "app/window_tables.h"

#include <array>

namespace kvn::app {

namespace {

// Short names for the flag bits, visible in this file only and combined with |. They are unsigned
// to match MenuItemDesc::flags, and is() tests one bit at a time, so the order within a
// combination does not matter: H | D is 4 | 8 = 12, and is(MenuHidden) and is(MenuDisabled) both
// hold for it. MenuSeparator has no short name because only kSep uses it.
constexpr unsigned T = MenuTop, H = MenuHidden, D = MenuDisabled, C = MenuChecked, M = MenuMark,
                   N = MenuNoCommand;
// One value copied into the table wherever a dividing line is wanted. Its name and caption are
// null, so objectName() and text() both return an empty string; tell a separator by
// is(MenuSeparator) and do not look one up by name, as all of them are alike.
constexpr MenuItemDesc kSep{nullptr, nullptr, MenuSeparator};

// The tree is flat: a row with T opens a menu, and the rows below it, separators included, belong
// to it until the next T. Moving 宏方法 below menu_Operation would therefore move it from 实验设定 to
// 实验操作; the blank lines between groups have no effect. C | M, as on menu_MultiColor, is an item
// that starts with its mark set, while M alone starts without one. Names do not all begin with
// menu_ (设定电解池, 宏方法, import), so code must not rely on that prefix. Tool-bar rows refer to these
// names exactly as spelled here.
const MenuItemDesc kMenus[] = {
    {u"menu_File", u"文件", T},
    {u"menu_FileNew", u"新建"},
    {u"menu_FileOpen", u"打开..."},
    {u"menu_FileSaveAs", u"另存为..."},
    {u"menu_CopyPicture", u"复制(Windows剪贴板)"},
    {u"menu_PrintPicture", u"打印..."},
    kSep,
    {u"menu_恢复自动备份数据", u"恢复上次实验的自动备份数据"},
    kSep,
    {u"menu_SaveImage", u"导出位图图像(.bmp)..."},
    {u"menu_SaveText", u"导出数据文本(.txt)..."},
    kSep,
    {u"menu_MakeLnk", u"在桌面建立<快捷方式>"},
    {u"menu_RegistFile", u"注册文件关联(给数据文件贴图标，双击数据文件可启动)"},
    {u"menu_exit", u"退出"},

    {u"menu_Set", u"实验设定", T},
    {u"menu_设定多功能检测器实验", u"设定多功能检测器实验"},
    {u"menu_SetTech", u"设定电化学方法..."},
    {u"menu_SetPara", u"设定电化学参数..."},
    kSep,
    {u"设定电解池", u"设定电解池..."},
    {u"menu_设定滤波器", u"设定滤波器..."},
    kSep,
    {u"宏方法", u"宏方法..."},

    {u"menu_Operation", u"实验操作", T},
    {u"menu_Run", u"运行"},
    {u"menu_Pause", u"暂停", M},
    {u"menu_Stop", u"停止"},
    kSep,
    {u"menu_CleanElectrode", u"清洗电极..."},
    {u"menu_JBJ_On", u"打开搅拌机(测试)", M},
    {u"menu_输出模拟电压", u"输出模拟电压", H},
    {u"menu_高压电源", u"高压电源", H},

    {u"menu_SlowPlay", u"扫描演示", T},
    {u"menu_Play1", u"高速演示"},
    {u"menu_Play3", u"中速演示"},
    {u"menu_Play10", u"低速演示"},
    {u"menu_PausePlay", u"暂停演示  <空格>键", M},
    {u"menu_StopPlay", u"结束演示  <Esc>键"},

    {u"menu_Web", u"图形浏览", T},
    {u"menu_OverLap", u"折叠显示(电池循环充放电)", M},
    {u"menu_MultiColor", u"多色显示(循环法)", C | M},
    kSep,
    {u"menu_BackAdd", u"图形设置及曲线叠加", M},
    {u"menu_选相显示", u"选择显示模式(选相/谐波/差分脉冲/线扫/电流扫描/噪声谱/快速循环充放电)"},
    kSep,
    {u"menu_编辑备注1", u"备忘录1(用于主曲线注释)"},
    {u"menu_编辑备注2", u"备忘录2(用于叠加曲线注释)"},
    {u"menu_调整个性化显图", u"调整个性化显图"},
    {u"menu_存储个性化显图", u"暂存个性化显图", H},
    {u"menu_读取个性化显图", u"读取个性化显图"},
    {u"menu_恢复默认显图", u"恢复默认显图及窗口尺寸"},
    kSep,
    {u"menu_Tall", u"增高图形"},
    {u"menu_Flat", u"降低图形"},
    {u"menu_ZoomFull", u"全图形显示 自适应显示"},
    {u"menu_ZoomScale", u"全量程显示"},
    {u"menu_ZoomOut", u"缩小图形"},
    {u"menu_ZoomIn", u"放大图形"},
    {u"menu_坐标系转置", u"坐标系转置 X <--> Y", M},
    {u"menu_ScaleLog", u"对数坐标系刻度转换", M},

    {u"menu_DataDeal", u"数据处理", T},
    {u"menu_DataList", u"数据列表"},
    {u"menu_ReadCurveData", u"跟踪读数", M},
    {u"menu_允许跟踪读数时修改样点数值", u"允许跟踪读数时修改样点数值", H | D | M},
    kSep,
    {u"menu_CutSeg", u"裁选循环伏安曲线"},
    {u"menu_Cut最初", u"删除最初一个循环(适用于循环充放电)"},
    {u"menu_Cut最后", u"删除最后一个循环(适用于循环充放电)"},
    {u"menu_Cut未显示", u"删除未显示的循环(适用于循环充放电)"},
    {u"menu_阻抗谱删除首尾样点", u"删除首尾样点"},
    kSep,
    {u"menu_将线性扫描曲线转换成塔菲尔图", u"将线性扫描曲线转换成塔菲尔图"},
    {u"menu_将电流时间曲线转换成电量时间曲线", u"将电流时间曲线转换成电量时间曲线"},
    {u"menu_将E1曲线转换成单恒曲线", u"将E1曲线转换成单恒曲线"},
    {u"menu_将E2曲线转换成单恒曲线", u"将E2曲线转换成单恒曲线"},
    {u"menu_恢复双恒E1曲线及E2曲线", u"恢复双恒E1曲线及E2曲线"},
    kSep,
    {u"menu_derivative", u"微分", M},
    {u"menu_integration", u"积分", M},
    {u"menu_Smooth", u"平滑", M},
    {u"menu_数学运算", u"数学运算"},
    {u"menu_基线校正", u"基线校正"},
    kSep,
    {u"menu_空白扣除", u"空白扣除"},
    {u"menu_信号平均", u"信号平均"},
    {u"menu_阻抗谱滤波", u"阻抗谱滤波"},
    {u"menu_恒流限压快速循环充放电滤波", u"恒流限压快速循环充放电滤除工频干扰"},
    {u"menu_恢复处理前曲线", u"恢复处理前曲线", D},

    {u"menu_PicMeasure", u"图形测量", T},
    {u"menu_MeasureData", u"测量图形数据", M},
    {u"menu_PeakDisp", u"显示测量结果", C | M},
    {u"menu_测量镀锡量", u"测量镀锡量"},

    {u"menu_Analysis", u"定量分析", T},
    {u"menu_StdAdd", u"标准加入法..."},
    {u"menu_StdCurve", u"标准曲线法..."},

    {u"menu_Config", u"系统设置", T},
    {u"menu_gOption", u"图形设置..."},
    {u"menu_ConfigComm", u"串口设置..."},
    kSep,
    {u"menu_扩展器设置", u"扩展器设置..."},
    {u"menu_自动备份设置", u"自动备份设置..."},
    {u"menu_iR降补偿设置", u"iR降补偿设置..."},
    {u"menu_仪器浮地设置", u"仪器浮地设置..."},
    {u"menu_仪器槽压设置", u"仪器槽压设置..."},
    {u"menu_标定电位电流", u"标定电位", H},
    {u"menu_HighSet", u"阻抗基准设置...", H | D},

    {u"menu_HighTest", u"时间波形", T},
    {u"menu_DisplayWave", u"显示时间波形"},
    {u"menu_CloseWave", u"关闭时间波形"},

    {u"menu_test", u"测试", T | H},
    {u"menu_DisplayReceiveData", u"显示接收数据"},
    {u"menu_CloseReceiveData", u"关闭接收数据"},
    {u"menu_ZeroFull", u"零点满度配置...", H},
    {u"menu_QC", u"出厂检验...", H},
    {u"menu_DispV", u"显示变量", H},
    {u"import", u"导入", N | H},

    {u"menu_Help", u"帮助", T},
    {u"menu_OpenHelp", u"帮助目录"},
    {u"menu_F1Help", u"按<F1>进入与当前操作相关的帮助"},
    kSep,
    {u"menu_Ver", u"软件版本 仪器型号 仪器序列号 版权信息 联系方式"},
};

using S = ToolStyle;
// Picture n belongs to the n-th command button (separators not counted). A button
// that stays pressed shows the check mark of its menu item or the visibility of its
// panel (pressedBy), which RefreshMenu mirrors.
const ToolButtonDesc kTools[] = {
    {1, u"新建", u"新建", S::Plain, u"menu_FileNew", 0, 0, 1, nullptr},
    {2, u"打开", u"打开", S::Plain, u"menu_FileOpen", 0, 0, 2, nullptr},
    {3, u"另存", u"另存", S::Plain, u"menu_FileSaveAs", 0, 0, 3, nullptr},
    {4, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {5, u"复制", u"复制", S::Plain, u"menu_CopyPicture", 0, 0, 4, nullptr},
    {6, u"打印", u"打印", S::Plain, u"menu_PrintPicture", 0, 0, 5, nullptr},
    {7, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {8, u"选择方法", u"选择方法", S::Plain, u"menu_SetTech", 0, 0, 6, nullptr},
    {9, u"设定参数", u"设定参数", S::Plain, u"menu_SetPara", 0, 0, 7, nullptr},
    {10, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {11, u"运行", u"运行", S::Plain, u"menu_Run", 0, 0, 8, nullptr},
    {12, u"暂停", u"暂停", S::Plain, u"menu_Pause", 0, 0, 9, u"menu_Pause"},
    {13, u"停止", u"停止", S::Plain, u"menu_Stop", 0, 0, 10, nullptr},
    {14, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {15, u"XmYp", u"X- Y+", S::Group, nullptr, -1, 1, 11, nullptr},
    {16, u"XmYm", u"X- Y-", S::Group, nullptr, -1, -1, 12, nullptr},
    {17, u"XpYm", u"X+ Y-", S::Group, nullptr, 1, -1, 13, nullptr},
    {18, u"XpYp", u"X+ Y+", S::Group, nullptr, 1, 1, 14, nullptr},
    {19, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {20, u"增高", u"增高", S::Plain, u"menu_Tall", 0, 0, 15, nullptr},
    {21, u"降低", u"降低", S::Plain, u"menu_Flat", 0, 0, 16, nullptr},
    {22, u"全图显示", u"全图显示", S::Plain, u"menu_ZoomFull", 0, 0, 17, nullptr},
    {23, u"全量程显示", u"全量程显示", S::Plain, u"menu_ZoomScale", 0, 0, 18, nullptr},
    {24, u"缩小", u"缩小", S::Plain, u"menu_ZoomOut", 0, 0, 19, nullptr},
    {25, u"放大", u"放大", S::Plain, u"menu_ZoomIn", 0, 0, 20, nullptr},
    {26, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {27, u"跟踪读数", u"跟踪读数", S::Check, u"menu_ReadCurveData", 0, 0, 21, u"menu_ReadCurveData"},
    {28, u"数据列表", u"数据列表", S::Plain, u"menu_DataList", 0, 0, 22, nullptr},
    {29, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {30, u"叠加曲线", u"叠加曲线", S::Check, u"menu_BackAdd", 0, 0, 23, u"PicBackAdd"},
    {31, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {32, u"微分", u"微分", S::Check, u"menu_derivative", 0, 0, 24, u"Frame_Derivative"},
    {33, u"积分", u"积分", S::Check, u"menu_integration", 0, 0, 25, u"Frame_Integral"},
    {34, u"平滑", u"平滑", S::Check, u"menu_Smooth", 0, 0, 26, u"Frame_Smooth"},
    {35, u"测量", u"测量", S::Check, u"menu_MeasureData", 0, 0, 27, u"menu_MeasureData"},
    {36, nullptr, nullptr, S::Separator, nullptr, 0, 0, 0, nullptr},
    {37, u"清洗电极", u"清洗电极", S::Plain, u"menu_CleanElectrode", 0, 0, 28, nullptr},
};

using K = ControlKind;
// Panels are created hidden: the technique view and their own commands show them.
const ControlDesc kControls[] = {
    {u"Text_List", K::TextArea, nullptr},
    // The processing side panels; their titles and the captions of the option entries come
    // with the panels' own table. Entries of an option array without a caption stay hidden.
    {u"Frame_Smooth", K::Frame, nullptr, nullptr, 0, false},
    {u"Option_Smooth", K::Option, u"Frame_Smooth", nullptr, 22},
    {u"Cmd_SmoothExe", K::Button, u"Frame_Smooth", u"执行"},
    {u"cmd_SmoothUndo", K::Button, u"Frame_Smooth", u"恢复"},
    {u"Cmd_SmoothExit", K::Button, u"Frame_Smooth", u"完成"},
    {u"Frame_Integral", K::Frame, nullptr, nullptr, 0, false},
    {u"Option_Integral", K::Option, u"Frame_Integral", nullptr, 4},
    {u"Cmd_IntegralExe", K::Button, u"Frame_Integral", u"执行"},
    {u"Cmd_IntegralUnDo", K::Button, u"Frame_Integral", u"恢复"},
    {u"Cmd_IntegralExit", K::Button, u"Frame_Integral", u"完成"},
    {u"Frame_Derivative", K::Frame, nullptr, nullptr, 0, false},
    {u"Option_Derivative", K::Option, u"Frame_Derivative", nullptr, 4},
    {u"Label_DerivativeDelSampleNum", K::Label, u"Frame_Derivative", u"剔除两端样点数："},
    {u"Text_DerivativeDelSampleNum", K::TextBox, u"Frame_Derivative", u"10"},
    {u"Cmd_DerivativeExe", K::Button, u"Frame_Derivative", u"执行"},
    {u"Cmd_DerivativeUndo", K::Button, u"Frame_Derivative", u"恢复"},
    {u"Cmd_DerivativeExit", K::Button, u"Frame_Derivative", u"完成"},
    {u"Frame_TafelMeasure", K::Frame, nullptr, u"塔菲尔数据测量", 0, false},
    {u"Cmd_自动塔菲尔", K::Button, u"Frame_TafelMeasure", u"自动"},
    // Entries 1 (cathodic) and 2 (anodic); their captions come with the analysis.
    {u"Option_Tafel", K::Option, u"Frame_TafelMeasure", nullptr, 3},
    {u"Label_TafelEcMin", K::Label, u"Frame_TafelMeasure", u"EcMin"},
    {u"Text_TafelEcMin", K::TextBox, u"Frame_TafelMeasure", u"0.06"},
    {u"Label_TafelEcMax", K::Label, u"Frame_TafelMeasure", u"EcMax"},
    {u"Text_TafelEcMax", K::TextBox, u"Frame_TafelMeasure", u"0.11"},
    {u"Label_TafelEaMin", K::Label, u"Frame_TafelMeasure", u"EaMin"},
    {u"Text_TafelEaMin", K::TextBox, u"Frame_TafelMeasure", u"0.06"},
    {u"Label_TafelEaMax", K::Label, u"Frame_TafelMeasure", u"EaMax"},
    {u"Text_TafelEaMax", K::TextBox, u"Frame_TafelMeasure", u"0.11"},
    {u"Cmd_TafelExe", K::Button, u"Frame_TafelMeasure", u"执行"},
    {u"Check_DispMeasure", K::CheckBox, u"Frame_TafelMeasure", u"显示测量线"},
    {u"Cmd_TafelExit", K::Button, u"Frame_TafelMeasure", u"完成"},
    {u"Frame_Impedance", K::Frame, nullptr, u"阻抗谱显示", 0, false},
    {u"Option_ImpeDispMode", K::Option, u"Frame_Impedance", nullptr, 7},
    {u"Frame_阻抗电位", K::Frame, nullptr, u"显示", 0, false},
    // The entry is the NumDispMode the button selects; entries without a mode stay hidden.
    {u"Option_阻抗电位显示模式", K::Option, u"Frame_阻抗电位", nullptr, 12},
    {u"Frame_阻抗时间", K::Frame, nullptr, u"显示", 0, false},
    {u"Option_阻抗时间显示模式", K::Option, u"Frame_阻抗时间", nullptr, 9},
    {u"Frame_电容频率", K::Frame, nullptr, u"显示", 0, false},
    {u"Option_电容频率显示模式", K::Option, u"Frame_电容频率", nullptr, 3},
    {u"Frame_电偶腐蚀", K::Frame, nullptr, u"显示", 0, false},
    {u"Option_电偶腐蚀", K::Option, u"Frame_电偶腐蚀", nullptr, 3},
    {u"Frame_恒流循环充放电", K::Frame, nullptr, nullptr, 0, false},
    {u"Check_显示电流", K::CheckBox, u"Frame_恒流循环充放电"},
    {u"Cmd_最初循环", K::Button, u"Frame_恒流循环充放电", u"最初3循环"},
    {u"Cmd_最后循环", K::Button, u"Frame_恒流循环充放电", u"最后2循环"},
    {u"Label_起始循环", K::Label, u"Frame_恒流循环充放电", u"起始循环"},
    {u"Text_起始循环", K::TextBox, u"Frame_恒流循环充放电", u"0"},
    {u"Label_循环数量", K::Label, u"Frame_恒流循环充放电", u"循环数量"},
    {u"Text_循环数量", K::TextBox, u"Frame_恒流循环充放电", u"3"},
    {u"Cmd_153应用", K::Button, u"Frame_恒流循环充放电", u"应用"},
    {u"Frame_阻抗谱删除样点", K::Frame, nullptr, nullptr, 0, false},
    {u"Label_每次删除点数", K::Label, u"Frame_阻抗谱删除样点", u"每次删除点数"},
    {u"Text_每次删除点数", K::TextBox, u"Frame_阻抗谱删除样点", u" 1"},
    {u"Cmd_阻抗谱删点_首点", K::Button, u"Frame_阻抗谱删除样点", u"删除首点"},
    {u"Cmd_阻抗谱删点_尾点", K::Button, u"Frame_阻抗谱删除样点", u"删除尾点"},
    {u"Cmd_阻抗谱删点_恢复", K::Button, u"Frame_阻抗谱删除样点", u"恢复"},
    {u"Cmd_阻抗谱删点_完成", K::Button, u"Frame_阻抗谱删除样点", u"完成"},
    // The test panel: shown while one of its controls is to be seen; 图形 goes with it.
    {u"Frame_Main", K::Frame, nullptr, nullptr, 0, false},
    {u"Cmd_图形操作", K::Button, u"Frame_Main", u"图形"},
    // Engineering controls: the graph settings' engineering switch shows them.
    {u"Cmd_正扫", K::Button, u"Frame_Main", u"W正扫", 0, false},
    {u"Cmd_反扫", K::Button, u"Frame_Main", u"W反扫", 0, false},
    {u"Cmd_L设置限值", K::Button, u"Frame_Main", u"L设置限值", 0, false},
    {u"Cmd_L取消限值", K::Button, u"Frame_Main", u"L取消限值", 0, false},
    {u"Cmd_L反扫回传", K::Button, u"Frame_Main", u"L反扫回传", 0, false},
    {u"Cmd_测J", K::Button, u"Frame_Main", u"测J", 0, false},
    {u"Text_TestADC", K::TextBox, u"Frame_Main", nullptr, 0, false},
    {u"Check_持续波", K::CheckBox, u"Frame_Main", nullptr, 0, false},
    {u"Check_固指针", K::CheckBox, u"Frame_Main", nullptr, 0, false},
    {u"Check_TimeWave", K::CheckBox, u"Frame_Main", u"时间波形", 0, false},
    // The anodic limit of a technique-15 run, shown by its run.
    {u"Label_阳极限流", K::Label, u"Frame_Main", u"阳极限流(A/cm^2)", 0, false},
    {u"Text_阳极限流", K::TextBox, u"Frame_Main", nullptr, 0, false},
    {u"Cmd_更改阳极限流", K::Button, u"Frame_Main", u"更改阳极限流", 0, false},
    {u"PicBackAdd", K::Picture, nullptr, nullptr, 0, false},
    {u"CkFb", K::CheckBox, u"PicBackAdd", u"主曲线", 9},
    {u"Pb", K::Picture, u"PicBackAdd", nullptr, 9},
    {u"Cmd_LoadBack", K::Button, u"PicBackAdd", nullptr, 9},
    {u"Check_显示连线", K::CheckBox, u"PicBackAdd", u"显示连线"},
    // Entries 1 to 3 are the widths; entry 0 is never shown.
    {u"Check_显示细中粗", K::CheckBox, u"PicBackAdd", nullptr, 4},
    {u"Check_显示样点", K::CheckBox, u"PicBackAdd", u"显示样点"},
    {u"Check_显示彩色", K::CheckBox, u"PicBackAdd", u"显示彩色"},
    {u"Check_显示坐标网格", K::CheckBox, u"PicBackAdd", u"显示坐标网格"},
    {u"Check_显示坐标刻度", K::CheckBox, u"PicBackAdd", u"显示坐标刻度"},
    {u"Cmd_ExitBackAdd", K::Button, u"PicBackAdd", u"返回"},
    {u"PicCourse", K::Picture, nullptr},
    // The plot frame and its pictures.
    {u"Frame_Pic", K::Frame, u"plot"},
    {u"Pic", K::Picture, u"Frame_Pic"},
    {u"P1", K::Picture, u"Pic"},
    {u"P1V", K::Picture, u"Pic"},
    {u"P1YName", K::Picture, u"Pic"},
    {u"P1H", K::Picture, u"Pic"},
    {u"P2", K::Picture, u"Pic", nullptr, 0, false},
    {u"P2V", K::Picture, u"Pic", nullptr, 0, false},
    {u"P2YName", K::Picture, u"Pic", nullptr, 0, false},
    {u"text_XMeasure", K::TextBox, u"Pic"},
    {u"Text_YMeasure", K::TextBox, u"Pic"},
    {u"Text_鼠标值X", K::TextBox, u"Pic"},
    {u"Text_鼠标值Y", K::TextBox, u"Pic"},
    // In the tool bar's row, shown in the X-time mode only.
    {u"Check_X_时间轴", K::CheckBox, u"row", u"X-时间", 0, false},
    {u"Picture_CH372状态", K::Picture, u"row", nullptr, 0, false},
    // Receives the key-up messages that the USB plug callback posts.
    {u"pnpproce", K::Button, u"row", nullptr, 0, false},
};

} // namespace

// The three accessors return views, not copies. The arrays are constants with static storage,
// initialized before any code runs, so a span or a pointer to a row stays valid for the whole run
// and nobody has to free it.
std::span<const MenuItemDesc> menuTable() { return kMenus; }
// Positions are written by hand and equal the row's index plus one, separators included, whereas
// pictures skip the separators. 运行 is at position 11 with three separators before it (4, 7 and
// 10), hence picture 11 - 3 = 8; the last button is at 37 after nine separators, hence picture 28.
// Inserting a row means renumbering the positions of all rows after it, and the pictures too when
// the new row is a button. The quadrant buttons have no menu item, so their direction pair says
// what they stand for.
std::span<const ToolButtonDesc> toolBarTable() { return kTools; }
// A parent that is itself a row comes before its children, so the window can be built in one pass
// from top to bottom; "plot" and "row" are not rows but places the builder must know. A count of 0
// means a single control, while Option_Tafel with 3 has the indexes 0 to 2. The visible flag
// speaks for its own row only: Cmd_SmoothExe has true although its panel Frame_Smooth starts
// hidden. Captions of text boxes are their starting text, such as 0.06 in Text_TafelEcMin.
std::span<const ControlDesc> controlTable() { return kControls; }

// Scans the rows in order and compares the key, not the tool tip: "XmYp" finds position 15, but
// its tip "X- Y+" finds nothing. The comparison is case-sensitive and does not trim blanks. The
// result points into the constant table, so callers may keep it but must not delete it.
const ToolButtonDesc* toolButtonForKey(const QString& key)
{
    // The test for a null key keeps separators out. Their keyText() is a null QString, which Qt
    // treats as equal to an empty one, so without the test an empty key would return the separator
    // at position 4.
    for (const ToolButtonDesc& t : kTools)
        if (t.key && t.keyText() == key)
            return &t;
    return nullptr;
}

// Gives the stored position, so 停止 yields 13. Positions start at 1, which leaves 0 free to mean
// that no button has this key; a caller that needs an index into the table must check for 0 before
// subtracting 1.
int toolPosition(const QString& key)
{
    const ToolButtonDesc* t = toolButtonForKey(key);
    return t ? t->position : 0;
}

// Only the signs of the directions count, not their size: (-250, 40) becomes (-1, 1) and gives
// position 15, and (3, -7) becomes (1, -1) and gives 17. The answer is read from the table's Group
// rows, so it follows when they are moved and renumbered.
int quadrantPosition(std::int32_t xDirection, std::int32_t yDirection)
{
    // Each comparison counts as 0 or 1, so 40 gives 1 - 0 = 1, -250 gives 0 - 1 = -1 and 0 gives
    // 0. Nothing is negated, so the smallest 32-bit value cannot overflow.
    auto sign = [](std::int32_t v) { return (v > 0) - (v < 0); };
    const int sx = sign(xDirection), sy = sign(yDirection);
    // A zero direction lies in no quadrant. 0 is not a position in the table, so the caller can
    // tell this case from a real button.
    if (sx == 0 || sy == 0)
        return 0;
    // The style is tested as well because the direction fields of the other rows are just 0
    // fillers; only Group rows carry a real pair, and each of the four sign pairs occurs once.
    for (const ToolButtonDesc& t : kTools)
        if (t.style == ToolStyle::Group && t.xDirection == sx && t.yDirection == sy)
            return t.position;
    // Reached only if the table lacks a Group row for one of the sign pairs.
    return 0;
}

} // namespace kvn::app
