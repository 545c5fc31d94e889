// The score pane's controller over a ScoreView in a test engine and the simulated engine: the
// package's pages reach the pane in order, page turns move playback, engine pages turn the pane,
// and a missing or broken score leaves the pane empty while loading goes on.
#include "score_archive.h"
#include "shows/score_view_controller.h"

#include <vemo_player_core/audio_interface.h>
#include <vemo_security/score_package.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/pipe_watch.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vemo::core::DataVector;
using vemo::qt::ScoreViewController;

namespace {

// Builds a three-song show with five score pages, an encrypted score package and a current-show
// record, then drives a ScoreViewController against a ScoreView QML item and an engine whose calls
// are journaled. Rig owns the whole fixture; each test builds one, creates a controller and calls
// loadScore before checking the item's properties or the engine calls. Rig::Calls discards
// everything journaled so far, so tests call it once after loading to drop the load-time traffic.
// The data-driven failure test runs a Setup that damages the fixture after the controller exists
// and before loadScore, so each failure is met at load time. kBar is the length of one bar: page 2
// starts at 4 * 1920 = 7680 and page 4 at 2 * 1920 = 3840, which are the positions the expected
// Seek and LoadSongAtTime calls carry.
constexpr UInt32 kBar = 1920;
// The key and IV lengths, 32 and 16 bytes, are the sizes the package reader demands; a 16-byte key
// yields the "must be 32 and 16 bytes" warning.
const DataVector kKey(32, 0x11);
const DataVector kIv(16, 0x22);

// Five pages over three songs: 1 and 2 in song 1, 3 and 4 in song 2, 5 in song 3.
fs::path WriteShow()
{
    vemo::testing::FixtureShow show;
    show.name = "Score Show";
    show.songs = {{.number = "1", .bars = 8}, {.number = "2", .bars = 8}, {.number = "3", .bars = 8}};
    show.pages = {{1, "1", 0}, {2, "1", 4 * kBar}, {3, "2", 0}, {4, "2", 2 * kBar}, {5, "3", kBar}};
    return show.Write();
}

std::vector<score_tests::Entry> PageEntries()
{
    std::vector<score_tests::Entry> entries;
    // Pages are written to the archive out of order (3, 1, 5, 2, 4), so getting them back as 1 to
    // 5 shows the controller sorts them rather than keeping archive order. Each image is made with
    // its page number, so decoded content tells pages apart.
    for (int page : {3, 1, 5, 2, 4})
        entries.push_back({"pages/page-0" + std::to_string(page) + ".png", score_tests::Png(6, 8, page)});
    return entries;
}

// Rewriting the record with other key material lets the failure rows swap in a wrong-sized or
// wrong-valued key while keeping the package itself.
void WriteRecord(const fs::path& folder, const DataVector& key, const DataVector& iv)
{
    vemo::core::ShowRecord record;
    record.id = "fixture";
    record.keyMaterial1 = key;
    record.keyMaterial2 = iv;
    vemo::core::WriteShowRecordFile(folder / "show.record", record);
}

// The show's folder with its record and package, the store that names it current, and the engine.
struct Rig {
    fs::path folder = WriteShow();
    std::shared_ptr<vemo::core::ShowRecordStore> store;
    std::shared_ptr<vemo::AudioInterface> engine;
    std::unique_ptr<QQmlEngine> qml = vemo::testing::MakeQmlEngine();
    std::unique_ptr<QObject> item;

    Rig()
    {
        WriteRecord(folder, kKey, kIv);
        vemo_sec::WriteScorePackage(folder / "ScoreShow.score", score_tests::MakeTar(PageEntries()), kKey, kIv);
        // The store is rooted at the folder's parent and names the show by folder name alone, so
        // the "<data>" placeholder in the warnings is that parent.
        store = std::make_shared<vemo::core::ShowRecordStore>(folder.parent_path());
        vemo::core::ShowRecord record;
        record.id = "fixture";
        record.directory = folder.filename().string();
        store->Put(record);
        store->SetCurrent("fixture");
        vemo::AudioInterface::Options options;
        options.clock = vemo::AudioInterface::Options::Clock::Manual;
        engine = std::make_shared<vemo::AudioInterface>(folder.string(), (folder.parent_path() / "data").string(),
                                                        false, nullptr, options);
        engine->ThrowIfThreadExceptions();
        QQmlComponent component(qml.get(), QUrl("qrc:/qt/qml/com/quorvane/musical_ui/qml/ScoreView.qml"));
        item.reset(component.create());
        // Creation errors are printed so a failing QVERIFY(rig.item) shows why the QML did not
        // load.
        if (!item)
            qWarning() << component.errors();
    }

