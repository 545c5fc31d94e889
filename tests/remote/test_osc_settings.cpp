/*
 * Checks how OscSettings reads and writes its settings file, driving Load and Save against real
 * files in per-test folders under the test root. Load tests write a file, set the starting values
 * through the constructor, and compare the returned text, the exact Qt warnings, the resulting
 * fields and the unchanged file bytes. Refusal tests build a FIFO, a link to a device or an
 * oversized file and check that Load keeps the starting values and opens no pipe. Save tests check
 * byte-exact output, created folders, a round trip, and that failing saves throw and leave the
 * folder as it was.
 */
#include "osc/osc_settings.h"
#include "osc_test_support.h"

#include <vemo_core/regular_file.h>
#include <vemo_test/pipe_watch.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vemo::osc::OscSettings;

namespace {

// The exact bytes a save of the default settings must produce: keys in alphabetical order,
// four-space indent and a closing newline. The load rows also read it back as a valid file.
const QByteArray kDefaultFile = "{\n    \"oscEnabled\": true,\n    \"oscListenPort\": 55037,\n    \"version\": \"1.0\"\n}\n";

// Wipes and recreates the folder before returning it, so every test or data row starts with an
// empty folder even when an earlier run left files behind.
QString TestFolder(const QString& name)
{
    const QString folder = QString::fromStdString(vemo::testing::TestRoot().string()) + "/settings/" + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Each test slot that ends in _data fills the rows that QTest feeds to the slot of the same name
// without the suffix.
class TestOscSettings : public QObject {
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void loadOfMissingFileWarnsAndKeepsValues();
    void enabledThatIsNotABooleanIsSaidAndOff_data();
    void enabledThatIsNotABooleanIsSaidAndOff();
    void loadOfARefusedFileKeepsValues_data();
    void loadOfARefusedFileKeepsValues();
    void saveOfDefaultsIsByteExact();
    void saveCreatesMissingFolders();
    void saveThenLoadRoundTrips();
    void saveBelowRegularFileThrowsAndWritesNothing();
    void saveCutByFileSizeLimitThrowsAndKeepsOldFile();
};

// startPort is the port the settings hold before Load, and enabled and port are the values
// expected after it.
void TestOscSettings::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("startPort");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("port");
    // What Load returns and warns once, after "The OSC settings file <path> " and before
    // " Remote control uses port <port> instead."; empty for a file read as it is.
    QTest::addColumn<QString>("fault");

    // The value appears as the message renders it rather than as written in the file: the 1e10 row
    // expects 10000000000, a string keeps its quotes, and null stays null.
    const auto notAPort = [](const char* written) {
        return QString("gives the listen port %1, which is not a whole number from 1 to 65535.").arg(written);
    };
    // Prefix for files whose settings cannot be read at all, as opposed to a single bad key.
    const QString unusable = "cannot be used: ";
    QTest::newRow("version 1.0") << QByteArray(R"({"version": "1.0", "oscEnabled": false, "oscListenPort": 9000})") << 55037
                                 << false << 9000 << "";
    QTest::newRow("defaults as saved") << kDefaultFile << 1 << true << 55037 << "";
    QTest::newRow("port 1") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 1})") << 55037 << true << 1 << "";
    QTest::newRow("port 65535") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 65535})") << 55037
                                << true << 65535 << "";
    // A JSON number in exponent form counts as long as its value is a whole port, so 1e3 is read
    // as 1000.
    QTest::newRow("port 1e3 is 1000") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 1e3})")
                                      << 55037 << true << 1000 << "";
    // A file whose settings cannot be read at all keeps every value, and says why.
    QTest::newRow("another version") << QByteArray(R"({"version": "2.0", "oscEnabled": false, "oscListenPort": 9000})") << 55037
                                     << true << 55037 << unusable + R"(its version is "2.0", and this program reads version "1.0".)";
    QTest::newRow("version as a number") << QByteArray(R"({"version": 1.0, "oscEnabled": false, "oscListenPort": 9000})") << 55037
                                         << true << 55037 << unusable + R"(its version is 1, and this program reads version "1.0".)";
    QTest::newRow("no version") << QByteArray(R"({"oscEnabled": false, "oscListenPort": 9000})") << 55037 << true << 55037
                                << unusable + R"(it names no version, and this program reads version "1.0".)";
    // The expected text includes the parser's own error name and the byte offset where parsing
    // stopped, so a change of parser or of input changes this row.
    QTest::newRow("invalid JSON") << QByteArray(R"({"version": "1.0", "oscEnabled": false,)") << 55037 << true << 55037
                                  << unusable + "it is not valid JSON (unterminated object at byte 39).";
    QTest::newRow("not an object") << QByteArray(R"(["1.0", false, 9000])") << 55037 << true << 55037
                                   << unusable + "it holds no JSON object.";
    QTest::newRow("empty file") << QByteArray() << 55037 << true << 55037
                                << unusable + "it is not valid JSON (illegal value at byte 0).";
    // A port nothing could listen on keeps the port: the default, for the settings the program
    // starts with.
    QTest::newRow("no port kept") << QByteArray(R"({"version": "1.0", "oscEnabled": false})") << 55037 << false << 55037
                                  << "names no listen port.";
    QTest::newRow("port 0 kept") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 0})") << 55037 << true
                                 << 55037 << notAPort("0");
    QTest::newRow("port as a text kept")
        << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": "abc"})") << 55037 << true << 55037
        << notAPort(R"("abc")");
    QTest::newRow("port null kept") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": null})") << 55037
                                    << true << 55037 << notAPort("null");
    QTest::newRow("port 70000 kept")
        << QByteArray(R"({"version": "1.0", "oscEnabled": false, "oscListenPort": 70000})") << 55037 << false << 55037
        << notAPort("70000");
    QTest::newRow("port -5 kept") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": -5})") << 55037 << true
                                  << 55037 << notAPort("-5");
    QTest::newRow("port 1e10 kept") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 1e10})") << 55037
                                    << true << 55037 << notAPort("10000000000");
    QTest::newRow("port 8000.5 kept") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 8000.5})")
                                      << 55037 << true << 55037 << notAPort("8000.5");
    // Starting from 9000 rather than the default shows that an unusable port keeps the current
    // port: 65536 is out of range, so the warning ends "uses port 9000 instead." and the port
    // stays 9000.
    QTest::newRow("port kept as it was") << QByteArray(R"({"version": "1.0", "oscEnabled": true, "oscListenPort": 65536})") << 9000
                                         << true << 9000 << notAPort("65536");
}

