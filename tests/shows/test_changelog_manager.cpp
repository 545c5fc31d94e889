/*
 * Tests a controller that lists the current show's local log versions beside the service's, marks
 * each local row against the service, fetches a version into the show folder and drives a QML
 * window. Each test builds a Fixture (a fresh data folder whose current show "fixture" holds logs
 * 1.0 and 1.1, plus a fake service made the default) and then a controller on the shared QML
 * engine. Service answers arrive later, so tests wait on ServiceChecked, directly or through
 * WaitForService, before reading the server model. Folder snapshots show what a failed fetch
 * leaves on disk, and captured stdout and stderr check the messages written.
 */
#include "shows/changelog_manager_controller.h"

#include <vemo_demo_show/install.h>
#include <vemo_networking_http/file_names.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using vemo::qt::ChangelogManagerController;
using vemo::testing::CapturedStream;
using vemo::testing::ServiceFixture;
using vemo::testing::ServiceLog;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// JSON text of a log of show "fixture" with no songs; for example, LogText(1, 1) carries {"major":
// 1, "minor": 1}. Local files and service copies both use it, so the same version gives equal
// bytes on both sides, and appending "\n" makes a copy that differs.
std::string LogText(int majorVersion, int minorVersion)
{
    return R"({"format": "2.0", "show": "fixture", "version": {"major": )" + std::to_string(majorVersion)
           + R"(, "minor": )" + std::to_string(minorVersion) + R"(}, "songs": {}})";
}

std::filesystem::path FreshDataDirectory()
{
    // Static, so each call in the run gives a new folder (data0, data1, ...) and no test sees
    // files another test left.
    static int counter = 0;
    return vemo::testing::TestRoot() / ("data" + std::to_string(counter++));
}

// A data folder whose current show "fixture" holds logs 1.0 and 1.1, and a service for it.
struct Fixture {
    // Members are built in this order, so data exists before store and service, and service exists
    // before the constructor body reads its credential.
    std::filesystem::path data = FreshDataDirectory();
    std::shared_ptr<ShowRecordStore> store;
    ServiceFixture service;

    Fixture()
    {
        const auto folder = data / "shows" / "fixture";
        std::filesystem::create_directories(folder);
        // A separate store writes the record, marks it current and saves it; the store handed to
        // controllers is opened on the same folder only after that and after the log files are
        // written.
        ShowRecordStore writer(data);
        ShowRecord record;
        record.id = "fixture";
        record.directory = "shows/fixture";
        record.credential = service.credential();
        writer.Put(record);
        writer.SetCurrent("fixture");
        writer.Save();
        // The show's access data; the "access" row of
        // failedDownloadsReturnNothingAndKeepTheOldFile deletes this file so a fetch fails with
        // "Cannot read show access data: ".
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture", "keyMaterial1": ")" + std::string(64, '0')
                                                               + R"(", "keyMaterial2": ")" + std::string(32, '1') + "\"}");
        ServiceFixture::WriteBytes(folder / "Fixture-1.0.logdata", LogText(1, 0));
        ServiceFixture::WriteBytes(folder / "Fixture-1.1.logdata", LogText(1, 1));
        store = std::make_shared<ShowRecordStore>(data);
        service.UseAsDefault();
    }

    std::filesystem::path folder() const { return data / "shows" / "fixture"; }

    // Puts Fixture-X.Y.logdata on the service with the same bytes LogText writes locally, so
    // Share(1, 0) would match local 1.0. `modified` reaches the window's date column.
    void Share(int majorVersion, int minorVersion, int32_t modified = 0)
    {
        const std::string name = "Fixture-" + std::to_string(majorVersion) + "." + std::to_string(minorVersion) + ".logdata";
        service.AddLog({.majorVersion = majorVersion, .minorVersion = minorVersion, .fileName = name,
                        .bytes = LogText(majorVersion, minorVersion), .modified = modified});
    }

    // Every file of the data and service folders with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        // Keyed by full path over both folders, skipping any file named _journal.log, so two
        // snapshots compare equal only when the same files hold the same bytes.
        for (const auto& root : {data, service.folder()}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file() && entry.path().filename() != "_journal.log")
                    files[entry.path().string()] = ServiceFixture::ReadBytes(entry.path());
            }
        }
        return files;
    }
};

