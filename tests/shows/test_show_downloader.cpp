/*
 * Drives a show download controller from the GUI thread against a file-backed service fixture.
 * Each test writes a service with chosen files and scripted faults, builds and validates a
 * download plan for a fresh folder through the network client, and hands it with a show record to
 * Download(). Signal spies record finished, cancelled, error and progress signals while the QTRY_
 * macros spin the event loop, so that what the worker queued can arrive. The controller reads time
 * from a clock that returns now_, which the tests move by hand in 100 ns ticks, so report spacing
 * is checked without real waiting.
 */
#include "shows/show_downloader_controller.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/test_environment.h>

#include <vemo_networking_http/network_api.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>

using vemo::qt::DownloadProgress;
using vemo::qt::ShowDownloaderController;
using vemo::testing::ServiceFixture;

namespace {

// One 100 ms report window is 100 * kMs, that is 1,000,000 ticks.
constexpr int64_t kMs = 10'000; // 100 ns ticks per millisecond

// Ends the process when a step takes longer than ten seconds, so that a deadlock fails the test at
// once instead of hanging it.
class Watchdog {
public:
    // The watching thread starts in the constructor, so the ten seconds count from when the
    // Watchdog is made, and a scope holding it bounds only the step inside that scope.
    Watchdog()
        : thread_([this] {
            std::unique_lock lock(mutex_);
            // The predicate makes the wait ignore spurious wakeups and return at once if finished_
            // is already set, so wait_for yields false only when ten seconds pass with finished_
            // still false.
            if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) {
                std::cerr << "Watchdog: the step did not end within 10 s" << std::endl;
                // The stuck step blocks the test's own thread, so ending the whole process is what
                // stops it.
                std::abort();
            }
        })
    {
    }
    // finished_ is set under the mutex before the notify, so the watcher cannot test the flag,
    // miss the notify and sleep out the full ten seconds; the join keeps the thread from outliving
    // the members it uses.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared after the mutex, condition variable and flag, so by member order those are
    // constructed before the thread's lambda starts using them.
    std::thread thread_;
};

