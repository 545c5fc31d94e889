/*
 * Qt tests of the change log file: saving and loading a document that holds every event kind, the
 * exact text layout the writer produces, the errors raised for damaged, cut short or too new
 * files, and the fixes a load makes and reports. ChangeLogHeaders is tested as the cheap path a
 * show listing takes: it takes format and version from a file's first bytes when the file has the
 * writer's layout, reads the file whole otherwise, and keeps each result until a status look or a
 * caller's stamp shows a change. The tests compare its Opens, StatusLooks and WholeReads counters
 * to prove which of these steps ran. FullDocument supplies the shared content, and each slot works
 * in a folder of its own.
 */
#include "vemo_core/change_log.h"
#include "vemo_core/change_log_document.h"
#include "vemo_core/change_log_header.h"
#include "vemo_core/editor.h"
#include "vemo_core/errors.h"
#include "vemo_core/show_record.h"
#include "vemo_core/song_log.h"

#include "test_files.h"

#include <vemo_test/fixture_show.h>

#include <QTest>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Gives each test its own folder, named by `name` under "change-log-file", so files of one slot
// never meet those of another.
std::filesystem::path Folder(const std::string& name)
{
    return core_tests::FreshFolder("change-log-file", name);
}

// A log with one event of every kind and every show-level member set.
CL::ChangeLogDocument FullDocument()
{
    CL::ChangeLogDocument document;
    // Every show-level member gets a value that differs from a default document, so a member lost
    // on saving or loading shows up in roundTripOfEveryKind.
    document.SetShowId("the-lantern-keeper");
    document.SetVersion({1, 1});
    CL::NetworkPath network;
    network.SetNetworkId("NETWORK0");
    network.SetName("Lighting desk");
    network.SetIpAddress("127.0.0.1");
    network.SetPort(9001);
    network.SetTransport(1);
    document.SetNetworks({network});
    document.SetOutputPaths({CL::OutputPath("p1", "Mains", "", "(default)"), CL::OutputPath("p2", "Monitors", "hw:1", "Card")});
    CL::SfxProperties sfx;
    sfx.setName("Thunder clap");
    sfx.setOutputPath("p1");
    sfx.setEffectId("thunder");
    sfx.setEffectIdIndex(2);
    sfx.setVolume(0.8f);
    sfx.setPan(0.25f);
    sfx.setReverb(0.1f);
    sfx.setFadeIn(20);
    sfx.setFadeOut(500);
    sfx.setRepeats(-1);
    // The same properties are reused by the song's SFX1 and AMB1 events below, so a show-level
    // effect and a song event with equal properties are both compared after loading.
    document.SoundEffects().push_back(std::make_shared<CL::Sfx>(0, "sfx.1", sfx));
    CL::SongDocument& song = document.SongForWriting("1");
    song.attacca = 1;
    // Ten codes and twelve events, several starting at tick 0, so the (start, code, id) sort order
    // checked in fileLayout has ties to break.
    song.Insert(std::make_shared<CL::Vamp>(3840, 7680, "VAMP1", 0));
    song.Insert(std::make_shared<CL::Repeat>(3840, 7680, "REP1", 2));
    song.Insert(std::make_shared<CL::Cut>(9600, 11520, "CUT1"));
    song.Insert(std::make_shared<CL::Transpose>(0, 1920, "TRN1", -3));
    song.Insert(std::make_shared<CL::TempoScale>(0, 5760, "TMP1", 1.1));
    // Quotes and a non-ASCII letter check that the writer escapes and the reader decodes marker
    // text back to the same bytes.
    song.Insert(std::make_shared<CL::Marker>(0, "Curtain \"up\" – Ä", "MRK1"));
    song.Insert(std::make_shared<CL::Click>(1920, 3840, "CLK1", 8));
    song.Insert(std::make_shared<CL::Fermata>(12000, 12480, "SKP1"));
    song.Insert(std::make_shared<CL::Caesura>(4800, "CAE1", 7));
    song.Insert(std::make_shared<CL::Sfx>(480, "SFX1", sfx));
    song.Insert(std::make_shared<CL::SfxAmbient>(480, 960, "AMB1", sfx));
    song.Insert(std::make_shared<CL::Osc>(0, "OSC1", CL::OscProperties("/demo/lights/preset 1", "NETWORK0")));
    // Song "3" holds only an attacca and song "4" nothing at all; roundTripOfEveryKind expects the
    // first kept and the second dropped.
    document.SongForWriting("3").attacca = 2;
    document.SongForWriting("4");
    return document;
}

