#pragma once

#include <chrono>
#include <cstddef>
#include <limits>

namespace vemo::osc {

// How long the socket's reading thread may read at real-time priority without sleeping. A flood
// could keep it reading for ever, and a real-time thread that never sleeps takes a core from the
// whole program on a machine that does not throttle real-time threads. After `budget` of reading
// without once finding the socket empty, the thread goes to ordinary priority for `rest`, then is
// granted its real-time priority again; finding the socket empty (it keeps up) grants it at once.
// It is never stopped: only its priority changes.
// A thread that reads without a pause is not always one that cannot keep up: after a moment without
// a core (a busy machine, the system's own limit on real-time threads) a backlog waits in the socket,
// and at ordinary priority it would fall further behind until the system drops datagrams, a desk's
// among them, whoever sent them. So a budget in which less came to wait in the socket than at its
// start (the thread catches up) is followed by another; only one in which the backlog did not shrink
// ends in a rest. The rest is no longer than the budget, so that what arrives meanwhile is drained
// within the next. Called on the reading thread only.
class ReadingBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBudget{20};
    static constexpr std::chrono::milliseconds kRest{20};

    enum class Change { None, ToOrdinary, ToRealTime };

    ReadingBudget(Clock::duration budget = kBudget, Clock::duration rest = kRest);

    // A datagram was read at `now`; `waiting()` tells how many bytes wait in the socket, and is asked
    // only when a budget is used up.
    template <typename Waiting>
    Change Read(Clock::time_point now, const Waiting& waiting)
    {
        const Change change = Read(now);
        if (change != Change::ToOrdinary)
            return change;
        const std::size_t bytes = waiting();
        if (bytes < waitingAtStart_) {
            // It catches up: another budget.
            ordinary_ = false;
            running_ = now;
            waitingAtStart_ = bytes;
            return Change::None;
        }
        // After the rest, the next budget is judged against what waited as it began.
        waitingAtStart_ = bytes;
        return change;
    }
    // The socket was found empty at `now`: the thread waits for the next datagram.
    Change Emptied(Clock::time_point now);

    bool Ordinary() const { return ordinary_; }

private:
    Change Read(Clock::time_point now);

    const Clock::duration budget_;
    const Clock::duration rest_;
    // Since when the thread reads without having found the socket empty, or since its rest ended.
    Clock::time_point running_{};
    bool reading_ = false;
    bool ordinary_ = false;
    Clock::time_point restUntil_{};
    // What waited in the socket when the budget running now began (or the rest before it); unknown
    // (the most) at the first budget of a spell of reading.
    std::size_t waitingAtStart_ = std::numeric_limits<std::size_t>::max();
};

} // namespace vemo::osc
