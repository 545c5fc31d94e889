// The score's page reader: page names and order, the page URLs' bytes, every compression filter
// it accepts, its limits on memory and work (a bomb stops at its package's own bound, a good package
// at the limits is read whole), the compression programs it never starts, and the entries it leaves
// blank.
#include "score_archive.h"

#include <vemo_test/test_environment.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using score_tests::Entry;
using score_tests::Filter;
using vemo::shows::ScorePageLimits;
using vemo::shows::ScorePageReader;

// Registers the three types so that they can be QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(ScorePageLimits)
Q_DECLARE_METATYPE(std::vector<Entry>)

namespace {

// What each published page holds: the index of the entry whose bytes it carries, or -1 for blank.
QList<int> Sources(const QStringList& urls, const std::vector<Entry>& entries)
{
    // -1 marks an empty URL, meaning a blank page. -2 marks a URL whose bytes match no file entry,
    // such as a page cut short. Where several entries match, the last one wins.
    QList<int> sources;
    for (const QString& url : urls) {
        int source = url.isEmpty() ? -1 : -2;
        for (std::size_t i = 0; i < entries.size() && !url.isEmpty(); ++i) {
            const QByteArray bytes = QByteArray::fromStdString(entries[i].bytes);
            if (entries[i].kind == Entry::Kind::File && score_tests::Decoded(url) == bytes)
                source = static_cast<int>(i);
        }
        sources << source;
    }
    return sources;
}

// A 4 by 6 PNG whose shade makes its bytes differ from the other pages, so Sources can tell the
// pages apart.
Entry Page(const std::string& name, int shade)
{
    return {name, score_tests::Png(4, 6, shade)};
}

std::string PngOfSize(std::size_t size, int shade)
{
    // resize cuts the image or pads it with zero bytes to exactly size bytes, so a page's length
    // can be set for the limit tests.
    std::string bytes = score_tests::Png(4, 6, shade);
    bytes.resize(size, '\0');
    return bytes;
}

// The three compression formats whose decoders are outside programs: their first bytes.
std::string ExternalMagic(const QString& program)
{
    if (program == "lrzip")
        return std::string("LRZI\x00\x06", 6);
    if (program == "lzop")
        return std::string("\x89LZO\x00\r\n\x1a\n", 9);
    // Any other name gets the grzip bytes.
    return std::string("GRZipII\x00\x02\x04:)", 12);
}

fs::path NewFolder(const std::string& name)
{
    // A fixed name under reader/, with its old content removed, so that each run starts from an
    // empty folder.
    const fs::path folder = vemo::testing::TestRoot() / "reader" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

QStringList FolderContent(const fs::path& folder)
{
    // Every path below the folder, at any depth, sorted; an empty list shows that the reader wrote
    // nothing there.
    QStringList names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names << QString::fromStdString(entry.path().string());
    names.sort();
    return names;
}

} // namespace

// Slots are declared here and defined below; each _data slot fills the rows for the slot of the
// same name.
class TestScorePageReader : public QObject {
    Q_OBJECT

private slots:
    void pageNumberFromName_data();
    void pageNumberFromName();
    void pagesArePublishedInNumberOrder_data();
    void pagesArePublishedInNumberOrder();
    void urlsCarryTheEntryBytes();
    void everyInProcessFilterGivesTheSameList_data();
    void everyInProcessFilterGivesTheSameList();
    void limitsEndTheWalkOrBlankAPage_data();
    void limitsEndTheWalkOrBlankAPage();
    void aLargePageIsLeftBlankWithTheDefaults();
    void bombsStopAtThePackagesOwnBound_data();
    void bombsStopAtThePackagesOwnBound();
    void aGoodPackageAtTheLimitsIsReadWhole_data();
    void aGoodPackageAtTheLimitsIsReadWhole();
    void sparseHeadersDoNotHideUnpackedWork_data();
    void sparseHeadersDoNotHideUnpackedWork();
    void outsideDecompressorsAreNeverStarted_data();
    void outsideDecompressorsAreNeverStarted();
    void onlyRegularPngEntriesArePages_data();
    void onlyRegularPngEntriesArePages();
    void archivesThatDoNotOpen_data();
    void archivesThatDoNotOpen();
};

// The number is the run of ASCII digits that ends right before the extension's dot. With no such
// run, or with a value above 2147483647, it is 0. A sign before the digits is ignored.
void TestScorePageReader::pageNumberFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("folder and letters") << "score/p12.png" << 12;
    QTest::newRow("leading zeros") << "007.png" << 7;
    QTest::newRow("no digits") << "cover.png" << 0;
    // In "a1.b.png" the run ends before ".b", not before the extension's dot, so no number is
    // found.
    QTest::newRow("digits before an inner dot") << "a1.b.png" << 0;
    // Only the run that touches the dot counts: "p1-2.png" gives 2.
    QTest::newRow("first run of several") << "p1-2.png" << 2;
    QTest::newRow("any extension") << "page-03.jpeg" << 3;
    QTest::newRow("largest int") << "p2147483647.png" << 2147483647;
    QTest::newRow("beyond int") << "p2147483648.png" << 0;
    QTest::newRow("far beyond int") << "p99999999999999999999.png" << 0;
    QTest::newRow("a sign is no part") << "p-3.png" << 3;
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("p\u0663.png") << 0;
    // The invalid byte decodes to a replacement character, which is not a digit, and the 5 after
    // it is still read.
    QTest::newRow("not UTF-8") << QString::fromUtf8("p\xff" "5.png") << 5;
    QTest::newRow("empty") << "" << 0;
}

