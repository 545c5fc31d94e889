/*
 * Plays one show song at a time by turning elapsed milliseconds into tick positions. It sends
 * everything the position passes, in tick order, through the PlayerSink: beats, key, tempo and
 * meter changes, markers, effect cues and OSC cues. Step is the time entry point: Advance moves
 * pos_ while Playing and stops at each boundary for loop go-backs, cuts, caesura holds and the
 * song's end, and then AdvanceFade moves any running fade. Loads and seeks go through Enter,
 * PastCuts and either Land or CrossFromLanding, which set crossFrom_ so the next Cross starts
 * where the landing left off. transport_ moves between Stopped, Playing, Paused and Holding, and
 * only HoldAtCaesura sets Holding.
 */
#include "player.h"

#include "notification_text.h"
#include "position_lookup.h"

#include <vemo_core/timeline_records.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vemo::engine {
namespace {

using notify::EventKind;

std::string twoDecimals(double value)
{
    char buffer[32];
    // Two decimals keep the tempo text stable for the string comparison in ReportMapsIfChanged;
    // 120 bpm gives "120.00".
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// A key signature moved by n half steps, spelt with at most six accidentals (six sharps for F#).
int transposedSignature(int sharpsFlats, int halfSteps)
{
    // Each half step moves seven places on the circle of fifths. The double modulo keeps negative
    // sums in 0..11, and values above 6 become flats. C (0) up 2 gives 2 sharps; G (1) up 1 gives
    // 8, spelt -4 (four flats); C down 1 gives (-7 % 12 + 12) % 12 = 5 sharps.
    int v = ((sharpsFlats + 7 * halfSteps) % 12 + 12) % 12;
    return v > 6 ? v - 12 : v;
}

}  // namespace

// References to the show and the sink are kept, so both must outlive the player.
Player::Player(const ShowDescription& show, PlayerSink& sink) : show_(show), sink_(sink) {}

void Player::SetTables(PlayTables tables)
{
    // table_ points into tables_ or at emptyTable_, so it is looked up again after the
    // replacement. When a song is entered, its click grid, regions, ambient beds and cues ahead
    // are rebuilt from the new tables.
    tables_ = std::move(tables);
    table_ = &Table(song_);
    if (desc_) {
        clickGrid_ = SongGrid(*desc_, table_->ClickRegions());
        UpdateRegions(Arrival::Played);
        UpdateAmbient();
        ReviseCuesAhead();
    }
}

const SongPlayTable& Player::Table(const std::string& song) const
{
    const auto it = tables_.find(song);
    // Songs without a table share emptyTable_, so callers never get a dangling reference.
    return it == tables_.end() ? emptyTable_ : it->second;
}

int Player::Attacca(const std::string& song) const
{
    // A table's attacca overrides the show description's, and an unknown song gives 0. State 1
    // makes SongEnd carry on playing into the next song; state 2 makes NextPlayable skip the song.
    const auto it = tables_.find(song);
    if (it != tables_.end())
        return it->second.attacca;
    const auto* description = show_.FindSong(song);
    return description ? description->attacca : 0;
}

void Player::SetAttacca(const std::string& song, int state)
{
    // This creates a table for a song that had none. table_ is looked up again because the current
    // song may have moved from emptyTable_ to its new entry.
    tables_[song].attacca = state;
    table_ = &Table(song_);
}

std::uint32_t Player::Tick() const
{
    // The 1e-9 keeps a position that is a rounding error short of a tick on that tick:
    // 479.9999999999 reads as 480, not 479.
    return static_cast<std::uint32_t>(std::floor(pos_ + 1e-9));
}

int Player::PageAt(const std::string& song, std::uint32_t tick) const
{
    const int songIndex = show_.SongIndex(song);
    // Page 0 means none. The result is the last entry in show_.pages order whose song comes
    // earlier in the show, or is this song at or before tick.
    int page = 0;
    for (const auto& p : show_.pages) {
        const int index = show_.SongIndex(p.song);
        if (index < songIndex || (index == songIndex && p.tick <= tick))
            page = static_cast<int>(p.page);
    }
    return page;
}

void Player::Notify(notify::EventKind kind, int value, std::optional<std::string> text)
{
    sink_.Notify(kind, value, std::move(text));
}

void Player::FlowControl(int value, const std::string& text)
{
    Notify(EventKind::StatusFlowControl, value, text);
}

void Player::Enter(const std::string& number)
{
    // Switches the song without moving pos_. desc_ is dereferenced at once, so number must name a
    // show song. loops_, left_ and ambient_ are cleared.
    song_ = number;
    desc_ = show_.FindSong(number);
    table_ = &Table(number);
    clickGrid_ = SongGrid(*desc_, table_->ClickRegions());
    loops_.clear();
    left_.clear();
    ambient_.clear();
}

void Player::LoadFirstSong()
{
    Enter(show_.songs.front().number);
    // CrossFromLanding leaves the start tick's own events to the first Cross and marks its map
    // changes as already reported by ReportSongLoaded.
    pos_ = desc_->startTick;
    CrossFromLanding(desc_->startTick);
    arrived_ = true;
    sink_.EffectsSongLoaded(song_);
    ReportSongLoaded();
    UpdateRegions(Arrival::Restarted);
    ReportVolume();
}

void Player::ReportSongLoaded()
{
    const auto tick = Tick();
    // scale_ and transpose_ are set first because the tempo and key texts below read them.
    scale_ = ScaleAt(tick);
    transpose_ = TransposeAt(tick);
    Notify(EventKind::SongLoaded, 0, song_);
    Notify(EventKind::SongTitle, 0, desc_->title);
    ReportMeter(tick);
    ReportKey(Tick());
    ReportTempo(Tick());
    Notify(EventKind::TempoScale, 0, PercentText(scale_));
    Notify(EventKind::Transposition, transpose_);
    FlowControl(0, kClearFlowControl);
    // The beat shown is the last click-grid beat at or before the tick; none is sent before the
    // first beat.
    const int beat = clickGrid_.IndexAtOrBefore(tick);
    if (beat >= 0)
        Notify(EventKind::BarBeat, 0, BarBeatText(clickGrid_.Beats()[beat]));
    Notify(EventKind::Playhead, static_cast<int>(tick));
    ReportPassedMarker();
    // page_ is stored even when it is 0, so that ReportPage later reports only changes.
    page_ = PageAt(song_, tick);
    if (page_ > 0)
        Notify(EventKind::PageNum, page_);
}

void Player::ReportSpot()
{
    // Gives the same reports as ReportSongLoaded for a move within the song, without the song,
    // title and flow-control lines.
    const auto tick = Tick();
    scale_ = ScaleAt(tick);
    transpose_ = TransposeAt(tick);
    Notify(EventKind::Playhead, static_cast<int>(tick));
    ReportPassedMarker();
    const int beat = clickGrid_.IndexAtOrBefore(tick);
    if (beat >= 0)
        Notify(EventKind::BarBeat, 0, BarBeatText(clickGrid_.Beats()[beat]));
    ReportKey(Tick());
    ReportTempo(Tick());
    ReportMeter(tick);
    Notify(EventKind::TempoScale, 0, PercentText(scale_));
    Notify(EventKind::Transposition, transpose_);
    page_ = PageAt(song_, tick);
    if (page_ > 0)
        Notify(EventKind::PageNum, page_);
}

std::string Player::TempoText(std::uint32_t tick) const
{
    // Tempo from the map times scale_: 120 bpm at scale 0.9 gives "108.00".
    return twoDecimals(BpmAt(tick) * scale_);
}

std::string Player::KeyText(std::uint32_t tick) const
{
    const auto* key = LastAtOrBefore(desc_->keys, tick);
    // desc_->keys must hold a key at or before every tick reached, because the result is
    // dereferenced. Without transposition the stored signature is used as it is.
    const int signature = transpose_ == 0 ? key->sharpsFlats : transposedSignature(key->sharpsFlats, transpose_);
    return Keys::keyNameFromSig(static_cast<short>(signature), static_cast<short>(key->mode));
}

std::string Player::MeterText(std::uint32_t tick) const
{
    const auto* meter = LastAtOrBefore(desc_->meters, tick);
    return std::to_string(meter->numerator) + "/" + std::to_string(meter->denominator);
}

void Player::ReportTempo(std::uint32_t tick)
{
    // lastTempo_ is what ReportMapsIfChanged compares against, as lastKey_ and lastMeter_ are for
    // key and meter.
    lastTempo_ = TempoText(tick);
    Notify(EventKind::Tempo, 0, lastTempo_);
}

void Player::ReportKey(std::uint32_t tick)
{
    lastKey_ = KeyText(tick);
    Notify(EventKind::Key, 0, lastKey_);
}

void Player::ReportMeter(std::uint32_t tick)
{
    lastMeter_ = MeterText(tick);
    Notify(EventKind::Meter, 0, lastMeter_);
}

void Player::ReportMapsIfChanged()
{
    const auto tick = Tick();
    // The texts are recomputed, and only those that differ from the last ones sent go out.
    if (KeyText(tick) != lastKey_)
        ReportKey(tick);
    if (TempoText(tick) != lastTempo_)
        ReportTempo(tick);
    if (MeterText(tick) != lastMeter_)
        ReportMeter(tick);
}

void Player::ReportVolume()
{
    // The gain is sent in thousandths, rounded: 0.75 goes out as 750.
    Notify(EventKind::StatusVolume, static_cast<int>(std::lround(EffectiveGain() * 1000.0)));
}

void Player::ReportPage()
{
    const int page = PageAt(song_, Tick());
    // A move to page 0 updates page_ without a notification.
    if (page != page_) {
        page_ = page;
        if (page > 0)
            Notify(EventKind::PageNum, page);
    }
}

void Player::LoadSong(const std::string& number, bool keepPlaying, std::optional<std::uint32_t> tick)
{
    // The prior state is captured before anything changes. It drives the stop notification and the
    // decision below on whether the load lands anew.
    const bool wasPlaying = IsPlaying();
    const bool wasRunning = transport_ != Transport::Stopped;
    const std::string previousSong = song_;
    const auto previousTick = Tick();
    // Only a fade-out is cancelled; a fade of the master gain carries on into the new song.
    CancelRunningFadeOut();
    LeaveHold();
    // keepPlaying keeps playback going only if it was playing. Otherwise the new song starts
    // stopped, and a stop is announced if anything was running.
    if (keepPlaying && wasPlaying) {
        transport_ = Transport::Playing;
    } else {
        transport_ = Transport::Stopped;
        if (wasRunning)
            Notify(EventKind::PlaybackStopped);
    }
    WithdrawCuesAhead();
    EndLoopsForSongChange();
    sink_.EffectsSongLoaded(number);
    Enter(number);
    // Requested ticks are clamped to the song's audio end, so 9000 with an audio end of 8000 gives
    // 8000; with no tick, the song's start tick is used.
    const auto requested = tick ? std::min(*tick, desc_->audioEndTick) : desc_->startTick;
    const auto target = PastCuts(requested);
    pos_ = target;
    ReportSongLoaded();
    UpdateRegions(Arrival::Restarted);
    // A load that stops playback lands anew, also where it already stood.
    const bool changed = number != previousSong || target != previousTick || (wasRunning && !IsPlaying());
    // If cuts moved the landing while playing, its events are left to the next Cross. Otherwise a
    // changed landing is handled at once by Land.
    if (target != requested && IsPlaying())
        CrossFromLanding(target);
    else if (changed)
        Land(target);
    arrived_ = true;
    // HoldAtCaesura acts only while Playing, so a load that stops playback never holds.
    HoldAtCaesura(target);
    UpdateAmbient();
}

void Player::EndLoopsForSongChange()
{
    // Turns the loop indicator off when leaving the song inside a lit loop, since Enter clears
    // loops_.
    if (InsideLitLoop())
        Notify(EventKind::VampOff);
}

void Player::Position(std::uint32_t requested, bool force, Arrival arrival)
{
    // Any move releases a caesura hold and keeps playing.
    if (transport_ == Transport::Holding)
        transport_ = Transport::Playing;
    EndHold();
    // Playing, paused or stopped, a position in a cut is where the music goes on after the cuts.
    const auto tick = PastCuts(requested);
    const auto from = Tick();
    // force makes an unmoved position land again; Stop uses it for the start tick.
    const bool changed = force || tick != from;
    pos_ = tick;
    UpdateRegions(arrival, nullptr, from);
    ReportSpot();
    if (tick != requested && IsPlaying())
        CrossFromLanding(tick);
    else if (changed)
        Land(tick);
    arrived_ = true;
    HoldAtCaesura(tick);
    UpdateAmbient();
}

void Player::Land(std::uint32_t tick)
{
    // Treats the tick as done: crossFrom_ moves past it, and while playing its cues go out now
    // through SendCuesOn instead of through Cross.
    MarkLanding(tick);
    crossFrom_ = tick + 1;
    mapsReportedAt_.reset();
    if (IsPlaying())
        SendCuesOn(tick);
}

void Player::CrossFromLanding(std::uint32_t tick)
{
    // Leaves the tick to the next Cross by setting crossFrom_ = tick. Its key, tempo and meter are
    // marked as already reported, so only beats, markers and cues there go out then.
    MarkLanding(tick);
    crossFrom_ = tick;
    mapsReportedAt_ = tick;
}

void Player::Seek(std::uint32_t tick)
{
    // Clamps to the audio end, so seeking past the end lands on audioEndTick.
    Position(std::min(tick, desc_->audioEndTick), false);
}

bool Player::SeekToBar(const std::string& label)
{
    // The grid is built from the meters alone, without click regions, so every bar of the song can
    // be found by its label. An unknown label leaves the position alone and returns false.
    const SongGrid meterGrid(*desc_, {});
    const int index = meterGrid.IndexOfBar(label);
    if (index < 0)
        return false;
    Position(meterGrid.Beats()[static_cast<std::size_t>(index)].tick, false);
    return true;
}

void Player::SeekMarker(int direction)
{
    const auto tick = Tick();
    // Going back, a marker inside a cut gives way to the last one that plays: the cut would only
    // move playback on to its end again.
    const bool passCuts = direction < 0;
    const PlayPoint* target = nullptr;
    // Markers are taken in table order: going back, the last one before tick wins; going forward,
    // the first one after it wins.
    for (const auto& m : table_->markers) {
        if (direction < 0 && m.tick < tick && !(passCuts && CutAt(m.tick)))
            target = &m;
        if (direction > 0 && m.tick > tick && !target)
            target = &m;
    }
    if (target)
        Position(target->tick, false);
}

void Player::SeekMeasure(int direction)
{
    // A negative target means there is no bar start in that direction, and nothing moves.
    long target = direction > 0 ? clickGrid_.NextBarStart(Tick()) : clickGrid_.PreviousBarStart(Tick());
    // Going back, a bar start inside a cut gives way to the last one that plays.
    if (direction < 0 && target >= 0)
        target = PlayedBarStartAtOrBefore(static_cast<std::uint32_t>(target));
    if (target >= 0)
        Position(static_cast<std::uint32_t>(target), false);
}

long Player::PlayedBarStartAtOrBefore(std::uint32_t limit) const
{
    long found = -1;
    const auto& beats = clickGrid_.Beats();
    // A beat starts a bar when it is the first beat or its bar differs from the beat before. The
    // result is the last such tick up to limit that lies outside a cut, or -1 if there is none.
    for (std::size_t i = 0; i < beats.size() && beats[i].tick <= limit; ++i) {
        const bool barStart = i == 0 || beats[i].bar != beats[i - 1].bar;
        if (barStart && !CutAt(beats[i].tick))
            found = beats[i].tick;
    }
    return found;
}

void Player::Play()
{
    // Play while already playing only undoes a running fade-out: the level goes back to 1 and
    // PlaybackStarted is sent again. A fade of the master gain is left running.
    if (IsPlaying()) {
        if (fade_.active && !fade_.toGain) {
            fade_ = FadeRun{};
            fadeLevel_ = 1.0;
            ReportVolume();
            Notify(EventKind::PlaybackStarted);
        }
        return;
    }
    CancelRunningFadeOut();
    StartPlaying();
}

void Player::StartPlaying()
{
    // A level left low by a finished fade-out is restored before playing.
    if (fadeLevel_ != 1.0) {
        fadeLevel_ = 1.0;
        ReportVolume();
    }
    transport_ = Transport::Playing;
    EndHold();
    // Starting inside a cut first jumps to where the music goes on, so cues are sent from the tick
    // that actually plays.
    LeaveCuts();
    const auto tick = Tick();
    SendCuesOn(tick);
    Notify(EventKind::PlaybackStarted);
    // A caesura holds only when the position was just landed on (arrived_), not when playback
    // resumes on a tick it reached by playing.
    if (arrived_)
        HoldAtCaesura(tick);
    // The beds around the start play from it, not from the end of the first step.
    sink_.EffectsStepped(tick, tick, song_);
    UpdateAmbient();
}

bool Player::LeaveCuts()
{
    const auto tick = Tick();
    const auto past = PastCuts(tick);
    if (past == tick)
        return false;
    JumpTo(past);
    return true;
}

std::uint32_t Player::PastCuts(std::uint32_t tick) const
{
    // Follows chained cuts: cuts 100-200 and 200-300 take 150 to 300. At most 64 cuts are
    // followed, so cuts that lead back into one another cannot loop forever.
    for (int guard = 0; guard < 64; ++guard) {
        const auto* cut = CutAt(tick);
        if (!cut)
            break;
        tick = cut->end;
    }
    return tick;
}

void Player::Pause(bool fadeCompleted)
{
    // fadeCompleted puts a level left by the fade back to 1 before pausing.
    if (fadeCompleted && fadeLevel_ != 1.0) {
        fadeLevel_ = 1.0;
        ReportVolume();
    }
    // Besides pausing playback, this turns a stop caused by a completed fade-out (faded_) into a
    // pause. Any other transport that is not playing is left alone.
    const bool stoppedByFade = transport_ == Transport::Stopped && faded_;
    if (!IsPlaying() && !stoppedByFade)
        return;
    transport_ = Transport::Paused;
    Notify(EventKind::PlaybackPaused);
    sink_.EffectsStopped(true);
    UpdateAmbient();
}

void Player::Continue()
{
    // A held caesura is released without restarting; in any other state this is Play.
    if (transport_ == Transport::Holding)
        Release();
    else
        Play();
}

void Player::Release()
{
    transport_ = Transport::Playing;
    EndHold();
}

void Player::EndHold()
{
    // Acts only while a caesura is shown, and ReportFlow then refreshes the flow-control status.
    if (!caesuraShown_)
        return;
    LeaveHold();
    ReportFlow();
}

void Player::LeaveHold()
{
    if (!caesuraShown_)
        return;
    caesuraShown_ = false;
    // The caesura shares the VampOn indicator with loops, so the indicator goes off only when no
    // lit loop still needs it.
    if (!InsideLitLoop())
        Notify(EventKind::VampOff);
}

bool Player::InsideLitLoop() const
{
    // A loop counts as lit when it has not been exited and its key does not start with 'A'.
    return std::any_of(loops_.begin(), loops_.end(),
                       [](const auto& loop) { return !loop.second.exited && loop.first.front() != 'A'; });
}

void Player::ReportPassedMarker()
{
    Notify(EventKind::Marker, static_cast<int>(Tick()));
}

bool Player::HoldAtCaesura(std::uint32_t tick)
{
    // Only a playing transport can hold, and once playing, arrived_ is cleared whether or not it
    // holds. A caesura inside a cut never holds, and only an exact tick match does.
    if (transport_ != Transport::Playing)
        return false;
    arrived_ = false;
    if (CutAt(tick))
        return false;
    for (const auto& c : table_->caesuras) {
        if (c.tick == tick) {
            transport_ = Transport::Holding;
            caesuraShown_ = true;
            FlowControl(0, "Caesura");
            Notify(EventKind::VampOn);
            return true;
        }
    }
    return false;
}

void Player::Stop()
{
    // Cues ahead are withdrawn and effects stopped before PlaybackStopped goes out. The forced
    // Position then lands on the start tick even when playback already stands there.
    CancelRunningFadeOut();
    transport_ = Transport::Stopped;
    WithdrawCuesAhead();
    sink_.EffectsStopped(false);
    UpdateAmbient();
    Notify(EventKind::PlaybackStopped);
    EndHold();
    Position(desc_->startTick, true, Arrival::Restarted);
}

void Player::Halt()
{
    // Stops like Stop but leaves the position where it is, and announces the stop only if
    // something was running.
    CancelRunningFadeOut();
    const bool wasRunning = transport_ != Transport::Stopped;
    transport_ = Transport::Stopped;
    WithdrawCuesAhead();
    sink_.EffectsStopped(false);
    UpdateAmbient();
    if (wasRunning)
        Notify(EventKind::PlaybackStopped);
}

void Player::NextSong()
{
    // Does nothing at the end of the show; the next song loads stopped.
    const auto next = NextPlayable(1);
    if (!next.empty())
        LoadSong(next, false);
}

void Player::PrevSong()
{
    const auto previous = NextPlayable(-1);
    if (!previous.empty())
        LoadSong(previous, false);
}

std::string Player::NextPlayable(int direction) const
{
    // Steps through the songs from the current one in direction, skipping those with attacca 2,
    // and gives an empty string when none is left.
    int index = show_.SongIndex(song_) + direction;
    for (; index >= 0 && index < static_cast<int>(show_.songs.size()); index += direction) {
        const auto& number = show_.songs[static_cast<std::size_t>(index)].number;
        if (Attacca(number) != 2)
            return number;
    }
    return {};
}

void Player::Fade(std::function<void()> done, double seconds)
{
    // Fades fadeLevel_ from its current value to 0. A zero or negative duration completes on the
    // next AdvanceFade.
    fade_ = FadeRun{true, false, fadeLevel_, 0.0, std::max(0.0, seconds * 1000.0), 0.0, std::move(done)};
    Notify(EventKind::PlaybackFading);
}

void Player::FadeTo(std::function<void()> done, double seconds, double gain)
{
    // A fade of the master gain replaces any fade-out, and the level that fade-out lowered is put
    // back to 1. The gain target is clamped to 0..4.
    const bool replacedFadeOut = fade_.active && !fade_.toGain;
    fade_ = FadeRun{true, true, master_, std::clamp(gain, 0.0, 4.0), std::max(0.0, seconds * 1000.0), 0.0,
                    std::move(done)};
    if (replacedFadeOut && fadeLevel_ != 1.0) {
        fadeLevel_ = 1.0;
        ReportVolume();
    }
    if (IsPlaying())
        Notify(EventKind::PlaybackFading);
}

void Player::CancelFade()
{
    // Unlike CancelRunningFadeOut, this also drops a gain fade, and it reports the volume even
    // when nothing changed.
    fade_ = FadeRun{};
    fadeLevel_ = 1.0;
    faded_ = false;
    ReportVolume();
}

void Player::CancelRunningFadeOut()
{
    // A gain fade is left running.
    if (!fade_.active || fade_.toGain)
        return;
    fade_ = FadeRun{};
    fadeLevel_ = 1.0;
    faded_ = false;
    ReportVolume();
}

void Player::SetMaster(double gain)
{
    // A gain of 5.0 is stored as 4.0, and -1 as 0.
    master_ = std::clamp(gain, 0.0, 4.0);
    ReportVolume();
}

void Player::AdvanceFade(double ms)
{
    if (!fade_.active)
        return;
    fade_.elapsedMs += ms;
    // The fade is linear in elapsed time: a 3000 ms fade-out from 1.0 that is 750 ms in has
    // fraction 0.25 and level 0.75. A zero duration jumps to the end at once.
    const double fraction = fade_.durationMs <= 0.0 ? 1.0 : std::min(1.0, fade_.elapsedMs / fade_.durationMs);
    const double value = fade_.from + (fade_.to - fade_.from) * fraction;
    if (fade_.toGain)
        master_ = value;
    else
        fadeLevel_ = value;
    ReportVolume();
    if (fraction < 1.0)
        return;
    // done is moved out before fade_ is reset, and it is handed to the sink only after the
    // transport and faded_ are settled.
    auto done = std::move(fade_.done);
    const bool toGain = fade_.toGain;
    fade_ = FadeRun{};
    // A finished fade-out stops playback without moving to the start and sets faded_, which lets
    // Pause turn the stop into a pause later. A finished gain fade announces playing again if
    // playback is playing.
    if (!toGain) {
        if (transport_ != Transport::Stopped) {
            transport_ = Transport::Stopped;
            WithdrawCuesAhead();
            sink_.EffectsStopped(false);
            UpdateAmbient();
            Notify(EventKind::PlaybackStopped);
            EndHold();
            Notify(EventKind::Playhead, static_cast<int>(Tick()));
        }
        faded_ = true;
    } else if (IsPlaying()) {
        Notify(EventKind::PlaybackStarted);
    }
    sink_.FadeDone(std::move(done));
}

void Player::Step(double ms)
{
    // The position moves first and then the fade, so a fade that ends in this step stops playback
    // only after the step's music has played.
    Advance(ms);
    AdvanceFade(ms);
}

void Player::Advance(double ms)
{
    // Only Playing advances; Holding, Paused and Stopped stand still.
    if (transport_ != Transport::Playing)
        return;
    arrived_ = false;
    const auto startTick = Tick();
    landedInStep_.reset();
    // remaining is in seconds and Rate is in ticks per second. The guard caps one step at 10000
    // iterations.
    double remaining = ms / 1000.0;
    for (int guard = 0; remaining > 0.0 && transport_ == Transport::Playing && guard < 10000; ++guard) {
        // stepLeftMs_ exposes what is left of the step to anything called during it.
        stepLeftMs_ = remaining * 1000.0;
        const auto tick = Tick();
        // SongEnd may load the next song still playing, and the loop then goes on in that song
        // with the time left.
        if (tick >= desc_->audioEndTick) {
            SongEnd();
            continue;
        }
        if (LeaveCuts()) {
            HoldAtCaesura(Tick());
            continue;
        }
        const auto boundary = NextBoundary(tick);
        const double rate = Rate(tick);
        // For example, at pos_ 100 with a boundary at 580, rate 960 and 0.25 s left, 0.5 s is
        // needed, so pos_ moves to 340 and the step crosses through 340.
        const double needed = (boundary.tick - pos_) / rate;
        if (needed > remaining) {
            // Stops just short of the boundary, so the boundary is reached only in the other
            // branch, where OnBoundary handles it.
            pos_ = std::min(pos_ + remaining * rate, static_cast<double>(boundary.tick) - 1e-6);
            remaining = 0.0;
            stepLeftMs_ = 0.0;
            Cross(Tick(), true);
        } else {
            remaining -= needed;
            stepLeftMs_ = remaining * 1000.0;
            pos_ = boundary.tick;
            // A jump boundary crosses only up to the tick before it, since the jump lands
            // elsewhere.
            Cross(boundary.tick, !boundary.jump);
            OnBoundary(boundary.tick);
        }
    }
    stepLeftMs_ = 0.0;
    // None of the updates below run when the step left playback not playing.
    if (!IsPlaying())
        return;
    const auto tick = Tick();
    Notify(EventKind::Playhead, static_cast<int>(tick));
    // What the step played since it last landed: a jump passes over the beds between its origin and
    // its landing, and a loop's go-back starts the beds around the loop's start on its own step.
    sink_.EffectsStepped(landedInStep_.value_or(startTick), tick, song_);
    UpdateAmbient();
    ReportPage();
    LookAheadOsc();
}

void Player::Cross(std::uint32_t upTo, bool includeEnd)
{
    // With the end excluded, tick 0 has nothing before it, and returning here keeps upTo - 1 from
    // wrapping.
    if (!includeEnd && upTo == 0)
        return;
    const std::uint32_t last = includeEnd ? upTo : upTo - 1;
    // The window runs from crossFrom_ to last; ticks before crossFrom_ have already been sent.
    if (crossFrom_ > last)
        return;
    const auto from = crossFrom_;
    // A landing already reported the key, tempo and meter in force on its tick.
    auto mapChangeGoesOut = [&](std::uint32_t t) { return t > desc_->startTick && t != mapsReportedAt_; };
    // Events are collected first and sent together, ordered by tick and then by order: beat 0, map
    // change 1, marker 2, effect 3, OSC 4.
    struct Item {
        std::uint32_t tick;
        int order;
        std::function<void()> send;
    };
    std::vector<Item> items;
    auto inWindow = [&](std::uint32_t t) { return t >= from && t <= last; };

    const auto& beats = clickGrid_.Beats();
    auto it = std::lower_bound(beats.begin(), beats.end(), from,
                               [](const GridBeat& b, std::uint32_t t) { return b.tick < t; });
    for (; it != beats.end() && it->tick <= last; ++it) {
        const auto text = BarBeatText(*it);
        items.push_back({it->tick, 0, [this, text] { Notify(EventKind::BarBeat, 0, text); }});
    }
    for (const auto& m : desc_->meters) {
        if (inWindow(m.tick) && mapChangeGoesOut(m.tick))
            items.push_back({m.tick, 1, [this, t = m.tick] { ReportMeter(t); }});
    }
    for (const auto& k : desc_->keys) {
        if (inWindow(k.tick) && mapChangeGoesOut(k.tick))
            items.push_back({k.tick, 1, [this, t = k.tick] { ReportKey(t); }});
    }
    for (const auto& t : desc_->tempos) {
        if (inWindow(t.tick) && mapChangeGoesOut(t.tick))
            items.push_back({t.tick, 1, [this, t = t.tick] { ReportTempo(t); }});
    }
    for (const auto& m : table_->markers) {
        if (inWindow(m.tick))
            items.push_back({m.tick, 2, [this, t = m.tick] { Notify(EventKind::Marker, static_cast<int>(t)); }});
    }
    // Effects and OSC cues are also held back below effectsFrom_ and oscFrom_. Those marks only
    // move forward here, so a tick crossed again after crossFrom_ moves back resends them only if
    // the marks were moved back too.
    for (const auto& s : table_->sfx) {
        if (inWindow(s.tick) && s.tick >= effectsFrom_)
            items.push_back({s.tick, 3, [this, s] { sink_.EffectsCue(song_, s); }});
    }
    // Each OSC cue is sent with MsUntil of its tick.
    for (const auto& o : table_->oscs) {
        if (inWindow(o.tick) && o.tick >= oscFrom_)
            items.push_back({o.tick, 4, [this, o] { sink_.OscCue(o, MsUntil(o.tick)); }});
    }
    // stable_sort keeps equal keys in collection order, so at one tick a meter goes out before a
    // key, and a key before a tempo.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    for (const auto& item : items)
        item.send();
    crossFrom_ = last + 1;
    effectsFrom_ = std::max(effectsFrom_, last + 1);
    oscFrom_ = std::max(oscFrom_, last + 1);
    // Cues ahead that fall in the crossed window have been sent, so they are dropped.
    std::erase_if(cuesAhead_, [last](const PlayPoint& cue) { return cue.tick <= last; });
    mapsReportedAt_.reset();
}

void Player::OnBoundary(std::uint32_t tick)
{
    // A loop that ends here goes back first: the song's end, a cut or a caesura here waits until
    // the loop is done or released.
    if (LoopBackAt(tick)) {
        // After a go-back, a caesura at the loop's start can hold.
        HoldAtCaesura(Tick());
        return;
    }
    if (tick >= desc_->audioEndTick) {
        SongEnd();
        return;
    }
    if (LeaveCuts()) {
        HoldAtCaesura(Tick());
        return;
    }
    UpdateRegions(Arrival::Played);
    HoldAtCaesura(tick);
}

bool Player::LoopBackAt(std::uint32_t tick)
{
    const PlayRegion* loop = nullptr;
    for (const auto* regions : {&table_->vamps, &table_->repeats}) {
        for (const auto& r : *regions) {
            // Of the vamps and repeats that end at or before tick and will jump, the innermost one
            // wins, so nested loops repeat the inner loop first.
            if (EndOf(r) <= tick && LoopWillJump(r) && (!loop || InnerThan(r, *loop)))
                loop = &r;
        }
    }
    if (!loop)
        return false;
    // Each go-back counts as one pass of that loop.
    ++loops_[loop->Key()].passes;
    JumpTo(loop->start, loop);
    return true;
}

std::uint32_t Player::EndOf(const PlayRegion& region) const
{
    // A region that runs past the audio end ends at it.
    return std::min(region.end, desc_->audioEndTick);
}

void Player::JumpTo(std::uint32_t tick, const PlayRegion* loopingBack)
{
    pos_ = tick;
    arrived_ = true;
    // A jump onto or past the end of a loop it started in (a cut over the loop's last bars, a skip's
    // end) is the end of a pass: the loop repeats what is left of it.
    if (LoopBackAt(tick))
        return;
    UpdateRegions(Arrival::Played, loopingBack);
    ReportMapsIfChanged();
    ReportPassedMarker();
    // The landing tick's events go to the next Cross, and its map changes count as already covered
    // by ReportMapsIfChanged.
    CrossFromLanding(tick);
}

void Player::SongEnd()
{
    const auto next = NextPlayable(1);
    // With attacca 1, playback goes straight on, still playing, into the next playable song; when
    // there is no such song, playback stops here.
    if (Attacca(song_) == 1 && !next.empty()) {
        LoadSong(next, true);
        return;
    }
    transport_ = Transport::Stopped;
    WithdrawCuesAhead();
    sink_.EffectsStopped(false);
    UpdateAmbient();
    Notify(EventKind::PlaybackStopped);
    // After a stop, the next song loads stopped, and the last song returns to its own start.
    if (!next.empty())
        LoadSong(next, false);
    else
        Position(desc_->startTick, false, Arrival::Restarted);
}

void Player::Script(bool playing, bool paused, bool faded)
{
    // Sets transport_ and faded_ with no notifications; playing wins over paused.
    transport_ = playing ? Transport::Playing : paused ? Transport::Paused : Transport::Stopped;
    faded_ = faded;
}

void Player::ScriptPosition(const std::string& song, std::uint32_t tick)
{
    // A song is entered only when it differs from the current one, so loops and ambient state stay
    // when the song is the same.
    if (song != song_)
        Enter(song);
    pos_ = tick;
    // All three crossing marks start at the tick itself, so the next step sends everything at that
    // tick, and old cues ahead are dropped.
    crossFrom_ = effectsFrom_ = oscFrom_ = tick;
    cuesAhead_.clear();
    mapsReportedAt_.reset();
    arrived_ = false;
}

}  // namespace vemo::engine
