// How each local log stands in the company's line of versions, and when a Share asks first.
#include "shows/line_standing.h"

#include <QtTest>

using vemo::qt::LineStanding;
using vemo::qt::LocalLogEntry;
using vemo::qt::ServiceLine;

namespace {

std::pair<int, int> Version(const QString& text)
{
    return {text.section('.', 0, 0).toInt(), text.section('.', 1, 1).toInt()};
}

// "Show-3.0:a Backup-3.0:b Show-3.1": log files by name and version, ":" before their bytes' sum.
std::vector<LocalLogEntry> Local(const QString& text)
{
    std::vector<LocalLogEntry> local;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(':', 0, 0);
        const auto [major, minor] = Version(name.section('-', -1));
        local.push_back({(name + ".logdata").toStdString(), major, minor, item.section(':', 1).toStdString()});
    }
    return local;
}

// "1.0:x 3.0:a", or "-" for a service that did not answer.
ServiceLine Service(const QString& text)
{
    ServiceLine service;
    service.answered = text != "-";
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        if (item != "-")
            service.listed[Version(item.section(':', 0, 0))] = item.section(':', 1).toStdString();
    }
    return service;
}

QString Name(LineStanding standing)
{
    switch (standing) {
    case LineStanding::Held:
        return "held";
    case LineStanding::Lacking:
        return "lacking";
    case LineStanding::Clashing:
        return "clashing";
    case LineStanding::Unknown:
        break;
    }
    return "unknown";
}

} // namespace

class TestLineStanding : public QObject {
    Q_OBJECT

private slots:
    // Each row: the show folder's logs, the service's list with its sums, each log's standing, and
    // whether a Share from the last log asks before it writes anything.
    void eachLocalLogStandsByItsWholeVersion_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("standings");
        QTest::addColumn<bool>("shareAsks");
        // The service's major equal to X.
        QTest::newRow("X.y over a held X.0") << "S-3.0:a S-3.1" << "1.0:x 3.0:a" << "held held" << false;
        QTest::newRow("X.y over a lacking X.0") << "S-2.0:b S-3.0:a S-3.1" << "2.0:b 3.1:z" << "held lacking lacking"
                                                << true;
        QTest::newRow("X.y over a clashing X.0") << "S-3.0:a S-3.1" << "3.0:c" << "clashing clashing" << true;
        // The service's major above X: asked whatever the standing.
        QTest::newRow("held X.0, service above") << "S-3.0:a S-3.1" << "3.0:a 4.0:d" << "held held" << true;
        QTest::newRow("lacking X.0, service above") << "S-3.0:a S-3.1" << "2.0:b 4.0:d" << "lacking lacking" << true;
        QTest::newRow("clashing X.0, service above") << "S-3.0:a" << "3.0:c 4.0:d" << "clashing" << true;
        // The service's major below X: nothing of the service's is left out.
        QTest::newRow("lacking X.0, service below") << "S-2.0:b S-3.0:a S-3.1" << "2.0:b" << "held lacking lacking"
                                                    << false;
        QTest::newRow("nothing listed") << "S-3.0:a" << "" << "lacking" << false;
        // Copies by their own bytes; an X.y takes the held one.
        QTest::newRow("a hand copy with other bytes")
            << "Backup-3.0:b S-3.0:a S-3.1" << "3.0:a" << "clashing held held" << false;
        QTest::newRow("copies clashing and lacking")
            << "Backup-4.0:b S-4.0:a S-4.2" << "4.0:c" << "clashing clashing clashing" << true;
        // What cannot be settled.
        QTest::newRow("no answer") << "S-3.0:a S-3.1" << "-" << "unknown unknown" << false;
        QTest::newRow("listed without a sum") << "S-3.0:a S-3.1" << "3.0:" << "unknown unknown" << false;
        QTest::newRow("unreadable local bytes") << "S-3.0:" << "3.0:a" << "unknown" << false;
        QTest::newRow("X.y whose X.0 is gone, listed") << "S-3.2" << "3.0:a" << "unknown" << false;
        QTest::newRow("X.y whose X.0 is gone, not listed") << "S-3.2" << "2.0:a" << "lacking" << false;
    }

    void eachLocalLogStandsByItsWholeVersion()
    {
        QFETCH(QString, local);
        QFETCH(QString, service);
        QFETCH(QString, standings);
        QFETCH(bool, shareAsks);
        const std::vector<LocalLogEntry> logs = Local(local);
        const ServiceLine line = Service(service);
        const auto found = vemo::qt::StandingsOfLocalLogs(logs, line);
        QStringList names;
        for (const auto& standing : found)
            names << Name(standing.standing);
        QCOMPARE(names.join(' '), standings);
        const auto& last = found.back();
        QCOMPARE(vemo::qt::StandingOf(found, last.fileName), last.standing);
        QCOMPARE(vemo::qt::ShareLeavesServiceEditsOut(last.major, last.standing, line), shareAsks);
    }

    // Only whole versions both hold need the service's sum.
    void onlyVersionsBothHoldAreCompared()
    {
        const auto versions = vemo::qt::VersionsToCompare(Local("A-2.0:a S-2.0:b S-2.1 S-3.0:c S-5.0:d"),
                                                          Service("2.0 2.1 4.0 5.0"));
        QCOMPARE(versions, (std::vector<std::pair<int, int>>{{2, 0}, {5, 0}}));
    }
};

QTEST_GUILESS_MAIN(TestLineStanding)
#include "test_line_standing.moc"
