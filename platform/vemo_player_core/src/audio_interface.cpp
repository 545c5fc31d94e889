/*
 * Implements each Interface operation as one wrapped call into EngineCore. Each method builds a
 * JournalCall of its arguments and hands it, under a journal name, to core_->Call or core_->Ask.
 * The real work runs in a lambda that either reads show data from the core or reaches the Player
 * through WithPlayer. The journal name is also what a test's FailNext matches, so operations that
 * share a name fail together. The file also maps the engine's grid, song and timing records onto
 * the interface's TL types, and matches song numbers loosely where a caller asks for that.
 */
#include "vemo_player_core/audio_interface.h"

#include "engine_core.h"

#include <vemo_core/show_record.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace vemo {
namespace {

using engine::JournalArg;
using engine::JournalCall;
using engine::Player;

// Song numbers that differ only in leading zeros or letter case name the same song.
std::string normalisedSongNumber(const std::string& number)
{
    std::string out;
    std::size_t i = 0;
    // Drops a leading zero only while a digit follows it, so the last digit survives. "007A" skips
    // two zeros and yields "7a"; "0" stays "0"; "0A" stays "0a" because 'A' is not a digit.
    while (i + 1 < number.size() && number[i] == '0' && std::isdigit(static_cast<unsigned char>(number[i + 1])))
        ++i;
    // Letters are lowered byte by byte with std::tolower. Each byte is cast to unsigned char
    // first, as that function requires for values above 127.
    for (; i < number.size(); ++i)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(number[i]))));
    return out;
}

// Returns the error instead of throwing it, so callers write throw unknownSong(number). The
// message names the number as the caller spelled it.
std::out_of_range unknownSong(const std::string& number)
{
    return std::out_of_range("Song " + number + " does not exist.");
}

// Copies a grid beat's tick, bar and beat into the interface's record, in the order the BarsBeats
// constructor takes them.
TL::BarsBeats barsBeatsOf(const engine::GridBeat& beat)
{
    return TL::BarsBeats(beat.tick, beat.bar, beat.beat);
}

}  // namespace

AudioInterface::Options AudioInterface::Options::FromEnvironment()
{
    Options options;
    // Only the exact text "manual" selects the manual clock; any other value, including "Manual",
    // keeps real time.
    if (const char* clock = std::getenv("VEMO_STANDIN_CLOCK"); clock && std::string(clock) == "manual")
        options.clock = Clock::Manual;
    if (const char* speed = std::getenv("VEMO_STANDIN_SPEED")) {
        // atof yields 0 for text it cannot read. The positive, finite check rejects that along
        // with negative values, infinities and NaN, keeping 1.0.
        const double value = std::atof(speed);
        if (value > 0.0 && std::isfinite(value))
            options.speed = value;
    }
    if (const char* journal = std::getenv("VEMO_STANDIN_JOURNAL"))
        options.journalPath = journal;
    return options;
}

// Delegates to the protected constructor with a fixed product name; all the work happens there.
AudioInterface::AudioInterface(std::string showFolder, std::string dataDirectory, bool soundEffects,
                               std::shared_ptr<PlayerOscCallback> oscCallback, Options options)
    : AudioInterface("Vemo", std::move(showFolder), std::move(dataDirectory), soundEffects, std::move(oscCallback),
                     std::move(options))
{
}

// Every argument is moved into the EngineCore, and this object keeps nothing but core_.
AudioInterface::AudioInterface(std::string productName, std::string showFolder, std::string dataDirectory,
                               bool soundEffects, std::shared_ptr<PlayerOscCallback> oscCallback, Options options)
    : core_(std::make_unique<engine::EngineCore>(std::move(productName), std::move(showFolder), std::move(dataDirectory),
                                                 soundEffects, std::move(oscCallback), std::move(options)))
{
}

// Defaulted here, after engine_core.h is included, so that EngineCore is complete where unique_ptr
// deletes it.
AudioInterface::~AudioInterface() = default;

void AudioInterface::ThrowIfThreadExceptions()
{
    core_->ThrowIfThreadExceptions();
}

void AudioInterface::SetSfxCallback(std::shared_ptr<SfxCallback> callback)
{
    core_->SetSfxCallback(std::move(callback));
}