void TestOscSettings::load()
{
    QFETCH(QByteArray, content);
    QFETCH(int, startPort);
    QFETCH(bool, enabled);
    QFETCH(int, port);
    QFETCH(QString, fault);

    // The data tag names the folder, so every row works in its own clean directory.
    const QString path = TestFolder(QTest::currentDataTag()) + "/osc_settings.vemo";
    Write(path, content);
    // An empty fault means Load must return an empty string and emit no warning at all.
    const QString said = fault.isEmpty() ? QString()
                                         : "The OSC settings file " + path + " " + fault + " Remote control uses port "
                                               + QString::number(port) + " instead.";
    // Any other warning, or this one twice, fails the row.
    QTest::failOnWarning(QRegularExpression(".*"));
    // The expected message must be registered before Load runs. Otherwise the catch-all
    // failOnWarning would fail the row on the very warning it expects.
    if (!said.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, said.toUtf8().constData());
    }
    // Starting with remote control on means that the rows expecting false prove the file turned it
    // off.
    OscSettings settings(true, startPort);
    // Load must return the same text it logs as a warning.
    QCOMPARE(QString::fromStdString(settings.Load(path.toStdString())), said);
    QCOMPARE(settings.oscEnabled, enabled);
    QCOMPARE(settings.oscListenPort, port);
    // Load must leave the file byte for byte as written, even when it refuses the content.
    QCOMPARE(ReadAll(path), content);
}

void TestOscSettings::enabledThatIsNotABooleanIsSaidAndOff_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("port");
    // What follows "The OSC settings file <path> " and comes before " Remote control is off; ...".
    QTest::addColumn<QString>("fault");
    // The port's fault after it, if any, as load() gives it.
    QTest::addColumn<QString>("portFault");

    const QString notOnOrOff = R"(gives "oscEnabled" %1, which is neither true nor false.)";
    const QString missing = R"(does not say whether remote control is on (no "oscEnabled").)";
    QTest::newRow("yes") << QByteArray(R"({"version": "1.0", "oscEnabled": "yes", "oscListenPort": 9000})") << 9000
                         << notOnOrOff.arg(R"("yes")") << "";
    QTest::newRow("1") << QByteArray(R"({"version": "1.0", "oscEnabled": 1, "oscListenPort": 9000})") << 9000
                       << notOnOrOff.arg("1") << "";
    QTest::newRow("text true") << QByteArray(R"({"version": "1.0", "oscEnabled": "true", "oscListenPort": 9000})")
                               << 9000 << notOnOrOff.arg(R"("true")") << "";
    QTest::newRow("null") << QByteArray(R"({"version": "1.0", "oscEnabled": null, "oscListenPort": 9000})") << 9000
                          << notOnOrOff.arg("null") << "";
    QTest::newRow("missing") << QByteArray(R"({"version": "1.0", "oscListenPort": 9000})") << 9000 << missing << "";
    // With no port either, both faults are reported, and the port stays at the starting 55037.
    QTest::newRow("missing, and no port") << QByteArray(R"({"version": "1.0"})") << 55037 << missing
                                          << "names no listen port.";
}