// Reads the rows in order, so comparisons check the order as well as the set.
QStringList Versions(vemo::qt::ChangelogListModel& model)
{
    QStringList versions;
    for (int row = 0; row < model.rowCount(); ++row)
        versions << model.versionText(row);
    return versions;
}

// The delegates of one list of the window, in row order.
std::vector<QQuickItem*> Rows(QObject* window, const QString& list)
{
    // The list is found by its object name, then its "listView" child. The content item also holds
    // items that are not delegates, so only children with a "version" property are kept, and they
    // are sorted by "index" because child order need not be row order.
    auto* view = qobject_cast<QQuickItem*>(vemo::testing::Child(vemo::testing::Child(window, list), "listView"));
    std::vector<QQuickItem*> rows;
    for (QQuickItem* item : view->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (item->property("version").isValid())
            rows.push_back(item);
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    return rows;
}

ChangelogManagerController::ServiceVersionFetch Fetch(const ChangelogManagerController& manager,
                                                     const std::string& version)
{
    // Goes through RequestFor and the static FetchServiceVersion. On failure, fileName is empty
    // and refusal holds the reason.
    return ChangelogManagerController::FetchServiceVersion(manager.RequestFor(version));
}

// Waits until the manager has every answer of the service.
void WaitForService(ChangelogManagerController& manager)
{
    // Returns at once when the manager is not asking the service, so the test does not wait out
    // the timeout for a signal.
    if (!manager.AskingService())
        return;
    QSignalSpy checked(&manager, &ChangelogManagerController::ServiceChecked);
    QVERIFY(checked.wait(kLoadedMachineWaitMs));
}

} // namespace

class TestChangelogManager : public QObject {
    Q_OBJECT

private:
    // One engine for the whole test object, shared by every test function.
    std::unique_ptr<QQmlEngine> engine_ = vemo::testing::MakeQmlEngine();

private slots:
    // Runs after each test function, so objects queued for deferred deletion are gone before the
    // next test builds its own.
    void cleanup() { vemo::testing::DeliverDeferredDeletes(); }

