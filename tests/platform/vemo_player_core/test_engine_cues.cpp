/*
 * Tests how the engine sends out timed output: fades and volume ramps, OSC cues, MIDI learning and
 * commands, and sound effects with their ambient beds. Two recording callbacks receive the OSC and
 * sound-effect calls. Each one locks its own mutex, because the engine calls it from its own
 * thread while the test thread reads what it stored. Each test builds a show, runs an engine on a
 * manual clock through transport calls and Probe().Advance, and compares the recorded calls or
 * notifications with what the positions passed over should produce. The timings rest on the rate
 * the tests assume, 1988 ms reaching tick 1908.5, which is about 0.96 ticks per millisecond.
 */
#include "engine_fixture.h"

#include <vemo_midi/midi.h>

#include <QtTest>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// One OSC handover as seen by RecordingOsc; "due" is the absolute time, so calls can be ordered
// even when their delays were measured at different moments.
struct OscCall {
    // True for EnqueueEvent, false for both Execute variants.
    bool enqueued;
    std::string id;
    std::string message;
    unsigned delayMs;  // from the call until the cue is due, 0 when due already
    // The thread that made the call, used to check that handovers come from the engine thread.
    std::thread::id thread;
    SteadyTime due;
};

// Records every OSC callback under a mutex; each delay form is turned into an absolute due time,
// so all three entry points can be compared.
class RecordingOsc : public vemo::PlayerOscCallback {
public:
    // The relative delay is turned into an absolute time at the moment of the call; Add then
    // measures it again against its own clock reading.
    void ExecuteEvent(const CL::Osc& cue, unsigned delayMs) override
    {
        Add(false, cue, std::chrono::steady_clock::now() + milliseconds(delayMs));
    }
    void ExecuteEventAt(const CL::Osc& cue, SteadyTime due) override { Add(false, cue, due); }
    void EnqueueEvent(const CL::Osc& cue, unsigned delayMs) override
    {
        Add(true, cue, std::chrono::steady_clock::now() + milliseconds(delayMs));
    }
    // Withdrawals are stored as "id@tick", so the same cue withdrawn at different ticks stays
    // distinct; Counts drops the tick part.
    void WithdrawEvent(const CL::Osc& cue) override
    {
        std::lock_guard lock(mutex);
        withdrawn.push_back(cue.EventId() + "@" + std::to_string(cue.start()));
    }
    void SetDefaultPort(uint16_t port) override { defaultPort = port; }

    // Returns a copy, so the caller can read it while the engine thread keeps adding calls.
    std::vector<OscCall> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    // How often each cue was handed over, or withdrawn, as "id:n" in id order.
    QString Counts(bool withdrawals)
    {
        std::lock_guard lock(mutex);
        // An ordered map gives the "id:n" list in id order, for example "OSC1:1 OSC2:2", which the
        // data rows compare as strings.
        std::map<std::string, int> counts;
        if (withdrawals) {
            for (const auto& key : withdrawn)
                ++counts[key.substr(0, key.find('@'))];
        } else {
            for (const auto& call : calls)
                ++counts[call.id];
        }
        QStringList out;
        for (const auto& [id, count] : counts)
            out << QString::fromStdString(id) + ":" + QString::number(count);
        return out.join(' ');
    }
    // Atomic because the engine thread sets it while the test thread reads it.
    std::atomic<int> defaultPort{0};

private:
    // Computes the delay again from "due" minus the current time, rounded up to whole
    // milliseconds. A cue due 0.3 ms from now reports 1, and one already past reports 0.
    void Add(bool enqueued, const CL::Osc& cue, SteadyTime due)
    {
        const auto now = std::chrono::steady_clock::now();
        const auto delay = due > now ? std::chrono::ceil<milliseconds>(due - now).count() : 0;
        std::lock_guard lock(mutex);
        calls.push_back({enqueued, cue.EventId(), cue.osc_properties().Message(), static_cast<unsigned>(delay),
                         std::this_thread::get_id(), due});
    }
    std::mutex mutex;
    std::vector<OscCall> calls;
    std::vector<std::string> withdrawn;
};

// A point OSC cue at the tick, whose message ends in its id; tests read this message back to tell
// the cues apart.
std::shared_ptr<cmn::VemoEvent> oscCue(UInt32 tick, const std::string& id)
{
    return Ev<CL::Osc>(tick, id, CL::OscProperties("/lights/go " + id, "NETWORK0"));
}

