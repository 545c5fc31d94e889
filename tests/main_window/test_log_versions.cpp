// The two scans of a show folder's event-log files: the highest version (for the next save) and the
// newest file (after a download).
#include "main_window/log_versions.h"

#include <vemo_core/change_log_document.h>
#include <vemo_core/change_log_header.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/test_environment.h>

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vemo::qt::LocalLogVersion;

// Registering these types lets QTest::addColumn and QFETCH carry a vector of names and a
// LocalLogVersion as row data.
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(LocalLogVersion)

namespace {

// A fresh folder holding files of these names that are no logs; names ending in "/" are folders,
// in "@" links to nowhere, and "<name>=<major>.<minor>" a log of that version under that name.
fs::path FolderWith(const std::vector<std::string>& names)
{
    // The static counter gives each call a folder of its own (logs1, logs2, …), so a row never
    // sees files left by an earlier row.
    static int made = 0;
    const fs::path folder = vemo::testing::TestRoot() / ("logs" + std::to_string(++made));
    fs::create_directories(folder);
    for (const std::string& name : names) {
        // A name ending in "/" or "@" is taken as a folder or a link even if it also holds "=",
        // because those two checks come first.
        const std::size_t equals = name.find('=');
        if (name.ends_with('/')) {
            fs::create_directories(folder / name);
        } else if (name.ends_with('@')) {
            // The target "nowhere" is never made, so the link dangles; the link's name drops the
            // trailing "@".
            fs::create_symlink(folder / "nowhere", folder / name.substr(0, name.size() - 1));
        } else if (equals != std::string::npos) {
            // For "Show-1.1.logdata=5.2" the file is named Show-1.1.logdata and holds a serialized
            // log whose version is 5.2.
            cmn::VEMOVersion version;
            version.SetWithString(name.substr(equals + 1));
            CL::ChangeLogDocument log;
            log.SetVersion(version);
            std::ofstream(folder / name.substr(0, equals)) << log.Serialize();
        } else {
            // "log" is no serialized log, so only such a file's name can give a version.
            std::ofstream(folder / name) << "log";
        }
    }
    return folder;
}

} // namespace

class TestLogVersions : public QObject {
    Q_OBJECT

private slots:
    void highestVersion_data()
    {
        QTest::addColumn<std::vector<std::string>>("names");
        QTest::addColumn<LocalLogVersion>("highest");
        using Names = std::vector<std::string>;
        QTest::newRow("no log") << Names{"show.json"} << LocalLogVersion{0, 0};
        QTest::newRow("minor compared as a number")
            << Names{"Show-1.2.logdata", "Show-1.10.logdata", "Show-0.15.logdata"} << LocalLogVersion{1, 10};
        QTest::newRow("major first") << Names{"Show-1.9.logdata", "Show-2.0.logdata"} << LocalLogVersion{2, 0};
        QTest::newRow("last dash of the name") << Names{"My-Show-4.1.logdata"} << LocalLogVersion{4, 1};
        // The minor 300 keeps its low 8 bits: 300 − 256 = 44. A name with nothing before the dash
        // still counts.
        QTest::newRow("above 255 keeps the low 8 bits") << Names{"-1.300.logdata"} << LocalLogVersion{1, 44};
        // 257 − 256 = 1, so the major reads 1.
        QTest::newRow("major above 255") << Names{"Show-257.3.logdata"} << LocalLogVersion{1, 3};
        // The overlong minor reads 0, so 2.0 still beats 1.7 on its major.
        QTest::newRow("overlong digits read 0")
            << Names{"Show-2.99999999999999999999.logdata", "Show-1.7.logdata"} << LocalLogVersion{2, 0};
        // The major "x" reads 0, but the readable minor 5 is kept.
        QTest::newRow("not a number reads 0") << Names{"Show-x.5.logdata"} << LocalLogVersion{0, 5};
        QTest::newRow("no dash") << Names{"Show1.2.logdata"} << LocalLogVersion{0, 0};
        QTest::newRow("no point in the version") << Names{"Show-3.logdata"} << LocalLogVersion{0, 0};
        QTest::newRow("dash after the version") << Names{"Show-1.2-copy.logdata"} << LocalLogVersion{0, 0};
        // Only the exact, lower-case ending ".logdata" counts.
        QTest::newRow("other endings") << Names{"Show-5.1.LOGDATA", "Show-5.2.logdata.bak"} << LocalLogVersion{0, 0};
        // A version above every entry is free, whatever the entry is or holds.
        QTest::newRow("a folder's name") << Names{"Show-9.9.logdata/", "Show-1.1.logdata"} << LocalLogVersion{9, 9};
        QTest::newRow("a link's name") << Names{"Show-4.0.logdata@", "Show-1.1.logdata"} << LocalLogVersion{4, 0};
        // Each log counts as the higher of its name and what it holds: 5.2 (held) beats 1.1, and
        // 2.0 matches 2.0, so 5.2 is highest.
        QTest::newRow("the version a log holds") << Names{"Show-1.1.logdata=5.2", "Show-2.0.logdata=2.0"}
                                                 << LocalLogVersion{5, 2};
        // The name's 3.1 beats the held 1.0.
        QTest::newRow("a log holding less than its name")
            << Names{"Show-3.1.logdata=1.0"} << LocalLogVersion{3, 1};
    }

    void highestVersion()
    {
        QFETCH(std::vector<std::string>, names);
        QFETCH(LocalLogVersion, highest);
        const LocalLogVersion found = vemo::qt::highestLocalLogVersion(FolderWith(names));
        // Comparing major and minor separately makes a failure name the field that differs.
        QCOMPARE(found.major, highest.major);
        QCOMPARE(found.minor, highest.minor);
    }