void TestScorePageReader::pageNumberFromName()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(ScorePageReader::PageNumberFromName(name), number);
}

void TestScorePageReader::pagesArePublishedInNumberOrder_data()
{
    QTest::addColumn<std::vector<Entry>>("entries");
    QTest::addColumn<QList<int>>("sources");
    // Pages sort by number, not by text. p1 is entry 2, p2 is entry 0 and p10 is entry 1, so the
    // order is 2, 0, 1.
    QTest::newRow("2, 10, 1") << std::vector<Entry>{Page("p2.png", 1), Page("p10.png", 2), Page("p1.png", 3)}
                              << QList<int>{2, 0, 1};
    // cover and a1.b both number 0 and keep their archive order ahead of 007 (7) and p12 (12).
    // p3.PNG is left out, because the extension match is case-sensitive, and so are the text file
    // and the folder.
    QTest::newRow("names") << std::vector<Entry>{Page("score/p12.png", 1), Page("007.png", 2),
                                                 Page("cover.png", 3), Page("a1.b.png", 4), Page("p3.PNG", 5),
                                                 Entry{"notes.txt", "text"},
                                                 Entry{"pages", "", Entry::Kind::Directory}}
                           << QList<int>{2, 3, 1, 0};
    // An archive without pages gives an empty list and no warning.
    QTest::newRow("no pages") << std::vector<Entry>{Entry{"notes.txt", "text"}} << QList<int>{};
}

void TestScorePageReader::pagesArePublishedInNumberOrder()
{
    QFETCH(std::vector<Entry>, entries);
    QFETCH(QList<int>, sources);
    // Warnings given while reading are collected in log.warnings and checked afterwards.
    score_tests::MessageLog log;
    QCOMPARE(Sources(score_tests::ReadPages(score_tests::MakeTar(entries)), entries), sources);
    QCOMPARE(log.warnings, QStringList());
}

void TestScorePageReader::urlsCarryTheEntryBytes()
{
    // Every length modulo three, so that each padding of the Base64 text is met.
    std::vector<Entry> entries;
    // Sizes 8 to 13 give every remainder modulo 3 twice, and so each Base64 padding of zero, one
    // or two '=' signs.
    for (int extra = 0; extra < 6; ++extra)
        entries.push_back({"p" + std::to_string(extra + 1) + ".png", PngOfSize(8 + extra, 0)});
    // One full-size image besides the cut-down ones.
    entries.push_back({"p7.png", score_tests::Png(300, 200, 5)});
    const QStringList urls = score_tests::ReadPages(score_tests::MakeTar(entries));
    QCOMPARE(urls.size(), 7);
    for (int i = 0; i < urls.size(); ++i) {
        const QByteArray bytes = QByteArray::fromStdString(entries[static_cast<std::size_t>(i)].bytes);
        QCOMPARE(score_tests::Decoded(urls[i]), bytes);
        // The URL is the fixed PNG data prefix followed by the Base64 of the entry's bytes, with
        // nothing trimmed or re-encoded.
        QCOMPARE(urls[i], "data:image/png;base64," + bytes.toBase64());
    }
}

