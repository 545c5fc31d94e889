#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vemo::core {

// The most bytes read from one file of a show, data or machine folder.
inline constexpr std::uintmax_t kMaxUserFileBytes = 64ull * 1024 * 1024;

// A file of user or machine data that cannot be read; what() names the file and says why:
// "<path> is not a regular file", "<path> is too large (<n> bytes; at most <cap>)",
// "<path> does not exist" or "<path> cannot be read: <reason>".
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads files that come from user or machine data. Only a regular file is read (a link is followed,
// but never to a FIFO, device or socket, which are refused without waiting for a writer), and never
// more than a cap. Safe to call from any thread.

// The whole file; FileReadError when it is missing, not a regular file, longer than maxBytes or
// unreadable.
std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxUserFileBytes);

// As ReadRegularFile, but nullopt when there is nothing under that name.
std::optional<std::string> ReadRegularFileIfPresent(const std::filesystem::path& file,
                                                     std::uintmax_t maxBytes = kMaxUserFileBytes);

// As ReadRegularFileIfPresent (with the default cap), for readers that report in their own words:
// the FileReadError's text comes after `errorPrefix` ("Show description cannot be read: ").
std::optional<std::string> ReadRegularFileWithPrefix(const std::filesystem::path& file, const std::string& errorPrefix);

// For readers that open the file themselves (QSettings, an image loader): checks, without reading it,
// that what lies under that name is a regular file of at most maxBytes. False when there is nothing
// under that name; FileReadError as ReadRegularFile.
bool CheckRegularFileIfPresent(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxUserFileBytes);

// The first bytes of a regular file and its full length, for readers of headers of files that may be
// larger than the cap (sound files).
struct FileHead {
    std::string bytes;
    std::uintmax_t size = 0;
};

// Up to `count` bytes from the start of the file (fewer when it is shorter); nullopt when there is
// nothing under that name; FileReadError as ReadRegularFile.
std::optional<FileHead> ReadRegularFileHeadIfPresent(const std::filesystem::path& file, std::size_t count);

// What the system said of a regular file when it was opened. Two stamps of one name are equal only
// while nothing wrote to, truncated, replaced or re-stamped the file between them, as far as the file
// system's time resolution tells: the status-change time moves on every such act and, unlike the
// modification time, cannot be set back.
struct FileStamp {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since 1970
    std::int64_t changedNs = 0;  // status-change time, nanoseconds since 1970

    // The modification time in whole seconds since 1970 (cut toward zero).
    std::int64_t ModifiedSeconds() const { return modifiedNs / 1'000'000'000; }

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file under that name, read without opening it; nullopt when nothing is
// there, when it is no regular file or cannot be looked at (opening it says why).
std::optional<FileStamp> RegularFileStamp(const std::filesystem::path& file);

// As RegularFileStamp, for the entry `name` of the folder open as the descriptor `folder`: a look
// that does not walk the folder's path again, for listings of a folder's files.
std::optional<FileStamp> RegularFileStampAt(int folder, const char* name);

// A regular file opened for reading, for readers that read parts of it or keep what they learned
// together with its stamp. Refuses what is not a regular file as ReadRegularFile does.
class OpenedRegularFile {
public:
    // Nullopt when there is nothing under that name; FileReadError as ReadRegularFile.
    static std::optional<OpenedRegularFile> OpenIfPresent(const std::filesystem::path& file);

    OpenedRegularFile(const OpenedRegularFile&) = delete;
    OpenedRegularFile& operator=(const OpenedRegularFile&) = delete;
    OpenedRegularFile(OpenedRegularFile&& other) noexcept;
    OpenedRegularFile& operator=(OpenedRegularFile&&) = delete;
    ~OpenedRegularFile();

    const FileStamp& Stamp() const { return stamp_; }
    std::uintmax_t Size() const { return stamp_.size; }
    // Up to `count` bytes from `offset`; fewer at the end of the file. FileReadError when unreadable.
    std::string ReadAt(std::uintmax_t offset, std::uintmax_t count) const;
    // The whole file; FileReadError when it is longer than maxBytes (or grew past it) or unreadable.
    std::string ReadAll(std::uintmax_t maxBytes = kMaxUserFileBytes) const;

private:
    OpenedRegularFile(int descriptor, std::filesystem::path file);

    int descriptor_;
    std::filesystem::path file_;
    FileStamp stamp_;
};

} // namespace vemo::core
