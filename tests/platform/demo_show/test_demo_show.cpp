/*
 * Tests the demo show install and its scripted playback. Each test takes a new data folder from
 * freshDataDirectory, so an earlier install never hides a later one. init clears VEMO_NO_DEMO so
 * the install may run, and cleanup sets it back to 1. The tests check three things: what the
 * install writes and that a second call returns false; that an existing user file is never
 * overwritten and that VEMO_NO_DEMO skips the install; and that the driver plays the demo on a
 * manual clock to the end, checked through flow texts, markers and the engine's journal.
 */
#include <vemo_demo_show/install.h>
#include <vemo_demo_show/scripted_driver.h>

#include <fonexa/sfx_manifest.h>
#include <fonexa/sfx_player.h>
#include <vemo_core/show_record.h>
#include <vemo_player_core/audio_interface.h>
#include <vemo_test/test_environment.h>

#include <QtTest>

#include <fstream>
#include <set>

using notify::EventKind;

namespace {

// The counter is static, so calls give data0, data1 and so on under TestRoot.
std::filesystem::path freshDataDirectory()
{
    static int counter = 0;
    return vemo::testing::TestRoot() / ("data" + std::to_string(counter++));
}

}  // namespace

class TestDemoShow : public QObject {
    Q_OBJECT
private slots:
    void init() { qunsetenv("VEMO_NO_DEMO"); }
    void cleanup() { qputenv("VEMO_NO_DEMO", "1"); }

    void installsOnceAsTheCurrentShow()
    {
        // Checked first, since the install also writes outside data: the manifest below must land
        // under TestRoot/machine.
        QVERIFY(vemo::testing::DataFoldersAreIsolated());
        const auto data = freshDataDirectory();
        QVERIFY(vemo::demo::InstallIfNoCurrentShow(data));
        const vemo::core::ShowRecordStore store(data);
        QCOMPARE(store.CurrentShowId(), std::string("the-lantern-keeper"));
        QCOMPARE(store.CurrentRecord().showName, std::string("The Lantern Keeper"));
        QCOMPARE(store.CurrentRecord().keyMaterial1.size(), std::size_t(32));
        const auto folder = store.CurrentShowFolder();
        for (const char* file : {"show.json", "show.record", "TheLanternKeeper-1.0.logdata",
                                 "TheLanternKeeper-1.1.logdata", "AlbumArtwork.jpg", "TheLanternKeeper.score"})
            QVERIFY2(std::filesystem::exists(folder / file), file);
        QVERIFY(std::filesystem::exists(data / "midi_commands.json"));
        const auto manifest = std::filesystem::path(vemo::sfx::SfxManifest::Location());
        // rfind(prefix, 0) == 0 is a starts-with test, so the manifest location must lie under
        // TestRoot/machine.
        QVERIFY(manifest.string().rfind((vemo::testing::TestRoot() / "machine").string(), 0) == 0);
        QVERIFY(std::filesystem::exists(manifest.parent_path() / "thunder.wav"));
        // The duration is read from the manifest the install wrote.
        QCOMPARE(vemo::sfx::SfxManifest().durationMs("rain"), 8000);
        // A second install finds a current show and returns false.
        QVERIFY(!vemo::demo::InstallIfNoCurrentShow(data));
    }

