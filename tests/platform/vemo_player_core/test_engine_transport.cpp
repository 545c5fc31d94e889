/*
 * Drives the audio engine through a manual clock and checks where its playhead lands and what it
 * reports. Each test builds a small show with MakeShow (songs from FourFourSong JSON plus per-song
 * change-log events), makes an engine, calls transport methods and then moves time with
 * Probe().Advance or flushes work with Probe().Drain. A Recorder made before the calls collects
 * notifications, and flowTexts flattens the flow-control ones into "text:value" strings for exact
 * comparison. Tick expectations rest on the rate shown in playbackAdvancesAtTheTempo: one second
 * at 120 bpm is 960 ticks.
 */
#include "engine_fixture.h"

#include <QtTest>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

// Turns each StatusFlowControl notification into "text:value", e.g. a repeat with two passes left
// becomes "Repeat:2", so whole sequences compare in one QCOMPARE.
std::vector<std::string> flowTexts(const Recorder& recorder)
{
    std::vector<std::string> out;
    for (const auto& n : recorder.Of(EventKind::StatusFlowControl))
        out.push_back(n.text + ":" + std::to_string(n.value));
    return out;
}

}  // namespace

class TestEngineTransport : public QObject {
    Q_OBJECT
private slots:
    void loadReportsTheSongFromTheEngineThread()
    {
        // The recorder exists before the engine, so it also catches the notifications the
        // constructor's first song load queues.
        Recorder recorder;
        vemo::AudioInterface engine(CopyShow(DemoShowSource(), "demo").string(),
                                    (vemo::testing::TestRoot() / "data").string(), false, nullptr, ManualClock());
        engine.ThrowIfThreadExceptions();
        // Drain flushes the load's queued notifications before the recorder is read.
        engine.Probe().Drain();
        std::vector<std::pair<EventKind, std::string>> got;
        // PageNum and StatusVolume carry their meaning in the value, every other kind in the text,
        // so each pair keeps only the part that matters for its kind.
        for (const auto& n : recorder.Notes())
            got.emplace_back(n.kind, n.kind == EventKind::PageNum || n.kind == EventKind::StatusVolume
                                         ? std::to_string(n.value) : n.text);
        // The order matters: the expected list is the full sequence of one song load.
        const std::vector<std::pair<EventKind, std::string>> expected{
            {EventKind::SongLoaded, "1"},        {EventKind::SongTitle, "Overture"},
            {EventKind::Meter, "4/4"},           {EventKind::Key, "Bb"},
            {EventKind::Tempo, "120.00"},        {EventKind::TempoScale, "100%"},
            {EventKind::Transposition, ""},      {EventKind::StatusFlowControl, "ClearPickupBeat"},
            {EventKind::BarBeat, "0001:01"},     {EventKind::Playhead, ""},
            {EventKind::Marker, ""},             {EventKind::PageNum, "1"},
            {EventKind::StatusVolume, "1000"}};
        QCOMPARE(got, expected);
        // Every recorded notification must have been delivered on the thread with this test
        // thread's id.
        QVERIFY(recorder.AllFrom(std::this_thread::get_id()));
    }