// Remote control is off, as for false, and the user is told why.
void TestOscSettings::enabledThatIsNotABooleanIsSaidAndOff()
{
    QFETCH(QByteArray, content);
    QFETCH(int, port);
    QFETCH(QString, fault);
    QFETCH(QString, portFault);

    const QString path = TestFolder(QTest::currentDataTag()) + "/osc_settings.vemo";
    Write(path, content);
    const QString file = "The OSC settings file " + path + " ";
    // Unlike the port message, this one says remote control is off and where to turn it on, and it
    // names no port.
    const QString enabledSaid = file + fault + " Remote control is off; it can be turned on in the OSC Manager.";
    const QString portSaid
        = portFault.isEmpty() ? QString() : file + portFault + " Remote control uses port " + QString::number(port) + " instead.";
    QTest::failOnWarning(QRegularExpression(".*"));
    QTest::ignoreMessage(QtWarningMsg, enabledSaid.toUtf8().constData());
    if (!portSaid.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, portSaid.toUtf8().constData());
    OscSettings settings(true, 55037);
    // When both keys are faulty, the return value joins the enabled message and the port message
    // with one space, enabled first. Each one is still logged as its own warning.
    QCOMPARE(QString::fromStdString(settings.Load(path.toStdString())),
             portSaid.isEmpty() ? enabledSaid : enabledSaid + " " + portSaid);
    QCOMPARE(settings.oscEnabled, false);
    QCOMPARE(settings.oscListenPort, port);
    QCOMPARE(ReadAll(path), content);
}

// A file that does not exist gives a different, fixed warning that contains no path. No catch-all
// failOnWarning is set here, so only this message is required.
void TestOscSettings::loadOfMissingFileWarnsAndKeepsValues()
{
    const QString path = TestFolder("missing") + "/osc_settings.vemo";
    QTest::ignoreMessage(QtWarningMsg, "Failed to open osc settings file.");
    OscSettings settings(false, 1234);
    settings.Load(path.toStdString());
    QCOMPARE(settings.oscEnabled, false);
    QCOMPARE(settings.oscListenPort, 1234);
    // Load must not create the missing file.
    QVERIFY(!QFile::exists(path));
}

// Each row names a file that exists but must not be read: kind selects how the test body builds
// it, and reason is the text expected in the warning.
void TestOscSettings::loadOfARefusedFileKeepsValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo" << "is not a regular file";
    QTest::newRow("link to a device") << "device" << "is not a regular file";
    // 67108865 is kMaxUserFileBytes + 1, which is the size the test body gives the file. The
    // expected limit of 67108864 assumes that constant equals 64 MiB.
    QTest::newRow("over 64 MiB") << "large" << "is too large (67108865 bytes; at most 67108864)";
}

void TestOscSettings::loadOfARefusedFileKeepsValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString folder = TestFolder(QTest::currentDataTag());
    const std::filesystem::path file = (folder + "/osc_settings.vemo").toStdString();
    if (kind == "fifo")
        QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
    if (kind == "device")
        std::filesystem::create_symlink("/dev/zero", file);
    if (kind == "large") {
        Write(QString::fromStdString(file.string()), "{\"oscEnabled\": true, \"oscListenPort\": 9, \"version\": \"1.0\"}");
        // The file starts as valid settings and is then extended by zero bytes to one byte over
        // the limit, so only its size can be the reason for refusal.
        std::filesystem::resize_file(file, vemo::core::kMaxUserFileBytes + 1);
    }
    // symlink_status describes the directory entry itself, not a link's target. The comparison at
    // the end shows that Load neither replaced nor removed the entry.
    const auto status = std::filesystem::symlink_status(file);
    OscSettings settings(false, 1234);
    // Here the path follows "cannot be used:" and the reason comes after it, unlike the layout of
    // the load() rows.
    const QString said = "The OSC settings file cannot be used: " + QString::fromStdString(file.string()) + " " + reason
        + ". Remote control uses port 1234 instead.";
    QTest::ignoreMessage(QtWarningMsg, said.toUtf8().constData());
    std::string fault;
    // Load runs inside RunWatchingPipes, which reports through openedPipe whether the file was
    // opened as a pipe in the file's folder.
    const auto watched =
        vemo::testing::RunWatchingPipes([&] { fault = settings.Load(file.string()); }, file.parent_path());
    QVERIFY2(!watched.openedPipe, "the settings file was opened as a pipe");
    QCOMPARE(settings.oscEnabled, false);
    QCOMPARE(settings.oscListenPort, 1234);
    QCOMPARE(QString::fromStdString(fault), said);
    QCOMPARE(std::filesystem::symlink_status(file).type(), status.type());
}

