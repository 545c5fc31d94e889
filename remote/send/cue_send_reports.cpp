/*
 * Reports are queued under the lock, and one thread runs them in batches outside the lock, so a
 * slow callback never holds up a reporter.
 */
#include "send/cue_send_reports.h"

#include <mutex>

namespace vemo {

CueSendReports::CueSendReports(std::function<void()> sent, std::function<void(const QString&)> failed)
    : sent_(std::move(sent)), failed_(std::move(failed)), thread_([this] { Run(); })
{
}

CueSendReports::~CueSendReports()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock that Run reads it with.
        closing_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

void CueSendReports::Sent()
{
    Hand(std::nullopt);
}

void CueSendReports::Failed(QString text)
{
    Hand(std::move(text));
}

void CueSendReports::Hand(Report report)
{
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    }
    handed_.notify_one();
}

void CueSendReports::Run()
{
    std::vector<Report> taken;
    std::unique_lock lock(mutex_);
    // The loop ends only when closing and nothing is queued, so the destructor still runs every
    // report handed over.
    while (!reports_.empty() || !closing_) {
        if (reports_.empty()) {
            handed_.wait(lock);
            continue;
        }
        // Swapping with the cleared `taken` empties the queue, so Hand can keep adding while this
        // batch runs.
        taken.swap(reports_);
        lock.unlock();
        for (const Report& report : taken) {
            if (report) {
                failed_(*report);
            } else {
                sent_();
            }
        }
        taken.clear();
        lock.lock();
    }
}

} // namespace vemo
