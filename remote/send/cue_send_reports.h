#pragma once

#include "osc/priority_inheriting_mutex.h"
#include "send/lockless_condition.h"

#include <QString>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace vemo {

// Runs what the cue sender's thread reports (a cue sent, a write failed) on an ordinary thread of its
// own, in the order reported. The sending thread runs at real-time priority, and what a report does
// takes plain locks the GUI thread takes too: a signal to the GUI posts an event under the GUI thread's
// lock of posted events, a line goes to standard error under its lock, and a receiver connected
// directly may take any. A sending thread that waited there behind a preempted GUI thread would send
// the next cues late. Handing a report over takes only a lock that lifts its holder to the sending
// thread's priority.
class CueSendReports {
public:
    CueSendReports(std::function<void()> sent, std::function<void(const QString&)> failed);
    // Runs every report handed over so far, then ends the thread. Never called on that thread.
    ~CueSendReports();

    CueSendReports(const CueSendReports&) = delete;
    CueSendReports& operator=(const CueSendReports&) = delete;

    // Any thread. Each returns at once; the report runs on the reporting thread.
    void Sent();
    void Failed(QString text);

private:
    // A failure's text, or nothing for a cue sent.
    using Report = std::optional<QString>;

    void Hand(Report report);
    void Run();

    const std::function<void()> sent_;
    const std::function<void(const QString&)> failed_;
    osc::PriorityInheritingMutex mutex_; // guards reports_ and closing_
    LocklessCondition handed_;
    std::vector<Report> reports_;
    bool closing_ = false;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace vemo