testing::EngineProbe& AudioInterface::Probe()
{
    return core_->Probe();
}

// ---- transport ----

bool AudioInterface::IsStopped() const
{
    // The journal name passed first is what FailNext matches. Reads here pass true as WithPlayer's
    // second argument, while calls that change the player, such as Stop below, leave it out.
    return core_->Ask("IsStopped", JournalCall("IsStopped"), [&] {
        return core_->WithPlayer([](Player& p) { return p.State() == Player::Transport::Stopped; }, true);
    });
}

void AudioInterface::Stop()
{
    core_->Call("Stop", JournalCall("Stop"), [&] {
        core_->WithPlayer([](Player& p) { p.Stop(); });
    });
}

void AudioInterface::Shutdown()
{
    core_->Call("Shutdown", JournalCall("Shutdown"), [&] {
        // Goes to the core itself, not to the Player as Stop does.
        core_->Shutdown();
    });
}

void AudioInterface::Play()
{
    core_->Call("Play", JournalCall("Play"), [&] {
        core_->WithPlayer([](Player& p) { p.Play(); });
    });
}

void AudioInterface::Pause(bool fadeCompleted)
{
    core_->Call("Pause", JournalCall("Pause", fadeCompleted), [&] {
        core_->WithPlayer([&](Player& p) { p.Pause(fadeCompleted); });
    });
}

void AudioInterface::Continue()
{
    core_->Call("Continue", JournalCall("Continue"), [&] {
        core_->WithPlayer([](Player& p) { p.Continue(); });
    });
}

void AudioInterface::FlowControlExit()
{
    core_->Call("FlowControlExit", JournalCall("FlowControlExit"), [&] {
        core_->WithPlayer([](Player& p) { p.FlowControlExit(); });
    });
}

void AudioInterface::NextSong()
{
    core_->Call("NextSong", JournalCall("NextSong"), [&] {
        core_->WithPlayer([](Player& p) { p.NextSong(); });
    });
}

void AudioInterface::PrevSong()
{
    core_->Call("PrevSong", JournalCall("PrevSong"), [&] {
        core_->WithPlayer([](Player& p) { p.PrevSong(); });
    });
}

void AudioInterface::Fade(std::function<void()> done, float seconds)
{
    // JournalCall receives done and seconds before Call runs the lambda, so done is journaled
    // before it is moved into the player. A non-finite seconds value throws std::invalid_argument
    // inside the lambda, before the player is touched.
    core_->Call("Fade", JournalCall("Fade", done, seconds), [&] {
        if (!std::isfinite(seconds))
            throw std::invalid_argument("Fade arguments must be finite");
        core_->WithPlayer([&](Player& p) { p.Fade(std::move(done), seconds); });
    });
}

void AudioInterface::FadeTo(std::function<void()> done, float seconds, float gain)
{
    core_->Call("FadeTo", JournalCall("FadeTo", done, seconds, gain), [&] {
        // Both seconds and gain must be finite, so a NaN or infinite gain is refused just as
        // seconds would be.
        if (!std::isfinite(seconds) || !std::isfinite(gain))
            throw std::invalid_argument("Fade arguments must be finite");
        core_->WithPlayer([&](Player& p) { p.FadeTo(std::move(done), seconds, gain); });
    });
}

void AudioInterface::CancelFade()
{
    core_->Call("CancelFade", JournalCall("CancelFade"), [&] {
        core_->WithPlayer([](Player& p) { p.CancelFade(); });
    });
}

bool AudioInterface::GetIsPlaying() const
{
    return core_->Ask("GetIsPlaying", JournalCall("GetIsPlaying"), [&] {
        return core_->WithPlayer([](Player& p) { return p.IsPlaying(); }, true);
    });
}

bool AudioInterface::GetIsPaused() const
{
    return core_->Ask("GetIsPaused", JournalCall("GetIsPaused"), [&] {
        return core_->WithPlayer([](Player& p) { return p.IsPaused(); }, true);
    });
}

bool AudioInterface::GetIsFaded() const
{
    return core_->Ask("GetIsFaded", JournalCall("GetIsFaded"), [&] {
        return core_->WithPlayer([](Player& p) { return p.IsFaded(); }, true);
    });
}

// ---- seeking ----

