/*
 * Tests the local show logs: ChangelogListModel's rows, roles and change signals, the folder walk
 * ListLocalLogs that fills it, duplicate removal, version lookup, checks on names sent by the
 * service, and WatchedLocalLogs, which lists again only after a change. Each test writes JSON logs
 * with chosen versions and write times into its own folder. It then runs the code under test and
 * checks the model's rows, the signals counted by QSignalSpy, and the skip messages captured from
 * std::cerr. A QAbstractItemModelTester attached to a model fails the test as soon as a signal or
 * index breaks Qt's model contract. Listing needs the folder to exist, and ListLocalLogs throws
 * filesystem_error once it is gone.
 */
#include "shows/changelog_list_model.h"
#include "shows/line_check.h"
#include "shows/local_log_files.h"
#include "shows/log_file_names.h"
#include "shows/watched_local_logs.h"

#include <vemo_core/change_log_header.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include <chrono>

using vemo::qt::ChangelogListModel;
using vemo::testing::CapturedStream;
using vemo::testing::ServiceFixture;

namespace {

// Returns a new, existing folder under the test root; each call gives the next name, logs0, logs1
// and so on, so tests in one run never share a folder.
std::filesystem::path FreshFolder()
{
    // Static so the count carries across calls and across tests in the same process.
    static int counter = 0;
    const auto folder = vemo::testing::TestRoot() / ("logs" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

// Builds a log body as JSON with an empty song set. The default show "fixture" matches the id that
// the tests write into show.record, and a log of another show is skipped when listing. For
// example, LogText(1, 2) holds "major": 1 and "minor": 2.
std::string LogText(int majorVersion, int minorVersion, const std::string& show = "fixture")
{
    return R"({"format": "2.0", "show": ")" + show + R"(", "version": {"major": )" + std::to_string(majorVersion)
           + R"(, "minor": )" + std::to_string(minorVersion) + R"(}, "songs": {}})";
}

// Writes a log and, when writtenAt is zero or more, sets its write time to that many seconds after
// the Unix epoch; the default -1 keeps the time of the write itself.
void WriteLog(const std::filesystem::path& file, int majorVersion, int minorVersion, long long writtenAt = -1)
{
    ServiceFixture::WriteBytes(file, LogText(majorVersion, minorVersion));
    // file_clock has no fixed epoch, so the time goes through sys_seconds and from_sys rather than
    // being set as a raw count.
    if (writtenAt >= 0)
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(writtenAt))));
}

// A change log with no file behind it, as the web service's versions are shown; modified is
// seconds since the epoch, and 0 is shown as the epoch's own date.
CL::ChangeLog Version(UInt16 majorVersion, UInt16 minorVersion, UInt32 modified = 0)
{
    CL::ChangeLog log;
    log.SetVersion(majorVersion, minorVersion);
    log.SetModificationTime(modified);
    return log;
}

// File names in a folder, sorted because directory_iterator gives no fixed order, so the
// comparisons do not depend on the file system.
std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each row's version text, top row first.
QStringList Versions(const ChangelogListModel& model)
{
    QStringList versions;
    for (int row = 0; row < model.rowCount(); ++row)
        versions << model.versionText(row);
    return versions;
}

// Each row's version and time, as the manager shows them.
QStringList Rows(const ChangelogListModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.versionText(row) + " " + model.modifiedText(row);
    return rows;
}

// Whether changes to `folder` reach the program as notices; a test root elsewhere cannot show a
// listing kept between changes.
bool Watched(const std::filesystem::path& folder)
{
    // The watch lives only for this call; the result just says whether this file system delivers
    // change notices at all.
    vemo::qt::FolderChangeWatch watch(folder);
    watch.ChangedSinceAsked();
    return watch.Watching();
}

} // namespace

