// Saving, sharing and switching event-log versions from the main window, over the demo show and a
// web service folder.
#include "versions_rig.h"

#include "main_window/unsaved_changes_prompt.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;
using vemo::qt::MusicalMainController;
using vemo::testing::kLoadedMachineWaitMs;
using vemo::testing::ServiceFixture;
using vemo::testing::VersionsRig;

// Registers the vector type so the save test's data table can carry a list of versions in one
// column.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

bool Switched(const VersionsRig& rig)
{
    // Waits for the service first, so a load started by a pending reply is in the journal; any
    // SetChangelogFilename call, whatever file it names, counts as a switch.
    rig.WaitForService();
    return rig.window.JournalHas("SetChangelogFilename(");
}

QString LastDialogText(const VersionsRig& rig, const QString& title)
{
    // Only the newest dialog is looked at. If there is none, or its title differs, a sentence
    // naming the expected title is returned, so a failing comparison shows which dialog was
    // missing.
    const auto dialogs = rig.Dialogs();
    if (dialogs.empty() || dialogs.back().title != title)
        return "no dialog titled " + title;
    return dialogs.back().text;
}

void Fail(VersionsRig& rig, const char* call)
{
    // Arms the engine so the next call of that name throws; the message "disk full" is what the
    // expected failure texts end with, as in "The edits could not be saved. disk full".
    rig.window.Engine().FailNext(call, std::make_exception_ptr(std::runtime_error("disk full")));
}

fs::file_time_type HoursAgo(int hours)
{
    // A time on the file clock, usable with last_write_time; 48 hours back is far enough that any
    // write during a test shows as a later time.
    return fs::file_time_type::clock::now() - std::chrono::hours(hours);
}

std::pair<int, int> Version(const QString& text)
{
    // Splits at the first dot: "3.2" gives {3, 2} and "1.10" gives {1, 10}; a text without a dot
    // gives 0 as the minor.
    return {text.section('.', 0, 0).toInt(), text.section('.', 1, 1).toInt()};
}

// Whether the edit bar's Save and Share buttons are lit.
struct Lit {
    // The two lit states of the edit bar; the defaulted comparison lets QCOMPARE check both at
    // once.
    bool save = false;
    bool share = false;
    bool operator==(const Lit&) const = default;
};

Lit SaveAndShare(const VersionsRig& rig)
{
    // Waits for the service first, because a reply can change which buttons are lit, then reads
    // each button object's enabled property from the edit bar.
    rig.WaitForService();
    const QObject* bar = rig.window.Child("editBar");
    const auto enabled = [bar](const char* control) {
        return bar->property(control).value<QObject*>()->property("enabled").toBool();
    };
    return {enabled("saveControl"), enabled("shareControl")};
}

QString LogLabel(const VersionsRig& rig)
{
    return rig.window.Child("editPanel")->property("logVersionText").toString();
}

// The service's log of that version, with bytes of its own (returned): another computer's copy.
std::string ShareOthersCopy(VersionsRig& rig, int majorVersion, int minorVersion)
{
    // The bytes are the rig's bytes for that version plus one newline, so they differ from the
    // copy the rig writes locally; they are returned so a test can expect them in the folder after
    // a replace.
    const std::string version = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
    const std::string bytes = VersionsRig::LogBytes(majorVersion, minorVersion) + "\n";
    rig.Service().AddLog({.majorVersion = majorVersion,
                          .minorVersion = minorVersion,
                          .fileName = VersionsRig::LogName(version),
                          .bytes = bytes});
    return bytes;
}

// With the service holding 1.0 and 2.0, an edit shared while every upload fails: it stays here as 3.0.
void ShareWithTheUploadFailing(VersionsRig& rig)
{
    // With 1.0 and 2.0 on the service the share takes the next major, 3.0; the upload fault stays
    // set until a test clears it with an empty fault object.
    rig.ShareOnService(1, 0);
    rig.ShareOnService(2, 0);
    rig.Service().SetFaults(QJsonObject{{"UploadChangelog", QJsonObject{{"fail", true}}}});
    rig.Edit();
    rig.controller().onSaveAndUploadButton();
    rig.WaitForService();
}

// Asks for the version of `kind`: "latest" (Get Latest Log), or a row of the event-log manager's
// "local" or "server" list, opening the manager first.
void Choose(VersionsRig& rig, const QString& kind, int row)
{
    // Get Latest Log needs no manager, so that path returns before the manager is opened; the
    // other kinds index the manager's lists, which exist only once it is open.
    if (kind == "latest") {
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        return;
    }
    rig.OpenManager();
    if (kind == "local")
        rig.controller().ChangelogLocalSelected_(row);
    else
        rig.controller().ChangelogServerSelected_(row);
    rig.WaitForService();
}

} // namespace

class TestMusicalMainVersions : public QObject {
    Q_OBJECT

private slots:
    // Installs the demo once for the whole class; the working directory moves to the test root so
    // relative paths, such as the stray file in the share test, land in a known place.
    void initTestCase()
    {
        vemo::testing::InstallDemo();
        fs::current_path(vemo::testing::TestRoot());
    }

    // Save

    void saveWritesTheNextMinorVersion_data()
    {
        // The second row has minors 2 and 10 on major 1: the next save is 1.11, not 1.3, so minors
        // are compared as numbers, and major 1 wins over 0.15 despite its larger minor.
        QTest::addColumn<std::vector<std::string>>("versions");
        QTest::addColumn<QString>("written");
        QTest::newRow("no log") << std::vector<std::string>{} << "0.1";
        QTest::newRow("minor as a number") << std::vector<std::string>{"1.2", "1.10", "0.15"} << "1.11";
    }

    void saveWritesTheNextMinorVersion()
    {
        QFETCH(std::vector<std::string>, versions);
        QFETCH(QString, written);
        // The rig starts on the given versions; with none, the first save writes 0.1.
        VersionsRig rig(versions);
        rig.Edit();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        // The save is waited for before its effects are checked: one SaveCompleted, the file under
        // the new name and the edits marked saved.
        rig.controller().onSaveButton();
        rig.WaitForService();
        QCOMPARE(saved.count(), 1);
        QVERIFY(VersionsRig::LogFiles().contains(VersionsRig::LogName(written.toStdString())));
        QVERIFY(!rig.controller().hasUnsavedEdits());
        QCOMPARE(LastDialogText(rig, "Save Complete"),
                 "These changes are only saved locally and are NOT distributed to your cast. We always recommend "
                 "sharing changes when possible.");
    }

    void aFailedSaveKeepsTheEdits_data()
    {
        // The failure comes either while the new log is written or while it is loaded back
        // afterwards; both must leave the edits open.
        QTest::addColumn<QString>("call");
        QTest::newRow("writing") << "SaveChangelog";
        QTest::newRow("reloading") << "LoadNewChangeLog";
    }

    void aFailedSaveKeepsTheEdits()
    {
        QFETCH(QString, call);
        VersionsRig rig;
        rig.Edit();
        // Snapshot of every log file and its bytes; the loop below checks that each file already
        // there before the failed save keeps its bytes.
        const auto before = VersionsRig::LogFiles();
        Fail(rig, call.toUtf8().constData());
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        rig.controller().onSaveButton();
        QCOMPARE(LastDialogText(rig, "Save Failed"), "The edits could not be saved. disk full");
        QCOMPARE(saved.count(), 0);
        QVERIFY(rig.controller().hasUnsavedEdits());
        for (const auto& [name, bytes] : before)
            QCOMPARE(VersionsRig::LogFiles().at(name), bytes);
    }

