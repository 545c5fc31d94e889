/*
 * Helpers for OSC tests: a one-line text form of a decoded message, decoding of datagrams and of
 * command text, a free UDP port, and a check of whether SCHED_FIFO scheduling is permitted.
 */
#include "osc_test_support.h"

#include "osc/osc_datagram_builder.h"

#include <QHostAddress>
#include <QStringList>
#include <QUdpSocket>

#include <pthread.h>
#include <sched.h>

#include <thread>

namespace vemo::osc::testing {

QString Describe(const OscMessage& message)
{
    QStringList parts{QString::fromStdString(message.address)};
    for (const auto& argument : message.arguments) {
        // All types other than int32 and float32 fall to the default case and are shown with the
        // s: prefix, through their text form.
        switch (argument->type()) {
        case kOscTypeInt32:
            parts << "i:" + QString::number(argument->toInt32());
            break;
        case kOscTypeFloat32:
            parts << "f:" + QString::fromStdString(argument->toString());
            break;
        default:
            parts << "s:" + QString::fromStdString(argument->toString());
            break;
        }
    }
    return parts.join(' ');
}

OscMessage Parse(const QByteArray& datagram)
{
    // The bytes are viewed as unsigned in place, without being copied.
    return ParseOscMessage(reinterpret_cast<const std::uint8_t*>(datagram.constData()), datagram.size());
}

OscMessage MessageOf(const QString& text)
{
    return Parse(BuildOscDatagram(text));
}

std::uint16_t FreeUdpPort()
{
    QUdpSocket probe;
    // The socket closes when probe leaves scope. The port is then free, but anything may take it
    // before the caller binds it.
    probe.bind(QHostAddress::Any, 0);
    return probe.localPort();
}

bool RealTimeAllowed(int priority)
{
    bool allowed = false;
    // The attempt runs on a thread of its own, so the caller's thread keeps its scheduling whether
    // the call succeeds or not.
    std::thread probe([&allowed, priority] {
        sched_param param{};
        param.sched_priority = priority;
        // pthread_setschedparam returns 0 on success and an error number when it is refused.
        allowed = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
    });
    probe.join();
    return allowed;
}

} // namespace vemo::osc::testing
