// Two computers on one show and one web service: what each start says of the logs the company
// lacks, and what a Share asks before it leaves the other computer's edits out. The show folder
// holds one computer's logs at a time; the other's wait in memory, as in a data folder of its own.
#include "versions_rig.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QtTest>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using vemo::testing::kLoadedMachineWaitMs;
using vemo::testing::ServiceFixture;
using vemo::testing::VersionsRig;

namespace {

using Logs = std::map<std::string, std::string>;

const std::string kKeepTheirEdits =
    " If a later version shared from this computer was made on them, their edits are in it already: move them "
    "out of the show folder and this notice ends.";

// Puts the show folder's logs away into `from`, gives it `to`'s, and starts the program anew.
void Become(VersionsRig& rig, Logs& from, const Logs& to)
{
    rig.window.controller.reset();
    from = VersionsRig::LogFiles();
    for (const auto& [name, bytes] : from)
        fs::remove(VersionsRig::ShowFolder() / name);
    for (const auto& [name, bytes] : to)
        VersionsRig::WriteLog(name, bytes);
    rig.window.Create();
    rig.controller().SetAdminPermission(true);
    rig.WaitForService();
}

QStringList Said(const VersionsRig& rig)
{
    QStringList said;
    for (const auto& dialog : rig.Dialogs())
        said << dialog.title + ": " + dialog.text;
    return said;
}

bool ShareLit(const VersionsRig& rig)
{
    rig.WaitForService();
    const QObject* bar = rig.window.Child("editBar");
    return bar->property("shareControl").value<QObject*>()->property("enabled").toBool();
}

QString LogLabel(const VersionsRig& rig)
{
    return rig.window.Child("editPanel")->property("logVersionText").toString();
}

std::string Uploads(VersionsRig& rig)
{
    const fs::path uploads = rig.Service().showFolder() / "uploads.jsonl";
    return fs::exists(uploads) ? ServiceFixture::ReadBytes(uploads) : std::string();
}

void Share(VersionsRig& rig)
{
    rig.controller().onSaveAndUploadButton();
    rig.WaitForService();
}

// The service holds 1.0 and 2.0, as both computers do; A (the rig) shares an edit while every
// upload fails, so that A keeps a 3.0 the service never had. Gives B's logs.
Logs FailAShareOnA(VersionsRig& rig)
{
    rig.ShareOnService(1, 0);
    rig.ShareOnService(2, 0);
    Logs b = VersionsRig::LogFiles();
    rig.Service().SetFaults(QJsonObject{{"UploadChangelog", QJsonObject{{"fail", true}}}});
    rig.Edit();
    Share(rig);
    return b;
}

// The start's notice of one log of this computer that the service does not list.
QString OneLogNotOnTheService(const std::string& log, const std::string& opened, const std::string& step)
{
    return QString::fromStdString("Edits Not on the Service: The company does not have this log of this computer:\n"
                                  "Log " + log + " (TheLanternKeeper-" + log + ".logdata): not on the service.\n"
                                  "The show opens with " + VersionsRig::LogName(opened) + ". To give their edits to "
                                  "the company, " + step + kKeepTheirEdits);
}

} // namespace