void AudioInterface::Seek(UInt32 tick)
{
    core_->Call("Seek", JournalCall("Seek", tick), [&] {
        core_->WithPlayer([&](Player& p) { p.Seek(tick); });
    });
}

bool AudioInterface::SeekToBar(const std::string& bar)
{
    return core_->Ask("SeekToBar", JournalCall("SeekToBar", bar), [&] {
        return core_->WithPlayer([&](Player& p) { return p.SeekToBar(bar); });
    });
}

void AudioInterface::SeekLeft()
{
    core_->Call("SeekLeft", JournalCall("SeekLeft"), [&] {
        // SeekLeft and SeekRight step by marker, -1 backwards and 1 forwards. The measure seeks
        // below pass the same signs to SeekMeasure.
        core_->WithPlayer([](Player& p) { p.SeekMarker(-1); });
    });
}

void AudioInterface::SeekRight()
{
    core_->Call("SeekRight", JournalCall("SeekRight"), [&] {
        core_->WithPlayer([](Player& p) { p.SeekMarker(1); });
    });
}

void AudioInterface::SeekToNextMeasure()
{
    core_->Call("SeekToNextMeasure", JournalCall("SeekToNextMeasure"), [&] {
        core_->WithPlayer([](Player& p) { p.SeekMeasure(1); });
    });
}

void AudioInterface::SeekToPreviousMeasure()
{
    core_->Call("SeekToPreviousMeasure", JournalCall("SeekToPreviousMeasure"), [&] {
        core_->WithPlayer([](Player& p) { p.SeekMeasure(-1); });
    });
}

UInt32 AudioInterface::GetTickIndex() const
{
    return core_->Ask("GetTickIndex", JournalCall("GetTickIndex"), [&] {
        return core_->WithPlayer([](Player& p) { return p.Tick(); }, true);
    });
}

// ---- songs ----

std::string AudioInterface::GetCurrentSongNumber() const
{
    return core_->Ask("GetCurrentSongNumber", JournalCall("GetCurrentSongNumber"), [&] {
        return core_->WithPlayer([](Player& p) { return p.Song(); }, true);
    });
}

SongNameMap AudioInterface::GetSongNamesBySongNumber() const
{
    return core_->Call("GetSongNamesBySongNumber", JournalCall("GetSongNamesBySongNumber"), [&] {
        SongNameMap names;
        // Keyed by song number through operator[]: if two songs share a number, the later title in
        // show order replaces the earlier one.
        for (const auto& song : core_->Show().songs)
            names[song.number] = song.title;
        return names;
    });
}

void AudioInterface::LoadSong(const std::string& number)
{
    core_->Call("LoadSong", JournalCall("LoadSong", number), [&] {
        // The number is checked only once the show is loaded; before that, any number goes to the
        // player unchecked. In a loaded show, a number the core does not know throws
        // std::out_of_range.
        if (core_->Loaded() && !core_->Song(number))
            throw unknownSong(number);
        core_->WithPlayer([&](Player& p) { p.LoadSong(number, false); });
    });
}

void AudioInterface::LoadSongAtTime(const std::string& number, UInt32 tick)
{
    core_->Call("LoadSongAtTime", JournalCall("LoadSongAtTime", number, tick), [&] {
        if (core_->Loaded() && !core_->Song(number))
            throw unknownSong(number);
        core_->WithPlayer([&](Player& p) {
            // Compared as exact strings, so only the current song's own spelling counts.
            // LoadSongAtTime("7", 960) while on "7" just seeks to tick 960 without reloading; any
            // other number loads that song with the tick passed on.
            if (p.Song() == number)
                p.Seek(tick);
            else
                p.LoadSong(number, true, tick);
        });
    });
}

bool AudioInterface::SongExists(const std::string& number) const
{
    return core_->Ask("SongExists", JournalCall("SongExists", number), [&] {
        bool result = false;
        // A song matches exactly or after normalising, so asking for "7" finds a show song "007".
        // Once result is true, the || skips further normalising, though the loop still walks every
        // song.
        for (const auto& song : core_->Show().songs)
            result = result || song.number == number
                     || normalisedSongNumber(song.number) == normalisedSongNumber(number);
        return result;
    });
}

