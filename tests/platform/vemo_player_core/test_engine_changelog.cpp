/*
 * Exercises the engine's change-log handling: saving numbered versions, failed and refused saves,
 * and the split between the editor's working document and the log that playback uses until
 * LoadNewChangeLog. It also covers switching log files, attacca and output-path edits, load
 * warnings, one-shot failures scripted through the probe, page lookup, and stored regions of no
 * length. Each test writes a show to disk with MakeShow, opens an engine on it with MakeEngine,
 * and drives it through the engine, its change-log editor and its Probe. Probe().Advance moves the
 * engine's manual clock, so every timing below comes from those calls and not from wall time.
 */
#include "engine_fixture.h"

#include <vemo_core/errors.h>

#include <QtTest>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

// Lets QTest::addColumn and QFETCH carry event pointers as data-driven test values.
Q_DECLARE_METATYPE(std::shared_ptr<cmn::VemoEvent>)

namespace {

// Returns the whole file as raw bytes, so two reads can be compared for byte-for-byte equality; a
// file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two 4/4 songs, with one marker at tick 1920 in song "1"; most tests start from this show.
FixtureShow markerShow()
{
    return MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]",
                    {{"1", {Ev<CL::Marker>(1920, "Verse", "MRK1")}}});
}

}  // namespace

class TestEngineChangeLog : public QObject {
    Q_OBJECT
private slots:
    // The first save of version 1.1 must write a new file next to the 1.0 file, leave no temporary
    // file behind, and make the engine report the new name and version.
    void saveWritesTheNextVersion()
    {
        const auto show = markerShow();
        auto engine = MakeEngine(show);
        QCOMPARE(engine->GetChangelogFilename(), std::string("Fixture-1.0.logdata"));
        QCOMPARE(engine->GetLogVersion(), std::string("1.0"));
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        editor->AddEvent(CL::Marker(3840, "Chorus", "MRK2"));
        // SaveChangelog takes the major and minor numbers and returns the file name it wrote; the
        // probe journal must record the call with its result.
        QCOMPARE(engine->SaveChangelog(1, 1), std::string("Fixture-1.1.logdata"));
        QCOMPARE(engine->GetChangelogFilename(), std::string("Fixture-1.1.logdata"));
        QCOMPARE(engine->GetLogVersion(), std::string("1.1"));
        QVERIFY(std::filesystem::exists(show.folder / "Fixture-1.0.logdata"));
        // A leftover ".tmp" file would mean the write to the temporary path was never moved onto
        // the final name.
        QVERIFY(!std::filesystem::exists(show.folder / "Fixture-1.1.logdata.tmp"));
        QVERIFY(Contains(engine->Probe().Journal(), "SaveChangelog(1,1)->\"Fixture-1.1.logdata\""));
        engine.reset();

        // Opening the same show again must pick the 1.1 file, which holds both the stored marker
        // and the added one, and saving 1.1 again must reuse its name.
        auto reopened = MakeEngine(show);
        QCOMPARE(reopened->GetChangelogFilename(), std::string("Fixture-1.1.logdata"));
        QCOMPARE(reopened->GetMarkers().size(), std::size_t(2));
        QCOMPARE(reopened->SaveChangelog(1, 1), std::string("Fixture-1.1.logdata"));
    }

    // A save must not touch the existing file when writing fails, and it must refuse bad version
    // numbers and read-only logs.
    void failedSaveLeavesTheOldFileIntact()
    {
        const auto show = markerShow();
        auto engine = MakeEngine(show);
        // Writes version 2.0 so there is an existing file to protect.
        engine->SaveChangelog(2, 0);
        const auto before = readFile(show.folder / "Fixture-2.0.logdata");
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        editor->AddEvent(CL::Marker(3840, "Chorus", "MRK2"));
        // A directory at the temporary path makes the next write fail before the real file is
        // replaced.
        std::filesystem::create_directory(show.folder / "Fixture-2.0.logdata.tmp");
        try {
            engine->SaveChangelog(2, 0);
            QFAIL("the save should fail");
        } catch (const std::runtime_error& e) {
            QVERIFY2(std::string(e.what()).rfind("Cannot write change log Fixture-2.0.logdata: ", 0) == 0, e.what());
        }
        QCOMPARE(readFile(show.folder / "Fixture-2.0.logdata"), before);
        // A major of 256 and a minor of -1 are both rejected with out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->SaveChangelog(256, 0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->SaveChangelog(1, -1));
        engine->Probe().SetReadOnly(true);
        try {
            engine->SaveChangelog(3, 0);
            QFAIL("a read-only log is never saved");
        } catch (const std::runtime_error& e) {
            QCOMPARE(std::string(e.what()), std::string("The change log is read-only and cannot be saved"));
        }
        // The refused save must not create a 3.0 file.
        QVERIFY(!std::filesystem::exists(show.folder / "Fixture-3.0.logdata"));
    }