void TestScorePageReader::everyInProcessFilterGivesTheSameList_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::newRow("gzip") << Filter::Gzip;
    QTest::newRow("bzip2") << Filter::Bzip2;
    QTest::newRow("xz") << Filter::Xz;
    QTest::newRow("zstd") << Filter::Zstd;
    QTest::newRow("lz4") << Filter::Lz4;
    QTest::newRow("lzip") << Filter::Lzip;
    QTest::newRow("lzma") << Filter::Lzma;
    QTest::newRow("compress") << Filter::Compress;
}

void TestScorePageReader::everyInProcessFilterGivesTheSameList()
{
    // Each row packs the same three pages with one filter, and the result has to equal the
    // unfiltered read exactly, with no warnings.
    QFETCH(Filter, filter);
    const std::vector<Entry> entries{Page("p3.png", 1), Page("p1.png", 2),
                                     Entry{"p2.png", score_tests::Png(120, 90, 3)}};
    // The plain tar's reading is the reference, and must itself hold all three pages.
    const QStringList plain = score_tests::ReadPages(score_tests::MakeTar(entries));
    QCOMPARE(plain.size(), 3);
    score_tests::MessageLog log;
    QCOMPARE(score_tests::ReadPages(score_tests::MakeTar(entries, filter)), plain);
    QCOMPARE(log.warnings, QStringList());
}

void TestScorePageReader::limitsEndTheWalkOrBlankAPage_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<ScorePageLimits>("limits");
    QTest::addColumn<std::vector<Entry>>("entries");
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<QStringList>("warnings");

    // Pages of 500, 2000 and 500 bytes, so that p2 alone can cross a page limit.
    const std::vector<Entry> three{Entry{"p1.png", PngOfSize(500, 1)}, Entry{"p2.png", PngOfSize(2000, 2)},
                                   Entry{"p3.png", PngOfSize(500, 3)}};
    // 30000 bytes of filler between two small pages, so an archive limit can stop the walk before
    // p2.
    const std::vector<Entry> withFiller{Entry{"p1.png", PngOfSize(500, 1)},
                                        Entry{"filler.bin", std::string(30000, 'x')},
                                        Entry{"p2.png", PngOfSize(500, 2)}};
    // Each case runs under gzip and under xz, and the rows are named after both.
    for (const auto& [filter, filterName] : {std::pair{Filter::Gzip, "gzip"}, std::pair{Filter::Xz, "xz"}}) {
        const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", filterName, name); };
        // The 2000-byte p2 is over 1000 and is left blank, with -1 in the sources, while the walk
        // goes on to p3.
        row("page over its limit") << filter << ScorePageLimits{.pageBytes = 1000} << three << QList<int>{0, -1, 2}
                                   << QStringList{"Score page p2.png left blank: too large"};
        // A page exactly at its limit is read, so the limit includes its own value.
        row("page at its limit") << filter << ScorePageLimits{.pageBytes = 2000} << three << QList<int>{0, 1, 2}
                                 << QStringList{};
        // Two pages allowed: the walk stops at the third, which is left out entirely rather than
        // blanked.
        row("too many pages") << filter << ScorePageLimits{.pages = 2} << three << QList<int>{0, 1}
                              << QStringList{"Score archive reading stopped: too many pages"};
        // 500 + 2000 = 2500 fits within 2600, but adding p3 would make 3000, so reading stops
        // before p3.
        row("too much page data") << filter << ScorePageLimits{.totalPageBytes = 2600} << three << QList<int>{0, 1}
                                  << QStringList{"Score archive reading stopped: too much page data"};
        // At 3000 all three pages total exactly the limit and are read.
        row("page data at its limit") << filter << ScorePageLimits{.totalPageBytes = 3000} << three
                                      << QList<int>{0, 1, 2} << QStringList{};
        // The filler alone is over 20000 bytes, so reading stops inside it and p2 is never
        // reached.
        row("too much archive data") << filter << ScorePageLimits{.archiveBytes = 20000} << withFiller
                                     << QList<int>{0}
                                     << QStringList{"Score archive reading stopped: too much archive data"};
        // 40000 holds the filler, both pages and their tar headers.
        row("archive data within its limit") << filter << ScorePageLimits{.archiveBytes = 40000} << withFiller
                                             << QList<int>{0, 2} << QStringList{};
    }
}

