/*
 * Counts drops per sender and the system's drops under one priority-inheriting lock, so the
 * reading thread is never held long by the handlers' thread. Note and NoteLost add to the counts
 * and return true only when nothing was owed before, so many drops lead to a single request to the
 * handlers' thread. That thread calls TakeChanged to get the records that grew, and DroppedMessage
 * turns each record into the operator's text.
 */
#include "osc/sender_drops.h"

#include <algorithm>
#include <ctime>

namespace vemo::osc {

namespace {

// 12345678 as "12,345,678".
std::string Grouped(std::uint64_t count)
{
    std::string digits = std::to_string(count);
    // Commas go in from the right so positions not yet used stay valid: "1234567" gets one at 4
    // ("1234,567"), then at 1 ("1,234,567").
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string LocalTime(SenderDrops::WallClock::time_point when)
{
    const std::time_t seconds = SenderDrops::WallClock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // "HH:MM:SS" takes 8 characters plus the terminator, well within 16.
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

} // namespace

bool SenderDrops::Note(const std::string& sender, WallClock::time_point now)
{
    const std::lock_guard lock(mutex_);
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&sender](const Kept& k) { return k.record.sender == sender; });
    if (kept == kept_.end()) {
        if (kept_.size() < kMaxSenders) {
            kept_.push_back({{sender, 0, now}, 0});
            kept = std::prev(kept_.end());
        } else {
            // Once the list is full, the last record takes every new sender and keeps its count,
            // `said` and `since`. Later notes from the sender it first held land here too, because
            // its name no longer matches.
            kept = std::prev(kept_.end());
            kept->record.sender = "several senders";
        }
    }
    ++kept->record.count;
    return Owe();
}

bool SenderDrops::NoteLost(std::uint64_t count, WallClock::time_point now)
{
    const std::lock_guard lock(mutex_);
    // Only the first drop sets `since`: the count is never reset, so the message gives the total
    // since then.
    if (lost_.record.count == 0)
        lost_.record.since = now;
    lost_.record.count += count;
    return Owe();
}

bool SenderDrops::Owe()
{
    // Only the change from owed to not owed returns true.
    const bool ask = !owed_;
    owed_ = true;
    return ask;
}

void SenderDrops::TakeIfChanged(Kept& kept, std::vector<Record>& changed)
{
    // `said` is the count last handed out, so an equal count means nothing new to say.
    if (kept.record.count == kept.said)
        return;
    changed.push_back(kept.record);
    kept.said = kept.record.count;
}

std::vector<SenderDrops::Record> SenderDrops::TakeChanged()
{
    const std::lock_guard lock(mutex_);
    std::vector<Record> changed;
    TakeIfChanged(lost_, changed);
    for (Kept& kept : kept_)
        TakeIfChanged(kept, changed);
    // When something was taken, `owed_` stays true and later notes do not ask again: the caller is
    // to call again until it gets an empty result, which clears it.
    owed_ = !changed.empty();
    return changed;
}

std::string DroppedMessage(const SenderDrops::Record& record)
{
    // An empty sender marks the system's record, whose senders are not known.
    if (record.sender.empty()) {
        const bool one = record.count == 1;
        return "The system dropped " + Grouped(record.count) + (one ? " OSC datagram" : " OSC datagrams") + " since "
            + LocalTime(record.since) + " before the program could read " + (one ? "it" : "them")
            + (one ? "; its sender is not known, and any command in it was lost."
                   : "; their senders are not known, and any command among them was lost.");
    }
    return "OSC commands from " + record.sender + " were dropped: " + Grouped(record.count) + " since "
        + LocalTime(record.since) + ". That sender sends more than the program can handle; the commands of "
                                    "other senders go first.";
}

} // namespace vemo::osc
