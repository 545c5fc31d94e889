#include "osc/osc_arrivals.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vemo::osc {

namespace {

// What a waiting message holds in memory, near enough to bound it: its node, its address and its
// arguments with the text of each.
std::size_t BytesOf(const OscMessage& message)
{
    std::size_t bytes = sizeof(OscMessage) + 64 + message.address.capacity();
    for (const OscArgument& argument : message.arguments)
        bytes += sizeof(OscArgument) + (argument->type() == kOscTypeString ? argument->toString().size() : 0);
    return bytes;
}

// A fade acts on the song that is current when it is handled.
bool IsFade(const std::string& address)
{
    return address.ends_with("/fadeto");
}

} // namespace

OscArrivals::OscArrivals() : OscArrivals(Bounds{})
{
}

OscArrivals::OscArrivals(Bounds bounds) : bounds_(bounds)
{
}

OscArrivals::Added OscArrivals::Add(std::string sender, OscMessage message, bool replaceable, Clock::time_point now)
{
    const std::size_t bytes = BytesOf(message) + sender.size();
    Added added;
    const std::lock_guard lock(mutex_);
    if (bytes > bounds_.bytes) {
        added.droppedFrom.push_back(std::move(sender));
        return added;
    }
    const auto queue = queues_.try_emplace(sender).first;
    const auto forgetIfEmpty = [this, queue] {
        if (queue->second.entries.empty())
            queues_.erase(queue);
    };
    Queue& own = queue->second;
    const auto earlier = replaceable ? own.latest.find(message.address) : own.latest.end();
    if (earlier != own.latest.end()) {
        // Past the bound in bytes even with the message it would replace gone: it is dropped, and
        // that one stays.
        if (bytes_ - earlier->second->bytes + bytes > bounds_.bytes) {
            added.droppedFrom.push_back(std::move(sender));
            return added;
        }
        Erase(queue, earlier->second);
        added.replaced = true;
    } else {
        if (!replaceable) {
            // A command between two fades may change the song the later one acts on: both stay.
            std::erase_if(own.latest, [](const auto& waiting) { return IsFade(waiting.first); });
        }
        const bool full = own.entries.size() >= bounds_.perSender
            || (!own.entries.empty() && now - own.entries.front().arrived > bounds_.wait);
        if (full) {
            if (!DropOldestReplaceable(queue)) {
                added.droppedFrom.push_back(std::move(sender));
                forgetIfEmpty();
                return added;
            }
            added.droppedFrom.push_back(sender);
        }
    }
    // The whole is bounded too: the sender holding the most gives way, its oldest level change first,
    // else its newest message, which is the arriving one when that sender is this one.
    while (waiting_ + 1 > bounds_.messages || bytes_ + bytes > bounds_.bytes) {
        const auto largest = std::max_element(queues_.begin(), queues_.end(), [](const auto& a, const auto& b) {
            return a.second.bytes < b.second.bytes;
        });
        if (DropOldestReplaceable(largest)) {
            added.droppedFrom.push_back(largest->first);
            // A sender whose only message gave way is no longer one: the turn never finds an empty queue.
            if (largest != queue && largest->second.entries.empty())
                queues_.erase(largest);
        } else if (largest == queue) {
            added.droppedFrom.push_back(std::move(sender));
            forgetIfEmpty();
            return added;
        } else {
            added.droppedFrom.push_back(largest->first);
            Erase(largest, std::prev(largest->second.entries.end()));
            if (largest->second.entries.empty())
                queues_.erase(largest);
        }
    }
    std::string address = replaceable ? message.address : std::string();
    own.entries.push_back({std::move(message), bytes, replaceable, now});
    own.bytes += bytes;
    bytes_ += bytes;
    ++waiting_;
    if (replaceable)
        own.latest.emplace(std::move(address), std::prev(own.entries.end()));
    added.queued = true;
    if (!awake_) {
        const Clock::time_point ready = ReadyAt(own);
        if (ready <= now || !armedFor_ || ready < *armedFor_)
            added.wake = WakeOnce();
    }
    return added;
}

