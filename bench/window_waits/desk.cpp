/*
 * Sends desk commands from a thread of its own that starts at construction. Command i goes at
 * start plus i seconds, so the first, a pause, goes at once, and even ones pause while odd ones
 * play. Each sending time and its expected journal calls are stored under the mutex until Stop
 * joins the thread and returns a copy.
 */
#include "desk.h"

#include <osc/osc_datagram_builder.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// sender_ is declared last, so the thread starts only after the port, flag, mutex and vector are
// built.
Desk::Desk(std::uint16_t port) : port_(port), sender_([this] { Send(); }) {}

Desk::~Desk()
{
    Stop();
}

std::vector<Desk::Sent> Desk::Stop()
{
    stopping_ = true;
    if (sender_.joinable())
        sender_.join();
    const std::lock_guard lock(mutex_);
    return sent_;
}

void Desk::Send()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto start = Clock::now();
    for (int i = 0; !stopping_; ++i) {
        const auto next = start + std::chrono::seconds(i);
        // Sleeping in 10 ms slices lets Stop end the wait within about that; targets count from
        // `start`, so lateness does not add up.
        while (!stopping_ && Clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopping_)
            break;
        const bool pause = i % 2 == 0;
        const QByteArray datagram = vemo::osc::BuildOscDatagram(pause ? "/vemo/pause" : "/vemo/play");
        const Clock::time_point at = Clock::now();
        ::sendto(socket, datagram.constData(), static_cast<std::size_t>(datagram.size()), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
        const std::lock_guard lock(mutex_);
        sent_.push_back({at, pause ? std::set<std::string>{"Pause", "Continue"} : std::set<std::string>{"Play"}});
    }
    ::close(socket);
}