// Records the sound-effect callback's calls; an ambient bed counts as played when a call to
// ProcessAmbientEvents finds its interval active while it was off (as the effect manager plays it).
class RecordingSfx : public vemo::SfxCallback {
public:
    // Stopping all effects or only the ambient ones switches every bed off, so the next active
    // interval counts as a new play; stopping primary effects does not.
    void StopAllEffects() override { Add("stopAll", true); }
    void StopAmbientEffects() override { Add("stopAmbient", true); }
    void StopPrimaryEffects() override { Add("stopPrimary", false); }
    // The ambient overload is only logged; a bed counts as played only through
    // ProcessAmbientEvents.
    void TriggerSfx(CL::SfxAmbient& e) override { Add("ambient " + e.EventId(), false); }
    void TriggerSfx(CL::Sfx& e) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("trigger " + e.EventId());
        ++plays_[e.EventId()];
    }
    // Reads the song number under the state's shared lock first, then stores the bed with the
    // current song, its interval and "off", so the first active call counts as a start.
    void RegisterAmbientPlayer(CL::SfxAmbient& e, const vemo::SongState& state) override
    {
        std::string song;
        {
            std::shared_lock songLock(state.mutex);
            song = state.currentSongNumber;
        }
        std::lock_guard lock(mutex_);
        calls_.push_back("register " + e.EventId() + " " + song);
        beds_[e.EventId()] = Bed{song, e.start(), e.end(), false};
    }
    void ProcessAmbientEvents(unsigned first, unsigned second, std::string song) override
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, bed] : beds_) {
            // Active when the bed's song is playing and its span overlaps the range from first to
            // second. For example, a bed from 0 to 1920 is active for the call (0, 10) but not for
            // (1920, 1940), because its end is exclusive.
            const bool active = bed.song == song && bed.start <= second && first < bed.end;
            // Only the change from off to on counts, so calls that keep finding the bed active add
            // nothing.
            if (active && !bed.on) {
                calls_.push_back("bed on " + id);
                ++plays_[id];
                // Records where the starting call began, so a test can see which step restarted a
                // bed.
                starts_[id].push_back(first);
            }
            bed.on = active;
        }
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // How often each effect and bed played, as "id:n" in id order.
    QString Plays() const
    {
        std::lock_guard lock(mutex_);
        QStringList out;
        for (const auto& [id, count] : plays_)
            out << QString::fromStdString(id) + ":" + QString::number(count);
        return out.join(' ');
    }
    // The first tick handed to each call that started the bed.
    std::vector<unsigned> StartsOf(const std::string& bed) const
    {
        std::lock_guard lock(mutex_);
        const auto it = starts_.find(bed);
        return it == starts_.end() ? std::vector<unsigned>{} : it->second;
    }
    // Clears only the play counts and start ticks. The call log and each bed's on/off state are
    // kept, so a bed already on is not counted again after the clear.
    void ClearPlays()
    {
        std::lock_guard lock(mutex_);
        plays_.clear();
        starts_.clear();
    }

private:
    struct Bed {
        std::string song;
        UInt32 start = 0, end = 0;
        bool on = false;
    };
    void Add(const std::string& call, bool stopsBeds)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        if (stopsBeds) {
            for (auto& bed : beds_)
                bed.second.on = false;
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::map<std::string, Bed> beds_;
    std::map<std::string, int> plays_;
    std::map<std::string, std::vector<unsigned>> starts_;
};

// Sound-effect properties with only the effect id set.
CL::SfxProperties effect(const std::string& effectId)
{
    CL::SfxProperties properties;
    properties.setEffectId(effectId);
    return properties;
}

}  // namespace

class TestEngineCues : public QObject {
    Q_OBJECT
private slots:
    // Clears the injected MIDI sources after each test, so sources from one test do not carry into
    // the next.
    void cleanup() { vemo::midi::testing::SetSources(std::nullopt); }

