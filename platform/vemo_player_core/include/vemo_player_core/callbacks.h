#pragma once

#include "vemo_player_core/types.h"

#include <vemo_core/events.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace vemo {

// Receives the OSC cues of the playing song, on the engine thread only.
class PlayerOscCallback {
public:
    virtual ~PlayerOscCallback() = default;
    // A cue to send after `delayMs`, counted from the call.
    virtual void ExecuteEvent(const CL::Osc& cue, unsigned delayMs) = 0;
    // A cue playback reaches, due at `due`: the moment playback reaches its tick, which a late step of
    // the engine puts in the past. The engine hands its cues over in the order of their ticks, cues on
    // one tick in the log's order, with due times that never go down; the sender keeps that order.
    virtual void ExecuteEventAt(const CL::Osc& cue, std::chrono::steady_clock::time_point due) = 0;
    // A cue handed over (ExecuteEventAt) for a tick playback had not reached, which is no longer to go:
    // playback stopped, changed song, or landed past its tick or back before it, or an edit changed or
    // removed the cue. Each call comes after the hand-over it concerns and before the cues of the new
    // position, and concerns the cue's latest hand-over only: an earlier one playback reached still
    // goes. A cue that has left stays sent. The cue is known by its id and tick. Every cue handed over
    // and not withdrawn is to leave, whatever the transport does after it was handed over.
    virtual void WithdrawEvent(const CL::Osc& cue) = 0;
    // A cue the position landed on while stopped or paused, for the program to hold until playback
    // starts. The simulated engine hands none over: it sends a landing's cues itself (ExecuteEvent)
    // when playback starts from there; only its test probe calls this.
    virtual void EnqueueEvent(const CL::Osc& cue, unsigned delayMs) = 0;
    virtual void SetDefaultPort(uint16_t port) = 0;
};

// Receives the sound-effect cues of the playing song, on the engine thread only.
class SfxCallback {
public:
    virtual ~SfxCallback() = default;
    virtual void StopAllEffects() = 0;
    virtual void StopAmbientEffects() = 0;
    virtual void StopPrimaryEffects() = 0;
    virtual void TriggerSfx(CL::SfxAmbient& event) = 0;
    virtual void TriggerSfx(CL::Sfx& event) = 0;
    virtual void RegisterAmbientPlayer(CL::SfxAmbient& event, const vemo::SongState& songState) = 0;
    virtual void ProcessAmbientEvents(unsigned first, unsigned second, std::string song) = 0;
};

}  // namespace vemo