void TestScorePageReader::limitsEndTheWalkOrBlankAPage()
{
    QFETCH(Filter, filter);
    QFETCH(ScorePageLimits, limits);
    QFETCH(std::vector<Entry>, entries);
    QFETCH(QList<int>, sources);
    QFETCH(QStringList, warnings);
    score_tests::MessageLog log;
    QCOMPARE(Sources(score_tests::ReadPages(score_tests::MakeTar(entries, filter), limits), entries), sources);
    QCOMPARE(log.warnings, warnings);
}

// A page over its limit in a package large enough to hold it: the walk goes on past it.
void TestScorePageReader::aLargePageIsLeftBlankWithTheDefaults()
{
    // (32u << 20) + 1 is 33554433 bytes, one byte over 32 MiB. With the default limits p1 is left
    // blank, and the uncompressed tar is large enough for the walk to go on to p2.
    const std::vector<Entry> entries{Entry{"p1.png", PngOfSize((32u << 20) + 1, 1)}, Page("p2.png", 2)};
    const std::string archive = score_tests::MakeTar(entries);
    score_tests::MessageLog log;
    QCOMPARE(Sources(score_tests::ReadPages(archive), entries), (QList<int>{-1, 1}));
    QCOMPARE(log.warnings, QStringList{"Score page p1.png left blank: too large"});
}

void TestScorePageReader::bombsStopAtThePackagesOwnBound_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::newRow("bzip2") << Filter::Bzip2;
    QTest::newRow("xz") << Filter::Xz;
    QTest::newRow("gzip") << Filter::Gzip;
}

// 8 MiB of zeros between two pages, packed into a few kilobytes: far below the archive limit, the
// walk still stops where the package's own size says no real score could reach.
void TestScorePageReader::bombsStopAtThePackagesOwnBound()
{
    // Run for bzip2, xz and gzip, each of which shrinks the zeros to a few kilobytes.
    QFETCH(Filter, filter);
    const std::vector<Entry> entries{Page("p1.png", 1), Entry{"filler.bin", std::string(8u << 20, '\0')},
                                     Page("p2.png", 2)};
    const std::string archive = score_tests::MakeTar(entries, filter);
    // Only the allowance is set; unpackedPerPackageByte keeps its default.
    const ScorePageLimits limits{.unpackedAllowance = 256 * 1024};
    // The package's own bound: unpacked bytes allowed per byte of package, times the package's
    // size, plus the allowance.
    const std::uint64_t bound = limits.unpackedPerPackageByte * archive.size() + limits.unpackedAllowance;
    // Checks that the bound really lies below 2 MiB, far short of the 8 MiB of filler, and shows
    // the package size if it does not.
    QVERIFY2(bound < (2u << 20), QByteArray::number(archive.size()));

    score_tests::MessageLog log;
    std::istringstream plain(score_tests::Plain(archive));
    ScorePageReader reader(limits);
    // Only p1 is published, and the stop is reported as too much archive data.
    QCOMPARE(Sources(reader.Read(plain), entries), QList<int>{0});
    QCOMPARE(log.warnings, QStringList{"Score archive reading stopped: too much archive data"});
    // The bytes actually unpacked may pass the bound by at most 256 KiB.
    QVERIFY2(reader.UnpackedBytes() <= bound + 256 * 1024, QByteArray::number(reader.UnpackedBytes()));
}

