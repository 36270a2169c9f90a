// The service windows in the program on the simulated instrument: the version dialog, the
// variable dump and the receive monitor.

#include "core/number_text.h"
#include "link/serial_transport.h"
#include "platform/registry.h"
#include "program_rig.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QThread>

namespace kvn::app::test {
namespace {

QString labelText(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromUtf8(name));
    return l ? l->text() : QStringLiteral("<none>");
}

QString plainText(QWidget& w, const char* name)
{
    auto* t = w.findChild<QPlainTextEdit*>(QString::fromUtf8(name));
    return t ? t->toPlainText() : QStringLiteral("<none>");
}

void typeText(QWidget& w, const char* name, const QString& text)
{
    auto* box = w.findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    box->insert(text);
}

TEST(ProgramVersionDialog, ShowsTheIdentityAndBehindTheCodeTheBoards)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FV"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("软件版本 仪器型号 仪器序列号 版权信息 联系方式"));
        EXPECT_EQ(labelText(d, "lblVersion"), QStringLiteral("版本号：3.10.8"));
        click(d, "GetType");
        EXPECT_EQ(labelText(d, "Label_InstrumentType"), QStringLiteral("仪器型号：KVN7720D"));
        EXPECT_EQ(labelText(d, "Label_INstrumentSerialNum"), QStringLiteral("仪器序列号：2026123107"));
        auto* frame = d.findChild<QGroupBox*>(QStringLiteral("Frame_日期"));
        ASSERT_NE(frame, nullptr);
        for (int i = 2; i <= 5; ++i)
            click(d, "GetType");
        EXPECT_FALSE(frame->isEnabled());
        click(d, "GetType");
        EXPECT_TRUE(frame->isEnabled());
        typeText(d, "Text_日期", QStringLiteral("6083"));
        // Y's date query echoes another command.
        sim::FaultSwitches f;
        f.wrongEchoCommand = 0x3005;
        p.sim.setFaults(f);
        click(d, "cmdOK");
        EXPECT_TRUE(d.isVisible());
        const QString text = plainText(d, "Text_版本信息");
        EXPECT_TRUE(text.startsWith(QStringLiteral("W: 2024-9-11  V3.1.1   12  96h  \n\nY通信错误！\n\n\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("L: 2024-9-")));
        EXPECT_TRUE(text.contains(QStringLiteral("B: 2024-9-"))) << text.toStdString();
        p.sim.setFaults({});
        click(d, "cmdOK");
        EXPECT_FALSE(d.isVisible()) << "the next 退出 closes it";
    });
    EXPECT_TRUE(p.messages.shown.empty()) << p.lastMessage();
}

TEST(ProgramVersionDialog, AnotherCodeRunsNothingAndATimeOutEndsTheQuery)
{
    ProgramRig p;
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        for (int i = 0; i < 6; ++i)
            click(d, "GetType");
        typeText(d, "Text_日期", QStringLiteral("1234"));
        const auto frames = p.sim.framesReceived();
        click(d, "cmdOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(p.sim.framesReceived(), frames) << "nothing sent";
        click(d, "cmdOK");
        EXPECT_FALSE(d.isVisible());
    });
    // Loaded anew: the counter starts again; a silent instrument ends the query.
    p.withModal(QStringLiteral("menu_Ver"), [&](QWidget& d) {
        for (int i = 0; i < 6; ++i)
            click(d, "GetType");
        typeText(d, "Text_日期", QStringLiteral("6083"));
        sim::FaultSwitches f;
        f.noReply = true;
        p.sim.setFaults(f);
        const auto frames = p.sim.framesReceived();
        click(d, "cmdOK");
        EXPECT_EQ(p.sim.framesReceived(), frames + 1) << "the first wait that times out ends it";
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(plainText(d, "Text_版本信息"), QString());
        p.sim.setFaults({});
    });
    ASSERT_FALSE(p.messages.shown.empty());
    EXPECT_TRUE(p.messages.shown.back().text.startsWith(QStringLiteral("电化学工作站仪器未联机！")));
}

TEST(ProgramVersionDialog, TheSystemInformationTool)
{
    ProgramRig p;
    platform::RegistryStore registry(settingsFilePath());
    auto sysInfo = [&p] { p.withModal(QStringLiteral("menu_Ver"), [](QWidget& d) { click(d, "cmdSysInfo"); }); };
    sysInfo();
    ASSERT_EQ(p.messages.shown.size(), 1u);
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("此时系统信息不可用")) << "missing";
    // Stored but not a program.
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("PATH"),
                      p.home.path());
    sysInfo();
    ASSERT_EQ(p.messages.shown.size(), 2u);
    EXPECT_EQ(p.messages.shown.back().text, QStringLiteral("此时系统信息不可用")) << "not startable";
    // A program that leaves a mark.
    const QString mark = p.home.filePath(QStringLiteral("ran"));
    const QString tool = p.home.filePath(QStringLiteral("sysinfo.sh"));
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("MSINFO"), tool);
    sysInfo();
    EXPECT_EQ(p.messages.shown.size(), 2u) << p.lastMessage();
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(mark)) << "the tool ran";
}


