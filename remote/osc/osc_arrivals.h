#pragma once

#include "osc/osc_message.h"
#include "osc/priority_inheriting_mutex.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vemo::osc {

// The decoded messages that wait for the handlers' thread, kept per sender (address and port) and
// taken from the senders in turn, one message each, so that one sender's backlog delays another's
// next message by at most one message of its own. Each sender keeps its own order.
//
// A message that only sets a level (`volume`, `fadeto`) is dropped from its sender's queue when a
// later one of the same address arrives from that sender (the later keeps its own place); a `fadeto`
// is replaced only while no other command of its sender came between the two, since a song change
// there would change what it acts on. A level of an address that was handed over less than a frame
// ago waits until the frame is over (its sender's later messages wait behind it), so that a flood of
// levels costs the handlers one of each address a frame.
//
// Each sender's share is bounded in count and in how long its oldest message has waited: past that,
// the sender's own oldest replaceable message gives way to what arrives, and if it has none, what it
// sends is dropped. The whole is bounded in count and bytes too; there, the sender holding the most
// gives way. Apart from the queues, the latest message whose address the program does not know waits
// to be noticed, at most once per notice interval. Filled on the reading thread, taken on the
// handlers' thread, under a lock whose holder is raised to the reading thread's priority while that
// thread waits for it.
class OscArrivals {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kMaxMessages = 4096;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxPerSender = 256;
    static constexpr std::chrono::milliseconds kMaxWait{1000};
    static constexpr std::chrono::milliseconds kLevelFrame{16};
    static constexpr std::chrono::milliseconds kNoticeInterval{100};

    struct Bounds {
        std::size_t messages = kMaxMessages;
        std::size_t bytes = kMaxBytes;
        std::size_t perSender = kMaxPerSender;
        Clock::duration wait = kMaxWait;
        Clock::duration levelFrame = kLevelFrame;
    };

    struct Added {
        // The message waits (it may have replaced or pushed out another).
        bool queued = false;
        // An earlier level change of the same address and sender was dropped for it.
        bool replaced = false;
        // The sender of each message dropped to keep within the bounds: the arriving one's when
        // `queued` is false, else the one that gave way.
        std::vector<std::string> droppedFrom;
        // The handlers' thread is to be woken: nothing woke it since it last found nothing to take.
        bool wake = false;
    };

    OscArrivals();
    explicit OscArrivals(Bounds bounds);

    Added Add(std::string sender, OscMessage message, bool replaceable, Clock::time_point now = Clock::now());
    // Keeps `message` to be noticed unless one was kept within the notice interval; true when the
    // handlers' thread is to be woken.
    bool Notice(OscMessage message, Clock::time_point now = Clock::now());

    struct Arrival {
        OscMessage message;
        std::string sender;
        // Only to be noticed: its address is not the program's.
        bool noticeOnly = false;
        bool replaceable = false;
    };
    struct Taken {
        std::optional<Arrival> arrival;
        // With no arrival: when a level held for its frame may be taken, if one waits. The handlers'
        // thread takes again then; an Add that can be taken sooner wakes it.
        std::optional<Clock::time_point> heldUntil;
    };
    // The message to be noticed, else the next sender's first message that may be taken now.
    Taken Take(Clock::time_point now = Clock::now());

    std::size_t Waiting() const;
    std::size_t WaitingBytes() const;
    std::size_t Senders() const;

private:
    struct Entry {
        OscMessage message;
        std::size_t bytes;
        bool replaceable;
        Clock::time_point arrived;
    };
    struct Queue {
        std::list<Entry> entries;
        // The waiting replaceable message of each address.
        std::unordered_map<std::string, std::list<Entry>::iterator> latest;
        std::size_t bytes = 0;
    };
    using Queues = std::map<std::string, Queue>;

    // With the lock held.
    bool WakeOnce();
    // Moves the entry to `spent` when given, to be freed there.
    void Erase(Queues::iterator queue, std::list<Entry>::iterator entry, std::list<Entry>* spent = nullptr);
    // Forgets `entry` as the waiting replaceable message of its address.
    static void Unlatch(Queue& queue, std::list<Entry>::iterator entry);
    // Drops the queue's oldest replaceable message; false when it has none.
    bool DropOldestReplaceable(Queues::iterator queue);
    // When the queue's first message may be taken.
    Clock::time_point ReadyAt(const Queue& queue) const;
    void ForgetOldLevels(Clock::time_point now);

    const Bounds bounds_;
    mutable PriorityInheritingMutex mutex_;
    Queues queues_;
    // The sender whose turn is next: the first at or after it in the map.
    std::string turn_;
    std::size_t waiting_ = 0;
    std::size_t bytes_ = 0;
    // When a level of each address was last handed over.
    std::unordered_map<std::string, Clock::time_point> levelTaken_;
    std::optional<OscMessage> notice_;
    std::optional<Clock::time_point> lastNotice_;
    bool awake_ = false;
    // While asleep: when the handlers' thread takes again by itself.
    std::optional<Clock::time_point> armedFor_;
};

} // namespace vemo::osc