    void theDemoListsItsLocalAndSharedVersionsAndFetches2_0()
    {
        const auto data = FreshDataDirectory();
        const auto service = vemo::testing::TestRoot() / "demo_service";
        qputenv("VEMO_WEB_BASE", QByteArray::fromStdString("file://" + service.string()));
        qunsetenv("VEMO_NO_DEMO");
        QVERIFY(vemo::demo::InstallIfNoCurrentShow(data));
        qputenv("VEMO_NO_DEMO", "1");
        auto store = std::make_shared<ShowRecordStore>(data);
        ChangelogManagerController manager(engine_.get(), store, nullptr);
        manager.Show();
        WaitForService(manager);
        QCOMPARE(Versions(manager.localModel()), (QStringList{"1.0", "1.1"}));
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"1.0", "2.0"}));
        // Holds the fetch's stdout messages out of the test output.
        CapturedStream output(std::cout);
        QCOMPARE(Fetch(manager, "2.0").fileName, std::string("TheLanternKeeper-2.0.logdata"));
        QFile resource(":/vemo_demo/TheLanternKeeper-2.0.logdata");
        QVERIFY(resource.open(QIODevice::ReadOnly));
        // The fetched file must equal, byte for byte, the 2.0 log bundled as a resource.
        QCOMPARE(ServiceFixture::ReadBytes(store->CurrentShowFolder() / "TheLanternKeeper-2.0.logdata"),
                 resource.readAll().toStdString());
        // The local list shows 2.0 only after this refresh.
        manager.RefreshLocalAndNotify();
        QCOMPARE(Versions(manager.localModel()), (QStringList{"1.0", "1.1", "2.0"}));
    }

    // A slow service holds nothing up: Show() returns with the local rows listed and nothing of the
    // service's yet; its list and then each row's mark arrive as the service answers.
    void aSlowServiceFillsTheWindowAsItAnswers()
    {
        Fixture fixture;
        // The service's 1.0 ends in an extra newline, so it differs from local 1.0. Share(2, 0)
        // adds a version only the service holds.
        fixture.service.AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = "Fixture-1.0.logdata",
                                .bytes = LogText(1, 0) + "\n"});
        fixture.Share(2, 0);
        // Every answer is delayed by a second, and the service journals each request it answers.
        fixture.service.SetFaults(QJsonObject{{"journal", true}, {"latencyMs", 1000}});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        // How many requests the service had answered when each model signal came.
        std::vector<std::size_t> answeredAtServerRows;
        std::vector<std::size_t> answeredAtMarks;
        connect(&manager.serverModel(), &QAbstractItemModel::modelReset, this,
                [&] { answeredAtServerRows.push_back(fixture.service.JournalLines().size()); });
        connect(&manager.localModel(), &QAbstractItemModel::dataChanged, this,
                [&] { answeredAtMarks.push_back(fixture.service.JournalLines().size()); });
        QSignalSpy checked(&manager, &ChangelogManagerController::ServiceChecked);

        manager.Show();
        // Show() has returned before the service answered anything.
        QVERIFY(fixture.service.JournalLines().empty());
        QCOMPARE(Versions(manager.localModel()), (QStringList{"1.0", "1.1"}));
        QCOMPARE(manager.serverModel().rowCount(), 0);
        QCOMPARE(manager.localModel().detail(0), QString());
        QCOMPARE(manager.QmlObject()->property("waitingFor").toString(), QString("Asking the service for its logs..."));

        QVERIFY(checked.wait(kLoadedMachineWaitMs));
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"1.0", "2.0"}));
        QCOMPARE(manager.localModel().detail(0), QString("Differs from the service's 1.0"));
        // 1.1 was saved on this computer's 1.0, which is not the company's.
        QCOMPARE(manager.localModel().detail(1), QString("Differs from the service's 1.0"));
        QCOMPARE(manager.QmlObject()->property("waitingFor").toString(), QString());
        // The list came with the first answer, the marks with the link of 1.0, the one version both
        // hold: the list is asked once per opening.
        QVERIFY(!answeredAtServerRows.empty());
        // The server list arrived with the first answer. The marks arrived once, after the second
        // answer (the 1.0 link).
        QCOMPARE(answeredAtServerRows.front(), std::size_t(1));
        QCOMPARE(answeredAtMarks, std::vector<std::size_t>{2});
        const std::vector<std::string> journal = fixture.service.JournalLines();
        QCOMPARE(journal.size(), std::size_t(2));
        QVERIFY(journal.at(0).rfind("GetAvailableLogs ", 0) == 0);
        QVERIFY(journal.at(1).rfind("GetChangelogLinkByVersion 1.0 ", 0) == 0);
    }

    // Many local versions cost one list and one link per whole version both hold, whatever the number
    // of versions saved on them; a row's mark comes with the answer that settles it: the versions the
    // service lacks with the list, another arrangement with its version's link.
    void manyVersionsAreMarkedAsTheServiceAnswers()
    {
        Fixture fixture;
        // Adds 1.2 to 1.39 (38 files). With 1.0 and 1.1 from the fixture and the three below, that
        // makes 40 + 3 = 43 local rows.
        for (int minor = 2; minor < 40; ++minor)
            ServiceFixture::WriteBytes(fixture.folder() / ("Fixture-1." + std::to_string(minor) + ".logdata"),
                                       LogText(1, minor));
        for (const auto& [major, minor] : {std::pair{2, 0}, {3, 0}, {3, 1}})
            ServiceFixture::WriteBytes(fixture.folder() / ("Fixture-" + std::to_string(major) + "." +
                                                           std::to_string(minor) + ".logdata"),
                                       LogText(major, minor));
        // Service 1.0 matches local bytes and 2.0 differs. 4.0 exists only there, and 3.0 and 3.1
        // exist only locally.
        fixture.service.AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = "Fixture-1.0.logdata",
                                .bytes = LogText(1, 0)});
        fixture.service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Fixture-2.0.logdata",
                                .bytes = LogText(2, 0) + "\n"});
        fixture.Share(4, 0);
        fixture.service.SetFaults(QJsonObject{{"journal", true}, {"latencyMs", 300}});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        // The marked rows, "version: mark", and how many requests the service had answered, at each
        // change of the marks.
        std::vector<std::pair<std::size_t, QStringList>> marks;
        connect(&manager.localModel(), &QAbstractItemModel::dataChanged, this, [&] {
            QStringList marked;
            for (int row = 0; row < manager.localModel().rowCount(); ++row) {
                if (!manager.localModel().detail(row).isEmpty())
                    marked << manager.localModel().versionText(row) + ": " + manager.localModel().detail(row);
            }
            marks.emplace_back(fixture.service.JournalLines().size(), marked);
        });
        QSignalSpy checked(&manager, &ChangelogManagerController::ServiceChecked);

        manager.Show();
        QCOMPARE(manager.localModel().rowCount(), 43);
        QVERIFY(checked.wait(kLoadedMachineWaitMs));

        const QStringList lacking{"3.0: Not on the service", "3.1: Not on the service"};
        // First change, after the list (1 answer): 3.0 and 3.1 are lacking. The 1.0 link (answer
        // 2) changes no mark, because every 1.x row stands on a matching 1.0. The 2.0 link (answer
        // 3) adds the clash.
        const std::vector<std::pair<std::size_t, QStringList>> expected{
            {1, lacking}, {3, QStringList{"2.0: Differs from the service's 2.0"} + lacking}};
        QCOMPARE(marks, expected);
        const std::vector<std::string> journal = fixture.service.JournalLines();
        QCOMPARE(journal.size(), std::size_t(3));
        QVERIFY(journal.at(0).rfind("GetAvailableLogs ", 0) == 0);
        QVERIFY(journal.at(1).rfind("GetChangelogLinkByVersion 1.0 ", 0) == 0);
        QVERIFY(journal.at(2).rfind("GetChangelogLinkByVersion 2.0 ", 0) == 0);
    }

    void theServerListIsSortedAndUnique()
    {
        Fixture fixture;
        // Shared out of order, plus a second 2.0 under another file name. The list must come back
        // ordered with 2.0 once. RefreshServer asks without opening the window.
        fixture.Share(3, 0);
        fixture.Share(1, 0);
        fixture.Share(2, 0);
        fixture.service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Again-2.0.logdata", .bytes = LogText(2, 0)});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        manager.RefreshServer();
        WaitForService(manager);
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"1.0", "2.0", "3.0"}));
    }

    void failedListingsLeaveTheServerListEmpty_data()
    {
        // Each row gives the status the listing fails with and the exact stdout expected. For 500,
        // only the prefix is printed, with no code and no newline.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("unauthorized") << 401 << "Networking Issue: API_UNAUTHORIZED\n";
        QTest::newRow("bad request") << 400 << "Networking Issue: API_BAD_REQUEST\n";
        QTest::newRow("server error") << 500 << "Networking Issue: ";
    }
    void failedListingsLeaveTheServerListEmpty()
    {
        QFETCH(int, status);
        QFETCH(QString, output);
        Fixture fixture;
        fixture.Share(2, 0);
        fixture.service.SetFaults(QJsonObject{{"GetAvailableLogs", QJsonObject{{"status", status}}}});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        CapturedStream captured(std::cout);
        manager.Show();
        WaitForService(manager);
        QCOMPARE(QString::fromStdString(captured.text()), output);
        QCOMPARE(manager.serverModel().rowCount(), 0);
        QCOMPARE(Versions(manager.localModel()), (QStringList{"1.0", "1.1"}));
    }

    void aFailingLocalListStillAsksTheServer()
    {
        Fixture fixture;
        fixture.Share(2, 0);
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        // The folder is removed after construction, so only the listing in Show() fails. The
        // service is still asked and the window still opens.
        std::filesystem::remove_all(fixture.folder());
        CapturedStream errors(std::cerr);
        manager.Show();
        WaitForService(manager);
        QVERIFY(errors.text().rfind("Event log manager: ", 0) == 0);
        QCOMPARE(Versions(manager.serverModel()), QStringList{"2.0"});
        QVERIFY(manager.QmlObject()->property("visible").toBool());
    }

    void aFolderWithOnlyACorruptLogKeepsTheModelContract()
    {
        Fixture fixture;
        std::filesystem::remove(fixture.folder() / "Fixture-1.0.logdata");
        ServiceFixture::WriteBytes(fixture.folder() / "Fixture-1.1.logdata", "{ corrupt");
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        // Checks the model's consistency throughout the refresh. Only a corrupt 1.1 remains, so
        // the result is no rows and no dataChanged.
        QAbstractItemModelTester tester(&manager.localModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&manager.localModel(), &QAbstractItemModel::dataChanged);
        CapturedStream errors(std::cerr);
        manager.RefreshLocalAndNotify();
        QCOMPARE(manager.localModel().rowCount(), 0);
        QCOMPARE(changed.count(), 0);
    }

    void choosingARowReportsIt()
    {
        Fixture fixture;
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        QSignalSpy local(&manager, &ChangelogManagerController::ChangelogLocalSelected);
        QSignalSpy server(&manager, &ChangelogManagerController::ChangelogServerSelected);
        CapturedStream output(std::cout);
        // Called directly. Each call prints its index and emits the matching selection signal with
        // it.
        manager.LoadSelectedLocal_(2);
        manager.LoadSelectedServer_(1);
        QCOMPARE(output.text(), std::string("LoadSelectedLocal_(), index = 2\nLoadSelectedServer_(), index = 1\n"));
        QCOMPARE(local.takeFirst().at(0).toInt(), 2);
        QCOMPARE(server.takeFirst().at(0).toInt(), 1);
    }

    void aVersionWithoutALinkStoresNothing()
    {
        Fixture fixture;
        fixture.Share(2, 0);
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        const auto before = fixture.Snapshot();
        // 4.0 is not on the service, so the fetch stops at the link with keptLocal false, and
        // neither folder changes.
        const auto fetched = Fetch(manager, "4.0");
        QCOMPARE(fetched.fileName, std::string());
        QCOMPARE(fetched.refusal.reason, std::string("the service gave no link to it: Version 4.0 is not on the server"));
        QVERIFY(!fetched.refusal.keptLocal);
        QCOMPARE(fixture.Snapshot(), before);
    }

    void failedDownloadsReturnNothingAndKeepTheOldFile_data()
    {
        // Four ways a fetch of 2.0 fails: a checksum text the bytes do not match, the service's
        // copy deleted, a scripted Download fault, and the show's access data removed. Each must
        // leave the existing "old 2.0" file as it was and no ".part" file behind.
        QTest::addColumn<QString>("failure");
        QTest::newRow("checksum mismatch") << "mismatch";
        QTest::newRow("missing source") << "missing";
        QTest::newRow("scripted failure") << "scripted";
        QTest::newRow("no access data") << "access";
    }
    void failedDownloadsReturnNothingAndKeepTheOldFile()
    {
        QFETCH(QString, failure);
        Fixture fixture;
        const std::string name = "Fixture-2.0.logdata";
        fixture.service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = name, .bytes = LogText(2, 0),
                                .text = failure == "mismatch" ? std::string(64, 'f') : std::optional<std::string>()});
        ServiceFixture::WriteBytes(fixture.folder() / name, "old 2.0");
        if (failure == "missing")
            std::filesystem::remove(fixture.service.showFolder() / "logs" / name);
        else if (failure == "scripted")
            fixture.service.SetFaults(QJsonObject{{"Download", QJsonObject{{"fail", true}}}});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        // Removed after the manager is built, so only the fetch lacks the access data.
        if (failure == "access")
            std::filesystem::remove(fixture.folder() / "show.record");
        CapturedStream output(std::cout);
        const auto fetched = Fetch(manager, "2.0");
        QCOMPARE(fetched.fileName, std::string());
        QCOMPARE(ServiceFixture::ReadBytes(fixture.folder() / name), std::string("old 2.0"));
        QVERIFY(!std::filesystem::exists(fixture.folder() / (name + ".part")));
        if (failure == "access")
            QVERIFY(fetched.refusal.reason.rfind("Cannot read show access data: ", 0) == 0);
    }

    void hostileServiceNamesAreRejected_data()
    {
        // File names the service could hand back for 2.0. Each must be refused before any
        // download.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("absolute") << QByteArray("/tmp/canary-2.0.logdata");
        QTest::newRow("climbs") << QByteArray("../canary/x-2.0.logdata");
        QTest::newRow("climbs to data") << QByteArray("../../x-2.0.logdata");
        QTest::newRow("other version") << QByteArray("Fixture-1.0.logdata");
        QTest::newRow("not a log") << QByteArray("Fixture-2.0.txt");
        QTest::newRow("newline") << QByteArray("a\nb-2.0.logdata");
        QTest::newRow("hidden") << QByteArray(".x-2.0.logdata");
    }
    void hostileServiceNamesAreRejected()
    {
        QFETCH(QByteArray, name);
        Fixture fixture;
        // uncheckedNames has the service hand the name out as given, and stored = false keeps it
        // from storing the log under that name. A real x-2.0.logdata is placed in the service's
        // logs folder, where the climbing names end.
        fixture.service.SetFaults(QJsonObject{{"uncheckedNames", true}, {"journal", true}});
        fixture.service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = name.toStdString(),
                                .bytes = LogText(2, 0), .stored = false});
        ServiceFixture::WriteBytes(fixture.service.showFolder() / "logs" / "x-2.0.logdata", LogText(2, 0));
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        const auto before = fixture.Snapshot();
        CapturedStream output(std::cout);
        CapturedStream errors(std::cerr);
        QCOMPARE(Fetch(manager, "2.0").fileName, std::string());
        // stderr carries the name in escaped form. The journal must hold no Download request, and
        // neither folder may change.
        QCOMPARE(errors.text(), "Rejected unsafe file name from the web service: "
                                    + vemo::networking::EscapeFileName(name.toStdString()) + "\n");
        QCOMPARE(fixture.Snapshot(), before);
        for (const std::string& line : fixture.service.JournalLines())
            QVERIFY2(line.rfind("Download ", 0) != 0, line.c_str());
    }

    void destroyingTheManagerClosesTheWindowQuietly()
    {
        Fixture fixture;
        auto manager = std::make_unique<ChangelogManagerController>(engine_.get(), fixture.store, nullptr);
        manager->Show();
        auto* window = qobject_cast<QQuickWindow*>(manager->QmlObject());
        QVERIFY(vemo::testing::Settle(window));
        // Tracks whether the window still exists after the manager is destroyed; it may be deleted
        // or only hidden.
        QPointer<QQuickWindow> guard(window);
        QSignalSpy closing(manager.get(), &ChangelogManagerController::Closing);
        manager.reset();
        QVERIFY(!guard || !guard->isVisible());
        // Destruction closes the window without emitting Closing.
        QCOMPARE(closing.count(), 0);
    }

    void closingTheWindowReportsClosing()
    {
        Fixture fixture;
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        manager.Show();
        auto* window = qobject_cast<QQuickWindow*>(manager.QmlObject());
        QVERIFY(vemo::testing::Settle(window));
        QSignalSpy closing(&manager, &ChangelogManagerController::Closing);
        window->close();
        // Checked with no wait: Closing is emitted during close().
        QCOMPARE(closing.count(), 1);
    }

    // The window is kept between openings: an opening shows its own local rows at once and nothing of
    // the last one (server rows, marks, selection) while the service has yet to answer, and the same
    // window then fills with the new answers.
    // The window's first frame, which the window's thread waits for, holds the background alone;
    // the lists and the button come in the frames after it.
    void theFirstFrameHoldsOnlyTheBackground()
    {
        Fixture fixture;
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        auto* window = qobject_cast<QQuickWindow*>(manager.QmlObject());
        QVERIFY(window != nullptr);
        auto* content = window->findChild<QQuickItem*>("mainItem");
        QVERIFY(content != nullptr);
        // Set only by the first swapped frame, recording whether the content was already in the
        // scene.
        std::optional<bool> contentInFirstFrame;
        // The offscreen tests draw on the window's thread.
        connect(window, &QQuickWindow::frameSwapped, this, [&] {
            if (!contentInFirstFrame)
                contentInFirstFrame = content->parentItem() != nullptr;
        });
        manager.Show();
        QTRY_VERIFY_WITH_TIMEOUT(contentInFirstFrame.has_value(), kLoadedMachineWaitMs);
        // The first frame was drawn with the content not yet parented.
        QVERIFY(!*contentInFirstFrame);
        QTRY_COMPARE_WITH_TIMEOUT(content->parentItem(), window->contentItem(), kLoadedMachineWaitMs);
        QVERIFY(content->isVisible());
        QVERIFY(vemo::testing::Settle(window));
        // Once settled, the content is 30 smaller in width and in height than the window's content
        // item.
        QCOMPARE(content->size(), window->contentItem()->size() - QSizeF(30, 30));
        // Lets the pending service answer arrive before the test ends.
        WaitForService(manager);
    }

    void aReopenedManagerShowsNothingOfTheLastOpening()
    {
        Fixture fixture;
        fixture.service.AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = "Fixture-1.0.logdata",
                                .bytes = LogText(1, 0) + "\n"});
        fixture.Share(2, 0);
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        manager.Show();
        WaitForService(manager);
        auto* window = qobject_cast<QQuickWindow*>(manager.QmlObject());
        QVERIFY(vemo::testing::Settle(window));
        QCOMPARE(manager.localModel().detail(0), QString("Differs from the service's 1.0"));
        QObject* localList = vemo::testing::Child(window, "localList");
        QObject* serverList = vemo::testing::Child(window, "serverList");
        // Selects row 1 in both lists before closing, so the reopening can be checked for a
        // cleared selection.
        localList->setProperty("index", 1);
        serverList->setProperty("index", 1);
        window->close();
        QVERIFY(!window->isVisible());

        // Between openings, local 1.1 goes and 3.0 comes. The new answers are delayed by a second,
        // so the state right after Show() shows nothing of the service.
        std::filesystem::remove(fixture.folder() / "Fixture-1.1.logdata");
        ServiceFixture::WriteBytes(fixture.folder() / "Fixture-3.0.logdata", LogText(3, 0));
        fixture.service.SetFaults(QJsonObject{{"latencyMs", 1000}});
        QSignalSpy checked(&manager, &ChangelogManagerController::ServiceChecked);
        manager.Show();
        QCOMPARE(manager.QmlObject(), static_cast<QObject*>(window));
        QVERIFY(window->isVisible());
        QCOMPARE(Versions(manager.localModel()), (QStringList{"1.0", "3.0"}));
        QCOMPARE(manager.localModel().detail(0), QString());
        QCOMPARE(manager.serverModel().rowCount(), 0);
        QCOMPARE(localList->property("index").toInt(), -1);
        QCOMPARE(serverList->property("index").toInt(), -1);
        // With both selections reset to -1, the load button starts disabled.
        QVERIFY(!window->findChild<QQuickItem*>("loadButton")->isEnabled());

        QVERIFY(checked.wait(kLoadedMachineWaitMs));
        QCOMPARE(checked.count(), 1);
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"1.0", "2.0"}));
        QCOMPARE(manager.localModel().detail(0), QString("Differs from the service's 1.0"));
        // 3.0 exists only locally. Only one ServiceChecked came for this opening.
        QCOMPARE(manager.localModel().detail(1), QString("Not on the service"));
    }

    // Closed and opened again while the service still answers the last opening: only the new
    // opening's answers fill the window, once.
    void reopeningWhileTheServiceAnswersTakesOnlyTheNewAnswers()
    {
        Fixture fixture;
        fixture.Share(2, 0);
        // The half-second delay lets the window be closed and reopened before the first opening's
        // answers arrive. Two openings then yield one ServiceListed.
        fixture.service.SetFaults(QJsonObject{{"latencyMs", 500}});
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        QSignalSpy listed(&manager, &ChangelogManagerController::ServiceListed);
        QSignalSpy checked(&manager, &ChangelogManagerController::ServiceChecked);
        manager.Show();
        qobject_cast<QQuickWindow*>(manager.QmlObject())->close();
        manager.Show();
        QVERIFY(checked.wait(kLoadedMachineWaitMs));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"2.0"}));
        // A later opening's answer comes after any the first opening could still send.
        manager.Show();
        QVERIFY(checked.wait(kLoadedMachineWaitMs));
        QCOMPARE(listed.count(), 2);
        QCOMPARE(checked.count(), 2);
        QCOMPARE(Versions(manager.serverModel()), (QStringList{"2.0"}));
    }

    void theWindowShowsTheSortedServerListAndSendsTheChosenRow()
    {
        Fixture fixture;
        // Shared out of order with modified times of 300, 100 and 200, so the window must sort
        // them. Row 0 is 1.0, whose 100 seconds after the epoch shows as "Jan 01 1970 12:01 AM".
        fixture.Share(3, 0, 300);
        fixture.Share(1, 0, 100);
        fixture.Share(2, 0, 200);
        ChangelogManagerController manager(engine_.get(), fixture.store, nullptr);
        manager.Show();
        WaitForService(manager);
        auto* window = qobject_cast<QQuickWindow*>(manager.QmlObject());
        QVERIFY(vemo::testing::Settle(window));
        const auto rows = Rows(window, "serverList");
        QCOMPARE(rows.size(), std::size_t(3));
        for (std::size_t row = 0; row < rows.size(); ++row)
            QCOMPARE(rows[row]->property("version").toString(), manager.serverModel().versionText(int(row)));
        QCOMPARE(rows[0]->property("modified").toString(), QString("Jan 01 1970 12:01 AM"));
        QSignalSpy server(&manager, &ChangelogManagerController::ChangelogServerSelected);
        const QPointF first = rows[0]->mapToScene(QPointF(rows[0]->width() / 2, rows[0]->height() / 2));
        // Clicking the first row's centre selects it and enables the load button. Clicking the
        // button then emits ChangelogServerSelected once with row 0.
        QTest::mouseClick(window, Qt::LeftButton, {}, first.toPoint());
        auto* button = qobject_cast<QQuickItem*>(vemo::testing::Child(window, "loadButton"));
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kLoadedMachineWaitMs);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        CapturedStream output(std::cout);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(server.count(), 1);
        QCOMPARE(server.takeFirst().at(0).toInt(), 0);
    }
};

// Builds the application and runs each private slot in order, with cleanup after each.
QTEST_MAIN(TestChangelogManager)
#include "test_changelog_manager.moc"
