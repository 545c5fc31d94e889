#pragma once

#include "play_table.h"
#include "player_sink.h"
#include "show_description.h"
#include "song_grid.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::engine {

// Playback of one show: transport, position, the change log's effect on both, fades and what
// goes out because of them. Not thread-safe: the engine calls it under its lock.
class Player {
public:
    enum class Transport { Stopped, Playing, Holding, Paused };

    Player(const ShowDescription& show, PlayerSink& sink);

    // The playing copy of the change log; the position is kept, and the cues handed over ahead of it
    // follow the edit (ReviseCuesAhead).
    void SetTables(PlayTables tables);
    const SongPlayTable& Table(const std::string& song) const;
    int Attacca(const std::string& song) const;
    void SetAttacca(const std::string& song, int state);

    Transport State() const { return transport_; }
    bool IsPlaying() const { return transport_ == Transport::Playing || transport_ == Transport::Holding; }
    bool IsPaused() const { return transport_ == Transport::Paused; }
    bool IsFaded() const { return faded_; }
    std::uint32_t Tick() const;
    const std::string& Song() const { return song_; }
    const SongDescription& Description() const { return *desc_; }
    const SongGrid& ClickGrid() const { return clickGrid_; }
    double Master() const { return master_; }
    double EffectiveGain() const { return master_ * fadeLevel_; }
    int PageAt(const std::string& song, std::uint32_t tick) const;

    // The construction's first load: the first start sends the start tick's cues.
    void LoadFirstSong();
    // A song load, optionally at a tick; keepPlaying keeps the transport running.
    void LoadSong(const std::string& number, bool keepPlaying, std::optional<std::uint32_t> tick = {});
    void Play();
    void Pause(bool fadeCompleted);
    void Continue();
    void Stop();
    // Stops the transport where it is, for shutting down: no positioning, no cue hand-over.
    void Halt();
    void FlowControlExit();
    void NextSong();
    void PrevSong();
    void Seek(std::uint32_t tick);
    bool SeekToBar(const std::string& label);
    // Previous (-1) or next (+1) marker, bar start.
    void SeekMarker(int direction);
    void SeekMeasure(int direction);
    void Fade(std::function<void()> done, double seconds);
    void FadeTo(std::function<void()> done, double seconds, double gain);
    void CancelFade();
    void SetMaster(double gain);
    // Advances the clock by `ms` of show time.
    void Step(double ms);

    // Scripted state for tests, without notifications.
    void Script(bool playing, bool paused, bool faded);
    void ScriptPosition(const std::string& song, std::uint32_t tick);

private:
    struct Boundary {
        std::uint32_t tick;
        bool jump;
    };
    struct LoopState {
        int passes = 1;
        bool exited = false;
    };
    // How playback reached its position: by playing (a step, a loop's go-back, a cut's or Exit's
    // jump), by the operator's move (a seek, Jump to Bar, Next or Previous Bar or Marker, an event's
    // go), or by a Stop, a song's end or a load, which start every loop afresh.
    enum class Arrival { Played, Moved, Restarted };
    struct FadeRun {
        bool active = false;
        bool toGain = false;
        double from = 1.0, to = 0.0, durationMs = 0.0, elapsedMs = 0.0;
        std::function<void()> done;
    };

