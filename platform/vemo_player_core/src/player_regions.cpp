#include "player.h"

#include "notification_text.h"
#include "position_lookup.h"

#include <algorithm>
#include <cmath>
#include <set>

// How the position relates to the change log's regions: which loops, skips and beds hold it, where
// the next boundary lies and how fast the position moves.
namespace vemo::engine {

using notify::EventKind;

void Player::UpdateRegions(Arrival arrival, const PlayRegion* loopingBack, std::uint32_t movedFrom)
{
    const auto tick = Tick();
    std::map<std::string, const PlayRegion*> inside;
    for (const auto* regions : {&table_->vamps, &table_->repeats, &table_->skips}) {
        for (const auto& r : *regions) {
            if (r.Contains(tick))
                inside[r.Key()] = &r;
        }
    }
    // A loop going back to its start plays the loops and skips inside it afresh on its next pass,
    // also those playback had already left.
    std::set<std::string> restarted;
    if (loopingBack) {
        for (const auto* regions : {&table_->vamps, &table_->repeats, &table_->skips}) {
            for (const auto& r : *regions) {
                if (r.end <= loopingBack->end && InnerThan(r, *loopingBack)) {
                    restarted.insert(r.Key());
                    left_.erase(r.Key());
                }
            }
        }
    }
    // A move keeps the pass it stays in. The operator's move (Jump to Bar, Next or Previous Bar or
    // Marker, an event's go; playing, paused or stopped): a loop around both where playback was and
    // where it lands keeps its passes; it keeps its Exit too when the landing is later than where
    // playback was, and forgets it when the landing is at or before it (its end counts again). A loop
    // around the landing only starts afresh, also one playback had finished. A Stop, a song's end
    // and a load start every loop afresh. Playing, a loop left keeps its passes and Exit for another
    // loop's go-back that takes playback back into it.
    const bool wasLit = InsideLitLoop();
    bool changed = loopingBack != nullptr;
    bool lit = false;
    if (arrival != Arrival::Played) {
        left_.clear();
        for (auto& [key, state] : loops_) {
            if (arrival == Arrival::Restarted || !inside.count(key)) {
                if (state.passes != 1 || state.exited)
                    restarted.insert(key);
            } else if (state.exited && tick <= movedFrom) {
                state.exited = false;
                changed = true;
                lit = lit || key.front() != 'A';
            }
        }
    }
    for (auto it = loops_.begin(); it != loops_.end();) {
        const bool restarts = restarted.count(it->first) > 0;
        if (inside.count(it->first) && !restarts) {
            ++it;
            continue;
        }
        changed = changed || !it->second.exited;
        if (arrival == Arrival::Played && !restarts)
            left_[it->first] = it->second;
        it = loops_.erase(it);
    }
    for (const auto& [key, region] : inside) {
        if (loops_.count(key))
            continue;
        const auto kept = left_.find(key);
        LoopState state;
        if (kept != left_.end()) {
            state = kept->second;
            left_.erase(kept);
        }
        loops_[key] = state;
        changed = changed || !state.exited;
        lit = lit || (region->code != 'A' && !state.exited);
    }
    // Exit Vamp stays lit while any vamp or skip around the position waits for it.
    if (lit)
        Notify(EventKind::VampOn);
    else if (wasLit && !InsideLitLoop())
        Notify(EventKind::VampOff);
    if (changed)
        ReportFlow();
    if (arrival != Arrival::Played)
        return;
    const double scale = ScaleAt(tick);
    if (scale != scale_) {
        scale_ = scale;
        Notify(EventKind::TempoScale, 0, PercentText(scale_));
        ReportTempo(Tick());
    }
    const int transpose = TransposeAt(tick);
    if (transpose != transpose_) {
        transpose_ = transpose;
        Notify(EventKind::Transposition, transpose_);
        ReportKey(Tick());
    }
}

void Player::UpdateAmbient()
{
    std::map<std::string, PlayRegion> wanted;
    const bool running = transport_ == Transport::Playing || transport_ == Transport::Holding;
    if (running) {
        for (const auto& r : table_->ambients) {
            if (r.Contains(Tick()))
                wanted.emplace(r.id, r);
        }
    }
    // Beds gone from the table (an edit, undo or log switch) stop too: the set playing is the truth.
    for (const auto& [id, bed] : ambient_) {
        if (!wanted.count(id))
            sink_.EffectsAmbient(song_, bed, false);
    }
    for (const auto& [id, bed] : wanted) {
        if (!ambient_.count(id))
            sink_.EffectsAmbient(song_, bed, true);
    }
    ambient_ = std::move(wanted);
}

Player::Boundary Player::NextBoundary(std::uint32_t tick) const
{
    Boundary best{desc_->audioEndTick, true};
    auto consider = [&](std::uint32_t t, bool jump) {
        if (t <= tick)
            return;
        if (t < best.tick)
            best = Boundary{t, jump};
        else if (t == best.tick)
            best.jump = best.jump || jump;
    };
    for (const auto& t : desc_->tempos)
        consider(t.tick, false);
    for (const auto* regions : {&table_->tempoScales, &table_->transpositions, &table_->skips}) {
        for (const auto& r : *regions) {
            if (r.end > r.start) {
                consider(r.start, false);
                consider(r.end, false);
            }
        }
    }
    for (const auto* regions : {&table_->vamps, &table_->repeats}) {
        for (const auto& r : *regions) {
            if (r.end > r.start) {
                consider(r.start, false);
                consider(EndOf(r), LoopWillJump(r));
            }
        }
    }
    for (const auto& c : table_->cuts) {
        if (c.end > c.start)
            consider(c.start, true);
    }
    for (const auto& c : table_->caesuras) {
        if (!CutAt(c.tick))
            consider(c.tick, false);
    }
    return best;
}

double Player::Rate(std::uint32_t tick) const
{
    return BpmAt(tick) * 8.0 * ScaleAt(tick);
}

double Player::BpmAt(std::uint32_t tick) const
{
    return LastAtOrBefore(desc_->tempos, tick)->bpm;
}

double Player::ScaleAt(std::uint32_t tick) const
{
    const auto* region = Innermost(table_->tempoScales, tick);
    return region ? region->floatValue : 1.0;
}

int Player::TransposeAt(std::uint32_t tick) const
{
    const auto* region = Innermost(table_->transpositions, tick);
    return region ? region->intValue : 0;
}

const PlayRegion* Player::CutAt(std::uint32_t tick) const
{
    return Innermost(table_->cuts, tick);
}

bool Player::LoopWillJump(const PlayRegion& region) const
{
    const auto it = loops_.find(region.Key());
    return it != loops_.end() && GoesBack(region, it->second);
}

bool Player::GoesBack(const PlayRegion& region, const LoopState& state) const
{
    if (region.end <= region.start || state.exited)
        return false;
    // A loop whose every bar is cut has nothing left to repeat.
    if (PastCuts(region.start) >= EndOf(region))
        return false;
    if (region.code == '@' && region.intValue == 0)
        return true;
    return state.passes < region.intValue;
}

const PlayRegion* Player::InnermostLive(std::string_view codes) const
{
    const PlayRegion* found = nullptr;
    for (const auto* regions : {&table_->vamps, &table_->repeats, &table_->skips}) {
        for (const auto& r : *regions) {
            if (codes.find(static_cast<char>(r.code)) == std::string_view::npos)
                continue;
            const auto it = loops_.find(r.Key());
            if (it == loops_.end() || it->second.exited)
                continue;
            if (!found || InnerThan(r, *found))
                found = &r;
        }
    }
    return found;
}

void Player::ReportFlow()
{
    if (caesuraShown_) {
        FlowControl(0, "Caesura");
        return;
    }
    const auto* region = InnermostLive("@AM");
    if (!region) {
        FlowControl(0, kClearFlowControl);
        return;
    }
    const int left = std::max(0, region->intValue - loops_.at(region->Key()).passes);
    if (region->code == '@')
        FlowControl(left, "Vamp");
    else if (region->code == 'A')
        FlowControl(left, "Repeat");
    else
        FlowControl(0, "Skip");
}

}  // namespace vemo::engine
