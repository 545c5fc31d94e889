#include <vemo_networking_http/downloader.h>
#include <vemo_networking_http/file_names.h>
#include <vemo_networking_http/network_api.h>
#include <vemo_test/service_fixture.h>
#include <vemo_test/stream_capture.h>
#include <vemo_test/test_environment.h>

#include <QJsonArray>
#include <QtTest>

#include <chrono>

#include <sys/stat.h>

using namespace vemo::networking;
using vemo::testing::CapturedStream;
using vemo::testing::ServiceFile;
using vemo::testing::ServiceFixture;
using vemo::testing::ServiceLog;

namespace {

// A minimal log body used as the bytes of the service's logs. Tests compare stored files with it
// and compare link checksums with its SHA-256.
const std::string kLog = R"({"format": "2.0", "version": {"major": 2, "minor": 0}, "songs": {}})";

std::filesystem::path FreshFolder(const std::string& name)
{
    // The static counter is never reset, so each call gets a new folder under the test root
    // (show0, show1 and so on), and no two calls share a folder.
    static int counter = 0;
    const auto folder = vemo::testing::TestRoot() / (name + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

NetworkApiInterface ClientOf(const ServiceFixture& service)
{
    // A client for the fixture's address that uses the credential the fixture accepts.
    NetworkApiInterface client(service.Address());
    client.SetCredentials(service.credential(), 0);
    return client;
}

// Every hostile name the service could send, as the list and the writers must refuse it.
const std::vector<std::string>& HostileNames()
{
    // Each name breaks the rule a different way: an absolute path, the dot entries, a parent step,
    // either slash, a drive colon, an embedded NUL (the length 17 keeps the bytes after it), a
    // newline, an escape control, a leading dot, a 262-byte name and the empty name.
    static const std::vector<std::string> names = {
        "/etc/passwd.logdata", "..", ".", "../escape-1.0.logdata", "a/b-1.0.logdata", "a\\b-1.0.logdata",
        "c:x-1.0.logdata", std::string("nul\0x-1.0.logdata", 17), "new\nline-1.0.logdata", "esc\x1b-1.0.logdata",
        ".hidden-1.0.logdata", std::string(250, 'x') + "-1.0.logdata", "",
    };
    return names;
}

} // namespace

class TestNetworkingHttp : public QObject {
    Q_OBJECT

private slots:
    void safeNamesFollowTheRule_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << QByteArray("Show-1.0.logdata") << true;
        // 255 bytes is the longest name accepted, and dots inside a name are allowed. DEL (0x7f)
        // is refused like other control bytes.
        QTest::newRow("255 bytes") << QByteArray(std::string(255, 'a').c_str()) << true;
        QTest::newRow("inner dots") << QByteArray("a..b") << true;
        // Row names are escaped and cut to 20 characters so that control bytes and long names stay
        // readable in the test output.
        for (const std::string& name : HostileNames())
            QTest::newRow(("hostile " + EscapeFileName(name).substr(0, 20)).c_str())
                << QByteArray::fromStdString(name) << false;
        QTest::newRow("delete") << QByteArray("a\x7f") << false;
    }
    void safeNamesFollowTheRule()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeFileName(name.toStdString()), safe);
    }

    void escapedNamesShowControlsAndStopAt255Bytes()
    {
        // Control bytes are written as \x with two lowercase hex digits. Output is capped at 255
        // bytes, so a 300-byte name comes back as 255.
        QCOMPARE(EscapeFileName("a\nb\x1b"), std::string("a\\x0ab\\x1b"));
        QCOMPARE(EscapeFileName(std::string(300, 'z')).size(), std::size_t(255));
    }

    void unreachableServicesAnswerNetworkErrors()
    {
        NetworkApiInterface web("https://example.invalid/api");
        QCOMPARE(web.GetAvailableLogs().status, API_NETWORK_ERROR);
        QCOMPARE(web.GetDisplayMessage(), std::string("This build reaches the web service only through file:// addresses"));
        const auto missing = vemo::testing::TestRoot() / "no-such-service";
        NetworkApiInterface gone("file://" + missing.string());
        const auto result = gone.GetAllShowFiles();
        QCOMPARE(result.status, API_NETWORK_ERROR);
        QCOMPARE(result.message, "Web service folder not found: " + missing.string());
    }

    void anUnknownCredentialIsRefused()
    {
        ServiceFixture service;
        NetworkApiInterface client(service.Address());
        // A credential the fixture did not issue is answered with API_UNAUTHORIZED and this
        // message.
        client.SetCredentials("someone-else", 1);
        const auto result = client.GetLatestLog();
        QCOMPARE(result.status, API_UNAUTHORIZED);
        QCOMPARE(result.message, std::string("The show credential was not accepted"));
    }

    // One entry of files.json at a time: kept, or refused with the one line that says why.
    void theFileListKeepsSafeEntriesOnly_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("refusal"); // the line on standard error; empty when the entry is kept
        // file builds a files.json entry of size 3 with an empty checksum. Keys in fields override
        // or add to the defaults.
        const auto file = [](const char* type, const std::string& name, QJsonObject fields = {}) {
            QJsonObject entry{{"type", type}, {"name", QString::fromStdString(name)}, {"size", 3}, {"sha256", ""}};
            for (auto field = fields.begin(); field != fields.end(); ++field)
                entry[field.key()] = *field;
            return entry;
        };
        // log adds the major and minor fields that a LOG entry carries.
        const auto log = [&file](const std::string& name, const QJsonValue& major) {
            return file("LOG", name, {{"major", major}, {"minor", 0}});
        };
        const auto unsafe = [](const std::string& name) {
            return QString::fromStdString("Rejected unsafe file name from the web service: " + EscapeFileName(name));
        };
        const auto number = [](const char* name, const char* field, const QString& problem) {
            return QString("Rejected entry \"%1\" of files.json from the web service: \"%2\" %3").arg(name, field, problem);
        };
        const QString noSize = "not a whole number from 0 to 9007199254740992";
        const QString noVersion = "not a whole number from 0 to 255";

        // Kept rows: each type at the name it allows (the .score ending in either case), a log
        // whose name carries its own major, and EXTRA entries at names that are not reserved.
        // notes.txt.part is kept because notes.txt is not one of the program's names.
        QTest::newRow("show") << file("SHOW", "show.json") << QString();
        QTest::newRow("record") << file("RECORD", "show.record") << QString();
        QTest::newRow("album art") << file("ART", "AlbumArtwork.jpg") << QString();
        QTest::newRow("score") << file("SCORE", "Show.score") << QString();
        QTest::newRow("score in capitals") << file("SCORE", "SHOW.SCORE") << QString();
        QTest::newRow("log of its version") << log("Show-2.0.logdata", 2) << QString();
        QTest::newRow("unknown type, free name") << file("EXTRA", "notes.txt") << QString();
        QTest::newRow("unknown type, a part of a free name") << file("EXTRA", "notes.txt.part") << QString();
        QTest::newRow("zero size") << file("EXTRA", "empty.txt", {{"size", 0}}) << QString();

        // A log must end in lower-case .logdata and its name must match its version. SHOW, RECORD,
        // ART and SCORE accept only their own names.
        QTest::newRow("log not ending in .logdata") << log("Show-2.0.txt", 2) << unsafe("Show-2.0.txt");
        QTest::newRow("log under another version") << log("Show-1.1.logdata", 2) << unsafe("Show-1.1.logdata");
        QTest::newRow("show named for a log") << file("SHOW", "Show-2.0.logdata") << unsafe("Show-2.0.logdata");
        QTest::newRow("record under show.json") << file("RECORD", "show.json") << unsafe("show.json");
        QTest::newRow("art not AlbumArtwork.jpg") << file("ART", "cover.jpg") << unsafe("cover.jpg");
        QTest::newRow("art under a log name") << file("ART", "Show-1.0.logdata") << unsafe("Show-1.0.logdata");
        QTest::newRow("score not ending in .score") << file("SCORE", "Show.score.pdf") << unsafe("Show.score.pdf");
        QTest::newRow("score under show.record") << file("SCORE", "show.record") << unsafe("show.record");
        // No type may use the device file's name.
        for (const char* type : {"SHOW", "RECORD", "ART", "SCORE", "EXTRA"})
            QTest::addRow("%s under the device file", type) << file(type, "outputpathdevices.json")
                                                             << unsafe("outputpathdevices.json");
        // An EXTRA entry may not take any of the program's names, or those names followed by .tmp,
        // .part or another suffix.
        for (const std::string name : {"show.json", "show.record", "AlbumArtwork.jpg", "Show.Score", "Show-1.0.logdata",
                                       "outputpathdevices.json.tmp", "outputpathdevices.json.part",
                                       "outputpathdevices.json.a1B2c3", "Show-1.0.logdata.tmp", "Show-1.0.logdata.part",
                                       "show.json.part", "AlbumArtwork.jpg.tmp", "Show.score.part"})
            QTest::addRow("unknown type under %s", name.c_str()) << file("EXTRA", name) << unsafe(name);
        // A show folder that ignores case (exFAT, FAT, SMB, a case-folded ext4 folder) takes these
        // for the program's own files; "\u017f" (long s) and "\u212a" (Kelvin sign) fold to s and k.
        for (const std::string name : {"OUTPUTPATHDEVICES.JSON", "Show.json", "SHOW.RECORD", "albumartwork.JPG",
                                       "Show-1.0.LogData", "OutputPathDevices.Json.TMP", "SHOW.JSON.Part",
                                       "OUTPUTPATHDEVICES.JSON.A1B2C3", "Show-1.0.LOGDATA.part", "\u017fhow.json",
                                       "AlbumArtwor\u212a.jpg"})
            QTest::addRow("unknown type under %s", name.c_str()) << file("EXTRA", name) << unsafe(name);
        // A SHOW entry must be exactly show.json. A name merely close to a reserved one, such as
        // Shows.json, is kept.
        QTest::newRow("show in capitals") << file("SHOW", "SHOW.JSON") << unsafe("SHOW.JSON");
        QTest::newRow("log with its ending in capitals") << log("Show-2.0.LOGDATA", 2) << unsafe("Show-2.0.LOGDATA");
        QTest::newRow("unknown type, a name a letter apart") << file("EXTRA", "Shows.json") << QString();

        // Size checks: a value out of range or with a fraction is reported with the value as
        // printed (1e30 as 1e+30), and a string or null is reported as not a number.
        for (const auto& [row, value, problem] : {std::tuple{"size 1e30", QJsonValue(1e30), "is 1e+30, " + noSize},
                                                  std::tuple{"size -1", QJsonValue(-1), "is -1, " + noSize},
                                                  std::tuple{"size 0.5", QJsonValue(0.5), "is 0.5, " + noSize},
                                                  std::tuple{"size \"NaN\"", QJsonValue("NaN"), QString("is not a number")},
                                                  std::tuple{"size null", QJsonValue(QJsonValue::Null), QString("is not a number")}})
            QTest::newRow(row) << file("ART", "AlbumArtwork.jpg", {{"size", value}})
                               << number("AlbumArtwork.jpg", "size", problem);
        // A missing size is refused. Major and minor are range-checked the same way, and the minor
        // of an ART entry is checked too.
        QJsonObject sizeless = file("EXTRA", "notes.txt");
        sizeless.remove("size");
        QTest::newRow("no size") << sizeless << number("notes.txt", "size", "is missing");
        QTest::newRow("log version 300") << log("Show-300.0.logdata", 300)
                                         << number("Show-300.0.logdata", "major", ("is 300, " + noVersion));
        QTest::newRow("log version 1.5") << log("Show-1.5.logdata", 1.5)
                                         << number("Show-1.5.logdata", "major", ("is 1.5, " + noVersion));
        QTest::newRow("log version \"2\"") << log("Show-2.0.logdata", "2")
                                           << number("Show-2.0.logdata", "major", "is not a number");
        QTest::newRow("log without version") << file("LOG", "Show-2.0.logdata", {{"minor", 0}})
                                             << number("Show-2.0.logdata", "major", "is missing");
        QTest::newRow("art with version 256") << file("ART", "AlbumArtwork.jpg", {{"minor", 256}})
                                              << number("AlbumArtwork.jpg", "minor", ("is 256, " + noVersion));

        // The hostile names are refused as EXTRA entries as well, and each message shows the name
        // escaped.
        for (const std::string& name : HostileNames())
            QTest::addRow("hostile %s", EscapeFileName(name).substr(0, 20).c_str()) << file("EXTRA", name) << unsafe(name);
    }
    void theFileListKeepsSafeEntriesOnly()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, refusal);
        // Each row uses a fresh fixture holding only that entry. The call still succeeds, keeping
        // one entry or none, and a refusal writes exactly one line to standard error.
        ServiceFixture service;
        service.AddFileEntry(entry);
        CapturedStream errors(std::cerr);
        const auto result = ClientOf(service).GetAllShowFiles();
        QCOMPARE(result.status, API_SUCCESS);
        QCOMPARE(result.data->size(), std::size_t(refusal.isEmpty() ? 1 : 0));
        QCOMPARE(QString::fromStdString(errors.text()), refusal.isEmpty() ? refusal : refusal + "\n");
    }

    void malformedServiceFilesAnswerServerErrors()
    {
        ServiceFixture service;
        // A truncated files.json and a logs index that is a bare array both answer
        // API_SERVER_ERROR. So does any call once credentials.json stops being JSON.
        ServiceFixture::WriteBytes(service.showFolder() / "files.json", "{\"files\": [");
        ServiceFixture::WriteBytes(service.showFolder() / "logs" / "index.json", "[]");
        auto client = ClientOf(service);
        QCOMPARE(client.GetAllShowFiles().status, API_SERVER_ERROR);
        QCOMPARE(client.GetAvailableLogs().status, API_SERVER_ERROR);
        ServiceFixture::WriteBytes(service.folder() / "credentials.json", "not json");
        QCOMPARE(client.GetLatestLog().status, API_SERVER_ERROR);
    }

    void theLogIndexAnswersListLatestAndLinks()
    {
        ServiceFixture service;
        // Only two of the eight entries survive, 3.0 and 1.0. Entry 1.1 has an unsafe name, 1.2
        // overrides major with 256, and the three 1.3 entries give modified outside the 32-bit
        // range or as a string.
        service.AddLog({.majorVersion = 3, .minorVersion = 0, .fileName = "Show-3.0.logdata", .bytes = kLog, .modified = 30});
        service.AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = "Show-1.0.logdata", .bytes = kLog, .modified = 10});
        service.AddLog({.majorVersion = 1, .minorVersion = 1, .fileName = "../Show-1.1.logdata", .bytes = kLog});
        service.AddLog({.majorVersion = 1, .minorVersion = 2, .fileName = "Show-1.2.logdata",
                        .extraFields = QJsonObject{{"major", 256}}});
        for (const QJsonValue& modified : {QJsonValue(1e12), QJsonValue(-1e12), QJsonValue("10")})
            service.AddLog({.majorVersion = 1, .minorVersion = 3, .fileName = "Show-1.3.logdata",
                            .extraFields = QJsonObject{{"modified", modified}}});
        CapturedStream errors(std::cerr);
        auto client = ClientOf(service);
        const auto list = client.GetAvailableLogs();
        QCOMPARE(list.status, API_SUCCESS);
        QCOMPARE(list.data->size(), std::size_t(2));
        const std::string refused = "Rejected entry \"Show-1.3.logdata\" of logs/index.json from the web service: ";
        const std::string range = ", not a whole number from -2147483648 to 2147483647\n";
        // Field refusals appear in the order the entries were added. The unsafe-name line for 1.1
        // comes after all of them, even though that entry was added earlier.
        QCOMPARE(errors.text(), "Rejected entry \"Show-1.2.logdata\" of logs/index.json from the web service: \"major\" is "
                                "256, not a whole number from 0 to 255\n"
                                    + refused + "\"modified\" is 1e+12" + range + refused + "\"modified\" is -1e+12"
                                    + range + refused + "\"modified\" is not a number\n"
                                    + "Rejected unsafe file name from the web service: ../Show-1.1.logdata\n");
        // The list holds 3.0 first, then 1.0, whose modified time of 10 is kept.
        QCOMPARE(int(list.data->at(0).majorVersion), 3);
        QCOMPARE(list.data->at(1).modified, 10);

        // Latest answers 3.0 until SetLatest names 1.0.
        const auto latest = client.GetLatestLog();
        QCOMPARE(int(latest.data->majorVersion), 3);
        service.SetLatest(1, 0);
        QCOMPARE(int(client.GetLatestLog().data->majorVersion), 1);

        const auto link = client.GetChangelogLinkByVersion(1, 0);
        QCOMPARE(link.status, API_SUCCESS);
        QCOMPARE(link.data->fileName, std::string("Show-1.0.logdata"));
        QCOMPARE(link.data->text, ServiceFixture::Sha256(kLog));
        QCOMPARE(QUrl(QString::fromStdString(link.data->link)).toLocalFile().toStdString(),
                 (service.showFolder() / "logs" / "Show-1.0.logdata").string());
        // An unknown version answers API_NOT_FOUND, and its message becomes the client's display
        // message. The 1.1 entry with its unsafe name answers API_BAD_REQUEST.
        const auto missing = client.GetChangelogLinkByVersion(4, 2);
        QCOMPARE(missing.status, API_NOT_FOUND);
        QCOMPARE(missing.message, std::string("Version 4.2 is not on the server"));
        QCOMPARE(client.GetDisplayMessage(), missing.message);
        QCOMPARE(client.GetChangelogLinkByVersion(1, 1).status, API_BAD_REQUEST);
    }

    void anEmptyIndexHasNoLatestLog()
    {
        ServiceFixture service;
        auto client = ClientOf(service);
        // With no logs added, the latest log is API_NOT_FOUND, not an empty success.
        const auto latest = client.GetLatestLog();
        QCOMPARE(latest.status, API_NOT_FOUND);
        QCOMPARE(latest.message, std::string("No event log has been shared for this show"));
    }

    void uncheckedNamesPassTheListsButLinksStayUnsafe()
    {
        ServiceFixture service;
        service.AddLog({.majorVersion = 1, .minorVersion = 1, .fileName = "../Show-1.1.logdata", .bytes = kLog});
        auto client = ClientOf(service);
        CapturedStream errors(std::cerr);
        const auto refused = client.GetChangelogLinkByVersion(1, 1);
        QCOMPARE(refused.status, API_BAD_REQUEST);
        QCOMPARE(refused.message, std::string("The web service sent an unsafe file name"));
        QCOMPARE(client.GetAvailableLogs().data->size(), std::size_t(0));
        // With the uncheckedNames fault set, both the link and the list return the ../ name
        // unchanged. Without it, the link is refused and the list drops the entry.
        service.SetFaults(QJsonObject{{"uncheckedNames", true}});
        const auto passed = client.GetChangelogLinkByVersion(1, 1);
        QCOMPARE(passed.status, API_SUCCESS);
        QCOMPARE(passed.data->fileName, std::string("../Show-1.1.logdata"));
        QCOMPARE(client.GetAvailableLogs().data->size(), std::size_t(1));
    }

    void scriptedAnswersAndTheJournal()
    {
        ServiceFixture service;
        service.AddLog({.majorVersion = 1, .minorVersion = 0, .fileName = "Show-1.0.logdata", .bytes = kLog});
        // journal records each call. GetAvailableLogs gets a scripted 401 with its message, and
        // the scripted failure for GetLatestLog reaches the client as API_SERVER_ERROR.
        service.SetFaults(QJsonObject{{"journal", true},
                                      {"GetAvailableLogs", QJsonObject{{"status", 401}, {"message", "Expired"}}},
                                      {"GetLatestLog", QJsonObject{{"fail", true}}}});
        auto client = ClientOf(service);
        const auto list = client.GetAvailableLogs();
        QCOMPARE(list.status, API_UNAUTHORIZED);
        QCOMPARE(list.GetDisplayMessage(), std::string("Expired"));
        QCOMPARE(client.GetLatestLog().status, API_SERVER_ERROR);
        QCOMPARE(client.GetChangelogLinkByVersion(1, 0).status, API_SUCCESS);
        // The later successful call leaves the display message empty.
        QCOMPARE(client.GetDisplayMessage(), std::string());
        // Each line names the call and its arguments and ends with the status the service
        // answered, where 0 means success.
        const std::vector<std::string> expected = {"GetAvailableLogs kind=0 -> 401", "GetLatestLog kind=0 -> 500",
                                                   "GetChangelogLinkByVersion 1.0 kind=0 -> 0"};
        QCOMPARE(service.JournalLines(), expected);
    }

    void thePlanNamesEachSourceInsideTheService()
    {
        ServiceFixture service;
        service.AddFile({.type = "SHOW", .name = "show.json", .bytes = "{}"});
        auto client = ClientOf(service);
        // Each file in the plan gets a source URL under the show's files folder. An empty file
        // list still yields a plan.
        const auto plan = client.GetDownloadPlan(*client.GetAllShowFiles().data);
        QVERIFY(plan);
        QCOMPARE(plan->entries.size(), std::size_t(1));
        QCOMPARE(QUrl(QString::fromStdString(plan->entries[0].sourceUrl)).toLocalFile().toStdString(),
                 (service.showFolder() / "files" / "show.json").string());
        QVERIFY(ClientOf(service).GetDownloadPlan({}));
    }

    void theDownloaderStoresAVerifiedLog()
    {
        ServiceFixture service;
        // UseAsDefault makes calls that are not handed the fixture, such as the downloader's,
        // reach this service.
        service.UseAsDefault();
        service.SetFaults(QJsonObject{{"journal", true}});
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        const auto target = show / "Show-2.0.logdata";
        VEMODownloader downloader;
        // The journal reports these arguments as key=2 and access=1,3, and as 0 each when they are
        // empty (see theDownloaderKeepsWhatIsThere).
        QVERIFY(downloader.Download(link.link, target, link.text, {1, 2}, "KQTZ5", {3}, {4, 5, 6}));
        QCOMPARE(ServiceFixture::ReadBytes(target), kLog);
        // The .part file written during the download is gone once the target holds the bytes.
        QVERIFY(!std::filesystem::exists(show / "Show-2.0.logdata.part"));
        QCOMPARE(service.JournalLines().back(), std::string("Download Show-2.0.logdata code=KQTZ5 key=2 access=1,3 -> true"));
    }

    void theDownloaderLeavesTheTargetAloneOnEveryFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("checksum mismatch") << "mismatch";
        QTest::newRow("missing source") << "missing";
        QTest::newRow("link outside the service") << "outside";
        QTest::newRow("outward link in the service") << "outward";
        QTest::newRow("source is a folder") << "folder";
        QTest::newRow("source is a FIFO") << "fifo";
        QTest::newRow("unsafe target name") << "target";
        QTest::newRow("scripted failure") << "scripted";
    }
    void theDownloaderLeavesTheTargetAloneOnEveryFailure()
    {
        QFETCH(QString, failure);
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto logs = service.showFolder() / "logs";
        const auto outside = FreshFolder("outside") / "Other-2.0.logdata";
        ServiceFixture::WriteBytes(outside, kLog);
        // Each branch breaks one step: a wrong checksum, a missing source, a link outside the
        // service, a source swapped for a symlink pointing out, a folder, a FIFO, a target name
        // starting with a dot, or a scripted failure.
        if (failure == "mismatch")
            link.text = std::string(64, 'a');
        else if (failure == "missing")
            std::filesystem::remove(logs / "Show-2.0.logdata");
        else if (failure == "outside")
            link.link = QUrl::fromLocalFile(QString::fromStdString(outside.string())).toString().toStdString();
        else if (failure == "outward") {
            std::filesystem::remove(logs / "Show-2.0.logdata");
            std::filesystem::create_symlink(outside, logs / "Show-2.0.logdata");
        } else if (failure == "folder") {
            std::filesystem::remove(logs / "Show-2.0.logdata");
            std::filesystem::create_directory(logs / "Show-2.0.logdata");
        } else if (failure == "fifo") {
            std::filesystem::remove(logs / "Show-2.0.logdata");
            QCOMPARE(::mkfifo((logs / "Show-2.0.logdata").c_str(), 0600), 0);
        } else if (failure == "scripted")
            service.SetFaults(QJsonObject{{"Download", QJsonObject{{"fail", true}}}});
        const auto show = FreshFolder("show");
        const auto target = show / (failure == "target" ? ".Show-2.0.logdata" : "Show-2.0.logdata");
        ServiceFixture::WriteBytes(target, "old bytes");
        CapturedStream errors(std::cerr);
        // Asked to replace it, so that only the failure keeps the old file.
        VEMODownloader downloader;
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}, ExistingLog::Replace));
        QCOMPARE(ServiceFixture::ReadBytes(target), std::string("old bytes"));
        // No .part file remains, and a failure does not count as keeping a differing file.
        QVERIFY(!std::filesystem::exists(target.string() + ".part"));
        QVERIFY(!downloader.KeptDifferingFile());
    }

    // Unless asked to replace it, whatever holds the target name stays; the service's own bytes
    // there count as the download.
    void theDownloaderKeepsWhatIsThere_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("journal");
        // Columns: what holds the name, whether Replace is asked, whether Download reports
        // success, whether KeptDifferingFile is set, and how the journal line ends.
        QTest::newRow("the same bytes") << "same" << false << true << false << "true, already there";
        QTest::newRow("other bytes") << "other" << false << false << true
                                     << "false the show folder holds another file of this version, which was kept";
        // A symlink is kept, not taken as the download, even when it points at the service's
        // bytes.
        QTest::newRow("a link to the same bytes") << "link" << false << false << true
                                                  << "false the show folder holds another file of this version, "
                                                     "which was kept";
        // Matching bytes with a wrong checksum fail as a mismatch rather than counting as already
        // there.
        QTest::newRow("the same bytes, checksum mismatch") << "mismatch" << false << false << false
                                                           << "false checksum mismatch";
        QTest::newRow("other bytes, replacing asked") << "other" << true << true << false << "true";
        // The same version under another name counts as that version.
        QTest::newRow("the same bytes under another name") << "same elsewhere" << false << true << false
                                                           << "true, already there";
        QTest::newRow("other bytes under another name") << "other elsewhere" << false << false << true
                                                        << "false the show folder holds another file of this "
                                                           "version, which was kept";
        QTest::newRow("other bytes under another name, replacing asked") << "other elsewhere" << true << true
                                                                         << false << "true";
    }
    void theDownloaderKeepsWhatIsThere()
    {
        QFETCH(QString, there);
        QFETCH(bool, replace);
        QFETCH(bool, stored);
        QFETCH(bool, kept);
        QFETCH(QString, journal);
        ServiceFixture service;
        service.UseAsDefault();
        service.SetFaults(QJsonObject{{"journal", true}});
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        if (there == "mismatch")
            link.text = std::string(64, 'a');
        const auto show = FreshFolder("show");
        const bool elsewhere = there.endsWith(" elsewhere");
        const auto target = show / (elsewhere ? "My-Show-2.0.logdata" : "Show-2.0.logdata");
        // The other rows write "mine", and the rest write the service's own bytes.
        const std::string before = there.startsWith("other") ? "mine" : kLog;
        if (there == "link") {
            ServiceFixture::WriteBytes(show / "elsewhere", kLog);
            std::filesystem::create_symlink(show / "elsewhere", target);
        } else {
            ServiceFixture::WriteBytes(target, before);
        }
        // Backdating by 48 hours lets the test tell from the modification time whether the file
        // was rewritten.
        const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
        std::filesystem::last_write_time(target, time);
        VEMODownloader downloader;
        const auto serviceName = show / "Show-2.0.logdata";
        // The last argument lists the copies the caller agrees to replace, here the one entry made
        // above.
        const bool done = downloader.Download(link.link, serviceName, link.text, {}, "KQTZ5", {}, {},
                                              replace ? ExistingLog::Replace : ExistingLog::Keep,
                                              {target.filename().string()});
        QCOMPARE(done, stored);
        QCOMPARE(downloader.KeptDifferingFile(), kept);
        if (done)
            QCOMPARE(downloader.StoredName(), (replace ? serviceName : target).filename().string());
        // Replacing puts the service's copy at its own name, and no other copy of the version stays.
        QCOMPARE(std::filesystem::exists(std::filesystem::symlink_status(target)), !(replace && elsewhere));
        if (!(replace && elsewhere)) {
            QCOMPARE(ServiceFixture::ReadBytes(target), replace ? kLog : before);
            QCOMPARE(std::filesystem::last_write_time(target) == time, !replace);
        }
        // A file at the service's name appears beside a copy under another name only when
        // replacing.
        if (elsewhere)
            QCOMPARE(std::filesystem::exists(serviceName), replace);
        QCOMPARE(std::filesystem::is_symlink(target), there == "link");
        QVERIFY(!std::filesystem::exists(target.string() + ".part"));
        QCOMPARE(QString::fromStdString(service.JournalLines().back()),
                 "Download Show-2.0.logdata code=KQTZ5 key=0 access=0,0 -> " + journal);
    }

    // What the show folder holds at a log's name is named for what it is.
    void aKeptEntryIsNamedForWhatItIs_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("because");
        // Each row puts a different entry at or beside the log's name, with the reason text the
        // refusal must give.
        QTest::newRow("a link out of the folder") << "link" << "is a link";
        QTest::newRow("a folder") << "folder" << "is a folder";
        QTest::newRow("a FIFO") << "fifo" << "is not a regular file";
        QTest::newRow("other bytes under another name") << "elsewhere" << "(My-Show-2.0.logdata) differs from the one "
                                                                           "on the service and is not an event log "
                                                                           "this program can open";
        QTest::newRow("another log under another name") << "log elsewhere" << "(My-Show-2.0.logdata) differs from the "
                                                                              "one on the service";
    }

    void aKeptEntryIsNamedForWhatItIs()
    {
        QFETCH(QString, entry);
        QFETCH(QString, because);
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        const auto target = show / "Show-2.0.logdata";
        if (entry == "link")
            std::filesystem::create_symlink(FreshFolder("outside") / "elsewhere.logdata", target);
        else if (entry == "folder")
            std::filesystem::create_directory(target);
        else if (entry == "fifo")
            QCOMPARE(::mkfifo(target.c_str(), 0644), 0);
        else if (entry == "elsewhere")
            ServiceFixture::WriteBytes(show / "My-Show-2.0.logdata", "mine");
        else
            ServiceFixture::WriteBytes(show / "My-Show-2.0.logdata", kLog + " ");
        // After a refusal, the downloader reports why as text, whether the kept entry's bytes
        // differ, whether it reads as a log, and whether the service's copy loads.
        VEMODownloader downloader;
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}));
        QVERIFY(downloader.KeptDifferingFile());
        QCOMPARE(QString::fromStdString(downloader.KeptBecause()), because);
        QCOMPARE(downloader.KeptOtherBytes(), entry.endsWith("elsewhere"));
        QCOMPARE(downloader.KeptReadsAsLog(), entry == "log elsewhere");
        QVERIFY(downloader.ServiceCopyLoads());
        // Nothing can replace a folder at the log's name: no copy is offered for replacing.
        QCOMPARE(downloader.ReplaceableCopies().empty(), entry == "folder");
        // Replacing what cannot be replaced says why.
        if (entry == "folder") {
            // Replace asked anyway with the folder named must fail, and the problem text must
            // start with the reason.
            QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}, ExistingLog::Replace,
                                         {"Show-2.0.logdata"}));
            QVERIFY2(downloader.Problem().starts_with("cannot replace Show-2.0.logdata: "), downloader.Problem().c_str());
        }
    }

    // Replacing removes exactly the copies a refusal offered: not one that came after, not a folder.
    void replacingRemovesOnlyTheNamedCopies()
    {
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        const auto target = show / "Show-2.0.logdata";
        ServiceFixture::WriteBytes(show / "Old-2.0.logdata", "old");
        ServiceFixture::WriteBytes(show / "Mine-2.0.logdata", "mine");
        // A folder with a log-like name is not offered. The offered copies come back in name
        // order.
        std::filesystem::create_directory(show / "Dir-2.0.logdata");
        VEMODownloader downloader;
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}));
        QVERIFY(downloader.KeptDifferingFile());
        const std::vector<std::string> offered = downloader.ReplaceableCopies();
        QCOMPARE(offered, (std::vector<std::string>{"Mine-2.0.logdata", "Old-2.0.logdata"}));

        // Later-2.0 appears after the refusal and is not in the offered list, so Replace must
        // leave it.
        ServiceFixture::WriteBytes(show / "Later-2.0.logdata", "later");
        // An entry at the log's name that the question did not name is not written over.
        ServiceFixture::WriteBytes(target, "unnamed");
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}, ExistingLog::Replace, offered));
        QCOMPARE(downloader.Problem(), std::string("Show-2.0.logdata was not among the files to replace"));
        QCOMPARE(ServiceFixture::ReadBytes(target), std::string("unnamed"));
        QVERIFY(std::filesystem::exists(show / "Old-2.0.logdata"));
        std::filesystem::remove(target);

        // Once the unnamed target is gone, Replace removes exactly the offered copies; Later-2.0
        // and the folder stay.
        QVERIFY(downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}, ExistingLog::Replace, offered));
        QCOMPARE(ServiceFixture::ReadBytes(target), kLog);
        QVERIFY(!std::filesystem::exists(show / "Old-2.0.logdata"));
        QVERIFY(!std::filesystem::exists(show / "Mine-2.0.logdata"));
        QCOMPARE(ServiceFixture::ReadBytes(show / "Later-2.0.logdata"), std::string("later"));
        QVERIFY(std::filesystem::is_directory(show / "Dir-2.0.logdata"));
    }

    // A Replace whose download breaks off halfway leaves every copy it would have removed.
    void aReplaceThatFailsHalfwayRemovesNothing()
    {
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        // failFiles makes the service fail the transfer of this file.
        service.SetFaults(QJsonObject{{"failFiles", QJsonArray{"Show-2.0.logdata"}}});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        ServiceFixture::WriteBytes(show / "Show-2.0.logdata", "mine");
        ServiceFixture::WriteBytes(show / "Old-2.0.logdata", "old");
        VEMODownloader downloader;
        // Both existing copies are offered for replacing. The failed transfer must leave both
        // untouched and no .part file.
        QVERIFY(!downloader.Download(link.link, show / "Show-2.0.logdata", link.text, {}, "KQTZ5", {}, {},
                                     ExistingLog::Replace, {"Old-2.0.logdata", "Show-2.0.logdata"}));
        QVERIFY(!downloader.Problem().empty());
        QCOMPARE(ServiceFixture::ReadBytes(show / "Show-2.0.logdata"), std::string("mine"));
        QCOMPARE(ServiceFixture::ReadBytes(show / "Old-2.0.logdata"), std::string("old"));
        QVERIFY(!std::filesystem::exists(show / "Show-2.0.logdata.part"));
    }

    // A staged slow service: every request, download and upload answers after the latency, which the
    // environment overrides, and the throttle paces the log downloads and uploads too.
    void aSlowServiceCanBeStaged_data()
    {
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<int>("atLeastMs");
        const QJsonObject latency{{"latencyMs", 400}};
        const QJsonObject throttle{{"throttleBytesPerSecond", double(kLog.size()) * 2}}; // half a second a log
        for (const char* operation : {"request", "download", "upload"}) {
            // Latency comes from the faults object or from VEMO_WEB_LATENCY_MS. The environment
            // rows show the variable overriding a 1 ms fault with 400.
            QTest::newRow((std::string(operation) + " latency").c_str()) << latency << QByteArray() << QByteArray(operation) << 400;
            QTest::newRow((std::string(operation) + " environment latency").c_str())
                << QJsonObject{{"latencyMs", 1}} << QByteArray("400") << QByteArray(operation) << 400;
        }
        // The throttle paces a log over about half a second; the test requires at least 450 ms.
        QTest::newRow("download throttle") << throttle << QByteArray() << QByteArray("download") << 450;
        QTest::newRow("upload throttle") << throttle << QByteArray() << QByteArray("upload") << 450;
    }
    void aSlowServiceCanBeStaged()
    {
        QFETCH(QJsonObject, faults);
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, operation);
        QFETCH(int, atLeastMs);
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        // Faults are set only after the link is fetched, so fetching the link is not slowed.
        service.SetFaults(faults);
        // An empty value leaves the fault's latency in effect. The variable is unset after timing
        // so it cannot slow later tests.
        qputenv("VEMO_WEB_LATENCY_MS", environment);
        const auto show = FreshFolder("show");
        // The upload row needs a local log to send.
        ServiceFixture::WriteBytes(show / "Show-3.0.logdata", kLog);
        QElapsedTimer timer;
        timer.start();
        if (operation == "request")
            QCOMPARE(ClientOf(service).GetAvailableLogs().status, API_SUCCESS);
        else if (operation == "download")
            QVERIFY(VEMODownloader().Download(link.link, show / "Show-2.0.logdata", link.text, {}, "KQTZ5", {}, {}));
        else
            QVERIFY(UploadChangelog({1}, "Show-3.0.logdata", 3, 0, service.credential(), show, 1));
        const qint64 elapsed = timer.elapsed();
        qunsetenv("VEMO_WEB_LATENCY_MS");
        QVERIFY2(elapsed >= atLeastMs, QByteArray::number(elapsed).constData());
    }

    // A service copy that does not load as a log, its checksum matching: the refusal before says so,
    // and Replace writes over and removes nothing.
    void replacingWithADamagedServiceCopyReplacesNothing_data()
    {
        QTest::addColumn<QString>("theirs");
        // Half of kLog is cut-off JSON, and format 9.0 is one this program does not open. Both are
        // stored by the fixture, so the checksum still matches.
        QTest::newRow("cut short") << QString::fromStdString(kLog.substr(0, kLog.size() / 2));
        QTest::newRow("a newer program's log") << QString::fromStdString(kLog).replace("\"2.0\"", "\"9.0\"");
    }

    void replacingWithADamagedServiceCopyReplacesNothing()
    {
        QFETCH(QString, theirs);
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata",
                        .bytes = theirs.toStdString()});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        const auto target = show / "Show-2.0.logdata";
        ServiceFixture::WriteBytes(target, kLog);
        // A second copy that differs by one space still reads as a log, so it is offered alongside
        // the target.
        ServiceFixture::WriteBytes(show / "Mine-2.0.logdata", kLog + " ");
        VEMODownloader downloader;
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}));
        QVERIFY(downloader.KeptReadsAsLog());
        QVERIFY(!downloader.ServiceCopyLoads());
        const std::vector<std::string> offered = downloader.ReplaceableCopies();
        QCOMPARE(offered, (std::vector<std::string>{"Mine-2.0.logdata", "Show-2.0.logdata"}));

        // Replace finds the service's copy damaged before removing anything: both local copies
        // keep their bytes.
        QVERIFY(!downloader.Download(link.link, target, link.text, {}, "KQTZ5", {}, {}, ExistingLog::Replace, offered));
        QVERIFY(downloader.ServiceCopyDamaged());
        QCOMPARE(downloader.Problem(),
                 std::string("the service's copy is not an event log this program can open; nothing was replaced"));
        QCOMPARE(ServiceFixture::ReadBytes(target), kLog);
        QCOMPARE(ServiceFixture::ReadBytes(show / "Mine-2.0.logdata"), kLog + " ");
        QVERIFY(!std::filesystem::exists(target.string() + ".part"));
    }

    void aLeftoverOrPlantedPartFileIsReplacedNotFollowed()
    {
        ServiceFixture service;
        service.UseAsDefault();
        service.AddLog({.majorVersion = 2, .minorVersion = 0, .fileName = "Show-2.0.logdata", .bytes = kLog});
        const auto link = ClientOf(service).GetChangelogLinkByVersion(2, 0).data.value();
        const auto show = FreshFolder("show");
        const auto canary = FreshFolder("canary") / "canary.txt";
        ServiceFixture::WriteBytes(canary, "canary");
        // A symlink at the .part name points at a canary outside the show folder. The download
        // must replace the link rather than write through it.
        std::filesystem::create_symlink(canary, show / "Show-2.0.logdata.part");
        QVERIFY(VEMODownloader().Download(link.link, show / "Show-2.0.logdata", link.text, {}, "KQTZ5", {}, {}));
        QCOMPARE(ServiceFixture::ReadBytes(canary), std::string("canary"));
        // A leftover .part file is replaced too, and Replace with the target named overwrites the
        // existing log.
        ServiceFixture::WriteBytes(show / "Show-2.0.logdata.part", "leftover");
        QVERIFY(VEMODownloader().Download(link.link, show / "Show-2.0.logdata", link.text, {}, "KQTZ5", {}, {},
                                          ExistingLog::Replace, {"Show-2.0.logdata"}));
        QCOMPARE(ServiceFixture::ReadBytes(show / "Show-2.0.logdata"), kLog);
        QVERIFY(!std::filesystem::exists(show / "Show-2.0.logdata.part"));
    }

    void anUploadSharesTheFileAsTheLatestLog()
    {
        ServiceFixture service;
        service.UseAsDefault();
        service.AddFile({.type = "LOG", .name = "Show-1.0.logdata", .bytes = kLog, .majorVersion = 1, .minorVersion = 0});
        service.AddFile({.type = "SHOW", .name = "show.json", .bytes = "{}"});
        const auto show = FreshFolder("show");
        ServiceFixture::WriteBytes(show / "Show-2.0.logdata", kLog);
        const vemo::core::DataVector authorization{1, 2, 3};
        // Refused uploads: no authorization bytes, an unsafe name, an unknown credential, and a
        // file that does not exist in the show folder.
        QVERIFY(!UploadChangelog({}, "Show-2.0.logdata", 2, 0, service.credential(), show, 1));
        QVERIFY(!UploadChangelog(authorization, "../Show-2.0.logdata", 2, 0, service.credential(), show, 1));
        QVERIFY(!UploadChangelog(authorization, "Show-2.0.logdata", 2, 0, "unknown", show, 1));
        QVERIFY(!UploadChangelog(authorization, "Show-9.0.logdata", 9, 0, service.credential(), show, 1));
        // The accepted upload becomes the latest log with its checksum. The file list then holds
        // two entries, the upload second, and uploads.jsonl records three authorization bytes.
        QVERIFY(UploadChangelog(authorization, "Show-2.0.logdata", 2, 0, service.credential(), show, 1));
        auto client = ClientOf(service);
        QCOMPARE(int(client.GetLatestLog().data->majorVersion), 2);
        QCOMPARE(client.GetChangelogLinkByVersion(2, 0).data->text, ServiceFixture::Sha256(kLog));
        const auto files = client.GetAllShowFiles().data.value();
        QCOMPARE(files.size(), std::size_t(2));
        QCOMPARE(files.at(1).fileName, std::string("Show-2.0.logdata"));
        QCOMPARE(ServiceFixture::ReadBytes(service.showFolder() / "files" / "Show-2.0.logdata"), kLog);
        QVERIFY(ServiceFixture::ReadBytes(service.showFolder() / "uploads.jsonl").find("\"authorizationBytes\":3")
                != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestNetworkingHttp)
#include "test_networking_http.moc"
