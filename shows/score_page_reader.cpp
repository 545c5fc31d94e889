/*
 * Turns a score package into its pages as PNG data URLs, ordered by the number in each page's
 * name. Read skips a lead, copies the rest into memory, and calls OpenArchive, WalkEntries,
 * ReadEntry and ReadPage in turn, then Release. UnpackedStream joins two libarchive readers: one
 * decompresses the bytes, and the other walks the tar archive inside. It also caps how many
 * decompressed bytes the tar reader gets. ScorePageLimits bounds the archive bytes, the page
 * count, and the page bytes per page and in total. A bound that is passed either stops the walk or
 * leaves one page blank, each with a warning.
 */
#include "score_page_reader.h"

#include "png_data_url.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace vemo::shows {
namespace {

// Bytes dropped from the stream before the archive starts.
constexpr std::streamsize kLeadBytes = 16;
// How much of a package an uncompressed archive stream hands on at a time.
constexpr std::size_t kStreamBlockBytes = 64 * 1024;

// The archive formats' compression filters that libarchive decodes itself; the others would start
// an outside program on the first bytes of an untrusted file.
constexpr std::array<int (*)(archive*), 10> kInProcessFilters{
    archive_read_support_filter_bzip2, archive_read_support_filter_compress, archive_read_support_filter_gzip,
    archive_read_support_filter_lz4, archive_read_support_filter_lzip, archive_read_support_filter_lzma,
    archive_read_support_filter_rpm, archive_read_support_filter_uu, archive_read_support_filter_xz,
    archive_read_support_filter_zstd};

std::string RestOf(std::istream& plain)
{
    std::string bytes;
    // When the stream can seek, the bytes that remain are measured so the string grows only once.
    const std::istream::pos_type start = plain.tellg();
    if (start != std::istream::pos_type(-1) && plain.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = plain.tellg();
        plain.seekg(start);
        if (end > start)
            bytes.reserve(static_cast<std::size_t>(end - start));
    }
    // A failed tellg or seekg sets failbit, which would stop every read after it.
    plain.clear();
    std::array<char, 65536> chunk{};
    // A short last read fails but still sets gcount, so its bytes are appended; the next read
    // gives zero and ends the loop.
    while (plain.read(chunk.data(), chunk.size()) || plain.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(plain.gcount()));
    return bytes;
}

QString ErrorText(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QString();
}

void Warn(const QString& text)
{
    qWarning().noquote() << text;
}

void WalkStopped(const QString& reason)
{
    Warn("Score archive reading stopped: " + reason);
}

std::uint64_t DeclaredSize(archive_entry* entry)
{
    // An unset size and a negative one both count as 0.
    if (!archive_entry_size_is_set(entry))
        return 0;
    return static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
}

} // namespace

void ScorePageReader::ArchiveFree::operator()(archive* handle) const
{
    archive_read_free(handle);
}

struct ScorePageReader::UnpackedStream {
    std::unique_ptr<archive, ArchiveFree> stream;
    // Counts decompressed bytes even past the limit; Read reports this total through
    // UnpackedBytes.
    std::uint64_t produced = 0; // by the decompressor
    std::uint64_t handedOn = 0; // to the tar reader
    std::uint64_t limit = 0;
    bool overLimit = false;

    // The tar reader's read callback: the next decompressed block, cut at the limit; none (the end)
    // once the limit is reached, -1 when the stream breaks.
    static la_ssize_t Next(archive* reader, void* self, const void** block)
    {
        auto& unpacked = *static_cast<UnpackedStream*>(self);
        // The end is reported once the limit is reached, and overLimit tells WalkEntries that this
        // was a cut, not the archive's own end.
        if (unpacked.handedOn == unpacked.limit) {
            unpacked.overLimit = true;
            return 0;
        }
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(unpacked.stream.get(), block, &size, &offset);
        if (result == ARCHIVE_EOF)
            return 0;
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
            // The error is copied into the tar reader, passed as "%s" so that its text is never
            // read as a format.
            archive_set_error(reader, EIO, "%s", ErrorText(unpacked.stream.get()).toUtf8().constData());
            return -1;
        }
        unpacked.produced += size;
        // With limit 100, 90 handed on and a block of 30, only 10 are handed on; the next call
        // then reports the cut.
        const std::size_t handed = static_cast<std::size_t>(std::min<std::uint64_t>(size, unpacked.limit - unpacked.handedOn));
        unpacked.handedOn += handed;
        return static_cast<la_ssize_t>(handed);
    }
};

