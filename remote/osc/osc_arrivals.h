#pragma once

#include "osc/osc_message.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vemo::osc {

// The decoded messages that wait for the handlers' thread, bounded in count and in bytes. A message
// that only sets a level (`volume`, `fadeto`) is dropped from the queue when a later one of the same
// address arrives: the later one sets what it set. Every other message keeps its place and order;
// once the bound is reached, what arrives is dropped. Apart from the queue, the latest message whose
// address the program does not know waits to be noticed, at most once per notice interval. Filled
// on the reading thread, taken on the handlers' thread.
class OscArrivals {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kMaxMessages = 4096;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kNoticeInterval{100};

    enum class Outcome {
        Queued,
        // Queued, and an earlier message of the same address was dropped for it.
        Replaced,
        // The bound is reached: the message was not queued.
        Dropped,
    };
    struct Added {
        Outcome outcome;
        // The handlers' thread is to be woken: nothing woke it since it last found the queue empty.
        bool wake;
    };

    OscArrivals(std::size_t maxMessages = kMaxMessages, std::size_t maxBytes = kMaxBytes);

    Added Add(OscMessage message, bool replaceable);
    // Keeps `message` to be noticed unless one was kept within the notice interval; true when the
    // handlers' thread is to be woken.
    bool Notice(OscMessage message, Clock::time_point now = Clock::now());

    struct Arrival {
        OscMessage message;
        // Only to be noticed: its address is not the program's.
        bool noticeOnly;
    };
    // The message to be noticed, else the first waiting message. When neither waits, the next Add
    // or Notice wakes the handlers' thread.
    std::optional<Arrival> Take();

    std::size_t Waiting() const;
    std::size_t WaitingBytes() const;

private:
    struct Entry {
        OscMessage message;
        std::size_t bytes;
        bool replaceable;
    };

    // With the lock held.
    bool WakeOnce();

    const std::size_t maxMessages_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> queue_;
    // The waiting replaceable message of each address.
    std::unordered_map<std::string, std::list<Entry>::iterator> latest_;
    std::size_t bytes_ = 0;
    std::optional<OscMessage> notice_;
    std::optional<Clock::time_point> lastNotice_;
    bool awake_ = false;
};

} // namespace vemo::osc
