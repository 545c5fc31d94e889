/*
 * Tests the show download path end to end against a ServiceFixture that serves files from a local
 * folder. Most tests build a Fixture, which places a record, a score and a 2.0 log on the service
 * and a 1.0 log in a fresh show folder. They then turn the service's file list into a plan,
 * validate it against the show folder, and run PerformShowDownload with a Seen that records each
 * callback in order. Service behaviour is changed through SetFaults before the plan is built or
 * the download runs. The assertions check the event sequence, the bytes left on disk, and that no
 * ".part" file survives.
 */
#include <vemo_networking_http/network_api.h>
#include <vemo_networking_http/show_download.h>
#include <vemo_test/pipe_watch.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

using namespace vemo::networking;
using vemo::testing::CapturedStream;
using vemo::testing::ServiceFixture;

namespace {

// Log text for version 2.0 of show "fixture"; its length counts toward the expected total and it
// is the content the downloaded 2.0 log must match.
const std::string kLog20 = R"({"format": "2.0", "show": "fixture", "version": {"major": 2, "minor": 0}, "songs": {}})";
// Local log at version 1.0, written into the show folder only, so validation sees an older local
// log beside the newer served one.
const std::string kLog10 = R"({"format": "2.0", "show": "fixture", "version": {"major": 1, "minor": 0}, "songs": {}})";
// Record served as show.record; a completed download returns a ShowRecord whose id is this
// "fixture".
const std::string kRecord = R"({"id": "fixture", "keyMaterial1": "", "keyMaterial2": ""})";

// Returns a new, created folder under the test root, so no two fixtures share files.
std::filesystem::path FreshFolder(const std::string& name)
{
    // Shared by every call in the process, so successive calls with "show" yield "show0", "show1"
    // and so on.
    static int counter = 0;
    const auto folder = vemo::testing::TestRoot() / (name + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

// What the callbacks of one download saw, in order.
struct Seen {
    // One entry per status, fileStatus or error callback, prefixed "status ", "file " or "error "
    // so tests can compare the whole sequence.
    std::vector<std::string> events;
    // Stays -1 unless expectedTotal is called.
    int32_t expected = -1;
    // One (received, size) pair per fileProgress call, across all files in download order.
    std::vector<std::pair<uint64_t, uint64_t>> progress;

    // The lambdas capture this, so the Seen must outlive the download; onProgress runs after each
    // progress pair is stored and lets a test react mid-transfer.
    std::shared_ptr<DownloadCallbacks> Callbacks(std::function<void()> onProgress = {})
    {
        auto callbacks = std::make_shared<DownloadCallbacks>();
        callbacks->status = [this](std::string text) { events.push_back("status " + text); };
        callbacks->fileStatus = [this](std::string text) { events.push_back("file " + text); };
        callbacks->fileProgress = [this, onProgress](std::string, uint64_t received, uint64_t size) {
            progress.emplace_back(received, size);
            if (onProgress)
                onProgress();
        };
        callbacks->expectedTotal = [this](int32_t total) { expected = total; };
        callbacks->error = [this](std::string text) { events.push_back("error " + text); };
        return callbacks;
    }
};

// A service with a show record, a 2.0 log and a 200 kB score, and a fresh show folder holding log 1.0.
struct Fixture {
    ServiceFixture service;
    // Created when the fixture is built, distinct per fixture through FreshFolder's counter.
    std::filesystem::path show = FreshFolder("show");
    // 204800 bytes, large enough that the score arrives in several progress steps.
    std::string score = std::string(200 * 1024, 's');

    Fixture()
    {
        service.UseAsDefault();
        service.AddFile({.type = "RECORD", .name = "show.record", .bytes = kRecord});
        service.AddFile({.type = "SCORE", .name = "Show.score", .bytes = score});
        // Name and version fields agree (2.0), so this entry passes the log checks.
        service.AddFile({.type = "LOG", .name = "Show-2.0.logdata", .bytes = kLog20, .majorVersion = 2, .minorVersion = 0});
        // Written straight to disk, not added to the service, so it exists only locally.
        ServiceFixture::WriteBytes(show / "Show-1.0.logdata", kLog10);
    }

    // Lists every service file, builds a plan from that list and validates it against the show
    // folder; calling it again after a download shows what still differs.
    std::unique_ptr<DownloadPlan> Plan()
    {
        NetworkApiInterface client(service.Address());
        client.SetCredentials(service.credential(), 1);
        auto plan = client.GetDownloadPlan(client.GetAllShowFiles().data.value());
        return client.ValidateDownloadPlan(std::move(plan), show);
    }

    // Looks only at the top level of the show folder, where downloads write their parts.
    bool NoPartFiles() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(show)) {
            if (entry.path().extension() == ".part")
                return false;
        }
        return true;
    }
};

// Flattens a plan to "TYPE name" strings in plan order so a whole plan compares in one QCOMPARE.
std::vector<std::string> PlannedNames(const DownloadPlan& plan)
{
    std::vector<std::string> names;
    for (const auto& entry : plan.entries)
        names.push_back(entry.type + " " + entry.fileName);
    return names;
}

} // namespace

