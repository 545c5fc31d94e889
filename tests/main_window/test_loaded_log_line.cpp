// What a version chosen in the event-log manager says of the company's line once it is loaded: Share
// lights for a log the company lacks by the same rules as at the start and before a Share (an X.y
// counts as its X.0, a hand copy by the number its name gives and its bytes), and a service that
// gives no answer changes nothing.
#include "versions_rig.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

using vemo::testing::VersionsRig;

namespace {

bool ShareLit(const VersionsRig& rig)
{
    rig.WaitForService();
    const QObject* bar = rig.window.Child("editBar");
    return bar->property("shareControl").value<QObject*>()->property("enabled").toBool();
}

// The manager's row of `file`, which holds version `version`: among several copies of a version
// the row that names the file, else the row of that version.
int RowOf(const QString& version, const QString& file)
{
    const QStringList rows = VersionsRig::LocalRows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].startsWith(version + ": " + file))
            return row;
    }
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].section(':', 0, 0) == version)
            return row;
    }
    return -1;
}

} // namespace

class TestLoadedLogLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vemo::testing::InstallDemo();
        std::filesystem::current_path(vemo::testing::TestRoot());
    }

    // The show folder holds 1.0, 1.1 and 1.2 under the show's names, and `extra` (a file of its own
    // name holding 1.0's bytes, or 1.0 with bytes of its own); the service holds 2.0 and, per
    // `service`, 1.0 with this computer's bytes ("same"), with other bytes ("other") or not
    // ("none"); "no list" and "no link" make those requests fail. The row of `file` is chosen.
    void aLoadedLogCountsAsTheLineCountsIt_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("extraIsOwnBytes");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("shareLit");
        const QString whole = "TheLanternKeeper-1.0.logdata";
        const QString saved = "TheLanternKeeper-1.1.logdata";
        QTest::newRow("X.0 held") << "" << true << "same" << whole << "1.0" << false;
        QTest::newRow("X.0 lacking") << "" << true << "none" << whole << "1.0" << true;
        QTest::newRow("X.0 clashing") << "" << true << "other" << whole << "1.0" << true;
        QTest::newRow("X.0, no list") << "" << true << "no list" << whole << "1.0" << false;
        QTest::newRow("X.0, no link") << "" << true << "no link" << whole << "1.0" << false;
        QTest::newRow("X.y over a held X.0") << "" << true << "same" << saved << "1.1" << true;
        QTest::newRow("X.y, no list") << "" << true << "no list" << saved << "1.1" << true;
        QTest::newRow("hand copy of the service's X.0") << "Backup-1.0.logdata" << true << "same"
                                                        << "Backup-1.0.logdata" << "1.0" << false;
        QTest::newRow("hand copy clashing") << "Backup-1.0.logdata" << false << "same" << "Backup-1.0.logdata"
                                            << "1.0" << true;
        // A copy renamed 4.0 counts as 4.0, which the service does not list, as the start's notice
        // says; by the version inside it, it would count as the service's 1.0.
        QTest::newRow("copy named above its contents") << "TheLanternKeeper-4.0.logdata" << true << "same"
                                                       << "TheLanternKeeper-4.0.logdata" << "1.0" << true;
        // A name that gives no version has no place in the line, at the start as after a load.
        QTest::newRow("name without a version") << "Backup.logdata" << false << "none" << "Backup.logdata"
                                                << "1.0" << false;
    }

    void aLoadedLogCountsAsTheLineCountsIt()
    {
        QFETCH(QString, extra);
        QFETCH(bool, extraIsOwnBytes);
        QFETCH(QString, service);
        QFETCH(QString, file);
        QFETCH(QString, version);
        QFETCH(bool, shareLit);
        VersionsRig rig({"1.0", "1.1", "1.2"});
        if (!extra.isEmpty()) {
            VersionsRig::WriteLog(extra.toStdString(),
                                  VersionsRig::LogBytes(1, 0) + (extraIsOwnBytes ? std::string() : "\n"));
        }
        rig.ShareOnService(2, 0);
        if (service == "other") {
            rig.Service().AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = VersionsRig::LogName("1.0"),
                                  .bytes = VersionsRig::LogBytes(1, 0) + " \n"});
        } else if (service != "none") {
            rig.ShareOnService(1, 0);
        }
        rig.controller().SetAdminPermission(true);
        rig.OpenManager();
        const int row = RowOf(version, file);
        QVERIFY2(row >= 0, qPrintable(VersionsRig::LocalRows().join(", ")));
        if (service == "no list")
            rig.Service().SetFaults(QJsonObject{{"GetAvailableLogs", QJsonObject{{"fail", true}}}});
        if (service == "no link")
            rig.Service().SetFaults(QJsonObject{{"GetChangelogLinkByVersion", QJsonObject{{"fail", true}}}});

        rig.controller().ChangelogLocalSelected_(row);
        rig.WaitForService();

        QCOMPARE(rig.controller().loadedLogFile(), file.toStdString());
        QCOMPARE(ShareLit(rig), shareLit);
    }
};

QTEST_MAIN(TestLoadedLogLine)
#include "test_loaded_log_line.moc"
