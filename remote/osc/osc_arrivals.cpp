#include "osc/osc_arrivals.h"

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

} // namespace

OscArrivals::OscArrivals(std::size_t maxMessages, std::size_t maxBytes)
    : maxMessages_(maxMessages), maxBytes_(maxBytes)
{
}

OscArrivals::Added OscArrivals::Add(OscMessage message, bool replaceable)
{
    const std::size_t bytes = BytesOf(message);
    const std::lock_guard lock(mutex_);
    const auto earlier = replaceable ? latest_.find(message.address) : latest_.end();
    const bool replaces = earlier != latest_.end();
    const std::size_t freed = replaces ? earlier->second->bytes : 0;
    // Past the bound even with the message it would replace gone: it is dropped, and that one stays.
    if (queue_.size() - (replaces ? 1 : 0) >= maxMessages_ || bytes_ - freed + bytes > maxBytes_)
        return {Outcome::Dropped, false};
    if (replaces) {
        bytes_ -= freed;
        queue_.erase(earlier->second);
        latest_.erase(earlier);
    }
    const Outcome outcome = replaces ? Outcome::Replaced : Outcome::Queued;
    std::string address = replaceable ? message.address : std::string();
    queue_.push_back({std::move(message), bytes, replaceable});
    bytes_ += bytes;
    if (replaceable)
        latest_.emplace(std::move(address), std::prev(queue_.end()));
    return {outcome, WakeOnce()};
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

std::optional<OscArrivals::Arrival> OscArrivals::Take()
{
    const std::lock_guard lock(mutex_);
    if (notice_) {
        Arrival noticed{std::move(*notice_), true};
        notice_.reset();
        return noticed;
    }
    if (queue_.empty()) {
        awake_ = false;
        return std::nullopt;
    }
    Entry& first = queue_.front();
    if (first.replaceable)
        latest_.erase(first.message.address);
    bytes_ -= first.bytes;
    Arrival arrival{std::move(first.message), false};
    queue_.pop_front();
    return arrival;
}

std::size_t OscArrivals::Waiting() const
{
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t OscArrivals::WaitingBytes() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

bool OscArrivals::WakeOnce()
{
    if (awake_)
        return false;
    awake_ = true;
    return true;
}

} // namespace vemo::osc
