/*
 * Runs the reader and writer of the per-show map from output path id to device id against real
 * files. Before each test, init makes a fresh temporary folder under the test root and names a
 * file inside it without creating it. The helpers write raw bytes there and run the reader,
 * turning its result or its runtime_error text into a string. That lets the data rows compare the
 * expected error text word for word, with an empty string meaning success. Writer tests check the
 * exact bytes written, read them back through the reader, and list the folder to show that nothing
 * else is left.
 */
#include "audio_output/output_path_devices.h"

#include <vemo_test/file_size_limit.h>
#include <vemo_test/test_environment.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

using vemo::qt::OutputPathDeviceMap;
using vemo::qt::ReadOutputPathDevices;
using vemo::qt::WriteOutputPathDevices;

// Needed so the map can be a QTest data column used with addColumn and QFETCH.
Q_DECLARE_METATYPE(OutputPathDeviceMap)

namespace {

// Truncates, so each write replaces the previous text. The bytes go out as given, non-UTF-8 ones
// included.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the whole file through its buffer. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// What the reader gives, or its error text.
std::string ReadResult(const std::string& path, OutputPathDeviceMap* paths = nullptr)
{
    // Only runtime_error is turned into text. Any other exception escapes and fails the test.
    try {
        const OutputPathDeviceMap read = ReadOutputPathDevices(path);
        // The map is optional, for rows that only check whether the read succeeded.
        if (paths != nullptr) {
            *paths = read;
        }
        return "";
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
}

// Path id to device id.
OutputPathDeviceMap Devices(std::initializer_list<std::pair<std::string, std::string>> entries)
{
    OutputPathDeviceMap paths;
    for (const auto& [id, device] : entries) {
        // Names are left empty, since the rows give only ids and devices.
        paths[id] = CL::OutputPath(id, "", device, "");
    }
    return paths;
}

QStringList FilesIn(const QString& folder)
{
    // Hidden entries are listed too, so a leftover temporary file starting with a dot would show.
    // Sorting by name keeps the comparisons stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The system's words for an error number, which a failure's text ends with.
std::string Reason(int error)
{
    // The standard text for an errno value, for example "No such file or directory" for ENOENT.
    return std::generic_category().message(error);
}

const std::string kParseError = "The output path config file has a parse error: ";
const std::string kNoField =
    "The output path config file does not contain a field called \"outputpaths\" and cannot be read.";
const std::string kMalformed = "The output path config file is malformed: ";

} // namespace

// The per-show file of device assignments: what is read from which text, and what is written.
class TestOutputPathDevices : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // QTemporaryDir fills in the XXXXXX. Replacing the pointer on each init removes the
        // previous test's folder.
        folder = std::make_unique<QTemporaryDir>(QString::fromStdString((vemo::testing::TestRoot() / "XXXXXX").string()));
        QVERIFY(folder->isValid());
        file = folder->filePath("outputpathdevices.json").toStdString();
    }

    void missingFileNamesThePath()
    {
        QCOMPARE(ReadResult(file), "The Output path config file " + file + " does not exist.");
    }

    void readerRefusesText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");

