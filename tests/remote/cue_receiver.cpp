/*
 * Collects the UDP datagrams sent to a loopback port. The readyRead signal and each poll of
 * WaitFor both drain the socket into one list, in arrival order. Messages decodes and describes
 * that list on demand.
 */
#include "cue_receiver.h"

#include "osc_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QThread>

namespace vemo::osc::testing {

CueReceiver::CueReceiver()
{
    // Port 0 lets the system choose a free port, which Port() then reports.
    socket_.bind(QHostAddress(QHostAddress::LocalHost), 0);
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { Read(); });
}

void CueReceiver::Read()
{
    while (socket_.hasPendingDatagrams()) {
        datagrams_.append(socket_.receiveDatagram().data());
    }
}

bool CueReceiver::WaitFor(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits in 10 ms steps so the deadline is checked often. Processing events after each step
    // lets queued signals on the test's thread run as well.
    while (datagrams_.size() < count && !deadline.hasExpired()) {
        socket_.waitForReadyRead(10);
        Read();
        QCoreApplication::processEvents();
    }
    return datagrams_.size() >= count;
}

void CueReceiver::Linger(int ms)
{
    // WaitFor never reaches this count, so it runs until its deadline.
    WaitFor(std::numeric_limits<int>::max(), ms);
}

QStringList CueReceiver::Messages() const
{
    QStringList messages;
    for (const QByteArray& datagram : datagrams_) {
        messages << Describe(Parse(datagram));
    }
    return messages;
}

} // namespace vemo::osc::testing
