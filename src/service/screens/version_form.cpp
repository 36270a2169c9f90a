#include "service/screens/version_form.h"

#include "service/screens/version_texts.h"

namespace kvn::service {

namespace {

struct BoardQueries {
    char letter;
    std::string_view dateVersion;
    std::string_view cpld; // empty: the board's logic version is not asked
};

const BoardQueries kBoards[] = {
    {'W', "wGetYmdVer", "wGetCpldVer"}, {'Y', "yGetYmdVer", ""},
    {'L', "lGetYmdVer", "lGetCpldVer"}, {'F', "fGetYmdVer", "fGetCpldVer"},
    {'A', "aGetYmdVer", "aGetCpldVer"}, {'B', "bGetYmdVer", "bGetCpldVer"},
};

} // namespace

void VersionForm::Form_Load()
{
    // A dialog closed by 退出 is unloaded: every show starts as a new one.
    const VersionHost host = mHost;
    *this = VersionForm(host);
    lblVersion = versionLine(mHost.major, mHost.minor, mHost.revision);
}

void VersionForm::GetType_Click()
{
    labelsVisible = true;
    clicks = (clicks + 1) % 1000;
    if (clicks == 6)
        Frame_日期Enabled = true;
    const QString serial = mHost.readSerialNumber ? mHost.readSerialNumber() : QString();
    Label_INstrumentSerialNum = serialLine(serial);
    const std::int32_t suffix = mHost.readTypeSuffix ? mHost.readTypeSuffix() : 0;
    const QString model = mHost.readModelText ? mHost.readModelText() : QString();
    Label_InstrumentType = modelLine(model, suffix);
}

bool VersionForm::cmdOK_Click()
{
    if (clicks == 6) {
        clicks = 7;
        if (!mHost.accessCode.isEmpty() && Text_日期.left(4) == mHost.accessCode.left(4))
            boardVersionQuery();
        return false;
    }
    Text_版本信息Visible = false;
    return true;
}

void VersionForm::cmdSysInfo_Click()
{
    if (!(mHost.startSystemInfo && mHost.startSystemInfo()) && mHost.inform)
        mHost.inform(kNoSystemInfo);
}

void VersionForm::boardVersionQuery()
{
    Text_版本信息Visible = true;
    Text_版本信息.clear();
    if (!mHost.query)
        return;
    for (const BoardQueries& b : kBoards) {
        const BoardReply date = mHost.query(b.dateVersion);
        if (!date.answered)
            return;
        if (date.echoOk)
            Text_版本信息 += QLatin1Char(b.letter) + QStringLiteral(":") + boardDateVersionText(date.data);
        else
            Text_版本信息 += QLatin1Char(b.letter) + QStringLiteral("通信错误！") + kCrLf;
        if (b.cpld.empty()) {
            Text_版本信息 += kCrLf + kCrLf;
            continue;
        }
        const BoardReply cpld = mHost.query(b.cpld);
        if (!cpld.answered)
            return;
        if (cpld.echoOk)
            Text_版本信息 += cpldByteText(cpld.data[0]);
    }
}

} // namespace kvn::service