// The static counter gives each call in the process its own folder under the test root: show0,
// then show1, and so on; create_directories makes it when missing.
std::filesystem::path FreshFolder()
{
    static int counter = 0;
    const auto folder = vemo::testing::TestRoot() / ("show" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

// The id matches the "show.record" entry every Fixture stores, and the credential is the one this
// service accepts.
ShowRecord RecordOf(const ServiceFixture& service)
{
    ShowRecord record;
    record.id = "fixture";
    record.credential = service.credential();
    return record;
}

// Asks the service, with its credential, for the list of all show files, turns that list into a
// plan, and validates the plan against `show`, the folder the download writes into.
std::unique_ptr<vemo::networking::DownloadPlan> PlanOf(const ServiceFixture& service, const std::filesystem::path& show)
{
    vemo::networking::NetworkApiInterface client(service.Address());
    client.SetCredentials(service.credential(), 1);
    return client.ValidateDownloadPlan(client.GetDownloadPlan(client.GetAllShowFiles().data.value()), show);
}

// A service with the named files (each of its size in bytes) and a fresh show folder.
struct Fixture {
    ServiceFixture service;
    // Initialised before the constructor body runs, so each Fixture downloads into a folder no
    // earlier FreshFolder call returned.
    std::filesystem::path show = FreshFolder();

    explicit Fixture(std::vector<std::pair<std::string, std::size_t>> files, QJsonObject faults = {})
    {
        // Points VEMO_WEB_BASE at this service before any file is added, so code that finds the
        // service through that variable reaches this one.
        service.UseAsDefault();
        // Each named file becomes an EXTRA entry holding `size` bytes of 'b', e.g. {"a.jpg", 1000}
        // stores a thousand bytes; the record file is added after them.
        for (const auto& [name, size] : files)
            service.AddFile({.type = "EXTRA", .name = name, .bytes = std::string(size, 'b')});
        service.AddFile({.type = "RECORD", .name = "show.record", .bytes = R"({"id": "fixture"})"});
        service.SetFaults(faults);
    }
};

// Child fails the test outright when the controller's QML tree has no object named errorDialog.
QObject* ErrorDialog(ShowDownloaderController& controller)
{
    return vemo::testing::Child(controller.QmlObject(), "errorDialog");
}

} // namespace

class TestShowDownloader : public QObject {
    Q_OBJECT

private:
    // One engine serves every test, since QTest runs all slots on the same instance of this class.
    std::unique_ptr<QQmlEngine> engine_ = vemo::testing::MakeQmlEngine();
    int64_t now_ = 0;
    // Captures this, so the controller always reads the test's current now_, which only the test
    // moves.
    DownloadProgress::Clock clock_ = [this] { return now_; };

    std::unique_ptr<ShowDownloaderController> Controller()
    {
        return std::make_unique<ShowDownloaderController>(engine_.get(), nullptr, 1, clock_);
    }

private slots:
    // Every test starts from the same clock reading, 1,000,000,000 ticks (100 s), whatever earlier
    // tests advanced it to.
    void init() { now_ = 1'000'000'000; }
    void cleanup() { vemo::testing::DeliverDeferredDeletes(); }

    void reportsComeAtMostEvery100Milliseconds()
    {
        auto controller = Controller();
        QSignalSpy file(controller.get(), &ShowDownloaderController::progressChanged);
        QSignalSpy total(controller.get(), &ShowDownloaderController::totalProgressChanged);
        auto callbacks = controller->Callbacks();
        callbacks->expectedTotal(1000);
        now_ += 100 * kMs;
        // A report with a total of 0 brings neither signal, even a full 100 ms after the expected
        // total was set.
        callbacks->fileProgress("a", 10, 0);
        QCOMPARE(file.count(), 0);
        // The same count with a total of 100 is reported: the first file signal, and a total
        // signal of {10, 1000}.
        callbacks->fileProgress("a", 10, 100);
        now_ += 99 * kMs;
        // Only 99 ms after the last report, so this one is held back.
        callbacks->fileProgress("a", 20, 100);
        now_ += kMs;
        // Exactly 100 ms after the report at 10, so 30 is reported and the held-back 20 never
        // appears.
        callbacks->fileProgress("a", 30, 100);
        QCOMPARE(file.count(), 2);
        QCOMPARE(total.count(), 2);
        QCOMPARE(total.at(0), (QList<QVariant>{10.0, 1000.0}));
        QCOMPARE(total.at(1), (QList<QVariant>{30.0, 1000.0}));
    }

    // With no expectedTotal call only file signals come: three reports give two of them and no
    // total signal.
    void unannouncedTotalsReportFilesOnlyAndKeepTheTime()
    {
        auto controller = Controller();
        QSignalSpy file(controller.get(), &ShowDownloaderController::progressChanged);
        QSignalSpy total(controller.get(), &ShowDownloaderController::totalProgressChanged);
        auto callbacks = controller->Callbacks();
        now_ += 50 * kMs;
        callbacks->fileProgress("a", 1, 10);
        now_ += 50 * kMs;
        callbacks->fileProgress("a", 2, 10);
        callbacks->fileProgress("a", 3, 10);
        QCOMPARE(file.count(), 2);
        QCOMPARE(total.count(), 0);
    }

    void countsBeyond32BitsAndFallingCounts()
    {
        auto controller = Controller();
        QSignalSpy total(controller.get(), &ShowDownloaderController::totalProgressChanged);
        auto callbacks = controller->Callbacks();
        callbacks->expectedTotal(std::numeric_limits<int32_t>::max());
        now_ += 100 * kMs;
        // 3ull << 30 is 3,221,225,472 bytes, past the int32 range, and the signal still carries it
        // exactly as a double.
        callbacks->fileProgress("big", 3ull << 30, 3ull << 30);
        QCOMPARE(total.takeFirst(), (QList<QVariant>{double(3ull << 30), 2147483647.0}));
        now_ += 100 * kMs;
        callbacks->fileProgress("small", 30, 40);
        now_ += 100 * kMs;
        // The count of "small" falls from 30 to 10 and the total becomes 3,221,225,472 + 10: each
        // file's latest count is summed, not its highest.
        callbacks->fileProgress("small", 10, 40);
        QCOMPARE(total.takeLast().at(0).toDouble(), double(3ull << 30) + 10);
    }

    void aCompleteDownloadFinishesOnce()
    {
        Fixture fixture({{"a.jpg", 1000}});
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        QSignalSpy cancelled(controller.get(), &ShowDownloaderController::Cancelled);
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        // QTRY_COMPARE spins the event loop until the count matches or its timeout passes, so
        // signals queued by the worker get delivered.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<ShowRecord>().id, std::string("fixture"));
        QCOMPARE(cancelled.count(), 0);
        QTRY_COMPARE(controller->QmlObject()->property("downloadStatus").toString(), QString("Download complete"));
    }

    void aSecondDownloadWaitsForTheFirst()
    {
        // At 10,000 bytes per second the 2000-byte file takes about 0.2 s, so the second Download
        // call comes while the first run is still going.
        Fixture fixture({{"a.jpg", 2000}}, QJsonObject{{"throttleBytesPerSecond", 10'000}});
        const auto second = FreshFolder();
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, second));
        // Checked without spinning the loop: with the first file needing about 0.2 s, this passes
        // only if the second call did not return before the first run wrote it.
        QVERIFY(std::filesystem::exists(fixture.show / "a.jpg"));
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(std::filesystem::exists(second / "a.jpg"));
    }

    // A run the user cancelled ends with Cancelled() alone (once for the button, once for the run).
    // One that obtained nothing otherwise is a failure: its error goes to whoever started the run,
    // and the run finishes with the empty record, without a dialog of the window.
    void anEmptyRecordIsAFailureUnlessCancelled_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("nothing obtained") << false;
    }

    void anEmptyRecordIsAFailureUnlessCancelled()
    {
        QFETCH(bool, cancel);
        // The cancelled row throttles 100,000 bytes to 1000 per second, about 100 s, so the cancel
        // lands mid-transfer; the other row makes the download step fail.
        Fixture fixture({{"a.jpg", 100'000}}, cancel ? QJsonObject{{"throttleBytesPerSecond", 1000}}
                                                     : QJsonObject{{"PerformShowDownload", QJsonObject{{"fail", true}}}});
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        QSignalSpy cancelled(controller.get(), &ShowDownloaderController::Cancelled);
        QSignalSpy errors(controller.get(), &ShowDownloaderController::downloadError);
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        if (cancel) {
            // The ".part" file shows the transfer has begun before the cancel is sent.
            QTRY_VERIFY(std::filesystem::exists(fixture.show / "a.jpg.part"));
            controller->Cancel_();
            QTRY_COMPARE(cancelled.count(), 2);
            QTRY_VERIFY(!controller->QmlObject()->property("visible").toBool());
        } else {
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).value<ShowRecord>().id, std::string());
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), QString("the download ended without obtaining the show"));
            QVERIFY(!ErrorDialog(*controller)->property("visible").toBool());
        }
        // Joins the worker: nothing more can come.
        controller.reset();
        // Recounting after the join checks that the worker added no signal on its way out.
        QCOMPARE(finished.count(), cancel ? 0 : 1);
        QCOMPARE(cancelled.count(), cancel ? 2 : 0);
        QCOMPARE(errors.count(), cancel ? 0 : 1);
    }

    void aCancelAfterTheLastFileStillFinishes()
    {
        Fixture fixture({{"a.jpg", 10}});
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        QSignalSpy cancelled(controller.get(), &ShowDownloaderController::Cancelled);
        ShowDownloaderController* raw = controller.get();
        // Direct connection, so Cancel_() runs inside the emission that reports "Download
        // complete", on whichever thread emits it.
        connect(raw, &ShowDownloaderController::statusChanged, raw, [raw](const QString& status) {
            if (status == "Download complete")
                raw->Cancel_();
        }, Qt::DirectConnection);
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        QTRY_COMPARE(finished.count(), 1);
        // A cancel once the last file is done gives one Cancelled(), and the run still finishes.
        QCOMPARE(cancelled.count(), 1);
    }

    void aDownloadExceptionWaitsForTheUsersOk()
    {
        // The download step throws with this message, which the error dialog must show as its
        // text.
        Fixture fixture({{"a.jpg", 10}}, QJsonObject{{"PerformShowDownload", QJsonObject{{"throw", "Server gone"}}}});
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        QObject* dialog = ErrorDialog(*controller);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("text").toString(), QString("Server gone"));
        // The window is hidden while the dialog stays up, and the run has not finished yet.
        QTRY_VERIFY(!controller->QmlObject()->property("visible").toBool());
        QCOMPARE(finished.count(), 0);
        // The dialog lives on this thread, so the invoke is direct and the finish signal comes
        // before it returns, which is why the count is checked without spinning the loop.
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<ShowRecord>().id, std::string());
        // The worker, joined here, ended the run without saying it had finished.
        controller.reset();
        QCOMPARE(finished.count(), 1);
    }

    void deletingTheControllerMidDownloadReturns()
    {
        Fixture fixture({{"a.jpg", 100'000}},
                        QJsonObject{{"throttleBytesPerSecond", 1000}, {"PerformShowDownload", QJsonObject{{"throw", "x"}}}});
        auto controller = Controller();
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        QTRY_VERIFY(std::filesystem::exists(fixture.show / "a.jpg.part"));
        {
            Watchdog watchdog;
            controller.reset();
        }
        // Deleting the controller mid-transfer leaves no partial file behind.
        QVERIFY(!std::filesystem::exists(fixture.show / "a.jpg.part"));
    }

    void errorsNeverWaitForTheWindow()
    {
        Fixture fixture({{"a.jpg", 1000}, {"b.jpg", 1000}}, QJsonObject{{"failFiles", QJsonArray{"a.jpg"}}});
        auto controller = Controller();
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        // The GUI thread takes no events meanwhile: a worker waiting for the window would stop at a.jpg.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls the disk with plain sleeps, not QTRY, so no event reaches the GUI thread during
        // these five seconds.
        while (!std::filesystem::exists(fixture.show / "b.jpg") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read before qWait, so nothing delivered afterwards can change the outcome.
        const bool passedTheError = std::filesystem::exists(fixture.show / "b.jpg");
        // Lets what the worker queued meanwhile arrive before the check can end the test.
        QTest::qWait(50);
        QVERIFY(passedTheError);
    }

    // The run goes on past a file it could not obtain, and whoever started it says the failure once
    // the run has ended: a dialog of the window would be deleted with the window, unread.
    void aFileThatFailsIsPassedOnWithoutADialog()
    {
        Fixture fixture({{"a.jpg", 1000}, {"b.jpg", 1000}}, QJsonObject{{"failFiles", QJsonArray{"a.jpg"}}});
        auto controller = Controller();
        QSignalSpy finished(controller.get(), &ShowDownloaderController::DownloadFinishedSignal);
        QSignalSpy errors(controller.get(), &ShowDownloaderController::downloadError);
        // The string-based form, since the spied signal belongs to the QML object and no
        // member-function pointer names it here.
        QSignalSpy shownErrors(controller->QmlObject(), SIGNAL(downloadError(QString)));
        controller->Download(RecordOf(fixture.service), PlanOf(fixture.service, fixture.show));
        QTRY_COMPARE(finished.count(), 1);
        // A failed file does not empty the record: the run finishes with "fixture".
        QCOMPARE(finished.at(0).at(0).value<ShowRecord>().id, std::string("fixture"));
        QVERIFY(std::filesystem::exists(fixture.show / "b.jpg"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QString("Could not download a.jpg: the transfer broke off"));
        // A failure the worker passed to the window is queued before it said it had finished.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shownErrors.count(), 0);
        QVERIFY(!ErrorDialog(*controller)->property("visible").toBool());
        // The window stays shown after a run with a failed file.
        QVERIFY(controller->QmlObject()->property("visible").toBool());
    }
};

QTEST_MAIN(TestShowDownloader)
#include "test_show_downloader.moc"