    void songsInNumericOrder()
    {
        // Numbers are given out of order to check that sorting is numeric with a suffix: "1a"
        // before "2" before "10", not string order.
        const auto show = MakeShow("[" + FourFourSong("10") + "," + FourFourSong("2") + "," + FourFourSong("1a") + "]");
        auto engine = MakeEngine(show);
        std::vector<std::string> order;
        for (const auto& [number, title] : engine->GetSongNamesBySongNumber())
            order.push_back(number);
        QCOMPARE(order, (std::vector<std::string>{"1a", "2", "10"}));
        // The first song in that order is the one loaded at start.
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("1a"));
        engine->NextSong();
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("2"));
        // Lookup normalises a leading zero and letter case to the stored number.
        QCOMPARE(engine->GetActualSongNumber("02"), std::string("2"));
        QCOMPARE(engine->GetActualSongNumber("1A"), std::string("1a"));
        QVERIFY(!engine->SongExists("3"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->LoadSong("3"));
        // The exception has already been checked above; this second call only checks its message.
        try {
            engine->LoadSong("3");
        } catch (const std::out_of_range& e) {
            QCOMPARE(std::string(e.what()), std::string("Song 3 does not exist."));
        }
    }

    void playbackAdvancesAtTheTempo()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]");
        auto engine = MakeEngine(show);
        engine->Play();
        QVERIFY(engine->GetIsPlaying());
        // At 120 bpm one second is two beats, i.e. 960 ticks.
        engine->Probe().Advance(milliseconds(1000));
        QCOMPARE(engine->GetTickIndex(), UInt32(960));
        // While paused the clock moves but the tick does not.
        engine->Pause(false);
        engine->Probe().Advance(milliseconds(1000));
        QCOMPARE(engine->GetTickIndex(), UInt32(960));
        QVERIFY(engine->GetIsPaused());
        engine->Stop();
        QCOMPARE(engine->GetTickIndex(), UInt32(0));
        QVERIFY(engine->IsStopped());
    }

    void pauseAfterAFadeOutKeepsThePosition()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]");
        auto engine = MakeEngine(show);
        engine->Play();
        // A half-second fade-out with no done callback; after 600 ms it has finished and stopped
        // the engine at 480 ticks, half a second in.
        engine->Fade({}, 0.5f);
        engine->Probe().Advance(milliseconds(600));
        QVERIFY(engine->IsStopped());
        QCOMPARE(engine->GetTickIndex(), UInt32(480));
        // Pause(true) after the fade keeps the faded-out position instead of resetting it as Stop
        // would.
        engine->Pause(true);
        QVERIFY(engine->GetIsPaused());
        QCOMPARE(engine->GetTickIndex(), UInt32(480));
        // Playing again resumes faded and runs 500 ms on from 480 to 960.
        engine->Play();
        QVERIFY(engine->GetIsFaded());
        engine->Probe().Advance(milliseconds(500));
        QCOMPARE(engine->GetTickIndex(), UInt32(960));
    }

    void vampLoopsUntilExit()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::Vamp>(barStart(3), barStart(5), "VAMP1", 0)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        // Two bars (4 s) to reach the vamp at bar 3, three passes of its two-bar region, then one
        // more second, still inside the loop.
        engine->Probe().Advance(milliseconds(4000 + 4000 * 3 + 1000));
        QVERIFY(engine->GetTickIndex() >= barStart(3) && engine->GetTickIndex() < barStart(5));
        QCOMPARE(recorder.Of(EventKind::VampOn).size(), std::size_t(1));
        QVERIFY(recorder.Of(EventKind::VampOff).empty());
        // The test expects four Vamp reports over that span and no VampOff while it loops.
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"Vamp:0", "Vamp:0", "Vamp:0", "Vamp:0"}));
        recorder.Clear();
        // Exit lets the playhead leave the region; the next bar line past bar 5 clears the flow
        // state.
        engine->FlowControlExit();
        engine->Probe().Advance(milliseconds(4000));
        QVERIFY(engine->GetTickIndex() > barStart(5));
        QCOMPARE(recorder.Of(EventKind::VampOff).size(), std::size_t(1));
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"ClearPickupBeat:0"}));
    }

    void repeatPlaysItsCount()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::Repeat>(barStart(2), barStart(3), "REP1", 3)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        // One bar before the region, three passes, then half a bar.
        engine->Probe().Advance(milliseconds(2000 + 3 * 2000 - 20));
        QVERIFY(engine->GetTickIndex() < barStart(3));
        engine->Probe().Advance(milliseconds(1000));
        QVERIFY(engine->GetTickIndex() > barStart(3));
        // The count falls from 2 to 0 as passes finish; no vamp notification belongs to a repeat.
        QCOMPARE(flowTexts(recorder),
                 (std::vector<std::string>{"Repeat:2", "Repeat:1", "Repeat:0", "ClearPickupBeat:0"}));
        QVERIFY(recorder.Of(EventKind::VampOn).empty());
    }

    void caesuraHoldsUntilContinue()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Caesura>(barStart(2), "CAE1", 0)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        // Six seconds would reach bar 4, but the caesura holds the tick at the start of bar 2
        // while the engine still reports playing.
        engine->Probe().Advance(milliseconds(6000));
        QCOMPARE(engine->GetTickIndex(), barStart(2));
        QVERIFY(engine->GetIsPlaying());
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"Caesura:0"}));
        // Continue releases the hold; one second later the tick is 960 past the caesura.
        engine->Continue();
        engine->Probe().Advance(milliseconds(1000));
        QCOMPARE(engine->GetTickIndex(), barStart(2) + 960);
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"Caesura:0", "ClearPickupBeat:0"}));
    }

    void pauseDuringHoldResumesPastTheCaesura()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Caesura>(barStart(2), "CAE1", 0)}}});
        auto engine = MakeEngine(show);
        engine->Play();
        // Three seconds puts the engine one second into the hold at bar 2.
        engine->Probe().Advance(milliseconds(3000));
        // A pause and play during the hold resume past the caesura without Continue, as the
        // 960-tick advance shows.
        engine->Pause(false);
        engine->Play();
        engine->Probe().Advance(milliseconds(1000));
        QCOMPARE(engine->GetTickIndex(), barStart(2) + 960);
    }

    // Without a sound-effect callback, as the program plays, a Pause stops the ambient beds only, as
    // the callback's path does: a primary effect rings on, and the Resume starts the beds again. Stop
    // still stops every effect. The columns: what is done half a second into the song, where an
    // effect has started under a bed, and the sound-effect lines of the journal from there on.
    void pauseStopsOnlyTheBedsWithoutACallback_data()
    {
        // Each step names a transport call made half a second into the song.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("effects");
        // Expected journal lines: a pause stops ambient effects and the bed, and a stop stops all
        // effects plus the bed.
        QTest::newRow("pause") << QStringList{"pause"} << QStringList{"> fonexa.stopAmbient", "> fonexa.stop AMB1"};
        QTest::newRow("pause, then resume") << QStringList{"pause", "play"}
                                            << QStringList{"> fonexa.stopAmbient", "> fonexa.stop AMB1", "> fonexa.play AMB1"};
        QTest::newRow("stop") << QStringList{"stop"} << QStringList{"> fonexa.stop", "> fonexa.stop AMB1"};
    }

    void pauseStopsOnlyTheBedsWithoutACallback()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, effects);
        CL::SfxProperties thunder;
        thunder.setEffectId("thunder");
        // SFX1 starts at tick 480, half a second in, under AMB1, which runs from tick 0 to bar 3.
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Sfx>(480, "SFX1", thunder),
                                                                          Ev<CL::SfxAmbient>(0, barStart(3), "AMB1", thunder)}}});
        vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), true, nullptr, ManualClock());
        engine.ThrowIfThreadExceptions();
        engine.Play();
        engine.Probe().Advance(milliseconds(500));
        // The primary effect must have started before the steps, or the expected lines would not
        // show that it rings on.
        QVERIFY(Contains(engine.Probe().Journal(), "> fonexa.play SFX1"));
        // Only journal lines written from here on are compared.
        engine.Probe().ClearJournal();
        for (const auto& step : steps) {
            if (step == "pause")
                engine.Pause(false);
            else if (step == "play")
                engine.Play();
            else
                engine.Stop();
        }
        // Half a second more lets any effect the steps start or stop reach the journal.
        engine.Probe().Advance(milliseconds(500));
        QStringList seen;
        for (const auto& line : engine.Probe().Journal()) {
            // Only sound-effect lines count; other journal lines are ignored.
            if (line.starts_with("> fonexa."))
                seen << QString::fromStdString(line);
        }
        QCOMPARE(seen, effects);
    }

    void cutJumpsOverItsBars()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Cut>(barStart(2), barStart(4), "CUT1", 0)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(3000));
        // Two seconds reaches bar 2, the cut jumps to bar 4, and one more second adds 960 ticks.
        QCOMPARE(engine->GetTickIndex(), barStart(4) + 960);
        for (const auto& text : recorder.Texts(EventKind::BarBeat))
            QVERIFY2(text.substr(0, 4) != "0002" && text.substr(0, 4) != "0003", text.c_str());
        // A cut jumps silently, with no flow-control report.
        QVERIFY(recorder.Of(EventKind::StatusFlowControl).empty());
    }

    // Stopped as playing, a seek into a cut lands where the music goes on after it.
    void aStoppedSeekIntoACutLandsPastIt()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Cut>(barStart(2), barStart(4), "CUT1", 0)}}});
        auto engine = MakeEngine(show);
        engine->Seek(barStart(3));
        QCOMPARE(engine->GetTickIndex(), barStart(4));
        engine->Play();
        QCOMPARE(engine->GetTickIndex(), barStart(4));
    }

    void skipPlaysOnAndExitJumpsToItsEnd()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::Fermata>(barStart(2), barStart(5), "SKP1", 0)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(3000));
        // Unlike a caesura, the skip region plays on: after three seconds the tick is 960 past bar
        // 2.
        QCOMPARE(engine->GetTickIndex(), barStart(2) + 960);
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"Skip:0"}));
        QCOMPARE(recorder.Of(EventKind::VampOn).size(), std::size_t(1));
        // Exit jumps straight to the region's end, so within 20 ms the tick is at bar 5 plus at
        // most a few ticks.
        engine->FlowControlExit();
        engine->Probe().Advance(milliseconds(20));
        QVERIFY(engine->GetTickIndex() >= barStart(5) && engine->GetTickIndex() < barStart(5) + 40);
        QCOMPARE(flowTexts(recorder), (std::vector<std::string>{"Skip:0", "ClearPickupBeat:0"}));
        QCOMPARE(recorder.Of(EventKind::VampOff).size(), std::size_t(1));
    }

    void tempoScaleChangesTheRate()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::TempoScale>(barStart(2), barStart(3), "TMP1", 1.5)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        // Seeking into the region applies its scale at once: 120 bpm times 1.5 gives "180.00".
        engine->Seek(barStart(2));
        engine->Probe().Drain();
        QCOMPARE(recorder.Texts(EventKind::TempoScale), std::vector<std::string>{"150%"});
        QCOMPARE(recorder.Texts(EventKind::Tempo), std::vector<std::string>{"180.00"});
        recorder.Clear();
        engine->Play();
        engine->Probe().Advance(milliseconds(1000));
        // At 180 bpm one second is 1440 ticks, not 960.
        QCOMPARE(engine->GetTickIndex(), barStart(2) + 1440);
        // Another 1440 ticks passes the region's end at bar 3, where the scale and tempo return to
        // 100% and 120.
        engine->Probe().Advance(milliseconds(1000));
        QCOMPARE(recorder.Texts(EventKind::TempoScale), std::vector<std::string>{"100%"});
        QCOMPARE(recorder.Texts(EventKind::Tempo), std::vector<std::string>{"120.00"});
    }

    void transpositionChangesTheKeyText_data()
    {
        QTest::addColumn<int>("sharpsFlats");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("halfSteps");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("transposed");
        // Each row gives the written key as sharps/flats and mode, a shift in half steps, and the
        // key names before and after.
        QTest::newRow("Bb up 2") << -2 << 0 << 2 << "Bb" << "C";
        QTest::newRow("C up 6 is F#") << 0 << 0 << 6 << "C" << "F#";
        QTest::newRow("C down 1") << 0 << 0 << -1 << "C" << "B";
        QTest::newRow("Em up 2") << 1 << 1 << 2 << "Em" << "F#m";
        QTest::newRow("D down 3") << 2 << 0 << -3 << "D" << "B";
    }
    void transpositionChangesTheKeyText()
    {
        QFETCH(int, sharpsFlats);
        QFETCH(int, mode);
        QFETCH(int, halfSteps);
        QFETCH(QString, written);
        QFETCH(QString, transposed);
        // The key list is JSON spliced into the song: sf is the sharps/flats count, mi the mode.
        const auto keys = R"(, "keys": [{"bar": 1, "sf": )" + std::to_string(sharpsFlats) + R"(, "mi": )"
                          + std::to_string(mode) + "}]";
        const auto show = MakeShow("[" + FourFourSong("1", 32, keys) + "]",
                                   {{"1", {Ev<CL::Transpose>(barStart(2), barStart(3), "TRN1", halfSteps)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        // Five seconds passes bar 2, where the shift starts, and bar 3, where it ends, so the key
        // is reported transposed and then written.
        engine->Probe().Advance(milliseconds(5000));
        QCOMPARE(recorder.Texts(EventKind::Key),
                 (std::vector<std::string>{transposed.toStdString(), written.toStdString()}));
        std::vector<int> values;
        for (const auto& n : recorder.Of(EventKind::Transposition))
            values.push_back(n.value);
        QCOMPARE(values, (std::vector<int>{halfSteps, 0}));
    }

    void clickGridRenumbersBeats()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Click>(barStart(2), barStart(3), "CLK1", 8)}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        // Starting one tick before bar 2 and clearing the recorder leaves only reports from inside
        // and after the click region.
        engine->Seek(barStart(2) - 1);
        engine->Probe().Drain();
        recorder.Clear();
        engine->Play();
        engine->Probe().Advance(milliseconds(2500));
        std::vector<std::string> bar2;
        for (const auto& text : recorder.Texts(EventKind::BarBeat)) {
            if (text.substr(0, 4) == "0002")
                bar2.push_back(text);
        }
        // A click of 8 splits bar 2 into eight beats instead of four.
        QCOMPARE(bar2, (std::vector<std::string>{"0002:01", "0002:02", "0002:03", "0002:04", "0002:05", "0002:06",
                                                 "0002:07", "0002:08"}));
        // 32 bars of four beats plus one end entry is 129; the flag that counts the click grid
        // adds bar 2's four extra beats.
        QCOMPARE(engine->GetBarsBeats("1", false).size(), std::size_t(32 * 4 + 1));
        QCOMPARE(engine->GetBarsBeats("1", true).size(), std::size_t(32 * 4 + 4 + 1));
        QCOMPARE(engine->GetClickValues(barStart(2), barStart(3)),
                 (std::vector<int>{4, 1, 2, 3, 6, 8, 12, 16, 24, 32}));
    }

    void markersAreReportedWhenCrossed()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::Marker>(barStart(2), "Verse", "MRK1"), Ev<CL::Marker>(barStart(4), "Chorus", "MRK2")}}});
        auto engine = MakeEngine(show);
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(3000));
        std::vector<int> ticks;
        for (const auto& n : recorder.Of(EventKind::Marker))
            ticks.push_back(n.value);
        // Three seconds crosses only the marker at bar 2; a marker's value is its tick.
        QCOMPARE(ticks, std::vector<int>{int(barStart(2))});
        engine->Stop();
        // While stopped, SeekRight and SeekLeft step from marker to marker.
        engine->SeekRight();
        QCOMPARE(engine->GetTickIndex(), barStart(2));
        engine->SeekRight();
        QCOMPARE(engine->GetTickIndex(), barStart(4));
        engine->SeekLeft();
        QCOMPARE(engine->GetTickIndex(), barStart(2));
    }

    void seekToBar()
    {
        // A 3/4 song whose one pickup beat starts at tick 480; a beat is 480 ticks, a bar 1440.
        const auto show = MakeShow(R"([{"number": "1", "title": "Waltz", "bars": 8, "pickupBeats": 1, "startTick": 480,
                                        "meters": [{"bar": 1, "num": 3, "den": 4}]}])");
        auto engine = MakeEngine(show);
        QVERIFY(engine->SeekToBar("2"));
        // Bar 2 starts after the start tick, the pickup beat and bar 1: 480 + 480 + 1440 = 2400.
        QCOMPARE(engine->GetTickIndex(), UInt32(480 + 480 + 1440));
        // Bar "0" is the pickup, at the song's start tick.
        QVERIFY(engine->SeekToBar("0"));
        QCOMPARE(engine->GetTickIndex(), UInt32(480));
        engine->Seek(2000);
        // A bar past the song's eight and a non-number both fail and leave the position at 2000.
        QVERIFY(!engine->SeekToBar("9"));
        QVERIFY(!engine->SeekToBar("x"));
        QCOMPARE(engine->GetTickIndex(), UInt32(2000));
        QVERIFY(Contains(engine->Probe().Journal(), "SeekToBar(\"x\")->false"));
        // From 2000, inside bar 1 (960 to 2400), the next measure is bar 2 at 2400; stepping back
        // gives 960 and then the pickup at 480.
        engine->SeekToNextMeasure();
        QCOMPARE(engine->GetTickIndex(), UInt32(960 + 1440));
        engine->SeekToPreviousMeasure();
        QCOMPARE(engine->GetTickIndex(), UInt32(960));
        engine->SeekToPreviousMeasure();
        QCOMPARE(engine->GetTickIndex(), UInt32(480));
    }

    void gridLookups()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]",
                                   {{"1", {Ev<CL::Click>(barStart(3), barStart(4), "CLK1", 8)}}});
        auto engine = MakeEngine(show);
        // Twenty ticks before bar 2 rounds to bar 2 by default, but with these flags reports beat
        // 4 of bar 1's range; the left lookup stays in bar 1.
        QCOMPARE(engine->GetBarBeatByTick(barStart(2) - 20).bar_number(), std::string("2"));
        QCOMPARE(engine->GetBarBeatByTick(barStart(2) - 20, true, false).beat, 4);
        QCOMPARE(engine->GetBarBeatLeftByTick(barStart(2) - 1).bar_number(), std::string("1"));
        // In the click-8 bar, 250 ticks in is the second eighth (240 ticks each) on the click
        // grid, but still beat 1 of the written grid.
        QCOMPARE(engine->GetBarBeatByTick(barStart(3) + 250, true, false).beat, 2);
        QCOMPARE(engine->GetBarBeatByTick(barStart(3) + 250, false, false).beat, 1);
        // The free shift is one tick short of the next beat: 240 − 1 on the click grid, 480 − 1
        // without it.
        QCOMPARE(engine->GetAvailableShiftAfterBarBeat(barStart(3), true), UInt32(239));
        QCOMPARE(engine->GetAvailableShiftAfterBarBeat(barStart(3), false), UInt32(479));
        const auto beats = engine->GetBarsBeats("1");
        // The last entry is the end of bar 32, numbered as bar 33.
        QCOMPARE(beats[beats.size() - 1].tick, UInt32(32 * kBar));
        QCOMPARE(beats[beats.size() - 1].bar_number(), std::string("33"));
        QVERIFY(engine->GetBarsBeats("9").empty());
        QCOMPARE(engine->GetTimeline().GetTempos().at(0).bpm(24), 120.0);

        engine->Play();
        // Loading at a time while playing keeps playing at that tick; a plain LoadSong afterwards
        // stops the engine.
        engine->LoadSongAtTime("2", barStart(3));
        QVERIFY(engine->GetIsPlaying());
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("2"));
        QCOMPARE(engine->GetTickIndex(), barStart(3));
        engine->LoadSong("1");
        QVERIFY(engine->IsStopped());
        engine->SetOutputDeviceUid(nullptr);
        QCOMPARE(engine->GetOutputDeviceUid(), std::string());
    }

    void songEndWithAttaccaPlaysOn()
    {
        // Each song is two bars, four seconds; only song 1 carries attacca.
        const auto show = MakeShow("[" + FourFourSong("1", 2, R"(, "attacca": 1)") + "," + FourFourSong("2", 2) + ","
                                   + FourFourSong("3", 2) + "]");
        auto engine = MakeEngine(show);
        engine->Play();
        // After five seconds song 1 has ended and song 2 plays on without a stop.
        engine->Probe().Advance(milliseconds(5000));
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("2"));
        QVERIFY(engine->GetIsPlaying());
        // Song 2 ends at eight seconds without attacca, so song 3 is loaded stopped at tick 0.
        engine->Probe().Advance(milliseconds(4000));
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("3"));
        QVERIFY(engine->IsStopped());
        QCOMPARE(engine->GetTickIndex(), UInt32(0));
    }

    void callbacksMayCallBackIntoTheEngine()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]");
        auto engine = MakeEngine(show);
        notify::EventObserver observer;
        std::atomic<int> seen{0};
        auto* raw = engine.get();
        observer.SetCallbackFunc(
            [&](int, int, const char*, void*) {
                // Calling into the engine from its own notification must neither deadlock nor
                // fail.
                raw->GetTickIndex();
                // The third playhead pauses the engine; the count staying at 3 shows no playhead
                // was delivered after the pause.
                if (++seen == 3)
                    raw->Pause(false);
            },
            nullptr);
        observer.RegisterPlayhead(13);
        engine->Play();
        engine->Probe().Advance(milliseconds(200));
        QVERIFY(engine->GetIsPaused());
        QCOMPARE(seen.load(), 3);
    }
};

QTEST_GUILESS_MAIN(TestEngineTransport)
#include "test_engine_transport.moc"
