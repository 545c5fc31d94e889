// The program's start-up through its real launcher, in this process: the engine is set up as the
// application object sets up its own, on a fresh data folder with the demo show installed by the
// launcher, and the windows are driven through their signals.
#include "launcher_rig.h"

#include "shows/off_window_work.h"

#include <vemo_test/posted_events.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <vemo_networking_http/types.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QUdpSocket>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using vemo::qt::Launcher;
using vemo::testing::kCredential;
using vemo::testing::kMainTitle;
using vemo::testing::kShowId;
using vemo::testing::ServiceFixture;
using vemo::testing::VisibleWindow;
using vemo::testing::WindowsTitled;

namespace {

const QString kDownloadTitle = "Downloading Show";
// A change log whose format this program cannot read.
const char* const kNewerLog = R"({"format": "3.0"})";
const char* const kNewerLogName = "TheLanternKeeper-3.0.logdata";

const QString kFailureTitle = "Show Could Not Be Opened";

// The visible report window of the show manager (it has no title); null when none shows.
QQuickView* ShownReport()
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        if (view != nullptr && view->isVisible() && view->rootObject() != nullptr)
            return view;
    }
    return nullptr;
}

// The bytes of every file below `folder`, by path.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = ServiceFixture::ReadBytes(entry.path());
    }
    return files;
}

// The demo's event log 2.0 as its web service hands it out.
qint64 DemoLogSize()
{
    return QFile(":/vemo_demo/TheLanternKeeper-2.0.logdata").size();
}

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<vemo::testing::LauncherRig> rig;

    std::filesystem::path ShowFolder() const { return rig->ShowFolder(); }
    void Start() { rig->Start(); }
    void Stop() { rig->Stop(); }

    // Lets the start's work off the window's thread end and its answers arrive: the check of the
    // show's logs against the service says its notice by then.
    static bool StartSettled()
    {
        vemo::qt::WaitForOffWindowWork();
        return vemo::testing::PostedEventsArrived();
    }

    // A service that offers the demo's log 2.0 as a show file and lists no event log: a fresh start
    // downloads 2.0, and its logs are then ones the company lacks.
    static std::unique_ptr<ServiceFixture> ServiceOfferingLog2(bool stored)
    {
        QFile demoLog(":/vemo_demo/TheLanternKeeper-2.0.logdata");
        if (!demoLog.open(QIODevice::ReadOnly))
            return nullptr;
        auto service = std::make_unique<ServiceFixture>(kShowId, kCredential);
        service->AddFile({.type = "LOG",
                          .name = "TheLanternKeeper-2.0.logdata",
                          .bytes = demoLog.readAll().toStdString(),
                          .majorVersion = 2,
                          .minorVersion = 0,
                          .stored = stored});
        return service;
    }

    // The exit code of an event loop run in which `window` is closed as a user would.
    static int ExitCodeAfterClosing(QQuickWindow* window)
    {
        return vemo::testing::RunLoopUntilExit([window] { window->close(); }, 10000);
    }

    // The download window once it shows a status that contains `text`; null when it never does.
    static QQuickWindow* DownloadWindowAt(const QString& text)
    {
        const auto shows = [&text] {
            QQuickWindow* window = VisibleWindow(kDownloadTitle);
            return window != nullptr && window->property("downloadStatus").toString().contains(text);
        };
        return QTest::qWaitFor(shows, 20000) ? VisibleWindow(kDownloadTitle) : nullptr;
    }

    // Lets whatever is still queued arrive, then checks that `mainWindow` is the only main window.
    static void ExpectOnlyMainWindow(const QPointer<QQuickWindow>& mainWindow)
    {
        QVERIFY(vemo::testing::PostedEventsArrived());
        QVERIFY(!mainWindow.isNull());
        QCOMPARE(WindowsTitled(kMainTitle), 1);
    }

