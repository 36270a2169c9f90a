#include "app/settings/serial_port_settings.h"

#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/comm_port.h"
#include "link/link.h"
#include "link/serial_transport.h"

namespace kvn::app {

bool SerialPortEnumerator::probe(std::int16_t n)
{
    if (resolveCommPort(n).isEmpty())
        return false;
    SerialTransport port;
    if (port.setCommPort(n) != 0)
        return false;
    const bool opened = port.open();
    port.close();
    return opened;
}

SerialPortSettings::SerialPortSettings(Link& link, boards::Boards& boards, PortEnumerator& ports,
                                       std::int16_t& gCommPort)
    : mLink(link), mBoards(boards), mPorts(ports), mCommPort(gCommPort)
{
}

void SerialPortSettings::setControlPort(std::int16_t n)
{
    // A transport without port numbers (the simulated instrument in process) has only
    // the one port.
    if (auto* numbered = dynamic_cast<CommPort*>(&mLink.port()))
        numbered->setCommPort(n);
}

void SerialPortSettings::selectPort(std::int16_t n)
{
    if (n >= 1 && n <= kPortCount)
        selected = n;
}

void SerialPortSettings::Form_Activate()
{
    // The instrument's own port is closed first, or its device would count as busy.
    mLink.port().close();
    for (std::int16_t n = kPortCount; n >= 1; --n)
        Option_COM_Enabled[static_cast<std::size_t>(n)] = mPorts.probe(n);
    setControlPort(mCommPort);
    selectPort(mCommPort);
    mLink.port().open();
}

void SerialPortSettings::Com_Enter_Click()
{
    mCommPort = selected;
    mLink.port().close();
    setControlPort(mCommPort);
    mLink.port().open(); // a port that does not open stays closed, without a message
}

void SerialPortSettings::Cmd_Test_Click()
{
    mCommPort = selected;
    mLink.port().close();
    setControlPort(mCommPort);
    if (!mLink.OpenCommPort())
        return;
    mLink.SendRunState(0);
    mLink.WaitTicks(2);
    mBoards.SendWHellow();
    const std::int32_t sent = mLink.state.gCmdNumber;
    if (!mLink.WaitReply())
        return;
    if (mLink.state.gReplyNumber == sent)
        UserMessages::current().inform(QStringLiteral("恭喜您！通信正常，测试通过。"),
                                       QStringLiteral("联机测试"), MsgIcon::Information);
    else
        UserMessages::current().inform(QStringLiteral("软件版本有误！"), QString(), MsgIcon::None);
}

} // namespace kvn::app
