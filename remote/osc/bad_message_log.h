#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

namespace vemo::osc {

// Counts the received OSC messages that could not be used and says so on a stream at most once per
// interval, so that a flood of them neither buries the log nor costs the receiving threads their
// time: the first after a quiet interval is written at once with its reason; those that follow
// within the interval make one line with their count and the last reason once it is over. Any thread.
class BadMessageLog {
public:
    using Clock = std::chrono::steady_clock;
    // Asks for Flush to be called after `delay`: called on the thread of Add, without the lock held,
    // once for each line that is owed.
    using Schedule = std::function<void(Clock::duration delay)>;

    BadMessageLog(std::ostream& out, Clock::duration interval, Schedule schedule);

    void Add(const std::string& reason, Clock::time_point now = Clock::now());
    // Writes the line owed for the messages counted since the last line, once the interval is over.
    void Flush(Clock::time_point now = Clock::now());
    // Writes the line owed now, interval or not: the log is about to go.
    void FlushAll();
    // Every message counted since this log was made.
    std::uint64_t Total() const;

private:
    // With the lock held.
    void WriteOwed(Clock::time_point now);

    std::ostream& out_;
    const Clock::duration interval_;
    Schedule schedule_;
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> lastLine_;
    std::uint64_t owed_ = 0;
    std::uint64_t total_ = 0;
    std::string lastReason_;
};

} // namespace vemo::osc