class TestShowDownload : public QObject {
    Q_OBJECT

private slots:
    void aPlanDownloadsInOrderAndThenIsEmpty()
    {
        Fixture fixture;
        auto plan = fixture.Plan();
        QCOMPARE(plan->targetFolder, fixture.show);
        // Record, score and 2.0 log; the local 1.0 log does not stand in for the 2.0 one.
        QCOMPARE(plan->entries.size(), std::size_t(3));
        Seen seen;
        const ShowRecord record =
            vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        QCOMPARE(record.id, std::string("fixture"));
        // Each file line carries its position and the plan size, "(i/n)".
        const std::vector<std::string> events = {"status Preparing download", "file Downloading show.record (1/3)",
                                                 "file Downloading Show.score (2/3)",
                                                 "file Downloading Show-2.0.logdata (3/3)", "status Download complete"};
        QCOMPARE(seen.events, events);
        // Sum of the three planned sizes: kRecord.size() + 204800 + kLog20.size().
        QCOMPARE(seen.expected, int32_t(kRecord.size() + fixture.score.size() + kLog20.size()));
        // Index 0 is show.record's single step, so the score's steps start at index 1: 65536,
        // 131072, 196608, then 204800 at index 4.
        QCOMPARE(seen.progress.at(1), (std::pair<uint64_t, uint64_t>(64 * 1024, fixture.score.size())));
        QCOMPARE(seen.progress.at(4), (std::pair<uint64_t, uint64_t>(fixture.score.size(), fixture.score.size())));
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show.score"), fixture.score);
        // After a complete download the local files match the service, so a new plan is empty.
        QVERIFY(fixture.Plan()->empty());
    }

    void aFailingFileIsReportedAndTheNextOneFollows()
    {
        Fixture fixture;
        // The service breaks off the transfer of Show.score.
        fixture.service.SetFaults(QJsonObject{{"failFiles", QJsonArray{"Show.score"}}});
        // A prior local score shows that a failed transfer leaves the existing file untouched.
        ServiceFixture::WriteBytes(fixture.show / "Show.score", "old score");
        auto plan = fixture.Plan();
        Seen seen;
        const ShowRecord record =
            vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        QCOMPARE(record.id, std::string("fixture"));
        // Index 0 is the opening status, 1 and 2 the file lines for the record and the score, so
        // the score's error comes at 3.
        QCOMPARE(seen.events.at(3), std::string("error Could not download Show.score: the transfer broke off"));
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show.score"), std::string("old score"));
        // The file after the failed one is still downloaded.
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show-2.0.logdata"), kLog20);
        QVERIFY(fixture.NoPartFiles());
    }

