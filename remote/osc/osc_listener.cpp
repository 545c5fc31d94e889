#include "osc/osc_listener.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace vemo::osc {

std::string PortHeldMessage(int port)
{
    return "Remote control is off: port " + std::to_string(port)
        + " is in use by another program. It starts by itself as soon as the port is free; or choose another "
          "port in the OSC Manager.";
}

std::string RefusalMessage(int port, QAbstractSocket::SocketError refusal, const std::string& systemWords)
{
    const std::string off = "Remote control is off: ";
    const std::string number = std::to_string(port);
    const std::string words = " (the system says: " + systemWords + ")";
    switch (refusal) {
    case QAbstractSocket::AddressInUseError:
        return PortHeldMessage(port);
    case QAbstractSocket::SocketAccessError:
        return off + "this computer keeps port " + number + " for programs with administrator rights" + words
            + ". Choose a port from 1024 to 65535 in the OSC Manager.";
    case QAbstractSocket::SocketAddressNotAvailableError:
        return off + "this computer has no network address to listen on" + words
            + ". Check its network settings, then choose the port again in the OSC Manager.";
    case QAbstractSocket::SocketResourceError:
        return off + "the system has no room for another network connection" + words
            + ". Close programs you do not need, then choose the port again in the OSC Manager.";
    default:
        return off + "port " + number + " cannot be used" + words + ". Choose another port in the OSC Manager.";
    }
}

OscListener::OscListener(Bind bind, QObject* parent) : QObject(parent), bind_(std::move(bind))
{
    // Found by this name where the interval is to be shorter (tests).
    retry_.setParent(this);
    retry_.setObjectName("oscListenRetry");
    retry_.setInterval(kRetryInterval);
    connect(&retry_, &QTimer::timeout, this, &OscListener::Retry);
}

OscListener::~OscListener() = default;

bool OscListener::Listen(int port)
{
    Stop();
    port_ = port;
    try {
        server_ = bind_(port);
    } catch (const BindError& refused) {
        if (!refused.PortInUse())
            throw;
        retry_.start();
    }
    emit stateChanged();
    return Listening();
}

void OscListener::Adopt(std::unique_ptr<OscServer> server, int port)
{
    Stop();
    port_ = port;
    server_ = std::move(server);
    emit stateChanged();
}

void OscListener::Stop()
{
    const bool changed = Listening() || Waiting();
    retry_.stop();
    server_.reset();
    if (changed)
        emit stateChanged();
}

QString OscListener::State() const
{
    if (Listening())
        return QString("Remote control is listening on port %1.").arg(port_);
    if (Waiting())
        return QString("Remote control is off: port %1 is in use by another program. It starts by itself as soon "
                       "as the port is free.")
            .arg(port_);
    return "Remote control is off.";
}

void OscListener::Retry()
{
    {
        // A port still held costs one refused bind and nothing else.
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::Any, static_cast<quint16>(port_)))
            return;
    }
    try {
        server_ = bind_(port_);
    } catch (const std::exception& failure) {
        // Taken again between the probe and the bind: wait on. Any other refusal ends the retries.
        const auto* refused = dynamic_cast<const BindError*>(&failure);
        if (refused == nullptr || !refused->PortInUse()) {
            retry_.stop();
            emit stateChanged();
        }
        return;
    }
    retry_.stop();
    emit stateChanged();
    emit listeningAgain();
}

} // namespace vemo::osc