void TestScorePageReader::aGoodPackageAtTheLimitsIsReadWhole_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<ScorePageLimits>("limits");
    QTest::addColumn<std::vector<Entry>>("entries");

    // Pages of noise, which no filter shrinks, with long names (a ustar header's prefix and name),
    // each padded by almost a block: their total is the pages' limit, and their headers and padding
    // take more than the archive's end.
    std::vector<Entry> noisy;
    // Fixed seed, so that the noise and the sizes are the same on every run.
    QRandomGenerator random(43);
    std::uint64_t total = 0;
    for (int page = 1; page <= 24; ++page) {
        std::string bytes = score_tests::Png(4, 6, page);
        // Noise brings page N to 1025 + N bytes, so page 24 has 1049 bytes, exactly pageBytes.
        // Noise does not compress, so every filter leaves the pages near their full size.
        while (bytes.size() < 1025u + page)
            bytes.push_back(static_cast<char>(random.bounded(256)));
        total += bytes.size();
        // A 150-character folder and a name over 90 characters make a path longer than fits in a
        // ustar name field alone.
        const std::string folder = std::string(150, 'f') + "/";
        noisy.push_back({folder + std::string(90, 'p') + "-" + std::to_string(page) + ".png", bytes});
    }
    // Every limit is met exactly: the largest page, the pages' total and the page count.
    const ScorePageLimits atTotal{.pageBytes = 1049, .totalPageBytes = total, .pages = 24};
    // As many small pages as the page limit allows, each page a header and a padded block.
    std::vector<Entry> many;
    for (int page = 1; page <= 10000; ++page)
        many.push_back({"score/page-" + std::to_string(page) + ".png", score_tests::Png(4, 6, page)});
    // The 10000 pages of many are read with the default limits.
    const ScorePageLimits defaults;

    for (const auto& [filter, filterName] :
         {std::pair{Filter::None, "plain"}, std::pair{Filter::Gzip, "gzip"}, std::pair{Filter::Bzip2, "bzip2"},
          std::pair{Filter::Xz, "xz"}}) {
        // Rows for plain tar and for gzip, bzip2 and xz, each holding the noisy pages at their
        // limits.
        QTest::addRow("%s, pages' total at its limit", filterName) << filter << atTotal << noisy;
        // The filters that shrink headers most, so that the package's own bound is tightest.
        if (filter == Filter::Bzip2 || filter == Filter::Xz)
            QTest::addRow("%s, 10000 small pages", filterName) << filter << defaults << many;
    }
}

void TestScorePageReader::aGoodPackageAtTheLimitsIsReadWhole()
{
    QFETCH(Filter, filter);
    QFETCH(ScorePageLimits, limits);
    QFETCH(std::vector<Entry>, entries);
    score_tests::MessageLog log;
    // A package at its limits has to read with no warning and give every page.
    const QStringList urls = score_tests::ReadPages(score_tests::MakeTar(entries, filter), limits);
    QCOMPARE(log.warnings, QStringList());
    QCOMPARE(urls.size(), static_cast<qsizetype>(entries.size()));
    // Checks the first and the last page in full, which shows that nothing was dropped or cut on
    // the way.
    for (const qsizetype i : {qsizetype(0), urls.size() - 1})
        QCOMPARE(score_tests::Decoded(urls[i]), QByteArray::fromStdString(entries[static_cast<std::size_t>(i)].bytes));
}

void TestScorePageReader::sparseHeadersDoNotHideUnpackedWork_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("header");
    // Three ways for a header to give a size of 0 over stored bytes, each under gzip and under xz.
    for (const auto& [filter, filterName] : {std::pair{Filter::Gzip, "gzip"}, std::pair{Filter::Xz, "xz"}}) {
        for (const char* header : {"pax GNU.sparse.size=0", "pax SCHILY.realsize=0", "old GNU sparse"})
            QTest::addRow("%s, %s", filterName, header) << filter << QString(header);
    }
}

// An entry whose header gives its size as 0 over 16 MiB stored between two pages: the walk stops
// at the archive limit and the bytes it unpacked stay near that limit.
void TestScorePageReader::sparseHeadersDoNotHideUnpackedWork()
{
    QFETCH(Filter, filter);
    QFETCH(QString, header);
    // The archive limit, 256 KiB, set far below the 16 MiB stored between the pages.
    constexpr std::uint64_t limit = 256 * 1024;
    constexpr std::uint64_t stored = 16ull << 20;
    const Entry first = Page("p1.png", 1);
    const Entry second = Page("p2.png", 2);
    // The tar is built by hand: p1, then the filler's header or headers, its stored zeros, p2 and
    // the two-block end of archive.
    std::string tar = score_tests::TarHeader(first.name, '0', first.bytes.size()) + score_tests::Padded(first.bytes);
    if (header == "old GNU sparse") {
        // Type 'S' is an old GNU sparse entry whose header gives the 16 MiB stored size.
        tar += score_tests::TarHeader("filler.bin", 'S', stored);
    } else {
        const std::string key = header == "pax GNU.sparse.size=0" ? "GNU.sparse.size" : "SCHILY.realsize";
        // A pax header gives a size key of 0 and the true stored size, ahead of an ordinary file
        // header.
        tar += score_tests::PaxHeader({{key, "0"}, {"size", std::to_string(stored)}});
        tar += score_tests::TarHeader("filler.bin", '0', stored);
    }
    tar += std::string(stored, '\0');
    tar += score_tests::TarHeader(second.name, '0', second.bytes.size()) + score_tests::Padded(second.bytes);
    tar += std::string(1024, '\0');
    const std::string archive = score_tests::Compressed(tar, filter);
    // The zeros compress to under 64 KiB, far less than what they unpack to.
    QVERIFY(archive.size() < 64 * 1024);

    score_tests::MessageLog log;
    std::istringstream plain(score_tests::Plain(archive));
    ScorePageReader reader({.archiveBytes = limit});
    // Only p1 is published; the walk stops inside the filler, counting its stored bytes rather
    // than the size of 0.
    QCOMPARE(Sources(reader.Read(plain), {first, second}), QList<int>{0});
    QCOMPARE(log.warnings, QStringList{"Score archive reading stopped: too much archive data"});
    // The unpacked work stays within the limit plus 256 KiB, even though a size of 0 was given.
    QVERIFY2(reader.UnpackedBytes() <= limit + 256 * 1024, QByteArray::number(reader.UnpackedBytes()));
}

