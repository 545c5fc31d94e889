#include "osc/qudp_socket_wrapper.h"

#include <QUdpSocket>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vemo::osc {

namespace {

// Larger than any UDP payload (65,507 bytes over IPv4, 65,527 over IPv6).
constexpr std::size_t kLargestDatagram = 65536;

} // namespace

QUdpSocketWrapper::QUdpSocketWrapper(Receive receive, Lost lost)
    : receive_(std::move(receive)), lost_(std::move(lost))
{
}

QUdpSocketWrapper::~QUdpSocketWrapper()
{
    close();
}

bool QUdpSocketWrapper::bind(const QHostAddress& address, unsigned short port)
{
    close();
    QUdpSocket socket;
    if (!socket.bind(address, port)) {
        error_ = socket.error();
        errorString_ = socket.errorString();
        return false;
    }
    // The reading thread takes the socket over: a second descriptor keeps the port bound once Qt's
    // socket is closed, which happens before any event loop could read from it.
    const int descriptor = ::fcntl(static_cast<int>(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    socket.close();
    const int wake = descriptor < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        error_ = QAbstractSocket::SocketResourceError;
        errorString_ = QString::fromLocal8Bit(std::strerror(errno));
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    // Room for a burst while the reading thread waits for a core; the system may grant less.
    const int wanted = kReceiveBufferWanted;
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    socklen_t length = sizeof receiveBufferBytes_;
    ::getsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes_, &length);
    // Each datagram then carries the count of datagrams the socket dropped so far; without it the
    // drops are not said at all rather than said wrong.
    const int on = 1;
    countsLost_ = ::setsockopt(descriptor, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on) == 0;
    socket_ = descriptor;
    wake_ = wake;
    stopping_.store(false, std::memory_order_relaxed);
    reader_ = std::thread([this] { Read(); });
    ::pthread_setname_np(reader_.native_handle(), "osc-receive");
    // On a busy machine an ordinary thread may wait longer for a core than the buffer lasts under a
    // flood, and what the system then drops may be a real command. Where the system allows it, the
    // reader goes before ordinary threads, at the lowest real-time priority (below the cue sender's):
    // it only reads and sorts, and sleeps while nothing arrives. Elsewhere it reads as an ordinary one.
    sched_param priority{};
    priority.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
    realTime_ = ::pthread_setschedparam(reader_.native_handle(), SCHED_FIFO, &priority) == 0;
    return true;
}

void QUdpSocketWrapper::close()
{
    if (reader_.joinable()) {
        stopping_.store(true, std::memory_order_relaxed);
        const std::uint64_t one = 1;
        // An eventfd write of 1 cannot fail short of an overflow, which a single write never reaches.
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        reader_.join();
    }
    for (int* descriptor : {&socket_, &wake_}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

QAbstractSocket::SocketError QUdpSocketWrapper::error() const
{
    return error_;
}

QString QUdpSocketWrapper::errorString() const
{
    return errorString_;
}

void QUdpSocketWrapper::Read()
{
    std::vector<std::uint8_t> buffer(kLargestDatagram);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t))];
    // The system's count (32 bits, wrapping) as the last datagram read carried it.
    std::uint32_t dropped = 0;
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        // Every datagram waiting is taken at once; between two of them the thread looks whether it
        // is to end, so that a flood cannot hold close() up.
        for (;;) {
            iovec data{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t size = ::recvmsg(socket_, &message, MSG_DONTWAIT);
            if (size < 0) {
                if (errno == EINTR)
                    continue;
                // Nothing more waits, or a socket error, which a read clears: wait for the next
                // datagram rather than spin here.
                break;
            }
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SO_RXQ_OVFL)
                    continue;
                std::uint32_t count = 0;
                std::memcpy(&count, CMSG_DATA(header), sizeof count);
                if (count != dropped && lost_)
                    lost_(static_cast<std::uint32_t>(count - dropped));
                dropped = count;
            }
            receive_(buffer.data(), static_cast<std::size_t>(size));
            if (stopping_.load(std::memory_order_relaxed))
                return;
        }
    }
}

} // namespace vemo::osc
