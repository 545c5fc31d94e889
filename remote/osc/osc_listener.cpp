/*
 * Writes the words shown when a listen port cannot be used, and keeps one server bound to its
 * port. Listen and Adopt first stop whatever runs, clear the last refusal and record the port that
 * Retry and State read. A held port starts the timer; each tick probes the port with a throwaway
 * socket before building the server through Bind. The timer stops on success or on any refusal
 * other than a held port.
 */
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

std::string RefusalMessage(int port, QAbstractSocket::SocketError refusal, const std::string& systemWords,
                           RefusalSeen seen)
{
    const std::string number = std::to_string(port);
    const bool inManager = seen == RefusalSeen::InOscManager;
    // Outside the manager the text says that remote control is off and points to the OSC Manager;
    // inside it, it names the port instead.
    const std::string off = inManager ? "Port " + number + " cannot be used for remote control: " : "Remote control is off: ";
    const std::string where = inManager ? "" : " in the OSC Manager";
    const std::string words = " (the system says: " + systemWords + ")";
    switch (refusal) {
    case QAbstractSocket::AddressInUseError:
        return inManager ? off + "it is in use by another program. Choose another port, or close the program that "
                                 "holds it."
                         : PortHeldMessage(port);
    case QAbstractSocket::SocketAccessError:
        return off + "this computer keeps port " + number + " for programs with administrator rights" + words
            + ". Choose a port from 1024 to 65535" + where + ".";
    case QAbstractSocket::SocketAddressNotAvailableError:
        return off + "this computer has no network address to listen on" + words
            + ". Check its network settings, then choose the port again" + where + ".";
    case QAbstractSocket::SocketResourceError:
        return off + "the system has no room for another network connection" + words
            + ". Close programs you do not need, then choose the port again" + where + ".";
    default:
        return off + "port " + number + " cannot be used" + words + ". Choose another port" + where + ".";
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
    // Stop signals only if something was listening or waiting; the emit below follows whenever the
    // bind succeeds or the port is held.
    Stop();
    refusal_.clear();
    port_ = port;
    try {
        server_ = bind_(port);
    } catch (const BindError& refused) {
        // Any other refusal reaches the caller with nothing listening, no timer and no recorded
        // refusal.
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
    refusal_.clear();
    port_ = port;
    server_ = std::move(server);
    emit stateChanged();
}

void OscListener::Stop()
{
    // This is read before the reset, so the signal tells whether this call ended listening or
    // waiting.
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
    // Only Retry sets a refusal, after stopping the timer, so a refusal and waiting never hold
    // together.
    if (!refusal_.isEmpty())
        return refusal_;
    if (Waiting())
        return QString::fromStdString(PortHeldMessage(port_));
    return "Remote control is off.";
}

void OscListener::Retry()
{
    {
        // A port still held costs one refused bind and nothing else.
        QUdpSocket probe;
        // The probe is destroyed when this block ends, before bind_ runs, so it cannot hold the
        // port against the real bind.
        if (!probe.bind(QHostAddress::Any, static_cast<quint16>(port_)))
            return;
    }
    try {
        server_ = bind_(port_);
    } catch (const std::exception& failure) {
        // Taken again between the probe and the bind: wait on. Any other refusal ends the retries.
        const auto* refusal = dynamic_cast<const BindError*>(&failure);
        if (refusal != nullptr && refusal->PortInUse())
            return;
        retry_.stop();
        refusal_ = QString::fromStdString(refusal != nullptr
                                              ? RefusalMessage(port_, refusal->Refusal(), refusal->SystemWords())
                                              : std::string("Remote control is off: ") + failure.what());
        emit stateChanged();
        emit refused(refusal_);
        return;
    }
    retry_.stop();
    emit stateChanged();
    emit listeningAgain();
}

} // namespace vemo::osc