    void Notify(notify::EventKind kind, int value = 0, std::optional<std::string> text = std::nullopt);
    void FlowControl(int value, const std::string& text);
    void Enter(const std::string& number);
    void ReportSongLoaded();
    void ReportSpot();
    std::string KeyText(std::uint32_t tick) const;
    std::string TempoText(std::uint32_t tick) const;
    std::string MeterText(std::uint32_t tick) const;
    void ReportTempo(std::uint32_t tick);
    void ReportKey(std::uint32_t tick);
    void ReportMeter(std::uint32_t tick);
    // After a jump: key, tempo and meter in force where it landed, each when it differs from the
    // last one reported.
    void ReportMapsIfChanged();
    void ReportVolume();
    void ReportPage();
    // Puts playback on `tick`, or past the cuts there; `force` lands there anew also when it already
    // stands there.
    void Position(std::uint32_t tick, bool force, Arrival arrival = Arrival::Moved);
    // A landing on `tick` that reported the tick's beat, marker and maps itself: the next crossing
    // starts after it. Its sound effects and OSC cues go at once while playing; stopped or paused,
    // nothing goes and the start that plays from here sends them.
    void Land(std::uint32_t tick);
    // The sound effects, then the OSC cues, on `tick` that have not gone, in the log's order; none
    // inside a cut.
    void SendCuesOn(std::uint32_t tick);
    // The next crossing starts at a landing's tick, whose key, tempo and meter the landing reported;
    // it plays the tick's effects and sends its cues.
    void CrossFromLanding(std::uint32_t tick);
    // Playback landed on `tick`: its effects and cues have not gone (the start or the crossing that
    // plays from it sends them), and the step running now plays on from here. Called before the
    // crossing moves to the landing. A landing forward keeps the cues the look-ahead handed over on
    // its tick and after it: they leave as handed over, and nothing hands them over again in this
    // pass. One back before where playback was starts a new pass, and one past a cue the look-ahead
    // handed over withdraws it.
    void MarkLanding(std::uint32_t tick);
    // Playback stopped or leaves the song: every cue handed over for a tick not reached is withdrawn,
    // to be handed over again when playback reaches it.
    void WithdrawCuesAhead();
    // Show milliseconds from the moment the position stands for until playback reaches `tick`.
    double MsUntil(std::uint32_t tick) const;
    // The start of the last bar at or before `limit` that no cut holds; -1 when none.
    long PlayedBarStartAtOrBefore(std::uint32_t limit) const;
    // A song change ends the vamps and skips playback was in (the load's own flow-control clear follows).
    void EndLoopsForSongChange();
    void StartPlaying();
    void Release();
    // Ends a caesura hold however it ends: the banner's flow control is cleared once, and the hold's
    // vamp-on is answered (LeaveHold).
    void EndHold();
    // The hold is over for Exit Vamp: vamp-off, unless a vamp or skip around the position keeps it lit.
    // A song load ends a hold this way, its own flow-control clear following.
    void LeaveHold();
    // A vamp or skip that playback is in and has not left by Exit Vamp: Exit Vamp is lit for it.
    bool InsideLitLoop() const;
    // Holds at a caesura on `tick` while playing; true when it did. Playing, it ends the arrival.
    // Reported as a skip is: the banner's flow control and vamp-on, so that Exit Vamp releases it.
    bool HoldAtCaesura(std::uint32_t tick);
    // The marker notice with the position: after a landing the passed marker is the last one at or
    // before where playback stands, whichever way it got there.
    void ReportPassedMarker();
    void ApplyExit();
    // Exit's jump to a skip's end, `landing`, plays nothing the skip skips: the loops inside it, a loop
    // whose go-back lies in it and a vamp whose go-back would come where playback continues end
    // with it; a repeat around it that ends with it, or in the cuts right after it, plays what is
    // left of it before the skip, and ends with it when nothing is.
    void EndLoopsSkippedBy(const PlayRegion& skip, std::uint32_t landing);
    // Exit never takes playback back: the vamps around the position whose go-back would come before
    // playback, going on from `from`, passes `until` (and the cuts there) end with what Exit ended,
    // unless a loop inside one goes back first: its go-back then comes after that loop's pass.
    void EndVampsGoingBackBy(std::uint32_t from, std::uint32_t until);
    // Whether a loop inside `vamp`, around the position or ahead of it, goes back before the vamp's
    // own go-back or with it, playback going on from `from`.
    bool InnerLoopGoesBackFirst(const PlayRegion& vamp, std::uint32_t from) const;
    // Where playback going on from `from` meets the end of a loop at `end`: there, or where the
    // cut that holds it lands.
    std::uint32_t MetAt(std::uint32_t end, std::uint32_t from) const;
    void CancelRunningFadeOut();
    void Advance(double ms);
    void AdvanceFade(double ms);
    void Cross(std::uint32_t upTo, bool includeEnd);
    // Playback has crossed to `tick`: a loop ending there goes back first, then the song's end, a cut
    // or a caesura there applies.
    void OnBoundary(std::uint32_t tick);
    // The innermost loop that playback was in, ending on or before `tick`, goes back to its start
    // when it repeats; true when one did.
    bool LoopBackAt(std::uint32_t tick);
    // Where a region ends for playback: its end, or the audio's end when that comes first (a loop
    // past the audio goes back there).
    std::uint32_t EndOf(const PlayRegion& region) const;
    // A jump while playing; `loopingBack` is the loop whose next pass it starts.
    void JumpTo(std::uint32_t tick, const PlayRegion* loopingBack = nullptr);
    // While playing, a position inside a cut moves to the cut's end as when crossing it; true when it moved.
    bool LeaveCuts();
    std::uint32_t PastCuts(std::uint32_t tick) const;
    void SongEnd();
    // Enters the loops and skips around the position and leaves the others, with their notices.
    // Played, the tempo scale and transposition changes go out, and a loop left keeps its passes and
    // Exit for another loop's go-back that takes playback back into it (partly overlapping loops).
    // Moved from `movedFrom`, a move keeps the pass it stays in (the rule is written out where it is
    // applied); restarted, every loop starts afresh. `loopingBack` forgets the ones inside it, also
    // those already left, for its next pass to play them afresh.
    void UpdateRegions(Arrival arrival, const PlayRegion* loopingBack = nullptr, std::uint32_t movedFrom = 0);
    // The innermost vamp, repeat or skip (by code) that playback is in and has not left by Exit Vamp.
    const PlayRegion* InnermostLive(std::string_view codes) const;
    // The banner's flow control for the innermost thing playback is in: a caesura hold, a loop or
    // skip not yet exited, or nothing.
    void ReportFlow();
    void UpdateAmbient();
    // Hands over the OSC cues up to a step ahead, as far as the next jump allows.
    void LookAheadOsc();
    // The last tick the look-ahead may reach from the position: the next boundary, or the tick before
    // it when playback may jump there.
    std::uint32_t LookAheadLimit() const;
    // After an edit: of the cues the look-ahead handed over, those the new table no longer holds as
    // they were on their tick, or that now lie in a cut or past where the look-ahead may reach, are
    // withdrawn; the new table's cues on the ticks it covered that were not handed over are, once.
    void ReviseCuesAhead();
    Boundary NextBoundary(std::uint32_t tick) const;
    bool LoopWillJump(const PlayRegion& region) const;
    // Whether a loop in `state` goes back at its end.
    bool GoesBack(const PlayRegion& region, const LoopState& state) const;
    double Rate(std::uint32_t tick) const;
    double BpmAt(std::uint32_t tick) const;
    double ScaleAt(std::uint32_t tick) const;
    int TransposeAt(std::uint32_t tick) const;
    const PlayRegion* CutAt(std::uint32_t tick) const;
    std::string NextPlayable(int direction) const;

