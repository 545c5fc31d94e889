#pragma once

#include "send/vemo_player_osc_callback.h"

#include <vemo_core/events.h>
#include <vemo_player_core/callbacks.h>
#include <vemo_player_core/interface.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace vemo {

// The OSC cues an engine hands over while playback is not running, held until it starts. The
// simulated engine hands none over (it sends them itself when playback starts). GUI thread only.
class HeldOscCues {
public:
    // Sends a cue at once while the player plays; otherwise holds it with delay 0 and the current song,
    // once: a cue that several landings hand over for one song is held the first time only.
    void Enqueue(const CL::Osc& cue, std::uint32_t delayMs, Interface* player, PlayerOscCallback& sender);
    // Playback started: sends the held cues of the current song (a cue held without a player counts
    // for the show's first song), in order, and drops the rest; then lets go what the sender held back
    // while playback started, whatever happened here.
    void Flush(Interface* player, VemoPlayerOscCallback& sender);
    void Clear() { cues_.clear(); }
    std::size_t Size() const { return cues_.size(); }

private:
    struct Held {
        CL::Osc cue;
        std::string song;
    };
    void SendCurrentSongs(Interface* player, VemoPlayerOscCallback& sender);

    std::deque<Held> cues_;
};

} // namespace vemo
