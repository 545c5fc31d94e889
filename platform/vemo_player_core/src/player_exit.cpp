#include "player.h"

#include "position_lookup.h"

#include <algorithm>
#include <vector>

// Exit Flow Control: what it ends, where it takes playback, and the loops that end with it so
// that it never takes playback back.
namespace vemo::engine {

using notify::EventKind;

void Player::FlowControlExit()
{
    if (transport_ == Transport::Holding) {
        Release();
        return;
    }
    ApplyExit();
    if (transport_ == Transport::Paused || transport_ == Transport::Stopped)
        Continue();
}

void Player::ApplyExit()
{
    // Exit answers what waits for it: the innermost vamp or skip around the position, a repeat only
    // when nothing waits. The loops around the one it ends play on as written, unless their go-back
    // would take playback back before it has passed what Exit ended.
    const PlayRegion* target = InnermostLive("@M");
    if (!target)
        target = InnermostLive("A");
    if (!target)
        return;
    const auto key = target->Key();
    if (target->code == 'M') {
        const auto landing = EndOf(*target);
        EndLoopsSkippedBy(*target, landing);
        // Where the music goes on: past the cuts right after the skip, so that no loop inside them,
        // whose go-back would take playback into the skip, is entered.
        JumpTo(PastCuts(landing));
        // Taken once, the skip stays taken for a go-back that takes playback back into it, unless a
        // loop around it starts it afresh.
        if (const auto it = left_.find(key); it != left_.end())
            it->second.exited = true;
        HoldAtCaesura(Tick());
        return;
    }
    loops_[key].exited = true;
    if (target->code == '@')
        EndVampsGoingBackBy(Tick(), EndOf(*target));
    if (target->code == '@' && !InsideLitLoop())
        Notify(EventKind::VampOff);
    ReportFlow();
}

void Player::EndLoopsSkippedBy(const PlayRegion& skip, std::uint32_t landing)
{
    // Where playback goes on: the skip's end, or past the cuts right after it. A repeat ending there
    // ends with the skip: it plays what is left of it before the skip, and ends when nothing is.
    const auto passed = PastCuts(landing);
    for (const auto& r : table_->repeats) {
        const auto it = loops_.find(r.Key());
        if (it == loops_.end())
            continue;
        const auto end = EndOf(r);
        const bool goBackSkipped = end < landing;
        const bool nothingLeftBefore = end <= passed && PastCuts(r.start) >= skip.start;
        if (goBackSkipped || nothingLeftBefore)
            it->second.exited = true;
    }
    for (const auto& r : table_->vamps) {
        const auto it = loops_.find(r.Key());
        if (it != loops_.end() && EndOf(r) < landing)
            it->second.exited = true;
    }
    // A loop that starts inside the skip, after the position, and ends past where playback goes on is
    // entered by Exit's jump: its go-back would take playback into what the skip skips, so it is
    // entered ended (a loop around it that goes back starts it afresh).
    for (const auto* regions : {&table_->vamps, &table_->repeats}) {
        for (const auto& r : *regions) {
            if (!loops_.count(r.Key()) && r.start > Tick() && r.start < landing && EndOf(r) > passed)
                left_[r.Key()] = LoopState{1, true};
        }
    }
    EndVampsGoingBackBy(landing, landing);
}

void Player::EndVampsGoingBackBy(std::uint32_t from, std::uint32_t until)
{
    const auto passed = PastCuts(until);
    std::vector<const PlayRegion*> vamps;
    for (const auto& r : table_->vamps) {
        const auto it = loops_.find(r.Key());
        if (it != loops_.end() && !it->second.exited && EndOf(r) <= passed)
            vamps.push_back(&r);
    }
    // Innermost first: whether a vamp still goes back is settled before the vamps around it ask.
    std::sort(vamps.begin(), vamps.end(), [](const PlayRegion* a, const PlayRegion* b) { return InnerThan(*a, *b); });
    for (const auto* vamp : vamps) {
        if (!InnerLoopGoesBackFirst(*vamp, from))
            loops_[vamp->Key()].exited = true;
    }
}

bool Player::InnerLoopGoesBackFirst(const PlayRegion& vamp, std::uint32_t from) const
{
    const auto vampGoBack = MetAt(EndOf(vamp), from);
    for (const auto* regions : {&table_->vamps, &table_->repeats}) {
        for (const auto& r : *regions) {
            if (&r == &vamp || !InnerThan(r, vamp) || MetAt(EndOf(r), from) > vampGoBack)
                continue;
            // A loop around the position goes on as it stands; one ahead of it as playback will
            // enter it.
            LoopState state;
            if (const auto it = loops_.find(r.Key()); it != loops_.end()) {
                state = it->second;
            } else if (r.start > Tick() && r.start >= from) {
                if (const auto kept = left_.find(r.Key()); kept != left_.end())
                    state = kept->second;
            } else {
                continue;
            }
            if (GoesBack(r, state))
                return true;
        }
    }
    return false;
}

std::uint32_t Player::MetAt(std::uint32_t end, std::uint32_t from) const
{
    // A cut that starts before the end and holds it takes playback over it: the go-back waits for
    // where the cut lands.
    const PlayRegion* over = nullptr;
    for (const auto& c : table_->cuts) {
        if (c.start >= from && c.start < end && end < c.end && (!over || c.start < over->start))
            over = &c;
    }
    return over ? PastCuts(over->start) : std::max(from, end);
}

}  // namespace vemo::engine
