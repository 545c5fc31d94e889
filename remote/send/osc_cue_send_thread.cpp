#include "send/osc_cue_send_thread.h"

#include "osc/osc_udp_client.h"

#include <algorithm>
#include <future>
#include <iostream>
#include <mutex>
#include <tuple>

namespace vemo {
namespace {

// One line per process, written before the first sender's constructor returns, so that nothing the
// senders do later can come before it or between the lines of others.
void ReportOnce(const WakeGrant& granted)
{
    static std::once_flag reported;
    std::call_once(reported, [&granted] { std::cerr << "OSC cue sender: " + granted.Describe() + '\n' << std::flush; });
}

} // namespace

OscCueSendThread::OscCueSendThread(std::function<void()> sent, std::function<void(const QString&)> failed,
                                   const WakeRequest& wake)
    : sent_(std::move(sent)), failed_(std::move(failed))
{
    std::promise<WakeGrant> granting;
    std::future<WakeGrant> granted = granting.get_future();
    // Asked once, on the sending thread only: what it is granted stays with it for every cue.
    thread_ = std::thread([this, wake, granting = std::move(granting)]() mutable {
        granting.set_value(RequestTimelyWakeups(wake));
        Run();
    });
    granted_ = granted.get();
    ReportOnce(granted_);
}

OscCueSendThread::~OscCueSendThread()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool OscCueSendThread::LeavesLater(const Cue& a, const Cue& b)
{
    return std::tie(a.due, a.sequence) > std::tie(b.due, b.sequence);
}

void OscCueSendThread::Post(Clock::time_point due, QString text, QHostAddress address, std::uint16_t port,
                            std::string key)
{
    bool earliest = false;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t sequence = nextSequence_++;
        if (!key.empty()) {
            lastPosted_[key] = sequence;
        }
        cues_.push_back({due, sequence, std::move(text), std::move(address), port, std::move(key)});
        std::push_heap(cues_.begin(), cues_.end(), LeavesLater);
        earliest = cues_.front().sequence == sequence;
    }
    if (earliest) {
        wake_.notify_one();
    }
}

bool OscCueSendThread::Withdraw(const std::string& key)
{
    std::lock_guard lock(mutex_);
    const auto last = lastPosted_.find(key);
    if (last == lastPosted_.end()) {
        return false;
    }
    const std::uint64_t sequence = last->second;
    lastPosted_.erase(last);
    const std::size_t withdrawn = std::erase_if(cues_, [sequence](const Cue& cue) { return cue.sequence == sequence; });
    if (withdrawn > 0) {
        std::make_heap(cues_.begin(), cues_.end(), LeavesLater);
    }
    // The thread, waiting for the earliest cue that was, finds the queue as it is now when it wakes.
    return withdrawn > 0;
}

void OscCueSendThread::Run()
{
    // The socket lives and dies on this thread, the one that uses it.
    osc::OscUdpClient client;
    QObject::connect(&client, &osc::OscUdpClient::onError, [this](const QString& text) { failed_(text); });
    std::unique_lock lock(mutex_);
    while (!cues_.empty() || !closing_) {
        if (cues_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // A copy: the queue may grow, and move its cues, while the thread waits.
        const Clock::time_point due = cues_.front().due;
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::pop_heap(cues_.begin(), cues_.end(), LeavesLater);
        const Cue cue = std::move(cues_.back());
        cues_.pop_back();
        if (const auto last = lastPosted_.find(cue.key); last != lastPosted_.end() && last->second == cue.sequence) {
            lastPosted_.erase(last);
        }
        lock.unlock();
        if (client.send(cue.text, cue.address, cue.port)) {
            sent_();
        }
        lock.lock();
    }
}

} // namespace vemo