    // The show folder cannot take the file (here a folder stands at the name the write goes through,
    // as a full disk or a read-only folder fails it): said, nothing marked saved or loaded, and a
    // later Save once the folder takes it writes.
    void aSaveTheFolderRefusesKeepsTheEdits()
    {
        // The default rig has 1.1 loaded, so the next save is 1.2; a folder at the temporary name
        // the write goes through makes that write fail.
        VersionsRig rig;
        rig.Edit();
        const fs::path blocked = VersionsRig::ShowFolder() / (VersionsRig::LogName("1.2") + ".tmp");
        fs::create_directory(blocked);
        const auto before = VersionsRig::LogFiles();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        QSignalSpy failed(&rig.controller(), &MusicalMainController::SaveFailed);
        rig.controller().onSaveButton();
        rig.WaitForService();
        QVERIFY2(LastDialogText(rig, "Save Failed")
                     .startsWith("The edits could not be saved. Cannot write change log " +
                                 QString::fromStdString(VersionsRig::LogName("1.2")) + ": "),
                 qPrintable(LastDialogText(rig, "Save Failed")));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(failed.count(), 1);
        QVERIFY(rig.controller().hasUnsavedEdits());
        // The label and the loaded file stay on 1.1, and no transfer is left marked as running, so
        // a later save is not refused as busy.
        QCOMPARE(LogLabel(rig), "Log v1.1");
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("1.1"));
        QCOMPARE(rig.controller().RunningTransfer(), std::string());
        QCOMPARE(VersionsRig::LogFiles(), before);

