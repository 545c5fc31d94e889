/*
 * Builds archive bytes in memory for score-reading tests and helps inspect the results. MakeTar
 * writes whole ustar archives through libarchive into a string. PackedStream compresses one raw
 * stream piece by piece with the same filters. TarHeader, PaxHeader and Padded hand-craft blocks
 * byte by byte. Plain and ReadPages feed an archive to ScorePageReader, Png and Decoded make and
 * unpack page images, and MessageLog captures Qt messages while it lives.
 */
#include "score_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace score_tests {
namespace {

// The single log that Handle fills; while it is null, messages are dropped.
MessageLog* activeLog = nullptr;

// libarchive write callback: the client data is the output std::string, and returning the full
// length reports every byte as taken.
la_ssize_t Append(archive*, void* text, const void* buffer, size_t length)
{
    static_cast<std::string*>(text)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

// Any result other than ARCHIVE_OK, including ARCHIVE_WARN, becomes an exception carrying
// libarchive's message.
void Check(archive* handle, int result)
{
    if (result != ARCHIVE_OK)
        throw std::runtime_error(std::string("archive writing failed: ") + archive_error_string(handle));
}

// Filter::None adds no compression; every other value adds the matching libarchive filter and
// throws if that fails.
void AddFilter(archive* handle, Filter filter)
{
    switch (filter) {
    case Filter::None:
        return;
    case Filter::Gzip:
        return Check(handle, archive_write_add_filter_gzip(handle));
    case Filter::Bzip2:
        return Check(handle, archive_write_add_filter_bzip2(handle));
    case Filter::Xz:
        return Check(handle, archive_write_add_filter_xz(handle));
    case Filter::Zstd:
        return Check(handle, archive_write_add_filter_zstd(handle));
    case Filter::Lz4:
        return Check(handle, archive_write_add_filter_lz4(handle));
    case Filter::Lzip:
        return Check(handle, archive_write_add_filter_lzip(handle));
    case Filter::Lzma:
        return Check(handle, archive_write_add_filter_lzma(handle));
    case Filter::Compress:
        return Check(handle, archive_write_add_filter_compress(handle));
    }
}

} // namespace

std::string MakeTar(const std::vector<Entry>& entries, Filter filter)
{
    // The handle is freed on every exit, including when Check throws partway through.
    const std::unique_ptr<archive, decltype(&archive_write_free)> handle(archive_write_new(), archive_write_free);
    Check(handle.get(), archive_write_set_format_ustar(handle.get()));
    AddFilter(handle.get(), filter);
    // A last block of one byte stops libarchive from padding the output to a full block, so the
    // string ends where the written data ends.
    Check(handle.get(), archive_write_set_bytes_in_last_block(handle.get(), 1));
    std::string out;
    Check(handle.get(), archive_write_open(handle.get(), &out, nullptr, Append, nullptr));
    for (const Entry& source : entries) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  archive_entry_free);
        archive_entry_set_pathname(entry.get(), source.name.c_str());
        archive_entry_set_perm(entry.get(), 0644);
        // Fixed permissions and modification time make identical entries produce identical bytes.
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        switch (source.kind) {
        case Entry::Kind::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(source.bytes.size()));
            break;
        case Entry::Kind::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), source.target.c_str());
            break;
        // Hardlinks are written as regular entries that name their target and carry no size or
        // data.
        case Entry::Kind::Hardlink:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), source.target.c_str());
            break;
        case Entry::Kind::Directory:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            break;
        }
        Check(handle.get(), archive_write_header(handle.get(), entry.get()));
        // Only files with bytes write data; a negative return is turned into a thrown error
        // through Check.
        if (source.kind == Entry::Kind::File && !source.bytes.empty()) {
            if (archive_write_data(handle.get(), source.bytes.data(), source.bytes.size()) < 0)
                Check(handle.get(), ARCHIVE_FATAL);
        }
    }
    // Closing flushes the filter and the tar trailer into out before it is returned.
    Check(handle.get(), archive_write_close(handle.get()));
    return out;
}

// One-shot use of PackedStream that declares exactly the length it then writes.
std::string Compressed(const std::string& bytes, Filter filter)
{
    PackedStream stream(filter, bytes.size());
    stream.Write(bytes);
    return stream.Finish();
}

void PackedStream::WriterFree::operator()(archive* handle) const
{
    archive_write_free(handle);
}

// libarchive's raw format: the one entry's data is the stream.
PackedStream::PackedStream(Filter filter, std::uint64_t totalBytes)
    : handle_(archive_write_new())
{
    archive* handle = handle_.get();
    Check(handle, archive_write_set_format_raw(handle));
    AddFilter(handle, filter);
    Check(handle, archive_write_set_bytes_in_last_block(handle, 1));
    Check(handle, archive_write_open(handle, &out_, nullptr, Append, nullptr));
    // The single entry declares totalBytes up front; Write and Zeros then supply the stream's
    // data.
    const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), "stream");
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(totalBytes));
    Check(handle, archive_write_header(handle, entry.get()));
}

PackedStream::~PackedStream() = default;

