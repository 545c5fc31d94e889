#include "osc/sender_drops.h"

#include <algorithm>
#include <ctime>

namespace vemo::osc {

namespace {

// 12345678 as "12,345,678".
std::string Grouped(std::uint64_t count)
{
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string LocalTime(SenderDrops::WallClock::time_point when)
{
    const std::time_t seconds = SenderDrops::WallClock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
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
            kept = std::prev(kept_.end());
            kept->record.sender = "several senders";
        }
    }
    ++kept->record.count;
    const bool ask = !owed_;
    owed_ = true;
    return ask;
}

std::vector<SenderDrops::Record> SenderDrops::TakeChanged()
{
    const std::lock_guard lock(mutex_);
    std::vector<Record> changed;
    for (Kept& kept : kept_) {
        if (kept.record.count == kept.said)
            continue;
        changed.push_back(kept.record);
        kept.said = kept.record.count;
    }
    owed_ = !changed.empty();
    return changed;
}

std::string DroppedMessage(const SenderDrops::Record& record)
{
    return "OSC commands from " + record.sender + " were dropped: " + Grouped(record.count) + " since "
        + LocalTime(record.since) + ". That sender sends more than the program can handle; the commands of "
                                    "other senders go first.";
}

} // namespace vemo::osc