void TestScorePageReader::outsideDecompressorsAreNeverStarted_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("lrzip") << "lrzip";
    QTest::newRow("lzop") << "lzop";
    QTest::newRow("grzip") << "grzip";
}

void TestScorePageReader::outsideDecompressorsAreNeverStarted()
{
    QFETCH(QString, program);
    const fs::path bin = NewFolder("bin");
    const fs::path marker = NewFolder("marker") / "started";
    for (const char* name : {"lrzip", "lzop", "grzip"}) {
        const fs::path script = bin / name;
        // Each script touches the marker, then reads and discards its input.
        std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\ncat >/dev/null\n";
        // owner_all gives the owner execute permission, so the scripts can be run.
        fs::permissions(script, fs::perms::owner_all);
    }
    const QByteArray path = qgetenv("PATH");
    // The scripts' folder goes first on PATH, so any search for these programs finds them.
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);

    score_tests::MessageLog log;
    const QStringList urls = score_tests::ReadPages(ExternalMagic(program) + std::string(4096, 'z'));
    // PATH is restored before any QCOMPARE, because a failed compare returns from the slot and
    // would otherwise leave PATH changed.
    qputenv("PATH", path);
    QCOMPARE(urls, QStringList());
    // Data with one of these leading byte sequences is reported as an unrecognised format and
    // gives no pages.
    QCOMPARE(log.warnings, QStringList{"Failed to open in-memory archive: Unrecognized archive format"});
    // No script ran, so none of the programs was started.
    QVERIFY(!fs::exists(marker));
}