void TestOscSettings::saveOfDefaultsIsByteExact()
{
    const QString folder = TestFolder("defaults");
    const QString path = folder + "/osc_settings.vemo";
    // The old content is longer than the new, so leftover bytes would show if Save did not replace
    // or truncate the file.
    Write(path, "old content that is longer than the new one, so that a partial rewrite would show");
    OscSettings().Save(path.toStdString());
    QCOMPARE(ReadAll(path), kDefaultFile);
    // Hidden entries are listed as well, so a temporary or backup file left beside the target
    // fails the test.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"osc_settings.vemo"});
}

void TestOscSettings::saveCreatesMissingFolders()
{
    // Three levels of folders that do not exist yet must all be created by Save.
    const QString path = TestFolder("folders") + "/a/b/c/osc_settings.vemo";
    OscSettings(false, 9000).Save(path.toStdString());
    QVERIFY(QFile::exists(path));
}

void TestOscSettings::saveThenLoadRoundTrips()
{
    const QString path = TestFolder("round_trip") + "/osc_settings.vemo";
    // 65535 is the highest accepted port, so the round trip also covers the upper bound.
    OscSettings(false, 65535).Save(path.toStdString());
    OscSettings loaded;
    loaded.Load(path.toStdString());
    QCOMPARE(loaded.oscEnabled, false);
    QCOMPARE(loaded.oscListenPort, 65535);
}

void TestOscSettings::saveBelowRegularFileThrowsAndWritesNothing()
{
    const QString folder = TestFolder("below_file");
    // A regular file where a folder is needed makes creating plain/sub fail.
    Write(folder + "/plain", "not a folder");
    const std::string path = (folder + "/plain/sub/osc_settings.vemo").toStdString();

    // Collects what Save writes to std::cerr, so the test can check for exactly one line of
    // diagnostics.
    vemo::osc::testing::StreamCapture error(std::cerr);
    try {
        OscSettings().Save(path);
        QFAIL("saving should fail");
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        const std::string prefix = "Failed to save osc settings to " + path + ": ";
        // The message must carry the target path and, after the prefix, a non-empty reason.
        QVERIFY2(message.starts_with(prefix) && message.size() > prefix.size(), message.c_str());
    }
    QCOMPARE(error.text(), std::string("Failed to create path for saving osc settings.\n"));
    QCOMPARE(ReadAll(folder + "/plain"), QByteArray("not a folder"));
    // Nothing besides plain may appear in the folder: no partial folders and no temporary files.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"plain"});
}

// A save whose data cannot all reach the disk (here: a file size limit below the file's length, as a
// full disk would do) must throw and leave the old file as it was. The limit is set in a child process
// so that it cannot touch the test's own files; the child's exit code says what the save did.
void TestOscSettings::saveCutByFileSizeLimitThrowsAndKeepsOldFile()
{
    const QString folder = TestFolder("size_limit");
    const QString path = folder + "/osc_settings.vemo";
    const QByteArray old = "{\n    \"oscEnabled\": false\n}\n";
    Write(path, old);
    const std::string target = path.toStdString();

    // The child's exit code carries the result back, because QTest checks cannot report across
    // processes.
    enum ChildResult { Threw = 0, Saved = 1, OtherError = 2 };
    // Buffered output is flushed before fork, so it is not written twice, once by each process.
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would kill the child by default.
        // Ignoring it makes the write fail instead, so Save has to notice the short write.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 10-byte limit is below the length of any saved settings file, and it applies to every
        // file the child writes.
        const rlimit limit{10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            OscSettings(true, 12345).Save(target);
        } catch (const std::runtime_error& e) {
            const std::string prefix = "Failed to save osc settings to " + target + ": ";
            const std::string message = e.what();
            // _exit ends the child without running the test framework's shutdown or exit handlers,
            // which belong to the parent.
            _exit(message.starts_with(prefix) && message.size() > prefix.size() ? Threw : OtherError);
        } catch (...) {
            _exit(OtherError);
        }
        _exit(Saved);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Ending on a signal would mean the size limit killed the child before Save could report the
    // failure.
    QVERIFY2(WIFEXITED(status), "the saving process ended on a signal");
    QCOMPARE(WEXITSTATUS(status), int(Threw));
    // The old file must keep its old bytes and be the only entry in the folder: no cut-off file
    // and no leftover temporary.
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"osc_settings.vemo"});
}

// Builds a main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestOscSettings)
#include "test_osc_settings.moc"
