/*
 * Qt Test cases that drive the player engine through jumps (seeks, cuts, skips, vamps, repeats,
 * caesura holds, song loads and song changes) and check the position the engine reports and the
 * notices a Recorder collects. Each test builds a show from JSON song strings and event lists with
 * the fixture's MakeShow and MakeEngine. It creates a Recorder before the steps whose notices it
 * counts, moves the engine's clock with Probe().Advance, and flushes pending work with
 * Probe().Drain before asserting. Each data-driven test pairs a _data slot that names rows with a
 * test slot that branches on the row's string. The helpers in the anonymous namespace build a song
 * whose key, tempo and meter change together, pick out notice texts, count OSC sends and end a
 * caesura hold in one of several ways.
 */
#include "engine_fixture.h"

#include "handlers/vemo_osc_callbacks.h"

#include <fonexa/sfx_player.h>

#include <QtTest>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

// 16 bars: 4/4 at 120 bpm in C major up to bar 5 (tick 7680), then 3/4 at 60 bpm in D major (bar 6 at 9120).
std::string changingSong(const std::string& number)
{
    // The number goes into both the "number" field and the title, so two songs built from it
    // differ only there. The tempo, meter and key lists all change at bar 5, which lets one
    // landing be checked against all three maps at once.
    return R"({"number": ")" + number + R"(", "title": "Song )" + number + R"(", "bars": 16,
        "meters": [{"bar": 1, "num": 4, "den": 4}, {"bar": 5, "num": 3, "den": 4}],
        "tempos": [{"bar": 1, "bpm": 120}, {"bar": 5, "bpm": 60}],
        "keys": [{"bar": 1, "sf": 0, "mi": 0}, {"bar": 5, "sf": 2, "mi": 0}]})";
}

// Bar 5's first tick: four 4/4 bars of 1920 ticks each give 4 × 1920 = 7680, which puts a quarter
// note at 480 ticks.
constexpr UInt32 kChangeTick = 7680;
// Bar 6 starts one 3/4 bar later: 7680 + 3 × 480 = 9120, so landings at or just past it lie well
// inside the changed section.
constexpr UInt32 kBarSixTick = 9120;

// Collects, in order, the texts of notes of one kind from index `from` on; an index at or past the
// end gives an empty list. This lets a test look only at notes that arrived after a given step.
std::vector<std::string> textsAfter(const std::vector<Note>& notes, std::size_t from, EventKind kind)
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < notes.size(); ++i) {
        if (notes[i].kind == kind)
            out.push_back(notes[i].text);
    }
    return out;
}

// The last key, tempo and meter texts a recorder saw.
std::vector<std::string> lastMaps(const Recorder& recorder)
{
    std::vector<std::string> out;
    // The order key, tempo, meter is fixed, so two results compare entry by entry and line up with
    // the kinds array in mapsReportedAfterEveryJump.
    for (const auto kind : {EventKind::Key, EventKind::Tempo, EventKind::Meter}) {
        const auto texts = recorder.Texts(kind);
        // A kind never seen gives an empty string instead of being left out, so the result always
        // has three entries.
        out.push_back(texts.empty() ? std::string() : texts.back());
    }
    return out;
}

// What a song load at `tick` reports as the key, tempo and meter there.
std::vector<std::string> mapsAt(vemo::AudioInterface& engine, const std::string& song, UInt32 tick)
{
    // Constructed before the load so that it records only this load's notices.
    Recorder recorder;
    // The engine stays loaded at `tick` afterwards, so a caller that needs a particular starting
    // point makes that load its last one.
    engine.LoadSongAtTime(song, tick);
    // Drain lets the load's notices go out before they are read.
    engine.Probe().Drain();
    return lastMaps(recorder);
}

// Counts every OSC send the engine makes through this callback, whether immediate, timed or
// queued; withdrawals and port changes are not counted. The count is atomic and read with load(),
// and a test asserts zero when nothing inside a cut may go out.
class CountingOsc : public vemo::PlayerOscCallback {
public:
    void ExecuteEvent(const CL::Osc&, unsigned) override { ++calls; }
    void ExecuteEventAt(const CL::Osc&, std::chrono::steady_clock::time_point) override { ++calls; }
    void WithdrawEvent(const CL::Osc&) override {}
    void EnqueueEvent(const CL::Osc&, unsigned) override { ++calls; }
    void SetDefaultPort(uint16_t) override {}
    std::atomic<int> calls{0};
};

// Counts entries exactly equal to `text`, so a test can require that a notice went out once and
// not merely that it came last.
std::size_t countOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

// Ends a caesura hold at bar 2 of song 1 as `how` says; song 2 is another song of the show.
void EndHold(vemo::AudioInterface& engine, const QString& how)
{
    // Each branch ends the hold with a different engine call. The seeks target bar 4, past the
    // caesura at bar 2. Any string not matched below, such as "load", falls through to a load of
    // song 2.
    if (how == "continue") {
        engine.Continue();
    } else if (how == "exit") {
        engine.FlowControlExit();
    } else if (how == "stop") {
        engine.Stop();
    } else if (how == "seek") {
        engine.Seek(barStart(4));
    } else if (how == "pause play") {
        // Pausing first checks that a hold ended by a pause followed by Play or Seek is still
        // reported as ended only once.
        engine.Pause(false);
        engine.Play();
    } else if (how == "pause seek") {
        engine.Pause(false);
        engine.Seek(barStart(4));
    } else {
        engine.LoadSong("2");
    }
}

}  // namespace

