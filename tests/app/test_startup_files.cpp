// Every file the program reads from its data, show and machine folders on the way to its main
// window (it reads none from the config folder, which is still checked for changes), replaced in
// turn by a FIFO, a link to /dev/zero and a 100 MB sparse file. The real launcher starts in this
// process on a copy of a data folder that a first start left, with its web service. Each start ends
// at the main window, or at the failure that file gives; it never waits on the FIFO (a second
// thread releases any reader of one, which fails the row); the replaced file stays as it was (or
// the download repairs it from the service), and no other file changes beyond what a start without
// the replacement changes. The show files the service holds run a second time with the service
// unreachable, so that their readers meet the replacement rather than the download's repair. The
// data folder's lock file, which the start opens without reading it, has its row too. A reader
// added later joins by one row.
#include "launcher_rig.h"

#include "shows/off_window_work.h"

#include <vemo_test/folder_snapshot.h>
#include <vemo_test/pipe_watch.h>
#include <vemo_test/posted_events.h>
#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QQuickWindow>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vemo::testing::Changed;
using vemo::testing::kMainTitle;
using vemo::testing::Snapshot;
using vemo::testing::Take;
using vemo::testing::VisibleWindow;

namespace {

enum class Replacement { Fifo, DeviceLink, Sparse };

// How far a start got: the main window, a window of another title (a dialog), or the text of what
// the launcher threw.
struct Outcome {
    bool mainWindow = false;
    QStringList dialogs;
    QString thrown;
    bool readersDone = false; // what the show load reads once its window shows has run
};

constexpr const char* kCannotOpen = "Show Could Not Be Opened";

// What a start whose show description, show record, store of show records or newest event log is
// replaced may show: the main window (a log that does not open gives way to the one before it, and
// the download repairs a show file the service holds), or the one dialog that says the show could not
// be opened, with no main window. Nothing escapes the launcher, and never a hang or a changed file,
// which every row checks. The one place that says what such a start shows.
bool ShowFileStartAccepted(const Outcome& outcome)
{
    if (!outcome.thrown.isEmpty())
        return false;
    return outcome.mainWindow != outcome.dialogs.contains(kCannotOpen);
}

// Whether what a start reads once its main window shows has run: the show load's work off the
// window's thread (the service check and the logs it reads), what that work and the load posted to
// the window (the sound-effect manifest's scan among them), and the album art, which the window
// decodes on a thread of its own. True at once after a start that opened no main window.
bool ShowLoadReadersDone()
{
    vemo::qt::WaitForOffWindowWork();
    if (!vemo::testing::PostedEventsArrived())
        return false;
    QQuickWindow* mainWindow = VisibleWindow(kMainTitle);
    if (mainWindow == nullptr)
        return true;
    QObject* albumArt = vemo::testing::Child(mainWindow, "albumArt");
    constexpr int kImageLoading = 2; // Image.Loading
    return albumArt != nullptr && QTest::qWaitFor([albumArt] { return albumArt->property("status").toInt() != kImageLoading; },
                                                  vemo::testing::kLoadedMachineWaitMs);
}

bool Replace(const fs::path& file, Replacement replacement)
{
    fs::remove(file);
    fs::create_directories(file.parent_path());
    switch (replacement) {
    case Replacement::Fifo:
        return ::mkfifo(file.c_str(), 0600) == 0;
    case Replacement::DeviceLink:
        fs::create_symlink("/dev/zero", file);
        return true;
    case Replacement::Sparse:
        std::ofstream(file, std::ios::binary).put('{');
        fs::resize_file(file, 100'000'000);
        return true;
    }
    return false;
}

} // namespace

class TestStartupFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<vemo::testing::LauncherRig> rig;
    fs::path settledHome; // the data folder a first start left
    fs::path machine = vemo::testing::TestRoot() / "machine";
    fs::path config = vemo::testing::TestRoot() / "config";
    std::set<std::string> normallyChanged; // by a start with every file in place
    std::set<std::string> changedOffline;  // by such a start with the service unreachable
    int copies = 0;

    // The folder a row's file lies in: "data" or "machine".
    fs::path Root(const QString& folder) const { return folder == "machine" ? machine : rig->dataHome; }

    // Whether the start-up download put the web service's copy of a show file in its place: a repair
    // the download makes of every show file that differs from the service's, never of a local log.
    bool RepairedByTheDownload(const fs::path& file) const
    {
        const fs::path served = rig->ServiceFolder() / "shows" / vemo::testing::kShowId / "files" / file.filename();
        if (file.parent_path() != rig->ShowFolder() || file.extension() == ".logdata" || !fs::exists(served)
            || !fs::is_regular_file(fs::symlink_status(file)))
            return false;
        std::ifstream left(file, std::ios::binary);
        std::ifstream right(served, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(left), {}) == std::string(std::istreambuf_iterator<char>(right), {});
    }

    // Points the web client at a folder that does not exist, or back at the service of the data folder.
    void SetServiceReachable(bool reachable)
    {
        if (reachable)
            qunsetenv("VEMO_WEB_BASE");
        else
            qputenv("VEMO_WEB_BASE", QByteArray::fromStdString("file://" + (vemo::testing::TestRoot() / "no-service").string()));
    }

    // The paths a start with every file in place changes.
    std::set<std::string> BaselineChanges()
    {
        UseCopyOfSettledHome();
        const Snapshot before = Take({rig->dataHome, machine, config});
        bool fifoOpened = false;
        const Outcome outcome = StartWatching(rig->dataHome, fifoOpened);
        [&] {
            QVERIFY(outcome.mainWindow);
            QVERIFY(outcome.readersDone);
            QCOMPARE(outcome.dialogs, QStringList());
        }();
        rig->Stop();
        return Changed(before, Take({rig->dataHome, machine, config}), rig->dataHome);
    }

    // A copy of the settled data folder as the program's data folder.
    void UseCopyOfSettledHome()
    {
        rig->dataHome = vemo::testing::TestRoot() / ("copy" + std::to_string(++copies));
        fs::copy(settledHome, rig->dataHome, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(rig->dataHome.string()));
    }

    // Starts the launcher while a second thread releases every reader of a FIFO in `watched`; waits
    // for the main window (and for what the show load still reads once it shows) or for the start to
    // fail. What the launcher throws, while it is made or from the event loop, ends the start.
    Outcome StartWatching(const fs::path& watched, bool& fifoOpened)
    {
        vemo::testing::FifoReleaser releaser(watched);
        Outcome outcome;
        try {
            rig->Start();
            const auto settled = [] {
                return (VisibleWindow(kMainTitle) != nullptr && VisibleWindow("Downloading Show") == nullptr)
                    || VisibleWindow(kCannotOpen) != nullptr;
            };
            static_cast<void>(QTest::qWaitFor(settled, 20000));
            outcome.readersDone = ShowLoadReadersDone();
        } catch (const std::exception& failure) {
            outcome.thrown = failure.what();
        }
        outcome.mainWindow = VisibleWindow(kMainTitle) != nullptr;
        for (QWindow* window : QGuiApplication::allWindows()) {
            const QString title = vemo::testing::TitleOf(window);
            if (window->isVisible() && title != kMainTitle)
                outcome.dialogs << title;
        }
        fifoOpened = releaser.Opened();
        return outcome;
    }