class TestTwoComputers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vemo::testing::InstallDemo();
        fs::current_path(vemo::testing::TestRoot());
    }

    // A's Share fails and A saves; B shares a 3.0 of its own; A's start says that A's 3.0 and 3.1
    // are not the company's, and A's Share asks before it makes 4.0 without B's edits.
    void aShareThatNeverArrivedIsSaidAndAsked()
    {
        VersionsRig rig({"1.0", "2.0"});
        Logs a;
        Logs b = FailAShareOnA(rig);
        rig.controller().onAttaccaStageChanged("2", 1);
        rig.controller().onSaveButton();
        rig.WaitForService();
        rig.Service().SetFaults(QJsonObject{});

        Become(rig, a, b);
        rig.controller().onAttaccaStageChanged("3", 1);
        Share(rig);
        QCOMPARE(rig.Dialogs().back().title, QString("Share Complete"));

        Become(rig, b, a);
        QTRY_COMPARE_WITH_TIMEOUT(LogLabel(rig), QString("Log v3.1"), kLoadedMachineWaitMs);
        QCOMPARE(Said(rig),
                 QStringList{"Edits Not on the Service: The company does not have these logs of this computer:\n"
                             "Log 3.0 (TheLanternKeeper-3.0.logdata): differs from the service's 3.0.\n"
                             "Log 3.1 (TheLanternKeeper-3.1.logdata): saved on 3.0, which differs from the service's "
                             "3.0.\n"
                             "The show opens with TheLanternKeeper-3.1.logdata. To give their edits to the company, "
                             "choose Share Edits: the loaded log is shared as the next version. To use the company's "
                             "version instead, choose it under View Past Logs, Server Logs, and answer Yes to replace "
                             "this computer's copy." + QString::fromStdString(kKeepTheirEdits)});
        QVERIFY(ShareLit(rig));
        rig.OpenManager();
        QCOMPARE(VersionsRig::LocalRows(), (QStringList{"1.0", "2.0", "3.0: Differs from the service's 3.0",
                                                        "3.1: Differs from the service's 3.0"}));

        // Cancel, the default, writes nothing.
        const Logs before = VersionsRig::LogFiles();
        const std::string uploaded = Uploads(rig);
        Share(rig);
        QObject* question = VersionsRig::Prompt();
        QVERIFY(question != nullptr);
        QCOMPARE(question->property("text").toString(),
                 QString("The service holds 3.0, made on another 3.0 than the one these edits start from. Sharing "
                         "makes 4.0 from this computer's edits alone; 3.0's edits will not be in it. To see 3.0 "
                         "first, choose Cancel, then choose it under View Past Logs, Server Logs."));
        VersionsRig::Answer("cancelled");
        QCOMPARE(VersionsRig::LogFiles(), before);
        QCOMPARE(Uploads(rig), uploaded);

        Share(rig);
        VersionsRig::Answer("accepted");
        QCOMPARE(rig.Dialogs().back().title, QString("Share Complete"));
        QVERIFY(Uploads(rig).find("\"version\":\"4.0\"") != std::string::npos);
    }

    // Both Shares fail; A shares 4.0 later. B's start, with the service's 4.0 downloaded, names
    // B's 3.0 as never shared, and the manager marks it.
    void aShareThatNeverArrivedStaysSaidAfterAnotherShares()
    {
        VersionsRig rig({"1.0", "2.0"});
        Logs a;
        Logs b = FailAShareOnA(rig);
        Become(rig, a, b);
        rig.controller().onAttaccaStageChanged("3", 1);
        Share(rig);
        QCOMPARE(rig.Dialogs().back().title, QString("Save and Share Failed"));
        rig.Service().SetFaults(QJsonObject{});

        Become(rig, b, a);
        QCOMPARE(Said(rig), QStringList{OneLogNotOnTheService(
                                "3.0", "3.0", "choose Share Edits: the loaded log is shared as the next version.")});
        // The service's 2.0 is below A's 3.0: nothing of the service's is left out, nothing asked.
        Share(rig);
        QVERIFY(VersionsRig::Prompt() == nullptr);
        QCOMPARE(rig.Dialogs().back().title, QString("Share Complete"));

        // B's start downloads the service's 4.0 and opens it.
        const std::string name = VersionsRig::LogName("4.0");
        b[name] = ServiceFixture::ReadBytes(rig.Service().showFolder() / "files" / name);
        Become(rig, a, b);
        QTRY_COMPARE_WITH_TIMEOUT(LogLabel(rig), QString("Log v4.0"), kLoadedMachineWaitMs);
        QCOMPARE(Said(rig), QStringList{OneLogNotOnTheService("3.0", "4.0",
                                                              "load the newest of them under View Past Logs, Local "
                                                              "Logs, and choose Share Edits: it is shared as the next "
                                                              "version.")});
        QVERIFY(!ShareLit(rig));
        rig.OpenManager();
        QCOMPARE(VersionsRig::LocalRows(), (QStringList{"1.0", "2.0", "3.0: Not on the service", "4.0"}));
    }

    // A run begun without the service asks again, and says what the company lacks once it answers.
    void aStartWithoutTheServiceLearnsWhenItAnswers()
    {
        VersionsRig rig({"1.0", "2.0"});
        rig.ShareOnService(1, 0);
        rig.Service().SetFaults(QJsonObject{{"GetAvailableLogs", QJsonObject{{"fail", true}}}});
        rig.window.controller.reset();
        rig.window.Create();
        rig.controller().SetServiceRetryInterval(std::chrono::milliseconds(50));
        rig.controller().SetAdminPermission(true);
        rig.WaitForService();
        QVERIFY(!ShareLit(rig));
        QCOMPARE(Said(rig), QStringList{});
        rig.Service().SetFaults(QJsonObject{});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.DialogsNow().empty(), kLoadedMachineWaitMs);
        QCOMPARE(Said(rig), QStringList{OneLogNotOnTheService(
                                "2.0", "2.0", "choose Share Edits: the loaded log is shared as the next version.")});
        QVERIFY(ShareLit(rig));
    }
};

QTEST_MAIN(TestTwoComputers)
#include "test_two_computers.moc"
