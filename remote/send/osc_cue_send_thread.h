#pragma once

#include "osc/priority_inheriting_mutex.h"
#include "send/lockless_condition.h"
#include "send/timely_wakeups.h"

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vemo {

// One thread that sends OSC cue texts, each as one datagram at its due time on the steady clock. Cues
// leave in order of due time, and cues due at the same time in the order they were posted. The thread
// sleeps until the earliest due time and wakes early only for a cue due sooner. Every cue goes through
// one OscUdpClient that the thread makes and owns. When it starts, the thread asks the system to wake
// it on time (RequestTimelyWakeups); the first sender of the process says on standard error what it got.
class OscCueSendThread {
public:
    using Clock = std::chrono::steady_clock;

    // `sent` runs on the sending thread after each cue that left in full; `failed` gets the text of
    // each failed write there. Returns once the thread has what it asked for with `wake`.
    OscCueSendThread(std::function<void()> sent, std::function<void(const QString&)> failed,
                     const WakeRequest& wake = {});
    // Sends every cue posted so far, each at its due time, then ends the thread. Neither callback runs
    // after it returns. Never called on the sending thread.
    ~OscCueSendThread();

    OscCueSendThread(const OscCueSendThread&) = delete;
    OscCueSendThread& operator=(const OscCueSendThread&) = delete;

    // Any thread. Returns at once; the cue leaves at `due` or as soon after it as the thread runs.
    // `key` names the cue for Withdraw; an empty key names none.
    void Post(Clock::time_point due, QString text, QHostAddress address, std::uint16_t port, std::string key = {});
    // Any thread. The cue posted last with `key` never leaves, if it has not left yet; an earlier one
    // with that key still goes. Returns whether a cue was taken back.
    bool Withdraw(const std::string& key);

    // How the sending thread is scheduled, as it was when it started.
    const WakeGrant& Granted() const { return granted_; }

private:
    struct Cue {
        Clock::time_point due;
        std::uint64_t sequence = 0;
        QString text;
        QHostAddress address;
        std::uint16_t port = 0;
        std::string key;
    };
    // Heap order: the cue to leave first is at the front.
    static bool LeavesLater(const Cue& a, const Cue& b);

    void Run();

    const std::function<void()> sent_;
    const std::function<void(const QString&)> failed_;
    // Guards cues_, nextSequence_ and closing_; a cue taken off cues_ is leaving. Shared by the sending
    // thread, at real-time priority where granted, and the ordinary threads that post: whoever holds
    // it while the sending thread waits for it runs at the sending thread's priority until it lets go,
    // so that a poster preempted by the machine's other work never holds a cue back.
    osc::PriorityInheritingMutex mutex_;
    LocklessCondition wake_;
    std::vector<Cue> cues_;
    std::uint64_t nextSequence_ = 0;
    std::map<std::string, std::uint64_t> lastPosted_;  // the sequence posted last with each key
    bool closing_ = false;
    WakeGrant granted_;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace vemo