    // A folder of a few months' saves is scanned by each log's first bytes: every log below has
    // events that no longer parse, so only its header gives the version it holds. A log whose name
    // and content disagree counts as the higher of the two, renamed or not.
    void manyLogsAreReadByTheirHeaders()
    {
        const fs::path folder = vemo::testing::TestRoot() / "many-logs";
        fs::create_directories(folder);
        // There are 200 logs, Show-1.0 to Show-1.199. Only minor 7 holds 9.3 in its header.
        for (int minor = 0; minor < 200; ++minor) {
            CL::ChangeLogDocument log;
            log.SetVersion(minor == 7 ? cmn::VEMOVersion{9, 3} : cmn::VEMOVersion{1, static_cast<UInt16>(minor)});
            std::string text = log.Serialize();
            // Inserting after the 10 characters of "\"songs\": {" breaks the body but leaves the
            // header ahead of it intact.
            text.insert(text.find("\"songs\": {") + 10, "not JSON");
            std::ofstream(folder / ("Show-1." + std::to_string(minor) + ".logdata")) << text;
        }
        // An unchanged count at the next check shows that no log was read beyond its header.
        const std::uint64_t wholeReads = CL::ChangeLogHeaders::Shared().WholeReads();
        QCOMPARE(vemo::qt::highestLocalLogVersion(folder), (LocalLogVersion{9, 3}));
        QCOMPARE(CL::ChangeLogHeaders::Shared().WholeReads(), wholeReads);

        // Renamed to 12.0, the name now beats every header. It is renamed back so that later
        // checks see the first set.
        fs::rename(folder / "Show-1.150.logdata", folder / "Show-12.0.logdata");
        QCOMPARE(vemo::qt::highestLocalLogVersion(folder), (LocalLogVersion{12, 0}));
        fs::rename(folder / "Show-12.0.logdata", folder / "Show-1.150.logdata");
        // The log holding 9.3 now has the name 0.1; its content still wins.
        fs::rename(folder / "Show-1.7.logdata", folder / "Show-0.1.logdata");
        QCOMPARE(vemo::qt::highestLocalLogVersion(folder), (LocalLogVersion{9, 3}));

        // A log written before its header came first is read whole.
        CL::ChangeLogDocument before;
        before.SetVersion({20, 2});
        // The header here does not come first, so this file alone is read whole: the count rises
        // by exactly 1, and its 20.2 wins.
        std::ofstream(folder / "Before-1.0.logdata") << vemo::testing::TextWrittenBefore(before);
        QCOMPARE(vemo::qt::highestLocalLogVersion(folder), (LocalLogVersion{20, 2}));
        QCOMPARE(CL::ChangeLogHeaders::Shared().WholeReads(), wholeReads + 1);
    }

    void newestFile_data()
    {
        QTest::addColumn<std::vector<std::string>>("names");
        QTest::addColumn<QString>("newest");
        using Names = std::vector<std::string>;
        // With no log, the result is an empty string.
        QTest::newRow("no log") << Names{"show.json"} << QString();
        QTest::newRow("minor compared as a number")
            << Names{"Show-1.9.logdata", "Show-1.10.logdata", "Show-0.15.logdata"} << QString("Show-1.10.logdata");
        QTest::newRow("major first") << Names{"Show-3.1.logdata", "Show-3.0.logdata", "Show-2.9.logdata"}
                                     << QString("Show-3.1.logdata");
        // The upper-case ending is skipped, leaving 1.0 as the newest.
        QTest::newRow("other endings") << Names{"Show-5.1.LOGDATA", "Show-1.0.logdata"} << QString("Show-1.0.logdata");
        // Unlike highestVersion, a folder named like a log is never returned.
        QTest::newRow("folders are not logs") << Names{"Show-9.9.logdata/", "Show-1.1.logdata"}
                                              << QString("Show-1.1.logdata");
        // Among copies of one version the first by name, whatever the directory order.
        QTest::newRow("copies of one version") << Names{"Show-3.0.logdata", "Copy-3.0.logdata", "Zed-3.0.logdata",
                                                        "Another-3.0.logdata", "Mine-3.0.logdata", "Show-2.9.logdata"}
                                               << QString("Another-3.0.logdata");
        // The same names are made in reverse order; the same answer shows the choice depends on
        // neither creation order nor directory order.
        QTest::newRow("copies of one version, made the other way round")
            << Names{"Show-2.9.logdata", "Mine-3.0.logdata", "Another-3.0.logdata", "Zed-3.0.logdata",
                     "Copy-3.0.logdata", "Show-3.0.logdata"}
            << QString("Another-3.0.logdata");
    }

    void newestFile()
    {
        QFETCH(std::vector<std::string>, names);
        QFETCH(QString, newest);
        QCOMPARE(QString::fromStdString(vemo::qt::newestLocalLogPath(FolderWith(names))), newest);
    }

    void anUnreadableFolderHasNoLogs()
    {
        // The folder is never created; both scans give zero or empty instead of failing.
        const fs::path missing = vemo::testing::TestRoot() / "missing";
        const LocalLogVersion highest = vemo::qt::highestLocalLogVersion(missing);
        QCOMPARE(highest.major, 0);
        QCOMPARE(highest.minor, 0);
        QCOMPARE(vemo::qt::newestLocalLogPath(missing), std::string());
    }
};

// A GUI-less main is enough because these scans touch only files.
QTEST_GUILESS_MAIN(TestLogVersions)
#include "test_log_versions.moc"
