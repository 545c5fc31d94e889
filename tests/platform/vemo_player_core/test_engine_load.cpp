/*
 * Checks how the engine loads a show folder. Each bad show.json or change log fails the load with
 * one message, after which the engine stays inert and the folder's files are byte for byte
 * unchanged. Among several .logdata files the highest version loads, and ties go to the show's own
 * file name, else to the first by name. A newer log that cannot be parsed is skipped with a
 * warning, while one needing a newer format still fails. Each test builds a folder, constructs the
 * engine, then calls ThrowIfThreadExceptions before querying it, since load errors surface through
 * that call.
 */
#include "engine_fixture.h"

#include <vemo_core/errors.h>
#include <vemo_tolbrin2/tn2_audio_interface.h>
#include <vemo_test/stream_capture.h>

#include <QtTest>

#include <algorithm>
#include <iostream>

using namespace enginetest;

namespace {

// Maps each regular file under folder, recursively, to its full binary contents, keyed by path
// string. Comparing two snapshots shows whether any file was added, removed or changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// Creates or truncates file and writes text; the temporary stream is closed at the end of the
// statement, so the file is complete when the call returns.
void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

// A minimal change log header for show id "fixture". Tests copy it and swap either the format
// string or the show id to build logs that must be rejected.
const char* kGoodLogHead = R"({"format": "2.0", "show": "fixture", "version": {"major": 1, "minor": 0}, "networks": [], "outputPaths": [], "soundEffects": [], "songs": {}})";

}  // namespace

