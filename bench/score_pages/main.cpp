// Builds the page list of a score of 200 PNG pages (100 to 300 KB each, an uncompressed ustar
// archive behind the package's lead) and compares it with reading the same PNG files from a folder
// into the same data URLs. Rounds alternate the two sides; the ratio compares their medians and
// should stay at or below 1.5 (a full run that misses it exits 1). Also prints, without a goal,
// deciphering the package and reading a gzip'd archive. The run fails when the page lists of the
// package and of the folder differ.
#include "goals.h"
#include "run_mode.h"

#include "shows/score_page_reader.h"

#include <vemo_security/score_package.h>
#include <vemo_security/twofish_cipher_stream.h>

#include <archive.h>
#include <archive_entry.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr int kRounds = 9;
constexpr double kGoal = 1.5;

// The name is both the file name in the folder and, behind "pages/", the archive entry's path, so
// the package side and the folder side read the same bytes in the same order.
struct PageFile {
    QString name; // "page-NNN.png"
    std::string bytes;
};

// Noise does not compress, so a page of n pixels is about 3n bytes of PNG.
std::string NoisePng(int side, QRandomGenerator& random)
{
    // RGB888 holds three bytes per pixel, and a scan line may be padded to a word boundary, so the
    // inner loop fills exactly side * 3 bytes of each line and leaves any padding alone.
    QImage image(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < side * 3; ++x)
            line[x] = static_cast<uchar>(random.bounded(256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::vector<PageFile> MakePages()
{
    // A fixed seed gives every run the same pages, sizes and PNG bytes, so runs stay comparable.
    QRandomGenerator random(20);
    std::vector<PageFile> pages;
    for (int i = 0; i < kPages; ++i) {
        // The sizes rise linearly from 100 KB to 300 KB; dividing by kPages - 1 makes the last
        // page reach 300 KB. For example, page 1 gives sqrt(100000 / 3), about 182 pixels a side,
        // and page 200 gives sqrt(300000 / 3), about 316.
        const double bytes = 100e3 + 200e3 * i / (kPages - 1);
        pages.push_back({QString("page-%1.png").arg(i + 1, 3, 10, QChar('0')),
                         NoisePng(static_cast<int>(std::sqrt(bytes / 3)), random)});
    }
    return pages;
}

// This is libarchive's write callback. It appends each block to the std::string passed as client
// data, and returning the full length tells libarchive that all of it was taken.
la_ssize_t Append(archive*, void* out, const void* bytes, size_t length)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), length);
    return static_cast<la_ssize_t>(length);
}

std::string Tar(const std::vector<PageFile>& pages, bool gzip)
{
    // The deleter frees the writer on every path out of the function.
    const std::unique_ptr<archive, decltype(&archive_write_free)> tar(archive_write_new(), archive_write_free);
    archive_write_set_format_ustar(tar.get());
    // The gzip filter compresses the whole ustar stream, headers included, not each entry on its
    // own.
    if (gzip)
        archive_write_add_filter_gzip(tar.get());
    std::string out;
    // `out` receives every block, and archive_write_close below flushes the end of the archive
    // (and the gzip tail) into it before it is returned.
    archive_write_open(tar.get(), &out, nullptr, Append, nullptr);
    for (const PageFile& page : pages) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  archive_entry_free);
        archive_entry_set_pathname(entry.get(), ("pages/" + page.name).toStdString().c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size must be set before the header is written, because ustar records it there, and
        // the data written next must be exactly that long.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(page.bytes.size()));
        archive_write_header(tar.get(), entry.get());
        archive_write_data(tar.get(), page.bytes.data(), page.bytes.size());
    }
    archive_write_close(tar.get());
    return out;
}

double Micros(const std::function<void()>& work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// This picks the upper middle value and needs a vector that is not empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QStringList ReadPages(const std::string& plain)
{
    std::istringstream stream(plain);
    return vemo::shows::ScorePageReader().Read(stream);
}

QStringList ReadFiles(const QDir& folder, const std::vector<PageFile>& pages)
{
    QStringList urls;
    for (const PageFile& page : pages) {
        QFile file(folder.filePath(page.name));
        file.open(QIODevice::ReadOnly);
        // This builds the same data URL form that the reader returns, because the check in main
        // compares the two lists for exact equality.
        urls.append("data:image/png;base64," + QString::fromLatin1(file.readAll().toBase64()));
    }
    return urls;
}

void Print(const char* name, double micros)
{
    std::printf("%-44s median %10.1f us\n", name, micros);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    const std::vector<PageFile> pages = MakePages();
    QTemporaryDir root;
    const QDir folder(root.path());
    std::size_t total = 0;
    for (const PageFile& page : pages) {
        QFile file(folder.filePath(page.name));
        file.open(QIODevice::WriteOnly);
        file.write(page.bytes.data(), static_cast<qint64>(page.bytes.size()));
        total += page.bytes.size();
    }
    // The reader is handed the lead followed by the archive, while WriteScorePackage below is
    // given the bare archive.
    const std::string lead(vemo_sec::kScorePackageLead);
    const std::string tar = Tar(pages, false);
    const std::string plain = lead + tar;
    const std::string gzipPlain = lead + Tar(pages, true);
    std::printf("%d pages, %.1f MB of PNG data\n", kPages, total / 1e6);

    // The check runs once, before any timing, on both the plain and the gzip'd input, so the timed
    // sides produce equal lists.
    if (ReadPages(plain) != ReadFiles(folder, pages) || ReadPages(gzipPlain) != ReadFiles(folder, pages)) {
        std::fprintf(stderr, "bench_score_pages: the page lists differ\n");
        return 1;
    }

    std::vector<double> reader, reference, gzip, decipher;
    const vemo::core::DataVector key(32, 7), iv(16, 9);
    const std::filesystem::path package = (root.path() + "/Bench.score").toStdString();
    vemo_sec::WriteScorePackage(package, tar, key, iv);
    for (int round = 0; round < mode.Rounds(kRounds); ++round) {
        {
            std::istringstream stream(plain);
            vemo::shows::ScorePageReader pageReader;
            reader.push_back(Micros([&] { pageReader.Read(stream); }));
        }
        reference.push_back(Micros([&] { ReadFiles(folder, pages); }));
        {
            std::istringstream stream(gzipPlain);
            vemo::shows::ScorePageReader pageReader;
            gzip.push_back(Micros([&] { pageReader.Read(stream); }));
        }
        // This times only constructing the cipher stream over the package; nothing is read from
        // it.
        decipher.push_back(Micros([&] { vemo_sec::TwoFishCipherStream opened(package, key, iv); }));
    }
    Print("page list from the plain package", Median(reader));
    Print("reference: the PNG files read into data URLs", Median(reference));
    // For example, 60 ms for the package and 50 ms for the files give 1.2, within the goal of 1.5.
    const double ratio = Median(reader) / Median(reference);
    bench::Goals goals;
    const bool met = goals.AtMost("page list / PNG files read", ratio, kGoal);
    std::printf("ratio %.2f (goal at most %.1f)%s\n", ratio, kGoal, met ? "" : "  OVER THE GOAL");
    Print("page list from a gzip'd archive", Median(gzip));
    Print("deciphering the package", Median(decipher));
    // Finish turns the goals recorded above into the exit status.
    return goals.Finish(mode);
}