void TestScorePageReader::onlyRegularPngEntriesArePages_data()
{
    QTest::addColumn<std::vector<Entry>>("entries");
    QTest::addColumn<int>("truncateTo"); // bytes of the archive kept; 0 keeps all
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<QStringList>("warnings");

    QImage bitmap(4, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        bitmap.save(&buffer, "BMP");
    }
    // Puts the odd entry between two good pages, p1 and p3, to show that the walk carries on past
    // it.
    const auto around = [](Entry odd) {
        return std::vector<Entry>{Page("p1.png", 1), std::move(odd), Page("p3.png", 3)};
    };
    // Symbolic and hard links named like pages are left blank as "not a file", and their targets
    // are not read through them.
    QTest::newRow("symbolic link") << around(Entry{"p2.png", "", Entry::Kind::Symlink, "p1.png"}) << 0
                                   << QList<int>{0, -1, 2}
                                   << QStringList{"Score page p2.png left blank: not a file"};
    QTest::newRow("hard link") << around(Entry{"p2.png", "", Entry::Kind::Hardlink, "p1.png"}) << 0
                               << QList<int>{0, -1, 2} << QStringList{"Score page p2.png left blank: not a file"};
    // A folder's name ends in "/", so it is no page at all.
    QTest::newRow("folder") << around(Entry{"p2.png", "", Entry::Kind::Directory}) << 0 << QList<int>{0, 2}
                            << QStringList{};
    // Empty, BMP, SVG and a PNG signature cut to six bytes are each refused as not a PNG image.
    QTest::newRow("empty") << around(Entry{"p2.png", ""}) << 0 << QList<int>{0, -1, 2}
                           << QStringList{"Score page p2.png left blank: not a PNG image"};
    QTest::newRow("BMP") << around(Entry{"p2.png", bmp.toStdString()}) << 0 << QList<int>{0, -1, 2}
                         << QStringList{"Score page p2.png left blank: not a PNG image"};
    QTest::newRow("SVG") << around(Entry{"p2.png", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)"}) << 0
                         << QList<int>{0, -1, 2} << QStringList{"Score page p2.png left blank: not a PNG image"};
    QTest::newRow("PNG signature cut short") << around(Entry{"p2.png", "\x89PNG\r\n"}) << 0 << QList<int>{0, -1, 2}
                                             << QStringList{"Score page p2.png left blank: not a PNG image"};
    // Absolute and parent-relative names are still read as pages and sorted by number: p1 (entry
    // 2), p8 (entry 0), p9 (entry 1).
    QTest::newRow("absolute and parent names")
        << std::vector<Entry>{Page("/abs/p8.png", 8), Page("../p9.png", 9), Page("p1.png", 1)} << 0
        << QList<int>{2, 0, 1} << QStringList{};
    // p1 (header and one padded block), p2's header, then 100 of p2's bytes.
    QTest::newRow("truncated page")
        << std::vector<Entry>{Page("p1.png", 1), Entry{"p2.png", PngOfSize(3000, 2)}, Page("p3.png", 3)}
        << 512 + 512 + 512 + 100 << QList<int>{0, -2}
        << QStringList{"Score page p2.png is incomplete: Truncated tar archive",
                       "Score archive reading stopped: Truncated input file (needed 2972 bytes, only 0 available)"};
}

void TestScorePageReader::onlyRegularPngEntriesArePages()
{
    QFETCH(std::vector<Entry>, entries);
    QFETCH(int, truncateTo);
    QFETCH(QList<int>, sources);
    QFETCH(QStringList, warnings);
    std::string archive = score_tests::MakeTar(entries);
    // Cuts the archive to truncateTo bytes; 0 keeps it whole.
    if (truncateTo > 0)
        archive.resize(static_cast<std::size_t>(truncateTo));

    const fs::path folder = NewFolder("work");
    const QString before = QDir::currentPath();
    // Runs the read with an empty working folder, so that any file the reader extracted, even
    // under an absolute or parent name, would show up there.
    QVERIFY(QDir::setCurrent(QString::fromStdString(folder.string())));
    score_tests::MessageLog log;
    const QStringList urls = score_tests::ReadPages(archive);
    // The working folder is restored before any compare, which could return early.
    QDir::setCurrent(before);

    QCOMPARE(Sources(urls, entries), sources);
    QCOMPARE(log.warnings, warnings);
    // Nothing was written into the working folder, in any case.
    QCOMPARE(FolderContent(folder), QStringList());
    if (truncateTo > 0) {
        // The page keeps what was read of it.
        QCOMPARE(score_tests::Decoded(urls[1]), QByteArray::fromStdString(entries[1].bytes.substr(0, 100)));
    }
}

void TestScorePageReader::archivesThatDoNotOpen_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QStringList>("warnings");
    // Every row here ends with the same single warning.
    const QString unrecognised = "Failed to open in-memory archive: Unrecognized archive format";
    QTest::newRow("not an archive") << QByteArray(score_tests::Plain("this is no archive at all").c_str())
                                    << QStringList{unrecognised};
    QTest::newRow("only the lead") << QByteArray::fromStdString(score_tests::Plain("")) << QStringList{unrecognised};
    // Four bytes, and then no bytes at all, are both refused.
    QTest::newRow("shorter than the lead") << QByteArray("VEMO") << QStringList{unrecognised};
    QTest::newRow("empty") << QByteArray() << QStringList{unrecognised};
}

void TestScorePageReader::archivesThatDoNotOpen()
{
    QFETCH(QByteArray, plain);
    QFETCH(QStringList, warnings);
    score_tests::MessageLog log;
    std::istringstream stream(plain.toStdString());
    // A default-constructed reader, using the default limits.
    ScorePageReader reader;
    // An archive that does not open gives an empty list, not a throw.
    QCOMPARE(reader.Read(stream), QStringList());
    QCOMPARE(log.warnings, warnings);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestScorePageReader)
#include "test_score_page_reader.moc"