    // Editor changes stay out of the playing log until LoadNewChangeLog, and the reload keeps the
    // position.
    void publishedLogChangesOnlyOnReload()
    {
        const auto show = markerShow();
        auto engine = MakeEngine(show);
        engine->Seek(1000);
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        editor->AddEvent(CL::Cut(1920, 3840, "CUT1", 0));
        // The cut is in the editor's document but not yet in the log that playback uses.
        QVERIFY(engine->GetSongLog()->GetCuts().empty());
        const auto* oldLog = engine->GetSongLog();
        const auto* oldMarker = engine->GetMarkers().front();
        engine->LoadNewChangeLog();
        QCOMPARE(engine->GetSongLog()->GetCuts().size(), std::size_t(1));
        QCOMPARE(engine->GetTickIndex(), UInt32(1000));
        // Pointers taken before the reload must still read the old log's contents, so the reload
        // must not free or change the log they point into.
        QCOMPARE(oldLog->GetMarkers().size(), std::size_t(1));
        QCOMPARE(oldMarker->value(), std::string("Verse"));
        const auto panel = engine->GetChangeLogPanelEvents();
        QCOMPARE(panel.size(), std::size_t(1));
        QCOMPARE(panel[0]->EventId(), std::string("CUT1"));
        engine->Play();
        engine->Probe().Advance(milliseconds(1500));
        // Without the cut, 1500 ms from tick 1000 reaches only about 1000 + 1440 = 2440; passing
        // 3840 shows that playback jumped over the cut from 1920 to 3840.
        QVERIFY(engine->GetTickIndex() > 3840);
    }

