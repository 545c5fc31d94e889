#include "osc/bad_message_log.h"

#include <algorithm>

namespace vemo::osc {

BadMessageLog::BadMessageLog(std::ostream& out, Clock::duration interval, Schedule schedule)
    : out_(out), interval_(interval), schedule_(std::move(schedule))
{
}

void BadMessageLog::Add(const std::string& reason, Clock::time_point now)
{
    Clock::duration delay{};
    {
        const std::lock_guard lock(mutex_);
        ++total_;
        if (owed_ == 0 && (!lastLine_ || now - *lastLine_ >= interval_)) {
            out_ << reason << '\n' << std::flush;
            lastLine_ = now;
            return;
        }
        lastReason_ = reason;
        if (++owed_ > 1)
            return;
        delay = std::max(Clock::duration::zero(), *lastLine_ + interval_ - now);
    }
    schedule_(delay);
}

void BadMessageLog::Flush(Clock::time_point now)
{
    Clock::duration early{};
    {
        const std::lock_guard lock(mutex_);
        if (owed_ == 0)
            return;
        early = *lastLine_ + interval_ - now;
        if (early <= Clock::duration::zero()) {
            WriteOwed(now);
            return;
        }
    }
    schedule_(early);
}

void BadMessageLog::FlushAll()
{
    const std::lock_guard lock(mutex_);
    if (owed_ > 0)
        WriteOwed(Clock::now());
}

void BadMessageLog::WriteOwed(Clock::time_point now)
{
    out_ << owed_ << (owed_ == 1 ? " more received OSC message" : " more received OSC messages")
         << " could not be used; the last: " << lastReason_ << '\n'
         << std::flush;
    lastLine_ = now;
    owed_ = 0;
}

std::uint64_t BadMessageLog::Total() const
{
    const std::lock_guard lock(mutex_);
    return total_;
}

} // namespace vemo::osc
