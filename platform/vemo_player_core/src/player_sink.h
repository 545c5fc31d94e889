#pragma once

#include "play_table.h"

#include <vemo_core/notify.h>

#include <functional>
#include <optional>
#include <string>

namespace vemo::engine {

// What playback asks of the world outside. The engine queues each call and delivers it later on
// its own thread, outside its lock, in the order made.
class PlayerSink {
public:
    virtual ~PlayerSink() = default;
    virtual void Notify(notify::EventKind kind, int value, std::optional<std::string> text) = 0;
    // An OSC cue playback reaches `aheadMs` of show time after the moment its position stands for (the
    // end of the step running now, or now outside a step); negative for a tick the step passed earlier.
    virtual void OscCue(const PlayPoint& cue, double aheadMs) = 0;
    // An OSC cue handed over for a tick playback has not reached, no longer to go; `lastAhead` when no
    // cue handed over for a tick ahead is left.
    virtual void OscWithdraw(const PlayPoint& cue, bool lastAhead) = 0;
    virtual void FadeDone(std::function<void()> done) = 0;

    // Sound effects.
    virtual void EffectsSongLoaded(const std::string& song) = 0;
    virtual void EffectsCue(const std::string& song, const PlayPoint& cue) = 0;
    virtual void EffectsAmbient(const std::string& song, const PlayRegion& region, bool play) = 0;
    virtual void EffectsStepped(std::uint32_t from, std::uint32_t to, const std::string& song) = 0;
    virtual void EffectsStopped(bool ambientOnly) = 0;
};

}  // namespace vemo::engine