void PackedStream::Write(const std::string& bytes)
{
    if (!bytes.empty() && archive_write_data(handle_.get(), bytes.data(), bytes.size()) < 0)
        Check(handle_.get(), ARCHIVE_FATAL);
}

// Writes count zero bytes in 1 MiB chunks, without building them all at once. For 2.5 MiB that is
// two full chunks and then a 0.5 MiB tail, and a count of 0 writes nothing.
void PackedStream::Zeros(std::uint64_t count)
{
    static const std::string chunk(1u << 20, '\0');
    while (count >= chunk.size()) {
        Write(chunk);
        count -= chunk.size();
    }
    Write(chunk.substr(0, static_cast<std::size_t>(count)));
}

// Closing flushes the filter; out_ is moved out, so the stream cannot be used after this.
std::string PackedStream::Finish()
{
    Check(handle_.get(), archive_write_close(handle_.get()));
    return std::move(out_);
}

// Builds one 512-byte tar header block by hand. The name sits at 0, mode, uid and gid at 100, 108
// and 116, size at 124 in 11 octal digits, mtime at 136 and the type byte at 156. Numbers are
// zero-padded octal, so 0644 at width 7 becomes "0000644".
std::string TarHeader(const std::string& name, char type, std::uint64_t size)
{
    std::string header(512, '\0');
    const auto field = [&header](std::size_t offset, const std::string& text) { header.replace(offset, text.size(), text); };
    const auto octal = [](std::uint64_t value, int width) {
        char text[32];
        std::snprintf(text, sizeof text, "%0*llo", width, static_cast<unsigned long long>(value));
        return std::string(text);
    };
    field(0, name);
    field(100, octal(0644, 7));
    field(108, octal(0, 7));
    field(116, octal(0, 7));
    field(124, octal(size, 11));
    field(136, octal(1700000000, 11));
    header[156] = type;
    if (type == 'S') {
        field(257, std::string("ustar  ", 8)); // old GNU magic and version; sparse map and realsize all zero
        field(483, octal(0, 11));
    } else {
        field(257, std::string("ustar\0" "00", 8));
    }
    // The checksum is summed with its own field filled with spaces, then stored as six octal
    // digits, a NUL and a space.
    field(148, std::string(8, ' '));
    unsigned sum = 0;
    for (const char c : header)
        sum += static_cast<unsigned char>(c);
    field(148, octal(sum, 6) + std::string("\0 ", 2));
    return header;
}

// Rounds the length up to whole 512-byte blocks with NULs: 700 bytes become 1024, 512 stays 512,
// and empty stays empty.
std::string Padded(std::string bytes)
{
    bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
    return bytes;
}

// Each record is "<length> key=value\n", where length counts its own digits, so a guess grows
// until it fits. For " path=a\n" (8 chars) the guess 9 fits at once, giving "9 path=a\n". For 98
// chars, 99 gives 100 and 100 gives 101, so 101 is used. The body follows an 'x' header in whole
// blocks.
std::string PaxHeader(const std::vector<std::pair<std::string, std::string>>& records)
{
    std::string body;
    for (const auto& [key, value] : records) {
        const std::string text = " " + key + "=" + value + "\n";
        std::size_t length = text.size() + 1;
        while (std::to_string(length).size() + text.size() != length)
            ++length;
        body += std::to_string(length) + text;
    }
    return TarHeader("PaxHeader/entry", 'x', body.size()) + Padded(body);
}

// A solid-colour PNG whose hue steps 47 degrees per shade and wraps at 360, so shade 3 gives hue
// 141.
std::string Png(int width, int height, int shade)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((shade * 47) % 360, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Places the fixed 16 bytes, text then NULs, in front of the archive before it reaches
// ScorePageReader.
std::string Plain(const std::string& archive)
{
    return std::string("VEMO-SCORE-v1\0\0\0", 16) + archive;
}

QStringList ReadPages(const std::string& archive, vemo::shows::ScorePageLimits limits)
{
    std::istringstream plain(Plain(archive));
    vemo::shows::ScorePageReader reader(limits);
    return reader.Read(plain);
}

// Returns the bytes of a PNG data URL: empty for any other URL, and "<not Base64>" when strict
// decoding fails, so tests can tell the two failures apart.
QByteArray Decoded(const QString& url)
{
    const QString prefix = "data:image/png;base64,";
    if (!url.startsWith(prefix))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(url.mid(prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray("<not Base64>");
}

// Installs Handle as the Qt message handler and keeps the previous one, which the destructor puts
// back.
MessageLog::MessageLog()
    : previous_(qInstallMessageHandler(Handle))
{
    activeLog = this;
}

MessageLog::~MessageLog()
{
    activeLog = nullptr;
    qInstallMessageHandler(previous_);
}

// Only debug and warning messages are kept. Everything else, and every message while no log is
// active, is dropped without reaching the previous handler.
void MessageLog::Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!activeLog)
        return;
    if (type == QtDebugMsg)
        activeLog->debugs << message;
    else if (type == QtWarningMsg)
        activeLog->warnings << message;
}

} // namespace score_tests
