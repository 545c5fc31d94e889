#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A lighting desk on another thread: sends /vemo/pause and /vemo/play in turn, one a second, as OSC
// datagrams to 127.0.0.1:`port`, from its start until Stop().
class Desk {
public:
    using Clock = std::chrono::steady_clock;
    struct Sent {
        Clock::time_point at;
        // The engine calls of which the first to appear in its journal shows the command took effect:
        // a pause pauses or, where the show was paused already, continues; a play plays.
        std::set<std::string> calls;
    };

    explicit Desk(std::uint16_t port);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Ends the sending; returns each command sent, in order.
    std::vector<Sent> Stop();

private:
    void Send();

    const std::uint16_t port_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Sent> sent_;
    std::thread sender_;
};
