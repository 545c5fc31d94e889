#pragma once

#include <chrono>

namespace vemo::osc {

// How long the socket's reading thread may read at real-time priority without sleeping. A flood
// could keep it reading for ever, and a real-time thread that never sleeps takes a core from the
// whole program on a machine that does not throttle real-time threads. After `budget` of reading
// without once finding the socket empty, the thread goes to ordinary priority for `rest`, then is
// granted its real-time priority again; finding the socket empty (it keeps up) grants it at once.
// It is never stopped: only its priority changes. The rest is no longer than the budget: what arrives
// during a rest waits in the socket's buffer, and a thread that cannot drain that backlog within its
// next budget rests again and again, so that under a long flood on a busy machine it would stay behind
// and the system would drop datagrams, a desk's among them, whoever sent them. Called on the reading
// thread only.
class ReadingBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBudget{20};
    static constexpr std::chrono::milliseconds kRest{20};

    enum class Change { None, ToOrdinary, ToRealTime };

    ReadingBudget(Clock::duration budget = kBudget, Clock::duration rest = kRest);

    // A datagram was read at `now`.
    Change Read(Clock::time_point now);
    // The socket was found empty at `now`: the thread waits for the next datagram.
    Change Emptied(Clock::time_point now);

    bool Ordinary() const { return ordinary_; }

private:
    const Clock::duration budget_;
    const Clock::duration rest_;
    // Since when the thread reads without having found the socket empty, or since its rest ended.
    Clock::time_point running_{};
    bool reading_ = false;
    bool ordinary_ = false;
    Clock::time_point restUntil_{};
};

} // namespace vemo::osc
