/*
 * Qt tests of the core records behind change logs and timelines: hex text conversion, change log
 * and file version parsing and ordering, key names from key signatures, bar/beat, tempo and meter
 * records, and the binary, description and dump outputs of a timeline sequence. They also check
 * that copied events keep their class and ordering, the kind name tables, directory creation, that
 * an atomic write refuses a staging path that is no regular file, and that Qt meta types are
 * registered by name. Every slot is independent; only the staging test uses files on disk of its
 * own folder.
 */
#include "test_files.h"

#include "vemo_core/vemo_core.h"

#include <QTest>

#include <QDir>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

class TestCoreRecords : public QObject {
    Q_OBJECT

private slots:
    void hexText()
    {
        // Empty text is valid and gives no bytes.
        QVERIFY(convertHexToVec("").empty());
        // Upper- and lower-case digits are both read, but conversion back always gives lower case,
        // so "00fFa5" returns as "00ffa5".
        const vemo::core::DataVector bytes = convertHexToVec("00fFa5");
        QCOMPARE(bytes, (vemo::core::DataVector{0x00, 0xff, 0xa5}));
        QCOMPARE(vemo::core::convertVecToHex(bytes), std::string("00ffa5"));
        // An odd number of digits and non-hex characters are refused with the same message.
        for (const char* bad : {"abc", "zz", "0g"}) {
            try {
                convertHexToVec(bad);
                QFAIL(bad);
            } catch (const std::invalid_argument& error) {
                QCOMPARE(QString(error.what()), QString("Invalid hex text"));
            }
        }
    }

    void changeLogVersion()
    {
        cmn::VEMOVersion version;
        QVERIFY(version.SetWithString("2.14"));
        QCOMPARE(version.GetAsString(), std::string("2.14"));
        for (const char* bad : {"", "2", "2.", "x.1", "1.70000", "1.2.3"})
            QVERIFY2(!version.SetWithString(bad), bad);
        // Each refused text left the previous value 2.14 untouched.
        QCOMPARE(version.GetAsString(), std::string("2.14"));
        // Minor parts compare as numbers, so 9 comes before 10, and a higher major wins whatever
        // the minor.
        QVERIFY((cmn::VEMOVersion{1, 9}) < (cmn::VEMOVersion{1, 10}));
        QVERIFY((cmn::VEMOVersion{1, 10}) < (cmn::VEMOVersion{2, 0}));
    }

    void fileVersion()
    {
        QVERIFY(cmn::FileVersion("1.10") >= cmn::FileVersion("1.9"));
        QVERIFY(cmn::FileVersion("1.9") < cmn::FileVersion("1.10"));
        // A missing minor part does not stop a higher major from winning.
        QVERIFY(cmn::FileVersion("2") >= cmn::FileVersion("1.99"));
        // Parts that are no number read as 0 instead of failing, unlike VEMOVersion.
        QVERIFY(cmn::FileVersion("x.3") == cmn::FileVersion("0.3"));
        QVERIFY(cmn::FileVersion("1.y") == cmn::FileVersion("1.0"));
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("sharpsFlats");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        // The first column counts sharps (positive) or flats (negative) from -7 to 7; mode 0 gives
        // a major key and mode 1 a minor key with an "m" added.
        QTest::newRow("C") << 0 << 0 << "C";
        QTest::newRow("Bb") << -2 << 0 << "Bb";
        QTest::newRow("C#") << 7 << 0 << "C#";
        QTest::newRow("Cb") << -7 << 0 << "Cb";
        QTest::newRow("Em") << 1 << 1 << "Em";
        QTest::newRow("Abm") << -7 << 1 << "Abm";
        // Counts beyond seven and modes other than 0 and 1 both give "?".
        QTest::newRow("out of range") << 8 << 0 << "?";
        QTest::newRow("bad mode") << 0 << 2 << "?";
    }

