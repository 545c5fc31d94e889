// Which copy of a log version the show opens and says, and what Replace removes, from the main
// window over the demo show and a web service folder.
#include "versions_rig.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QJsonObject>
#include <QtTest>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using vemo::testing::VersionsRig;

namespace {

bool HasPartFile()
{
    for (const auto& entry : fs::directory_iterator(VersionsRig::ShowFolder())) {
        if (entry.path().filename().string().ends_with(".part"))
            return true;
    }
    return false;
}

QStringList DialogLines(const VersionsRig& rig)
{
    QStringList lines;
    for (const auto& dialog : rig.Dialogs())
        lines << dialog.title + ": " + dialog.text;
    return lines;
}

} // namespace

class TestLogCopies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vemo::testing::InstallDemo();
        fs::current_path(vemo::testing::TestRoot());
    }

    // Among copies of the start's version: the one with the service's bytes, else the show's own
    // file name, else the first by name; the start names every copy it did not open.
    void theStartOpensOneCopyAndNamesTheOthers_data()
    {
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("serviceBytesIn");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("notice");
        const QString own = QString::fromStdString(VersionsRig::LogName("3.0"));
        QTest::newRow("the show's own over an older hand copy, no service copy")
            << QStringList{"Backup-3.0.logdata", own} << "" << own
            << "The show folder holds 2 files of log 3.0. The show opens with " + own +
                   ", the show's own file; Backup-3.0.logdata was not opened. To use another copy, choose it under "
                   "View Past Logs, Local Logs.";
        QTest::newRow("the service's bytes over the show's own")
            << QStringList{"Backup-3.0.logdata", own, "Zed-3.0.logdata"} << "Zed-3.0.logdata" << "Zed-3.0.logdata"
            << "The show folder holds 3 files of log 3.0. The show opens with "
               "Zed-3.0.logdata; Backup-3.0.logdata and " + own + " were not opened. To use another copy, choose "
               "it under View Past Logs, Local Logs.";
        QTest::newRow("no own copy: the first by name")
            << QStringList{"Copy-3.0.logdata", "Backup-3.0.logdata"} << "" << "Backup-3.0.logdata"
            << "The show folder holds 2 files of log 3.0. The show opens with "
               "Backup-3.0.logdata; Copy-3.0.logdata was not opened. To use another copy, choose it under View "
               "Past Logs, Local Logs.";
        QTest::newRow("one copy") << QStringList{own} << "" << own << "";
    }

    void theStartOpensOneCopyAndNamesTheOthers()
    {
        QFETCH(QStringList, copies);
        QFETCH(QString, serviceBytesIn);
        QFETCH(QString, opened);
        QFETCH(QString, notice);
        VersionsRig rig({"1.0"});
        rig.ShareOnService(1, 0);
        const std::string theirs = VersionsRig::LogBytes(3, 0);
        for (const QString& copy : copies) {
            const std::string name = copy.toStdString();
            VersionsRig::WriteLog(name, copy == serviceBytesIn ? theirs : theirs + std::string(name.size(), '\n'));
        }
        if (!serviceBytesIn.isEmpty())
            rig.Service().AddLog({.majorVersion = 3, .minorVersion = 0, .fileName = "Other-3.0.logdata",
                                  .bytes = theirs});
        rig.window.controller.reset();
        rig.window.Create();
        rig.WaitForService();
        QCOMPARE(QString::fromStdString(rig.controller().loadedLogFile()), opened);
        // The copies that are not the company's 3.0 are said first, in the same notice.
        const QStringList said = DialogLines(rig);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.front().startsWith("Edits Not on the Service: "), qPrintable(said.front()));
        QVERIFY2(notice.isEmpty() ? !said.front().contains("files of log") : said.front().endsWith("\n" + notice),
                 qPrintable(said.front()));
    }

    // A share clicked as the window opens asks about the loaded 3.0, which the service holds with
    // other bytes; the start's own choice of the copy with the service's bytes comes while the share
    // runs and loads nothing under it.
    void theStartLoadsNoOtherCopyUnderAShare()
    {
        VersionsRig rig({"1.0"});
        rig.ShareOnService(1, 0);
        const std::string theirs = VersionsRig::LogBytes(3, 0);
        const std::string own = VersionsRig::LogName("3.0");
        VersionsRig::WriteLog(own, theirs + "\n");
        VersionsRig::WriteLog("Zed-3.0.logdata", theirs);
        rig.Service().AddLog({.majorVersion = 3, .minorVersion = 0, .fileName = "Other-3.0.logdata",
                              .bytes = theirs});
        // The start asks more of the service than the share's listing does: it answers while the
        // share's question is open.
        rig.Service().SetFaults(QJsonObject{{"latencyMs", 1000}});
        rig.window.controller.reset();
        rig.window.Create();
        QCOMPARE(rig.controller().loadedLogFile(), own);
        rig.controller().onSaveAndUploadButton();
        rig.WaitForService();

        QObject* question = VersionsRig::Prompt();
        QVERIFY(question != nullptr);
        QVERIFY2(question->property("text").toString().startsWith("The service holds 3.0, made on another 3.0 "),
                 qPrintable(question->property("text").toString()));
        QCOMPARE(rig.controller().loadedLogFile(), own);
        VersionsRig::Answer("cancelled");
        QCOMPARE(rig.controller().RunningTransfer(), std::string());
        QCOMPARE(rig.controller().loadedLogFile(), own);
    }

    // Replace with a service copy that does not load as a log: the question says which side is
    // damaged, and Yes removes nothing and says so; the loaded log stays loaded.
    void replacingWithADamagedServiceCopyRemovesNothing()
    {
        VersionsRig rig({"1.0"});
        const std::string mine = VersionsRig::LogBytes(3, 0) + "\n";
        VersionsRig::WriteLog("Old-Keeper-3.0.logdata", mine + "\n");
        VersionsRig::WriteLog(VersionsRig::LogName("3.0"), mine);
        rig.window.controller.reset();
        rig.window.Create();
        rig.WaitForService();
        const std::string theirs = VersionsRig::LogBytes(3, 0);
        // Cut short on the service: its published checksum is that of the cut file.
        rig.Service().AddLog({.majorVersion = 3,
                              .minorVersion = 0,
                              .fileName = "Lantern-Keeper-3.0.logdata",
                              .bytes = theirs.substr(0, theirs.size() / 2)});
        const auto before = VersionsRig::LogFiles();
        rig.OpenManager();
        rig.controller().ChangelogServerSelected_(0);

        QObject* question = VersionsRig::Prompt();
        QVERIFY(question != nullptr);
        QCOMPARE(question->property("text").toString(),
                 "Log 3.0 on this computer (Old-Keeper-3.0.logdata) differs from the one on the service. The "
                 "service's 3.0 is the damaged one: it is not an event log this program can open, so replacing will "
                 "most likely fail and remove nothing. Load the service's log in its place? Yes removes "
                 "Old-Keeper-3.0.logdata and TheLanternKeeper-3.0.logdata (the loaded log) once the service's copy "
                 "has opened; what only they hold will be lost.");
        VersionsRig::Answer("accepted");

        QCOMPARE(VersionsRig::LogFiles(), before);
        QVERIFY(!HasPartFile());
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("3.0"));
        const auto dialogs = rig.Dialogs();
        QVERIFY(!dialogs.empty());
        QCOMPARE(dialogs.back().title, QString("Loading Edits Failed"));
        QCOMPARE(dialogs.back().text,
                 QString("The service's 3.0 is damaged: it is not an event log this program can open. Nothing was "
                         "replaced: this computer's 3.0 stays as it was, and the loaded log stays open."));
        QVERIFY(VersionsRig::ManagerOpen());
    }

    // A damaged service copy is never offered in a log's place: the start says which side is
    // damaged, and a version the show folder lacks is not stored from it.
    void aDamagedServiceCopyIsSaidAndNotStored()
    {
        VersionsRig rig({"1.0", "3.0"});
        rig.ShareOnService(1, 0);
        // Cut short on the service: their published checksums are those of the cut files.
        for (const int major : {3, 4}) {
            const std::string bytes = VersionsRig::LogBytes(major, 0) + "\n";
            rig.Service().AddLog({.majorVersion = major,
                                  .minorVersion = 0,
                                  .fileName = VersionsRig::LogName(std::to_string(major) + ".0"),
                                  .bytes = bytes.substr(0, bytes.size() / 2)});
        }
        rig.window.controller.reset();
        rig.window.Create();
        const QStringList said = DialogLines(rig);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.front(),
                 "Edits Not on the Service: The company does not have this log of this computer:\nLog 3.0 "
                 "(TheLanternKeeper-3.0.logdata): differs from the service's 3.0 (the service's copy is the damaged "
                 "one: it is not an event log this program can open).\nThe show opens with "
                 "TheLanternKeeper-3.0.logdata. To give their edits to the company, choose Share Edits: the loaded "
                 "log is shared as the next version. If a later version shared from this computer was made on them, "
                 "their edits are in it already: move them out of the show folder and this notice ends.");
        const auto before = VersionsRig::LogFiles();
        QVERIFY(!HasPartFile());

        rig.OpenManager();
        rig.controller().ChangelogServerSelected_(2);
        const auto dialogs = rig.Dialogs();
        QCOMPARE(dialogs.back().title, QString("Loading Edits Failed"));
        QCOMPARE(dialogs.back().text, QString("The service's 4.0 is damaged: it is not an event log this program can "
                                              "open. Nothing was stored, and the loaded log stays open."));
        QCOMPARE(VersionsRig::LogFiles(), before);
        QVERIFY(!HasPartFile());
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("3.0"));
    }

    // A Replace whose load still fails, after the loaded log's file was written over: the old log is
    // only in memory now, and counts as unsaved, so that quitting or switching asks first.
    void aReplaceWhoseLoadFailsKeepsTheLoadedLogAsUnsaved()
    {
        VersionsRig rig({"1.0", "3.0"});
        rig.Service().AddLog({.majorVersion = 3,
                              .minorVersion = 0,
                              .fileName = VersionsRig::LogName("3.0"),
                              .bytes = VersionsRig::LogBytes(3, 0) + "\n"});
        rig.OpenManager();
        rig.controller().ChangelogServerSelected_(0);
        QVERIFY(VersionsRig::Prompt() != nullptr);
        QVERIFY(!rig.controller().hasUnsavedEdits());
        rig.window.Engine().FailNext("SetChangelogFilename", std::make_exception_ptr(std::runtime_error("disk full")));
        VersionsRig::Answer("accepted");

        QCOMPARE(rig.Dialogs().back().title, QString("Loading Edits Failed"));
        QCOMPARE(rig.controller().loadedLogFile(), VersionsRig::LogName("3.0"));
        QVERIFY(rig.controller().hasUnsavedEdits());
    }
};

QTEST_MAIN(TestLogCopies)
#include "test_log_copies.moc"