std::string AudioInterface::GetActualSongNumber(const std::string& number) const
{
    return core_->Ask("GetActualSongNumber", JournalCall("GetActualSongNumber", number), [&] {
        // The core's own lookup goes first. Only if it finds nothing is the first song in show
        // order with the same normalised number taken. The show's spelling is returned: asking for
        // "7" gives "007".
        const engine::SongDescription* found = core_->Song(number);
        for (const auto& song : core_->Show().songs) {
            if (!found && normalisedSongNumber(song.number) == normalisedSongNumber(number))
                found = &song;
        }
        if (!found)
            throw unknownSong(number);
        return found->number;
    });
}

UInt8 AudioInterface::GetAttacca(const std::string& number) const
{
    return core_->Ask("GetAttacca", JournalCall("GetAttacca", number), [&] {
        return core_->Attacca(number);
    });
}

void AudioInterface::SetAttacca(const std::string& number, UInt8 state)
{
    core_->Call("SetAttacca", JournalCall("SetAttacca", number, state), [&] {
        core_->SetAttacca(number, state);
    });
}

// ---- grid and timing ----

TL::TimelineSequence<TL::BarsBeats> AudioInterface::GetBarsBeats(const std::string& song, bool withClickEdits) const
{
    return core_->Call("GetBarsBeats", JournalCall("GetBarsBeats", song, withClickEdits), [&] {
        TL::TimelineSequence<TL::BarsBeats> sequence;
        // An unknown song yields an empty sequence rather than an error.
        const auto* description = core_->Song(song);
        if (!description)
            return sequence;
        // The grid is built by GridOf for the asked song, not the player's current one; it runs
        // inside WithPlayer although the Player argument is unused.
        const auto grid = core_->WithPlayer([&](Player&) { return core_->GridOf(song, withClickEdits); }, true);
        for (const auto& beat : grid.Beats())
            sequence.push_back(barsBeatsOf(beat));
        // After the beats comes one closing entry at the song's length, one bar past the last
        // beat's bar. Beats ending in bar 32 with length 46080 give (46080, 33, 1); with no beats
        // the entry is bar 1.
        const int lastBar = grid.Beats().empty() ? 0 : grid.Beats().back().bar;
        sequence.push_back(TL::BarsBeats(description->length, lastBar + 1, 1));
        return sequence;
    });
}

TL::BarsBeats AudioInterface::GetBarBeatByTick(UInt32 tick, bool withClickEdits, bool snap) const
{
    return core_->Call("GetBarBeatByTick", JournalCall("GetBarBeatByTick", tick, withClickEdits, snap), [&] {
        return core_->WithPlayer(
            [&](Player& p) {
                // Always uses the player's current song, whatever song the caller is showing.
                const auto grid = core_->GridOf(p.Song(), withClickEdits);
                // Snapping looks 24 ticks ahead, a twentieth of a quarter note at 480 per quarter.
                // With beats at 480 and 960, tick 940 tests 964 and reports the beat at 960, where
                // unsnapped it would report 480. Before the first beat, the default BarsBeats
                // comes back.
                const int index = grid.IndexAtOrBefore(snap ? tick + 24 : tick);
                return index < 0 ? TL::BarsBeats() : barsBeatsOf(grid.Beats()[static_cast<std::size_t>(index)]);
            },
            true);
    });
}

TL::BarsBeats AudioInterface::GetBarBeatLeftByTick(UInt32 tick) const
{
    return core_->Call("GetBarBeatLeftByTick", JournalCall("GetBarBeatLeftByTick", tick), [&] {
        return core_->WithPlayer(
            [&](Player& p) {
                // Reads the player's own ClickGrid instead of building one with GridOf, and never
                // snaps, so a tick just before a beat reports the beat before it.
                const auto& grid = p.ClickGrid();
                const int index = grid.IndexAtOrBefore(tick);
                return index < 0 ? TL::BarsBeats() : barsBeatsOf(grid.Beats()[static_cast<std::size_t>(index)]);
            },
            true);
    });
}

std::string AudioInterface::GetBarString(UInt32 tick) const
{
    return core_->Ask("GetBarString", JournalCall("GetBarString", tick), [&] {
        return core_->WithPlayer(
            [&](Player& p) {
                const auto& grid = p.ClickGrid();
                const int index = grid.IndexAtOrBefore(tick);
                // Only the bar number is returned, as text; a tick before the first beat gives an
                // empty string.
                return index < 0 ? std::string() : std::to_string(grid.Beats()[static_cast<std::size_t>(index)].bar);
            },
            true);
    });
}

