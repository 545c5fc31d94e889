#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

namespace vemo::shows {

// How much of a score archive is read: a package may be small and still unpack to far more.
struct ScorePageLimits {
    std::uint64_t pageBytes = 32ull << 20; // one page; a larger page is left blank
    std::uint64_t totalPageBytes = 256ull << 20; // all pages together
    std::size_t pages = 10000;
    // What one entry, page or not, adds to the unpacked stream besides its data: its header block,
    // an extended header (pax records, a long name) with its own block and up to 2.5 KiB of data,
    // and the padding of its data to a whole block.
    std::uint64_t entryBytes = 4096;
    // Of the unpacked archive stream walked through: the pages' total, the headers and padding of up
    // to `pages` entries (every entry counts, page or not), and the archive's end.
    std::uint64_t archiveBytes = totalPageBytes + pages * entryBytes + kArchiveEndBytes;
    // Of the unpacked stream for each byte of the package, and in all besides: PNG pages hardly
    // compress, so a real score unpacks to about its own size; the allowance holds the headers and
    // padding of 10000 entries, which compress to almost nothing. The smaller of this bound and
    // `archiveBytes` ends the walk.
    std::uint64_t unpackedPerPackageByte = 16;
    std::uint64_t unpackedAllowance = 16ull << 20;

    // The end of a tar archive: two zero blocks, padded to a whole record of the usual 20 blocks.
    static constexpr std::uint64_t kArchiveEndBytes = 10240;
};

// The pages of a score archive. A page is a "*.png" entry; its number is the run of digits just
// before the name's final extension, and its URL is "data:image/png;base64," and the image's bytes.
// Reads the plain package (a 16-byte lead, then a tar archive, optionally compressed); the archive's
// bytes and handles live only while Read runs. Problems are written as warnings; the pages read
// before one are kept.
class ScorePageReader {
public:
    explicit ScorePageReader(ScorePageLimits limits = {});
    ~ScorePageReader();
    ScorePageReader(const ScorePageReader&) = delete;
    ScorePageReader& operator=(const ScorePageReader&) = delete;

    // Reads every page from the stream's current position and returns their URLs in page order;
    // an archive that cannot be opened gives an empty list.
    QStringList Read(std::istream& plain);

    // The number in an entry's name ("score/p12.png" gives 12); 0 when there is none or it does
    // not fit an int.
    static int PageNumberFromName(const QString& name);

    // How many bytes of the unpacked archive stream the last Read produced: the work its walk did,
    // never more than the smaller of the archive limit and the package's own bound, and one block,
    // whatever the entries' headers claim.
    std::uint64_t UnpackedBytes() const;

private:
    struct ArchiveFree {
        void operator()(archive* handle) const;
    };
    struct Page {
        int number = 0;
        QString url;
    };
    enum class Walk { Continue, Stop };

    // The decompressed archive stream, handed to the tar reader block by block and cut off at the
    // archive limit: the tar reader skips entries by reading through it too.
    struct UnpackedStream;

    bool OpenArchive();
    void WalkEntries();
    Walk ReadEntry(archive_entry* entry);
    Walk ReadPage(archive_entry* entry, const QString& name);
    void Release();

    ScorePageLimits limits_;
    std::vector<Page> pages_;
    std::uint64_t pageBytesRead_ = 0;
    std::uint64_t unpackedBytes_ = 0;
    std::string archiveBytes_;
    // Declared after what they read, so that each is freed first: the tar reader, then the stream
    // it reads, then the bytes.
    std::unique_ptr<UnpackedStream> unpacked_;
    std::unique_ptr<archive, ArchiveFree> archive_;
};

} // namespace vemo::shows
