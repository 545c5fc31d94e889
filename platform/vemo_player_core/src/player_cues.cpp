#include "player.h"

#include <algorithm>
#include <cmath>

// The OSC cues and sound effects playback reaches on a tick, the cues handed over ahead of playback
// (the look-ahead), and what a landing, a stop or an edit does to those.
namespace vemo::engine {

void Player::SendCuesOn(std::uint32_t tick)
{
    if (CutAt(tick))
        return;
    if (tick >= effectsFrom_) {
        for (const auto& effect : table_->sfx) {
            if (effect.tick == tick)
                sink_.EffectsCue(song_, effect);
        }
        effectsFrom_ = tick + 1;
    }
    if (tick >= oscFrom_) {
        for (const auto& cue : table_->oscs) {
            if (cue.tick == tick)
                sink_.OscCue(cue, MsUntil(tick));
        }
        oscFrom_ = tick + 1;
    }
}

void Player::MarkLanding(std::uint32_t tick)
{
    const bool back = tick < crossFrom_;
    std::vector<PlayPoint> kept, withdrawn;
    for (auto& cue : cuesAhead_)
        (back || cue.tick < tick ? withdrawn : kept).push_back(std::move(cue));
    for (std::size_t i = 0; i < withdrawn.size(); ++i)
        sink_.OscWithdraw(withdrawn[i], kept.empty() && i + 1 == withdrawn.size());
    effectsFrom_ = tick;
    oscFrom_ = kept.empty() ? tick : std::max(tick, oscFrom_);
    // The kept cues on the landing's tick are reached.
    std::erase_if(kept, [tick](const PlayPoint& cue) { return cue.tick <= tick; });
    cuesAhead_ = std::move(kept);
    landedInStep_ = tick;
}

void Player::WithdrawCuesAhead()
{
    if (cuesAhead_.empty())
        return;
    for (std::size_t i = 0; i < cuesAhead_.size(); ++i)
        sink_.OscWithdraw(cuesAhead_[i], i + 1 == cuesAhead_.size());
    cuesAhead_.clear();
    oscFrom_ = std::min(oscFrom_, crossFrom_);
}

double Player::MsUntil(std::uint32_t tick) const
{
    // The rate of the stretch between the two: a crossing ends at the next change of rate, and the
    // look-ahead reaches no further.
    const double rate = Rate(std::min(tick, Tick()));
    return (static_cast<double>(tick) - pos_) / rate * 1000.0 - stepLeftMs_;
}

std::uint32_t Player::LookAheadLimit() const
{
    const auto boundary = NextBoundary(Tick());
    return boundary.jump ? boundary.tick - 1 : boundary.tick;
}

void Player::LookAheadOsc()
{
    if (transport_ != Transport::Playing)
        return;
    const auto reach = std::min(pos_ + Rate(Tick()) * 0.020, static_cast<double>(LookAheadLimit()));
    const auto limit = static_cast<std::uint32_t>(std::floor(reach));
    for (const auto& cue : table_->oscs) {
        if (cue.tick < oscFrom_ || cue.tick > limit || CutAt(cue.tick))
            continue;
        sink_.OscCue(cue, MsUntil(cue.tick));
        cuesAhead_.push_back(cue);
    }
    if (limit + 1 > oscFrom_)
        oscFrom_ = limit + 1;
}

void Player::ReviseCuesAhead()
{
    if (oscFrom_ <= crossFrom_)
        return;
    // The ticks the look-ahead covered, as far as it may reach in the new table (a new cut, loop's end
    // or skip ahead stops it sooner): those cues of the new table go there, once.
    const auto from = crossFrom_;
    const auto end = std::max(from, std::min(oscFrom_, LookAheadLimit() + 1));
    auto goes = [&](const PlayPoint& cue) { return cue.tick >= from && cue.tick < end && !CutAt(cue.tick); };
    auto same = [](const PlayPoint& a, const PlayPoint& b) {
        return a.id == b.id && a.tick == b.tick && a.text == b.text && a.networkId == b.networkId;
    };
    auto among = [&same](const std::vector<PlayPoint>& cues, const PlayPoint& cue) {
        return std::any_of(cues.begin(), cues.end(), [&](const PlayPoint& other) { return same(other, cue); });
    };
    std::vector<PlayPoint> kept, withdrawn, handed;
    for (auto& cue : cuesAhead_)
        (goes(cue) && among(table_->oscs, cue) ? kept : withdrawn).push_back(std::move(cue));
    for (const auto& cue : table_->oscs) {
        if (goes(cue) && !among(kept, cue))
            handed.push_back(cue);
    }
    const bool noneAhead = kept.empty() && handed.empty();
    for (std::size_t i = 0; i < withdrawn.size(); ++i)
        sink_.OscWithdraw(withdrawn[i], noneAhead && i + 1 == withdrawn.size());
    for (const auto& cue : handed)
        sink_.OscCue(cue, MsUntil(cue.tick));
    kept.insert(kept.end(), handed.begin(), handed.end());
    std::stable_sort(kept.begin(), kept.end(), [](const PlayPoint& a, const PlayPoint& b) { return a.tick < b.tick; });
    cuesAhead_ = std::move(kept);
    oscFrom_ = end;
}

}  // namespace vemo::engine
