#pragma once

#include <chrono>

namespace vemo::osc {

// How long the socket's reading thread may read at real-time priority without sleeping. A flood
// could keep it reading for ever, and a real-time thread that never sleeps takes a core from the
// whole program on a machine that does not throttle real-time threads. After `budget` of reading
// without once finding the socket empty, the thread sleeps for `rest`, keeping its priority, and
// then has another budget: it never takes more than budget / (budget + rest) of a core, whatever
// the machine allows real-time threads.
// It rests at real-time priority rather than at ordinary priority: on a busy machine an ordinary
// thread may wait far longer for a core than the socket's buffer lasts under a flood, and what the
// system then drops may be a desk's command. A rest of a few milliseconds always ends on time, and
// what arrived meanwhile is read within the next budget as long as the flood needs less of a core
// than the thread's share.
// Once it finds the socket empty, a real-time thread lets what follows gather for `gather` before it
// waits for it: woken for every datagram of a flood, it would spend most of its core on the wake-ups
// rather than on the datagrams. A datagram that arrives while nothing did waits not at all; one that
// follows it within `gather` waits at most that long.
// Called on the reading thread only.
class ReadingBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBudget{20};
    static constexpr std::chrono::milliseconds kRest{5};
    static constexpr std::chrono::milliseconds kGather{1};

    ReadingBudget(Clock::duration budget = kBudget, Clock::duration rest = kRest, Clock::duration gather = kGather);

    // A datagram is about to be read at `now`; returns how long to sleep first (zero for not at all).
    // After a sleep the next budget begins with the next read.
    Clock::duration Read(Clock::time_point now);
    // The socket was found empty: the thread waits for the next datagram, and its next read begins a
    // budget afresh. Returns how long to sleep before that wait.
    Clock::duration Emptied();

    // The most of a core the thread takes, in percent.
    static int MostOfACorePercent(Clock::duration budget = kBudget, Clock::duration rest = kRest);

private:
    const Clock::duration budget_;
    const Clock::duration rest_;
    const Clock::duration gather_;
    // Since when the thread reads without having found the socket empty or slept.
    Clock::time_point running_{};
    bool reading_ = false;
};

} // namespace vemo::osc