    std::unique_ptr<ScoreViewController> Controller()
    {
        return std::make_unique<ScoreViewController>(item.get(), qml.get(), engine, store);
    }

    QStringList Pages() const { return item->property("imageListModel").toStringList(); }

    // The engine calls since the last look, without its notifications.
    QStringList Calls()
    {
        engine->Probe().Drain();
        QStringList calls;
        for (const std::string& line : engine->Probe().Journal()) {
            // Notification lines are dropped so the expected lists hold only calls the controller
            // made.
            if (!line.starts_with("> notify"))
                calls << QString::fromStdString(line);
        }
        // Clearing the journal makes each call return only what happened since the previous one.
        engine->Probe().ClearJournal();
        return calls;
    }
};

using Setup = std::function<void(Rig& rig)>;

void MakeFifo(const fs::path& file)
{
    // QVERIFY here returns only from this helper, so a failed mkfifo is reported but the calling
    // Setup still runs on.
    QVERIFY(::mkfifo(file.c_str(), 0600) == 0);
}

} // namespace

// Registering Setup lets a std::function be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Setup)

class TestScoreViewController : public QObject {
    Q_OBJECT

private slots:
    void publishesThePagesInOrder();
    void pageTurnsMovePlayback_data();
    void pageTurnsMovePlayback();
    void theButtonsTurnThroughTheController();
    void enginePagesTurnThePaneSilently();
    void withoutAnItemNothingHappens();
    void aMissingOrBrokenScoreLeavesThePaneEmpty_data();
    void aMissingOrBrokenScoreLeavesThePaneEmpty();
};

void TestScoreViewController::publishesThePagesInOrder()
{
    Rig rig;
    QVERIFY(rig.item);
    auto controller = rig.Controller();
    score_tests::MessageLog log;
    controller->loadScore();
    const QStringList pages = rig.Pages();
    QCOMPARE(pages.size(), 5);
    for (int page = 1; page <= 5; ++page)
        QCOMPARE(score_tests::Decoded(pages[page - 1]), QByteArray::fromStdString(score_tests::Png(6, 8, page)));
    QCOMPARE(log.warnings, QStringList());
    QCOMPARE(vemo::testing::Child(rig.item.get(), "pageLabel")->property("text").toString(), "Page 1 of 5");

    // The pane keeps its pages after the controller is gone.
    controller.reset();
    QCOMPARE(rig.Pages().size(), 5);
}

void TestScoreViewController::pageTurnsMovePlayback_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("calls");
    // A call with a result is journaled as the call, "->" and the value; the current song is asked
    // for before choosing between Seek and loading another song.
    const QString currentSong = "GetCurrentSongNumber()->\"1\"";
    QTest::newRow("in the current song") << 2 << QStringList{"LookupPage(2)", currentSong, "Seek(7680)"};
    QTest::newRow("in another song") << 4
                                     << QStringList{"LookupPage(4)", currentSong, "LoadSongAtTime(\"2\",3840)"};
    // Pages outside 1 to 5, including 0, end at the throwing lookup: no song query or seek follows
    // in the journal.
    QTest::newRow("unknown page") << 9 << QStringList{"LookupPage(9)->throw \"Page 9 is not in the score\""};
    QTest::newRow("page 0") << 0 << QStringList{"LookupPage(0)->throw \"Page 0 is not in the score\""};
}

void TestScoreViewController::pageTurnsMovePlayback()
{
    QFETCH(int, page);
    QFETCH(QStringList, calls);
    Rig rig;
    auto controller = rig.Controller();
    controller->loadScore();
    rig.Calls();
    QVERIFY(QMetaObject::invokeMethod(rig.item.get(), "pageChanged", Q_ARG(int, page)));
    QCOMPARE(rig.Calls(), calls);
}