    void keyNames()
    {
        QFETCH(int, sharpsFlats);
        QFETCH(int, mode);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(Keys::keyNameFromSig(static_cast<short>(sharpsFlats), static_cast<short>(mode))), name);
    }

    void timelineRecords()
    {
        QCOMPARE(TL::BarsBeats().bar_number(), std::string());
        // Arguments are tick, bar, beat and suffix; the suffix follows the bar number directly.
        QCOMPARE(TL::BarsBeats(960, 12, 1, "A").bar_number(), std::string("12A"));
        QCOMPARE(TL::BarsBeats(0, 0, 3).bar_number(), std::string("0"));
        TL::Tempo tempo;
        tempo.usPerQuarter = 500000;
        // 500000 µs per quarter gives 120 at an argument of 24; halving the argument to 12 doubles
        // the result to 240.
        QCOMPARE(tempo.bpm(24), 120.0);
        QCOMPARE(tempo.bpm(12), 240.0);
        TL::Meter meter;
        meter.numerator = 6;
        meter.denominator = 8;
        QCOMPARE(meter.label(), std::string("6/8"));
    }

    void sequenceSerialisation()
    {
        TL::TimelineSequence<TL::BarsBeats> beats;
        beats.push_back(TL::BarsBeats(480, 0, 4));
        beats.push_back(TL::BarsBeats(0x01020304, 12, 1, "A"));
        std::ostringstream out;
        beats.Serialize(out);
        const std::string bytes = out.str();
        // 37 bytes: one code byte, a four-byte count, then two records of 16 bytes each.
        QCOMPARE(bytes.size(), std::size_t(1 + 4 + 2 * 16));
        const std::string head("b\x02\x00\x00\x00", 5);
        // The head is the sequence code followed by its record count.
        QCOMPARE(bytes.substr(0, 5), head);
        // Second record: tick little-endian first, bar number, suffix, beat number last.
        const std::string second("\x04\x03\x02\x01\x0c\x00\x00\x00" "A\x00\x00\x00\x01\x00\x00\x00", 16);
        // The second record starts after the 5-byte head and the 16-byte first record.
        QCOMPARE(bytes.substr(5 + 16, 16), second);
        QCOMPARE(beats.count(), std::size_t(2));
        QCOMPARE(beats.code(), UInt8('b'));
    }

    void sequenceDescribeAndDump()
    {
        TL::TimelineSequence<TL::BarsBeats> beats;
        beats.push_back(TL::BarsBeats(0, 1, 1));
        beats.push_back(TL::BarsBeats(480, 1, 2));
        std::ostringstream description;
        beats.Describe(description);
        // The code is printed in hexadecimal with the record count in decimal.
        QCOMPARE(description.str(), std::string("Sequence(code=0x62, event count = 2)"));
        std::ostringstream dump;
        // Indent level 1 puts one tab before the header and two before each record.
        beats.Dump(dump, 1);
        QCOMPARE(dump.str(), std::string("\tSequence(code=0x62, event count = 2)\n"
                                         "\t\tbar 1 beat 1 @ 0\n"
                                         "\t\tbar 1 beat 2 @ 480\n"));
        // The base flags of the stream are restored after the hexadecimal code.
        description << ' ' << 255;
        // Without the flags restored, the 255 would come out in hexadecimal as "ff".
        QVERIFY(description.str().ends_with(" 255"));
    }

    void eventsKeepTheirKind()
    {
        const CL::Vamp vamp(100, 900, "VAMP1", 2);
        // The copy goes through the base class but must still be a Vamp with equal fields.
        const std::shared_ptr<cmn::VemoEvent> copy = CL::CopyVemoEvent(vamp);
        QVERIFY(dynamic_cast<CL::Vamp*>(copy.get()) != nullptr);
        QVERIFY(*copy == vamp);
        // The length is end minus start: 900 - 100 = 800 ticks.
        QCOMPARE(copy->GetLengthTicks(), UInt32(800));
        QVERIFY(copy->IsPairedEvent());

        CL::Marker marker(960, "Curtain", "MRK1");
        marker.end(2000);
        // A marker is a point event, so setting an end is ignored and its end and length stay 0.
        QCOMPARE(marker.end(), UInt32(0));
        QCOMPARE(marker.GetLengthTicks(), UInt32(0));
        QVERIFY(!marker.IsPairedEvent());
        // Building a Marker from its base-class reference keeps every field.
        const CL::Marker fromEvent(static_cast<const cmn::VemoEvent&>(marker));
        QVERIFY(fromEvent == marker);

        const CL::TempoScale tempo(0, 10, "TMP1", 1.1);
        QCOMPARE(tempo.float_value(), 1.1f);
        std::ostringstream text;
        tempo.WriteString(text);
        QCOMPARE(text.str(), std::string("TempoScale TMP1 0-10 1.1"));

        // Events are ordered by start first, then by kind, then by id; the last line shows the
        // integer value takes part in equality.
        QVERIFY(CL::Vamp(1, 2, "A", 0) < CL::Cut(1, 2, "A"));
        QVERIFY(CL::Cut(1, 2, "A") < CL::Cut(1, 2, "B"));
        QVERIFY(CL::Cut(1, 2, "B") < CL::Vamp(2, 3, "A", 0));
        QVERIFY(CL::Vamp(1, 2, "A", 0) != CL::Vamp(1, 2, "A", 1));
    }

    void kindNames()
    {
        // Twelve event codes have edit names.
        QCOMPARE(codes::editNameByVemoEventCode.size(), std::size_t(12));
        QCOMPARE(codes::editNameByVemoEventCode.at('M'), std::string("Fermata"));
        QCOMPARE(codes::editNameByVemoEventCode.at('R'), std::string("Ambient Sfx"));
        QCOMPARE(std_midi::sb::status_names.at(0xE0), std::string("Pitch Bend"));
    }

    void makeDirectory()
    {
        const std::filesystem::path folder = std::filesystem::path(qPrintable(QDir::tempPath())) / "core-records" / "a" / "b";
        vemo::MakeDirectoryIfNeeded(folder);
        // A second call on an existing directory must not throw.
        vemo::MakeDirectoryIfNeeded(folder);
        QVERIFY(std::filesystem::is_directory(folder));
        const std::filesystem::path file = folder / "file";
        std::ofstream(file) << "x";
        // A path under a regular file cannot be made and throws filesystem_error.
        QVERIFY_THROWS_EXCEPTION(std::filesystem::filesystem_error, vemo::MakeDirectoryIfNeeded(file / "sub"));
    }

    void aStagingFileThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"FIFO, no reader", "FIFO, a reader waiting", "link to a file", "link to nothing"})
            QTest::newRow(kind) << QString(kind);
    }

    // Something other than a regular file at "<file>.tmp": the save is refused and touches neither the
    // real file nor what is there, nor a link's target.
    void aStagingFileThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        const std::filesystem::path folder = core_tests::FreshFolder("core-records", "staging");
        const std::filesystem::path file = folder / "saved.json";
        const std::filesystem::path staging = folder / "saved.json.tmp";
        const std::filesystem::path target = folder / "elsewhere.json";
        core_tests::WriteFile(file, "old");
        // -1 means no reader; only the "waiting" FIFO row opens one.
        int reader = -1;
        if (kind.startsWith("FIFO")) {
            QCOMPARE(::mkfifo(staging.c_str(), 0600), 0);
            if (kind.endsWith("waiting"))
                reader = ::open(staging.c_str(), O_RDONLY | O_NONBLOCK);
        } else {
            if (kind == "link to a file")
                core_tests::WriteFile(target, "kept");
            // The link's target is a relative name, so it resolves inside the same folder; in the
            // "link to nothing" row it dangles.
            std::filesystem::create_symlink(target.filename(), staging);
        }
        QString refusal;
        try {
            // Any refusal is caught so the reader can be closed before the checks.
            vemo::core::WriteFileAtomically(file, "new");
        } catch (const std::runtime_error& error) {
            refusal = error.what();
        }
        if (reader >= 0)
            ::close(reader);
        QCOMPARE(refusal, QString("saved.json.tmp is not a regular file"));
        QCOMPARE(core_tests::ReadFile(file), std::string("old"));
        // The real file must still be a regular file, not replaced by a link.
        QVERIFY(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        const auto left = std::filesystem::symlink_status(staging).type();
        // Whatever was at the staging path is left in place and unchanged in kind.
        QCOMPARE(left, kind.startsWith("FIFO") ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
        if (kind == "link to a file")
            QCOMPARE(core_tests::ReadFile(target), std::string("kept"));
        else
            QVERIFY(!std::filesystem::exists(target));
    }

    void metaTypes()
    {
        vemo::core::RegisterQtMetaTypes();
        // Registering a second time must do no harm.
        vemo::core::RegisterQtMetaTypes();
        // Each type must be found by the name written here, including namespaced ones.
        QCOMPARE(QMetaType::fromName("CL::OutputPath"), QMetaType::fromType<CL::OutputPath>());
        QCOMPARE(QMetaType::fromName("ShowRecord"), QMetaType::fromType<vemo::core::ShowRecord>());
        QCOMPARE(QMetaType::fromName("CL::Osc"), QMetaType::fromType<CL::Osc>());
        QCOMPARE(QMetaType::fromName("UInt32"), QMetaType::fromType<UInt32>());
        QCOMPARE(QMetaType::fromName("std::string"), QMetaType::fromType<std::string>());
    }
};

QTEST_GUILESS_MAIN(TestCoreRecords)
#include "test_core_records.moc"