class TestEngineLoad : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a show.json (null means no file is written), a log text (null means no log
    // and no show.record) and a substring the load error must contain. The last three rows share a
    // valid one-song show, so only the log is at fault.
    void loadErrorsSurfaceOnce_data()
    {
        QTest::addColumn<QString>("showJson");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<QString>("message");
        const QString song = QString::fromStdString("[" + FourFourSong("1") + "]");
        const QString good = R"({"id": "fixture", "name": "Fixture", "songs": )" + song + "}";
        // Messages stop before any path or detail that varies, because the test only checks that
        // the error text contains them.
        QTest::newRow("no show.json") << QString() << QString() << "Show description not found: ";
        QTest::newRow("invalid JSON") << "{\"songs\": [" << QString() << "Show description is not valid JSON: ";
        QTest::newRow("meter") << R"({"songs": [{"number": "2", "bars": 4, "meters": [{"bar": 1, "num": 5, "den": 7}]}]})"
                               << QString() << "Show description is invalid: song 2: meter 5/7 is not supported";
        QTest::newRow("no bars") << R"({"songs": [{"number": "1", "bars": 0}]})" << QString()
                                 << "Show description is invalid: song 1: the song has no bars";
        QTest::newRow("no songs") << R"({"songs": []})" << QString() << "Show description has no songs";
        // Page 2 is listed first at tick 0 and page 1 later at bar 3, so the numbering runs
        // against song and tick order.
        QTest::newRow("pages out of order")
            << R"({"songs": [{"number": "1", "bars": 8}], "pages": [{"page": 2, "song": "1", "tick": 0}, {"page": 1, "song": "1", "bar": "3"}]})"
            << QString() << "Show description is invalid: pages must be numbered 1 to 2 in song and tick order";
        QTest::newRow("malformed log") << good << R"({"format": "2.0", "songs": 7})" << "Change log Fixture-1.0.logdata is malformed";
        QTest::newRow("newer log") << good << QString(kGoodLogHead).replace("\"2.0\"", "\"3.0\"")
                                   << "The change log Fixture-1.0.logdata uses format 3.0";
        QTest::newRow("another show") << good << QString(kGoodLogHead).replace("\"fixture\"", "\"other\"")
                                      << "Change log belongs to another show: ";
    }
    void loadErrorsSurfaceOnce()
    {
        QFETCH(QString, showJson);
        QFETCH(QString, logText);
        QFETCH(QString, message);
        // Each row gets its own folder named after its data tag, so rows never see each other's
        // files.
        const auto folder = vemo::testing::TestRoot() / "bad" / QTest::currentDataTag();
        std::filesystem::create_directories(folder);
        if (!showJson.isNull())
            writeText(folder / "show.json", showJson.toStdString());
        if (!logText.isNull()) {
            writeText(folder / "Fixture-1.0.logdata", logText.toStdString());
            writeText(folder / "show.record", R"({"id": "fixture"})");
        }
        // Taken before the engine exists, so the final comparison covers anything the engine might
        // write during load, play or destruction.
        const auto before = snapshot(folder);
        {
            // The engine lives in this inner scope, so its destructor has run before the folder is
            // compared again.
            vemo::AudioInterface engine(folder.string(), (folder / "data").string(), false, nullptr, ManualClock());
            try {
                // The load error must come from this first call; if the call returns normally the
                // row fails.
                engine.ThrowIfThreadExceptions();
                QFAIL("the load should fail");
            } catch (const std::exception& e) {
                QVERIFY2(std::string(e.what()).find(message.toStdString()) != std::string::npos, e.what());
            }
            // A second call must not throw: the error is reported once and then cleared.
            engine.ThrowIfThreadExceptions();
            // After a failed load the engine must ignore Play and report tick 0 and no bars rather
            // than throw.
            engine.Play();
            QVERIFY(!engine.GetIsPlaying());
            QCOMPARE(engine.GetTickIndex(), UInt32(0));
            QVERIFY(engine.GetBarsBeats("1").empty());
        }
        QCOMPARE(snapshot(folder), before);
    }

    void theHighestVersionIsLoaded()
    {
        // The fixture's own log holds marker MRK1 as "Old"; the version 1.10 log saved beside it
        // holds "New" under the same id, so the marker's value shows which log loaded.
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Marker>(0, "Old", "MRK1")}}});
        CL::ChangeLogDocument newer;
        newer.SetShowId("fixture");
        newer.SetVersion(cmn::VEMOVersion{1, 10});
        newer.SongForWriting("1").Insert(std::make_shared<CL::Marker>(0, "New", "MRK1"));
        newer.Save(show.folder / "Fixture-1.10.logdata");
        // The test expects 1.10 to load even though this .tmp name carries version 9.0, so files
        // not ending in .logdata must not be candidates.
        writeText(show.folder / "Fixture-9.0.logdata.tmp", "partial");
        auto engine = MakeEngine(show);
        QCOMPARE(engine->GetChangelogFilename(), std::string("Fixture-1.10.logdata"));
        QCOMPARE(engine->GetMarkers().at(0)->value(), std::string("New"));
    }

    // Copies of the newest version under several names: the show's own file name loads, else the first
    // by name, whatever order the directory lists them in (made here in both orders).
    void copiesOfOneVersionLoadByName_data()
    {
        QTest::addColumn<bool>("ownCopy");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("the show's own among them") << true << "Fixture-1.10.logdata";
        // Without the show's own name, Aaa sorts first among the six remaining names.
        QTest::newRow("no own copy") << false << "Aaa-1.10.logdata";
    }

    void copiesOfOneVersionLoadByName()
    {
        QFETCH(bool, ownCopy);
        QFETCH(QString, loaded);
        std::vector<std::string> names{"Zed-1.10.logdata", "Copy-1.10.logdata", "Best-1.10.logdata",
                                       "Mine-1.10.logdata", "Aaa-1.10.logdata", "Alpha-1.10.logdata"};
        // Inserted second, so it is neither first nor last in either listing order.
        if (ownCopy)
            names.insert(names.begin() + 1, "Fixture-1.10.logdata");
        // Each pass builds a fresh show and writes the same files in the opposite order, so a
        // result that followed creation order would differ between passes.
        for (const bool reversed : {false, true}) {
            const auto show = MakeShow("[" + FourFourSong("1") + "]", {});
            std::vector<std::string> order = names;
            if (reversed)
                std::reverse(order.begin(), order.end());
            for (const std::string& name : order) {
                CL::ChangeLogDocument copy;
                copy.SetShowId("fixture");
                copy.SetVersion(cmn::VEMOVersion{1, 10});
                copy.SongForWriting("1").Insert(std::make_shared<CL::Marker>(0, name, "MRK1"));
                copy.Save(show.folder / name);
            }
            auto engine = MakeEngine(show);
            QCOMPARE(engine->GetChangelogFilename(), loaded.toStdString());
        }
    }

    // A newer log that does not load gives way to the highest one that does, and the user is told;
    // one that needs a newer program still stops the show. Nothing on disk changes.
    void aNewerLogThatDoesNotLoadIsSkipped_data()
    {
        QTest::addColumn<QString>("newerLog");
        QTest::addColumn<QString>("reason");
        QTest::newRow("malformed") << R"({"format": "2.0", "songs": 7})"
                                   << "Change log Fixture-1.1.logdata is malformed: ";
        // An empty file counts as malformed, just like a log whose songs field is a number.
        QTest::newRow("empty") << "" << "Change log Fixture-1.1.logdata is malformed: ";
        QTest::newRow("another show") << QString(kGoodLogHead).replace("\"fixture\"", "\"other\"")
                                      << "Change log belongs to another show: ";
        // An empty reason marks the row where the load must fail rather than fall back.
        QTest::newRow("newer format") << QString(kGoodLogHead).replace("\"2.0\"", "\"3.0\"") << QString();
    }

    void aNewerLogThatDoesNotLoadIsSkipped()
    {
        QFETCH(QString, newerLog);
        QFETCH(QString, reason);
        const auto show = MakeShow("[" + FourFourSong("1") + "]", {{"1", {Ev<CL::Marker>(0, "Old", "MRK1")}}});
        // With show.record and a version 1.1 log beside the fixture's 1.0 log, 1.1 is the highest
        // candidate.
        writeText(show.folder / "show.record", R"({"id": "fixture"})");
        writeText(show.folder / "Fixture-1.1.logdata", newerLog.toStdString());
        const auto before = snapshot(show.folder);
        // Captures standard error while the engine loads, so the skip message can be checked.
        vemo::testing::CapturedStream errors(std::cerr);
        vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), false, nullptr, ManualClock());
        // A log needing a newer format throws ChangeLogVersionError from the first
        // ThrowIfThreadExceptions and still leaves the folder unchanged.
        if (reason.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(CL::ChangeLogVersionError, engine.ThrowIfThreadExceptions());
            QCOMPARE(snapshot(show.folder), before);
            return;
        }
        engine.ThrowIfThreadExceptions();
        // Every other bad 1.1 log falls back to 1.0 and its "Old" marker.
        QCOMPARE(engine.GetChangelogFilename(), std::string("Fixture-1.0.logdata"));
        QCOMPARE(engine.GetMarkers().at(0)->value(), std::string("Old"));
        // Broken into lines that fit the report window.
        const QString warning = QString::fromStdString(engine.GetModifiedClickEditLog());
        const QString expected = "The change log Fixture-1.1.logdata could not be loaded and was skipped: " + reason;
        // Line breaks are turned into spaces before the prefix check, so it holds wherever the
        // warning is wrapped; the first line must be at most 60 characters.
        QVERIFY2(QString(warning).replace('\n', ' ').startsWith(expected), qPrintable(warning));
        QVERIFY2(warning.split('\n').first().size() <= 60, qPrintable(warning));
        // rfind starting at position 0 can only match at the very start, so the stderr text must
        // begin with the skip line.
        QVERIFY2(errors.text().rfind("Skipping change log Fixture-1.1.logdata: " + reason.toStdString(), 0) == 0,
                 errors.text().c_str());
        // Choosing a log explicitly clears the skip warning.
        engine.SetChangelogFilename("Fixture-1.0.logdata");
        QCOMPARE(engine.GetModifiedClickEditLog(), std::string());
        QCOMPARE(snapshot(show.folder), before);
    }

    void withoutALogTheShowSeedsAnEmptyOne()
    {
        const auto show = MakeShow("[" + FourFourSong("1", 4, R"(, "attacca": 1)") + "," + FourFourSong("2", 4) + "]", {},
                                   R"("networks": [{"networkId": "NETWORK0", "name": "Desk", "ip": "127.0.0.1", "port": 9001, "transport": 0}], )");
        auto engine = MakeEngine(show);
        // With no log the file name is empty and the version reads "0.0".
        QCOMPARE(engine->GetChangelogFilename(), std::string());
        QCOMPARE(engine->GetLogVersion(), std::string("0.0"));
        QCOMPARE(engine->GetNetwork("NETWORK0").Port(), 9001);
        // An unknown network id throws std::out_of_range rather than returning a default.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->GetNetwork("NETWORK9"));
        QCOMPARE(int(engine->GetAttacca("1")), 1);
        // Four bars of 1920 ticks each give 7680.
        QCOMPARE(engine->GetSongLength("1"), UInt32(4 * 1920));
    }

    void editStartAndJournalFile()
    {
        // Song 1 starts at tick 960 and sets its edit start at tick 1000.
        const auto show = MakeShow("[" + FourFourSong("1", 4, R"(, "startTick": 960, "editStartTick": 1000)") + "]");
        const auto journal = show.folder.parent_path() / "journal.txt";
        auto options = ManualClock();
        options.journalPath = journal.string();
        {
            // Scoped so the engine is destroyed before the journal file is read.
            vemo::AudioInterface engine(show.folder.string(), show.dataDirectory.string(), false, nullptr, options);
            engine.ThrowIfThreadExceptions();
            // Both the minimum and the current start follow editStartTick (1000), while the song
            // start keeps startTick (960).
            QCOMPARE(engine.GetMinStartTickIndex(), UInt32(1000));
            QCOMPARE(engine.GetCurrentStartTickIndex(), UInt32(1000));
            QCOMPARE(engine.GetSongStartTickIndex("1"), UInt32(960));
            // The length counts from tick 0: 960 + 4 × 1920 = 8640.
            QCOMPARE(engine.GetSongLength("1"), UInt32(960 + 4 * 1920));
            // Asked at 8160, 480 ticks before the end, the expected available shift is 479.
            QCOMPARE(engine.GetAvailableShiftAfterBarBeat(960 + 4 * 1920 - 480, false), UInt32(479));
            // Tick 960 + 1920 = 2880 starts the song's second bar, shown as "2".
            QCOMPARE(engine.GetBarString(960 + 1920), std::string("2"));
            engine.Play();
        }
        std::ifstream in(journal);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Journal lines give each call with its result after "->", and notifications appear as
        // lines starting with "> ".
        QVERIFY(text.find("GetMinStartTickIndex()->1000\n") != std::string::npos);
        // Play's notification must follow its call line directly.
        QVERIFY(text.find("Play()\n> notify 0 0 \"\"\n") != std::string::npos);
    }

    void theDemoShowLoads()
    {
        // Copies the demo show into a test folder and builds a Tn2AudioInterface without the
        // manual clock options the other tests pass.
        vemo::Tn2AudioInterface engine(CopyShow(DemoShowSource(), "demo").string(),
                                       (vemo::testing::TestRoot() / "data").string(), false, nullptr);
        engine.ThrowIfThreadExceptions();
        // The 1.1 log loads here; the switch to 1.0 at the end shows 1.0 with no sound effects,
        // against two in 1.1.
        QCOMPARE(engine.GetChangelogFilename(), std::string("TheLanternKeeper-1.1.logdata"));
        QCOMPARE(engine.GetSongNamesBySongNumber().size(), std::size_t(3));
        QCOMPARE(engine.GetSongLength("2"), UInt32(35520));
        QCOMPARE(engine.GetSongLength("3"), UInt32(17280));
        QCOMPARE(engine.GetSongAudioEndTick("1"), UInt32(32640));
        // Page 4 lies in song 2 at 960 + 12 × 1440 = 18240.
        QCOMPARE(engine.LookupPage(4), (std::pair<std::string, UInt32>{"2", 960 + 12 * 1440}));
        QCOMPARE(engine.GetChangeLogSoundEffects().size(), std::size_t(2));
        QCOMPARE(engine.GetCommandNames().at(7), std::string("Fade Out"));
        QCOMPARE(engine.GetAllowedCommandStatuses(), (std::vector<int>{0x90, 0x80, 0xB0, 0xC0}));
        QVERIFY(engine.Probe().Journal().front().find("Tol|brin") != std::string::npos);
        // The engine that the testing hooks report as current must be this engine's probe.
        QCOMPARE(vemo::testing::CurrentEngine(), &engine.Probe());
        engine.SetChangelogFilename("TheLanternKeeper-1.0.logdata");
        QCOMPARE(engine.GetLogVersion(), std::string("1.0"));
        QCOMPARE(engine.GetChangeLogSoundEffects().size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestEngineLoad)
#include "test_engine_load.moc"