UInt32 AudioInterface::GetAvailableShiftAfterBarBeat(UInt32 tick, bool withClickEdits) const
{
    const auto call = JournalCall("GetAvailableShiftAfterBarBeat", tick, withClickEdits);
    return core_->Ask("GetAvailableShiftAfterBarBeat", call, [&] {
        return core_->WithPlayer(
            [&](Player& p) -> UInt32 {
                const auto grid = core_->GridOf(p.Song(), withClickEdits);
                const int index = grid.IndexAtOrBefore(tick);
                if (index < 0)
                    return 0;
                const auto& beats = grid.Beats();
                // The next beat bounds the gap; after the last beat, the grid's length does.
                const auto next =
                    static_cast<std::size_t>(index) + 1 < beats.size() ? beats[index + 1].tick : grid.Length();
                // Counts the ticks strictly between tick and that bound. With beats at 960 and
                // 1440, tick 1000 gives 1440 - 1000 - 1 = 439. A bound at tick or at tick + 1
                // gives 0, as does a tick before the first beat.
                return next > tick + 1 ? next - tick - 1 : 0;
            },
            true);
    });
}

std::vector<int> AudioInterface::GetClickValues(UInt32 start, UInt32 end) const
{
    return core_->Call("GetClickValues", JournalCall("GetClickValues", start, end), [&] {
        // engine::ClickValues computes the clicks from the current song's description, for the
        // span from start to end.
        return core_->WithPlayer([&](Player& p) { return engine::ClickValues(p.Description(), start, end); }, true);
    });
}

UInt32 AudioInterface::GetSongLength(const std::string& song) const
{
    return core_->Ask("GetSongLength", JournalCall("GetSongLength", song), [&] {
        const auto* description = core_->Song(song);
        // An unknown song gives 0 here and in the start and audio tick getters below, instead of
        // throwing as LoadSong does.
        return description ? description->length : 0;
    });
}

UInt32 AudioInterface::GetSongStartTickIndex(const std::string& song) const
{
    return core_->Ask("GetSongStartTickIndex", JournalCall("GetSongStartTickIndex", song), [&] {
        const auto* description = core_->Song(song);
        return description ? description->startTick : 0;
    });
}

UInt32 AudioInterface::GetSongAudioStartTick(const std::string& song) const
{
    return core_->Ask("GetSongAudioStartTick", JournalCall("GetSongAudioStartTick", song), [&] {
        const auto* description = core_->Song(song);
        return description ? description->audioStartTick : 0;
    });
}

UInt32 AudioInterface::GetSongAudioEndTick(const std::string& song) const
{
    return core_->Ask("GetSongAudioEndTick", JournalCall("GetSongAudioEndTick", song), [&] {
        const auto* description = core_->Song(song);
        return description ? description->audioEndTick : 0;
    });
}

UInt32 AudioInterface::GetMinStartTickIndex() const
{
    return core_->Ask("GetMinStartTickIndex", JournalCall("GetMinStartTickIndex"), [&] {
        // Both this and GetCurrentStartTickIndex return the current song's editStartTick.
        return core_->WithPlayer([](Player& p) { return p.Description().editStartTick; }, true);
    });
}

UInt32 AudioInterface::GetCurrentStartTickIndex() const
{
    return core_->Ask("GetCurrentStartTickIndex", JournalCall("GetCurrentStartTickIndex"), [&] {
        return core_->WithPlayer([](Player& p) { return p.Description().editStartTick; }, true);
    });
}

