#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace vemo {

// A condition variable that takes no lock of its own, for a thread that waits at real-time priority
// on a PriorityInheritingMutex. std::condition_variable needs a plain std::mutex; the system's
// condition variable and std::condition_variable_any each guard their waiters with a plain lock of
// their own, which a notifying thread holds for a moment: an ordinary notifier preempted there keeps
// the real-time waiter waiting for as long as the machine's other work runs. Here a notification is a
// counter's step and a wake-up from the system, and a timed wait sleeps until its deadline on the
// steady clock exactly as std::condition_variable::wait_until does.
//
// A waiter may wake without a notification: it checks its condition under the lock again, as with
// any condition variable.
class LocklessCondition {
public:
    using Clock = std::chrono::steady_clock;

    LocklessCondition() = default;
    LocklessCondition(const LocklessCondition&) = delete;
    LocklessCondition& operator=(const LocklessCondition&) = delete;

    // With `lock` held: lets go of it, sleeps until notified (or until `due`), and takes it again.
    // A notification given after the lock was taken and before the sleep began ends the sleep at once.
    template <typename Lock>
    void wait(Lock& lock)
    {
        Sleep(lock, std::nullopt);
    }
    template <typename Lock>
    void wait_until(Lock& lock, Clock::time_point due)
    {
        Sleep(lock, due);
    }

    // Any thread, with or without the lock: wakes the waiter, if one sleeps.
    void notify_one();

private:
    template <typename Lock>
    void Sleep(Lock& lock, std::optional<Clock::time_point> due)
    {
        const std::uint32_t seen = notifications_.load();
        lock.unlock();
        SleepUnlessNotifiedSince(seen, due);
        lock.lock();
    }
    void SleepUnlessNotifiedSince(std::uint32_t seen, std::optional<Clock::time_point> due);

    std::atomic<std::uint32_t> notifications_ = 0;
};

} // namespace vemo