// Each private slot is a Qt Test function. A slot named X_data supplies rows, and QFETCH in X
// reads that row's columns by name and type.
class TestEngineJumps : public QObject {
    Q_OBJECT
private slots:
    // Playback never runs inside a cut, however it starts: it moves to the cut's end first and
    // nothing inside the cut goes out. A seek while stopped or paused may still park inside.
    void playbackLeavesACutItStartsIn_data()
    {
        // The row string picks which branch below starts playback toward the cut; only "attacca"
        // changes the show itself.
        QTest::addColumn<QString>("how");
        QTest::newRow("seek while playing") << "seek";
        QTest::newRow("load at a time while playing") << "load at time";
        QTest::newRow("attacca into a song starting in a cut") << "attacca";
        QTest::newRow("seek while stopped, then play") << "play parked";
        QTest::newRow("seek while paused, then resume") << "resume";
    }

    void playbackLeavesACutItStartsIn()
    {
        QFETCH(QString, how);
        // A cut from bar 3 to bar 5, with a marker and an OSC event at ticks 4900 and 5000 inside
        // it. Seeking to 4000 also lands inside it.
        const std::vector<std::shared_ptr<cmn::VemoEvent>> cutSong = {
            Ev<CL::Cut>(barStart(3), barStart(5), "CUT1"), Ev<CL::Marker>(4900, "Inside", "MRK1"),
            Ev<CL::Osc>(5000, "OSC1", CL::OscProperties("/inside", "NETWORK0"))};
        // For the attacca row, song 2 opens with a cut from tick 0 to bar 3 that holds the same
        // kind of marker and OSC event. Arriving at song 2 by playing through song 1 therefore
        // starts inside a cut.
        const std::vector<std::shared_ptr<cmn::VemoEvent>> openingCut = {
            Ev<CL::Cut>(0, barStart(3), "CUT1"), Ev<CL::Marker>(1000, "Inside", "MRK1"),
            Ev<CL::Osc>(1200, "OSC1", CL::OscProperties("/inside", "NETWORK0"))};
        const bool attacca = how == "attacca";
        // In the attacca row, song 1 is two bars long, flagged attacca and has no events, so
        // playback runs straight into song 2. Otherwise both songs are 16 bars long and carry
        // cutSong.
        const auto show = MakeShow("[" + FourFourSong("1", attacca ? 2 : 16, attacca ? R"(, "attacca": 1)" : "") + ","
                                       + FourFourSong("2", 16) + "]",
                                   {{"1", attacca ? std::vector<std::shared_ptr<cmn::VemoEvent>>{} : cutSong},
                                    {"2", attacca ? openingCut : cutSong}});
        // The counting callback is handed to the engine so that any OSC send is counted.
        auto osc = std::make_shared<CountingOsc>();
        auto engine = MakeEngine(show, osc);
        Recorder recorder;
        // The expected landing is the cut's end at bar 5, except in the attacca row, where song
        // 2's opening cut ends at bar 3.
        UInt32 landing = barStart(5);
        if (how == "seek") {
            engine->Play();
            engine->Seek(4000);
        } else if (how == "load at time") {
            engine->Play();
            engine->LoadSongAtTime("2", 4000);
        } else if (how == "attacca") {
            engine->Play();
            // 4100 ms plays through song 1's two bars, about 4 s, and on into song 2.
            engine->Probe().Advance(milliseconds(4100));
            landing = barStart(3);
        } else if (how == "play parked") {
            // Draining and clearing first keeps the load-time notices out, so only what follows
            // the seek is recorded.
            engine->Probe().Drain();
            recorder.Clear();
            engine->Seek(4000);
            // The check requires the stopped seek to have put the position at the cut's end
            // already, before Play.
            QCOMPARE(engine->GetTickIndex(), landing);
            engine->Play();
        } else {
            engine->Play();
            engine->Pause(false);
            engine->Probe().Drain();
            recorder.Clear();
            engine->Seek(4000);
            QCOMPARE(engine->GetTickIndex(), landing);
            engine->Play();
        }
        engine->Probe().Drain();
        // Right after draining, the position must be within 200 ticks of the landing, so playback
        // began at the landing and not inside the cut.
        QVERIFY2(engine->GetTickIndex() >= landing && engine->GetTickIndex() < landing + 200,
                 qPrintable(QString::number(engine->GetTickIndex())));
        engine->Probe().Advance(milliseconds(1000));
        // One more second must move the position at least 900 ticks, which shows that playback
        // runs on from the landing.
        QVERIFY(engine->GetTickIndex() >= landing + 900);
        // The marker inside the cut is never crossed: the one notice gives the landing.
        const auto markers = recorder.Of(EventKind::Marker);
        // Exactly one marker notice, whose value is the landing tick, so the marker inside the cut
        // never produced a notice of its own.
        QCOMPARE(markers.size(), std::size_t(1));
        QCOMPARE(markers[0].value, int(landing));
        // Zero OSC calls means the OSC event inside the cut was never sent.
        QCOMPARE(osc->calls.load(), 0);
        // No playhead notice may fall between the cut's start at bar 3 and the landing.
        for (const auto& playhead : recorder.Of(EventKind::Playhead))
            QVERIFY2(playhead.value >= int(landing) || playhead.value < int(barStart(3)),
                     qPrintable(QString::number(playhead.value)));
    }

