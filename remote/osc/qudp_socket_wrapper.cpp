#include "osc/qudp_socket_wrapper.h"

#include "osc/reading_budget.h"

#include <QUdpSocket>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <array>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

namespace vemo::osc {

namespace {

// Larger than any UDP payload (65,507 bytes over IPv4, 65,527 over IPv6).
constexpr std::size_t kLargestDatagram = 65536;
// The datagrams taken with one call to the system: a megabyte of slots.
constexpr std::size_t kBatch = 16;

// Gives the reading thread the lowest real-time priority (below the cue sender's).
bool SetRealTime(pthread_t thread)
{
    sched_param priority{};
    priority.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
    return ::pthread_setschedparam(thread, SCHED_FIFO, &priority) == 0;
}

void SayGrant(bool realTime)
{
    static std::once_flag said;
    std::call_once(said, [realTime] {
        const auto ms = [](auto duration) { return std::to_string(duration.count()) + " ms"; };
        std::cerr << "OSC receiving thread: "
                  << (realTime ? "real-time priority " + std::to_string(::sched_get_priority_min(SCHED_FIFO))
                              + " (SCHED_FIFO); sleeps " + ms(ReadingBudget::kRest) + " after "
                              + ms(ReadingBudget::kBudget) + " of reading without a pause, at most "
                              + std::to_string(ReadingBudget::MostOfACorePercent()) + "% of a core; gathers "
                              + ms(ReadingBudget::kGather) + " after finding the socket empty"
                               : std::string("no real-time priority (an rtprio limit grants it), default time slice"))
                  << '\n'
                  << std::flush;
    });
}

} // namespace

std::string SenderName(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        return std::string(text) + ':' + std::to_string(ntohs(v4.sin_port));
    }
    if (address.ss_family != AF_INET6)
        return "an unknown sender";
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    const std::string port = std::to_string(ntohs(v6.sin6_port));
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
        ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        return std::string(text) + ':' + port;
    }
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    return '[' + std::string(text) + "]:" + port;
}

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
    // However long a flood lasts, it takes at most part of a core: see ReadingBudget.
    realTime_ = SetRealTime(reader_.native_handle());
    SayGrant(realTime_);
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
    // Up to kBatch datagrams are taken with one call to the system, each into a slot of its own that
    // holds the largest: under a flood the calls, not the datagrams, cost the thread most of its time.
    std::vector<std::uint8_t> buffer(kBatch * kLargestDatagram);
    std::array<iovec, kBatch> data{};
    std::array<sockaddr_storage, kBatch> from{};
    struct alignas(cmsghdr) Control {
        char bytes[CMSG_SPACE(sizeof(std::uint32_t))];
    };
    std::array<Control, kBatch> control{};
    std::array<mmsghdr, kBatch> messages{};
    // The system's count (32 bits, wrapping) as last told.
    std::uint32_t dropped = 0;
    // Datagrams were read since the count was last asked for: the system may have dropped some after them.
    bool readSinceAsked = false;
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    ReadingBudget budget;
    for (;;) {
        const int ready = ::poll(watched, 2, readSinceAsked && countsLost_ ? kLostCheckMs : -1);
        if (ready < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        if (ready == 0) {
            // Quiet since the last datagram: what the system dropped is said now rather than with
            // a datagram that may never come.
            std::uint32_t memory[SK_MEMINFO_VARS] = {};
            socklen_t length = sizeof memory;
            if (::getsockopt(socket_, SOL_SOCKET, SO_MEMINFO, memory, &length) == 0
                && length > SK_MEMINFO_DROPS * sizeof(std::uint32_t))
                CountLost(memory[SK_MEMINFO_DROPS], dropped);
            readSinceAsked = false;
            continue;
        }
        // Every datagram waiting is taken at once; between two of them the thread looks whether it
        // is to end, so that a flood cannot hold close() up.
        for (;;) {
            // Only a real-time thread rests or gathers: an ordinary one shares its core by the
            // scheduler's rules, and a backlog gathers while it waits for one.
            if (realTime_.load(std::memory_order_relaxed)) {
                const ReadingBudget::Clock::duration rest = budget.Read(ReadingBudget::Clock::now());
                if (rest > ReadingBudget::Clock::duration::zero())
                    std::this_thread::sleep_for(rest);
            }
            for (std::size_t i = 0; i < kBatch; ++i) {
                data[i] = {buffer.data() + i * kLargestDatagram, kLargestDatagram};
                msghdr& message = messages[i].msg_hdr;
                message = {};
                message.msg_name = &from[i];
                message.msg_namelen = sizeof from[i];
                message.msg_iov = &data[i];
                message.msg_iovlen = 1;
                message.msg_control = control[i].bytes;
                message.msg_controllen = sizeof control[i].bytes;
            }
            const int count = ::recvmmsg(socket_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
            if (count <= 0) {
                if (count < 0 && errno == EINTR)
                    continue;
                // Nothing more waits, or a socket error, which a read clears: wait for the next
                // datagram rather than spin here.
                const ReadingBudget::Clock::duration gather = budget.Emptied();
                if (realTime_.load(std::memory_order_relaxed))
                    std::this_thread::sleep_for(gather);
                break;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
                readSinceAsked = true;
                msghdr& message = messages[i].msg_hdr;
                for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                     header = CMSG_NXTHDR(&message, header)) {
                    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SO_RXQ_OVFL)
                        continue;
                    std::uint32_t lost = 0;
                    std::memcpy(&lost, CMSG_DATA(header), sizeof lost);
                    CountLost(lost, dropped);
                }
                receive_(static_cast<const std::uint8_t*>(data[i].iov_base), messages[i].msg_len, SenderName(from[i]));
                if (stopping_.load(std::memory_order_relaxed))
                    return;
            }
        }
    }
}

void QUdpSocketWrapper::CountLost(std::uint32_t count, std::uint32_t& dropped) const
{
    if (count != dropped && lost_)
        lost_(static_cast<std::uint32_t>(count - dropped));
    dropped = count;
}

} // namespace vemo::osc