    const ShowDescription& show_;
    PlayerSink& sink_;
    PlayTables tables_;
    SongPlayTable emptyTable_;

    std::string song_;
    const SongDescription* desc_ = nullptr;
    const SongPlayTable* table_ = &emptyTable_;
    SongGrid clickGrid_;

    double pos_ = 0.0;
    std::uint32_t crossFrom_ = 0;  // first tick not yet crossed
    // First ticks whose sound effects and OSC cues have not gone. They move together, by one rule:
    // a landing leaves its tick's for the start or crossing that plays from it, a crossing or a start
    // sends each once. OSC cues also go up to a step ahead (LookAheadOsc).
    std::uint32_t effectsFrom_ = 0;
    std::uint32_t oscFrom_ = 0;
    // The OSC cues the look-ahead handed over for ticks playback has not reached yet, in tick order.
    std::vector<PlayPoint> cuesAhead_;
    // Show time of the running step still to come after the position; 0 outside a step.
    double stepLeftMs_ = 0.0;
    // Where playback last landed during the step running now (a jump, a loop's go-back, a song load).
    std::optional<std::uint32_t> landedInStep_;
    std::optional<std::uint32_t> mapsReportedAt_;  // the crossing's first tick, when its map changes went out
    // The position was put on its tick (a seek, a load, a jump) and playback has not yet run from
    // there: a caesura on that tick holds once playback runs.
    bool arrived_ = false;
    Transport transport_ = Transport::Stopped;
    bool faded_ = false;
    double fadeLevel_ = 1.0;
    double master_ = 1.0;
    FadeRun fade_;

    std::map<std::string, LoopState> loops_;  // entered vamps, repeats and skips, by key
    std::map<std::string, LoopState> left_;   // the ones playback left while playing, by key
    double scale_ = 1.0;
    int transpose_ = 0;
    int page_ = 0;
    bool caesuraShown_ = false;
    std::string lastKey_, lastTempo_, lastMeter_;
    std::map<std::string, PlayRegion> ambient_;  // beds playing, by id, as they were started
};

}  // namespace vemo::engine