void TestScoreViewController::theButtonsTurnThroughTheController()
{
    Rig rig;
    auto controller = rig.Controller();
    controller->loadScore();
    rig.Calls();
    // Starting at index 0, two nextPage calls reach index 2 and ask for page 2 (Seek 7680 in song
    // 1) and then page 3, which lives in song 2 at position 0 and so loads that song.
    QVERIFY(QMetaObject::invokeMethod(rig.item.get(), "nextPage"));
    QVERIFY(QMetaObject::invokeMethod(rig.item.get(), "nextPage"));
    QCOMPARE(rig.item->property("currentIndex").toInt(), 2);
    QCOMPARE(rig.Calls(), (QStringList{"LookupPage(2)", "GetCurrentSongNumber()->\"1\"", "Seek(7680)", "LookupPage(3)",
                                       "GetCurrentSongNumber()->\"1\"", "LoadSongAtTime(\"2\",0)"}));
    // Queried directly after the journal was read, this confirms the load really switched the
    // engine to song 2.
    QCOMPARE(rig.engine->GetCurrentSongNumber(), std::string("2"));
}

void TestScoreViewController::enginePagesTurnThePaneSilently()
{
    Rig rig;
    auto controller = rig.Controller();
    controller->loadScore();
    QSignalSpy turned(rig.item.get(), SIGNAL(pageChanged(int)));
    rig.Calls();
    // Engine-side pages map to index page - 1, so 5 selects index 4 and 0 gives -1; neither emits
    // pageChanged nor calls the engine, which keeps a page turn from echoing back into playback.
    controller->setCurrentPage(5);
    QCOMPARE(rig.item->property("currentIndex").toInt(), 4);
    controller->setCurrentPage(0);
    QCOMPARE(rig.item->property("currentIndex").toInt(), -1);
    QCOMPARE(turned.count(), 0);
    QCOMPARE(rig.Calls(), QStringList());
}

void TestScoreViewController::withoutAnItemNothingHappens()
{
    Rig rig;
    rig.Calls();
    score_tests::MessageLog log;
    // With a null item both entry points do nothing: no messages and no engine calls.
    ScoreViewController controller(nullptr, rig.qml.get(), rig.engine, rig.store);
    controller.loadScore();
    controller.setCurrentPage(3);
    QCOMPARE(log.warnings, QStringList());
    QCOMPARE(log.debugs, QStringList());
    QCOMPARE(rig.Calls(), QStringList());
}