ScorePageReader::ScorePageReader(ScorePageLimits limits)
    : limits_(limits)
{
}

ScorePageReader::~ScorePageReader() = default;

std::uint64_t ScorePageReader::UnpackedBytes() const
{
    return unpackedBytes_;
}

int ScorePageReader::PageNumberFromName(const QString& name)
{
    static const QRegularExpression digits(QStringLiteral(R"((\d+)(?=\.\w+$))"));
    const QRegularExpressionMatch match = digits.match(name);
    if (!match.hasMatch())
        return 0;
    bool fits = false;
    // "page12.png" gives 12; a name with no digits just before its extension, or digits too large
    // for an int, gives 0.
    const int number = match.capturedView(1).toInt(&fits, 10);
    return fits ? number : 0;
}

QStringList ScorePageReader::Read(std::istream& plain)
{
    // Reset so that the same reader can read another package.
    pages_.clear();
    pageBytesRead_ = 0;
    unpackedBytes_ = 0;
    plain.ignore(kLeadBytes);
    archiveBytes_ = RestOf(plain);
    if (OpenArchive())
        WalkEntries();
    // unpacked_ can exist even when OpenArchive failed later on; it is read here, before Release
    // destroys it.
    if (unpacked_)
        unpackedBytes_ = unpacked_->produced;
    Release();

    // A stable sort keeps pages with equal numbers, such as several 0s, in archive order.
    std::stable_sort(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) { return a.number < b.number; });
    QStringList urls;
    urls.reserve(static_cast<qsizetype>(pages_.size()));
    for (Page& page : pages_)
        urls.append(std::move(page.url));
    pages_.clear();
    return urls;
}

void ScorePageReader::WalkEntries()
{
    archive_entry* entry = nullptr;
    for (;;) {
        const int result = archive_read_next_header(archive_.get(), &entry);
        if (result == ARCHIVE_EOF)
            break;
        // Checked before the result, so a header cut short by the limit is reported as the limit,
        // not as libarchive's error.
        if (unpacked_->overLimit) {
            WalkStopped("too much archive data");
            break;
        }
        if (result != ARCHIVE_OK) {
            WalkStopped(ErrorText(archive_.get()));
            break;
        }
        if (ReadEntry(entry) == Walk::Stop)
            break;
    }
}

// The handles first, then the stream they read, then the bytes, whose memory goes back at once.
void ScorePageReader::Release()
{
    // The tar handle keeps unpacked_ as its callback data, and the raw stream reads from
    // archiveBytes_, so each is freed before what it points into.
    archive_.reset();
    unpacked_.reset();
    // Swapping with an empty string gives back its capacity, which clear would keep.
    std::string().swap(archiveBytes_);
}

bool ScorePageReader::OpenArchive()
{
    // Two readers: the first only decompresses (the "raw" format passes the stream through as one
    // entry), the second walks the tar archive in what the first produced. The walk ends at the
    // archive limit, or sooner where the package is too small to hold that much of a real score.
    const std::uint64_t packageBound = limits_.unpackedPerPackageByte * archiveBytes_.size() + limits_.unpackedAllowance;
    unpacked_ = std::make_unique<UnpackedStream>();
    unpacked_->limit = std::min(limits_.archiveBytes, packageBound);
    unpacked_->stream.reset(archive_read_new());
    archive* stream = unpacked_->stream.get();
    if (!stream || archive_read_support_format_raw(stream) != ARCHIVE_OK) {
        Warn("Failed to add TAR Support.");
        return false;
    }
    // Every filter must register, or no archive is opened.
    for (const auto addFilter : kInProcessFilters) {
        if (addFilter(stream) != ARCHIVE_OK) {
            Warn("Failed to add ALL Support.");
            return false;
        }
    }
    archive_entry* whole = nullptr;
    // The raw format shows the whole decompressed stream as one entry; its header must be read
    // before Next can take data blocks.
    if (archive_read_open_memory2(stream, archiveBytes_.data(), archiveBytes_.size(), kStreamBlockBytes) != ARCHIVE_OK
        || archive_read_next_header(stream, &whole) != ARCHIVE_OK) {
        Warn("Failed to open in-memory archive: " + ErrorText(stream));
        return false;
    }

    archive_.reset(archive_read_new());
    archive* handle = archive_.get();
    if (!handle || archive_read_support_format_tar(handle) != ARCHIVE_OK) {
        Warn("Failed to add TAR Support.");
        archive_.reset();
        return false;
    }
    // unpacked_ is the callback data, and there are no open or close callbacks.
    if (archive_read_open(handle, unpacked_.get(), nullptr, &UnpackedStream::Next, nullptr) != ARCHIVE_OK) {
        Warn("Failed to open in-memory archive: " + ErrorText(handle));
        archive_.reset();
        return false;
    }
    return true;
}

