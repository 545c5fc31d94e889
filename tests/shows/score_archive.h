#pragma once

// Score archives and packages for the score tests, built in memory with libarchive, and a log of the
// messages the code under test writes.

#include "shows/score_page_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtMessageHandler>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct archive;

namespace score_tests {

struct Entry {
    enum class Kind { File, Symlink, Hardlink, Directory };
    std::string name;
    std::string bytes{};
    Kind kind = Kind::File;
    std::string target{}; // of a link
};

enum class Filter { None, Gzip, Bzip2, Xz, Zstd, Lz4, Lzip, Lzma, Compress };

// A ustar archive of the entries, in their order, compressed with the filter.
std::string MakeTar(const std::vector<Entry>& entries, Filter filter = Filter::None);

// The bytes packed by the filter as one stream, as a compressed tar archive is.
std::string Compressed(const std::string& bytes, Filter filter);

// The same, written a piece at a time: for streams too large to hold unpacked. `totalBytes` is how
// much will be written.
class PackedStream {
public:
    PackedStream(Filter filter, std::uint64_t totalBytes);
    ~PackedStream();
    PackedStream(const PackedStream&) = delete;
    PackedStream& operator=(const PackedStream&) = delete;

    void Write(const std::string& bytes);
    void Zeros(std::uint64_t count);
    // The packed stream; nothing may be written after it.
    std::string Finish();

private:
    struct WriterFree {
        void operator()(archive* handle) const;
    };
    std::string out_;
    std::unique_ptr<archive, WriterFree> handle_;
};

// One 512-byte tar header: a ustar one, or an old GNU one (whose "realsize" field is 0) when the
// type is 'S'.
std::string TarHeader(const std::string& name, char type, std::uint64_t size);

// A pax extended header ('x') holding these "key=value" records, padded to whole blocks.
std::string PaxHeader(const std::vector<std::pair<std::string, std::string>>& records);

// The bytes padded with zeros to whole 512-byte blocks.
std::string Padded(std::string bytes);

// A PNG image of that size; `shade` gives different images the same size.
std::string Png(int width, int height, int shade = 0);

// The plain bytes of a score package: the 16-byte lead, then the archive.
std::string Plain(const std::string& archive);

// The page URLs a fresh reader gives for the plain package of `archive`.
QStringList ReadPages(const std::string& archive, vemo::shows::ScorePageLimits limits = {});

// The bytes behind a page URL "data:image/png;base64,..."; empty for any other text.
QByteArray Decoded(const QString& url);

// Collects the debug and warning messages written while it lives.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList warnings;
    QStringList debugs;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_;
};

} // namespace score_tests
