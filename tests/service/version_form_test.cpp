// The version dialog's texts and its click counter, the access code and the board query
// against a scripted instrument.

#include "service/screens/version_form.h"
#include "service/screens/version_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kvn::service {
namespace {

TEST(VersionTexts, LinesAsTheDialogShowsThem)
{
    EXPECT_EQ(versionLine(3, 10, 8), QStringLiteral("版本号：3.10.8"));
    EXPECT_EQ(serialLine(QStringLiteral("2026123107")), QStringLiteral("仪器序列号：2026123107"));
    struct Case {
        std::int32_t suffix;
        const char16_t* expected;
    };
    // Of the suffixes tried, 0 and 15 leave the model bare, while 16 and 25 are appended after a
    // dash.
    for (const Case& c : {Case{0, u"仪器型号：KVN7720D"}, Case{15, u"仪器型号：KVN7720D"},
                          Case{16, u"仪器型号：KVN7720D-16"}, Case{25, u"仪器型号：KVN7720D-25"}})
        EXPECT_EQ(modelLine(QStringLiteral("7720D"), c.suffix), QString::fromUtf16(c.expected)) << c.suffix;
    // The first two bytes join to the year, 20 and 19 to 2019; month and day get no leading zero,
    // three bytes form the version and the eighth stands alone.
    EXPECT_EQ(boardDateVersionText({20, 19, 8, 7, 1, 2, 3, 5}), QStringLiteral(" 2019-8-7  V1.2.3   5"));
    EXPECT_EQ(boardDateVersionText({20, 24, 9, 11, 3, 1, 1, 12}), QStringLiteral(" 2024-9-11  V3.1.1   12"));
    EXPECT_EQ(cpldByteText(0x96), QStringLiteral("  96h  \r\n\r\n"));
    EXPECT_EQ(cpldByteText(0x05), QStringLiteral("  5h  \r\n\r\n")) << "no leading zero";
}

// An instrument whose replies are scripted by command name.
struct Scripted {
    std::vector<std::string> sent;
    // A command absent here gets the default reply built in query, so a test lists only the
    // replies that should differ.
    std::map<std::string, BoardReply> replies;
    int started = 0;
    bool startWorks = true;
    std::vector<QString> messages;

