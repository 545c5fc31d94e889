#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// What a thread that sleeps until a deadline asks of the system so that it wakes on time. Each part
// can be left out (to measure what it brings).
struct WakeRequest {
    bool timerSlack = true; // timer slack of 1 ns
    bool realTime = true;   // SCHED_FIFO at kRealTimePriority
    bool shortSlice = true; // without SCHED_FIFO: a time slice of kShortSliceNs under the default policy
};

// How a thread is scheduled, as the kernel reports it.
struct WakeGrant {
    int policy = 0;               // SCHED_OTHER, SCHED_FIFO, ...
    int priority = 0;             // the real-time priority, 0 under the default policy
    std::uint64_t timerSlackNs = 0;
    std::uint64_t sliceNs = 0;    // the time slice under the default policy; 0 where the kernel has none

    bool RealTime() const;
    bool ShortSlice() const;
    // One line for standard error, without its line end, e.g. "OSC cue sender: real-time priority
    // 10 (SCHED_FIFO), timer slack 0 ns".
    std::string Describe() const;

    bool operator==(const WakeGrant&) const = default;
};

inline constexpr int kRealTimePriority = 10;
inline constexpr std::uint64_t kShortSliceNs = 100'000;

// Asks the system, for the calling thread only, for what `request` names, and returns what the thread
// has afterwards. Whatever the system refuses is left as it was, without a word: an ordinary user gets
// SCHED_FIFO only with an rtprio limit, and kernels before 6.12 keep no time slice. Never spins.
WakeGrant RequestTimelyWakeups(const WakeRequest& request);

// How the calling thread is scheduled now.
WakeGrant ThisThreadsScheduling();

} // namespace vemo