ScorePageReader::Walk ScorePageReader::ReadEntry(archive_entry* entry)
{
    // Moving past an entry unpacks it, so its declared size counts before the walk goes on; a size
    // the header understates (a sparse entry's) is caught by the stream's own limit.
    const la_int64_t walked = archive_filter_bytes(archive_.get(), 0);
    // Filter 0 counts the bytes the tar reader has taken from its input: at 90000 taken, an entry
    // declared at 20000 and a limit of 100000, the walk stops.
    const auto position = static_cast<std::uint64_t>(std::max<la_int64_t>(0, walked));
    if (position + DeclaredSize(entry) > unpacked_->limit) {
        WalkStopped("too much archive data");
        return Walk::Stop;
    }
    const char* name = archive_entry_pathname(entry);
    // The match is case-sensitive; other entries are skipped, and moving past them is what unpacks
    // them.
    if (!name || !std::string_view(name).ends_with(".png"))
        return Walk::Continue;
    if (pages_.size() >= limits_.pages) {
        WalkStopped("too many pages");
        return Walk::Stop;
    }
    return ReadPage(entry, QString::fromUtf8(name));
}

ScorePageReader::Walk ScorePageReader::ReadPage(archive_entry* entry, const QString& name)
{
    const int number = PageNumberFromName(name);
    const auto blank = [&](const char* reason) {
        Warn("Score page " + name + " left blank: " + reason);
        // A blank page keeps its place under its number, with an empty URL.
        pages_.push_back({number, QString()});
        return Walk::Continue;
    };
    // Only regular entries are read, and hard links are not.
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr)
        return blank("not a file");
    const std::uint64_t declared = DeclaredSize(entry);
    if (declared > limits_.pageBytes)
        return blank("too large");
    // The declared size is checked first; the loop checks the bytes that actually arrive, since a
    // header can understate them.
    if (pageBytesRead_ + declared > limits_.totalPageBytes) {
        WalkStopped("too much page data");
        return Walk::Stop;
    }

    std::string collected;
    std::string_view bytes;
    for (;;) {
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(archive_.get(), &block, &size, &offset);
        if (result == ARCHIVE_EOF)
            break;
        if (result != ARCHIVE_OK) {
            Warn("Score page " + name + " is incomplete: " + ErrorText(archive_.get()));
            break;
        }
        const std::uint64_t received = collected.size() + size;
        if (received > limits_.pageBytes) {
            // The bytes of an oversized page still count toward the total.
            pageBytesRead_ += collected.size();
            return blank("too large");
        }
        if (pageBytesRead_ + received > limits_.totalPageBytes) {
            WalkStopped("too much page data");
            return Walk::Stop;
        }
        // The view points into libarchive's block, and it is used before any further read on the
        // handle.
        if (offset == 0 && size == declared) {
            // The whole page in one block: read straight from it.
            bytes = std::string_view(static_cast<const char*>(block), size);
            break;
        }
        collected.append(static_cast<const char*>(block), size);
        // Pointed again after each append, since appending can move the string's buffer.
        bytes = collected;
    }
    // Bytes count toward the total whether or not they turn out to be a PNG.
    pageBytesRead_ += bytes.size();
    if (!bytes.starts_with(kPngSignature))
        return blank("not a PNG image");
    pages_.push_back({number, PngDataUrl(bytes)});
    return Walk::Continue;
}

} // namespace vemo::shows