    // 500 ms of play reaches tick 480. The one-second fade then covers 960 more ticks and stops at
    // 1440; the done callback must run once, on the engine thread, and leave the engine faded and
    // stopped.
    void fadeStopsAndCallsDoneOnceOnTheEngineThread()
    {
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]"));
        Recorder recorder;
        std::atomic<int> calls{0};
        std::thread::id doneThread;
        engine->Play();
        engine->Probe().Advance(milliseconds(500));
        // Clears the recorder so the first note after it must be the fade's own.
        recorder.Clear();
        engine->Fade(
            [&] {
                ++calls;
                doneThread = std::this_thread::get_id();
            },
            1.0f);
        engine->Probe().Advance(milliseconds(1500));
        QCOMPARE(calls.load(), 1);
        QVERIFY(doneThread != std::this_thread::get_id());
        QVERIFY(engine->GetIsFaded());
        QVERIFY(!engine->GetIsPlaying());
        QCOMPARE(engine->GetTickIndex(), UInt32(480 + 960));
        const auto notes = recorder.Notes();
        QCOMPARE(notes.front().kind, EventKind::PlaybackFading);
        const auto volumes = recorder.Of(EventKind::StatusVolume);
        // The one-second fade must send fifty volume steps; the first is already below full scale
        // (1000) and the last is 0.
        QCOMPARE(volumes.size(), std::size_t(50));
        QVERIFY(volumes.front().value < 1000 && volumes.back().value == 0);
        QCOMPARE(recorder.Of(EventKind::PlaybackStopped).size(), std::size_t(1));
        QVERIFY(Contains(engine->Probe().Journal(), "> fade.done"));
        // CancelFade after a finished fade clears the faded flag.
        engine->CancelFade();
        QVERIFY(!engine->GetIsFaded());
    }

    void replacedOrCancelledFadesNeverCallDone_data()
    {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("replaced") << "replaced";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("song load") << "song load";
        QTest::newRow("play") << "play";
    }
    // A fade interrupted at 400 ms must never call its done callback. A replacing fade with a
    // duration of 0 completes and calls only its own callback.
    void replacedOrCancelledFadesNeverCallDone()
    {
        QFETCH(QString, interruption);
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]"));
        Recorder recorder;
        std::atomic<int> first{0}, second{0};
        engine->Play();
        engine->Fade([&] { ++first; }, 1.0f);
        engine->Probe().Advance(milliseconds(400));
        if (interruption == "replaced")
            engine->Fade([&] { ++second; }, 0.0f);
        else if (interruption == "cancelled")
            engine->CancelFade();
        else if (interruption == "stopped")
            engine->Stop();
        else if (interruption == "song load")
            engine->LoadSong("2");
        else
            engine->Play();
        engine->Probe().Advance(milliseconds(2000));
        QCOMPARE(first.load(), 0);
        QCOMPARE(second.load(), interruption == "replaced" ? 1 : 0);
        // For every interruption except a replacement, the volume is back at full scale (1000) and
        // the engine is not faded.
        if (interruption != "replaced") {
            QCOMPARE(recorder.Of(EventKind::StatusVolume).back().value, 1000);
            QVERIFY(!engine->GetIsFaded());
        }
        if (interruption == "play")
            QVERIFY(engine->GetIsPlaying());
    }

    // FadeTo ramps the master gain to 0.5 in 0.2 s without stopping playback, and its callback
    // runs once within 400 ms.
    void fadeToRampsTheMasterGain()
    {
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]"));
        Recorder recorder;
        std::atomic<int> calls{0};
        engine->Play();
        engine->FadeTo([&] { ++calls; }, 0.2f, 0.5f);
        engine->Probe().Advance(milliseconds(400));
        QCOMPARE(calls.load(), 1);
        QCOMPARE(engine->GetVolume(), 0.5);
        QVERIFY(engine->GetIsPlaying());
        QVERIFY(!engine->GetIsFaded());
        QCOMPARE(recorder.Of(EventKind::PlaybackFading).size(), std::size_t(1));
        // The test expects two started notes, one of them after the ramp, but only one fading
        // note.
        QCOMPARE(recorder.Of(EventKind::PlaybackStarted).size(), std::size_t(2));
        QCOMPARE(recorder.Of(EventKind::StatusVolume).back().value, 500);
        // A NaN duration or volume is rejected, and a volume of 9.0 is capped at 4.0.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, engine->FadeTo({}, NAN, 1.0f));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, engine->SetVolume(NAN));
        engine->SetVolume(9.0);
        QCOMPARE(engine->GetVolume(), 4.0);
    }

    // Reached while playing, a cue goes with the time until its tick. A landing while stopped or
    // paused hands nothing over: the start that plays from it sends its tick's cues, once, first.
    void oscCuesGoWhenReachedAndALandingsWhenPlaybackStartsThere()
    {
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]", {{"1", {oscCue(0, "OSC1"), oscCue(barStart(2), "OSC2")}}}), osc);
        // Building the engine and loading the show hands over no cue.
        QVERIFY(osc->Calls().empty());
        engine->Play();
        engine->Probe().Advance(milliseconds(2100));
        auto calls = osc->Calls();
        QCOMPARE(calls.size(), std::size_t(2));
        QCOMPARE(calls[0].id, std::string("OSC1"));
        QCOMPARE(calls[1].id, std::string("OSC2"));
        QCOMPARE(calls[1].message, std::string("/lights/go OSC2"));
        QVERIFY(!calls[0].enqueued && !calls[1].enqueued);
        // OSC1 is at tick 0, so it is due at once; OSC2 at 1920 is handed over at most 20 ms ahead
        // of its tick.
        QCOMPARE(calls[0].delayMs, 0u);
        QVERIFY(calls[1].delayMs <= 20);
        QVERIFY(calls[1].thread != std::this_thread::get_id());

        engine->Stop();
        // Seeking twice while stopped must hand over nothing, as the unchanged count of two shows.
        engine->Seek(barStart(2));
        engine->Seek(barStart(2));
        engine->Probe().Drain();
        QCOMPARE(osc->Calls().size(), std::size_t(2));
        engine->Play();
        engine->Probe().Advance(milliseconds(500));
        calls = osc->Calls();
        QCOMPARE(calls.size(), std::size_t(3));
        // At once, though never before a cue handed over earlier: the manual clock runs ahead of the
        // steady one, so the look-ahead's cue of a moment ago may still be due.
        QVERIFY(!calls[2].enqueued && calls[2].id == "OSC2" && calls[2].delayMs <= 20 && calls[2].due >= calls[1].due);
        // The landing's cue goes out through ExecuteEvent, never as an enqueued cue with a delay
        // of 0.
        QVERIFY(!Contains(engine->Probe().Journal(), "> osc.EnqueueEvent OSC2 \"/lights/go OSC2\" 0"));

        // Each start from the top after a Stop or a load sends the first beat's cue, also when playback
        // never ran between them.
        for (int start = 0; start < 4; ++start) {
            if (start % 2 == 0)
                engine->Stop();
            else
                engine->LoadSong("1");
            engine->Play();
        }
        engine->Pause(false);
        engine->Seek(barStart(2));
        engine->Play();
        engine->Probe().Drain();
        QStringList ids;
        for (const auto& call : osc->Calls())
            ids << QString::fromStdString(call.id);
        // Skips the first three calls; then each of the four starts from the top sends OSC1, and
        // the start after the paused seek sends OSC2.
        QCOMPARE(ids.mid(3), (QStringList{"OSC1", "OSC1", "OSC1", "OSC1", "OSC2"}));
    }

    // A three-pass vamp over bar 2 sends OSC1 once per pass, OSC2 in the cut never goes, and
    // turning OSC processing off stops all handovers.
    void oscCuesInLoopsRefireAndInCutsNever()
    {
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]",
                                          {{"1", {Ev<CL::Vamp>(barStart(2), barStart(3), "VAMP1", 3), oscCue(barStart(2) + 480, "OSC1"),
                                                  Ev<CL::Cut>(barStart(4), barStart(5), "CUT1", 0), oscCue(barStart(4) + 480, "OSC2")}}}),
                                 osc);
        engine->Play();
        engine->Probe().Advance(milliseconds(12000));
        int first = 0, second = 0;
        for (const auto& call : osc->Calls()) {
            first += call.id == "OSC1";
            second += call.id == "OSC2";
        }
        QCOMPARE(first, 3);
        QCOMPARE(second, 0);
        // With processing off, a restart from the top must not send OSC1 again, so the total stays
        // at 3.
        engine->DoOscProcessing(false);
        engine->Stop();
        engine->Play();
        engine->Probe().Advance(milliseconds(3000));
        QCOMPARE(int(osc->Calls().size()), 3);
    }

    // A cue leaves once for each pass over its tick, and only for where playback is. Playback runs to
    // 12 ms before bar 2, whose line carries a cue the look-ahead has just handed over; then the row's
    // steps. Columns: the steps, how often each cue was handed over, how often withdrawn.
    void aCueIsHandedOverOnceForEachPassAndOnlyForWherePlaybackIs_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("withdrawn");
        // Each cue handed over once and none withdrawn. OSC3 at bar 3 is reached because 2500 ms
        // from bar 2 is about 2400 ticks, which passes 3840.
        const QString once = "OSC1:1 OSC2:1 OSC3:1";
        QTest::newRow("next bar") << QStringList{"next bar", "advance 2500"} << once << "";
        QTest::newRow("next marker") << QStringList{"marker", "advance 2500"} << once << "";
        QTest::newRow("jump to bar") << QStringList{"bar 2", "advance 2500"} << once << "";
        QTest::newRow("event go") << QStringList{"pause", "seek bar 2", "play", "advance 2500"} << once << "";
        QTest::newRow("exit from the skip") << QStringList{"exit", "advance 2500"} << once << "";
        QTest::newRow("pause and resume") << QStringList{"pause", "play", "advance 2500"} << once << "";
        // Jumping to bar 3 means playback never reaches OSC2's tick, so the OSC2 already handed
        // over is withdrawn while OSC3 goes at bar 3.
        QTest::newRow("landing past") << QStringList{"bar 3", "advance 500"} << once << "OSC2:1";
        // Going back a bar lands before both cues. The early OSC2 is withdrawn, then OSC1 and OSC2
        // go again on the new pass; OSC3 is not reached in 2400 ticks.
        QTest::newRow("landing back, a new pass") << QStringList{"previous bar", "advance 2500"} << "OSC1:2 OSC2:2"
                                                  << "OSC2:1";
        QTest::newRow("paused, landing back") << QStringList{"pause", "previous bar", "play", "advance 2500"}
                                              << "OSC1:2 OSC2:2" << "OSC2:1";
        // Restarting from the top sends OSC1 again and withdraws OSC2; 500 ms is about 480 ticks,
        // which does not reach 1920.
        QTest::newRow("stop then play") << QStringList{"stop", "play", "advance 500"} << "OSC1:2 OSC2:1" << "OSC2:1";
        // Song 2 has no cues, so the change only withdraws the OSC2 of song 1.
        QTest::newRow("song change") << QStringList{"song 2", "play", "advance 2500"} << "OSC1:1 OSC2:1" << "OSC2:1";
    }

    void aCueIsHandedOverOnceForEachPassAndOnlyForWherePlaybackIs()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, handed);
        QFETCH(QString, withdrawn);
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 8) + "," + FourFourSong("2", 8) + "]",
                                          {{"1", {oscCue(0, "OSC1"), oscCue(barStart(2), "OSC2"), oscCue(barStart(3), "OSC3"),
                                                  Ev<CL::Marker>(barStart(2), "Verse", "MRK1"),
                                                  Ev<CL::Fermata>(960, barStart(2), "SKP1")}}}),
                                 osc);
        engine->Play();
        // At this point OSC2 has been handed over ahead of its tick, but playback has not reached
        // it.
        engine->Probe().Advance(milliseconds(1988));  // tick 1908.5: the look-ahead reaches bar 2
        QCOMPARE(osc->Counts(false), QString("OSC1:1 OSC2:1"));
        for (const auto& step : steps) {
            if (step == "next bar")
                engine->SeekToNextMeasure();
            else if (step == "previous bar")
                engine->SeekToPreviousMeasure();
            else if (step == "marker")
                engine->SeekRight();
            else if (step.startsWith("bar "))
                QVERIFY(engine->SeekToBar(step.mid(4).toStdString()));
            else if (step == "seek bar 2")
                engine->Seek(barStart(2));
            else if (step == "exit")
                engine->FlowControlExit();
            else if (step == "pause")
                engine->Pause(false);
            else if (step == "play")
                engine->Play();
            else if (step == "stop")
                engine->Stop();
            else if (step == "song 2")
                engine->LoadSong("2");
            else if (step.startsWith("advance "))
                engine->Probe().Advance(milliseconds(step.mid(8).toInt()));
            else
                QFAIL(qPrintable("No such step: " + step));
        }
        // Lets the engine thread finish before the counts are read.
        engine->Probe().Drain();
        QCOMPARE(osc->Counts(false), handed);
        QCOMPARE(osc->Counts(true), withdrawn);
    }

    // An edit while playing, once the look-ahead has handed over OSC1 (tick 1915) and OSC2 (1920): what
    // the edit changes of the cues handed over is withdrawn, the new log's cues on the ticks the
    // look-ahead covered go once, and what it leaves alone stays as handed over. Columns: the edit, how
    // often each cue was handed over and withdrawn by the time playback is in bar 3, and OSC2's last text.
    void anEditWhilePlayingWithdrawsWhatItChanges_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("withdrawn");
        QTest::addColumn<QString>("text");
        const QString go = "/lights/go OSC2";
        QTest::newRow("removed") << "remove" << "OSC1:1 OSC2:1" << "OSC2:1" << go;
        QTest::newRow("moved a beat later") << "move 2400" << "OSC1:1 OSC2:2" << "OSC2:1" << go;
        QTest::newRow("moved within the look-ahead") << "move 1925" << "OSC1:1 OSC2:2" << "OSC2:1" << go;
        QTest::newRow("given a new text") << "text" << "OSC1:1 OSC2:2" << "OSC2:1" << "/lights/changed";
        QTest::newRow("cut out") << "cut" << "OSC1:1 OSC2:1" << "OSC2:1" << go;
        QTest::newRow("behind a new skip's start") << "skip" << "OSC1:1 OSC2:2" << "OSC2:1" << go;
        QTest::newRow("a cue added where the look-ahead was") << "add" << "OSC1:1 OSC2:1 OSC3:1" << "" << go;
        QTest::newRow("left alone") << "marker" << "OSC1:1 OSC2:1" << "" << go;
        QTest::newRow("removed while paused") << "pause, remove" << "OSC1:1 OSC2:1" << "OSC2:1" << go;
    }

    // Both cues are handed over ahead of their ticks; each row edits the log, reloads it while
    // playing, and then plays about 1440 ticks further, to about 3348.
    void anEditWhilePlayingWithdrawsWhatItChanges()
    {
        QFETCH(QString, edit);
        QFETCH(QString, handed);
        QFETCH(QString, withdrawn);
        QFETCH(QString, text);
        auto osc = std::make_shared<RecordingOsc>();
        const auto show = MakeShow("[" + FourFourSong("1", 8) + "]", {{"1", {oscCue(1915, "OSC1"), oscCue(1920, "OSC2")}}});
        auto engine = MakeEngine(show, osc);
        engine->Play();
        engine->Probe().Advance(milliseconds(1988));  // tick 1908.5: the look-ahead reaches 1927
        QCOMPARE(osc->Counts(false), QString("OSC1:1 OSC2:1"));
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        // The edits identify OSC2 by this copy of its stored event.
        const CL::Osc cue(1920, "OSC2", CL::OscProperties("/lights/go OSC2", "NETWORK0"));
        for (const auto& step : edit.split(", ")) {
            if (step == "pause")
                engine->Pause(false);
            else if (step == "remove")
                editor->DeleteEvent(cue);
            else if (step.startsWith("move "))
                editor->EditEventStartEndValues(cue, step.mid(5).toUInt(), step.mid(5).toUInt());
            else if (step == "text")
                editor->EditEventOscPropertyValues(cue, CL::OscProperties("/lights/changed", "NETWORK0"));
            else if (step == "cut")
                editor->AddEvent(CL::Cut(1918, barStart(3), "CUT1", 0));
            else if (step == "skip")
                editor->AddEvent(CL::Fermata(1918, barStart(3), "SKP1"));
            else if (step == "add")
                editor->AddEvent(CL::Osc(1924, "OSC3", CL::OscProperties("/lights/go OSC3", "NETWORK0")));
            else if (step == "marker")
                editor->AddEvent(CL::Marker(barStart(2), "Verse", "MRK1"));
            else
                QFAIL(qPrintable("No such edit: " + step));
        }
        // The edit reaches playback only through this reload; Play then resumes the paused row and
        // is also called while already playing.
        engine->LoadNewChangeLog();
        engine->Play();
        engine->Probe().Advance(milliseconds(1500));
        QVERIFY(engine->GetTickIndex() > 2400);
        QCOMPARE(osc->Counts(false), handed);
        QCOMPARE(osc->Counts(true), withdrawn);
        std::string last;
        for (const auto& call : osc->Calls()) {
            if (call.id == "OSC2")
                last = call.message;
        }
        // OSC2's last handover carries the new text only in the row that changed it.
        QCOMPARE(QString::fromStdString(last), text);
    }

    // However the engine's steps bunch up, the cues it reaches are handed over in the order of their
    // ticks (two on one tick in the log's order) with due times that never go down.
    void cuesAreHandedOverInTickOrderWithDueTimesInThatOrder()
    {
        std::vector<std::shared_ptr<cmn::VemoEvent>> cues;
        QStringList expected;
        for (UInt32 tick = 0; tick <= 1200; tick += 10) {
            cues.push_back(oscCue(tick, "T" + std::to_string(tick)));
            expected << "T" + QString::number(tick);
            if (tick == 600) {
                cues.push_back(oscCue(tick, "T600b"));
                expected << "T600b";
            }
        }
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 4) + "]", {{"1", cues}}), osc);
        engine->Play();
        engine->Probe().Advance(milliseconds(1500));  // 75 steps back to back
        const auto calls = osc->Calls();
        QStringList ids;
        for (const auto& call : calls)
            ids << QString::fromStdString(call.id);
        QCOMPARE(ids, expected);
        for (std::size_t i = 1; i < calls.size(); ++i)
            QVERIFY2(calls[i - 1].due <= calls[i].due, qPrintable(ids[int(i)] + " is due before " + ids[int(i - 1)]));
    }

    // The port reaches the callback only after Drain, on the engine thread, and is read through
    // the atomic field.
    void defaultPortGoesToTheCallbackOnTheEngineThread()
    {
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]"), osc);
        engine->SetOscControlDefaultPort(9100);
        engine->Probe().Drain();
        QCOMPARE(osc->defaultPort.load(), 9100);
    }

    // Probe hooks run their work on the engine thread, while the notes they publish reach the
    // recorder on the test thread.
    void probeHooksActOnTheEngineThread()
    {
        auto osc = std::make_shared<RecordingOsc>();
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]",
                                          {{"2", {Ev<CL::Marker>(0, "Bridge", "MRK1")}}}),
                                 osc);
        Recorder recorder;
        engine->Probe().FireOscCue(CL::Osc(0, "OSC7", CL::OscProperties("/x 1", "NETWORK0")), 5, true);
        engine->Probe().PublishFromEngineThread(EventKind::Marker, 42, "");
        const auto calls = osc->Calls();
        QCOMPARE(calls.size(), std::size_t(1));
        // The enqueue path keeps the delay given to FireOscCue, so its rounded-up remainder is
        // exactly 5.
        QVERIFY(calls[0].enqueued && calls[0].id == "OSC7" && calls[0].delayMs == 5);
        QVERIFY(calls[0].thread != std::this_thread::get_id());
        QCOMPARE(recorder.Of(EventKind::Marker).at(0).value, 42);
        QVERIFY(recorder.AllFrom(std::this_thread::get_id()));
        // SetTransport and SetPosition take effect at once; the getters read the new state with no
        // Drain.
        engine->Probe().SetTransport(true, false, false);
        engine->Probe().SetPosition("2", 960);
        QVERIFY(engine->GetIsPlaying());
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("2"));
        QCOMPARE(engine->GetTickIndex(), UInt32(960));
        QCOMPARE(engine->GetChangeLogEditor()->GetEventsByEventId().count("MRK1"), std::size_t(1));
        engine->Probe().Drain();
        // Only the marker note published above was recorded.
        QCOMPARE(recorder.Notes().size(), std::size_t(1));
        std::thread::id ran;
        // ran is set when RunOnEngineThread returns, so the call waits for its function to run on
        // the other thread.
        engine->Probe().RunOnEngineThread([&] { ran = std::this_thread::get_id(); });
        QVERIFY(ran != std::this_thread::get_id());
    }

    void midiLearnIsAnsweredByLearnedOrCancelled()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]");
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->SetMidiSource(0);
        QVERIFY(engine->HasMidiSource());
        // Learning slot 0 waits for the next MIDI message. A note-on with status 0x91 and note 60
        // from source 0 is reported as (source << 16) | (status << 8) | note.
        engine->LearnMidiCommand(0);
        QVERIFY(engine->IsMidiCommandLearning(0));
        vemo::midi::testing::Inject(0, {0x91, 60, 100});
        engine->Probe().Drain();
        auto learned = recorder.Of(EventKind::LearnedMIDICommand);
        QCOMPARE(learned.size(), std::size_t(1));
        QCOMPARE(learned[0].value, (0 << 16) | (0x91 << 8) | 60);
        QVERIFY(!engine->GetIsPlaying());
        const auto command = engine->GetLearnedCommands().at(0);
        // The stored command splits the status into the note-on type 0x90 and channel 1; the
        // commands are also written to midi_commands.json in the data directory.
        QCOMPARE(int(command.status), 0x90);
        QCOMPARE(int(command.channel), 1);
        QCOMPARE(int(command.note), 60);
        QVERIFY(std::filesystem::exists(show.dataDirectory / "midi_commands.json"));

        // The same note, now learned, starts playback instead of being learned again.
        vemo::midi::testing::Inject(0, {0x91, 60, 100});
        engine->Probe().Drain();
        QVERIFY(engine->GetIsPlaying());
        QCOMPARE(recorder.Of(EventKind::MidiNotification).size(), std::size_t(2));

        // Starting a new learn cancels the one waiting, so learning 2 cancels 1 and 99 cancels 2;
        // 99 is cancelled as well.
        engine->LearnMidiCommand(1);
        engine->LearnMidiCommand(2);
        engine->LearnMidiCommand(99);
        engine->Probe().Drain();
        std::vector<int> cancelled;
        for (const auto& n : recorder.Of(EventKind::MIDICommandCanceled))
            cancelled.push_back(n.value);
        QCOMPARE(cancelled, (std::vector<int>{1, 2, 99}));
        engine->LearnMidiCommand(3);
        // A learn that gets no message is cancelled between 9980 and 10020 ms after it starts.
        engine->Probe().Advance(milliseconds(9980));
        QCOMPARE(recorder.Of(EventKind::MIDICommandCanceled).size(), std::size_t(3));
        engine->Probe().Advance(milliseconds(40));
        QCOMPARE(recorder.Of(EventKind::MIDICommandCanceled).back().value, 3);
        QVERIFY(!engine->IsMidiCommandLearning(3));
    }

    void midiFadeOutEndsInTheNextSong()
    {
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]"));
        engine->SetMidiSource(0);
        // Commands 7 and 0 are stored, but slot 200 is not kept, as the check below shows.
        engine->SetMidiCommand(7, 0xB0, 2, 20);
        engine->SetMidiCommand(0, 0x90, 0, 60);
        engine->SetMidiCommand(200, 0x90, 0, 61);
        QCOMPARE(engine->GetLearnedCommands().count(200), std::size_t(0));
        // A note-on with velocity 0 and a controller value of 0 must not start playback.
        vemo::midi::testing::Inject(0, {0x90, 60, 0});
        vemo::midi::testing::Inject(0, {0xB2, 20, 0});
        engine->Probe().Drain();
        QVERIFY(!engine->GetIsPlaying());
        vemo::midi::testing::Inject(0, {0x90, 60, 1});
        vemo::midi::testing::Inject(0, {0xB2, 20, 127});
        // After 3100 ms the test expects the engine in song "2", stopped and not faded.
        engine->Probe().Advance(milliseconds(3100));
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("2"));
        QVERIFY(!engine->GetIsFaded());
        QVERIFY(engine->IsStopped());
    }

    void noteOnWithoutVelocityIsLearnedAsNoteOff()
    {
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "]"));
        Recorder recorder;
        engine->SetMidiSource(1);
        engine->LearnMidiCommand(1);
        // A note-on with velocity 0 on source 1 is learned with status 0x80.
        vemo::midi::testing::Inject(1, {0x90, 62, 0});
        engine->Probe().Drain();
        QCOMPARE(recorder.Of(EventKind::LearnedMIDICommand).at(0).value, (1 << 16) | (0x80 << 8) | 62);
        // Source 5 is rejected, so no MIDI source remains.
        engine->SetMidiSource(5);
        QVERIFY(!engine->HasMidiSource());
    }

    // What stands on the tick playback starts from plays once, at the start and before its first
    // step, whichever way playback got there: primary effects and the beds that start there.
    // Columns: what happens before (not counted), the start, and how often each effect and bed
    // played from the start on; the same must hold half a second later.
    void effectsOnTheStartTickPlayOnceAtTheStart_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("plays");
        const QStringList stopped{"play", "advance 300", "stop"};
        // Beds start by overlap, so only beds beginning on the start tick count; S3 and its marker
        // are at bar 3, where song 1 has no bed.
        QTest::newRow("first play after launch") << QStringList{} << QStringList{"play"} << "B1:1 S1:1";
        QTest::newRow("stop then play") << stopped << QStringList{"play"} << "B1:1 S1:1";
        QTest::newRow("song 2 play while playing") << QStringList{"play", "advance 300"} << QStringList{"song 2", "play"}
                                                   << "B2:1 S2:1";
        QTest::newRow("next song then play") << stopped << QStringList{"next song", "play"} << "B2:1 S2:1";
        // Song 1 is four bars long. From bar 4, 100 ms and then 2000 ms move about 96 + 1920
        // ticks, past the song's end, so the attacca continues into song 2 and plays its start.
        QTest::newRow("attacca") << QStringList{"attacca", "play", "bar 4", "advance 100"}
                                 << QStringList{"advance 2000"} << "B2:1 S2:1";
        QTest::newRow("jump to bar then play") << stopped << QStringList{"bar 3", "play"} << "S3:1";
        QTest::newRow("next marker then play") << stopped << QStringList{"marker", "play"} << "S3:1";
        QTest::newRow("MIDI play") << stopped << QStringList{"midi play"} << "B1:1 S1:1";
        // Pause sends StopAmbientEffects, which switches the bed off, so resuming starts B1 a
        // second time; the primary effect S1 is not played again.
        QTest::newRow("pause and resume on the start tick") << stopped << QStringList{"play", "pause", "play"}
                                                            << "B1:2 S1:1";
        QTest::newRow("pause and resume on an effect's tick mid-song")
            << stopped << QStringList{"bar 3", "play", "pause", "play"} << "S3:1";
        // The vamp covers bars 1 and 2 over three passes. Each pass is about 2000 ms, so by 4100
        // ms three passes have begun and S4 on tick 0 has played three times.
        QTest::newRow("vamp from tick 0, its first pass too") << QStringList{"song 3"}
                                                              << QStringList{"play", "advance 4100"} << "S4:3";
    }

    void effectsOnTheStartTickPlayOnceAtTheStart()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, start);
        QFETCH(QString, plays);
        const auto show = MakeShow("[" + FourFourSong("1", 4) + "," + FourFourSong("2", 4) + "," + FourFourSong("3", 4) + "]",
                                   {{"1", {Ev<CL::Sfx>(0, "S1", effect("hit")), Ev<CL::SfxAmbient>(0, barStart(2), "B1", effect("rain")),
                                           Ev<CL::Sfx>(barStart(3), "S3", effect("thunder")),
                                           Ev<CL::Marker>(barStart(3), "Storm", "MRK1")}},
                                    {"2", {Ev<CL::Sfx>(0, "S2", effect("hit")), Ev<CL::SfxAmbient>(0, barStart(2), "B2", effect("wind"))}},
                                    {"3", {Ev<CL::Vamp>(0, barStart(2), "VMP1", 3), Ev<CL::Sfx>(0, "S4", effect("bell"))}}});
        // Built directly, not through MakeEngine, so the sound-effect callback is set before the
        // first song load registers its beds.
        vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), true, nullptr, ManualClock());
        auto sfx = std::make_shared<RecordingSfx>();
        engine.SetSfxCallback(sfx);
        engine.LoadSong("1");  // registers the song's beds with the callback
        engine.Probe().Drain();
        engine.SetMidiSource(0);
        // MIDI command 0, a note-on of note 60 on channel 0, serves the "midi play" step.
        engine.SetMidiCommand(0, 0x90, 0, 60);
        auto run = [&](const QStringList& steps) {
            for (const auto& step : steps) {
                if (step == "play")
                    engine.Play();
                else if (step == "stop")
                    engine.Stop();
                else if (step == "pause")
                    engine.Pause(false);
                else if (step == "song 2" || step == "song 3")
                    engine.LoadSong(step.mid(5).toStdString());
                else if (step == "next song")
                    engine.NextSong();
                else if (step.startsWith("bar "))
                    QVERIFY(engine.SeekToBar(step.mid(4).toStdString()));
                else if (step == "marker")
                    engine.SeekRight();
                else if (step == "attacca")
                    engine.SetAttacca("1", 1);
                else if (step == "midi play")
                    vemo::midi::testing::Inject(0, {0x90, 60, 100});
                else if (step.startsWith("advance "))
                    engine.Probe().Advance(milliseconds(step.mid(8).toInt()));
                else
                    QFAIL(qPrintable("No such step: " + step));
                // Draining after every step makes each step finish on the engine thread before the
                // next one starts.
                engine.Probe().Drain();
            }
        };
        run(before);
        // Plays from the "before" steps are dropped; beds already on stay on and are not counted
        // again.
        sfx->ClearPlays();
        run(start);
        QCOMPARE(sfx->Plays(), plays);
        // Half a second more must not replay anything on the start tick.
        engine.Probe().Advance(milliseconds(500));
        QCOMPARE(sfx->Plays(), plays);
    }

    // A step that jumps passes over what lies between where it jumps from and where it lands: no
    // effect or bed in a cut starts, also one in a cut where a loop ends; a bed around a loop's start
    // starts again on the very step that goes back.
    void aJumpStartsNothingItPassesOver()
    {
        // SX and BX lie inside CUT1, BW inside CUT2, which begins where the repeat ends, and BZ
        // spans the repeat's start at bar 4.
        const auto show = MakeShow(
            "[" + FourFourSong("1", 8) + "]",
            {{"1", {Ev<CL::Cut>(barStart(2), barStart(3), "CUT1"), Ev<CL::Sfx>(barStart(2) + 480, "SX", effect("hit")),
                    Ev<CL::SfxAmbient>(barStart(2) + 480, barStart(2) + 960, "BX", effect("rain")),
                    Ev<CL::SfxAmbient>(barStart(3) + 960, barStart(4) + 480, "BZ", effect("wind")),
                    Ev<CL::Repeat>(barStart(4), barStart(5), "RPT1", 2), Ev<CL::Cut>(barStart(5), barStart(6), "CUT2"),
                    Ev<CL::SfxAmbient>(barStart(5) + 480, barStart(5) + 960, "BW", effect("birds"))}}});
        vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), true, nullptr, ManualClock());
        auto sfx = std::make_shared<RecordingSfx>();
        engine.SetSfxCallback(sfx);
        engine.LoadSong("1");  // registers the song's beds with the callback
        engine.Probe().Drain();
        engine.Play();
        // Twelve one-second steps take playback past bar 7 despite the cuts and the repeated bar.
        for (int step = 0; step < 12; ++step)
            engine.Probe().Advance(milliseconds(1000));
        QCOMPARE(engine.GetTickIndex() > barStart(7), true);
        const auto bedStarts = sfx->StartsOf("BZ");
        QCOMPARE(bedStarts.size(), std::size_t(2));
        // BZ starts on its first pass, then again on the repeat's jump back to bar 4; that call's
        // first tick is barStart(4) itself, not a later step.
        QCOMPARE(bedStarts.back(), unsigned(barStart(4)));
        // No effect or bed inside a cut ever plays, including BW in the cut that begins where the
        // repeat ends.
        QCOMPARE(sfx->Plays(), QString("BZ:2"));
    }

    void soundEffectCuesReachTheCallback()
    {
        CL::SfxProperties thunder;
        thunder.setEffectId("thunder");
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]",
                                   {{"2", {Ev<CL::Sfx>(480, "SFX1", thunder), Ev<CL::SfxAmbient>(0, barStart(3), "AMB1", thunder)}}});
        vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), true, nullptr, ManualClock());
        auto sfx = std::make_shared<RecordingSfx>();
        engine.SetSfxCallback(sfx);
        engine.LoadSong("2");
        engine.Play();
        engine.Probe().Advance(milliseconds(1000));
        engine.Pause(false);
        engine.Probe().Drain();
        // Loading stops all effects and registers the bed under song "2". Playing starts the bed
        // and then the effect at tick 480, which 1000 ms (about 960 ticks) reaches, and pausing
        // stops only the ambient effects.
        QCOMPARE(sfx->Calls(), (std::vector<std::string>{"stopAll", "register AMB1 2", "bed on AMB1", "trigger SFX1",
                                                         "stopAmbient"}));
    }
};

QTEST_GUILESS_MAIN(TestEngineCues)
#include "test_engine_cues.moc"
