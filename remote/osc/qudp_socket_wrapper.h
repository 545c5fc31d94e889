#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

struct sockaddr_storage;

namespace vemo::osc {

// Owns one listening UDP socket. It is bound as a QUdpSocket binds (the platform's default bind
// mode; QHostAddress::Any listens on every IPv4 and IPv6 address), then a thread of its own takes
// each datagram off the socket the moment it arrives and hands it to `receive`, on that thread, in
// arrival order. Reading apart from the window's thread keeps the socket's buffer from filling while
// the window draws or the handlers run. Where the system counts the datagrams it dropped for want of
// room in the buffer (Linux), `lost` is told how many it dropped since the last datagram read, on
// the reading thread, before the datagram that follows them, or within a second of the last
// datagram read when none follows.
// A sender as the user reads it: "192.0.2.7:53000", "[2001:db8::7]:53000". A socket that listens on
// IPv6 and IPv4 at once sees an IPv4 sender as a mapped IPv6 address: it is named as the IPv4 one.
std::string SenderName(const sockaddr_storage& address);

class QUdpSocketWrapper {
public:
    // The bytes of one datagram, valid only during the call, and who sent it (SenderName).
    using Receive = std::function<void(const std::uint8_t* data, std::size_t size, const std::string& sender)>;
    using Lost = std::function<void(std::uint64_t count)>;

    explicit QUdpSocketWrapper(Receive receive, Lost lost = {});
    ~QUdpSocketWrapper();
    QUdpSocketWrapper(const QUdpSocketWrapper&) = delete;
    QUdpSocketWrapper& operator=(const QUdpSocketWrapper&) = delete;

    // Binds and starts reading; returns whether the bind succeeded.
    bool bind(const QHostAddress& address, unsigned short port);
    // Stops reading and closes the socket; `receive` is not called once this returns.
    void close();
    QAbstractSocket::SocketError error() const;
    QString errorString() const;
    // The receive buffer the system granted, in bytes (0 before a bind).
    int receiveBufferBytes() const { return receiveBufferBytes_; }
    // Whether the system tells the datagrams it dropped before they were read.
    bool countsLost() const { return countsLost_; }
    // Whether the reading thread runs at a real-time priority.
    bool realTime() const { return realTime_.load(std::memory_order_relaxed); }

    // How long the reading thread waits for the next datagram before it asks the system for the
    // datagrams dropped since the last one read.
    static constexpr int kLostCheckMs = 500;

    // What the socket's receive buffer is asked to hold; the system caps it at net.core.rmem_max.
    static constexpr int kReceiveBufferWanted = 8 * 1024 * 1024;

private:
    void Read();
    // Tells `lost_` of the system's drop count `count` (32 bits, wrapping) since `dropped`.
    void CountLost(std::uint32_t count, std::uint32_t& dropped) const;

    Receive receive_;
    Lost lost_;
    QAbstractSocket::SocketError error_ = QAbstractSocket::UnknownSocketError;
    QString errorString_;
    int socket_ = -1;
    // Written once to end the reading thread; `stopping_` ends it between two datagrams of a flood.
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
    int receiveBufferBytes_ = 0;
    bool countsLost_ = false;
    // Granted at the bind; the reading thread then rests now and then (ReadingBudget).
    std::atomic<bool> realTime_{false};
    std::thread reader_;
};

} // namespace vemo::osc