    void neverOverwritesAndCanBeSkipped()
    {
        const auto data = freshDataDirectory();
        const auto folder = data / "shows" / "the-lantern-keeper";
        std::filesystem::create_directories(folder);
        // A file of the user's under a demo file name, written before any install.
        std::ofstream(folder / "TheLanternKeeper-1.1.logdata") << "mine";
        qputenv("VEMO_NO_DEMO", "1");
        // While VEMO_NO_DEMO is set, the install returns false and writes no showrecords.json.
        QVERIFY(!vemo::demo::InstallIfNoCurrentShow(data));
        QVERIFY(!std::filesystem::exists(data / "showrecords.json"));
        qunsetenv("VEMO_NO_DEMO");
        // Without the variable the install runs and returns true, but the file must keep its bytes
        // "mine".
        QVERIFY(vemo::demo::InstallIfNoCurrentShow(data));
        std::ifstream in(folder / "TheLanternKeeper-1.1.logdata");
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("mine"));
    }

    void theDriverPlaysTheWholeDemoThroughEveryKind()
    {
        const auto data = freshDataDirectory();
        QVERIFY(vemo::demo::InstallIfNoCurrentShow(data));
        const vemo::core::ShowRecordStore store(data);
        vemo::AudioInterface::Options options;
        // On the manual clock, time moves only through Probe().Advance, so the loop below sets the
        // pace of the demo.
        options.clock = vemo::AudioInterface::Options::Clock::Manual;
        vemo::AudioInterface engine(store.CurrentShowFolder().string(), data.string(), true, nullptr, options);
        engine.ThrowIfThreadExceptions();
        const auto credential = engine.GetShowAuthorizationData();
        QCOMPARE(std::string(credential.begin(), credential.end()), std::string("demo-lantern-keeper"));
        std::vector<std::string> flow;
        // The marker notices by song: crossed markers, and where playback landed. The engine may deliver
        // the first song's notices before the driver listens: the song is the engine's from the start.
        std::set<std::pair<std::string, int>> markers;
        std::string song = engine.GetCurrentSongNumber();
        // The callback locks this mutex around each update of flow, song and markers.
        std::mutex mutex;
        vemo::demo::ScriptedDriver driver(engine, [&](const vemo::demo::ScriptedDriver::Seen& seen) {
            std::lock_guard lock(mutex);
            // Notices are sorted by kind. Flow texts are appended in order, SongLoaded switches
            // the current song, and each Marker is stored as a (song, value) pair.
            if (seen.kind == EventKind::StatusFlowControl)
                flow.push_back(seen.text);
            else if (seen.kind == EventKind::SongLoaded)
                song = seen.text;
            else if (seen.kind == EventKind::Marker)
                markers.emplace(song, seen.value);
        });
        driver.Start();
        double now = 0;
        // Steps of 20 ms, capped at 10 minutes of demo time: 600000 ms, or 30000 steps. Poll after
        // each step lets the driver act at the new time.
        while (!driver.Finished() && now < 10 * 60 * 1000) {
            engine.Probe().Advance(std::chrono::milliseconds(20));
            now += 20;
            driver.Poll(now);
        }
        // Fails here when the cap was reached before the driver finished.
        QVERIFY(driver.Finished());
        QCOMPARE(engine.GetCurrentSongNumber(), std::string("3"));
        for (const char* text : {"Vamp", "Repeat", "Caesura", "Skip"})
            QVERIFY2(std::find(flow.begin(), flow.end(), text) != flow.end(), text);
        // Each pair must have been seen under its song: song 1 at 0, song 2 at 960, song 3 at
        // 11520.
        for (const auto& marker : {std::pair<std::string, int>{"1", 0}, {"2", 960}, {"3", 11520}})
            QVERIFY2(markers.contains(marker), marker.first.c_str());
        QVERIFY(driver.CountOf(EventKind::Transposition) >= 2);
        const auto journal = engine.Probe().Journal();
        auto has = [&](const std::string& line) { return std::find(journal.begin(), journal.end(), line) != journal.end(); };
        // Journal lines are compared whole, quotes included.
        QVERIFY(has("> notify 9 0 \"110%\""));
        QVERIFY(has("> notify 5 0 \"A\""));
        QVERIFY(has("> fonexa.play SFX1"));
        QVERIFY(has("> fonexa.play AMB1"));
        QVERIFY(has("> fonexa.stop AMB1"));
        QVERIFY(has("> notify 10 0 \"0005:03\""));
        // After the run, a play by "sfx.1" must give a nonzero result and a play by "SFX1" zero.
        QVERIFY(vemo::audio::SfxPlayerController().play(std::string("sfx.1")) != 0);
        QVERIFY(vemo::audio::SfxPlayerController().play(std::string("SFX1")) == 0);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which gives queued calls an event
// loop without any window.
QTEST_GUILESS_MAIN(TestDemoShow)
#include "test_demo_show.moc"