bool OscArrivals::Notice(OscMessage message, Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    if (lastNotice_ && now - *lastNotice_ < kNoticeInterval)
        return false;
    lastNotice_ = now;
    notice_ = std::move(message);
    return WakeOnce();
}

OscArrivals::Taken OscArrivals::Take(Clock::time_point now)
{
    // What the taken message leaves behind is freed once the lock is let go: the reading thread may
    // wait for it meanwhile.
    std::list<Entry> spent;
    Queues::node_type emptied;
    const std::lock_guard lock(mutex_);
    if (notice_) {
        Taken noticed{Arrival{std::move(*notice_), {}, true, false}, std::nullopt};
        notice_.reset();
        return noticed;
    }
    // From the sender after the one served last, round to it again.
    auto queue = queues_.upper_bound(turn_);
    std::optional<Clock::time_point> heldUntil;
    for (std::size_t i = 0; i < queues_.size(); ++i, ++queue) {
        if (queue == queues_.end())
            queue = queues_.begin();
        const Clock::time_point ready = ReadyAt(queue->second);
        if (ready > now) {
            heldUntil = heldUntil ? std::min(*heldUntil, ready) : ready;
            continue;
        }
        const auto first = queue->second.entries.begin();
        if (first->replaceable) {
            if (levelTaken_.size() > 256)
                ForgetOldLevels(now);
            levelTaken_[first->message.address] = now;
        }
        // The address goes with the message: it is forgotten as the latest of its address first.
        Unlatch(queue->second, first);
        Taken taken{Arrival{std::move(first->message), queue->first, false, first->replaceable}, std::nullopt};
        turn_ = queue->first;
        Erase(queue, first, &spent);
        if (queue->second.entries.empty())
            emptied = queues_.extract(queue);
        return taken;
    }
    awake_ = false;
    armedFor_ = heldUntil;
    return {std::nullopt, heldUntil};
}

std::size_t OscArrivals::Waiting() const
{
    const std::lock_guard lock(mutex_);
    return waiting_;
}

std::size_t OscArrivals::WaitingBytes() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t OscArrivals::Senders() const
{
    const std::lock_guard lock(mutex_);
    return queues_.size();
}

bool OscArrivals::WakeOnce()
{
    if (awake_)
        return false;
    awake_ = true;
    armedFor_.reset();
    return true;
}

void OscArrivals::Erase(Queues::iterator queue, std::list<Entry>::iterator entry, std::list<Entry>* spent)
{
    Queue& own = queue->second;
    Unlatch(own, entry);
    own.bytes -= entry->bytes;
    bytes_ -= entry->bytes;
    --waiting_;
    if (spent != nullptr)
        spent->splice(spent->end(), own.entries, entry);
    else
        own.entries.erase(entry);
}

void OscArrivals::Unlatch(Queue& queue, std::list<Entry>::iterator entry)
{
    if (!entry->replaceable)
        return;
    const auto latest = queue.latest.find(entry->message.address);
    if (latest != queue.latest.end() && latest->second == entry)
        queue.latest.erase(latest);
}

bool OscArrivals::DropOldestReplaceable(Queues::iterator queue)
{
    auto& latest = queue->second.latest;
    if (latest.empty())
        return false;
    const auto oldest = std::min_element(latest.begin(), latest.end(), [](const auto& a, const auto& b) {
        return a.second->arrived < b.second->arrived;
    });
    Erase(queue, oldest->second);
    return true;
}

OscArrivals::Clock::time_point OscArrivals::ReadyAt(const Queue& queue) const
{
    const Entry& first = queue.entries.front();
    if (!first.replaceable)
        return first.arrived;
    const auto taken = levelTaken_.find(first.message.address);
    return taken == levelTaken_.end() ? first.arrived : std::max(first.arrived, taken->second + bounds_.levelFrame);
}

void OscArrivals::ForgetOldLevels(Clock::time_point now)
{
    std::erase_if(levelTaken_, [&](const auto& taken) { return now - taken.second >= bounds_.levelFrame; });
}

} // namespace vemo::osc