private slots:
    void initTestCase()
    {
        qunsetenv("VEMO_WEB_BASE");
        rig = std::make_unique<vemo::testing::LauncherRig>();
        QVERIFY(rig->StartAndSettle() != nullptr);
        rig->Stop();
        settledHome = rig->dataHome;

        normallyChanged = BaselineChanges();
        SetServiceReachable(false);
        changedOffline = BaselineChanges();
        SetServiceReachable(true);
        QVERIFY(!QTest::currentTestFailed());
    }

    void cleanupTestCase() { rig.reset(); }

    void replacedFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("showFile"); // its failure is the show's failure to open
        QTest::addColumn<int>("replacement");
        QTest::addColumn<bool>("offline"); // the service unreachable, so that nothing repairs the file
        const struct {
            const char* folder;
            const char* file;
            bool showFile;
            bool served; // the service holds it: it runs again with the service unreachable
        } files[] = {
            {"data", "tolbrin/general_settings.vemo", false, false},
            {"data", "tolbrin/osc_settings.vemo", false, false},
            {"data", "tolbrin/midi_commands.json", false, false},
            {"data", "tolbrin/program.lock", false, false},
            {"data", "tolbrin/showrecords.json", true, false},
            {"data", "tolbrin/shows/the-lantern-keeper/show.json", true, true},
            {"data", "tolbrin/shows/the-lantern-keeper/show.record", true, true},
            {"data", "tolbrin/shows/the-lantern-keeper/TheLanternKeeper-2.0.logdata", true, false},
            {"data", "tolbrin/shows/the-lantern-keeper/TheLanternKeeper-1.1.logdata", false, false},
            {"data", "tolbrin/shows/the-lantern-keeper/TheLanternKeeper-1.0.logdata", false, false},
            {"data", "tolbrin/shows/the-lantern-keeper/AlbumArtwork.jpg", false, true},
            {"data", "tolbrin/shows/the-lantern-keeper/TheLanternKeeper.score", false, true},
            {"data", "tolbrin/shows/the-lantern-keeper/outputpathdevices.json", false, false},
            {"data", "vemo_webservice/credentials.json", false, false},
            {"data", "vemo_webservice/shows/the-lantern-keeper/files.json", false, false},
            {"machine", "vemo_data/sfx/manifest.json", false, false},
        };
        for (const bool offline : {false, true}) {
            for (const auto& row : files) {
                if (offline && !row.served)
                    continue;
                for (const auto& [replacement, name] : {std::pair{Replacement::Fifo, "FIFO"},
                                                        std::pair{Replacement::DeviceLink, "link to /dev/zero"},
                                                        std::pair{Replacement::Sparse, "100 MB"}}) {
                    QTest::addRow("%s as %s%s", row.file, name, offline ? ", service unreachable" : "")
                        << QString(row.folder) << QString(row.file) << row.showFile << int(replacement) << offline;
                }
            }
        }
    }

    void replacedFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(bool, showFile);
        QFETCH(int, replacement);
        QFETCH(bool, offline);
        UseCopyOfSettledHome();
        const fs::path replaced = Root(folder) / file.toStdString();
        // The machine folder is shared by every copy: its file comes back after the row.
        const fs::path kept = replaced.string() + ".kept";
        if (folder == "machine" && fs::exists(replaced))
            fs::rename(replaced, kept);
        SetServiceReachable(!offline);
        const auto restore = qScopeGuard([&] {
            rig->Stop();
            SetServiceReachable(true);
            if (fs::exists(kept)) {
                fs::remove(replaced);
                fs::rename(kept, replaced);
            }
        });
        QVERIFY(Replace(replaced, Replacement(replacement)));
        const Snapshot before = Take({rig->dataHome, machine, config});

        bool fifoOpened = false;
        const Outcome outcome = StartWatching(replaced.parent_path(), fifoOpened);
        QVERIFY2(outcome.readersDone, "the show load's readers did not finish");
        QVERIFY2(!fifoOpened, "a reader opened the FIFO");
        if (showFile) {
            QVERIFY(ShowFileStartAccepted(outcome));
        } else {
            QVERIFY2(outcome.mainWindow, qPrintable(outcome.thrown + outcome.dialogs.join(", ")));
        }
        rig->Stop();

        const Snapshot after = Take({rig->dataHome, machine, config});
        if (offline || !RepairedByTheDownload(replaced))
            QCOMPARE(QString::fromStdString(after.at(replaced)), QString::fromStdString(before.at(replaced)));
        const std::set<std::string>& expected = offline ? changedOffline : normallyChanged;
        for (const std::string& changed : Changed(before, after, rig->dataHome)) {
            // A show that could not be opened leaves its record in the crash log.
            const bool crashLog = outcome.dialogs.contains(kCannotOpen) && changed == "tolbrin/vemo_tn_error_log.txt";
            if ((rig->dataHome / changed).lexically_normal() != replaced && !crashLog)
                QVERIFY2(expected.contains(changed), changed.c_str());
        }
    }
};

QTEST_MAIN(TestStartupFiles)
#include "test_startup_files.moc"