    // A log is put in place only once it reads as a log: a damaged one, whose published checksum is
    // the damaged bytes', is said and not stored; the other files follow.
    void aDamagedLogIsNotStored()
    {
        Fixture fixture;
        // The first 30 bytes of a valid log, under a version (3.0) absent from the show folder, so
        // only the log content can cause refusal.
        fixture.service.AddFile({.type = "LOG", .name = "Show-3.0.logdata", .bytes = kLog20.substr(0, 30),
                                 .majorVersion = 3, .minorVersion = 0});
        auto plan = fixture.Plan();
        Seen seen;
        vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        QVERIFY(std::find(seen.events.begin(), seen.events.end(),
                          "error Could not download Show-3.0.logdata: the service's copy is not an event log this "
                          "program can open; it was not stored") != seen.events.end());
        // Neither the final name nor, per NoPartFiles below, a part remains.
        QVERIFY(!std::filesystem::exists(fixture.show / "Show-3.0.logdata"));
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show-2.0.logdata"), kLog20);
        QVERIFY(fixture.NoPartFiles());
    }

    void filesThatDoNotMatchTheirEntryAreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("other sha256") << "sha";
        QTest::newRow("larger") << "larger";
        QTest::newRow("smaller") << "smaller";
        QTest::newRow("missing") << "missing";
        QTest::newRow("directory") << "directory";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("outward link") << "link";
    }
    // The plan is taken before the served file is altered, so its entry keeps the original size
    // and sha256 while the service now serves something else.
    void filesThatDoNotMatchTheirEntryAreRefused()
    {
        QFETCH(QString, change);
        Fixture fixture;
        auto plan = fixture.Plan();
        const auto source = fixture.service.showFolder() / "files" / "Show.score";
        // A file outside the service folder with the score's exact bytes; a link to it would match
        // the entry, so refusing it shows links are not followed.
        const auto canary = FreshFolder("canary") / "secret";
        ServiceFixture::WriteBytes(canary, fixture.score);
        // sha keeps the size but changes every byte; larger and smaller differ by one byte; every
        // other row removes the file.
        if (change == "sha")
            ServiceFixture::WriteBytes(source, std::string(fixture.score.size(), 't'));
        else if (change == "larger")
            ServiceFixture::WriteBytes(source, fixture.score + "x");
        else if (change == "smaller")
            ServiceFixture::WriteBytes(source, fixture.score.substr(1));
        else
            std::filesystem::remove(source);
        // After removal, these rows put a directory, a FIFO or a symlink in its place; missing
        // leaves the path absent.
        if (change == "directory")
            std::filesystem::create_directory(source);
        else if (change == "fifo")
            QCOMPARE(::mkfifo(source.c_str(), 0600), 0);
        else if (change == "link")
            std::filesystem::create_symlink(canary, source);
        Seen seen;
        // Runs the download while watching the service's files folder and reports whether any FIFO
        // there was opened, which would block a reader with no writer.
        const auto outcome = vemo::testing::RunWatchingPipes(
            [&] { vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get()); },
            fixture.service.showFolder() / "files");
        QVERIFY(!outcome.openedPipe);
        // rfind with position 0 tests that the event starts with the given prefix; the detail
        // after it varies per row.
        QCOMPARE(seen.events.at(3).rfind("error Could not download Show.score: ", 0), std::size_t(0));
        QVERIFY(!std::filesystem::exists(fixture.show / "Show.score"));
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show-2.0.logdata"), kLog20);
        QVERIFY(fixture.NoPartFiles());
    }

    void hostileNamesInAPlanWriteNothing()
    {
        Fixture fixture;
        // Sits beside the show folder, where "../canary/keep" would resolve.
        const auto canaryFolder = fixture.show.parent_path() / "canary";
        std::filesystem::create_directories(canaryFolder);
        ServiceFixture::WriteBytes(canaryFolder / "keep", "keep");
        DownloadPlan plan;
        plan.targetFolder = fixture.show;
        // Every name is bad in some way: parent paths, absolute paths, dot names, a colon, a
        // newline, or a log name without a version.
        for (const std::string name : {"../canary/keep", "/tmp/x", "..", ".hidden", "a:b", "new\nline", "Show-2.0.txt"}) {
            const std::string source = "file://" + (fixture.service.showFolder() / "files" / "show.record").string();
            // Each entry points at the real show.record with its true size and sha256 and version
            // 2.0, so only the name can cause refusal.
            plan.entries.push_back({"LOG", name, kRecord.size(), ServiceFixture::Sha256(kRecord), 2, 0, source});
        }
        Seen seen;
        // Keeps the downloader's standard-error output out of the test log.
        CapturedStream errors(std::cerr);
        vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, &plan);
        // One error per entry, seven in all.
        QCOMPARE(std::count_if(seen.events.begin(), seen.events.end(),
                               [](const std::string& event) { return event.rfind("error ", 0) == 0; }),
                 long(plan.entries.size()));
        // With a file line and an error line per entry after the opening status, index 12 is the
        // sixth entry's error; the newline appears escaped as \x0a.
        QVERIFY(seen.events.at(12).find("new\\x0aline") != std::string::npos);
        QCOMPARE(ServiceFixture::ReadBytes(canaryFolder / "keep"), std::string("keep"));
        // The canary folder still holds only its one file.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(canaryFolder), {}), 1);
        // The show folder still holds only Show-1.0.logdata.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(fixture.show), {}), 1);
    }

    void aDownloadNeverReplacesALocalLog_data()
    {
        QTest::addColumn<bool>("unchecked");
        QTest::newRow("names checked by the list") << false;
        QTest::newRow("names passed by the list") << true;
    }

    // A log entry under another version's name and an entry of another type under a log name, over a
    // show folder holding both local logs.
    void aDownloadNeverReplacesALocalLog()
    {
        // With uncheckedNames set, the service's list passes names it would otherwise reject, so
        // the downloader's own check must hold the local logs.
        QFETCH(bool, unchecked);
        ServiceFixture service;
        service.UseAsDefault();
        if (unchecked)
            service.SetFaults(QJsonObject{{"uncheckedNames", true}});
        service.AddFile({.type = "RECORD", .name = "show.record", .bytes = kRecord});
        // A log whose name says 1.1 but whose version fields say 2.0.
        service.AddFile({.type = "LOG", .name = "TheLanternKeeper-1.1.logdata", .bytes = kLog20, .majorVersion = 2,
                         .minorVersion = 0});
        // A non-log entry under the name of an existing local log.
        service.AddFile({.type = "ART", .name = "TheLanternKeeper-1.0.logdata", .bytes = "cover art"});
        const auto show = FreshFolder("show");
        const std::string log11 =
            R"({"format": "2.0", "show": "fixture", "version": {"major": 1, "minor": 1}, "songs": {}})";
        ServiceFixture::WriteBytes(show / "TheLanternKeeper-1.0.logdata", kLog10);
        ServiceFixture::WriteBytes(show / "TheLanternKeeper-1.1.logdata", log11);
        NetworkApiInterface client(service.Address());
        client.SetCredentials(service.credential(), 1);
        CapturedStream errors(std::cerr);
        // Built in one expression, the same steps as Fixture::Plan, but for this service and
        // folder.
        auto plan = client.ValidateDownloadPlan(client.GetDownloadPlan(client.GetAllShowFiles().data.value()), show);
        Seen seen;
        vemo_download::PerformShowDownload(service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        QCOMPARE(ServiceFixture::ReadBytes(show / "TheLanternKeeper-1.0.logdata"), kLog10);
        QCOMPARE(ServiceFixture::ReadBytes(show / "TheLanternKeeper-1.1.logdata"), log11);
        // The valid record is still stored alongside the refused entries, and the run ends with
        // the completion status.
        QCOMPARE(ServiceFixture::ReadBytes(show / "show.record"), kRecord);
        QCOMPARE(seen.events.back(), std::string("status Download complete"));
        // In both rows each refused name is reported on standard error.
        for (const std::string name : {"TheLanternKeeper-1.1.logdata", "TheLanternKeeper-1.0.logdata"})
            QVERIFY(errors.text().find("Rejected unsafe file name from the web service: " + name + "\n")
                    != std::string::npos);
    }

    // The downloader's own check, for entries the list passed: each is refused with the rejection line
    // and its reason, the local file stays as it was, and the next entry is still downloaded.
    void entriesOutsideTheirTypeAreRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("reason");
        const QString unsafe = "The web service sent an unsafe file name";
        QTest::newRow("log under another version's name") << "LOG" << "Show-1.1.logdata" << 2 << unsafe;
        QTest::newRow("log under a name without version") << "LOG" << "Show.logdata" << 2 << unsafe;
        // Non-log rows pass -1 as the major version.
        QTest::newRow("show named for a log") << "SHOW" << "Show-2.0.logdata" << -1 << unsafe;
        QTest::newRow("show under show.record") << "SHOW" << "show.record" << -1 << unsafe;
        QTest::newRow("art under a log name") << "ART" << "Show-2.0.logdata" << -1 << unsafe;
        QTest::newRow("art under show.json") << "ART" << "show.json" << -1 << unsafe;
        QTest::newRow("art not AlbumArtwork.jpg") << "ART" << "cover.jpg" << -1 << unsafe;
        QTest::newRow("score under show.record") << "SCORE" << "show.record" << -1 << unsafe;
        QTest::newRow("score not ending in .score") << "SCORE" << "Show.scores" << -1 << unsafe;
        // Each of these types is tried under the device file's name.
        for (const char* type : {"SHOW", "RECORD", "ART", "SCORE", "EXTRA"})
            QTest::addRow("%s under the device file", type) << type << "outputpathdevices.json" << -1 << unsafe;
        QTest::newRow("log under the device file") << "LOG" << "outputpathdevices.json" << 2 << unsafe;
        // Entries of an unknown type under names of known files or of part and temporary files.
        for (const char* name : {"show.json", "show.record.part", "Show.SCORE", "Show-2.0.logdata",
                                 "Show-2.0.logdata.tmp", "Show-2.0.logdata.part", "outputpathdevices.json.tmp",
                                 "outputpathdevices.json.Xy12Zw"})
            QTest::addRow("unknown type under %s", name) << "EXTRA" << name << -1 << unsafe;
        // The only row whose name passes the name rules; it is refused because the local file of
        // that name cannot be opened as a log.
        QTest::newRow("log over a local log that does not open")
            << "LOG" << "Show-2.0.logdata" << 2 << "the show folder already holds a file of that name, which was kept";
    }

    void entriesOutsideTheirTypeAreRefused()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(int, major);
        QFETCH(QString, reason);
        ServiceFixture service;
        service.UseAsDefault();
        // The list passes every entry, so refusal must come from the downloader itself.
        service.SetFaults(QJsonObject{{"uncheckedNames", true}});
        // Each row serves kLog20, whatever its type.
        service.AddFile({.type = type.toStdString(), .name = name.toStdString(), .bytes = kLog20,
                         .majorVersion = major, .minorVersion = 0});
        service.AddFile({.type = "ART", .name = "AlbumArtwork.jpg", .bytes = "cover art"});
        const auto show = FreshFolder("show");
        const std::string local = "{ edits never shared";
        // Text that is not a readable log, so the last row's local file cannot count as a matching
        // log.
        ServiceFixture::WriteBytes(show / name.toStdString(), local);
        NetworkApiInterface client(service.Address());
        client.SetCredentials(service.credential(), 1);
        auto plan = client.ValidateDownloadPlan(client.GetDownloadPlan(client.GetAllShowFiles().data.value()), show);
        // The row's entry plus the artwork, so the refusal happens during download, not planning.
        QCOMPARE(plan->entries.size(), std::size_t(2));
        Seen seen;
        CapturedStream errors(std::cerr);
        vemo_download::PerformShowDownload(service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        // Index 0 is the opening status and 1 the file line, so the refusal is at 2.
        QCOMPARE(seen.events.at(2), "error Could not download " + name.toStdString() + ": " + reason.toStdString());
        // Exactly one standard-error line, even for the row refused for a kept local file.
        QCOMPARE(errors.text(), "Rejected unsafe file name from the web service: " + name.toStdString() + "\n");
        QCOMPARE(ServiceFixture::ReadBytes(show / name.toStdString()), local);
        // The entry after the refused one is still stored.
        QCOMPARE(ServiceFixture::ReadBytes(show / "AlbumArtwork.jpg"), std::string("cover art"));
    }

    void anOutOfRangeThrottleLeavesTheDownloadUnthrottled()
    {
        Fixture fixture;
        // A rate far outside any usable range; the download must still complete with full content.
        fixture.service.SetFaults(QJsonObject{{"throttleBytesPerSecond", 1e30}});
        auto plan = fixture.Plan();
        Seen seen;
        vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get());
        QCOMPARE(seen.events.back(), std::string("status Download complete"));
        QCOMPARE(ServiceFixture::ReadBytes(fixture.show / "Show.score"), fixture.score);
    }

    // The first progress callback, during show.record, sets the cancel flag.
    void aCancelMidFileRemovesThePart()
    {
        Fixture fixture;
        auto plan = fixture.Plan();
        std::atomic<bool> cancel{false};
        Seen seen;
        const ShowRecord record = vemo_download::PerformShowDownload(
            fixture.service.credential(), seen.Callbacks([&] { cancel = true; }), &cancel, "", 1, plan.get());
        // A cancelled download returns a record with an empty id.
        QCOMPARE(record.id, std::string());
        QCOMPARE(seen.events.back(), std::string("status Download cancelled"));
        QVERIFY(fixture.NoPartFiles());
        // The file being received when cancel was set is not stored.
        QVERIFY(!std::filesystem::exists(fixture.show / "show.record"));
    }

    void aCancelIsSeenWhileThrottledToOneBytePerSecond()
    {
        Fixture fixture;
        fixture.service.SetFaults(QJsonObject{{"throttleBytesPerSecond", 1}});
        auto plan = fixture.Plan();
        std::atomic<bool> cancel{false};
        // Run on another thread so this one can cancel it; no callbacks are passed.
        auto download = std::async(std::launch::async, [&] {
            return vemo_download::PerformShowDownload(fixture.service.credential(), nullptr, &cancel, "", 1, plan.get());
        });
        // Under way: the first file's part is written a byte a second.
        QVERIFY(QTest::qWaitFor([&fixture] { return !fixture.NoPartFiles(); }, 20000));
        // Still running once the part appears, so the cancel arrives mid-transfer.
        QVERIFY(download.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
        cancel = true;
        // At one byte a second the download would take far longer than 10 s, so readiness shows
        // the cancel is noticed while throttled.
        QVERIFY(download.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
        QCOMPARE(download.get().id, std::string());
        QVERIFY(fixture.NoPartFiles());
    }

    void scriptedFailAndThrow()
    {
        Fixture fixture;
        // A scripted failure returns an empty record, calls no callback and writes no file.
        fixture.service.SetFaults(QJsonObject{{"PerformShowDownload", QJsonObject{{"fail", true}}}});
        auto plan = fixture.Plan();
        Seen seen;
        QCOMPARE(vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, plan.get()).id,
                 std::string());
        QVERIFY(seen.events.empty());
        QVERIFY(!std::filesystem::exists(fixture.show / "show.record"));

        // A scripted throw surfaces as DownloadException; the assertion after it expects
        // show.record to be on disk, unlike the failure case.
        fixture.service.SetFaults(QJsonObject{{"PerformShowDownload", QJsonObject{{"throw", "Server gone"}}}});
        QVERIFY_THROWS_EXCEPTION(vemo_download::DownloadException,
                                 vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(),
                                                                    nullptr, "", 1, plan.get()));
        QVERIFY(std::filesystem::exists(fixture.show / "show.record"));
    }

    void downloadsThatCannotStartThrow()
    {
        Fixture fixture;
        auto plan = fixture.Plan();
        // Returns the DownloadException text, or "no exception" when the call returns normally.
        const auto message = [&](const std::string& credential, DownloadPlan* planned) {
            try {
                vemo_download::PerformShowDownload(credential, nullptr, nullptr, "", 1, planned);
            } catch (const vemo_download::DownloadException& error) {
                return std::string(error.what());
            }
            return std::string("no exception");
        };
        QCOMPARE(message(fixture.service.credential(), nullptr), std::string("No download plan"));
        QCOMPARE(message("unknown", plan.get()), std::string("The web service refused the show credential"));
        // A regular file where a folder is needed makes creating the show folder fail.
        ServiceFixture::WriteBytes(fixture.show.parent_path() / "afile", "");
        plan->targetFolder = fixture.show.parent_path() / "afile" / "show";
        QCOMPARE(message(fixture.service.credential(), plan.get()).rfind("Cannot create show folder ", 0), std::size_t(0));
        qputenv("VEMO_WEB_BASE", "https://example.invalid");
        QCOMPARE(message(fixture.service.credential(), plan.get()),
                 std::string("This build reaches the web service only through file:// addresses"));
    }

    void theExpectedTotalIsClampedTo32Bits()
    {
        Fixture fixture;
        DownloadPlan plan;
        plan.targetFolder = fixture.show;
        // 3ull << 30 is 3221225472 bytes, so two entries total 6442450944, above the int32_t
        // maximum of 2147483647.
        plan.entries.push_back({"EXTRA", "a.jpg", 3ull << 30, "", 0, 0, ""});
        plan.entries.push_back({"EXTRA", "b.jpg", 3ull << 30, "", 0, 0, ""});
        Seen seen;
        vemo_download::PerformShowDownload(fixture.service.credential(), seen.Callbacks(), nullptr, "", 1, &plan);
        // The reported total is capped at that maximum rather than wrapping.
        QCOMPARE(seen.expected, std::numeric_limits<int32_t>::max());
    }

    void validationSkipsUnreadableLogsWithoutThrowing()
    {
        Fixture fixture;
        // Not JSON at all.
        ServiceFixture::WriteBytes(fixture.show / "x-9.9.logdata", "{ not json");
        // Valid JSON, but for another show id.
        ServiceFixture::WriteBytes(fixture.show / "Other-9.9.logdata",
                                   R"({"format": "2.0", "show": "another", "version": {"major": 9, "minor": 9}, "songs": {}})");
        // Identical to the served record, so it is not planned.
        ServiceFixture::WriteBytes(fixture.show / "show.record", kRecord);
        // A directory under a log name.
        std::filesystem::create_directory(fixture.show / "Dir-9.9.logdata");
        CapturedStream errors(std::cerr);
        auto plan = fixture.Plan();
        // Unreadable or foreign logs are skipped and planning still yields the score and the 2.0
        // log.
        QCOMPARE(PlannedNames(*plan), (std::vector<std::string>{"SCORE Show.score", "LOG Show-2.0.logdata"}));
        QVERIFY(errors.text().find("Skipped event log " + (fixture.show / "x-9.9.logdata").string() + ": ")
                != std::string::npos);
        QVERIFY(errors.text().find("Skipped event log " + (fixture.show / "Other-9.9.logdata").string() + ": ")
                != std::string::npos);
    }

    void validationPlansFifosWithoutWaiting()
    {
        Fixture fixture;
        fixture.service.AddFile({.type = "SHOW", .name = "show.json", .bytes = "{}"});
        // FIFOs stand where the show file, the record and a log are expected.
        QCOMPARE(::mkfifo((fixture.show / "show.json").c_str(), 0600), 0);
        QCOMPARE(::mkfifo((fixture.show / "show.record").c_str(), 0600), 0);
        QCOMPARE(::mkfifo((fixture.show / "y-3.0.logdata").c_str(), 0600), 0);
        std::unique_ptr<DownloadPlan> plan;
        CapturedStream errors(std::cerr);
        // Any open of these FIFOs would block, so the watcher reports whether planning opened one.
        const auto outcome = vemo::testing::RunWatchingPipes([&] { plan = fixture.Plan(); }, fixture.show);
        QVERIFY(!outcome.openedPipe);
        QCOMPARE(outcome.error, std::string());
        // Each FIFO is planned over as if no file were there, so the record and show.json are both
        // downloaded.
        QCOMPARE(PlannedNames(*plan), (std::vector<std::string>{"RECORD show.record", "SCORE Show.score",
                                                                "LOG Show-2.0.logdata", "SHOW show.json"}));
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestShowDownload)
#include "test_show_download.moc"