QWidget* windowOf(ProgramRig& p, const QString& name) { return p.w.windows.window(name); }

TEST(ProgramVariableDump, ShowsTheRunsValuesAfterACyclicVoltammogram)
{
    ProgramRig p;
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    p.w.runMenuCommand(QStringLiteral("menu_DispV"));
    QWidget* d2 = windowOf(p, QStringLiteral("D2"));
    ASSERT_NE(d2, nullptr);
    EXPECT_TRUE(d2->isVisible());
    EXPECT_EQ(d2->windowTitle(), QStringLiteral("调试2"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "modeless";
    auto* text8 = d2->findChild<QLineEdit*>(QStringLiteral("Text8"));
    ASSERT_NE(text8, nullptr);
    EXPECT_EQ(text8->text(), QStringLiteral("gf_OnError =") + (p.globals.gf_OnError ? "True" : "False"));
    click(*d2, "Cmd_gE");
    click(*d2, "Cmd_gE");
    const QString e = plainText(*d2, "Text1");
    EXPECT_EQ(e.count(QLatin1Char('\n')), 8) << "once: " << e.toStdString();
    EXPECT_TRUE(e.startsWith(QStringLiteral("piEvInit = ") + plainNumberText(gTechnicPara.piEvInit) + "\n"));
    EXPECT_TRUE(e.contains(QStringLiteral("piEvFinal = ") + plainNumberText(gTechnicPara.piEvFinal) + "\n"));
    EXPECT_NE(gTechnicPara.piEvFinal, 0.0f);
    click(*d2, "Cmd_gPeak");
    EXPECT_EQ(plainText(*d2, "Text1"), e) << "gPeak does nothing";
    click(*d2, "Cmd_gWorkX");
    const auto& x = p.exp().work.gWorkX;
    const QString shown = plainText(*d2, "Text1");
    EXPECT_TRUE(shown.startsWith(QStringLiteral("UBound(gWorkX) =%1\n0 %2\n")
                                     .arg(x.size() - 1)
                                     .arg(plainNumberText(x[0]))))
        << shown.left(80).toStdString();
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 65);
    click(*d2, "Cmd_gWorkYY(2)");
    EXPECT_TRUE(plainText(*d2, "Text1").startsWith(QStringLiteral("UBound(gWorkYY, 2) =")));
}

TEST(ProgramReceiveMonitor, FollowsTheLogAndTheReceivedBytesAndHides)
{
    ProgramRig p;
    p.w.runMenuCommand(QStringLiteral("menu_DisplayReceiveData"));
    QWidget* d1 = windowOf(p, QStringLiteral("D1"));
    ASSERT_NE(d1, nullptr);
    EXPECT_TRUE(d1->isVisible());
    EXPECT_EQ(d1->windowTitle(), QStringLiteral("调试"));
    p.runCyclicVoltammogram();
    if (HasFatalFailure())
        return;
    p.w.DisplayLogLine(QStringLiteral("CV done"));
    EXPECT_EQ(plainText(*d1, "Text_log"), QString(p.w.debugLog.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(plainText(*d1, "Text_log").contains(QStringLiteral("CV done")));
    EXPECT_EQ(plainText(*d1, "Text_Rec"), QString()) << "no echo while it is off";
    p.link.state.gf_ShowRxHex = true;
    p.program.identity().ReadTypeSuffix();
    p.link.state.gf_ShowRxHex = false;
    EXPECT_TRUE(plainText(*d1, "Text_Rec").startsWith(QStringLiteral("F7 "))) << plainText(*d1, "Text_Rec").toStdString();
    click(*d1, "Command_Clear");
    EXPECT_EQ(plainText(*d1, "Text_log"), QString());
    EXPECT_EQ(p.w.debugLog.text(), QString());
    EXPECT_FALSE(plainText(*d1, "Text_Rec").isEmpty()) << "the received bytes stay";
    p.w.runMenuCommand(QStringLiteral("menu_CloseReceiveData"));
    EXPECT_FALSE(d1->isVisible());
}

} // namespace
} // namespace kvn::app::test