TL::Timeline AudioInterface::GetTimeline() const
{
    return core_->Call("GetTimeline", JournalCall("GetTimeline"), [&] {
        return core_->WithPlayer(
            [](Player& p) {
                const auto& song = p.Description();
                std::vector<TL::Key> keys;
                for (const auto& k : song.keys) {
                    TL::Key key;
                    key.tick = k.tick;
                    key.mode = static_cast<std::int16_t>(k.mode);
                    key.sharpsFlats = static_cast<std::int16_t>(k.sharpsFlats);
                    keys.push_back(key);
                }
                std::vector<TL::Tempo> tempos;
                for (const auto& t : song.tempos) {
                    TL::Tempo tempo;
                    tempo.tick = t.tick;
                    // Tempo becomes microseconds per quarter, rounded: 120 bpm gives 60e6 / 120 =
                    // 500000, and 140 bpm gives 428571.43, stored as 428571.
                    tempo.usPerQuarter = static_cast<std::uint32_t>(std::lround(60e6 / t.bpm));
                    tempos.push_back(tempo);
                }
                std::vector<TL::Meter> meters;
                for (const auto& m : song.meters) {
                    TL::Meter meter;
                    meter.tick = m.tick;
                    // Meter numerator and denominator are narrowed to 8 bits, as key mode and
                    // sharps-flats were narrowed to 16.
                    meter.numerator = static_cast<std::uint8_t>(m.numerator);
                    meter.denominator = static_cast<std::uint8_t>(m.denominator);
                    meters.push_back(meter);
                }
                return TL::Timeline(std::move(keys), std::move(tempos), std::move(meters));
            },
            true);
    });
}

// ---- change log ----

CL::Editor* AudioInterface::GetChangeLogEditor()
{
    return core_->Call("GetChangeLogEditor", JournalCall("GetChangeLogEditor"), [&] {
        // Returns the address of the core's editor, not a copy, so changes made through it act on
        // the editor the core holds.
        return &core_->Editor();
    });
}

const CL::SongLog* AudioInterface::GetSongLog() const
{
    return core_->Call("GetSongLog", JournalCall("GetSongLog"), [&] {
        return core_->CurrentSongLog();
    });
}

std::vector<cmn::VemoEvent*> AudioInterface::GetMarkers()
{
    return core_->Call("GetMarkers", JournalCall("GetMarkers"), [&] {
        return core_->Markers();
    });
}

std::vector<std::unique_ptr<cmn::VemoEvent>> AudioInterface::GetChangeLogPanelEvents() const
{
    return core_->Call("GetChangeLogPanelEvents", JournalCall("GetChangeLogPanelEvents"), [&] {
        return core_->PanelEvents();
    });
}

std::vector<std::shared_ptr<CL::Sfx>> AudioInterface::GetChangeLogSoundEffects()
{
    return core_->Call("GetChangeLogSoundEffects", JournalCall("GetChangeLogSoundEffects"), [&] {
        return core_->Editor().SoundEffects();
    });
}

void AudioInterface::LoadNewChangeLog()
{
    core_->Call("LoadNewChangeLog", JournalCall("LoadNewChangeLog"), [&] {
        core_->PublishWorkingLog();
    });
}

void AudioInterface::SetChangelogFilename(const std::string& fileName)
{
    core_->Call("SetChangelogFilename", JournalCall("SetChangelogFilename", fileName), [&] {
        // When the show is not loaded, the name is not applied.
        if (core_->Loaded())
            core_->SwitchChangeLog(fileName);
    });
}

std::string AudioInterface::SaveChangelog(int major, int minor)
{
    return core_->Ask("SaveChangelog", JournalCall("SaveChangelog", major, minor),
                      [&] { return core_->Save(major, minor); });
}

ChangelogSave AudioInterface::PrepareChangelogSave(int major, int minor)
{
    // Journaled under "SaveChangelog", so the journal and FailNext treat this first step like a
    // one-call save. The file itself is written later by ChangelogSave::Write, outside the engine.
    return core_->Call("SaveChangelog", JournalCall("SaveChangelog", major, minor),
                       [&] { return core_->PrepareSave(major, minor); });
}

void AudioInterface::ChangelogSaved(const ChangelogSave& save)
{
    // Only the save's file name goes into the journal.
    core_->Call("ChangelogSaved", JournalCall("ChangelogSaved", save.fileName), [&] { core_->Saved(save); });
}

void AudioInterface::UseChangelog(ChangelogRead read)
{
    // Shares SetChangelogFilename's journal name and journals only the read's file name. The
    // document is moved into the core only when the show is loaded; otherwise it is dropped with
    // read.
    core_->Call("SetChangelogFilename", JournalCall("SetChangelogFilename", read.fileName), [&] {
        if (core_->Loaded())
            core_->SwitchChangeLog(std::move(read));
    });
}