private slots:
    void initTestCase()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        qunsetenv("VEMO_WEB_BASE");
        qunsetenv("VEMO_WEB_THROTTLE_BPS");
        rig = std::make_unique<vemo::testing::LauncherRig>();
    }

    void cleanup()
    {
        rig.reset();
    }

    void updateMessageNamesWhatIsFetched_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("message");
        QTest::newRow("log and files") << QStringList{"SHOW", "LOG", "ART"}
                                       << "The event log has been updated to version 3.1 and the show files have "
                                          "been repaired or updated to the latest version.";
        QTest::newRow("log only") << QStringList{"LOG"} << "The event log has been updated to version 3.1.";
        QTest::newRow("files only") << QStringList{"SHOW", "log"}
                                    << "The show files have been repaired or updated to the latest version.";
        QTest::newRow("nothing") << QStringList{} << QString();
    }

    void updateMessageNamesWhatIsFetched()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, message);
        vemo::networking::DownloadPlan plan;
        for (const QString& type : types) {
            vemo::networking::DownloadPlanEntry entry;
            entry.type = type.toStdString();
            entry.majorVersion = 3;
            entry.minorVersion = 1;
            plan.entries.push_back(entry);
        }
        QCOMPARE(Launcher::BuildUpdateMessage(plan), message);
    }

    // The clock the launcher hands to its download window: a step of the wall clock would stop or
    // flood the reports, so it is the steady clock, counted from boot rather than from 1970.
    void theDownloadClockIsTheSteadyClock()
    {
        using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
        const auto ticks = [](auto now) { return std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count(); };
        const int64_t steady = ticks(std::chrono::steady_clock::now());
        const int64_t reading = Launcher::DownloadClock()();
        const int64_t wall = ticks(std::chrono::system_clock::now());
        constexpr int64_t second = 10'000'000;
        QVERIFY2(std::llabs(reading - steady) < second, QByteArray::number(qint64(reading - steady)));
        QVERIFY2(std::llabs(reading - wall) > 24 * 3600 * second, QByteArray::number(qint64(reading - wall)));
    }

    void firstStartDownloadsSecondStartOpensAtOnceCloseEndsTheRun()
    {
        qputenv("VEMO_WEB_THROTTLE_BPS", QByteArray::number(DemoLogSize()));
        Start();
        QVERIFY(VisibleWindow(kMainTitle) == nullptr);
        QTRY_VERIFY(VisibleWindow(kDownloadTitle) != nullptr);
        // The log takes a second at this throttle: the window hears of its progress more than once.
        const QSignalSpy totals(VisibleWindow(kDownloadTitle), SIGNAL(totalProgressChanged(double,double)));
        QVERIFY(VisibleWindow(kMainTitle) == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow(kMainTitle) != nullptr, 20000);
        QVERIFY2(totals.count() > 1, QByteArray::number(totals.count()));
        QTRY_VERIFY(VisibleWindow("Files Were Updated") != nullptr);
        QCOMPARE(VisibleWindow("Files Were Updated")->property("text").toString(),
                 "The event log has been updated to version 2.0.");
        QVERIFY(VisibleWindow(kDownloadTitle) == nullptr);
        QVERIFY(std::filesystem::is_regular_file(ShowFolder() / "TheLanternKeeper-2.0.logdata"));
        Stop();

        Start();
        QVERIFY(VisibleWindow(kMainTitle) != nullptr);
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled(kDownloadTitle), 0);
        QVERIFY(VisibleWindow("Files Were Updated") == nullptr);

        QCOMPARE(ExitCodeAfterClosing(VisibleWindow(kMainTitle)), 0);
    }

    void failingFileListOpensTheMainWindowAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder that cannot exist") << "missing" << "Getting file list failed: Web service folder not found: ";
        QTest::newRow("not a file address") << "http://localhost/"
                                            << "Getting file list failed: This build reaches the web service only "
                                               "through file:// addresses\n";
        QTest::newRow("service refuses") << "" << "Getting file list failed: Service unavailable\n";
    }

    void failingFileListOpensTheMainWindowAtOnce()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        ServiceFixture service(kShowId, kCredential);
        service.SetFaults(QJsonObject{{"GetAllShowFiles", QJsonObject{{"status", 503}, {"message", "Service unavailable"}}}});
        if (address.isEmpty()) {
            service.UseAsDefault();
        } else if (address == "missing") {
            // Below a regular file, so that not even the demo's service can be put there.
            ServiceFixture::WriteBytes(rig->dataHome / "file", "");
            qputenv("VEMO_WEB_BASE", QByteArray::fromStdString("file://" + (rig->dataHome / "file" / "service").string()));
        } else {
            qputenv("VEMO_WEB_BASE", address.toUtf8());
        }
        vemo::testing::CapturedStream errors(std::cerr);
        Start();
        QVERIFY(VisibleWindow(kMainTitle) != nullptr);
        QVERIFY2(QString::fromStdString(errors.text()).contains(message), errors.text().c_str());
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled(kDownloadTitle), 0);
    }

    void newerEventLogFormatIsReported_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("found at start") << false;
        QTest::newRow("after a download") << true;
    }

    void newerEventLogFormatIsReported()
    {
        QFETCH(bool, downloaded);
        ServiceFixture service(kShowId, kCredential);
        service.AddFile({.type = "LOG", .name = kNewerLogName, .bytes = kNewerLog, .majorVersion = 3, .minorVersion = 0});
        service.UseAsDefault();
        if (!downloaded) {
            std::filesystem::create_directories(ShowFolder());
            ServiceFixture::WriteBytes(ShowFolder() / kNewerLogName, kNewerLog);
        }
        Start();
        if (downloaded)
            QTRY_VERIFY(VisibleWindow(kDownloadTitle) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow("Loading Edits Failed") != nullptr, 20000);
        QCOMPARE(VisibleWindow("Loading Edits Failed")->property("text").toString(),
                 QString("Loading show edits failed with the following error: The change log %1 uses format 3.0; "
                         "this program reads format 2. \n\nBecause the error is related to log versioning, you may "
                         "be able to fix this issue by downloading the latest version of the application from the "
                         "VEMO website.")
                     .arg(kNewerLogName));
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled(kMainTitle), 0);
    }

    // A dialog raised while the main window is built is not lost to the update notice: the notice
    // waits until it is closed.
    void theUpdateNoticeWaitsForADialogOfTheMainWindow()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::Any, 0));
        rig->UseOscListenPort(holder.localPort());
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow(kMainTitle) != nullptr, 20000);
        QTRY_VERIFY(VisibleWindow("OSC Server Error") != nullptr);
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled("Files Were Updated"), 0);
        VisibleWindow("OSC Server Error")->close();
        QTRY_VERIFY(VisibleWindow("Files Were Updated") != nullptr);
        QCOMPARE(VisibleWindow("Files Were Updated")->property("text").toString(),
                 "The event log has been updated to version 2.0.");
        QVERIFY(VisibleWindow("OSC Server Error") == nullptr);
    }

    // A newest event log that does not load gives way to the one before it: the show opens and
    // says which file it skipped and why; that file is left as it is, and a save takes the version
    // after it.
    void aCorruptNewestLogGivesWayToTheOneBefore()
    {
        QVERIFY(rig->StartAndSettle() != nullptr);
        Stop();
        const auto corrupt = ShowFolder() / "TheLanternKeeper-2.1.logdata";
        const std::string corruptBytes = R"({"format": "2.0", "songs": 7})";
        ServiceFixture::WriteBytes(corrupt, corruptBytes);
        // No service offers that version, nor replaces it.
        qputenv("VEMO_WEB_BASE", "http://localhost/");
        Start();
        QQuickWindow* mainWindow = VisibleWindow(kMainTitle);
        QVERIFY(mainWindow != nullptr);
        QQuickView* report = ShownReport();
        QVERIFY(report != nullptr);
        QCOMPARE(report->rootObject()->property("text").toString(),
                 "The change log TheLanternKeeper-2.1.logdata could not be\nloaded and was skipped: Change log\n"
                 "TheLanternKeeper-2.1.logdata is malformed: member \"version\"\nis missing");
        report->close();

        QVERIFY(QMetaObject::invokeMethod(vemo::testing::Child(mainWindow, "editPanel"), "markerSelected",
                                          Q_ARG(int, 0)));
        QObject* editBar = vemo::testing::Child(mainWindow, "editBar");
        QVERIFY(QMetaObject::invokeMethod(editBar, "deleteButton"));
        QVERIFY(vemo::testing::SaveOffered(mainWindow));
        QVERIFY(QMetaObject::invokeMethod(editBar, "saveButton"));
        QTRY_VERIFY(std::filesystem::is_regular_file(ShowFolder() / "TheLanternKeeper-2.2.logdata"));
        QCOMPARE(ServiceFixture::ReadBytes(corrupt), corruptBytes);
    }

    // A show that cannot be opened is written to the crash log and reported in a dialog of its own,
    // whose close ends the run with exit code 1; nothing else in the data folder changes.
    void aShowThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("found at start") << false;
        QTest::newRow("after a download") << true;
    }

    void aShowThatCannotBeOpenedIsReported()
    {
        QFETCH(bool, downloaded);
        const std::string garbage = R"({"songs": [)";
        std::map<std::string, std::string> before;
        if (downloaded) {
            qputenv("VEMO_WEB_THROTTLE_BPS", QByteArray::number(DemoLogSize()));
            Start();
            QVERIFY(DownloadWindowAt("(1/1)") != nullptr);
            ServiceFixture::WriteBytes(ShowFolder() / "show.json", garbage);
        } else {
            QVERIFY(rig->StartAndSettle() != nullptr);
            Stop();
            ServiceFixture::WriteBytes(ShowFolder() / "show.json", garbage);
            qputenv("VEMO_WEB_BASE", "http://localhost/");
            before = FilesUnder(rig->dataHome);
            Start();
        }
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow(kFailureTitle) != nullptr, 20000);
        const QString text = vemo::testing::TextOf(kFailureTitle);
        QVERIFY2(text.startsWith("Show description is not valid JSON: "), qPrintable(text));
        QVERIFY2(QString::fromStdString(rig->CrashLog()).endsWith("\tException: " + text + "\n\n"),
                 rig->CrashLog().c_str());
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled(kMainTitle), 0);
        QCOMPARE(ExitCodeAfterClosing(VisibleWindow(kFailureTitle)), 1);
        if (!downloaded) {
            auto after = FilesUnder(rig->dataHome);
            QVERIFY(after.erase((rig->dataHome / "tolbrin" / "vemo_tn_error_log.txt").string()) == 1);
            QVERIFY(after == before);
        }
    }

    void cancelledDownloadOpensTheMainWindowWithoutNotice()
    {
        qputenv("VEMO_WEB_THROTTLE_BPS", "300");
        Start();
        QQuickWindow* download = DownloadWindowAt("(1/1)");
        QVERIFY(download != nullptr);
        QMetaObject::invokeMethod(download, "cancel");
        QTRY_VERIFY(VisibleWindow(kMainTitle) != nullptr);
        QVERIFY(vemo::testing::PostedEventsArrived());
        QCOMPARE(WindowsTitled("Files Were Updated"), 0);
        QCOMPARE(WindowsTitled("Download Failed"), 0);
        QVERIFY(!std::filesystem::exists(ShowFolder() / "TheLanternKeeper-2.0.logdata.part"));
    }

    // A file the start-up download could not bring is named before the show opens, with the log
    // the show opens with; what did arrive is kept.
    void aFailedDownloadIsSaidBeforeTheShowOpens_data()
    {
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("logArrives");
        // What the show folder holds at the log's name before the start: "" nothing.
        QTest::addColumn<QByteArray>("atLogsName");
        const auto failing = [](const char* name) { return QJsonObject{{"failFiles", QJsonArray{name}}}; };
        QTest::newRow("log cut short") << failing("TheLanternKeeper-2.0.logdata") << true
                                       << "Log 2.0 could not be downloaded: the transfer broke off. The show opens "
                                          "with log 1.1." << false << QByteArray();
        QTest::newRow("log refused") << QJsonObject() << false
                                     << "Log 2.0 could not be downloaded: the file is not on the server. The show "
                                        "opens with log 1.1." << false << QByteArray();
        QTest::newRow("show file cut short")
            << failing("cue-sheet.pdf") << true
            << "The show file cue-sheet.pdf could not be downloaded: the transfer broke off." << true << QByteArray();
        // A file that is no log at the log's name is kept; the sentence gives the route that replaces it.
        QTest::newRow("a corrupt file at the log's name")
            << QJsonObject() << true
            << "Log 2.0 could not be downloaded: the show folder already holds a file of that name, which was kept. "
               "The show opens with log 1.1. To use the service's 2.0 in place of this computer's "
               "TheLanternKeeper-2.0.logdata, choose it under View Past Logs, Server Logs, and answer Yes to "
               "replace this computer's file." << false << QByteArray("{\"format\": \"2.0\", \"vers");
        // The run returns the empty record without the user's Cancel.
        QTest::newRow("nothing obtained")
            << QJsonObject{{"PerformShowDownload", QJsonObject{{"fail", true}}}} << true
            << "Log 2.0 could not be downloaded: the download ended without obtaining the show. The show opens "
               "with log 1.1.\nThe show file cue-sheet.pdf could not be downloaded: the download ended without "
               "obtaining the show." << false << QByteArray();
    }

    void aFailedDownloadIsSaidBeforeTheShowOpens()
    {
        QFETCH(QJsonObject, faults);
        QFETCH(bool, stored);
        QFETCH(QString, text);
        QFETCH(bool, logArrives);
        QFETCH(QByteArray, atLogsName);
        const std::unique_ptr<ServiceFixture> service = ServiceOfferingLog2(stored);
        QVERIFY(service != nullptr);
        service->AddFile({.type = "DOC", .name = "cue-sheet.pdf", .bytes = std::string(4000, 'c')});
        service->SetFaults(faults);
        service->UseAsDefault();
        if (!atLogsName.isEmpty()) {
            std::filesystem::create_directories(ShowFolder());
            ServiceFixture::WriteBytes(ShowFolder() / "TheLanternKeeper-2.0.logdata", atLogsName.toStdString());
        }

        Start();
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow(kMainTitle) != nullptr, 20000);
        // Still said once the start's notice of the logs the service lacks has come.
        QVERIFY(StartSettled());
        QVERIFY(VisibleWindow("Download Failed") != nullptr);
        QCOMPARE(vemo::testing::TextOf("Download Failed"), text);
        QCOMPARE(WindowsTitled("Files Were Updated"), 0);
        QCOMPARE(std::filesystem::is_regular_file(ShowFolder() / "TheLanternKeeper-2.0.logdata"),
                 logArrives || !atLogsName.isEmpty());
        QTRY_COMPARE(vemo::testing::Child(VisibleWindow(kMainTitle), "editPanel")->property("logVersionText").toString(),
                     logArrives ? "Log v2.0" : "Log v1.1");
        // The service lists no log: the notice that follows names the logs that hold edits, never a
        // file at the log's name that is no log.
        VisibleWindow("Download Failed")->close();
        QTRY_VERIFY(VisibleWindow("Edits Not on the Service") != nullptr);
        QCOMPARE(vemo::testing::TextOf("Edits Not on the Service").contains("(TheLanternKeeper-2.0.logdata)"),
                 logArrives);
    }

    // The start's notice of the logs the service lacks, which comes once the service has answered,
    // waits for the word of the start's download instead of replacing it.
    void theStartsNoticeWaitsForTheDownloadsWord()
    {
        const std::unique_ptr<ServiceFixture> service = ServiceOfferingLog2(true);
        QVERIFY(service != nullptr);
        service->UseAsDefault();

        Start();
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow(kMainTitle) != nullptr, 20000);
        QVERIFY(StartSettled());
        QCOMPARE(vemo::testing::TextOf("Files Were Updated"), QString("The event log has been updated to version 2.0."));
        VisibleWindow("Files Were Updated")->close();
        QTRY_VERIFY(VisibleWindow("Edits Not on the Service") != nullptr);
        QVERIFY(vemo::testing::TextOf("Edits Not on the Service")
                    .contains("Log 2.0 (TheLanternKeeper-2.0.logdata): not on the service."));
    }

    void closingTheDownloadWindowDuringTheLastFileOpensOneMainWindow()
    {
        qputenv("VEMO_WEB_THROTTLE_BPS", "300");
        Start();
        QQuickWindow* download = DownloadWindowAt("(1/1)");
        QVERIFY(download != nullptr);
        download->close();
        const QPointer<QQuickWindow> mainWindow = VisibleWindow(kMainTitle);
        QVERIFY(!mainWindow.isNull());
        ExpectOnlyMainWindow(mainWindow);
    }

    void completionAndCancelQueuedTogetherOpenOneMainWindow()
    {
        qputenv("VEMO_WEB_THROTTLE_BPS", "300");
        Start();
        QQuickWindow* download = DownloadWindowAt("(1/1)");
        QVERIFY(download != nullptr);
        QMetaObject::invokeMethod(download, "cancel");
        QMetaObject::invokeMethod(download, "downloadErrorAcknowledged");
        QTRY_VERIFY(VisibleWindow(kMainTitle) != nullptr);
        const QPointer<QQuickWindow> mainWindow = VisibleWindow(kMainTitle);
        ExpectOnlyMainWindow(mainWindow);
    }
};

QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
