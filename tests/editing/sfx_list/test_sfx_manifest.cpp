/*
 * Tests how the sound-effect manifest is found and read. They cover the path built from a data
 * folder text and the path the program shares with the sfx library. They also cover what happens
 * with no usable data locations, how many file contents read into primary and ambient entry lists
 * or error texts, the refusal of files that are not regular or are too large, the manifest a
 * fixture show writes, and the bound on reserved capacity. Every test reads and writes the same
 * machine manifest under the test root, so each data row overwrites what the previous row left.
 * initTestCase first confirms that the data folders are isolated.
 */
#include "editing/sfx_manifest.h"

#include <fonexa/sfx_manifest.h>
#include <vemo_core/regular_file.h>
#include <vemo_test/fixture_show.h>
#include <vemo_test/pipe_watch.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QScopeGuard>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <sys/stat.h>

using namespace vemo::editing;

Q_DECLARE_METATYPE(std::vector<SfxEntry>)

namespace {

// The machine-wide manifest under the test root; programPathIsWhereTheLibraryLooks checks that the
// program's path is this file.
std::filesystem::path MachineManifest()
{
    return vemo::testing::TestRoot() / "machine" / "vemo_data" / "sfx" / "manifest.json";
}

// Binary, truncating writes put the bytes on disk unchanged, including a byte-order mark or
// invalid UTF-8, and leave no tail from a longer earlier content.
void WriteRaw(const QByteArray& bytes)
{
    std::filesystem::create_directories(MachineManifest().parent_path());
    std::ofstream(MachineManifest(), std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
}

// The entries of a reading, or the text it failed with.
QString Outcome(std::vector<SfxEntry> (*read)())
{
    // Only std::runtime_error is turned into text; other exceptions propagate and fail the test.
    // Entries become "name|id" joined by ", ", for example "Thunder|thunder, Rain|rain", and no
    // entries give an empty string.
    try {
        QStringList rows;
        for (const SfxEntry& entry : read())
            rows << entry.displayName + "|" + entry.effectId;
        return rows.join(", ");
    } catch (const std::runtime_error& error) {
        return QString("error: ") + error.what();
    }
}

}  // namespace

class TestSfxManifest : public QObject {
    Q_OBJECT

private slots:
    // Every other test writes the machine manifest, so it must sit under the isolated test
    // folders.
    void initTestCase() { QVERIFY(vemo::testing::DataFoldersAreIsolated()); }

    void pathOfFolderText_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");

        // The tail is appended after a "/" unless the folder already ends in a slash or backslash,
        // and the tail itself always uses forward slashes.
        QTest::newRow("windows folder") << "C:/ProgramData" << "C:/ProgramData/vemo_data/sfx/manifest.json";
        QTest::newRow("trailing slash") << "/usr/local/share/" << "/usr/local/share/vemo_data/sfx/manifest.json";
        QTest::newRow("trailing backslash") << "C:\\ProgramData\\" << "C:\\ProgramData\\vemo_data/sfx/manifest.json";
        // These rows expect one name to be removed from the folder text whatever its case, with a
        // directly following "2" removed too. Every occurrence is removed, but the text left after
        // a removal is not searched again.
        QTest::newRow("capital product name") << "/opt/TOLBRIN/share" << "/opt//share/vemo_data/sfx/manifest.json";
        QTest::newRow("product name with 2") << "/opt/TolBrin2/share" << "/opt//share/vemo_data/sfx/manifest.json";
        QTest::newRow("both, the 2 first") << "/a/tolbrin2/b/Tolbrin" << "/a//b/vemo_data/sfx/manifest.json";
        QTest::newRow("removed once, not again") << "/x/toltolbrinbrin" << "/x/tolbrin/vemo_data/sfx/manifest.json";
        QTest::newRow("nothing to remove") << "/srv/data" << "/srv/data/vemo_data/sfx/manifest.json";
        // An empty folder gives a relative path with no leading slash.
        QTest::newRow("empty") << "" << "vemo_data/sfx/manifest.json";
    }