    // Opening a bad or missing log file must throw and leave the current log loaded; a valid older
    // file can then be switched to.
    void switchingLogsKeepsTheOldOneOnError()
    {
        const auto show = markerShow();
        auto engine = MakeEngine(show);
        // Makes 1.1 the current log, so the checks below can see it stay current.
        engine->SaveChangelog(1, 1);
        std::ofstream(show.folder / "Broken-1.0.logdata") << "{ not json";
        QVERIFY_THROWS_EXCEPTION(CL::ChangeLogFormatError, engine->SetChangelogFilename("Broken-1.0.logdata"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, engine->SetChangelogFilename("Missing-1.0.logdata"));
        QCOMPARE(engine->GetChangelogFilename(), std::string("Fixture-1.1.logdata"));
        engine->SetChangelogFilename("Fixture-1.0.logdata");
        QCOMPARE(engine->GetLogVersion(), std::string("1.0"));
        QCOMPARE(engine->GetChangelogFilename(), std::string("Fixture-1.0.logdata"));
    }

    // Attacca values go to both the engine and the editor, and output paths are keyed by their id.
    void attaccaAndOutputPathsReachTheWorkingAndPlayingLogs()
    {
        auto engine = MakeEngine(markerShow());
        engine->SetAttacca("1", 1);
        QCOMPARE(int(engine->GetAttacca("1")), 1);
        QCOMPARE(int(engine->GetChangeLogEditor()->GetAttacca("1")), 1);
        // 3 is out of range, while 1 and 2 are accepted.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->SetAttacca("1", 3));
        engine->SetAttacca("2", 2);
        engine->NextSong();
        QCOMPARE(engine->GetCurrentSongNumber(), std::string("1"));
        engine->onAddOutputhPath(CL::OutputPath("p1", "Mains", "", ""));
        // A second path with the same id "p1" replaces the first instead of adding a second entry.
        engine->onAddOutputhPath(CL::OutputPath("p1", "Front", "dev", "Device"));
        QCOMPARE(engine->GetOutputPathMap().at("p1").GetName(), std::string("Front"));
        // Removal matches on the id alone; the other fields are left empty.
        engine->onRemoveOutputhPath(CL::OutputPath("p1", "", "", ""));
        QVERIFY(engine->GetOutputPathMap().empty());
    }

    // A tempo scale of 3.0 and a click value of 7 must be reported, each by its event id, when the
    // log loads.
    void loadWarningsAreReported()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "]",
                                   {{"1", {Ev<CL::TempoScale>(0, 1920, "TMP1", 3.0), Ev<CL::Click>(0, 1920, "CLK1", 7)}}});
        auto engine = MakeEngine(show);
        QVERIFY(engine->GetTempoScaleWarnings().find("TMP1") != std::string::npos);
        QVERIFY(engine->GetModifiedClickEditLog().find("CLK1") != std::string::npos);
        QCOMPARE(engine->GetInvertedLoopEventCount(), 0);
        // The probe overrides the reported warnings; the checks read back the click text and the
        // inverted-loop count it set.
        engine->Probe().SetLoadWarnings("c", "t", 2, "i");
        QCOMPARE(engine->GetModifiedClickEditLog(), std::string("c"));
        QCOMPARE(engine->GetInvertedLoopEventCount(), 2);
    }

    // FailNext makes only the next call of the named method throw; the call after it runs
    // normally.
    void failNextThrowsFromTheNamedCall()
    {
        auto engine = MakeEngine(markerShow());
        engine->Probe().FailNext("DeleteEvent", std::make_exception_ptr(std::runtime_error("disk gone")));
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, editor->DeleteEvent(CL::Marker(1920, "Verse", "MRK1")));
        // The failed delete must leave the song's single event in the document.
        QCOMPARE(editor->Document().Song("1")->events.size(), std::size_t(1));
        editor->DeleteEvent(CL::Marker(1920, "Verse", "MRK1"));
        QVERIFY(editor->Document().Song("1")->events.empty());
        engine->Probe().FailNext("Shutdown", std::make_exception_ptr(std::runtime_error("scripted")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, engine->Shutdown());
        // After a shutdown that threw, a second shutdown succeeds and a third is still accepted.
        engine->Shutdown();
        engine->Shutdown();
        // After shutdown, Play must not start playback.
        engine->Play();
        QVERIFY(!engine->GetIsPlaying());
    }

    // Pages can name a bar or a tick; page 1 is at bar 3 of song "1", and page 2 is at tick 1920
    // of song "2".
    void pagesFollowThePosition()
    {
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]", {},
                                   R"("pages": [{"page": 1, "song": "1", "bar": "3"}, {"page": 2, "song": "2", "tick": 1920}], )");
        auto engine = MakeEngine(show);
        // LookupPage returns the song and tick of the page; a page that is not listed throws.
        QCOMPARE(engine->LookupPage(2), (std::pair<std::string, UInt32>{"2", 1920}));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine->LookupPage(3));
        Recorder recorder;
        engine->Play();
        // 4100 ms is about 3936 ticks, just past bar 3 at 3840, so exactly one page note, for page
        // 1, must be sent.
        engine->Probe().Advance(milliseconds(4100));
        QCOMPARE(recorder.Of(EventKind::PageNum).size(), std::size_t(1));
        QCOMPARE(recorder.Of(EventKind::PageNum)[0].value, 1);
        engine->LoadSong("2");
        engine->Probe().Drain();
        // Loading song "2" at its start does not reach page 2 at tick 1920, so the last page note
        // is still page 1.
        QCOMPARE(recorder.Of(EventKind::PageNum).back().value, 1);
    }

    // A vamp, repeat or skip of no length, stored before the editor refused them, still loads, is
    // listed and can be deleted; playback passes its tick as if it were not there.
    void aStoredRegionOfNoLengthPlaysThrough_data()
    {
        QTest::addColumn<std::shared_ptr<cmn::VemoEvent>>("region");
        QTest::newRow("vamp") << Ev<CL::Vamp>(barStart(2), barStart(2), "VMP1", 0);
        QTest::newRow("repeat") << Ev<CL::Repeat>(barStart(2), barStart(2), "RPT1", 2);
        QTest::newRow("skip") << Ev<CL::Fermata>(barStart(2), barStart(2), "SKP1");
    }
    void aStoredRegionOfNoLengthPlaysThrough()
    {
        QFETCH(std::shared_ptr<cmn::VemoEvent>, region);
        // A single four-bar song whose only event is the region under test.
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 4) + "]", {{"1", {region}}}));
        const auto listed = engine->GetChangeLogPanelEvents();
        QCOMPARE(listed.size(), std::size_t(1));
        QCOMPARE(listed[0]->EventId(), region->EventId());
        Recorder recorder;
        engine->Play();
        engine->Probe().Advance(milliseconds(3000));
        engine->Probe().Drain();
        // The region sits at the start of bar 2; playback must get at least a quarter bar past it
        // within 3000 ms instead of holding there.
        QVERIFY(engine->GetTickIndex() > barStart(2) + kBar / 4);
        // No flow-control status text and no vamp notification may be sent for the region.
        QCOMPARE(recorder.Texts(EventKind::StatusFlowControl), std::vector<std::string>{});
        QVERIFY(recorder.Of(EventKind::VampOn).empty());
        auto* editor = engine->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        // The region is deleted from the editor and the log reloaded, so the panel must end up
        // empty.
        editor->DeleteEvent(*region);
        engine->LoadNewChangeLog();
        QVERIFY(engine->GetChangeLogPanelEvents().empty());
    }
};

QTEST_GUILESS_MAIN(TestEngineChangeLog)
#include "test_engine_changelog.moc"