        // With the folder gone the same button writes 1.2, which shows the failure left nothing
        // behind that blocks a retry.
        fs::remove(blocked);
        rig.controller().onSaveButton();
        rig.WaitForService();
        QCOMPARE(saved.count(), 1);
        QVERIFY(!rig.controller().hasUnsavedEdits());
        QCOMPARE(LogLabel(rig), "Log v1.2");
    }

    // A save writes the log as it was at the click: an edit made while it is written is not in the
    // file and stays unsaved, and a second Save meanwhile is refused and says why.
    void anEditWhileASaveIsWrittenStaysUnsaved()
    {
        // The save runs in the background: right after the click RunningTransfer already names it,
        // and the edit and second Save below happen before it finishes.
        VersionsRig rig;
        rig.Edit();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        rig.controller().onSaveButton();
        QCOMPARE(rig.controller().RunningTransfer(), std::string("The save of your edits"));
        rig.controller().onAttaccaStageChanged("2", 1);
        // DialogsNow reads the dialogs without waiting for the service, so the refusal is seen
        // while the first save still runs.
        rig.controller().onSaveButton();
        QCOMPARE(rig.DialogsNow().back().text, "The save of your edits is still running; the edits stay open "
                                               "here. Save again once it has finished.");
        rig.WaitForService();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(LogLabel(rig), "Log v1.2");
        QVERIFY(rig.controller().hasUnsavedEdits());
        QCOMPARE(SaveAndShare(rig), (Lit{true, true}));
        // Reads the written 1.2 back as JSON: song 1 carries the edit made before the click, while
        // song 2's attacca, set to 1 after the click, is still 0 in the file.
        const QJsonObject songs =
            QJsonDocument::fromJson(QByteArray::fromStdString(VersionsRig::LogFiles().at(VersionsRig::LogName("1.2"))))
                .object()
                .value("songs")
                .toObject();
        QCOMPARE(songs.value("1").toObject().value("attacca").toInt(), 1);
        QCOMPARE(songs.value("2").toObject().value("attacca").toInt(), 0);
    }

    void theLastMinorVersionIsNotOverwritten()
    {
        // 2.255 is the highest minor allowed, so the next save, 2.256, is refused before anything
        // is written; no edit is needed to trigger the check.
        VersionsRig rig({"2.0", "2.255"});
        const auto before = VersionsRig::LogFiles();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        rig.controller().onSaveButton();
        QCOMPARE(LastDialogText(rig, "Save Failed"),
                 "The edits could not be saved. Version 2.255 is the last minor version an event log can have.");
        QCOMPARE(saved.count(), 0);
        QCOMPARE(VersionsRig::LogFiles(), before);
    }

    // A sync tool replaced the show folder under the loaded 2.0: Save numbers above the loaded log,
    // not from what the folder holds, and says so.
    void saveNumbersAboveTheLoadedLog_data()
    {
        // The versions that stay in the show folder after the rest are removed.
        QTest::addColumn<QStringList>("left");
        QTest::newRow("folder emptied") << QStringList{};
        QTest::newRow("an older log left") << QStringList{"1.0"};
    }

    void saveNumbersAboveTheLoadedLog()
    {
        QFETCH(QStringList, left);
        VersionsRig rig({"1.0", "2.0"});
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("2.0"));
        // The version is cut from each file name: "TheLanternKeeper-2.0.logdata" after the first
        // '-' is "2.0.logdata", and chopping its eight-character ".logdata" leaves "2.0"; files
        // whose version is not in the left list are deleted.
        for (const auto& [name, bytes] : VersionsRig::LogFiles()) {
            if (!left.contains(QString::fromStdString(name).section('-', 1).chopped(8)))
                fs::remove(VersionsRig::ShowFolder() / name);
        }
        rig.Edit();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);
        // Numbering from the folder would give 0.1 or 1.1; numbering from the loaded 2.0 gives
        // 2.1, which the dialog explains.
        rig.controller().onSaveButton();
        rig.WaitForService();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(LastDialogText(rig, "Save Complete"),
                 QString::fromStdString("The edits were saved as log 2.1. The log they were made on, 2.0 "
                                        "(TheLanternKeeper-2.0.logdata), is no longer in the show folder " +
                                        VersionsRig::ShowFolder().string() +
                                        ", so the new log is numbered above it rather than from what the folder "
                                        "holds. These changes are only saved locally and are NOT distributed to "
                                        "your cast. We always recommend sharing changes when possible."));
        QCOMPARE(LogLabel(rig), "Log v2.1");
        QVERIFY(VersionsRig::LogFiles().contains(VersionsRig::LogName("2.1")));
        // Resetting the controller and creating it again acts as a restart; the new start must
        // pick the 2.1 just written.
        rig.window.controller.reset();
        rig.window.Create();
        QTRY_COMPARE_WITH_TIMEOUT(LogLabel(rig), "Log v2.1", kLoadedMachineWaitMs);
    }

    void saveNamesAMissingShowFolder()
    {
        // The folder is moved aside and whether the save recreated it is recorded before it is
        // moved back, so the check holds and later tests find the folder whatever the save did.
        VersionsRig rig;
        rig.Edit();
        const fs::path folder = VersionsRig::ShowFolder();
        const fs::path away = folder.parent_path() / "away";
        fs::rename(folder, away);
        rig.controller().onSaveButton();
        const bool created = fs::exists(folder);
        fs::rename(away, folder);
        QCOMPARE(LastDialogText(rig, "Save Failed"),
                 QString::fromStdString("The edits could not be saved. The show folder " + folder.string() +
                                        " is missing; the edits stay open here. Put the folder back, then save "
                                        "again."));
        QVERIFY(!created);
        QVERIFY(rig.controller().hasUnsavedEdits());
    }

    // Share

    void shareUploadsTheNextMajorVersion_data()
    {
        // The first row's service holds 3.2 as its highest major, so the share is 4.0; with an
        // empty list the share is 2.0, above the local 1.1.
        QTest::addColumn<QStringList>("onServer");
        QTest::addColumn<QString>("shared");
        // The service's 3.2 is newer than the 1.0 the loaded 1.1 starts from: asked, and shared anyway.
        QTest::newRow("after the highest major") << QStringList{"1.0", "3.2", "2.5"} << "4.0";
        // Above the local 1.1 too.
        QTest::newRow("empty list") << QStringList{} << "2.0";
    }

    void shareUploadsTheNextMajorVersion()
    {
        QFETCH(QStringList, onServer);
        QFETCH(QString, shared);
        // Any service log makes the loaded log older than what is shared, so a question is
        // expected exactly when the list is not empty.
        const bool asked = !onServer.isEmpty();
        VersionsRig rig;
        rig.Service();
        for (const QString& version : onServer)
            rig.ShareOnService(Version(version).first, Version(version).second);
        rig.Edit();
        const std::string name = VersionsRig::LogName(shared.toStdString());
        // A file of the same name in the working directory is not the shared one.
        const fs::path stray = fs::current_path() / name;
        ServiceFixture::WriteBytes(stray, "stray");
        fs::last_write_time(stray, HoursAgo(48));
        const fs::file_time_type strayTime = fs::last_write_time(stray);

        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();
        // Accepting the question shares anyway, so the success dialog is checked after it.
        QCOMPARE(VersionsRig::Prompt() != nullptr, asked);
        if (asked)
            VersionsRig::Answer("accepted");

        QCOMPARE(LastDialogText(rig, "Share Complete"), "Your edits are now available in Vask|ora and Tol|brin.");
        QVERIFY(fs::exists(VersionsRig::ShowFolder() / name));
        // The service records each upload as one line in uploads.jsonl; the shared version must
        // appear in it.
        const std::string uploads = ServiceFixture::ReadBytes(rig.Service().showFolder() / "uploads.jsonl");
        QVERIFY(uploads.find("\"version\":\"" + shared.toStdString() + "\"") != std::string::npos);
        QVERIFY(!rig.controller().hasUnsavedEdits());
        QCOMPARE(fs::last_write_time(stray), strayTime);
    }

    // A share whose upload fails leaves a version here the service never heard of; the next share
    // numbers above it instead of writing over it, and the next start loads the newest.
    void aShareNumbersAboveWhatThisComputerHolds()
    {
        // After the failed upload 3.0 exists only here, so Save is dark and Share is lit, and a
        // plain save on it writes 3.1.
        VersionsRig rig({"1.0", "2.0"});
        ShareWithTheUploadFailing(rig);
        QCOMPARE(LastDialogText(rig, "Save and Share Failed"),
                 "Log 3.0 was saved on this computer but not shared: the upload returned an error. Share again "
                 "when the service can be reached.");
        QCOMPARE(LogLabel(rig), "Log v3.0");
        QCOMPARE(SaveAndShare(rig), (Lit{false, true}));
        rig.controller().onAttaccaStageChanged("2", 1);
        rig.controller().onSaveButton();
        rig.WaitForService();
        const auto mine = VersionsRig::LogFiles();
        QVERIFY(mine.contains(VersionsRig::LogName("3.0")) && mine.contains(VersionsRig::LogName("3.1")));

        // Restart: the newest local log, 3.1, loads; local row 1 is then 2.0 and the share from it
        // is numbered past the 3.x held here.
        rig.window.controller.reset();
        rig.window.Create();
        QTRY_COMPARE_WITH_TIMEOUT(LogLabel(rig), "Log v3.1", kLoadedMachineWaitMs);
        Choose(rig, "local", 1);
        QCOMPARE(LogLabel(rig), "Log v2.0");
        rig.Edit();
        rig.Service().SetFaults(QJsonObject{});
        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();

        QCOMPARE(LastDialogText(rig, "Share Complete"), "Your edits are now available in Vask|ora and Tol|brin.");
        const std::string uploads = ServiceFixture::ReadBytes(rig.Service().showFolder() / "uploads.jsonl");
        QVERIFY(uploads.find("\"version\":\"4.0\"") != std::string::npos);
        // Apart from the new 4.0 the folder is exactly as before, so the earlier 3.0 and 3.1 were
        // not written over.
        auto after = VersionsRig::LogFiles();
        QVERIFY(after.contains(VersionsRig::LogName("4.0")));
        after.erase(VersionsRig::LogName("4.0"));
        QCOMPARE(after, mine);
        rig.window.controller.reset();
        rig.window.Create();
        QTRY_COMPARE_WITH_TIMEOUT(LogLabel(rig), "Log v4.0", kLoadedMachineWaitMs);
    }

    // While a share uploads, a second share and a save are refused and say why; an edit made during
    // the upload stays unsaved, and Share lit, once the upload has succeeded.
    void aShareThatUploadsHoldsOffOtherWork()
    {
        // The service is slowed by 1500 ms per reply and records each call, so the attempts below
        // happen while the share waits and the record shows no upload has answered yet.
        VersionsRig rig;
        rig.ShareOnService(1, 0);
        rig.Service().SetFaults(QJsonObject{{"latencyMs", 1500}, {"journal", true}});
        rig.controller().SetAdminPermission(true);
        rig.WaitForService();
        rig.Edit();
        const auto before = VersionsRig::LogFiles();
        QSignalSpy answered(&rig.controller(), &MusicalMainController::ServiceAnswered);
        rig.controller().onSaveAndUploadButton();
        // The first reply is the list of versions; the share then saves locally and only after
        // that starts the upload, which RunningTransfer and the activity text report.
        QVERIFY(answered.wait(kLoadedMachineWaitMs));
        // Listed, then saved: the upload starts once the save is written.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller().RunningTransfer(), std::string("The share of log 2.0"),
                                  kLoadedMachineWaitMs);
        QCOMPARE(rig.window.Child("editPanel")->property("serviceActivity").toString(),
                 QString("Sharing log 2.0: uploading..."));

        // A second share is refused with Please Wait; an edit is made and Save is refused too, the
        // edit staying open.
        rig.controller().onSaveAndUploadButton();
        QCOMPARE(rig.DialogsNow().back().title, "Please Wait");
        QCOMPARE(rig.DialogsNow().back().text, "The share of log 2.0 is still running. Try again once it has finished.");
        rig.Edit();
        rig.controller().onSaveButton();
        QCOMPARE(rig.DialogsNow().back().text, "The share of log 2.0 is still running; the edits stay open here. "
                                               "Save again once it has finished.");
        // All of this came before the upload answered.
        for (const std::string& line : rig.Service().JournalLines())
            QVERIFY2(line.rfind("UploadChangelog", 0) != 0, line.c_str());

        // Once the upload is done the later edit is still unsaved and both buttons are lit; only
        // 2.0 was added to the folder.
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, "Share Complete"), "Your edits are now available in Vask|ora and Tol|brin.");
        QVERIFY(rig.controller().hasUnsavedEdits());
        QCOMPARE(SaveAndShare(rig), (Lit{true, true}));
        auto after = VersionsRig::LogFiles();
        QVERIFY(after.erase(VersionsRig::LogName("2.0")) == 1);
        QCOMPARE(after, before);
        const std::string uploads = ServiceFixture::ReadBytes(rig.Service().showFolder() / "uploads.jsonl");
        // One newline, so one upload record: the refused second share sent nothing.
        QCOMPARE(std::count(uploads.begin(), uploads.end(), '\n'), 1);
        QCOMPARE(rig.controller().RunningTransfer(), std::string());
    }

    void touchSetsTheShowFilesTime()
    {
        // The file is set 48 hours back; touching it by name makes it newer than an hour ago, and
        // a name with no file in the folder returns false.
        VersionsRig rig;
        const fs::path file = VersionsRig::ShowFolder() / VersionsRig::LogName("1.0");
        fs::last_write_time(file, HoursAgo(48));
        QVERIFY(rig.controller().touchFile(QString::fromStdString(VersionsRig::LogName("1.0"))));
        QVERIFY(fs::last_write_time(file) > HoursAgo(1));
        QVERIFY(!rig.controller().touchFile("TheLanternKeeper-9.9.logdata"));
    }

    void aShareThatCannotStartWritesNothing_data()
    {
        // Row one fails the version list; row two puts 255.0 on the service, so the next major,
        // 256, is past the limit. An empty failing text arms no fault.
        QTest::addColumn<QString>("serverMajor");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no version list") << "1.0" << "GetAvailableLogs" << "Server Error on Save"
                                         << "Failed to get current log on server. Check internet connectivity?";
        QTest::newRow("last major version") << "255.0" << "" << "Save and Share Failed"
                                            << "The edits could not be shared. Version 255 is the last major version "
                                               "an event log can have.";
    }

    void aShareThatCannotStartWritesNothing()
    {
        QFETCH(QString, serverMajor);
        QFETCH(QString, failing);
        QFETCH(QString, title);
        QFETCH(QString, text);
        VersionsRig rig;
        rig.ShareOnService(Version(serverMajor).first, Version(serverMajor).second);
        if (!failing.isEmpty())
            rig.Service().SetFaults(QJsonObject{{failing, QJsonObject{{"fail", true}}}});
        rig.Edit();
        const auto before = VersionsRig::LogFiles();
        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, title), text);
        QCOMPARE(VersionsRig::LogFiles(), before);
        // No uploads file means nothing reached the upload step.
        QVERIFY(!fs::exists(rig.Service().showFolder() / "uploads.jsonl"));
        QVERIFY(rig.controller().hasUnsavedEdits());
    }

    // The upload fails after the local save, so the edits count as saved as 2.0 though the company
    // does not have them.
    void aRefusedUploadIsReported()
    {
        VersionsRig rig;
        rig.Service().SetFaults(QJsonObject{{"UploadChangelog", QJsonObject{{"fail", true}}}});
        rig.Edit();
        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, "Save and Share Failed"),
                 "Log 2.0 was saved on this computer but not shared: the upload returned an error. Share again "
                 "when the service can be reached.");
        QVERIFY(!rig.controller().hasUnsavedEdits());
    }

    // The local write fails first, so nothing is written and nothing is uploaded; the edits stay
    // open.
    void aFailedShareKeepsTheEdits()
    {
        VersionsRig rig;
        rig.Service();
        rig.Edit();
        const auto before = VersionsRig::LogFiles();
        Fail(rig, "SaveChangelog");
        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, "Save and Share Failed"), "The edits could not be shared. disk full");
        QCOMPARE(VersionsRig::LogFiles(), before);
        QVERIFY(rig.controller().hasUnsavedEdits());
    }

    // Download latest

    void downloadLatestLoadsTheNewestLocalVersion()
    {
        // The service's 3.0 is downloaded into the folder, but the newest local log, 3.1, is what
        // loads; the dialog still reports the download of 3.0.
        VersionsRig rig({"1.0", "3.1"});
        rig.ShareOnService(3, 0);
        QSignalSpy loaded(&rig.controller(), &MusicalMainController::ChangeLogLoaded);
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        const auto dialogs = rig.Dialogs();
        QVERIFY(VersionsRig::LogFiles().contains(VersionsRig::LogName("3.0")));
        QVERIFY(rig.window.JournalHas("SetChangelogFilename(\"" + VersionsRig::LogName("3.1") + "\")"));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(dialogs.front().title, "Download successful");
        QCOMPARE(dialogs.front().text, "Log version 3.0 has been downloaded.");
    }

    // An edit made while the latest log downloads is not lost to the load that follows: the load
    // asks about it first; a share meanwhile is refused and says why.
    void anEditDuringADownloadIsAskedAboutBeforeTheLoad()
    {
        // Each reply is delayed by a second, so the edit and the share below come while the
        // download is still running.
        VersionsRig rig;
        rig.ShareOnService(3, 0);
        rig.WaitForService();
        rig.Service().SetFaults(QJsonObject{{"latencyMs", 1000}});
        rig.controller().GetLatestLogClicked_();
        QCOMPARE(rig.controller().RunningTransfer(), std::string("The download of the latest log"));
        rig.Edit();
        rig.controller().onSaveAndUploadButton();
        QCOMPARE(rig.DialogsNow().back().text,
                 "The download of the latest log is still running. Try again once it has finished.");
        // Waiting for the service lets the download finish; with unsaved edits it asks instead of
        // loading, so nothing has switched yet.
        QVERIFY(!Switched(rig));
        QVERIFY(VersionsRig::Prompt() != nullptr);
        QVERIFY(rig.controller().hasUnsavedEdits());
        // Switch Without Saving then loads 3.0, and no share was sent while the download ran.
        VersionsRig::Answer("cancelled");
        QVERIFY(Switched(rig));
        QCOMPARE(LogLabel(rig), "Log v3.0");
        QVERIFY(!fs::exists(rig.Service().showFolder() / "uploads.jsonl"));
    }

    void downloadLatestFailures_data()
    {
        // latest is the version the service reports as newest, empty for none; fileName and stored
        // describe the one 3.0 log it holds, none when empty.
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no latest version") << "" << "" << true
                                           << "Get Latest Log Version Failed. No event log has been shared for this show";
        QTest::newRow("no link") << "5.0" << "" << true
                                 << "Latest Log Link Request Failed. Version 5.0 is not on the server";
        QTest::newRow("not stored") << "3.0" << "TheLanternKeeper-3.0.logdata" << false
                                    << "Could not store TheLanternKeeper-3.0.logdata: source outside the service or "
                                       "missing.";
        QTest::newRow("name of another version") << "3.0" << "TheLanternKeeper-3.1.logdata" << true
                                                 << "The web service sent an unsafe file name";
        QTest::newRow("name outside the folder") << "3.0" << "../TheLanternKeeper-3.0.logdata" << true
                                                 << "The web service sent an unsafe file name";
    }

    void downloadLatestFailures()
    {
        QFETCH(QString, latest);
        QFETCH(QString, fileName);
        QFETCH(bool, stored);
        QFETCH(QString, reason);
        VersionsRig rig;
        // This fault lets the service hand out names it would otherwise refuse, so it is the
        // window's own check that rejects the name of another version and the name with "../".
        rig.Service().SetFaults(QJsonObject{{"uncheckedNames", true}});
        if (!fileName.isEmpty()) {
            rig.Service().AddLog({.majorVersion = 3,
                                  .minorVersion = 0,
                                  .fileName = fileName.toStdString(),
                                  .bytes = VersionsRig::LogBytes(3, 0),
                                  .stored = stored});
        }
        if (!latest.isEmpty())
            rig.Service().SetLatest(Version(latest).first, Version(latest).second);
        const auto before = VersionsRig::LogFiles();
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, "Download Error"), "Log failed to download. " + reason);
        QCOMPARE(VersionsRig::LogFiles(), before);
        // Nothing is written one level above the show folder, where the "../" name points.
        QVERIFY(!fs::exists(VersionsRig::ShowFolder().parent_path() / "TheLanternKeeper-3.0.logdata"));
        QVERIFY(!Switched(rig));
    }

    void downloadLatestNamesAMissingShowFolder()
    {
        // The folder is moved away as in the save test, and whether the download recreated it is
        // read before it is moved back.
        VersionsRig rig;
        rig.ShareOnService(3, 0);
        const fs::path folder = VersionsRig::ShowFolder();
        const fs::path away = folder.parent_path() / "away";
        fs::rename(folder, away);
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        const bool created = fs::exists(folder);
        fs::rename(away, folder);
        QCOMPARE(LastDialogText(rig, "Download Error"),
                 QString::fromStdString("Log failed to download. The show folder " + folder.string() + " is missing."));
        QVERIFY(!created);
        QVERIFY(!Switched(rig));
    }

    // A link whose key is no hex text makes the download throw: that is said as the download's
    // error, never as a download of no version.
    void aDownloadThatThrowsSaysItFailed()
    {
        // The extra field replaces the link's key with a text that is not hex; the download must
        // throw, report the error and clear the running transfer.
        VersionsRig rig;
        rig.Service().AddLog({.majorVersion = 3,
                              .minorVersion = 0,
                              .fileName = VersionsRig::LogName("3.0"),
                              .bytes = VersionsRig::LogBytes(3, 0),
                              .extraFields = QJsonObject{{"key", "abc"}}});
        const auto before = VersionsRig::LogFiles();
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        QCOMPARE(LastDialogText(rig, "Download Error"), "Log failed to download. Invalid hex text");
        QCOMPARE(VersionsRig::LogFiles(), before);
        QVERIFY(!Switched(rig));
        QCOMPARE(rig.controller().RunningTransfer(), std::string());
    }

    // Event-log manager

    void aLocalChoiceLoadsThatVersion()
    {
        // Local row 1 is 1.2; loading it sends one attacca update and one ChangeLogLoaded, and the
        // manager closes.
        VersionsRig rig({"1.0", "1.2", "11.2"});
        rig.OpenManager();
        QVERIFY(VersionsRig::ManagerOpen());
        QSignalSpy attacca(&rig.controller(), &MusicalMainController::SignalAttaccaUpdate);
        QSignalSpy loaded(&rig.controller(), &MusicalMainController::ChangeLogLoaded);
        rig.controller().ChangelogLocalSelected_(1);
        QVERIFY(rig.window.JournalHas("SetChangelogFilename(\"" + VersionsRig::LogName("1.2") + "\")"));
        QCOMPARE(attacca.count(), 1);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!VersionsRig::ManagerOpen());
    }

    void rowsOutsideTheListsDoNothing()
    {
        VersionsRig rig;
        rig.ShareOnService(2, 0);
        rig.OpenManager();
        // The default rig lists two local logs and one service log, so -1, 2 and 1000 are outside
        // both lists; none loads or closes the manager.
        for (int row : {-1, 2, 1000}) {
            rig.controller().ChangelogLocalSelected_(row);
            rig.controller().ChangelogServerSelected_(row);
        }
        QVERIFY(!Switched(rig));
        QVERIFY(VersionsRig::ManagerOpen());
    }

    // Service row 0 is the only service log, 2.0; it is downloaded into the folder and then
    // loaded.
    void aServerChoiceDownloadsAndLoadsThatVersion()
    {
        VersionsRig rig;
        rig.ShareOnService(2, 0);
        rig.OpenManager();
        QSignalSpy attacca(&rig.controller(), &MusicalMainController::SignalAttaccaUpdate);
        rig.controller().ChangelogServerSelected_(0);
        rig.WaitForService();
        QVERIFY(VersionsRig::LogFiles().contains(VersionsRig::LogName("2.0")));
        QVERIFY(rig.window.JournalHas("SetChangelogFilename(\"" + VersionsRig::LogName("2.0") + "\")"));
        QCOMPARE(attacca.count(), 1);
        QVERIFY(!VersionsRig::ManagerOpen());
    }

    // The service lists 2.0 but cannot serve it, so the download fails: no load, no file, the
    // manager stays open for another choice.
    void aFailedServerChoiceKeepsLogAndWindow()
    {
        VersionsRig rig;
        rig.Service().AddLog({.majorVersion = 2,
                              .minorVersion = 0,
                              .fileName = VersionsRig::LogName("2.0"),
                              .bytes = VersionsRig::LogBytes(2, 0),
                              .stored = false});
        rig.OpenManager();
        const auto before = VersionsRig::LogFiles();
        rig.controller().ChangelogServerSelected_(0);
        QVERIFY(!Switched(rig));
        QCOMPARE(VersionsRig::LogFiles(), before);
        QVERIFY(VersionsRig::ManagerOpen());
        QCOMPARE(LastDialogText(rig, "Loading Edits Failed"),
                 "Log 2.0 could not be downloaded: source outside the service or missing.");
    }

    // The file is spoiled after the manager has listed it, so row 0 still names it and the
    // engine's refusal shows as one dialog.
    void anUnloadableChoiceIsReported()
    {
        VersionsRig rig;
        rig.OpenManager();
        VersionsRig::WriteLog(VersionsRig::LogName("1.0"), "not a log");
        rig.controller().ChangelogLocalSelected_(0);
        const auto dialogs = rig.Dialogs();
        QCOMPARE(dialogs.size(), std::size_t(1));
        QCOMPARE(dialogs.back().title, "Loading Edits Failed");
        QVERIFY(VersionsRig::ManagerOpen());
    }

    // Closing and reopening must work: the close hides the manager instead of leaving it unusable.
    void closingTheManagerHidesIt()
    {
        VersionsRig rig;
        rig.OpenManager();
        QVERIFY(VersionsRig::ManagerOpen());
        rig.controller().ChangelogManagerClosing_();
        QVERIFY(!VersionsRig::ManagerOpen());
        rig.OpenManager();
        QVERIFY(VersionsRig::ManagerOpen());
    }

    // Unsaved edits before a switch

    void theSwitchPromptAsksAboutUnsavedEdits()
    {
        // The download finishes first, then the unsaved edits raise the prompt; closing it with
        // the title bar switches nothing and keeps the edits.
        VersionsRig rig;
        rig.ShareOnService(3, 0);
        rig.Edit();
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        QObject* prompt = VersionsRig::Prompt();
        QVERIFY(prompt != nullptr);
        QCOMPARE(prompt->property("title").toString(), "Unsaved Changes");
        QCOMPARE(prompt->property("text").toString(), vemo::qt::kSwitchWithUnsavedChanges);
        QCOMPARE(prompt->property("confirmationPreamble").toString(), "Unsaved Changes Detected:");
        QCOMPARE(prompt->property("acceptButtonText").toString(), "Save and Switch");
        QCOMPARE(prompt->property("cancelButtonText").toString(), "Switch Without Saving");
        QCOMPARE(prompt->property("negateButtonText").toString(), "Cancel");
        QVERIFY(prompt->property("showNegateButton").toBool());
        QVERIFY(!prompt->property("showInputField").toBool());
        QVERIFY(QMetaObject::invokeMethod(prompt, "close"));
        QVERIFY(VersionsRig::Prompt() == nullptr);
        QVERIFY(!Switched(rig));
        QVERIFY(rig.controller().hasUnsavedEdits());
    }

    // The answers map to the prompt's buttons: accepted is Save and Switch, cancelled is Switch
    // Without Saving, negated is Cancel. Each kind gets the same five rows.
    void eachSwitchAsksFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("switches");
        for (const char* kind : {"latest", "local", "server"}) {
            const QString name(kind);
            QTest::addRow("%s, clean", kind) << name << false << "" << false << false << true;
            QTest::addRow("%s, Cancel", kind) << name << true << "negated" << false << false << false;
            QTest::addRow("%s, Switch Without Saving", kind) << name << true << "cancelled" << false << false << true;
            QTest::addRow("%s, Save and Switch", kind) << name << true << "accepted" << false << true << true;
            QTest::addRow("%s, Save and Switch, save failing", kind)
                << name << true << "accepted" << true << false << false;
        }
    }

    void eachSwitchAsksFirst()
    {
        QFETCH(QString, kind);
        QFETCH(bool, edited);
        QFETCH(QString, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, saves);
        QFETCH(bool, switches);
        VersionsRig rig;
        rig.ShareOnService(3, 0);
        if (edited)
            rig.Edit();
        // With the save failing, Save and Switch saves nothing and so must not switch, or the
        // edits would be lost.
        if (saveFails)
            Fail(rig, "SaveChangelog");
        const bool fromManager = kind != "latest";
        if (fromManager)
            rig.OpenManager();
        QSignalSpy saved(&rig.controller(), &MusicalMainController::SaveCompleted);

        if (kind == "latest")
            rig.controller().GetLatestLogClicked_();
        else if (kind == "local")
            rig.controller().ChangelogLocalSelected_(0);
        else
            rig.controller().ChangelogServerSelected_(0);
        // The prompt comes only with edits; a clean window switches straight away.
        QCOMPARE(VersionsRig::Prompt() != nullptr, edited);
        if (edited)
            VersionsRig::Answer(answer.toUtf8().constData());

        QVERIFY(VersionsRig::Prompt() == nullptr);
        QCOMPARE(saved.count(), saves ? 1 : 0);
        QCOMPARE(Switched(rig), switches);
        // A loaded version has nothing to save, so a close asks nothing; a switch that loads
        // nothing leaves the edits unsaved.
        QCOMPARE(rig.controller().hasUnsavedEdits(), edited && !saves && !switches);
        // The manager closes only when a switch happened, so a refused switch leaves it open for
        // another try.
        if (fromManager)
            QCOMPARE(VersionsRig::ManagerOpen(), !switches);
    }

    // What is loaded is what is saved

    // Save goes dark and Share shows what a start on the loaded version shows (lit only for a
    // minor number above 0), however the switch went.
    void aLoadedVersionHasNothingToSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("serviceOneZero");
        QTest::addColumn<bool>("shareLit");
        // The logs are 1.0 and 1.1 (loaded at the start); the service holds 2.1 and 3.0, and 1.0
        // with the local bytes ("same"), with other bytes ("other") or not ("none").
        QTest::newRow("local 1.0, clean") << "local" << 0 << "" << "same" << false;
        QTest::newRow("local 1.0, Switch Without Saving") << "local" << 0 << "cancelled" << "same" << false;
        QTest::newRow("local 1.1, Switch Without Saving") << "local" << 1 << "cancelled" << "same" << true;
        QTest::newRow("local 1.0, Save and Switch") << "local" << 0 << "accepted" << "same" << false;
        // An X.0 that the service lacks can be shared.
        QTest::newRow("local 1.0, not on the service") << "local" << 0 << "" << "none" << true;
        QTest::newRow("local 1.0, other bytes on the service") << "local" << 0 << "" << "other" << true;
        QTest::newRow("service 2.1, Switch Without Saving") << "server" << 1 << "cancelled" << "same" << true;
        QTest::newRow("service 3.0, clean") << "server" << 2 << "" << "same" << false;
        QTest::newRow("service 3.0, Switch Without Saving") << "server" << 2 << "cancelled" << "same" << false;
        QTest::newRow("latest 3.0, Switch Without Saving") << "latest" << 0 << "cancelled" << "same" << false;
        QTest::newRow("latest 3.0, Save and Switch") << "latest" << 0 << "accepted" << "same" << false;
    }

    void aLoadedVersionHasNothingToSave()
    {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(QString, answer);
        QFETCH(QString, serviceOneZero);
        QFETCH(bool, shareLit);
        // The service's 1.0 is set up to match the local bytes, to differ from them, or to be
        // absent, as the row says.
        VersionsRig rig;
        if (serviceOneZero == "same")
            rig.ShareOnService(1, 0);
        else if (serviceOneZero == "other")
            ShareOthersCopy(rig, 1, 0);
        rig.ShareOnService(2, 1);
        rig.ShareOnService(3, 0);
        rig.controller().SetAdminPermission(true);
        // At the start 1.1 is loaded unedited: Save is dark and Share is lit, as 1.1 has a minor
        // above 0.
        QCOMPARE(SaveAndShare(rig), (Lit{false, true}));
        if (!answer.isEmpty()) {
            rig.Edit();
            QCOMPARE(SaveAndShare(rig), (Lit{true, true}));
        }

        // Choose waits for the service; the answer then goes to the unsaved-changes prompt raised
        // by the edit.
        Choose(rig, kind, row);
        if (!answer.isEmpty())
            VersionsRig::Answer(answer.toUtf8().constData());

        QVERIFY(Switched(rig));
        QVERIFY(!rig.controller().hasUnsavedEdits());
        QCOMPARE(SaveAndShare(rig), (Lit{false, shareLit}));
    }

    // At a start, an X.0 that the service holds with other bytes (a share whose upload failed, or
    // another computer's share of that number) can be shared, and the start says that the two differ;
    // the service's own bytes cannot. An unreachable service stays silent.
    void aStartOnAnUnsharedWholeVersionLightsShare_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("shareLit");
        QTest::addColumn<bool>("notice");
        QTest::newRow("other bytes") << "other" << true << true;
        QTest::newRow("the service's bytes") << "same" << false << false;
        QTest::newRow("not on the service") << "none" << true << true;
        QTest::newRow("service unreachable") << "unreachable" << false << false;
    }

    void aStartOnAnUnsharedWholeVersionLightsShare()
    {
        QFETCH(QString, service);
        QFETCH(bool, shareLit);
        QFETCH(bool, notice);
        // The start loads 3.0; the service's 1.0 has the same bytes, and 3.0 is absent, has the
        // same bytes or has other bytes.
        VersionsRig rig({"1.0", "3.0"});
        rig.ShareOnService(1, 0);
        if (service == "same")
            rig.ShareOnService(3, 0);
        else if (service != "none")
            ShareOthersCopy(rig, 3, 0);
        // The unreachable row also holds other bytes, but the failing list hides them, so the
        // start neither lights Share nor raises a notice.
        if (service == "unreachable")
            rig.Service().SetFaults(QJsonObject{{"GetAvailableLogs", QJsonObject{{"fail", true}}}});
        // Restart so the start-time comparison runs against the service as just set up.
        rig.window.controller.reset();
        rig.window.Create();
        rig.controller().SetAdminPermission(true);
        QCOMPARE(SaveAndShare(rig), (Lit{false, shareLit}));
        QStringList titles;
        for (const auto& dialog : rig.Dialogs())
            titles << dialog.title;
        QCOMPARE(titles, notice ? QStringList{"Edits Not on the Service"} : QStringList{});
    }

    // A share whose upload failed keeps its 3.0 here; another computer, which cannot know it, then
    // shares a 3.0 of its own. The next start downloads nothing, opens this computer's 3.0, and
    // says that the company's 3.0 is another arrangement and what to do.
    void aStartSaysThatTheCompanysCopyOfItsVersionIsAnother()
    {
        // The failed upload leaves a 3.0 only here; the faults are then cleared and another copy
        // of 3.0 is placed on the service.
        VersionsRig rig({"1.0", "2.0"});
        ShareWithTheUploadFailing(rig);
        QCOMPARE(LogLabel(rig), "Log v3.0");
        rig.Service().SetFaults(QJsonObject{});
        const auto mine = VersionsRig::LogFiles();
        ShareOthersCopy(rig, 3, 0);

        rig.window.controller.reset();
        rig.window.Create();
        rig.controller().SetAdminPermission(true);
        rig.WaitForService();

        // The start keeps this computer's 3.0 and downloads nothing, the folder matching the
        // snapshot; the notice explains the two choices.
        QCOMPARE(LogLabel(rig), "Log v3.0");
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("3.0"));
        QCOMPARE(LastDialogText(rig, "Edits Not on the Service"),
                 "The company does not have this log of this computer:\nLog 3.0 (TheLanternKeeper-3.0.logdata): "
                 "differs from the service's 3.0.\nThe show opens with TheLanternKeeper-3.0.logdata. To give their "
                 "edits to the company, choose Share Edits: the loaded log is shared as the next version. To use the "
                 "company's version instead, choose it under View Past Logs, Server Logs, and answer Yes to replace "
                 "this computer's copy. If a later version shared from this computer was made on them, their edits "
                 "are in it already: move them out of the show folder and this notice ends.");
        QCOMPARE(SaveAndShare(rig), (Lit{false, true}));
        QCOMPARE(VersionsRig::LogFiles(), mine);
        // The manager marks the row.
        rig.OpenManager();
        QCOMPARE(VersionsRig::LocalRows(), (QStringList{"1.0", "2.0", "3.0: Differs from the service's 3.0"}));
    }

    // A switch that loads nothing, answered "Switch Without Saving", leaves the edits unsaved.
    void aSwitchThatLoadsNothingKeepsTheFlags_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("local, unreadable") << "local" << "unreadable";
        QTest::newRow("service, not stored") << "server" << "not stored";
        QTest::newRow("latest, not stored") << "latest" << "not stored";
        QTest::newRow("service, other copy kept") << "server" << "other copy";
        QTest::newRow("latest, other copy kept") << "latest" << "other copy";
    }

    void aSwitchThatLoadsNothingKeepsTheFlags()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        // Three local logs with 3.0 loaded; the service's 3.0 either is not stored or has other
        // bytes, and it is also reported as latest.
        VersionsRig rig({"1.0", "1.1", "3.0"});
        if (failure == "other copy") {
            ShareOthersCopy(rig, 3, 0);
        } else {
            rig.Service().AddLog({.majorVersion = 3,
                                  .minorVersion = 0,
                                  .fileName = VersionsRig::LogName("3.0"),
                                  .bytes = VersionsRig::LogBytes(3, 0),
                                  .stored = false});
        }
        rig.Service().SetLatest(3, 0);
        rig.controller().SetAdminPermission(true);
        rig.Edit();
        if (kind != "latest")
            rig.OpenManager();
        // The manager lists the local logs as it opens.
        if (failure == "unreadable")
            VersionsRig::WriteLog(VersionsRig::LogName("1.0"), "not a log");
        const auto before = VersionsRig::LogFiles();

        if (kind == "latest")
            rig.controller().GetLatestLogClicked_();
        else if (kind == "local")
            rig.controller().ChangelogLocalSelected_(0);
        else
            rig.controller().ChangelogServerSelected_(0);
        VersionsRig::Answer("cancelled");
        // The question about the other copy, answered No.
        VersionsRig::Answer("cancelled");

        // The engine is asked for an unreadable log and refuses it.
        QCOMPARE(Switched(rig), failure == "unreadable");
        // Whatever the kind, the edits stay unsaved with both buttons lit and the folder
        // unchanged.
        QVERIFY(rig.controller().hasUnsavedEdits());
        QCOMPARE(SaveAndShare(rig), (Lit{true, true}));
        QCOMPARE(VersionsRig::LogFiles(), before);
    }

    // A download never replaces a differing local log unasked

    void aDifferingLocalLogIsKeptOnGetLatestLog_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("other bytes") << "log"
                                     << "Log failed to download. Log 3.0 on this computer differs from the one on the "
                                        "service. It was kept. To give its edits to the company, load it under View "
                                        "Past Logs and choose Share Edits; to use the service's log instead, choose "
                                        "the service's 3.0 there.";
        // The reason is a sentence of its own, so that the system's words never run into the rest.
        QTest::newRow("a folder") << "folder"
                                  << "Log failed to download. Log 3.0 on this computer is a folder. It was kept. "
                                     "Move it out of the show folder, then download again.";
        // Nothing lists a file that is no log, so the advice names what the program does with it
        // and how to get the service's copy.
        QTest::newRow("not a log") << "not a log"
                                   << "Log failed to download. Log 3.0 on this computer differs from the one on the "
                                      "service and is not an event log this program can open. It was kept. The show "
                                      "skips it when it opens, and View Past Logs does not list it. To use the "
                                      "service's 3.0, choose it under View Past Logs and answer Yes to replace this "
                                      "computer's file.";
    }

    void aDifferingLocalLogIsKeptOnGetLatestLog()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        const bool folder = entry == "folder";
        // The folder row starts without a local 3.0 so its name is free for a directory.
        VersionsRig rig(folder ? std::vector<std::string>{"1.0"} : std::vector<std::string>{"1.0", "3.0"});
        if (entry == "not a log")
            VersionsRig::WriteLog(VersionsRig::LogName("3.0"), "not a log");
        const fs::path mine = VersionsRig::ShowFolder() / VersionsRig::LogName("3.0");
        // The rig clears only the log files of the show folder: the folder goes with this test.
        const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removed(&mine, [](const fs::path* path) {
            std::error_code error;
            fs::remove_all(*path, error);
        });
        if (folder)
            fs::create_directory(mine);
        const auto before = VersionsRig::LogFiles();
        ShareOthersCopy(rig, 3, 0);
        rig.controller().GetLatestLogClicked_();
        rig.WaitForService();
        const auto dialogs = rig.Dialogs();
        QCOMPARE(dialogs.size(), std::size_t(1));
        QCOMPARE(dialogs.back().title, "Download Error");
        QCOMPARE(dialogs.back().text, text);
        QCOMPARE(VersionsRig::LogFiles(), before);
        // The folder is kept as a folder, and a file row still holds a file.
        QCOMPARE(fs::is_directory(mine), folder);
        QVERIFY(!Switched(rig));
    }

    // The manager's service row asks first; only Yes replaces the local copy.
    void aDifferingLocalLogIsReplacedOnlyOnYes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes") << "accepted" << true;
        QTest::newRow("No") << "cancelled" << false;
        QTest::newRow("title bar's close") << "close" << false;
        // A habitual Return keeps the local copy; Yes has to be chosen.
        QTest::newRow("Return") << "Return" << false;
        QTest::newRow("Escape") << "Escape" << false;
    }

    void aDifferingLocalLogIsReplacedOnlyOnYes()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        // Local 3.0 is loaded and the service's 3.0 has other bytes; the first answer, Switch
        // Without Saving, goes to the unsaved-changes prompt and the Replace question follows.
        VersionsRig rig({"1.0", "3.0"});
        const std::string theirs = ShareOthersCopy(rig, 3, 0);
        rig.controller().SetAdminPermission(true);
        rig.Edit();
        auto before = VersionsRig::LogFiles();
        rig.OpenManager();
        rig.controller().ChangelogServerSelected_(0);
        VersionsRig::Answer("cancelled");

        QObject* question = VersionsRig::Prompt();
        QVERIFY(question != nullptr);
        QCOMPARE(question->property("title").toString(), "Replace Local Event Log");
        QCOMPARE(question->property("text").toString(),
                 "Log 3.0 on this computer differs from the one on the service. Load the service's log in its "
                 "place? Yes removes TheLanternKeeper-3.0.logdata (the loaded log) once the service's copy has "
                 "opened; what only it holds will be lost.");
        QCOMPARE(question->property("acceptButtonText").toString(), "Yes");
        QCOMPARE(question->property("cancelButtonText").toString(), "No");
        QVERIFY(!question->property("showNegateButton").toBool());
        // Nothing is replaced while the question is open.
        QCOMPARE(VersionsRig::LogFiles(), before);
        // Return and Escape are sent as real keys to the shown, active window; deferred deletes
        // are then delivered so the closed prompt is gone before Prompt is checked.
        if (answer == "Return" || answer == "Escape") {
            auto* window = qobject_cast<QQuickWindow*>(question);
            window->show();
            QVERIFY(vemo::testing::Activate(window));
            QTest::keyClick(window, answer == "Return" ? Qt::Key_Return : Qt::Key_Escape);
            vemo::testing::DeliverDeferredDeletes();
        } else {
            VersionsRig::Answer(answer.toUtf8().constData());
        }

        QVERIFY(VersionsRig::Prompt() == nullptr);
        // On Yes the local 3.0 holds the service's bytes; otherwise the folder is unchanged.
        if (replaced)
            before[VersionsRig::LogName("3.0")] = theirs;
        QCOMPARE(VersionsRig::LogFiles(), before);
        QCOMPARE(Switched(rig), replaced);
        QCOMPARE(VersionsRig::ManagerOpen(), !replaced);
        // A replace loads a log and drops the edits; any other answer keeps the edits, both
        // buttons lit, and the manager open.
        QCOMPARE(rig.controller().hasUnsavedEdits(), !replaced);
        QCOMPARE(SaveAndShare(rig), (Lit{!replaced, !replaced}));
        QVERIFY(rig.Dialogs().empty());
    }

    // Copies of one version under several names: the one with the service's bytes loads at the
    // start, on Download Latest Log and from the manager; without the service, the show's own.
    void oneCopyOfAVersionLoadsEverywhere_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("service reachable") << true;
        QTest::newRow("service unreachable") << false;
    }

    void oneCopyOfAVersionLoadsEverywhere()
    {
        QFETCH(bool, reachable);
        // Three local copies of 3.0 get one newline per character of their names:
        // "Zed-3.0.logdata" has 15, "Copy-3.0.logdata" 16 and "TheLanternKeeper-3.0.logdata" 28,
        // so no two match each other or the service; "Lantern-Keeper-3.0.logdata" holds exactly
        // the service's bytes.
        VersionsRig rig({"1.0"});
        const std::string theirs = VersionsRig::LogBytes(3, 0);
        const std::string service = "Lantern-Keeper-3.0.logdata";
        for (const char* name : {"Zed-3.0.logdata", "TheLanternKeeper-3.0.logdata", "Copy-3.0.logdata"})
            VersionsRig::WriteLog(name, theirs + std::string(std::strlen(name), '\n'));
        VersionsRig::WriteLog(service, theirs);
        rig.Service().AddLog({.majorVersion = 3, .minorVersion = 0, .fileName = service, .bytes = theirs});
        if (!reachable)
            rig.Service().SetFaults(QJsonObject{{"GetAvailableLogs", QJsonObject{{"fail", true}}}});
        rig.window.controller.reset();
        rig.window.Create();
        rig.WaitForService();
        // With the service the copy matching its bytes loads; without it the show's own name for
        // 3.0 loads.
        QCOMPARE(rig.controller().loadedLogFile(), reachable ? service : VersionsRig::LogName("3.0"));
        const auto dialogs = rig.Dialogs();
        // With the service, the copies that are not its 3.0 are said in the same notice.
        QCOMPARE(dialogs.size(), std::size_t(1));
        QCOMPARE(dialogs[0].title, reachable ? QString("Edits Not on the Service") : QString("Several Copies of Log 3.0"));
        QVERIFY(dialogs[0].text.endsWith("To use another copy, choose it under View Past Logs, Local Logs."));
        if (!reachable)
            return;

        // Local row 4 is Zed, the last in name order; from it, both Get Latest Log and service row
        // 0 bring back the service's copy rather than downloading another.
        for (const char* kind : {"latest", "server"}) {
            Choose(rig, "local", 4);
            QCOMPARE(rig.controller().loadedLogFile(), std::string("Zed-3.0.logdata"));
            Choose(rig, kind, 0);
            QCOMPARE(rig.controller().loadedLogFile(), service);
        }
        // Each row of the version names its file in full.
        rig.OpenManager();
        QCOMPARE(VersionsRig::LocalRows(),
                 (QStringList{"1.0: Not on the service", "3.0: Copy-3.0.logdata: differs from the service's 3.0",
                              "3.0: Lantern-Keeper-3.0.logdata",
                              "3.0: TheLanternKeeper-3.0.logdata: differs from the service's 3.0",
                              "3.0: Zed-3.0.logdata: differs from the service's 3.0"}));
    }

    // The Replace question names every copy that Yes removes, the loaded log as such, and Yes
    // removes exactly those.
    void replacingNamesEveryCopyAndRemovesOnlyThose()
    {
        // Two local copies of 3.0 differ from the service: one extra newline in one, two in the
        // other; the service holds a third name with its exact bytes.
        VersionsRig rig({"1.0"});
        const std::string theirs = VersionsRig::LogBytes(3, 0);
        VersionsRig::WriteLog("Old-Keeper-3.0.logdata", theirs + "\n");
        VersionsRig::WriteLog(VersionsRig::LogName("3.0"), theirs + "\n\n");
        rig.Service().AddLog(
            {.majorVersion = 3, .minorVersion = 0, .fileName = "Lantern-Keeper-3.0.logdata", .bytes = theirs});
        // Local row 2 is the show's own 3.0, which sorts after the older copy's name; choosing the
        // service's 3.0 from it raises the question.
        Choose(rig, "local", 2);
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("3.0"));
        Choose(rig, "server", 0);

        QObject* question = VersionsRig::Prompt();
        QVERIFY(question != nullptr);
        QCOMPARE(question->property("text").toString(),
                 "Log 3.0 on this computer (Old-Keeper-3.0.logdata) differs from the one on the service. Load the "
                 "service's log in its place? Yes removes Old-Keeper-3.0.logdata and TheLanternKeeper-3.0.logdata "
                 "(the loaded log) once the service's copy has opened; what only they hold will be lost.");
        // A copy that comes after the question is not among them.
        VersionsRig::WriteLog("Later-3.0.logdata", theirs + "\n\n\n");
        // The expected folder after Yes: the two named copies gone, the service's copy added, and
        // the copy written after the question kept.
        auto expected = VersionsRig::LogFiles();
        expected.erase("Old-Keeper-3.0.logdata");
        expected.erase(VersionsRig::LogName("3.0"));
        expected["Lantern-Keeper-3.0.logdata"] = theirs;
        VersionsRig::Answer("accepted");

        QCOMPARE(VersionsRig::LogFiles(), expected);
        QCOMPARE(rig.controller().loadedLogFile(), std::string("Lantern-Keeper-3.0.logdata"));
        QVERIFY(rig.Dialogs().empty());
    }

    // Nothing can replace a folder at the log's name: the question is not asked, and the operator is
    // told what to do instead.
    void aFolderAtTheLogsNameIsNotOfferedForReplacing()
    {
        // A directory at the log's name cannot be replaced, so no question is raised and the
        // manager stays open.
        VersionsRig rig({"1.0"});
        const fs::path folder = VersionsRig::ShowFolder() / VersionsRig::LogName("3.0");
        const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removed(&folder, [](const fs::path* path) {
            std::error_code error;
            fs::remove_all(*path, error);
        });
        fs::create_directory(folder);
        ShareOthersCopy(rig, 3, 0);
        Choose(rig, "server", 0);
        QVERIFY(VersionsRig::Prompt() == nullptr);
        QCOMPARE(LastDialogText(rig, "Loading Edits Failed"),
                 "Log 3.0 on this computer is a folder, which the service's log cannot replace. Move it out of the "
                 "show folder, then choose the service's 3.0 again.");
        QVERIFY(fs::is_directory(folder));
        QVERIFY(VersionsRig::ManagerOpen());
    }

    // A local log with the service's bytes is the download: no copy, the same success.
    void aLocalLogOfTheSameBytesIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("latest") << "latest";
        QTest::newRow("service row") << "server";
    }

    void aLocalLogOfTheSameBytesIsLeftAlone()
    {
        QFETCH(QString, kind);
        VersionsRig rig({"1.0", "3.0"});
        rig.ShareOnService(3, 0);
        const fs::path local = VersionsRig::ShowFolder() / VersionsRig::LogName("3.0");
        // The local copy is set 48 hours back; the unchanged time afterwards shows it was not
        // rewritten.
        fs::last_write_time(local, HoursAgo(48));
        const fs::file_time_type time = fs::last_write_time(local);
        const auto before = VersionsRig::LogFiles();

        Choose(rig, kind, 0);

        QVERIFY(VersionsRig::Prompt() == nullptr);
        QVERIFY(rig.window.JournalHas("SetChangelogFilename(\"" + VersionsRig::LogName("3.0") + "\")"));
        QCOMPARE(VersionsRig::LogFiles(), before);
        QCOMPARE(fs::last_write_time(local), time);
        const auto dialogs = rig.Dialogs();
        // Get Latest Log still reports a download; the service row loads quietly and closes the
        // manager.
        if (kind == "latest") {
            QCOMPARE(dialogs.size(), std::size_t(1));
            QCOMPARE(dialogs.back().text, "Log version 3.0 has been downloaded.");
        } else {
            QVERIFY(dialogs.empty());
            QVERIFY(!VersionsRig::ManagerOpen());
        }
    }
};

// Generates main(), which runs every private slot of the class in declaration order.
QTEST_MAIN(TestMusicalMainVersions)
#include "test_musical_main_versions.moc"