// Every private slot is run by QtTest; a slot with a _data twin runs once for each row its twin
// adds.
class TestLocalLogs : public QObject {
    Q_OBJECT

private slots:
    // Shows maxSplits: -1 splits at every dash, n splits at most n times and leaves the rest
    // whole, and 0 returns the text as one piece.
    void splitStringCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxSplits");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("no limit") << "a-b-c" << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("one split") << "a-b-c" << 1 << QStringList{"a", "b-c"};
        QTest::newRow("no split") << "a-b-c" << 0 << QStringList{"a-b-c"};
        // Empty pieces at either end are kept, and empty text gives one empty piece rather than
        // none.
        QTest::newRow("trailing") << "a-" << -1 << QStringList{"a", ""};
        QTest::newRow("empty") << "" << -1 << QStringList{""};
        QTest::newRow("leading") << "-a" << -1 << QStringList{"", "a"};
    }
    void splitStringCases()
    {
        QFETCH(QString, text);
        QFETCH(int, maxSplits);
        QFETCH(QStringList, pieces);
        QStringList split;
        // Each piece is turned into a QString so that the result compares directly with the row's
        // list.
        for (const std::string& piece : vemo::qt::SplitString(text.toStdString(), '-', maxSplits))
            split << QString::fromStdString(piece);
        QCOMPARE(split, pieces);
    }

    // Checks the four roles the model names, which sit just above Qt::UserRole (256), and the text
    // each gives. A modification time of 0 is shown as the epoch, and 1735732800 as Jan 01 2025
    // 12:00 PM.
    void theModelsRolesAndTexts()
    {
        ChangelogListModel model;
        // Checks every signal and index the model gives against Qt's model rules, and fails the
        // test through QtTest on a breach.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.showRows({Version(1, 2, 0), Version(1, 3, 1735732800)});
        QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "version"}, {258, "modified"}, {259, "detail"}, {260, "differsFromService"}}));
        QCOMPARE(model.data(model.index(0), 257).toString(), QString("1.2"));
        QCOMPARE(model.data(model.index(0), 258).toString(), QString("Jan 01 1970 12:00 AM"));
        // The model gives no DisplayRole, so views have to ask for the named roles.
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(model.modifiedText(1), QString("Jan 01 2025 12:00 PM"));
    }

    // Versions of the web service (no file) listed twice are listed once, the first given staying,
    // in version order however the service sent them, with one reset.
    void equalVersionsAreListedOnceInVersionOrder()
    {
        // The input holds 2.0 twice, first with a time and last with time 0, and versions out of
        // order.
        ChangelogListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.showRows({Version(2, 0, 1735732800), Version(1, 0), Version(1, 10), Version(2, 0, 0), Version(1, 2)});
        // Minor versions compare as numbers, so 1.10 comes after 1.2, not after 1.0 as it would in
        // text order.
        QCOMPARE(Versions(model), (QStringList{"1.0", "1.2", "1.10", "2.0"}));
        // Row 3 is 2.0 and keeps the time of the first 2.0 given, which shows that the later
        // duplicate was dropped.
        QCOMPARE(model.modifiedText(3), QString("Jan 01 2025 12:00 PM"));
        QCOMPARE(reset.count(), 1);
    }

    void notifyingAnEmptyModelEmitsNothing()
    {
        ChangelogListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // With no rows there is no valid range to report, so no dataChanged signal is sent.
        model.notifyAllRowsChanged();
        QCOMPARE(changed.count(), 0);
        model.showRows({Version(1, 0), Version(1, 1)});
        model.notifyAllRowsChanged();
        QCOMPARE(changed.count(), 1);
        // Argument 1 of dataChanged is the bottom-right index, so the single signal covers rows 0
        // through 1, the whole model.
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    }

    // The folder mixes good logs with a bad JSON body, a log of another show, a name with an
    // upper-case extension and a folder with a log's name; only the two good lower-case logs are
    // listed.
    void listingSkipsUnreadableLogsAndSorts()
    {
        const auto folder = FreshFolder();
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        WriteLog(folder / "Show-2.0.logdata", 2, 0);
        ServiceFixture::WriteBytes(folder / "Broken-3.0.logdata", "{ broken");
        ServiceFixture::WriteBytes(folder / "Foreign-4.0.logdata", LogText(4, 0, "another"));
        WriteLog(folder / "Show-1.0.logdata", 1, 0);
        // Show-5.0.LOGDATA is neither listed nor named among the skipped files: the extension
        // match is case-sensitive, and other names are passed over without a message.
        WriteLog(folder / "Show-5.0.LOGDATA", 5, 0);
        std::filesystem::create_directory(folder / "Dir-6.0.logdata");
        ChangelogListModel model;
        // Captures std::cerr so that the skip messages can be searched below.
        CapturedStream errors(std::cerr);
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        // The logs were written 2.0 first, so the rows come out in version order, not in the order
        // the walk found them.
        QCOMPARE(Versions(model), (QStringList{"1.0", "2.0"}));
        for (const char* skipped : {"Broken-3.0.logdata", "Foreign-4.0.logdata", "Dir-6.0.logdata"})
            QVERIFY2(errors.text().find("Skipped event log " + (folder / skipped).string() + ": ") != std::string::npos,
                     skipped);
    }

    // Listing again what is listed already changes no row, so reopening the manager costs its views
    // the same with one version or hundreds; a new file, a rewritten one or a folder gone is one reset.
    void relistingTellsTheViewsOnlyOfAChange()
    {
        // Forty logs with the same write time, 1000, make a listing large enough that a second
        // full reset would show up in the counts.
        const auto folder = FreshFolder();
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        for (int minor = 0; minor < 40; ++minor)
            WriteLog(folder / ("Show-1." + std::to_string(minor) + ".logdata"), 1, minor, 1000);
        ChangelogListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QCOMPARE(model.rowCount(), 40);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The second listing finds the same files with the same times and sends none of
        // rowsRemoved, rowsInserted or modelReset.
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QCOMPARE(removed.count() + inserted.count() + reset.count(), 0);

        // A new file changes the set of rows, which costs one reset; 2.0 sorts after 1.39 and
        // becomes row 40.
        WriteLog(folder / "Show-2.0.logdata", 2, 0, 1000);
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QCOMPARE(reset.count(), 1);
        QCOMPARE(Versions(model).last(), QString("2.0"));
        QCOMPARE(model.rowCount(), 41);

        // Same name and content, but the time moves from 1000 to 2000; that alone makes a change
        // and a second reset.
        WriteLog(folder / "Show-2.0.logdata", 2, 0, 2000);
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QCOMPARE(reset.count(), 2);
        QCOMPARE(model.modifiedText(40), QDateTime::fromSecsSinceEpoch(2000).toString("MMM dd yyyy hh:mm AP"));

        // With the folder gone the listing throws, yet the model is still emptied, and without any
        // row-removal signal.
        std::filesystem::remove_all(folder);
        QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error,
                                 vemo::qt::ListLocalLogs(model, folder, folder / "show.record"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(removed.count() + inserted.count(), 0);
    }

    // The walk of the folder looks at each log once and hands what it saw to the header reader, which
    // then looks at no file itself: a listing costs one look a file, however many it lists.
    void aListingLooksAtEachLogOnce()
    {
        // Forty logs with times 1000 to 1039, so that each row's time shows which file it came
        // from; row N holds 1.N at time 1000 + N.
        const auto folder = FreshFolder();
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        for (int minor = 0; minor < 40; ++minor)
            WriteLog(folder / ("Show-1." + std::to_string(minor) + ".logdata"), 1, minor, 1000 + minor);
        // A link to 1.7's file adds a 41st entry. It shares the version 1.7 and sorts before
        // Show-1.7 by name, which puts it at row 7.
        std::filesystem::create_symlink(folder / "Show-1.7.logdata", folder / "Link-1.7.logdata");
        ChangelogListModel model;
        const CL::ChangeLogHeaders& headers = CL::ChangeLogHeaders::Shared();
        for (int listing = 0; listing < 2; ++listing) {
            // StatusLooks counts status lookups made by the shared header reader; the count must
            // not move during either listing, the second included.
            const std::uint64_t looks = headers.StatusLooks();
            vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
            QCOMPARE(headers.StatusLooks(), looks);
        }
        QCOMPARE(model.rowCount(), 41);
        // Each row's time is the one its file had when the walk looked at it; a link's, its file's.
        QCOMPARE(model.modifiedText(0), QDateTime::fromSecsSinceEpoch(1000).toString("MMM dd yyyy hh:mm AP"));
        // The link's row keeps the link's own path, while its time, 1007, is that of the file it
        // points to.
        QCOMPARE(model.filePath(7).filename().string(), std::string("Link-1.7.logdata"));
        QCOMPARE(model.modifiedText(7), QDateTime::fromSecsSinceEpoch(1007).toString("MMM dd yyyy hh:mm AP"));
    }

    // A change of the marks tells the views of the rows whose mark changed, and of the roles that show
    // it, once; marks as they are already, nothing.
    void marksTellTheViewsOnlyOfTheRowsTheyChange()
    {
        // No record file is written, and the listing below is given an empty record path.
        const auto folder = FreshFolder();
        for (int minor = 0; minor < 40; ++minor)
            WriteLog(folder / ("Show-1." + std::to_string(minor) + ".logdata"), 1, minor);
        ChangelogListModel model;
        // The tester is attached after the listing, so it checks only the marking signals.
        vemo::qt::ListLocalLogs(model, folder, {});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        using vemo::qt::LineStanding;
        // Lacking is at row 5 and Clashing at row 9; Held at row 2 shows nothing, so that row is
        // left out of the changed range.
        const std::vector<vemo::qt::LocalLogStanding> marks{{"Show-1.5.logdata", 1, 5, LineStanding::Lacking},
                                                            {"Show-1.9.logdata", 1, 9, LineStanding::Clashing},
                                                            {"Show-1.2.logdata", 1, 2, LineStanding::Held}};
        const QList<int> roles{ChangelogListModel::DetailRole, ChangelogListModel::DiffersFromServiceRole};
        // A mark that shows nothing (Held) changes no row.
        const std::vector<std::pair<std::vector<vemo::qt::LocalLogStanding>, int>> steps{
            {marks, 1}, {marks, 0}, {{}, 1}, {{}, 0}};
        // Each step gives marks and the number of dataChanged signals expected. Giving the same
        // marks twice sends nothing the second time, clearing them sends one signal, and clearing
        // again sends none.
        for (const auto& [marked, changes] : steps) {
            changed.clear();
            model.markStandings(marked);
            QCOMPARE(changed.count(), changes);
            if (changes == 0)
                continue;
            // One signal spans the first to the last changed row, 5 to 9, even though rows 6 to 8
            // did not change.
            QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 5);
            QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 9);
            // Only the detail and differs-from-service roles are named, so views redraw just
            // those.
            QCOMPARE(changed.at(0).at(2).value<QList<int>>(), roles);
        }
        // Once the marks are cleared, row 5 has no detail text again.
        QCOMPARE(model.detail(5), QString());
    }

    // A-1.2 and B-1.2 are byte-identical copies of 1.2, and B, written at 2000, is newer than A at
    // 1000, so only B stays.
    void cleanupKeepsTheNewestFileOfEachVersion()
    {
        const auto folder = FreshFolder();
        WriteLog(folder / "A-1.2.logdata", 1, 2, 1000);
        WriteLog(folder / "B-1.2.logdata", 1, 2, 2000);
        WriteLog(folder / "C-1.3.logdata", 1, 3, 500);
        // nodash and D-1.3.LOGDATA hold the same 1.3 bytes as C, yet all three stay: a name
        // without a dash or with an upper-case extension does not count as a copy.
        WriteLog(folder / "nodash.logdata", 1, 3, 100);
        WriteLog(folder / "D-1.3.LOGDATA", 1, 3, 9000);
        vemo::qt::RemoveDuplicateLogFiles(folder);
        QCOMPARE(Names(folder), (std::vector<std::string>{"B-1.2.logdata", "C-1.3.logdata", "D-1.3.LOGDATA",
                                                          "nodash.logdata"}));
    }

    // Two identical copies with the same write time, second 3000.
    void cleanupKeepsTheFirstOfTwoWrittenInTheSameSecond()
    {
        const auto folder = FreshFolder();
        WriteLog(folder / "A-2.0.logdata", 2, 0, 3000);
        WriteLog(folder / "B-2.0.logdata", 2, 0, 3000);
        // The file kept is whichever one the folder walk meets first, so the test takes it from
        // the same iteration order instead of naming it.
        std::string first;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (first.empty())
                first = entry.path().filename().string();
        vemo::qt::RemoveDuplicateLogFiles(folder);
        QCOMPARE(Names(folder), std::vector<std::string>{first});
    }

    // Only byte-identical copies go: a copy of other bytes may hold edits never shared, and is
    // listed beside the others, each row naming its file.
    void cleanupRemovesOnlyIdenticalCopies()
    {
        // Mine and Copy hold the same bytes and Copy is newer, so Mine goes. Theirs differs by one
        // trailing newline and stays.
        const auto folder = FreshFolder();
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        WriteLog(folder / "Mine-3.0.logdata", 3, 0, 1000);
        ServiceFixture::WriteBytes(folder / "Theirs-3.0.logdata", LogText(3, 0) + "\n");
        WriteLog(folder / "Copy-3.0.logdata", 3, 0, 3000);
        WriteLog(folder / "Show-2.0.logdata", 2, 0);
        // After the cleanup, 3.0 still has two files, which the listing below shows as two rows.
        vemo::qt::RemoveDuplicateLogFiles(folder);
        QCOMPARE(Names(folder), (std::vector<std::string>{"Copy-3.0.logdata", "Show-2.0.logdata", "Theirs-3.0.logdata",
                                                          "show.record"}));
        ChangelogListModel model;
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QCOMPARE(Versions(model), (QStringList{"2.0", "3.0", "3.0"}));
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown << model.data(model.index(row), ChangelogListModel::VersionRole).toString() + " | " +
                         model.data(model.index(row), ChangelogListModel::DetailRole).toString();
        }
        // The detail names the file only where a version has more than one file; the single 2.0
        // row has an empty detail.
        QCOMPARE(shown, (QStringList{"2.0 | ", "3.0 | Copy-3.0.logdata", "3.0 | Theirs-3.0.logdata"}));
        using vemo::qt::LineStanding;
        // Marks are matched to rows by file name, so each of the two 3.0 rows takes its own mark.
        model.markStandings({{"Theirs-3.0.logdata", 3, 0, LineStanding::Clashing},
                             {"Show-2.0.logdata", 2, 0, LineStanding::Lacking},
                             {"Copy-3.0.logdata", 3, 0, LineStanding::Held}});
        // Lacking shows "Not on the service", Held leaves the file name, and Clashing adds the
        // service's version after the name. Lacking and Clashing both set the differs flag.
        QCOMPARE(model.data(model.index(0), ChangelogListModel::DetailRole).toString(), "Not on the service");
        QCOMPARE(model.data(model.index(1), ChangelogListModel::DetailRole).toString(), "Copy-3.0.logdata");
        QCOMPARE(model.data(model.index(2), ChangelogListModel::DetailRole).toString(),
                 "Theirs-3.0.logdata: differs from the service's 3.0");
        QVERIFY(model.data(model.index(0), ChangelogListModel::DiffersFromServiceRole).toBool());
        QVERIFY(!model.data(model.index(1), ChangelogListModel::DiffersFromServiceRole).toBool());
        QVERIFY(model.data(model.index(2), ChangelogListModel::DiffersFromServiceRole).toBool());
        QCOMPARE(model.filePath(2), folder / "Theirs-3.0.logdata");
    }

    // Each reader of the show folder's logs takes links and entries other than files as it always did:
    // the copies of a version and the line check follow a link to a log, the cleanup never removes a
    // link, the manager lists what a link points at, and none takes a folder or a dangling link.
    void eachReaderTakesLinksAsItDid()
    {
        // Show-1.0, written at 2000, and Old-1.0, written at 1000, are identical. A link to
        // Show-1.0, a link to nothing and a folder also carry the 1.0 log name.
        const auto folder = FreshFolder();
        ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        WriteLog(folder / "Show-1.0.logdata", 1, 0, 2000);
        WriteLog(folder / "Old-1.0.logdata", 1, 0, 1000);
        WriteLog(folder / "Show-2.0.logdata", 2, 0);
        std::filesystem::create_symlink(folder / "Show-1.0.logdata", folder / "Link-1.0.logdata");
        std::filesystem::create_symlink(folder / "nowhere", folder / "Dangling-1.0.logdata");
        std::filesystem::create_directory(folder / "Dir-1.0.logdata");

        // The copies of 1.0 include the link, whose target reads as 1.0, and leave out the
        // dangling link and the folder; the names come back sorted.
        QCOMPARE(vemo::qt::LocalLogCopies(folder, "1.0"),
                 (std::vector<std::string>{"Link-1.0.logdata", "Old-1.0.logdata", "Show-1.0.logdata"}));
        QStringList entries;
        for (const vemo::qt::LocalLogEntry& log : vemo::qt::LocalLogEntries(folder))
            entries << QString::fromStdString(log.fileName) + " " + QString::number(log.major) + "." +
                           QString::number(log.minor);
        QCOMPARE(entries, (QStringList{"Link-1.0.logdata 1.0", "Old-1.0.logdata 1.0", "Show-1.0.logdata 1.0",
                                       "Show-2.0.logdata 2.0"}));

        // Old-1.0 goes as the older identical copy. The link stays although its target has the
        // same bytes, and the dangling link and the folder are left alone.
        vemo::qt::RemoveDuplicateLogFiles(folder);
        QCOMPARE(Names(folder), (std::vector<std::string>{"Dangling-1.0.logdata", "Dir-1.0.logdata",
                                                          "Link-1.0.logdata", "Show-1.0.logdata",
                                                          "Show-2.0.logdata", "show.record"}));

        ChangelogListModel model;
        CapturedStream errors(std::cerr);
        // Only the link and Show-1.0 give 1.0 rows. The dangling link and the folder are each
        // reported as skipped.
        vemo::qt::ListLocalLogs(model, folder, folder / "show.record");
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.versionText(row) + " " + QString::fromStdString(model.filePath(row).filename().string());
        QCOMPARE(rows, (QStringList{"1.0 Link-1.0.logdata", "1.0 Show-1.0.logdata", "2.0 Show-2.0.logdata"}));
        for (const char* skipped : {"Dangling-1.0.logdata", "Dir-1.0.logdata"})
            QVERIFY2(errors.text().find("Skipped event log " + (folder / skipped).string() + ": ") != std::string::npos,
                     skipped);
    }

    // Runs twice, writing Show-11.2 before and then after the 1.2 files, so the lookup cannot
    // depend on the order of the folder walk.
    void theLocalChoiceFindsExactlyItsVersion()
    {
        for (const bool longFirst : {true, false}) {
            const auto folder = FreshFolder();
            const auto makeLong = [&] { WriteLog(folder / "Show-11.2.logdata", 11, 2); };
            if (longFirst)
                makeLong();
            std::filesystem::create_directory(folder / "X-1.2.logdata");
            // Neither the folder X-1.2.logdata nor the upper-case .LOGDATA file may be chosen for
            // 1.2.
            WriteLog(folder / "Show-1.2.LOGDATA", 1, 2);
            WriteLog(folder / "Show-1.2.logdata", 1, 2);
            if (!longFirst)
                makeLong();
            // "1.2" must not match Show-11.2 even though that name ends in "1.2.logdata".
            QCOMPARE(vemo::qt::FindLocalLogFile(folder, "1.2"), std::optional(folder / "Show-1.2.logdata"));
            QCOMPARE(vemo::qt::FindLocalLogFile(folder, "11.2"), std::optional(folder / "Show-11.2.logdata"));
            QCOMPARE(vemo::qt::FindLocalLogFile(folder, "3.0"), std::nullopt);
        }
        // A folder that does not exist gives nullopt, unlike ListLocalLogs, which throws.
        QCOMPARE(vemo::qt::FindLocalLogFile(vemo::testing::TestRoot() / "missing", "1.2"), std::nullopt);
    }

    // A name is accepted only if it is a plain file name of this folder that ends in
    // "-2.0.logdata". Any separator, drive colon, control character, leading dot, wrong extension
    // or other version is refused.
    void serviceLogNamesStayInsideTheShowFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("good") << QByteArray("Show-2.0.logdata") << true;
        QTest::newRow("absolute") << QByteArray("/tmp/Show-2.0.logdata") << false;
        QTest::newRow("climbs") << QByteArray("../Show-2.0.logdata") << false;
        QTest::newRow("dot dot") << QByteArray("..") << false;
        QTest::newRow("subfolder") << QByteArray("sub/Show-2.0.logdata") << false;
        QTest::newRow("backslash") << QByteArray("a\\Show-2.0.logdata") << false;
        QTest::newRow("colon") << QByteArray("c:Show-2.0.logdata") << false;
        QTest::newRow("newline") << QByteArray("Show\n-2.0.logdata") << false;
        QTest::newRow("escape") << QByteArray("Show\x1b-2.0.logdata") << false;
        QTest::newRow("hidden") << QByteArray(".Show-2.0.logdata") << false;
        // 250 letters plus "-2.0.logdata" make a 262-character name, which is refused as too long.
        QTest::newRow("too long") << QByteArray(std::string(250, 'x').append("-2.0.logdata").c_str()) << false;
        QTest::newRow("not a log") << QByteArray("Show-2.0.txt") << false;
        QTest::newRow("other version") << QByteArray("Show-1.0.logdata") << false;
        // "Show-12.0.logdata" ends in "2.0.logdata" but has no dash right before 2.0, so it is
        // refused like a different version.
        QTest::newRow("longer version") << QByteArray("Show-12.0.logdata") << false;
        QTest::newRow("no dash") << QByteArray("Show2.0.logdata") << false;
    }
    void serviceLogNamesStayInsideTheShowFolder()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, accepted);
        const auto folder = FreshFolder();
        const auto target = vemo::qt::CheckServiceLogName(name.toStdString(), "2.0", folder);
        QCOMPARE(target.has_value(), accepted);
        if (accepted)
            QCOMPARE(*target, folder / name.toStdString());
        // Even a good name is refused once the show folder does not exist.
        QVERIFY(!vemo::qt::CheckServiceLogName("Show-2.0.logdata", "2.0", folder / "missing"));
    }

    // Opening the manager again lists an unchanged folder no more: the rows stay as the last listing
    // left them, whatever they are. A listing that met a link is made again each time.
    void anUnchangedFolderIsNotListedAgain_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("the show's record") << true;
        QTest::newRow("no record file") << false;
    }

    void anUnchangedFolderIsNotListedAgain()
    {
        // Run both with the record inside the folder and with no record file at all.
        QFETCH(bool, recorded);
        const auto folder = FreshFolder();
        // Without change notices a watch cannot tell an unchanged folder from a changed one, so
        // the test cannot run here.
        if (!Watched(folder))
            QSKIP("The test folder's file system sends no change notices");
        if (recorded)
            ServiceFixture::WriteBytes(folder / "show.record", R"({"id": "fixture"})");
        WriteLog(folder / "Show-1.0.logdata", 1, 0);
        WriteLog(folder / "Show-1.1.logdata", 1, 1);
        vemo::qt::WatchedLocalLogs watched(folder, folder / "show.record");
        ChangelogListModel model;
        watched.Refresh(model);
        QCOMPARE(Versions(model), (QStringList{"1.0", "1.1"}));
        // Rows the folder does not hold: only a listing puts the folder's back.
        model.showRows({Version(9, 0)});
        // Nothing in the folder changed, so Refresh leaves the foreign 9.0 row in place, which
        // proves that no listing took place.
        watched.Refresh(model);
        QCOMPARE(Versions(model), QStringList{"9.0"});

        const auto elsewhere = FreshFolder();
        WriteLog(elsewhere / "Kept.logdata", 2, 0);
        // A link inside the folder pointing into another folder. Its version, 2.0, comes from the
        // target's content, not from the name Kept.logdata.
        std::filesystem::create_symlink(elsewhere / "Kept.logdata", folder / "Show-2.0.logdata");
        watched.Refresh(model);
        QCOMPARE(Versions(model), (QStringList{"1.0", "1.1", "2.0"}));
        // This time the unchanged folder is listed again and the 9.0 row is replaced, because the
        // last listing met a link whose target the watch does not cover.
        model.showRows({Version(9, 0)});
        watched.Refresh(model);
        QCOMPARE(Versions(model), (QStringList{"1.0", "1.1", "2.0"}));
    }

    // Whatever changes in the show folder between two openings, the second lists what a listing
    // made afresh lists.
    void aWatchedListingSeesEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"new log", "removed log", "log renamed to another name", "log moved in", "log moved out",
              "log rewritten in place", "log's time changed", "record of another show", "folder replaced",
              "folder's link pointed elsewhere", "linked log's target rewritten",
              "record elsewhere of another show"})
            QTest::newRow(change) << QString(change);
    }

    void aWatchedListingSeesEveryChange()
    {
        QFETCH(QString, change);
        // Every change works under one root: shows holds the logs, elsewhere holds files moved or
        // pointed to, and linked is a relative link to shows.
        const auto root = FreshFolder();
        if (!Watched(root))
            QSKIP("The test folder's file system sends no change notices");
        const auto shows = root / "shows";
        const auto elsewhere = root / "elsewhere";
        std::filesystem::create_directories(shows);
        std::filesystem::create_directories(elsewhere);
        // The folder the program knows is a link to the show's folder only where the link is changed.
        std::filesystem::create_directory_symlink("shows", root / "linked");
        // Only the link-repoint case lists through root/linked, so that only there can the folder
        // the program knows change under it.
        const auto folder = change == "folder's link pointed elsewhere" ? root / "linked" : shows;
        // For "record elsewhere of another show", the record lives outside the watched folder.
        const auto record =
            (change == "record elsewhere of another show" ? elsewhere : folder) / "show.record";
        ServiceFixture::WriteBytes(record, R"({"id": "fixture"})");
        // The same instant that theModelsRolesAndTexts shows as Jan 01 2025 12:00 PM. Giving every
        // file this time means a rewrite can leave the time unchanged.
        constexpr long long kNewYear = 1735732800;
        WriteLog(folder / "Show-1.0.logdata", 1, 0, kNewYear);
        WriteLog(folder / "Show-1.1.logdata", 1, 1, kNewYear);
        WriteLog(elsewhere / "Other-4.0.logdata", 4, 0, kNewYear);
        if (change == "linked log's target rewritten")
            std::filesystem::create_symlink(elsewhere / "Other-4.0.logdata", folder / "Show-2.0.logdata");
        vemo::qt::WatchedLocalLogs watched(folder, record);
        ChangelogListModel model;
        watched.Refresh(model);
        // Rows include each time, so a change in time alone shows up in the comparison.
        const QStringList before = Rows(model);

        if (change == "new log") {
            WriteLog(folder / "Show-1.2.logdata", 1, 2, kNewYear);
        } else if (change == "removed log") {
            std::filesystem::remove(folder / "Show-1.1.logdata");
        } else if (change == "log renamed to another name") {
            // The new name no longer ends in .logdata, so the file stops being a log.
            std::filesystem::rename(folder / "Show-1.1.logdata", folder / "Show-1.1.logdata.old");
        } else if (change == "log moved in") {
            std::filesystem::rename(elsewhere / "Other-4.0.logdata", folder / "Show-4.0.logdata");
        } else if (change == "log moved out") {
            std::filesystem::rename(folder / "Show-1.1.logdata", elsewhere / "Show-1.1.logdata");
        } else if (change == "log rewritten in place") {
            // Its name says 1.1, its content now 1.5, and its time is put back.
            WriteLog(folder / "Show-1.1.logdata", 1, 5, kNewYear);
        } else if (change == "log's time changed") {
            // Moves Show-1.0's time forward one day, 86400 seconds, without touching its content.
            std::filesystem::last_write_time(folder / "Show-1.0.logdata",
                                             std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                                 std::chrono::seconds(kNewYear + 86400))));
        } else if (change == "record of another show" || change == "record elsewhere of another show") {
            // The record now names another show, so the fixture logs no longer belong to it and
            // drop out of a listing.
            ServiceFixture::WriteBytes(record, R"({"id": "another"})");
        } else if (change == "folder replaced") {
            // The watched folder is moved away whole and a new one is made at its path, so a watch
            // tied to the old folder would see no change in the new one.
            std::filesystem::rename(shows, root / "old");
            std::filesystem::create_directories(shows);
            ServiceFixture::WriteBytes(record, R"({"id": "fixture"})");
            WriteLog(folder / "Show-3.0.logdata", 3, 0, kNewYear);
        } else if (change == "folder's link pointed elsewhere") {
            // elsewhere gets the same record, so after the repoint its own Other-4.0 log is listed
            // through root/linked.
            std::filesystem::copy_file(record, elsewhere / "show.record");
            std::filesystem::remove(root / "linked");
            std::filesystem::create_directory_symlink("elsewhere", root / "linked");
        } else if (change == "linked log's target rewritten") {
            WriteLog(elsewhere / "Other-4.0.logdata", 4, 0, kNewYear + 86400);
        }
        // Captures std::cerr, where skipped logs are reported, during both the refresh and the
        // fresh listing.
        CapturedStream errors(std::cerr);
        watched.Refresh(model);
        ChangelogListModel fresh;
        vemo::qt::ListLocalLogs(fresh, folder, record);
        // Guards the test itself: each change has to alter what a fresh listing shows, or the
        // comparison below would prove nothing.
        QVERIFY2(Rows(fresh) != before, "the change shows in a listing");
        QCOMPARE(Rows(model), Rows(fresh));
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLocalLogs)
#include "test_local_logs.moc"
