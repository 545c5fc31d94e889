/*
 * Turns the OSC processor's commands into calls on the player engine, filtered by show and song:
 * an empty show or song matches any, otherwise the show must equal the OSC name made once at
 * construction and the song the player's current song number. Commands that start or continue
 * playback run their engine calls through StartPlayback, whose signals bracket those calls. Fades
 * are only emitted as signals, in milliseconds. Sound effects go to the sfx player controller,
 * filtered by show alone.
 */
#include "handlers/vemo_osc_callbacks.h"

#include "osc/osc_address.h"

#include <fonexa/sfx_player.h>
#include <vemo_player_core/interface.h>

#include <algorithm>
#include <stdexcept>

namespace vemo {

namespace {

// Fades are limited to 10 seconds; shorter and negative times pass unchanged.
float FadeMilliseconds(float seconds)
{
    // For example, 2.5 s gives 2500 ms and 12 s gives 10000 ms.
    return std::min(seconds, 10.0F) * 1000.0F;
}

} // namespace

VemoOscCallbacks::VemoOscCallbacks(std::shared_ptr<Interface> player, std::string showName)
    : player_(std::move(player))
    , oscShowName_(osc::ToOscName(showName))
{
}

bool VemoOscCallbacks::MatchesShow(const std::string& show) const
{
    return show.empty() || show == oscShowName_;
}

bool VemoOscCallbacks::MatchesSong(const std::string& song) const
{
    return song.empty() || song == player_->GetCurrentSongNumber();
}

bool VemoOscCallbacks::Matches(const std::string& show, const std::string& song) const
{
    return MatchesShow(show) && MatchesSong(song);
}

void VemoOscCallbacks::Stop(std::string show, std::string song)
{
    if (Matches(show, song)) {
        player_->Stop();
    }
}

void VemoOscCallbacks::Play(std::string show, std::string song)
{
    // A matching or empty song restarts the current song by stopping and playing, and an exception
    // from that branch goes on to the caller; any other song number is loaded, and its failure, an
    // unknown number included, is passed to ReportError instead.
    if (!MatchesShow(show)) {
        return;
    }
    if (MatchesSong(song)) {
        StartPlayback([this] {
            player_->Stop();
            player_->Play();
        });
        return;
    }
    try {
        LoadAndPlay(song);
    } catch (const std::exception& error) {
        ReportError(error.what(), "OSC was unable to load and play the specified song number");
    }
}

void VemoOscCallbacks::LoadAndPlay(const std::string& song)
{
    // Thrown before PlaybackStarting, so an unknown song emits none of the playback signals.
    if (!player_->SongExists(song)) {
        throw std::runtime_error("Song " + song + " does not exist.");
    }
    StartPlayback([this, &song] {
        player_->LoadSong(player_->GetActualSongNumber(song));
        player_->Play();
    });
}

void VemoOscCallbacks::StartPlayback(const std::function<void()>& engineCalls)
{
    emit PlaybackStarting();
    try {
        // After PlaybackStartFailed the exception goes on, so RequestPlayQueudOscEvents is emitted
        // only when every engine call returned.
        engineCalls();
    } catch (...) {
        emit PlaybackStartFailed();
        throw;
    }
    emit RequestPlayQueudOscEvents();
}

void VemoOscCallbacks::FadeOut(std::string show, std::string song, float seconds)
{
    if (Matches(show, song)) {
        emit FadeRequested(FadeMilliseconds(seconds));
    }
}

void VemoOscCallbacks::FadeTo(std::string show, std::string song, float seconds, float gain, bool gotoNextSong)
{
    if (Matches(show, song)) {
        emit FadeToRequested(FadeMilliseconds(seconds), gain, gotoNextSong);
    }
}

void VemoOscCallbacks::Volume(float gain)
{
    // Applied whatever show or song is current, since the command names neither.
    player_->SetVolume(static_cast<double>(gain));
}

void VemoOscCallbacks::Advance(std::string show, std::string song)
{
    if (Matches(show, song)) {
        StartPlayback([this] { player_->Continue(); });
    }
}

void VemoOscCallbacks::Pause(std::string show, std::string song)
{
    if (!Matches(show, song)) {
        return;
    }
    // Toggles: a paused player continues as a playback start, a playing one is paused without any
    // playback signal.
    if (player_->GetIsPaused()) {
        StartPlayback([this] { player_->Continue(); });
    } else {
        player_->Pause(false);
    }
}

void VemoOscCallbacks::GoToEvent(std::string show, std::string song, std::string eventId)
{
    if (!Matches(show, song)) {
        return;
    }
    CL::Editor* editor = player_->GetChangeLogEditor();
    if (editor == nullptr) {
        return;
    }
    const auto events = editor->GetEventsByEventId();
    const auto found = events.find(eventId);
    if (found == events.end()) {
        return;
    }
    const UInt32 tick = player_->GetTickIndex();
    const UInt32 start = found->second->start();
    const UInt32 end = found->second->end();
    // With start 100 and end 200, a tick of 150 continues in place and a tick of 250 seeks to 200;
    // an event whose end is 0 continues only when the tick equals its start, else seeks to the
    // start.
    if (end != 0) {
        if (start <= tick && tick <= end) {
            StartPlayback([this] { player_->Continue(); });
        } else {
            SeekOrNextSong(end);
        }
    } else if (tick == start) {
        StartPlayback([this] { player_->Continue(); });
    } else {
        SeekOrNextSong(start);
    }
}

void VemoOscCallbacks::SeekOrNextSong(unsigned tick)
{
    const std::string song = player_->GetCurrentSongNumber();
    if (tick < player_->GetSongAudioEndTick(song)) {
        StartPlayback([this, tick] {
            player_->Pause(false);
            player_->Seek(tick);
            player_->Continue();
        });
        return;
    }
    // Past the audio end, a song whose attacca is not 1 only moves to the next song, which is not
    // continued and emits no playback signal.
    if (player_->GetAttacca(song) != 1) {
        player_->NextSong();
        return;
    }
    StartPlayback([this] {
        player_->NextSong();
        player_->Continue();
    });
}

void VemoOscCallbacks::SfxPlay(std::string show, std::string sfxId)
{
    // For another show the sfx player is not called; a play result of 0 counts as failure and
    // throws to the caller.
    if (MatchesShow(show) && audio::SfxPlayerController().play(sfxId) == 0) {
        throw std::runtime_error("Unable to play sfx cue with id " + sfxId);
    }
}

void VemoOscCallbacks::SfxStop(std::string show, std::string sfxId)
{
    if (MatchesShow(show)) {
        audio::SfxPlayerController().stop(sfxId);
    }
}

void VemoOscCallbacks::SfxStopAll(std::string show)
{
    if (MatchesShow(show)) {
        audio::SfxPlayerController().stop();
    }
}

void VemoOscCallbacks::Notify(const osc::OscMessage&)
{
    // The message's content is unused; only the activity signal goes out.
    emit Notification();
}

} // namespace vemo