// Writes `log` as it is written now over `file`, in place and of the same size, with the file's
// modification time put back to `written`: a change only its status-change time tells.
void RewriteInPlace(const std::filesystem::path& file, const CL::ChangeLogDocument& log,
                    std::filesystem::file_time_type written)
{
    // Opening with in|out does not truncate the file, so the bytes are overwritten in place; the
    // size check makes sure no old bytes are left after the new text.
    const std::string rewritten = log.Serialize();
    QCOMPARE(rewritten.size(), std::filesystem::file_size(file));
    std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << rewritten;
    std::filesystem::last_write_time(file, written);
}

// Ends with ", " and no closing brace, so each test row appends its own members and the final "}"
// to get a complete object.
const char* kValidHeader = R"({"format": "2.0", "show": "", "version": {"major": 1, "minor": 0}, )";

} // namespace

class TestChangeLogFile : public QObject {
    Q_OBJECT

private slots:
    void roundTripOfEveryKind()
    {
        const std::filesystem::path folder = Folder("round-trip");
        // Saved and reloaded through a real file so both the writer and the reader of Save and
        // Load are covered, not just Serialize and Parse.
        const CL::ChangeLogDocument written = FullDocument();
        written.Save(folder / "Show-1.1.logdata");
        QVERIFY(!std::filesystem::exists(folder / "Show-1.1.logdata.tmp"));
        const CL::ChangeLogDocument read = CL::ChangeLogDocument::Load(folder / "Show-1.1.logdata");
        // Equal serialised text is the broadest check; the member checks below name which part
        // differs when it fails.
        QCOMPARE(read.Serialize(), written.Serialize());
        QVERIFY(read.loadReport().issues.empty());
        QVERIFY(!read.IsReadOnly());
        QCOMPARE(read.Version(), (cmn::VEMOVersion{1, 1}));
        QCOMPARE(read.ShowId(), std::string("the-lantern-keeper"));
        QCOMPARE(read.Networks(), written.Networks());
        QCOMPARE(read.OutputPaths(), written.OutputPaths());
        QCOMPARE(read.SoundEffects().size(), std::size_t(1));
        QVERIFY(*read.SoundEffects().front() == *written.SoundEffects().front());
        QCOMPARE(read.Attacca("1"), UInt8(1));
        QCOMPARE(read.Attacca("3"), UInt8(2));
        QVERIFY(read.Song("4") == nullptr); // an empty song log is not written
        const auto& original = written.Song("1")->events;
        const auto& loaded = read.Song("1")->events;
        // Twelve events, one for each Insert call in FullDocument; comparing index by index also
        // proves the loaded order matches the inserted one.
        QCOMPARE(loaded.size(), std::size_t(12));
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            QVERIFY2(*loaded[i] == *original[i], original[i]->EventId().c_str());
            // Equality alone could hold between different event classes with equal fields, so the
            // dynamic type is compared as well.
            QVERIFY(typeid(*loaded[i]) == typeid(*original[i]));
        }
        // Building a SongLog from the loaded song checks that the loaded events are sorted into
        // the per-kind lists the rest of the program uses.
        const CL::SongLog log(*read.Song("1"));
        QCOMPARE(log.GetVamps().size(), std::size_t(1));
        QCOMPARE(log.GetFermatas().front()->EventId(), std::string("SKP1"));
        QCOMPARE(log.GetDisplayCaesurasRef().size(), std::size_t(1));
        QCOMPARE(log.GetMarkers().front()->value(), std::string("Curtain \"up\" – Ä"));
    }

    void fileLayout()
    {
        const std::string text = FullDocument().Serialize();
        // The members that say which log it is first, so that a listing reads them from the file's
        // first bytes; then the others with sorted keys, pretty printed, events in (start, code, id)
        // order, and the top-level "}" on a line of its own.
        const std::string header = "{\n    \"format\": \"2.0\",\n    \"version\": {\n        \"major\": 1,\n"
                                   "        \"minor\": 1\n    },\n    \"show\": \"the-lantern-keeper\",\n"
                                   "    \"networks\": [";
        QCOMPARE(text.substr(0, header.size()), header);
        QVERIFY(text.find("\"networks\"") < text.find("\"outputPaths\""));
        QVERIFY(text.find("\"outputPaths\"") < text.find("\"songs\""));
        QVERIFY(text.find("\"songs\"") < text.find("\"soundEffects\""));
        // The last member, "soundEffects", is a list, so the text ends with its "]" and then the
        // top-level "}" on its own line and a final newline.
        QVERIFY(text.ends_with("]\n}\n"));
        // MRK1 and OSC1 both start at tick 0, so only their codes "E" and "S" decide the order.
        QVERIFY(text.find("\"id\": \"OSC1\"") > text.find("\"id\": \"MRK1\""));
        QVERIFY(text.find("\"id\": \"TMP1\"") > text.find("\"id\": \"TRN1\""));
        // SFX1 starts at tick 480, after every event at tick 0, whatever its code.
        QVERIFY(text.find("\"id\": \"SFX1\"") > text.find("\"id\": \"TMP1\""));
        // The tempo scale is kept as a float; the text must show the short form 1.1 and not the
        // float's full double expansion, and the comma proves "id" follows "float" in sorted key
        // order.
        QVERIFY(text.find("\"float\": 1.1,") != std::string::npos);
    }

    void readsTheDocumentedExample()
    {
        const std::string text = R"({ "format": "2.0", "show": "the-lantern-keeper", "version": {"major": 2, "minor": 0},
  "networks": [], "outputPaths": [],
  "soundEffects": [ {"id": "sfx.1", "sfx": {"name": "Thunder clap", "outputPath": "x", "effectId": "thunder",
                     "effectIdIndex": 0, "volume": 0.8, "pan": 0.5, "reverb": 0.0, "fadeIn": 0, "fadeOut": 500, "repeats": 0}} ],
  "songs": {
    "1": { "attacca": 1, "events": [
      {"code": "@", "id": "VAMP1", "start": 3840, "end": 7680, "int": 0},
      {"code": "E", "id": "MRK1", "start": 0, "text": "Curtain up"},
      {"code": "S", "id": "OSC1", "start": 0, "osc": {"message": "/demo/lights/preset 1", "networkId": "NETWORK0"}} ] },
    "3": { "attacca": 0, "events": [
      {"code": "D", "id": "TMP1", "start": 0, "end": 5760, "float": 1.1} ] } } })";
        // Events in the text are out of order on purpose: VAMP1 (start 3840) comes first but MRK1
        // and OSC1 start at 0, with "E" before "S", so parsing sorts MRK1 to the front.
        const CL::ChangeLogDocument document = CL::ChangeLogDocument::Parse(text, "Show-2.0.logdata");
        QCOMPARE(document.Song("1")->events.size(), std::size_t(3));
        QCOMPARE(document.Song("1")->events.front()->EventId(), std::string("MRK1"));
        // The JSON 1.1 is read into a float, so it is compared with 1.1f, not with the double 1.1.
        QCOMPARE(document.Song("3")->events.front()->float_value(), 1.1f);
        QCOMPARE(document.SoundEffects().front()->sfx_properties().fadeOut(), UInt16(500));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("versionError");
        QTest::addColumn<QString>("message");
        const std::string valid = FullDocument().Serialize();
        const QString malformed = "Change log bad.logdata is malformed: ";
        QTest::newRow("empty") << QByteArray() << false << malformed + "the file is empty";
        // Half of a valid file stops inside an object, which the JSON parser itself refuses.
        QTest::newRow("truncated") << QByteArray::fromStdString(valid.substr(0, valid.size() / 2)) << false
                                   << malformed + "not valid JSON";
        QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 10) << false << malformed + "not valid JSON";
        QTest::newRow("list") << QByteArray("[1, 2]") << false << malformed + "the top level is not an object";
        // The header members are all valid, so the failure can only come from the missing "songs"
        // member; the unknown member "x" is not what is reported.
        QTest::newRow("no songs") << QByteArray(kValidHeader) + R"("x": 1})" << false
                                  << malformed + "member \"songs\" is missing";
        QTest::newRow("no version") << QByteArray(R"({"format": "2.0", "songs": {}})") << false
                                    << malformed + "member \"version\" is missing";
        QTest::newRow("format text") << QByteArray(R"({"format": "two", "songs": {}})") << false
                                     << malformed + "member \"format\" must be a version such as \"2.0\"";
        // A tick given as the text "0" is refused rather than converted; the range in the message
        // is that of an unsigned 32-bit tick.
        QTest::newRow("start as text")
            << QByteArray(kValidHeader) + R"("songs": {"1": {"events": [{"code": "B", "id": "C", "start": "0", "end": 5}]}}})"
            << false << malformed + "member \"start\" of song 1 event 1 must be a whole number from 0 to 4294967295";
        // Code "B" is a ranged event, so a missing "end" is an error where a point event such as
        // "E" would need none.
        QTest::newRow("region without end")
            << QByteArray(kValidHeader) + R"("songs": {"1": {"events": [{"code": "B", "id": "C", "start": 0}]}}})" << false
            << malformed + "member \"end\" of song 1 event 1 is missing";
        // Only the message prefix is given because the range text after it is already covered by
        // the "start as text" row.
        QTest::newRow("negative tick")
            << QByteArray(kValidHeader) + R"("songs": {"1": {"events": [{"code": "E", "id": "M", "start": -1, "text": ""}]}}})"
            << false << malformed + "member \"start\" of song 1 event 1";
        QTest::newRow("attacca 5") << QByteArray(kValidHeader) + R"("songs": {"1": {"attacca": 5, "events": []}}})" << false
                                   << malformed + "member \"attacca\" of song 1 must be a whole number from 0 to 2";
        QTest::newRow("event not an object") << QByteArray(kValidHeader) + R"("songs": {"1": {"events": [3]}}})" << false
                                             << malformed + "member \"events\" of song 1 entry 1 must be an object";
        QTest::newRow("networks not a list") << QByteArray(kValidHeader) + R"("networks": {}, "songs": {}})" << false
                                             << malformed + "member \"networks\" must be a list";
        // A newer major format is refused before any other member is checked, so the missing
        // "songs" and the unknown "whatever" are never reported, and the message is compared
        // whole.
        QTest::newRow("newer major") << QByteArray(R"({"format": "3.0", "whatever": true})") << true
                                     << "The change log bad.logdata uses format 3.0; this program reads format 2";
    }

    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, versionError);
        QFETCH(QString, message);
        const std::filesystem::path file = Folder("bad") / "bad.logdata";
        // Every row writes the same "bad.logdata", which is why each expected message names that
        // file.
        core_tests::WriteFile(file, content.toStdString());
        try {
            CL::ChangeLogDocument::Load(file);
            // Reached only if Load returned; a bad file must throw.
            QFAIL("loaded a bad file");
        } catch (const CL::ChangeLogVersionError& error) {
            QVERIFY(versionError);
            // Version errors are matched exactly, format errors (below) by prefix.
            QCOMPARE(QString(error.what()), message);
        } catch (const CL::ChangeLogFormatError& error) {
            QVERIFY(!versionError);
            QVERIFY2(QString(error.what()).startsWith(message), error.what());
        }
    }

    void everyTruncationIsAFormatError()
    {
        const std::string valid = FullDocument().Serialize();
        // `length + 1 < size` leaves out the cut that drops only the final newline, since the text
        // then still ends in "}" and is complete JSON; every shorter prefix must be refused.
        for (std::size_t length = 0; length + 1 < valid.size(); ++length) {
            try {
                CL::ChangeLogDocument::Parse(valid.substr(0, length), "cut.logdata");
                QFAIL(qPrintable(QString("a file cut at %1 bytes loaded").arg(length)));
            } catch (const CL::ChangeLogFormatError&) {
            }
        }
    }

    // Listing a show's logs reads each one's header without parsing its events

    void headersOfLogs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version"); // "" when the file is refused as no change log
        QTest::addColumn<int>("wholeReads");
        CL::ChangeLogDocument log = FullDocument();
        log.SetVersion({7, 3});
        const std::string written = log.Serialize();
        // The fixture writes the same log in the older layout, where the version member comes last
        // and so cannot be taken from the first bytes.
        const std::string before = vemo::testing::TextWrittenBefore(log);
        const std::size_t songs = written.find("\"songs\": {");
        std::string damaged = written;
        // Ten characters is the length of `"songs": {`, so "damaged" lands right after the brace;
        // the events are broken while the header in the first bytes stays intact, and no whole
        // read is expected.
        damaged.insert(songs + 10, "damaged");
        QTest::newRow("as written now, its events damaged")
            << QByteArray::fromStdString(damaged) << "7.3" << 0;
        QTest::newRow("written before, version last") << QByteArray::fromStdString(before) << "7.3" << 1;
        // Cutting 40 bytes off an older-layout file breaks it; it is read whole once and then
        // refused.
        QTest::newRow("written before, cut short")
            << QByteArray::fromStdString(before.substr(0, before.size() - 40)) << "" << 1;
        QTest::newRow("by hand, on one line")
            << QByteArray(R"({"format": "2.0", "version": {"major": 4, "minor": 1}, "show": "", "songs": {}})") << "4.1"
            << 1;
        // Only the writer's layout is read from the first bytes; anything else is read whole.
        QTest::newRow("show after another member")
            << QByteArray("{\n\"format\": \"2.0\",\n\"version\": {\"major\": 5, \"minor\": 0},\n\"songs\": {},\n"
                          "\"show\": \"\"\n}\n")
            << "5.0" << 1;
        // Read whole, the later "version" wins, so 6.0 is expected and not 5.0.
        QTest::newRow("a member twice")
            << QByteArray("{\n\"format\": \"2.0\",\n\"version\": {\"major\": 5, \"minor\": 0},\n\"version\": {\"major\": "
                          "6, \"minor\": 0},\n\"show\": \"\",\n\"songs\": {}\n}\n")
            << "6.0" << 1;
        // The first bytes have the writer's layout but "version" is a string, so the file is
        // refused from those bytes alone, with no whole read.
        QTest::newRow("header members ill-typed")
            << QByteArray::fromStdString("{\n    \"format\": \"2.0\",\n    \"version\": \"7.3\",\n" +
                                         written.substr(written.find("    \"show\"")))
            << "" << 0;
        // Three bytes are too few to match the writer's layout, so the file is read whole once and
        // refused as no log.
        QTest::newRow("not a log") << QByteArray("log") << "" << 1;
    }

    void headersOfLogs()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        QFETCH(int, wholeReads);
        // All rows share the file name Show-1.0, so the expected versions show the header is taken
        // from the content and never from the name.
        const std::filesystem::path file = Folder("headers") / "Show-1.0.logdata";
        core_tests::WriteFile(file, content.toStdString());
        // A fresh reader for each row, so WholeReads counts only this row's read.
        CL::ChangeLogHeaders headers;
        try {
            const CL::ChangeLogHeader header = headers.Read(file);
            QCOMPARE(QString::fromStdString(header.version.GetAsString()), version);
            QCOMPARE(QString::fromStdString(header.format.GetAsString()), QString("2.0"));
        } catch (const CL::ChangeLogFormatError& error) {
            // A refusal passes only for rows that expect no version; otherwise the error text is
            // shown.
            QVERIFY2(version.isEmpty(), error.what());
        }
        QCOMPARE(headers.WholeReads(), std::uint64_t(wholeReads));
    }

    // However a log as written now is cut short, its header is not taken from its first bytes.
    void everyTruncationOfAWrittenLogIsRefused()
    {
        const std::string valid = FullDocument().Serialize();
        const std::filesystem::path folder = Folder("cut-headers");
        CL::ChangeLogHeaders headers;
        // A file each: cutting one file short again and again waits for the disk on every write.
        for (std::size_t length = 0; length + 1 < valid.size(); ++length) {
            const std::filesystem::path file = folder / ("cut-" + std::to_string(length) + ".logdata");
            core_tests::WriteFile(file, valid.substr(0, length));
            // Every proper prefix of the writer's layout must be refused, even one long enough to
            // hold the whole header.
            QVERIFY_THROWS_EXCEPTION(CL::ChangeLogFormatError, headers.Read(file));
        }
        // Dropping only the last newline leaves complete JSON, so this file is still read, and
        // read as version 1.1.
        core_tests::WriteFile(folder / "whole.logdata", valid.substr(0, valid.size() - 1));
        QCOMPARE(headers.Read(folder / "whole.logdata").version, (cmn::VEMOVersion{1, 1}));
    }

    // A file read whole is read whole again only when it may have changed: its header is kept once
    // its status changed long enough before the read, and a write in place of the same size with its
    // modification time put back is still seen.
    void aLogReadWholeIsKeptWhileUnchanged()
    {
        constexpr std::chrono::milliseconds settle(300);
        // A file whose status changed less than 300 ms before the read counts as still settling
        // and is not kept.
        CL::ChangeLogHeaders headers(settle);
        const std::filesystem::path file = Folder("kept-headers") / "Show-1.2.logdata";
        CL::ChangeLogDocument log;
        log.SetVersion({1, 2});
        core_tests::WriteFile(file, vemo::testing::TextWrittenBefore(log));
        const auto written = std::filesystem::last_write_time(file);
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        // Both reads came within the settle time after writing, so each read the file whole.
        QCOMPARE(headers.WholeReads(), std::uint64_t(2)); // just written: not kept
        // Waiting 100 ms past the settle time makes the file settled; the next read is whole once
        // more and its result is then kept.
        std::this_thread::sleep_for(settle + std::chrono::milliseconds(100));
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        // Only one of the two reads after settling read the file whole, so the count rises from 2
        // to 3.
        QCOMPARE(headers.WholeReads(), std::uint64_t(3));

        log.SetVersion({1, 3});
        const std::string rewritten = vemo::testing::TextWrittenBefore(log);
        // Same size and the modification time put back below: size and modification time are
        // unchanged, so only the status-change time reveals the write.
        QCOMPARE(rewritten.size(), std::filesystem::file_size(file));
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << rewritten;
        std::filesystem::last_write_time(file, written);
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 3}));
        // The rewrite was seen and read whole, making four whole reads.
        QCOMPARE(headers.WholeReads(), std::uint64_t(4));

        // What is no change log is kept as such.
        core_tests::WriteFile(file, "no log");
        std::this_thread::sleep_for(settle + std::chrono::milliseconds(100));
        // The first refusal reads the file whole; the second is served from the kept result, so
        // the count ends at 5, not 6.
        QVERIFY_THROWS_EXCEPTION(CL::ChangeLogFormatError, headers.Read(file));
        QVERIFY_THROWS_EXCEPTION(CL::ChangeLogFormatError, headers.Read(file));
        QCOMPARE(headers.WholeReads(), std::uint64_t(5));
    }

    // A log as written now is kept too: listing it again opens nothing until the file changes, and
    // a file just written is opened on every read until it has settled. A caller's look at the file
    // (a listing's) stands in for the reader's own: a known file seen with its stamp is neither looked
    // at nor opened again, one seen with another stamp is read again.
    void aLogWrittenNowIsKeptWhileUnchanged()
    {
        // A settle time of zero makes a file kept as soon as it has been read.
        CL::ChangeLogHeaders headers(std::chrono::milliseconds(0));
        const std::filesystem::path file = Folder("kept-leading") / "Show-1.2.logdata";
        CL::ChangeLogDocument log;
        log.SetVersion({1, 2});
        core_tests::WriteFile(file, log.Serialize());
        const auto written = std::filesystem::last_write_time(file);
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 2}));
        // The writer's layout needs only one open for the first bytes, and the second read uses
        // the kept header without opening the file.
        QCOMPARE(headers.Opens(), std::uint64_t(1));
        QCOMPARE(headers.WholeReads(), std::uint64_t(0));

        log.SetVersion({1, 3});
        RewriteInPlace(file, log, written);
        QCOMPARE(headers.Read(file).version, (cmn::VEMOVersion{1, 3}));
        QCOMPARE(headers.Opens(), std::uint64_t(2));
        // Each of the three Read calls looks at the file's status once; only the third, after the
        // rewrite, opens the file again.
        QCOMPARE(headers.StatusLooks(), std::uint64_t(3));

        const std::optional<vemo::core::FileStamp> seen = vemo::core::RegularFileStamp(file);
        // The caller's stamp matches the one kept, so this call neither looks at the status nor
        // opens the file.
        QCOMPARE(headers.ReadStamped(file, seen).header.version, (cmn::VEMOVersion{1, 3}));
        log.SetVersion({1, 4});
        RewriteInPlace(file, log, written);
        const std::optional<vemo::core::FileStamp> seenAgain = vemo::core::RegularFileStamp(file);
        // The rewrite changed the status-change time, so this stamp differs and the file is opened
        // again, while the caller's stamp still spares the status look.
        const CL::StampedChangeLogHeader again = headers.ReadStamped(file, seenAgain);
        QCOMPARE(again.header.version, (cmn::VEMOVersion{1, 4}));
        QCOMPARE(again.stamp, *seenAgain);
        QCOMPARE(headers.Opens(), std::uint64_t(3));
        // StatusLooks is still 3 after two ReadStamped calls, as the stamps given by the caller
        // were used instead of a look.
        QCOMPARE(headers.StatusLooks(), std::uint64_t(3));

        // Built with the default settle time; the file was rewritten just now, so it counts as
        // unsettled and both reads open it.
        CL::ChangeLogHeaders settling;
        QCOMPARE(settling.Read(file).version, (cmn::VEMOVersion{1, 4}));
        QCOMPARE(settling.Read(file).version, (cmn::VEMOVersion{1, 4}));
        QCOMPARE(settling.Opens(), std::uint64_t(2));
    }

    void missingFile()
    {
        const std::filesystem::path file = Folder("missing") / "none.logdata";
        try {
            CL::ChangeLogDocument::Load(file);
            QFAIL("loaded a missing file");
        } catch (const std::runtime_error& error) {
            // The message names the full path the caller passed.
            QCOMPARE(QString(error.what()), QString::fromStdString("Cannot open change log: " + file.string()));
        }
    }

    void newerMinorOpensReadOnly()
    {
        // Minor format 2.3 is newer than 2.0; unknown members such as "futureMember" and "colour"
        // are accepted, but the document opens read-only so saving cannot lose them.
        const std::string text = R"({"format": "2.3", "version": {"major": 4, "minor": 1}, "futureMember": [1],
            "songs": {"1": {"events": [{"code": "E", "id": "MRK1", "start": 0, "text": "a", "colour": "red"}]}}})";
        CL::ChangeLogDocument document = CL::ChangeLogDocument::Parse(text, "Show-4.1.logdata");
        QVERIFY(document.IsReadOnly());
        CL::Editor editor;
        editor.LoadDocument(std::move(document));
        QVERIFY(editor.ChangelogIsReadOnly());
        QCOMPARE(editor.GetVersion(), (cmn::VEMOVersion{4, 1}));
        editor.SelectSongLogForEditing("1");
        // An editor holding a read-only log must refuse edits with EditorError, even on a song
        // selected for editing.
        QVERIFY_THROWS_EXCEPTION(CL::EditorError, editor.DeleteEvent(CL::Marker(0, "", "MRK1")));
    }

    void unknownCodeIsSkipped()
    {
        const std::string text = std::string(kValidHeader)
            + R"("songs": {"1": {"events": [{"code": "Z", "id": "Z1", "start": 0}, {"code": "N", "id": "CAE1", "start": 5}]}}})";
        const CL::ChangeLogDocument document = CL::ChangeLogDocument::Parse(text, "a.logdata");
        QCOMPARE(document.Song("1")->events.size(), std::size_t(1));
    }

    void loadFixesAndWarnings()
    {
        const std::string text = std::string(kValidHeader) + R"("songs": {"2": {"events": [
            {"code": "@", "id": "VAMP1", "start": 7680, "end": 3840, "int": 1},
            {"code": "D", "id": "TMP1", "start": 0, "end": 10, "float": 3.0},
            {"code": "D", "id": "TMP2", "start": 20, "end": 30, "float": 0.4999},
            {"code": "E", "id": "", "start": 960, "text": "a"},
            {"code": "E", "id": "MRK4", "start": 0, "text": "b"},
            {"code": "E", "id": "MRK4", "start": 1, "text": "c"},
            {"code": "B", "id": "MRK4", "start": 1, "end": 2}]}}})";
        const CL::ChangeLogDocument document = CL::ChangeLogDocument::Parse(text, "a.logdata");
        const CL::LoadReport& report = document.loadReport();
        QCOMPARE(report.InvertedLoopEventCount(), 1);
        // Turns a tick into "song/bar" with 1920 ticks a bar: tick 7680 gives 7680/1920+1 = bar 5
        // and tick 3840 gives bar 3, as in the expected text.
        const auto bar = [](const std::string& song, UInt32 tick) { return song + "/" + std::to_string(tick / 1920 + 1); };
        QCOMPARE(report.InvertedLoopEventDescription(bar),
            std::string("Song 2: Vamp VAMP1 ran backwards from bar 2/5 to bar 2/3 and was reversed."));
        // TMP1 asked for 3.0, which is capped at 2.0; TMP2 is not named, so no warning is given
        // for it.
        QCOMPARE(report.TempoScaleWarnings(), std::string("Song 2: Tempo scale TMP1 of 300% was limited to 200%."));
        QCOMPARE(report.EventIdWarnings(),
            std::string("Song 2: Marker at tick 960 had no id and was named MRK5.\n"
                        "Song 2: Marker id MRK4 was used twice and was renamed to MRK6."));
        const CL::SongDocument& song = *document.Song("2");
        // VAMP1 was stored with start 7680 and end 3840; after the swap it starts at 3840.
        QCOMPARE(song.Find('@', "VAMP1")->start(), UInt32(3840));
        QCOMPARE(song.Find('D', "TMP1")->float_value(), 2.0f);
        QCOMPARE(song.Find('D', "TMP2")->float_value(), 0.4999f); // within the tolerance
        // The first MRK4 (tick 0, text "b") keeps its id; the later one at tick 1 with text "c" is
        // the one renamed.
        QCOMPARE(song.Find('E', "MRK4")->value(), std::string("b"));
        QCOMPARE(song.Find('E', "MRK6")->value(), std::string("c"));
        QVERIFY(song.Find('B', "MRK4") != nullptr);
    }

    void failedSaveKeepsTheOldFile()
    {
        const std::filesystem::path folder = Folder("atomic");
        const std::filesystem::path file = folder / "Show-1.0.logdata";
        CL::ChangeLogDocument old;
        old.Save(file);
        const std::string before = core_tests::ReadFile(file);
        // A directory at the temporary path makes writing the temporary file fail before the real
        // file is touched.
        std::filesystem::create_directory(folder / "Show-1.0.logdata.tmp");
        try {
            FullDocument().Save(file);
            QFAIL("saved through a blocked temporary file");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString(error.what()).startsWith("Cannot write change log Show-1.0.logdata: "), error.what());
        }
        // The failed save must leave the previous content byte for byte.
        QCOMPARE(core_tests::ReadFile(file), before);

        // A rename that fails removes its temporary file.
        const std::filesystem::path blocked = folder / "Blocked-1.0.logdata";
        // A non-empty directory at the target path lets the temporary file be written but makes
        // the rename over it fail.
        std::filesystem::create_directories(blocked / "inside");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FullDocument().Save(blocked));
        QVERIFY(!std::filesystem::exists(folder / "Blocked-1.0.logdata.tmp"));
    }

    void listingRecord()
    {
        const std::filesystem::path folder = Folder("listing");
        vemo::core::ShowRecord record;
        record.id = "the-lantern-keeper";
        vemo::core::WriteShowRecordFile(folder / "show.record", record);
        FullDocument().Save(folder / "Show-1.1.logdata");
        // Listing a log with the show record checks that the log belongs to that show before
        // reporting its details.
        const CL::ChangeLog listed(folder / "Show-1.1.logdata", folder / "show.record");
        QCOMPARE(listed.version(), (cmn::VEMOVersion{1, 1}));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(std::filesystem::last_write_time(folder / "Show-1.1.logdata")).time_since_epoch());
        // The modification time is given in whole seconds since the epoch, so the file clock is
        // turned into system time and cut to seconds for the comparison.
        QCOMPARE(listed.modificationTime(), UInt32(seconds.count()));
        QCOMPARE(listed.filePath(), folder / "Show-1.1.logdata");

        core_tests::WriteFile(folder / "Show-9.0.logdata", R"({"format": "3.0", "version": {"major": 9, "minor": 0}, "songs": 1})");
        // A listing only needs the header, so a newer format and even an invalid "songs" member
        // still give version 9.0.
        QCOMPARE(CL::ChangeLog(folder / "Show-9.0.logdata", folder / "show.record").version(), (cmn::VEMOVersion{9, 0}));

        CL::ChangeLogDocument other;
        other.SetShowId("another-show");
        other.Save(folder / "Other-1.0.logdata");
        try {
            CL::ChangeLog(folder / "Other-1.0.logdata", folder / "show.record");
            QFAIL("listed another show's log");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()),
                QString::fromStdString("Change log belongs to another show: " + (folder / "Other-1.0.logdata").string()));
        }
        // Loading the whole document with the show record refuses another show's log just as the
        // listing does.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CL::ChangeLogDocument::Load(folder / "Other-1.0.logdata", folder / "show.record"));
        // With a record file that does not exist, the log is listed without any show check and
        // does not throw.
        CL::ChangeLog(folder / "Other-1.0.logdata", folder / "no.record");
        core_tests::WriteFile(folder / "Broken-1.0.logdata", "{\"format\": \"2.0\", \"vers");
        // A broken header is a format error even without a show record to check against.
        QVERIFY_THROWS_EXCEPTION(CL::ChangeLogFormatError, CL::ChangeLog(folder / "Broken-1.0.logdata", {}));
        CL::ChangeLog sameVersion;
        sameVersion.SetVersion(1, 1);
        // Equality holds though path and modification time differ from the listed log, so only the
        // version is compared.
        QVERIFY(CL::operator==(listed, sameVersion));
        QVERIFY(!(CL::ChangeLog() == sameVersion));
    }
};

QTEST_GUILESS_MAIN(TestChangeLogFile)
#include "test_change_log_file.moc"
