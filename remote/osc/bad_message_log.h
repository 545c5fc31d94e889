#pragma once

#include "osc/priority_inheriting_mutex.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vemo::osc {

// Counts the received OSC messages that could not be used and says so on a stream at most once per
// interval, so that a flood of them neither buries the log nor costs the receiving threads their
// time: the first after a quiet interval is written with its reason by the next Flush, asked for at
// once; those that follow within the interval make one line with their count and the last reason
// once it is over. No line is written by the thread that adds or counts: a stream is shared with
// other threads under a lock of its own, and its reader may be slow. Messages
// that were received and not handled for another reason (a level change replaced by a later one,
// a message dropped while too many waited, datagrams the system dropped before they were read) are
// tallied and said in that line, an interval after the first of them at most. Any thread.
class BadMessageLog {
public:
    using Clock = std::chrono::steady_clock;
    // Asks for Flush to be called after `delay` (zero: as soon as may be, whatever was asked
    // before): called on the thread of Add or Count, without the lock held, once for each line that
    // is owed.
    using Schedule = std::function<void(Clock::duration delay)>;

    enum class Tally {
        // A level change (volume, fadeto) that a later one of the same address replaced unhandled.
        Replaced,
        // A message dropped because too many waited to be handled.
        Dropped,
        // A datagram the system dropped before the program read it.
        Lost,
    };

    BadMessageLog(std::ostream& out, Clock::duration interval, Schedule schedule);

    void Add(const std::string& reason, Clock::time_point now = Clock::now());
    void Count(Tally tally, std::uint64_t count = 1, Clock::time_point now = Clock::now());
    // Counts one message of `sender` dropped while too many waited; the line names the senders.
    void CountDropped(const std::string& sender, Clock::time_point now = Clock::now());
    // Writes the first message's line if it waits, and the line owed for the messages counted since
    // the last line once the interval is over.
    void Flush(Clock::time_point now = Clock::now());
    // Writes the line owed now, interval or not: the log is about to go.
    void FlushAll();
    // Every message added since this log was made.
    std::uint64_t Total() const;
    // Every message of one tally since this log was made.
    std::uint64_t Total(Tally tally) const;

private:
    static constexpr std::size_t kTallies = 3;
    // The senders a line names; the drops of any further one are counted among the others.
    static constexpr std::size_t kNamedSenders = 4;

    // With the lock held: whether a line of counts is owed.
    bool Owed() const;
    // The line owed, the counts it says then cleared.
    std::string TakeOwed(Clock::time_point now);
    // ", from <sender> (N), ..." for the drops owed, or nothing when no sender was named.
    std::string DroppedBy() const;
    // Without the lock, which the reading thread takes for every message counted: it is not to wait
    // while a line goes out to a slow reader. Lines written by two threads at once may swap places.
    void Write(const std::vector<std::string>& lines);

    std::ostream& out_;
    const Clock::duration interval_;
    Schedule schedule_;
    mutable PriorityInheritingMutex mutex_;
    // Taken only to write a line out.
    PriorityInheritingMutex writing_;
    std::optional<Clock::time_point> lastLine_;
    // When the line owed is due; set while one is owed.
    Clock::time_point due_{};
    std::uint64_t owed_ = 0;
    std::uint64_t total_ = 0;
    std::array<std::uint64_t, kTallies> tallyOwed_{};
    std::array<std::uint64_t, kTallies> tallyTotal_{};
    std::string lastReason_;
    // The reason of the first message after a quiet interval, while it waits for Flush.
    std::optional<std::string> first_;
    // The messages dropped of each sender since the last line, in the order the senders first dropped.
    std::vector<std::pair<std::string, std::uint64_t>> droppedOwed_;
};

} // namespace vemo::osc