    void pathOfFolderText()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(SfxManifestPathIn(folder), path);
    }

    void programPathIsWhereTheLibraryLooks()
    {
        // The program and the library agree on the path, and it is MachineManifest, so what
        // WriteRaw puts there is what the readers read.
        QCOMPARE(SfxManifestPath().toStdString(), vemo::sfx::SfxManifest::Location());
        QCOMPARE(std::filesystem::path(SfxManifestPath().toStdString()), MachineManifest());
    }

    void fewerThanTwoDataLocations()
    {
        const QByteArray saved = qgetenv("XDG_DATA_DIRS");
        // The guard restores the variable even when a failed check returns early.
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_DIRS", saved); });
        qputenv("XDG_DATA_DIRS", ":");
        // The path lookup throws, yet both readers report the same open failure as for a missing
        // file.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SfxManifestPath());
        QCOMPARE(Outcome(&ReadPrimarySfxEntries), QString("error: Cannot open the manifest file"));
        QCOMPARE(Outcome(&ReadAmbientSfxEntries), QString("error: Cannot open the manifest file"));
    }

    void readings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("ambient");

        const QString noMetadata = "error: No metadata available for sound effects";
        const QString notJson = "error: Error parsing sound effects manifest";
        // The primary reading lists the sfx entries and then the ambient ones, while the ambient
        // reading lists only the ambient ones.
        QTest::newRow("both arrays") << QByteArray(R"({"metadata": {"count": 1, "ambientCount": 1},
            "sfx": [{"name": "Thunder", "id": "thunder"}], "ambient": [{"name": "Rain", "id": "rain"}]})")
                                     << "Thunder|thunder, Rain|rain" << "Rain|rain";
        // An empty sfx array reads as no entries, but a missing sfx or ambient key is an error for
        // that reading.
        QTest::newRow("empty sfx only") << QByteArray(R"({"metadata": {}, "sfx": []})") << ""
                                        << "error: No ambient effects available";
        QTest::newRow("no ambient") << QByteArray(R"({"metadata": {}, "sfx": [{"name": "A", "id": "a"}]})") << "A|a"
                                    << "error: No ambient effects available";
        QTest::newRow("no sfx") << QByteArray(R"({"metadata": {}, "ambient": [{"name": "R", "id": "r"}]})")
                                << "error: No sound effects available" << "R|r";
        // The counts never limit how many entries are read, and a missing name leaves the text
        // before "|" empty.
        QTest::newRow("count below the entries")
            << QByteArray(R"({"metadata": {"count": 1}, "sfx": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})")
            << "|a, |b, |c" << "error: No ambient effects available";
        QTest::newRow("no count") << QByteArray(R"({"metadata": {}, "sfx": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})")
                                  << "|a, |b, |c" << "error: No ambient effects available";
        QTest::newRow("negative and huge counts")
            << QByteArray(R"({"metadata": {"count": -5, "ambientCount": 2147483647},
                "sfx": [{"id": "a"}], "ambient": [{"id": "r"}]})") << "|a, |r" << "|r";
        // Counts whose sum overflows an int still read the entries normally.
        QTest::newRow("counts summing past int")
            << QByteArray(R"({"metadata": {"count": 2147483647, "ambientCount": 2147483647}, "sfx": [{"id": "a"}]})")
            << "|a" << "error: No ambient effects available";
        QTest::newRow("counts not integers")
            << QByteArray(R"({"metadata": {"count": "3", "ambientCount": 1.5}, "sfx": [], "ambient": []})") << "" << "";
        // Metadata only has to be present: a number is accepted, while a missing key or a
        // top-level array gives the metadata error.
        QTest::newRow("metadata a number") << QByteArray(R"({"metadata": 5, "sfx": [{"name": "A", "id": "a"}]})")
                                           << "A|a" << "error: No ambient effects available";
        QTest::newRow("no metadata") << QByteArray(R"({"sfx": [{"id": "a"}], "ambient": [{"id": "r"}]})")
                                     << noMetadata << noMetadata;
        QTest::newRow("top-level array") << QByteArray(R"([{"metadata": {}, "sfx": []}])") << noMetadata << noMetadata;
        // A top-level scalar is a parse error, not a missing-metadata error.
        QTest::newRow("top-level scalar") << QByteArray("5") << notJson << notJson;
        QTest::newRow("not JSON") << QByteArray("metadata: sfx") << notJson << notJson;
        QTest::newRow("empty file") << QByteArray() << notJson << notJson;
        // Bytes that are not valid UTF-8 fail parsing for both readings.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"metadata\": {}, \"sfx\": [{\"name\": \"\xff\xfe\"}]}")
                                       << notJson << notJson;
        // A leading byte-order mark is skipped and the rest parses.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{\"metadata\": {}, \"sfx\": [{\"id\": \"a\"}]}")
                                         << "|a" << "error: No ambient effects available";
        // Non-object elements and non-string fields still count as entries, with empty texts, and
        // an ambient value that is not an array reads as no entries rather than an error.
        QTest::newRow("odd elements") << QByteArray(R"({"metadata": {}, "sfx": [7, {"id": "x"}, {"name": 3, "id": true}],
                "ambient": "rain"})") << "|, |x, |" << "";
        QTest::newRow("arrays not arrays") << QByteArray(R"({"metadata": {}, "sfx": {"name": "A"}, "ambient": 1})")
                                           << "" << "";
        // Entries with the same id are all kept, in file order.
        QTest::newRow("duplicates kept in order")
            << QByteArray(R"({"metadata": {}, "sfx": [{"name": "B", "id": "x"}, {"name": "A", "id": "x"}]})")
            << "B|x, A|x" << "error: No ambient effects available";
        // Markup and non-ASCII text come back exactly as written.
        QTest::newRow("texts literal") << QByteArray(R"({"metadata": {}, "sfx": [{"name": "<b>Café ♪</b>", "id": "c"}]})")
                                       << "<b>Café ♪</b>|c" << "error: No ambient effects available";
    }

    void readings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, primary);
        QFETCH(QString, ambient);
        WriteRaw(content);
        QCOMPARE(Outcome(&ReadPrimarySfxEntries), primary);
        QCOMPARE(Outcome(&ReadAmbientSfxEntries), ambient);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal"); // the line on standard error, after the file's path
        // A missing file is refused silently; the other kinds each print a line.
        QTest::newRow("missing") << "missing" << "";
        QTest::newRow("a folder") << "folder" << " is not a regular file";
        QTest::newRow("a FIFO") << "fifo" << " is not a regular file";
        QTest::newRow("a link to a device") << "device" << " is not a regular file";
        // 64 MiB is 64 × 1024 × 1024 = 67108864 bytes, and the file is made one byte larger.
        QTest::newRow("over 64 MiB") << "large" << " is too large (67108865 bytes; at most 67108864)";
    }

    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const std::filesystem::path file = MachineManifest();
        // Clears whatever the previous row left at the path, whether a folder, a FIFO or a link.
        std::filesystem::remove_all(file);
        std::filesystem::create_directories(file.parent_path());
        if (kind == "folder")
            std::filesystem::create_directories(file);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        if (kind == "device")
            std::filesystem::create_symlink("/dev/zero", file);
        if (kind == "large") {
            WriteRaw("{}");
            // Extends the two-byte file with zeros to one byte over kMaxUserFileBytes, so only the
            // size check can refuse it.
            std::filesystem::resize_file(file, vemo::core::kMaxUserFileBytes + 1);
        }
        // Removes the path after the test, even when a check fails.
        const auto cleanUp = qScopeGuard([file] { std::filesystem::remove_all(file); });
        QString primary;
        QString ambient;
        vemo::testing::CapturedStream errors(std::cerr);
        const auto watched = vemo::testing::RunWatchingPipes(
            [&] {
                primary = Outcome(&ReadPrimarySfxEntries);
                ambient = Outcome(&ReadAmbientSfxEntries);
            },
            file.parent_path());
        QVERIFY2(!watched.openedPipe, "the manifest was opened as a pipe");
        QCOMPARE(primary, QString("error: Cannot open the manifest file"));
        QCOMPARE(ambient, QString("error: Cannot open the manifest file"));
        const QString line = "Sound-effect manifest refused: " + QString::fromStdString(file.string()) + refusal + "\n";
        // Each of the two readings prints the refusal once, so two identical lines are expected.
        QCOMPARE(QString::fromStdString(errors.text()), refusal.isEmpty() ? QString() : line + line);
    }

    void fixtureWriterManifest()
    {
        vemo::testing::FixtureShow show;
        show.effects = {{.id = "thunder", .name = "Thunder"}, {.id = "rain", .name = "Rain", .ambient = true},
                        {.id = "bell", .name = "Bell"}};
        // The two non-ambient effects keep their given order ahead of the ambient one in the
        // primary reading.
        show.Write();
        QCOMPARE(Outcome(&ReadPrimarySfxEntries), QString("Thunder|thunder, Bell|bell, Rain|rain"));
        QCOMPARE(Outcome(&ReadAmbientSfxEntries), QString("Rain|rain"));
    }

    void reservationIsBounded_data()
    {
        QTest::addColumn<qlonglong>("counted");
        QTest::addColumn<qulonglong>("available");
        QTest::addColumn<qulonglong>("reserved");
        // The reservation is 0 for a negative count and otherwise the smaller of count and
        // available: 2 against 3 gives 2, and a count far above 3 gives 3.
        QTest::newRow("negative") << -5LL << 3ULL << 0ULL;
        QTest::newRow("below") << 2LL << 3ULL << 2ULL;
        QTest::newRow("above") << 4294967294LL << 3ULL << 3ULL;
    }

    void reservationIsBounded()
    {
        QFETCH(qlonglong, counted);
        QFETCH(qulonglong, available);
        QFETCH(qulonglong, reserved);
        QCOMPARE(static_cast<qulonglong>(SfxReservation(counted, available)), reserved);
    }
};

QTEST_GUILESS_MAIN(TestSfxManifest)
#include "test_sfx_manifest.moc"