std::string AudioInterface::GetChangelogFilename() const
{
    return core_->Ask("GetChangelogFilename", JournalCall("GetChangelogFilename"), [&] {
        return core_->ChangeLogFileName();
    });
}

std::string AudioInterface::GetLogVersion() const
{
    return core_->Ask("GetLogVersion", JournalCall("GetLogVersion"), [&] {
        return core_->Editor().GetVersion().GetAsString();
    });
}

core::DataVector AudioInterface::GetShowAuthorizationData() const
{
    return core_->Call("GetShowAuthorizationData", JournalCall("GetShowAuthorizationData"), [&] {
        return core_->AuthorizationData();
    });
}

std::string AudioInterface::GetModifiedClickEditLog() const
{
    return core_->Ask("GetModifiedClickEditLog", JournalCall("GetModifiedClickEditLog"), [&] {
        // This and the three warning getters below return the core's stored texts and count, which
        // a test's SetLoadWarnings can set.
        return core_->WarningClick();
    });
}

std::string AudioInterface::GetTempoScaleWarnings() const
{
    return core_->Ask("GetTempoScaleWarnings", JournalCall("GetTempoScaleWarnings"), [&] {
        return core_->WarningTempo();
    });
}

int AudioInterface::GetInvertedLoopEventCount() const
{
    return core_->Ask("GetInvertedLoopEventCount", JournalCall("GetInvertedLoopEventCount"), [&] {
        return core_->WarningInvertedCount();
    });
}

std::string AudioInterface::GetInvertedLoopEventDescription() const
{
    return core_->Ask("GetInvertedLoopEventDescription", JournalCall("GetInvertedLoopEventDescription"), [&] {
        return core_->WarningInvertedText();
    });
}

// ---- show, outputs, volume ----

std::filesystem::path AudioInterface::GetShowDirectory() const
{
    return core_->Call("GetShowDirectory", JournalCall("GetShowDirectory"), [&] {
        return core_->ShowFolder();
    });
}

std::map<std::string, CL::OutputPath> AudioInterface::GetOutputPathMap() const
{
    return core_->Call("GetOutputPathMap", JournalCall("GetOutputPathMap"), [&] {
        return core_->OutputPaths();
    });
}

void AudioInterface::onAddOutputhPath(const CL::OutputPath& path)
{
    core_->Call("onAddOutputhPath", JournalCall("onAddOutputhPath", path.GetId()), [&] {
        // Adding and removing share PutOutputPath, whose flag is true for removal. The journal
        // records only the path's id.
        core_->PutOutputPath(path, false);
    });
}

void AudioInterface::onRemoveOutputhPath(const CL::OutputPath& path)
{
    core_->Call("onRemoveOutputhPath", JournalCall("onRemoveOutputhPath", path.GetId()), [&] {
        core_->PutOutputPath(path, true);
    });
}

void AudioInterface::SetOutputDeviceUid(const char* utf8)
{
    core_->Call("SetOutputDeviceUid", JournalCall("SetOutputDeviceUid", utf8), [&] {
        // A null pointer reaches the core as an empty device id.
        core_->SetOutputDevice(utf8 ? utf8 : "");
    });
}

std::string AudioInterface::GetOutputDeviceUid() const
{
    return core_->Ask("GetOutputDeviceUid", JournalCall("GetOutputDeviceUid"), [&] {
        return core_->OutputDevice();
    });
}

void AudioInterface::SetVolume(double gain, VolumeType type)
{
    core_->Call("SetVolume", JournalCall("SetVolume", gain, static_cast<int>(type)), [&] {
        if (!std::isfinite(gain))
            throw std::invalid_argument("Volume must be finite");
        // Only the master gain is set: type has already gone to the journal and goes no further.
        core_->WithPlayer([&](Player& p) { p.SetMaster(gain); });
    });
}

double AudioInterface::GetVolume() const
{
    return core_->Ask("GetVolume", JournalCall("GetVolume"), [&] {
        return core_->WithPlayer([](Player& p) { return p.Master(); }, true);
    });
}

// ---- OSC ----

