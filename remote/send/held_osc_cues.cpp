/*
 * Holds OSC cues handed over while playback is not running and sends the ones that fit the song
 * playback starts in. Enqueue either forwards a cue at once to the sender, when the player plays,
 * or records it once per song. Flush drains the whole deque in order through SendCurrentSongs.
 * Flush then always ends the sender's start hold, even when sending throws.
 */
#include "send/held_osc_cues.h"

#include <algorithm>

namespace vemo {

void HeldOscCues::Enqueue(const CL::Osc& cue, std::uint32_t delayMs, Interface* player, PlayerOscCallback& sender)
{
    if (player != nullptr && player->GetIsPlaying()) {
        sender.ExecuteEvent(cue, delayMs);
        return;
    }
    // The delay is dropped here; without a player the cue is held under an empty song.
    Held held{cue, player != nullptr ? player->GetCurrentSongNumber() : std::string()};
    // A duplicate needs both the same song and an equal cue, so one cue held for two songs is kept
    // twice.
    const bool alreadyHeld = std::any_of(cues_.begin(), cues_.end(), [&](const Held& other) {
        return other.song == held.song && other.cue == held.cue;
    });
    if (!alreadyHeld) {
        cues_.push_back(std::move(held));
    }
}

void HeldOscCues::Flush(Interface* player, VemoPlayerOscCallback& sender)
{
    // The hold ends on both paths, and before the rethrow, so an exception cannot leave the
    // engine's reached cues parked in the sender.
    try {
        SendCurrentSongs(player, sender);
    } catch (...) {
        sender.ReleaseAfterStart(true);
        throw;
    }
    sender.ReleaseAfterStart(true);
}

void HeldOscCues::SendCurrentSongs(Interface* player, VemoPlayerOscCallback& sender)
{
    std::string first;
    std::string current;
    if (player != nullptr) {
        const SongNameMap songs = player->GetSongNamesBySongNumber();
        first = songs.empty() ? std::string() : songs.begin()->first;
        current = player->GetCurrentSongNumber();
    }
    while (!cues_.empty()) {
        const Held held = cues_.front();
        cues_.pop_front();
        // For example, with current song "3" and first song "1", a cue held for "3" goes, and an
        // unsongged cue goes only when current is "1"; without a player both strings are empty, so
        // only unsongged cues go.
        if (held.song == current || (held.song.empty() && current == first)) {
            sender.ExecuteHeldEvent(held.cue);
        }
    }
}

} // namespace vemo
