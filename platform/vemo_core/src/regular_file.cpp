/*
 * Reads regular files through one open descriptor, so every check and read concerns the same file.
 * OpenIfPresent checks the path with stat, opens it read-only without blocking, checks the
 * descriptor again with fstat and keeps a FileStamp of it. ReadAt and ReadAll then read through
 * that descriptor, and the free helpers build on them. A missing file gives nullopt or false; any
 * other failure throws FileReadError with the system's reason. RegularFileStamp gives the same
 * kind of stamp for a path without opening it.
 */
#include "vemo_core/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo::core {
namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

FileReadError Unreadable(const std::filesystem::path& file, int error)
{
    return FileReadError(file.string() + " cannot be read: " + Reason(error));
}

FileReadError NotRegular(const std::filesystem::path& file)
{
    return FileReadError(file.string() + " is not a regular file");
}

std::int64_t Nanoseconds(const struct timespec& time)
{
    // Whole nanoseconds since the epoch: 2 s and 500 ns give 2'000'000'500. The seconds are
    // widened to 64 bits before multiplying, so the product does not overflow a 32-bit time_t.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileReadError TooLarge(const std::filesystem::path& file, std::uintmax_t size, std::uintmax_t maxBytes)
{
    return FileReadError(file.string() + " is too large (" + std::to_string(size) + " bytes; at most "
                         + std::to_string(maxBytes) + ")");
}

FileStamp StampOf(const struct stat& status)
{
    // Device, inode, size and both change times: a file replaced at the same path (another inode)
    // or changed in place (other size or times) differs in at least one field.
    return FileStamp{static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
                     static_cast<std::uintmax_t>(status.st_size), Nanoseconds(status.st_mtim),
                     Nanoseconds(status.st_ctim)};
}

} // namespace

std::optional<FileStamp> RegularFileStamp(const std::filesystem::path& file)
{
    // AT_FDCWD resolves a relative path against the current working directory, as stat would.
    return RegularFileStampAt(AT_FDCWD, file.c_str());
}

std::optional<FileStamp> RegularFileStampAt(int folder, const char* name)
{
    struct stat status {};
    // Flags 0 follows links, so a link to a regular file gives its target's stamp; every failure,
    // a non-regular entry included, gives nullopt rather than an error.
    if (::fstatat(folder, name, &status, 0) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return StampOf(status);
}

OpenedRegularFile::OpenedRegularFile(int descriptor, std::filesystem::path file)
    : descriptor_(descriptor)
    , file_(std::move(file))
{
}

// The moved-from object keeps descriptor -1, so only one destructor closes the descriptor.
OpenedRegularFile::OpenedRegularFile(OpenedRegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
    , file_(std::move(other.file_))
    , stamp_(other.stamp_)
{
}

OpenedRegularFile::~OpenedRegularFile()
{
    // A negative descriptor means none is owned, as after a move.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// Refuses what is not a regular file before opening it, and opens without waiting (a FIFO put in its
// place meanwhile opens at once and is refused by the second check).
std::optional<OpenedRegularFile> OpenedRegularFile::OpenIfPresent(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        // Only a missing entry counts as absent; permission and all other errors throw.
        if (errno == ENOENT)
            return std::nullopt;
        throw Unreadable(file, errno);
    }
    if (!S_ISREG(status.st_mode))
        throw NotRegular(file);
    // O_NOCTTY keeps a terminal from becoming the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of started programs.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // The entry may vanish between stat and open; that is also treated as absent.
        if (errno == ENOENT)
            return std::nullopt;
        throw Unreadable(file, errno);
    }
    // Wrapped before the next checks, so a throw below still closes the descriptor through the
    // destructor.
    std::optional<OpenedRegularFile> opened(OpenedRegularFile(descriptor, file));
    // Checked again on the descriptor, since the path may now name another entry than the one stat
    // saw.
    if (::fstat(descriptor, &status) != 0)
        throw Unreadable(file, errno);
    if (!S_ISREG(status.st_mode))
        throw NotRegular(file);
    opened->stamp_ = StampOf(status);
    return opened;
}

std::string OpenedRegularFile::ReadAt(std::uintmax_t offset, std::uintmax_t count) const
{
    std::string bytes;
    // The buffer first holds what the file had past offset when opened. For example, size 100,
    // offset 40 and count 1000 give 60; an offset at or past the end gives 0.
    const std::uintmax_t available = offset < Size() ? Size() - offset : 0;
    bytes.resize(static_cast<std::size_t>(std::min(count, available)));
    std::size_t done = 0;
    // Reads until count bytes or end of file, so bytes a file gained since it was measured are
    // read too. A full buffer grows by at most 64 KiB at a time and never past count.
    while (done < count) {
        if (done == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(count, done + 65536)));
        const ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Unreadable(file_, errno);
        // Zero from pread is end of file; the buffer is then cut to what was read.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

std::string OpenedRegularFile::ReadAll(std::uintmax_t maxBytes) const
{
    // The size measured at open is checked first, so an oversized file is refused without reading
    // it.
    if (Size() > maxBytes)
        throw TooLarge(file_, Size(), maxBytes);
    // One byte more than allowed shows a file that grew after it was measured.
    std::string bytes = ReadAt(0, maxBytes + 1);
    // Reports the bytes actually read, which stop at maxBytes + 1.
    if (bytes.size() > maxBytes)
        throw TooLarge(file_, bytes.size(), maxBytes);
    return bytes;
}

std::optional<std::string> ReadRegularFileIfPresent(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    const std::optional<OpenedRegularFile> opened = OpenedRegularFile::OpenIfPresent(file);
    if (!opened)
        return std::nullopt;
    return opened->ReadAll(maxBytes);
}

std::string ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    std::optional<std::string> bytes = ReadRegularFileIfPresent(file, maxBytes);
    if (!bytes)
        throw FileReadError(file.string() + " does not exist");
    // Absence becomes an error here, unlike in ReadRegularFileIfPresent.
    return std::move(*bytes);
}

std::optional<std::string> ReadRegularFileWithPrefix(const std::filesystem::path& file, const std::string& errorPrefix)
{
    try {
        // The limit is the declaration's default; only read errors get the prefix, and absence
        // still gives nullopt.
        return ReadRegularFileIfPresent(file);
    } catch (const FileReadError& error) {
        throw FileReadError(errorPrefix + error.what());
    }
}

bool CheckRegularFileIfPresent(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    const std::optional<OpenedRegularFile> opened = OpenedRegularFile::OpenIfPresent(file);
    if (!opened)
        return false;
    // Only the size at open is checked and nothing is read, so growth after opening goes unnoticed
    // here.
    if (opened->Size() > maxBytes)
        throw TooLarge(file, opened->Size(), maxBytes);
    return true;
}

std::optional<FileHead> ReadRegularFileHeadIfPresent(const std::filesystem::path& file, std::size_t count)
{
    const std::optional<OpenedRegularFile> opened = OpenedRegularFile::OpenIfPresent(file);
    if (!opened)
        return std::nullopt;
    // The head holds at most count bytes, fewer for a shorter file. Size is the size at open,
    // which can be less than the head's length if the file grew meanwhile.
    return FileHead{opened->ReadAt(0, count), opened->Size()};
}

} // namespace vemo::core