        // Turns the std::string error into the QString the column holds.
        const auto row = [](const char* name, const QByteArray& text, const std::string& error) {
            QTest::newRow(name) << text << QString::fromStdString(error);
        };
        row("empty", "", kParseError + "1 The document is empty.");
        row("blanks only", " \n\t", kParseError + "1 The document is empty.");
        row("trailing text", R"({"outputpaths":[]} x)", kParseError + "2 The document root must not be followed by other values.");
        row("two roots", R"({"outputpaths":[]}{})", kParseError + "2 The document root must not be followed by other values.");
        row("not JSON", "outputpaths", kParseError + "3 Invalid value.");
        row("cut", "{\"outputpaths\":[{\"id\":\"a\",\"hw", kParseError + "11 Missing a closing quotation mark in string.");
        row("comment", "/* x */ {\"outputpaths\":[]}", kParseError + "3 Invalid value.");
        // Member names are matched case for case, so "outputPaths" in the next row does not count
        // either.
        row("empty root", "{}", kNoField);
        row("other member only", R"({"outputPaths":[]})", kNoField);
        // The expected texts, with their spacing, are matched exactly.
        row("first without id", R"({"outputpaths":[{"hwid":"x"}]})",
            "The first outputpath found  does not have an id. Failing.");
        row("second without id", R"({"outputpaths":[{"id":"p1","hwid":"x"},{"hwid":"y"}]})",
            "The outputpath after the outputpath with id p1  does not have an id. Failing.");
        row("without hwid", R"({"outputpaths":[{"id":"p1","hwid":"x"},{"id":"p2"}]})",
            "The outputpath with id p2  does not have a hwid. Failing.");
        row("empty id without hwid, not first", R"({"outputpaths":[{"id":"p1","hwid":"x"},{"id":""}]})",
            "The first outputpath found  does not have a hwid. Failing.");
        row("root array", "[]", kMalformed + "the root is not an object");
        row("root string", R"("outputpaths")", kMalformed + "the root is not an object");
        row("outputpaths object", R"({"outputpaths":{"id":"a","hwid":"b"}})", kMalformed + "\"outputpaths\" is not an array");
        row("outputpaths null", R"({"outputpaths":null})", kMalformed + "\"outputpaths\" is not an array");
        row("entry number", R"({"outputpaths":[1]})", kMalformed + "an entry is not an object");
        row("entry array", R"({"outputpaths":[["id","hwid"]]})", kMalformed + "an entry is not an object");
        row("id number", R"({"outputpaths":[{"id":5,"hwid":"x"}]})", kMalformed + "an \"id\" is not a string");
        row("id null", R"({"outputpaths":[{"id":null}]})", kMalformed + "an \"id\" is not a string");
        row("hwid object", R"({"outputpaths":[{"id":"a","hwid":{}}]})", kMalformed + "a \"hwid\" is not a string");
        row("hwid true", R"({"outputpaths":[{"id":"a","hwid":true}]})", kMalformed + "a \"hwid\" is not a string");
        // A million opening brackets must end in the same parse error text as other invalid input.
        row("deep nesting", QByteArray(1000000, '['), kParseError + "3 Invalid value.");
    }

    void readerRefusesText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        WriteBytes(file, text.toStdString());
        QCOMPARE(QString::fromStdString(ReadResult(file)), error);
    }

    void readerReadsText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<OutputPathDeviceMap>("paths");

        QTest::newRow("no paths") << QByteArray(R"({"outputpaths":[]})") << OutputPathDeviceMap{};
        QTest::newRow("two paths, default device")
            << QByteArray(R"({"outputpaths":[{"id":"p2","hwid":""},{"id":"p1","hwid":"virtual-out-3-4"}]})")
            << Devices({{"p1", "virtual-out-3-4"}, {"p2", ""}});
        // Entries are applied in order, so the third entry overwrites the first entry's device for
        // "a".
        QTest::newRow("duplicate id: the later wins")
            << QByteArray(R"({"outputpaths":[{"id":"a","hwid":"x"},{"id":"b","hwid":"z"},{"id":"a","hwid":"y"}]})")
            << Devices({{"a", "y"}, {"b", "z"}});
        // Unknown members are skipped, even one named "id" inside a nested object.
        QTest::newRow("extra members")
            << QByteArray(R"({"v":[[[1]]],"outputpaths":[{"name":"Mic","id":"a","hwid":"x","n":{"id":5}}],"w":2})")
            << Devices({{"a", "x"}});
        QTest::newRow("blanks around") << QByteArray(" \n{ \"outputpaths\" : [ ] }\n ") << OutputPathDeviceMap{};
        QTest::newRow("escaped NUL cuts") << QByteArray(R"({"outputpaths":[{"id":"a\u0000b","hwid":"c\u0000d"}]})")
                                          << Devices({{"a", "c"}});
        // Bytes that are not valid UTF-8 pass through into the map unchanged.
        QTest::newRow("non-UTF-8 bytes kept") << QByteArray("{\"outputpaths\":[{\"id\":\"\xff\xfe\",\"hwid\":\"\xc3\"}]}")
                                              << Devices({{"\xff\xfe", "\xc3"}});
    }

    void readerReadsText()
    {
        QFETCH(QByteArray, text);
        QFETCH(OutputPathDeviceMap, paths);
        WriteBytes(file, text.toStdString());
        OutputPathDeviceMap read;
        QCOMPARE(ReadResult(file, &read), std::string());
        QCOMPARE(read, paths);
    }

    // Neither a FIFO nor a folder in place of the file is opened: the reader returns at once.
    void readerRefusesWhatIsNotARegularFile()
    {
        const std::string expected = "The output path config file " + file + " is not a regular file.";
        // Opening a FIFO for reading would block until a writer appeared. The 5-second bound shows
        // the reader never opens it.
        QVERIFY(mkfifo(file.c_str(), 0600) == 0);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(ReadResult(file), expected);
        QVERIFY(timer.elapsed() < 5000);
        std::filesystem::remove(file);
        // A folder at the same path must give the same message.
        std::filesystem::create_directory(file);
        QCOMPARE(ReadResult(file), expected);
    }

    void readerReadsAtMostOneMebibyte()
    {
        std::string padded = R"({"outputpaths":[{"id":"a","hwid":"x"}]})";
        // Exactly 1048576 bytes are still read. One byte more is refused, so the limit includes
        // its bound.
        padded.resize(1024 * 1024, ' ');
        WriteBytes(file, padded);
        OutputPathDeviceMap read;
        QCOMPARE(ReadResult(file, &read), std::string());
        QCOMPARE(read, Devices({{"a", "x"}}));
        WriteBytes(file, padded + " ");
        QCOMPARE(ReadResult(file), std::string("The output path config file is larger than 1 MiB."));
    }

    void writerWritesCompactSortedText_data()
    {
        QTest::addColumn<OutputPathDeviceMap>("paths");
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("empty") << OutputPathDeviceMap{} << QByteArray(R"({"outputpaths":[]})");
        // Ids are written in byte order: "B" (0x42) comes before "a" (0x61), which comes before
        // "b".
        QTest::newRow("b, a, B") << Devices({{"b", "hb"}, {"a", ""}, {"B", "hB"}})
                                 << QByteArray(R"({"outputpaths":[{"id":"B","hwid":"hB"},{"id":"a","hwid":""},{"id":"b","hwid":"hb"}]})");
        // The bytes 0xc3 0xa9 are above "z" (0x7a), so that entry is written last.
        QTest::newRow("bytes above 0x7f after ASCII") << Devices({{"\xc3\xa9", "1"}, {"z", "2"}})
                                                      << QByteArray("{\"outputpaths\":[{\"id\":\"z\",\"hwid\":\"2\"},"
                                                                    "{\"id\":\"\xc3\xa9\",\"hwid\":\"1\"}]}");
        QTest::newRow("quote, backslash, control") << Devices({{"a", "q\"b\\c\n"}})
                                                   << QByteArray("{\"outputpaths\":[{\"id\":\"a\",\"hwid\":\"q\\\"b\\\\c\\n\"}]}");
        // Names and device names are not kept.
        OutputPathDeviceMap named;
        // Only the id and the device survive a write. The two name arguments are dropped.
        named["p"] = CL::OutputPath("p", "Stage left", "dev", "Device");
        QTest::newRow("names left out") << named << QByteArray(R"({"outputpaths":[{"id":"p","hwid":"dev"}]})");
    }

    void writerWritesCompactSortedText()
    {
        QFETCH(OutputPathDeviceMap, paths);
        QFETCH(QByteArray, text);
        // The writer returns true on success.
        QVERIFY(WriteOutputPathDevices(file, paths));
        QCOMPARE(QByteArray::fromStdString(ReadBytes(file)), text);
        OutputPathDeviceMap read;
        QCOMPARE(ReadResult(file, &read), std::string());
        // Devices are compared id by id rather than as whole maps, because the names written by
        // the rows are not read back.
        for (const auto& [id, path] : paths) {
            QCOMPARE(read.at(id).GetDeviceId(), path.GetDeviceId());
        }
        QCOMPARE(read.size(), paths.size());
    }

    void writerReplacesTheOldFile()
    {
        // The old content is longer than the new text, so any leftover tail would fail the byte
        // comparison.
        WriteBytes(file, std::string(5000, 'x'));
        QVERIFY(WriteOutputPathDevices(file, Devices({{"a", "b"}})));
        QCOMPARE(ReadBytes(file), std::string(R"({"outputpaths":[{"id":"a","hwid":"b"}]})"));
        // Only the target file remains, so no temporary file is left beside it.
        QCOMPARE(FilesIn(folder->path()), QStringList{"outputpathdevices.json"});
    }

    void writerThatCannotOpenCreatesNothing_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("error");
        // "blocker" is a regular file, so a path through it fails with ENOTDIR. A folder that does
        // not exist fails with ENOENT.
        QTest::newRow("below a regular file") << "blocker" << ENOTDIR;
        QTest::newRow("missing folder") << "missing" << ENOENT;
    }

    void writerThatCannotOpenCreatesNothing()
    {
        QFETCH(QString, below);
        QFETCH(int, error);
        // The blocker file exists in both rows, to show that a failed write leaves a neighbouring
        // file alone.
        WriteBytes(folder->filePath("blocker").toStdString(), "keep");
        const std::string target = folder->filePath(below + "/outputpathdevices.json").toStdString();
        try {
            WriteOutputPathDevices(target, Devices({{"a", "b"}}));
            // Reached only if the writer returns without throwing.
            QFAIL("no failure");
        } catch (const vemo::qt::OutputPathDevicesWriteError& failure) {
            QCOMPARE(QString(failure.what()), QString::fromStdString("Cannot write " + target + ": " + Reason(error)));
        }
        // Nothing is created in the folder, and the blocker's content is unchanged.
        QCOMPARE(FilesIn(folder->path()), QStringList{"blocker"});
        QCOMPARE(ReadBytes(folder->filePath("blocker").toStdString()), std::string("keep"));
    }

    // A write cut short keeps the old file byte for byte and leaves no temporary file behind.
    void failedWriteKeepsTheOldFile()
    {
        const std::string old = R"({"outputpaths":[{"id":"kept","hwid":"x"}]})";
        WriteBytes(file, old);
        OutputPathDeviceMap many;
        // A hundred entries make text far longer than the size limit below allows.
        for (int i = 0; i < 100; ++i) {
            many["path-" + std::to_string(i)] = CL::OutputPath("path-" + std::to_string(i), "", "device", "");
        }
        std::string error;
        {
            // While this object lives, no file may grow past the old text plus 10 bytes, so the
            // write fails with EFBIG. The block ends it before the checks read files back.
            const vemo::testing::FileSizeLimit limit(old.size() + 10);
            try {
                WriteOutputPathDevices(file, many);
            } catch (const vemo::qt::OutputPathDevicesWriteError& failure) {
                error = failure.what();
            }
        }
        QCOMPARE(QString::fromStdString(error), QString::fromStdString("Cannot write " + file + ": " + Reason(EFBIG)));
        // The old file survives byte for byte, and 793 then shows that no temporary file was left.
        QCOMPARE(ReadBytes(file), old);
        QCOMPARE(FilesIn(folder->path()), QStringList{"outputpathdevices.json"});
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    std::string file;
};

QTEST_GUILESS_MAIN(TestOutputPathDevices)
#include "test_output_path_devices.moc"