void TestScoreViewController::aMissingOrBrokenScoreLeavesThePaneEmpty_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("warning"); // "<folder>" stands for the show's folder, "<data>" for its parent

    // Each row built this way removes the real package and leaves only a non-regular entry ending
    // in .score; all of them must be treated as no package at all, reported as a debug message
    // with no warning.
    const auto withoutPackage = [](const std::function<void(const fs::path&)>& put) {
        return Setup([put](Rig& rig) {
            fs::remove(rig.folder / "ScoreShow.score");
            put(rig.folder);
        });
    };
    const QString none = "No .score file found.";
    const QString noAccessData = "Failed to read score package: Cannot read show access data: <folder>/show.record";
    QTest::newRow("no score file") << withoutPackage([](const fs::path&) {}) << none << "";
    QTest::newRow("a folder named *.score")
        << withoutPackage([](const fs::path& folder) { fs::create_directory(folder / "Pages.score"); }) << none << "";
    QTest::newRow("a named pipe named *.score")
        << withoutPackage([](const fs::path& folder) { MakeFifo(folder / "Pipe.score"); }) << none << "";
    QTest::newRow("a link to a device named *.score")
        << withoutPackage([](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "Zero.score"); })
        << none << "";
    QTest::newRow("a dangling link named *.score")
        << withoutPackage([](const fs::path& folder) { fs::create_symlink("gone", folder / "Gone.score"); }) << none
        << "";
    QTest::newRow("no current show") << Setup([](Rig& rig) { rig.store->SetCurrent(""); }) << ""
                                     << "Failed to read score package: No current show in <data>/showrecords.json";
    QTest::newRow("no record file") << Setup([](Rig& rig) { fs::remove(rig.folder / "show.record"); }) << ""
                                    << noAccessData;
    QTest::newRow("a named pipe as record file") << Setup([](Rig& rig) {
        fs::remove(rig.folder / "show.record");
        MakeFifo(rig.folder / "show.record");
    }) << "" << noAccessData;
    QTest::newRow("an oversized record file") << Setup([](Rig& rig) {
        // Appending 70000 spaces keeps the record's content but makes the file too large to be
        // accepted as access data.
        std::ofstream(rig.folder / "show.record", std::ios::app) << std::string(70000, ' ');
    }) << "" << noAccessData;
    QTest::newRow("a malformed record file")
        << Setup([](Rig& rig) { std::ofstream(rig.folder / "show.record") << "{\"keyMaterial1\":"; }) << ""
        << noAccessData;
    QTest::newRow("wrong-sized key material")
        << Setup([](Rig& rig) { WriteRecord(rig.folder, DataVector(16, 1), kIv); }) << ""
        << "Failed to read score package: Score key material must be 32 and 16 bytes";
    QTest::newRow("a wrong key") << Setup([](Rig& rig) { WriteRecord(rig.folder, DataVector(32, 1), kIv); }) << ""
                                 << "Failed to read score package: Score package could not be deciphered: "
                                    "<folder>/ScoreShow.score";
    // Opening an ofstream truncates the package to zero bytes, which fails at deciphering rather
    // than as a missing file.
    QTest::newRow("an empty package") << Setup([](Rig& rig) { std::ofstream(rig.folder / "ScoreShow.score"); }) << ""
                                      << "Failed to read score package: Score package could not be deciphered: "
                                         "<folder>/ScoreShow.score";
    QTest::newRow("an oversized package") << Setup([](Rig& rig) {
        // One byte past the size limit is enough to be refused before any deciphering.
        fs::resize_file(rig.folder / "ScoreShow.score", vemo_sec::kMaxScorePackageBytes + 1);
    }) << "" << "Failed to read score package: Score package is too large: <folder>/ScoreShow.score";
    QTest::newRow("no archive inside") << Setup([](Rig& rig) {
        // The payload is enciphered correctly, so the failure comes from the archive stage, and
        // its warning lacks the "Failed to read score package" prefix.
        vemo_sec::WriteScorePackage(rig.folder / "ScoreShow.score", "no archive", kKey, kIv);
    }) << "" << "Failed to open in-memory archive: Unrecognized archive format";
}

void TestScoreViewController::aMissingOrBrokenScoreLeavesThePaneEmpty()
{
    QFETCH(Setup, setup);
    QFETCH(QString, debug);
    QFETCH(QString, warning);
    Rig rig;
    auto controller = rig.Controller();
    // An earlier list is replaced by the empty one.
    rig.item->setProperty("imageListModel", QStringList{"data:image/png;base64,"});
    setup(rig);

    score_tests::MessageLog log;
    // The pipe watch fails the row if loading opens any named pipe in the folder, since opening
    // one for reading could block.
    const vemo::testing::PipeWatchOutcome outcome =
        vemo::testing::RunWatchingPipes([&] { controller->loadScore(); }, rig.folder);
    QVERIFY(!outcome.openedPipe);
    QCOMPARE(outcome.error, std::string());
    // The property must stay a QStringList, not become an invalid or other-typed value, so the QML
    // side still sees a list.
    QCOMPARE(rig.item->property("imageListModel").metaType(), QMetaType::fromType<QStringList>());
    QCOMPARE(rig.Pages(), QStringList());
    QCOMPARE(log.debugs, debug.isEmpty() ? QStringList() : QStringList{debug});
    const QString folder = QString::fromStdString(rig.folder.string());
    const QString data = QString::fromStdString(rig.folder.parent_path().string());
    // Paths vary per run, so the placeholders are filled in here before comparing warnings.
    const QString expected = QString(warning).replace("<folder>", folder).replace("<data>", data);
    QCOMPARE(log.warnings, warning.isEmpty() ? QStringList() : QStringList{expected});
}

QTEST_MAIN(TestScoreViewController)
#include "test_score_view_controller.moc"