    // The callbacks capture this, so the Scripted must outlive the forms built on its host.
    VersionHost host()
    {
        VersionHost h;
        h.major = 3;
        h.minor = 10;
        h.revision = 8;
        h.readSerialNumber = [] { return QStringLiteral("2026123107"); };
        h.readTypeSuffix = [] { return 16; };
        h.readModelText = [] { return QStringLiteral("7720D"); };
        h.query = [this](std::string_view c) {
            // Logged before the reply is looked up, so a query that fails still shows in the
            // order.
            sent.emplace_back(c);
            auto it = replies.find(std::string(c));
            if (it != replies.end())
                return it->second;
            // The first flag is false when no reply came, the second when the reply had a wrong
            // echo. The data shows as 2024-9-11 V3.1.1 12; for a Cpld command the first byte
            // becomes 0xA3 and shows as A3h.
            BoardReply r{true, true, {20, 24, 9, 11, 3, 1, 1, 12}};
            r.data[0] = c.find("Cpld") != std::string_view::npos ? 0xA3 : 20;
            return r;
        };
        h.startSystemInfo = [this] {
            ++started;
            return startWorks;
        };
        h.inform = [this](const QString& t) { messages.push_back(t); };
        return h;
    }
};

void clickGetType(VersionForm& f, int times)
{
    for (int i = 0; i < times; ++i)
        f.GetType_Click();
}

// The labels stay hidden until the first click, and the date frame opens on the sixth, reached
// here as 1 + 4 + 1.
TEST(VersionForm, LoadAndGetTypeShowTheIdentity)
{
    Scripted s;
    VersionForm f(s.host());
    f.Form_Load();
    EXPECT_EQ(f.lblVersion, QStringLiteral("版本号：3.10.8"));
    EXPECT_FALSE(f.labelsVisible);
    EXPECT_EQ(f.Text_日期, QStringLiteral("2019-08-08"));
    clickGetType(f, 1);
    EXPECT_TRUE(f.labelsVisible);
    EXPECT_EQ(f.Label_INstrumentSerialNum, QStringLiteral("仪器序列号：2026123107"));
    EXPECT_EQ(f.Label_InstrumentType, QStringLiteral("仪器型号：KVN7720D-16"));
    clickGetType(f, 4);
    EXPECT_FALSE(f.Frame_日期Enabled) << "five clicks";
    clickGetType(f, 1);
    EXPECT_TRUE(f.Frame_日期Enabled) << "the sixth click";
    EXPECT_TRUE(s.sent.empty()) << "no board query without the code";
}

// The counter must stand at six and the date text must begin with the code. cmdOK_Click then
// queries the boards, returns false to keep the dialog open and leaves the counter at seven, so
// the next call takes the closing path and hides the text.
TEST(VersionForm, TheAccessCodeRunsTheBoardQueryAndTheDialogStaysOpen)
{
    Scripted s;
    VersionForm f(s.host());
    f.Form_Load();
    clickGetType(f, 6);
    f.Text_日期 = QStringLiteral("6083-01-01");
    EXPECT_FALSE(f.cmdOK_Click());
    // W, L, F, A and B are asked for date and version and then for their Cpld byte; Y is asked
    // only for the first, so its line has no h value.
    const std::vector<std::string> order = {"wGetYmdVer", "wGetCpldVer", "yGetYmdVer", "lGetYmdVer",
                                            "lGetCpldVer", "fGetYmdVer", "fGetCpldVer", "aGetYmdVer",
                                            "aGetCpldVer", "bGetYmdVer", "bGetCpldVer"};
    EXPECT_EQ(s.sent, order);
    EXPECT_TRUE(f.Text_版本信息Visible);
    const QString w = QStringLiteral("W: 2024-9-11  V3.1.1   12  A3h  \r\n\r\n");
    const QString y = QStringLiteral("Y: 2024-9-11  V3.1.1   12\r\n\r\n");
    EXPECT_TRUE(f.Text_版本信息.startsWith(w + y)) << f.Text_版本信息.toStdString();
    EXPECT_TRUE(f.Text_版本信息.endsWith(QStringLiteral("B: 2024-9-11  V3.1.1   12  A3h  \r\n\r\n")));
    EXPECT_EQ(f.clicks, 7);
    EXPECT_TRUE(f.cmdOK_Click()) << "the next 退出 closes it";
    EXPECT_FALSE(f.Text_版本信息Visible);
}

// A wrong echo does not stop the query. On Y's date reply an error text replaces the board's line;
// on L's Cpld reply nothing is added, not even the line break, so the F text follows directly. A
// missing reply ends the query and keeps the text gathered so far.
TEST(VersionForm, WrongEchoesAndATimeOut)
{
    Scripted s;
    s.replies["yGetYmdVer"] = BoardReply{true, false, {}};
    s.replies["lGetCpldVer"] = BoardReply{true, false, {}};
    s.replies["aGetYmdVer"] = BoardReply{false, false, {}};
    VersionForm f(s.host());
    f.Form_Load();
    clickGetType(f, 6);
    f.Text_日期 = QStringLiteral("6083");
    EXPECT_FALSE(f.cmdOK_Click());
    EXPECT_EQ(f.Text_版本信息, QStringLiteral("W: 2024-9-11  V3.1.1   12  A3h  \r\n\r\n"
                                          "Y通信错误！\r\n\r\n\r\n"
                                          "L: 2024-9-11  V3.1.1   12"
                                          "F: 2024-9-11  V3.1.1   12  A3h  \r\n\r\n"));
    EXPECT_EQ(s.sent.back(), "aGetYmdVer") << "the time-out ends the query";
}

// At six clicks a wrong or shortened code keeps the dialog open and queries nothing. At 0, 5 or 7
// clicks even the right code is ignored and the dialog closes.
TEST(VersionForm, AnotherCodeOrCounterRunsNothing)
{
    struct Case {
        int clicks;
        const char* date;
        bool closes;
    };
    for (const Case& c : {Case{6, "2019-08-08", false}, Case{6, "608", false}, Case{5, "6083", true},
                          Case{7, "6083", true}, Case{0, "6083", true}}) {
        Scripted s;
        VersionForm f(s.host());
        f.Form_Load();
        clickGetType(f, c.clicks);
        f.Text_日期 = QString::fromLatin1(c.date);
        EXPECT_EQ(f.cmdOK_Click(), c.closes) << c.clicks << " " << c.date;
        EXPECT_TRUE(s.sent.empty()) << c.clicks << " " << c.date;
    }
}

TEST(VersionForm, TheAccessCodeIsTheSetting)
{
    Scripted s;
    VersionHost h = s.host();
    h.accessCode = QStringLiteral("4711");
    VersionForm f(h);
    f.Form_Load();
    clickGetType(f, 6);
    f.Text_日期 = QStringLiteral("6083");
    f.cmdOK_Click();
    EXPECT_TRUE(s.sent.empty()) << "the default no longer opens it";
    // Loading again restarts the click counter, so the six clicks below bring it to six once more.
    f.Form_Load();
    clickGetType(f, 6);
    f.Text_日期 = QStringLiteral("4711-1-1");
    f.cmdOK_Click();
    EXPECT_EQ(s.sent.size(), 11u);
}

// startSystemInfo tells by its return value whether the program started; the message appears only
// after false.
TEST(VersionForm, SystemInformationMissingOrNotStartedSaysSo)
{
    Scripted s;
    VersionForm f(s.host());
    f.cmdSysInfo_Click();
    EXPECT_EQ(s.started, 1);
    EXPECT_TRUE(s.messages.empty());
    s.startWorks = false;
    f.cmdSysInfo_Click();
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0], QStringLiteral("此时系统信息不可用"));
}

} // namespace
} // namespace kvn::service