void AudioInterface::SetOscControlDefaultPort(uint16_t port)
{
    core_->Call("SetOscControlDefaultPort", JournalCall("SetOscControlDefaultPort", port), [&] {
        core_->SetOscDefaultPort(port);
    });
}

void AudioInterface::DoOscProcessing(bool enabled)
{
    core_->Call("DoOscProcessing", JournalCall("DoOscProcessing", enabled), [&] {
        core_->SetOscProcessing(enabled);
    });
}

CL::NetworkPathVectorT AudioInterface::GetNetworks() const
{
    return core_->Call("GetNetworks", JournalCall("GetNetworks"), [&] {
        return core_->Networks();
    });
}

CL::NetworkPath AudioInterface::GetNetwork(const std::string& networkId) const
{
    return core_->Call("GetNetwork", JournalCall("GetNetwork", networkId), [&] {
        // Returns the first network whose id matches. An id that is not there throws
        // std::out_of_range naming it.
        for (const auto& network : core_->Networks()) {
            if (network.NetworkId() == networkId)
                return network;
        }
        throw std::out_of_range("Unknown network destination " + networkId);
    });
}

// ---- MIDI ----

std::map<UInt8, std::string> AudioInterface::GetCommandNames() const
{
    return core_->Call("GetCommandNames", JournalCall("GetCommandNames"), [&] {
        return core_->CommandNames();
    });
}

std::map<UInt8, midi_commands::LearnedCommand> AudioInterface::GetLearnedCommands() const
{
    return core_->Call("GetLearnedCommands", JournalCall("GetLearnedCommands"), [&] {
        return core_->LearnedCommands();
    });
}

bool AudioInterface::IsMidiCommandLearning(UInt8 commandId) const
{
    return core_->Ask("IsMidiCommandLearning", JournalCall("IsMidiCommandLearning", commandId), [&] {
        return core_->IsLearning(commandId);
    });
}

void AudioInterface::LearnMidiCommand(UInt8 commandId)
{
    core_->Call("LearnMidiCommand", JournalCall("LearnMidiCommand", commandId), [&] {
        core_->Learn(commandId);
    });
}

std::vector<int> AudioInterface::GetAllowedCommandStatuses() const
{
    return core_->Call("GetAllowedCommandStatuses", JournalCall("GetAllowedCommandStatuses"), [&] {
        return core_->AllowedStatuses();
    });
}

void AudioInterface::SetMidiCommand(UInt8 commandId, UInt8 status, UInt8 channel, UInt8 note)
{
    core_->Call("SetMidiCommand", JournalCall("SetMidiCommand", commandId, status, channel, note), [&] {
        core_->SetCommand(commandId, status, channel, note);
    });
}

std::vector<midi::MidiEndPoint> AudioInterface::GetMidiSources() const
{
    return core_->Call("GetMidiSources", JournalCall("GetMidiSources"), [&] {
        // Sources are listed fresh from the MIDI library on every call; the core's state is not
        // consulted.
        return midi::EnumerateSources();
    });
}

void AudioInterface::SetMidiSource(int index)
{
    core_->Call("SetMidiSource", JournalCall("SetMidiSource", index), [&] {
        core_->OpenMidiSource(index);
    });
}

bool AudioInterface::HasMidiSource() const
{
    return core_->Ask("HasMidiSource", JournalCall("HasMidiSource"), [&] {
        return core_->HasMidiSource();
    });
}

UInt8 AudioInterface::GetConnectedSourceIndex() const
{
    return core_->Ask("GetConnectedSourceIndex", JournalCall("GetConnectedSourceIndex"), [&] {
        return core_->MidiSourceIndex();
    });
}

// ---- score ----

std::pair<std::string, UInt32> AudioInterface::LookupPage(unsigned page) const
{
    // The trailing return type is needed because the lambda returns a braced pair, and a return
    // type cannot be deduced from a braced list. The first page entry that matches wins, and a
    // page not listed throws std::out_of_range.
    return core_->Call("LookupPage", JournalCall("LookupPage", page), [&]() -> std::pair<std::string, UInt32> {
        for (const auto& entry : core_->Show().pages) {
            if (entry.page == page)
                return {entry.song, entry.tick};
        }
        throw std::out_of_range("Page " + std::to_string(page) + " is not in the score");
    });
}

}  // namespace vemo
