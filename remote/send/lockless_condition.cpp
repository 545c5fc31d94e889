#include "send/lockless_condition.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace vemo {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) && std::atomic<std::uint32_t>::is_always_lock_free,
              "the system waits on the counter's own word");

std::uint32_t* Word(std::atomic<std::uint32_t>& counter)
{
    return reinterpret_cast<std::uint32_t*>(&counter);
}

// The steady clock counts on CLOCK_MONOTONIC, the clock an absolute futex deadline is read on.
timespec MonotonicDeadline(LocklessCondition::Clock::time_point due)
{
    const auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch());
    if (sinceStart.count() <= 0) {
        return {0, 0};
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceStart);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((sinceStart - seconds).count())};
}

} // namespace

void LocklessCondition::SleepUnlessNotifiedSince(std::uint32_t seen, std::optional<Clock::time_point> due)
{
    timespec deadline{};
    if (due) {
        deadline = MonotonicDeadline(*due);
    }
    // Returns at once when the counter moved on since `seen`, at the deadline, on a notification or on
    // a signal: each is a wake-up the caller checks its condition after.
    ::syscall(SYS_futex, Word(notifications_), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, seen, due ? &deadline : nullptr,
              nullptr, FUTEX_BITSET_MATCH_ANY);
}

void LocklessCondition::notify_one()
{
    notifications_.fetch_add(1);
    ::syscall(SYS_futex, Word(notifications_), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1, nullptr, nullptr, 0);
}

} // namespace vemo
