/*
 * Keeps every count under mutex_, gathers the lines to write while holding it, and writes them
 * through Write after releasing it, under the separate writing_ lock. Add and Count call the
 * schedule callback only when they make something newly writable: a first message, or the first
 * count of a line not yet owed. While a line stays owed, later arrivals only add to it. Flush
 * writes what is due and, when called before the owed line's time, schedules itself again for the
 * rest.
 */
#include "osc/bad_message_log.h"

#include <algorithm>

namespace vemo::osc {

namespace {

// "N <one>" or "N <many>".
std::string Counted(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

} // namespace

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
        const bool owed = Owed();
        // With an interval of 1 s and a line at 0 s, a message at 1.5 s becomes a first line,
        // while one at 0.3 s is owed, due at 1.0 s, asking for a delay of 0.7 s.
        if (!owed && !first_ && (!lastLine_ || now - *lastLine_ >= interval_)) {
            lastLine_ = now;
            first_ = reason;
        } else {
            lastReason_ = reason;
            ++owed_;
            // An owed line already has a Flush asked for, so no second request is made.
            if (owed)
                return;
            due_ = *lastLine_ + interval_;
            delay = std::max(Clock::duration::zero(), due_ - now);
        }
    }
    schedule_(delay);
}

void BadMessageLog::Count(Tally tally, std::uint64_t count, Clock::time_point now)
{
    if (count == 0)
        return;
    Clock::duration delay{};
    {
        const std::lock_guard lock(mutex_);
        const auto index = static_cast<std::size_t>(tally);
        tallyTotal_[index] += count;
        // Read before this count is added, so the count that makes a line owed is the one that
        // schedules it.
        const bool owed = Owed();
        tallyOwed_[index] += count;
        if (owed)
            return;
        // Never at once: what a flood brings in the next moments joins the same line.
        due_ = lastLine_ && now - *lastLine_ < interval_ ? *lastLine_ + interval_ : now + interval_;
        delay = due_ - now;
    }
    schedule_(delay);
}

void BadMessageLog::CountDropped(const std::string& sender, Clock::time_point now)
{
    {
        const std::lock_guard lock(mutex_);
        const auto named = std::find_if(droppedOwed_.begin(), droppedOwed_.end(),
                                        [&sender](const auto& owed) { return owed.first == sender; });
        // Only the first four distinct senders since the last line are tracked by name; drops of
        // later senders reach only the tally and are said as others.
        if (named != droppedOwed_.end())
            ++named->second;
        else if (droppedOwed_.size() < kNamedSenders)
            droppedOwed_.emplace_back(sender, 1);
    }
    // Count takes mutex_ itself, so it is called after the scope above has released it.
    Count(Tally::Dropped, 1, now);
}

void BadMessageLog::Flush(Clock::time_point now)
{
    std::vector<std::string> lines;
    std::optional<Clock::duration> early;
    {
        const std::lock_guard lock(mutex_);
        if (first_) {
            lines.push_back(std::move(*first_));
            first_.reset();
        }
        if (Owed()) {
            // An early Flush, such as the zero-delay one asked for a first message, writes the
            // first line and reschedules the owed one for the time still left.
            if (due_ <= now)
                lines.push_back(TakeOwed(now));
            else
                early = due_ - now;
        }
    }
    Write(lines);
    if (early)
        schedule_(*early);
}

void BadMessageLog::FlushAll()
{
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(mutex_);
        if (first_) {
            lines.push_back(std::move(*first_));
            first_.reset();
        }
        if (Owed())
            lines.push_back(TakeOwed(Clock::now()));
    }
    Write(lines);
}

void BadMessageLog::Write(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    const std::lock_guard lock(writing_);
    for (const std::string& line : lines)
        out_ << line << '\n';
    out_ << std::flush;
}

bool BadMessageLog::Owed() const
{
    return owed_ > 0 || std::any_of(tallyOwed_.begin(), tallyOwed_.end(), [](std::uint64_t n) { return n > 0; });
}

std::string BadMessageLog::TakeOwed(Clock::time_point now)
{
    std::string line;
    const auto part = [&line](const std::string& text) { line += (line.empty() ? "" : "; ") + text; };
    if (owed_ > 0)
        part(Counted(owed_, "more received OSC message", "more received OSC messages")
             + " could not be used; the last: " + lastReason_);
    const auto& [replaced, dropped, lost] = tallyOwed_;
    if (replaced > 0)
        part(Counted(replaced, "received OSC level change was", "received OSC level changes were")
             + " replaced by a later one before it was handled");
    if (dropped > 0)
        part(Counted(dropped, "received OSC message was", "received OSC messages were")
             + " dropped: too many waited to be handled" + DroppedBy());
    if (lost > 0)
        part(Counted(lost, "OSC datagram was", "OSC datagrams were") + " lost before the program could read them");
    // Add's quiet-interval test and Count's due time are measured from this line.
    lastLine_ = now;
    owed_ = 0;
    tallyOwed_.fill(0);
    droppedOwed_.clear();
    return line;
}

std::string BadMessageLog::DroppedBy() const
{
    std::string senders;
    std::uint64_t named = 0;
    for (const auto& [sender, count] : droppedOwed_) {
        senders += (senders.empty() ? ", from " : ", ") + sender + " (" + std::to_string(count) + ')';
        named += count;
    }
    // Drops of A 3, B 2, C 1, D 1 and E 3 give ", from A (3), B (2), C (1), D (1), others (3)";
    // drops counted only through Count name nobody and add nothing.
    const std::uint64_t others = tallyOwed_[static_cast<std::size_t>(Tally::Dropped)] - named;
    if (!senders.empty() && others > 0)
        senders += ", others (" + std::to_string(others) + ')';
    return senders;
}

std::uint64_t BadMessageLog::Total() const
{
    const std::lock_guard lock(mutex_);
    return total_;
}

std::uint64_t BadMessageLog::Total(Tally tally) const
{
    const std::lock_guard lock(mutex_);
    return tallyTotal_[static_cast<std::size_t>(tally)];
}

} // namespace vemo::osc