    // Going back never lands inside a cut, where playback would only move on to the cut's end again:
    // the bar start or marker before the cut is taken, or none; paused as playing.
    void previousBarAndMarkerPassCuts_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QList<int>>("cuts");     // start and end of each
        QTest::addColumn<QList<int>>("markers");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("landings");  // after each press
        // Cuts come as flat start/end pairs. 3840 and 7680 are bar starts, and 1920 is the bar
        // start before 3840.
        const QList<int> oneCut{3840, 7680};
        const QList<int> twoCuts{3840, 5760, 5760, 7680};
        // The markers at 4800 and 6000 lie inside the one-cut span, so only the marker at 1000 can
        // be taken.
        const QList<int> markers{1000, 4800, 6000};
        // From 7871, 191 ticks past the cut's end, the first press passes the whole cut to 1920,
        // the bar before it. The second press goes to 0, and a third stays at 0.
        QTest::newRow("bar, playing, one cut") << "bar" << true << oneCut << QList<int>() << 7871
                                               << QList<int>{1920, 0, 0};
        QTest::newRow("bar, paused, one cut") << "bar" << false << oneCut << QList<int>() << 7871
                                              << QList<int>{1920, 0, 0};
        QTest::newRow("bar, playing, two adjoining cuts") << "bar" << true << twoCuts << QList<int>() << 7871
                                                          << QList<int>{1920, 0};
        // With the cut starting at 0 there is no bar before it, so the press leaves the position
        // at 4000.
        QTest::newRow("bar, playing, no bar before the cut") << "bar" << true << QList<int>{0, 3840} << QList<int>()
                                                             << 4000 << QList<int>{4000};
        QTest::newRow("marker, playing, one cut") << "marker" << true << oneCut << markers << 7871
                                                  << QList<int>{1000, 1000};
        QTest::newRow("marker, paused, one cut") << "marker" << false << oneCut << markers << 7871
                                                 << QList<int>{1000, 1000};
        QTest::newRow("marker, playing, two adjoining cuts") << "marker" << true << twoCuts << markers << 7871
                                                             << QList<int>{1000, 1000};
        // Both markers lie inside the cut, so the press leaves the position at 7871.
        QTest::newRow("marker, playing, no marker before the cut") << "marker" << true << oneCut
                                                                   << QList<int>{4800, 6000} << 7871
                                                                   << QList<int>{7871};
    }

    void previousBarAndMarkerPassCuts()
    {
        QFETCH(QString, target);
        QFETCH(bool, playing);
        QFETCH(QList<int>, cuts);
        QFETCH(QList<int>, markers);
        QFETCH(int, from);
        QFETCH(QList<int>, landings);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events;
        // Entries are read two at a time and named CUT1, CUT2 and so on; an odd leftover entry is
        // ignored.
        for (int i = 0; i + 1 < cuts.size(); i += 2)
            events.push_back(Ev<CL::Cut>(UInt32(cuts[i]), UInt32(cuts[i + 1]), "CUT" + std::to_string(i / 2 + 1)));
        for (int i = 0; i < markers.size(); ++i)
            events.push_back(Ev<CL::Marker>(UInt32(markers[i]), "Marker", "MRK" + std::to_string(i + 1)));
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 16) + "]", {{"1", events}}));
        engine->Play();
        if (!playing)
            engine->Pause(false);
        // 7871 lies outside every cut in the rows, so the seek must land exactly there, as the
        // next line checks.
        engine->Seek(UInt32(from));
        QCOMPARE(engine->GetTickIndex(), UInt32(from));
        // Each press is compared with its own expected landing, and the playing or paused state
        // must survive every press.
        for (int landing : landings) {
            if (target == "bar")
                engine->SeekToPreviousMeasure();
            else
                engine->SeekLeft();
            QCOMPARE(engine->GetTickIndex(), UInt32(landing));
            QCOMPARE(engine->GetIsPlaying(), playing);
        }
    }

    // Every way a caesura hold ends clears the banner's flow control once.
    void everyHoldEndClearsTheCaesuraOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("continue") << "continue";
        QTest::newRow("flow-control exit") << "exit";
        QTest::newRow("stop") << "stop";
        QTest::newRow("seek") << "seek";
        QTest::newRow("pause then play") << "pause play";
        QTest::newRow("pause then seek") << "pause seek";
        QTest::newRow("song load") << "load";
    }

    void everyHoldEndClearsTheCaesuraOnce()
    {
        QFETCH(QString, how);
        // Song 1 has a caesura at bar 2; song 2 exists so that the load way has another song to
        // load.
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]",
                                   {{"1", {Ev<CL::Caesura>(barStart(2), "CAE1")}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        // 2.5 s plays to bar 2 at about 2 s and then sits in the hold, so the position stays
        // exactly on bar 2 and the last flow-control text is "Caesura".
        engine->Probe().Advance(milliseconds(2500));
        QCOMPARE(engine->GetTickIndex(), barStart(2));
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl).back(), std::string("Caesura"));
        // Clearing here leaves only the notices caused by ending the hold.
        recorder.Clear();
        EndHold(*engine, how);
        engine->Probe().Advance(milliseconds(500));
        // Within 500 ms there must be exactly one flow-control text, "ClearPickupBeat", whichever
        // way the hold ended.
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl), std::vector<std::string>{"ClearPickupBeat"});
    }

    // A caesura hold is reported as a skip is: vamp-on when it starts, so that Exit Vamp pulses and
    // releases it, and one vamp-off however it ends, unless a vamp around the caesura keeps Exit Vamp
    // lit; that vamp's own vamp-off follows when playback leaves it.
    void exitVampIsLitWhileACaesuraHolds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inVamp");
        QTest::addColumn<int>("vampOffs");
        // Without a surrounding vamp, every way of ending the hold gives exactly one vamp-off.
        for (const char* how : {"continue", "exit", "stop", "seek", "pause play", "pause seek", "load"})
            QTest::addRow("%s", how) << QString(how) << false << 1;
        // Continuing inside the vamp gives no vamp-off within the 500 ms, because playback has not
        // yet left the vamp, which ends at bar 3. Stop and load leave the vamp and give one
        // vamp-off.
        QTest::newRow("continue inside a vamp") << "continue" << true << 0;
        QTest::newRow("stop inside a vamp") << "stop" << true << 1;
        QTest::newRow("load inside a vamp") << "load" << true << 1;
    }

    void exitVampIsLitWhileACaesuraHolds()
    {
        QFETCH(QString, how);
        QFETCH(bool, inVamp);
        QFETCH(int, vampOffs);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events{Ev<CL::Caesura>(barStart(2), "CAE1")};
        // The vamp starts 960 ticks before the caesura and ends at bar 3, so the caesura lies
        // inside it.
        if (inVamp)
            events.push_back(Ev<CL::Vamp>(barStart(2) - 960, barStart(3), "VMP1", 0));
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]", {{"1", events}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(2500));
        QCOMPARE(engine->GetTickIndex(), barStart(2));
        // Before the hold ends there is one vamp-on for the caesura, plus one for the vamp when it
        // surrounds the caesura, and no vamp-off yet.
        QCOMPARE(recorder.Of(EventKind::VampOn).size(), std::size_t(inVamp ? 2 : 1));
        QCOMPARE(recorder.Of(EventKind::VampOff).size(), std::size_t(0));
        recorder.Clear();
        EndHold(*engine, how);
        engine->Probe().Advance(milliseconds(500));
        QCOMPARE(recorder.Of(EventKind::VampOff).size(), std::size_t(vampOffs));
        // Ending the hold must not start a new vamp.
        QCOMPARE(recorder.Of(EventKind::VampOn).size(), std::size_t(0));
    }

    // The marker notice follows the position wherever playback lands, not only when it crosses a
    // marker: it carries the landing's tick, so that the last marker at or before it shows as passed.
    void theMarkerNoticeFollowsEveryLanding_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<UInt32>("landing");
        QTest::newRow("stop") << "stop" << UInt32(0);
        QTest::newRow("seek") << "seek" << barStart(7);
        QTest::newRow("song load") << "load" << UInt32(0);
        QTest::newRow("vamp looping back") << "vamp" << barStart(3);
        QTest::newRow("cut") << "cut" << barStart(5);
        QTest::newRow("skip exit") << "skip" << barStart(5);
    }

    void theMarkerNoticeFollowsEveryLanding()
    {
        QFETCH(QString, how);
        QFETCH(UInt32, landing);
        // Markers at bar 2 and inside whatever region the row plays.
        std::vector<std::shared_ptr<cmn::VemoEvent>> events{Ev<CL::Marker>(barStart(2), "Verse", "MRK1"),
                                                            Ev<CL::Marker>(barStart(3) + 960, "Inside", "MRK2")};
        // The region added spans bar 3 to bar 4 for the vamp, or bar 3 to bar 5 for the cut and
        // the skip, and contains the second marker. Crossing that marker would give a marker
        // notice of its own.
        if (how == "vamp")
            events.push_back(Ev<CL::Vamp>(barStart(3), barStart(4), "VMP1", 0));
        else if (how == "cut")
            events.push_back(Ev<CL::Cut>(barStart(3), barStart(5), "CUT1"));
        else if (how == "skip")
            events.push_back(Ev<CL::Fermata>(barStart(3), barStart(5), "SKP1"));
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]", {{"1", events}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        if (how == "stop") {
            // Stopping after 3 s, past the bar-2 marker, makes the landing back at 0 differ from
            // the last marker crossed.
            engine->Probe().Advance(milliseconds(3000));
            engine->Stop();
        } else if (how == "seek") {
            engine->Seek(landing);
        } else if (how == "load") {
            engine->Probe().Advance(milliseconds(3000));
            engine->LoadSong("2");
        } else if (how == "vamp") {
            // Bar 3 at 4 s, the marker inside at 4.5 s, the loop back at 6 s.
            engine->Probe().Advance(milliseconds(6200));
        } else if (how == "cut") {
            // 4.2 s reaches bar 3 at about 4 s and jumps over the cut to bar 5.
            engine->Probe().Advance(milliseconds(4200));
        } else {
            // 4.6 s puts playback inside the skip, past the inside marker at 4.5 s; the exit then
            // moves it to bar 5.
            engine->Probe().Advance(milliseconds(4600));
            engine->FlowControlExit();
        }
        engine->Probe().Drain();
        const auto markers = recorder.Of(EventKind::Marker);
        QVERIFY(!markers.empty());
        // The last marker notice must carry the landing tick, whatever markers were crossed
        // before.
        QCOMPARE(UInt32(markers.back().value), landing);
        // This is an unsigned subtraction, so a position before the landing wraps to a huge value
        // and fails. The check therefore also requires the position to be at the landing or at
        // most 479 ticks after it.
        QVERIFY(engine->GetTickIndex() - landing < 480);
    }

    // After any jump the banner shows the key, tempo and meter in force where playback landed.
    // Each of them goes out once, also when the landing is the change's own tick.
    void mapsReportedAfterEveryJump_data()
    {
        // landsAfterTheChange says whether the final position is at or past tick 7680; only the
        // plain vamp row loops back to before it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("landsAfterTheChange");
        QTest::newRow("cut over the change") << "cut" << true;
        QTest::newRow("skip exit over the change") << "skip" << true;
        QTest::newRow("vamp looping back over the change") << "vamp" << false;
        QTest::newRow("seek over the change") << "seek" << true;
        QTest::newRow("song load at a time") << "load" << true;
        QTest::newRow("cut ending on the change") << "cut to change" << true;
        QTest::newRow("skip exit onto the change") << "skip to change" << true;
        QTest::newRow("vamp looping back onto the change") << "vamp from change" << true;
        QTest::newRow("seek into a cut ending on the change") << "seek into cut" << true;
        QTest::newRow("load at a time into a cut ending on the change") << "load into cut" << true;
        QTest::newRow("play from a cut ending on the change") << "play in cut" << true;
    }

    void mapsReportedAfterEveryJump()
    {
        QFETCH(QString, how);
        QFETCH(bool, landsAfterTheChange);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events;
        // The cut, skip and vamp rows span the change and end at bar 6, and the "to change" rows
        // end on the change itself. The remaining rows, except seek and load, get a cut from bar 3
        // that ends exactly on the change; seek and load get no events.
        if (how == "cut")
            events.push_back(Ev<CL::Cut>(barStart(3), kBarSixTick, "CUT1"));
        else if (how == "skip")
            events.push_back(Ev<CL::Fermata>(barStart(3), kBarSixTick, "SKP1"));
        else if (how == "vamp")
            events.push_back(Ev<CL::Vamp>(barStart(2), kBarSixTick, "VMP1", 0));
        else if (how == "skip to change")
            events.push_back(Ev<CL::Fermata>(barStart(3), kChangeTick, "SKP1"));
        else if (how == "vamp from change")
            events.push_back(Ev<CL::Vamp>(kChangeTick, kBarSixTick, "VMP1", 0));
        else if (how != "seek" && how != "load")
            events.push_back(Ev<CL::Cut>(barStart(3), kChangeTick, "CUT1"));
        const auto show =
            MakeShow("[" + changingSong("1") + "," + changingSong("2") + "]", {{"1", events}, {"2", events}});
        auto engine = MakeEngine(show);
        // Reference maps come from loads past the change and before it. Loading tick 0 last also
        // leaves song 1 loaded at its start for the run below.
        const auto later = mapsAt(*engine, "1", kBarSixTick + 100);
        const auto earlier = mapsAt(*engine, "1", 0);
        // The two must differ, or a row could not tell a landing before the change from one after
        // it.
        QVERIFY(later != earlier);
        // Created after the reference loads, so their notices are not counted.
        Recorder recorder;
        // Seeking into the cut while stopped and then playing makes playback leave the cut at its
        // end, the change.
        if (how == "play in cut")
            engine->Seek(barStart(4));
        engine->Play();
        if (how == "cut" || how == "cut to change" || how == "play in cut") {
            // 4.5 s reaches bar 3 at about 4 s, which jumps over the cut. In the skip rows
            // playback is inside the skip at that point, and the exit moves it to the skip's end.
            engine->Probe().Advance(milliseconds(4500));
        } else if (how == "skip" || how == "skip to change") {
            engine->Probe().Advance(milliseconds(4500));
            engine->FlowControlExit();
        } else if (how == "vamp") {
            // 2 s to reach bar 2, 6 s for bars 2 to 4, 3 s for the 3/4 bar 5 at 60 bpm, then 0.5 s
            // after the loop back to bar 2, so the position is before the change again.
            engine->Probe().Advance(milliseconds(2000 + 6000 + 3000 + 500));
            QVERIFY(engine->GetTickIndex() < kChangeTick);
        } else if (how == "vamp from change") {
            // 8 s for bars 1 to 4, 3 s for bar 5, then 0.5 s after looping back onto the change at
            // 7680, so the position is before bar 6.
            engine->Probe().Advance(milliseconds(8000 + 3000 + 500));
            QVERIFY(engine->GetTickIndex() < kBarSixTick);
        } else if (how == "seek" || how == "seek into cut") {
            engine->Probe().Advance(milliseconds(500));
            // A seek to bar 4 lands inside the cut and must end at the cut's end, the change's
            // tick.
            engine->Seek(how == "seek" ? kBarSixTick + 100 : barStart(4));
        } else {
            engine->Probe().Advance(milliseconds(500));
            engine->LoadSongAtTime("2", how == "load" ? kBarSixTick + 100 : barStart(4));
        }
        engine->Probe().Advance(milliseconds(500));
        QCOMPARE(engine->GetTickIndex() >= kChangeTick, landsAfterTheChange);
        const auto expected = landsAfterTheChange ? later : earlier;
        // The last key, tempo and meter texts must be those in force at the landing.
        QCOMPARE(lastMaps(recorder), expected);
        const EventKind kinds[] = {EventKind::Key, EventKind::Tempo, EventKind::Meter};
        // Each expected text must appear exactly once, including when the landing is the change's
        // own tick.
        for (std::size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(countOf(recorder.Texts(kinds[i]), expected[i]), std::size_t(1));
        // The vamp row crosses the change and then loops back before it, giving exactly two key
        // notices.
        if (how == "vamp")
            QCOMPARE(recorder.Texts(EventKind::Key).size(), std::size_t(2));
    }

    // Landing on a caesura while playing holds it as arriving there by playing does, however playback
    // got there; a positioning while stopped or paused holds nothing until playback starts from
    // there. The hold freezes the position, and once released the caesura does not hold again.
    void caesuraAtAJumpsLandingIsHeld_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<UInt32>("caesura");
        // Most rows hold at bar 4. The repeat row holds at its loop start, bar 2, and the start
        // row holds at bar 1.
        QTest::newRow("cut's end") << "cut" << barStart(4);
        QTest::newRow("skip's end") << "skip" << barStart(4);
        QTest::newRow("loop start") << "repeat" << barStart(2);
        QTest::newRow("cut left when playback starts") << "play in cut" << barStart(4);
        QTest::newRow("seek while playing (a timeline click)") << "seek" << barStart(4);
        QTest::newRow("jump to bar") << "bar" << barStart(4);
        QTest::newRow("next bar") << "next bar" << barStart(4);
        QTest::newRow("previous bar") << "previous bar" << barStart(4);
        QTest::newRow("previous marker") << "previous marker" << barStart(4);
        QTest::newRow("load at a time in the same song") << "load same" << barStart(4);
        QTest::newRow("load at a time in another song") << "load other" << barStart(4);
        QTest::newRow("play after a seek while stopped") << "seek stopped" << barStart(4);
        QTest::newRow("continue after a seek while paused") << "seek paused" << barStart(4);
        QTest::newRow("play from a song loaded on it") << "start" << barStart(1);
        QTest::newRow("OSC go to event, a second go releases") << "osc" << barStart(4);
    }

    void caesuraAtAJumpsLandingIsHeld()
    {
        QFETCH(QString, how);
        QFETCH(UInt32, caesura);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events{Ev<CL::Caesura>(caesura, "CAE1")};
        // The cut, skip and repeat each span bar 2 to bar 4, so each one ends or starts on its
        // row's caesura. The previous-marker row adds a marker on the caesura for SeekLeft to
        // find.
        if (how == "cut" || how == "play in cut")
            events.push_back(Ev<CL::Cut>(barStart(2), barStart(4), "CUT1"));
        else if (how == "skip")
            events.push_back(Ev<CL::Fermata>(barStart(2), barStart(4), "SKP1"));
        else if (how == "repeat")
            events.push_back(Ev<CL::Repeat>(barStart(2), barStart(4), "RPT1", 2));
        else if (how == "previous marker")
            events.push_back(Ev<CL::Marker>(caesura, "Hold", "MRK1"));
        // Kept as a shared_ptr to the interface because VemoOscCallbacks is built from it.
        std::shared_ptr<vemo::AudioInterface> engine =
            MakeEngine(MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]", {{"1", events}, {"2", events}}));
        vemo::VemoOscCallbacks osc(engine, "Fixture");
        Recorder recorder;
        // Counts holds by the "Caesura" flow-control texts recorded so far.
        auto holds = [&] { return countOf(recorder.Texts(EventKind::StatusFlowControl), "Caesura"); };
        // Parks inside the cut while stopped, so Play starts from within the cut.
        if (how == "play in cut")
            engine->Seek(barStart(3));
        // Positioning on the caesura while stopped or paused must neither hold it nor start
        // playback.
        if (how == "seek stopped" || how == "seek paused") {
            if (how == "seek paused") {
                engine->Play();
                engine->Probe().Advance(milliseconds(500));
                engine->Pause(false);
            }
            engine->Seek(caesura);
            engine->Probe().Drain();
            QCOMPARE(holds(), std::size_t(0));
            QVERIFY(!engine->GetIsPlaying());
        }
        // A paused engine is resumed with Continue, and a stopped one is started with Play.
        if (how == "seek paused")
            engine->Continue();
        else
            engine->Play();
        if (how == "repeat") {
            // 2.5 s plays to the caesura at bar 2 and holds there. After Continue, 4.5 s plays
            // bars 2 and 3, about 4 s, loops back to bar 2 and holds a second time.
            engine->Probe().Advance(milliseconds(2500));
            QCOMPARE(engine->GetTickIndex(), caesura);
            engine->Continue();
            engine->Probe().Advance(milliseconds(4500));
        } else if (how == "skip") {
            // 2.5 s puts playback inside the skip; the exit lands on bar 4.
            engine->Probe().Advance(milliseconds(2500));
            engine->FlowControlExit();
            engine->Probe().Advance(milliseconds(500));
        } else if (how == "cut" || how == "play in cut") {
            // Bar 2 is reached at about 2 s, where the cut sends playback to bar 4.
            engine->Probe().Advance(milliseconds(2500));
        } else if (how == "seek") {
            engine->Seek(caesura);
        } else if (how == "bar") {
            QVERIFY(engine->SeekToBar("4"));
        } else if (how == "next bar") {
            // From 100 ticks into bar 3, the next measure is bar 4.
            engine->Seek(barStart(3) + 100);
            engine->SeekToNextMeasure();
        } else if (how == "previous bar") {
            // From 100 ticks into bar 5, the previous measure is expected to be bar 4, not bar 5's
            // own start.
            engine->Seek(barStart(5) + 100);
            engine->SeekToPreviousMeasure();
        } else if (how == "previous marker") {
            // From bar 5, SeekLeft is expected to reach the marker placed on the caesura.
            engine->Seek(barStart(5));
            engine->SeekLeft();
        } else if (how == "load same" || how == "load other") {
            engine->LoadSongAtTime(how == "load same" ? "1" : "2", caesura);
        } else if (how == "osc") {
            engine->Probe().Advance(milliseconds(500));
            // Empty first arguments and the event name make the engine go to the caesura while
            // playing.
            osc.GoToEvent("", "", "CAE1");
        }
        engine->Probe().Advance(milliseconds(500));
        // The hold freezes the position on the caesura while the engine still reports that it is
        // playing.
        QCOMPARE(engine->GetTickIndex(), caesura);
        QVERIFY(engine->GetIsPlaying());
        // The repeat row arrives at the caesura twice, once on each pass through the loop start.
        const std::size_t arrivals = how == "repeat" ? 2 : 1;
        QCOMPARE(holds(), arrivals);
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl).back(), std::string("Caesura"));
        // In the osc row, a second go to the same event releases the hold in place of Continue.
        if (how == "osc")
            osc.GoToEvent("", "", "CAE1");
        else
            engine->Continue();
        engine->Probe().Advance(milliseconds(500));
        // Once released, playback moves past the caesura and the hold count stays the same, so the
        // caesura did not hold again.
        QVERIFY(engine->GetTickIndex() > caesura);
        QCOMPARE(holds(), arrivals);
    }

    // A song change ends the vamp or skip playback was in, with one vamp-off and one flow-control
    // clear, however the song changes.
    void songChangeEndsTheLoopPlaybackWasIn_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("how");
        QTest::newRow("vamp, next song") << "vamp" << "next";
        QTest::newRow("vamp, previous song") << "vamp" << "previous";
        QTest::newRow("vamp, song chosen in the list") << "vamp" << "load";
        QTest::newRow("vamp, next song after a fade-out") << "vamp" << "fade";
        QTest::newRow("vamp, OSC song play") << "vamp" << "osc";
        QTest::newRow("vamp, load at a time in another song") << "vamp" << "load at time";
        QTest::newRow("repeat, next song") << "repeat" << "next";
        QTest::newRow("skip, next song") << "skip" << "next";
        QTest::newRow("skip, song end with attacca") << "skip" << "attacca";
    }

    void songChangeEndsTheLoopPlaybackWasIn()
    {
        QFETCH(QString, region);
        QFETCH(QString, how);
        // Vamp and repeat loop from bar 2 to bar 3. The skip spans bar 2 to bar 5, which is the
        // end of the four-bar song.
        std::shared_ptr<cmn::VemoEvent> loop;
        if (region == "vamp")
            loop = Ev<CL::Vamp>(barStart(2), barStart(3), "VMP1", 0);
        else if (region == "repeat")
            loop = Ev<CL::Repeat>(barStart(2), barStart(3), "RPT1", 3);
        else
            loop = Ev<CL::Fermata>(barStart(2), barStart(5), "SKP1");
        // Only the attacca row flags song 1 as attacca, so the end of song 1 leads into song 2.
        const std::string attacca = how == "attacca" ? R"(, "attacca": 1)" : "";
        std::shared_ptr<vemo::AudioInterface> engine = MakeEngine(MakeShow(
            "[" + FourFourSong("1", 4, attacca) + "," + FourFourSong("2", 4) + "]", {{"1", {loop}}, {"2", {loop}}}));
        vemo::VemoOscCallbacks osc(engine, "Fixture");
        // Starts from song 2 so that PrevSong has song 1 to go to.
        if (how == "previous")
            engine->LoadSong("2");
        // Draining before the Recorder exists keeps the load notices out of the count.
        engine->Probe().Drain();
        Recorder recorder;
        engine->Play();
        // 2.5 s puts playback inside the region, which must give exactly one flow-control text.
        engine->Probe().Advance(milliseconds(2500));
        engine->Probe().Drain();
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl).size(), std::size_t(1));
        recorder.Clear();
        if (how == "next") {
            engine->NextSong();
        } else if (how == "previous") {
            engine->PrevSong();
        } else if (how == "load") {
            engine->LoadSong("2");
        } else if (how == "fade") {
            // The fade has a no-op callback, and 600 ms is allowed for GetIsFaded to report true
            // before NextSong.
            engine->Fade([] {}, 0.5F);
            engine->Probe().Advance(milliseconds(600));
            QVERIFY(engine->GetIsFaded());
            engine->NextSong();
        } else if (how == "osc") {
            osc.Play("", "2");
        } else if (how == "load at time") {
            engine->LoadSongAtTime("2", 100);
        } else {
            // The attacca row only lets 6 s pass, so the song change must come from the end of
            // song 1.
            engine->Probe().Advance(milliseconds(6000));
        }
        engine->Probe().Drain();
        // The expected song is 1 for the previous row and 2 for every other row.
        QCOMPARE(QString::fromStdString(engine->GetCurrentSongNumber()), QString(how == "previous" ? "1" : "2"));
        // A vamp or skip gives one vamp-off and a repeat gives none. Every row gives one
        // ClearPickupBeat, and none gives a vamp-on from the new song.
        QCOMPARE(recorder.Of(EventKind::VampOff).size(), std::size_t(region == "repeat" ? 0 : 1));
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl), std::vector<std::string>{"ClearPickupBeat"});
        QCOMPARE(recorder.Of(EventKind::VampOn).size(), std::size_t(0));
    }

    // A song load that ends a pause says playback stopped, as one that ends playback does.
    void songLoadWhilePausedSendsStop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("next song") << "next";
        QTest::newRow("load song") << "load";
        QTest::newRow("load song at a time") << "load at time";
    }

    void songLoadWhilePausedSendsStop()
    {
        QFETCH(QString, how);
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]"));
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(500));
        engine->Pause(false);
        engine->Probe().Drain();
        // The index of the first note the load can produce; earlier notes are left out of the
        // checks.
        const auto from = recorder.Notes().size();
        if (how == "next")
            engine->NextSong();
        else if (how == "load")
            engine->LoadSong("2");
        else
            engine->LoadSongAtTime("2", 960);
        engine->Probe().Drain();
        // After the load the engine must be neither paused nor playing.
        QVERIFY(!engine->GetIsPaused());
        QVERIFY(!engine->GetIsPlaying());
        const auto notes = recorder.Notes();
        QVERIFY(notes.size() > from);
        // The first note after the load must be PlaybackStopped, and it must be the only one.
        QCOMPARE(notes[from].kind, EventKind::PlaybackStopped);
        QCOMPARE(textsAfter(notes, from, EventKind::PlaybackStopped).size(), std::size_t(1));
    }

    // Without a sound-effect callback, as the program plays, a Pause stops every ambient effect however
    // it started: a bed started by OSC ("/vemo/sfx/<id>/play") stops, and a primary effect the song
    // started rings on (the sound-effect library's journal: a stop of the bed alone).
    void aPauseStopsABedStartedByOsc()
    {
        vemo::testing::FixtureShow show;
        CL::SfxProperties thunder, rain;
        thunder.setEffectId("thunder");
        rain.setEffectId("rain");
        // Thunder runs 60 s and is not ambient; rain is ambient.
        show.effects = {{.id = "thunder", .name = "Thunder", .durationMs = 60000},
                        {.id = "rain", .name = "Rain", .ambient = true}};
        // SFX1 plays thunder at tick 480. SFX2, the rain, sits far ahead at bar 20, so during the
        // test only the OSC call below starts it.
        show.songs = {{.number = "1", .events = {Ev<CL::Sfx>(480, "SFX1", thunder), Ev<CL::Sfx>(barStart(20), "SFX2", rain)}}};
        const auto folder = show.Write();
        // nullptr as the fourth argument gives the engine no sound-effect callback, and
        // ManualClock lets Probe().Advance drive time.
        auto engine = std::make_shared<vemo::AudioInterface>(folder.string(), (folder.parent_path() / "data").string(),
                                                             true, nullptr, ManualClock());
        engine->ThrowIfThreadExceptions();
        vemo::VemoOscCallbacks osc(engine, "Fixture");
        engine->Play();
        engine->Probe().Advance(milliseconds(500));
        // Starts SFX2 by its event name through OSC, out of the song's order.
        osc.SfxPlay("", "SFX2");
        // Clearing the journal leaves only the calls made by the pause.
        vemo::audio::testing::ClearJournal();
        engine->Pause(false);
        engine->Probe().Drain();
        QStringList stops;
        for (const auto& line : vemo::audio::testing::Journal())
            stops << QString::fromStdString(line);
        // Exactly these two stops, in this order. There is no stop of SFX1, so the thunder rings
        // on.
        QCOMPARE(stops, (QStringList{"stop ambient", "stop SFX2"}));
        // Play followed by Stop and a drain leaves the engine stopped, with no pending work, at
        // the end of the test.
        engine->Play();
        engine->Stop();
        engine->Probe().Drain();
    }
};

// Generates main() to run the test class under a non-GUI Qt application.
QTEST_GUILESS_MAIN(TestEngineJumps)
#include "test_engine_jumps.moc"
