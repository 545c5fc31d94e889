/*
 * Copies a file into place through a "<target>.part" staging file. Source opens only regular
 * files, Pacer throttles the copy and polls a cancel flag, and CopyThroughPart writes, hashes and
 * size-checks the bytes before renaming the part over the target. Once the part file exists, every
 * failure or cancel removes it, so the target is replaced only by a copy of the expected size that
 * passed any checksum and hook. Sha256OfRegularFile hashes an existing file under the same size
 * rules. LogLoadsBeforeRename builds a beforeRename hook that refuses a part file that will not
 * load as an event log.
 */
#include "part_file_copy.h"

#include <vemo_core/change_log_document.h>
#include <vemo_core/errors.h>

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo::networking::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr auto kSlice = std::chrono::milliseconds(50);

// A source opened for reading: a regular file, opened without waiting.
class Source {
public:
    // The stat before open refuses devices and FIFOs without opening them, and O_NONBLOCK keeps
    // the open itself from waiting. The fstat after open checks the file actually opened, in case
    // the path changed in between. A non-empty problem() marks failure, and size() then stays 0.
    explicit Source(const std::filesystem::path& file)
    {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0) {
            problem_ = std::strerror(errno);
            return;
        }
        if (!S_ISREG(status.st_mode)) {
            problem_ = "not a regular file";
            return;
        }
        descriptor_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor_ < 0) {
            problem_ = std::strerror(errno);
            return;
        }
        if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
            problem_ = "not a regular file";
            return;
        }
        size_ = static_cast<uint64_t>(status.st_size);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    const std::string& problem() const { return problem_; }
    uint64_t size() const { return size_; }

    // Up to `count` bytes; 0 at the end; -1 on an error.
    long long Read(char* buffer, std::size_t count)
    {
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer, count);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                problem_ = std::strerror(errno);
            return got;
        }
    }

private:
    int descriptor_ = -1;
    std::string problem_;
    uint64_t size_ = 0;
};

bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

// Paces a copy: before each slice it waits until the bytes copied so far are due, polling the
// cancel flag at least every 50 ms. Unthrottled it only polls.
class Pacer {
public:
    Pacer(uint64_t bytesPerSecond, const std::atomic<bool>* cancel)
        : bytesPerSecond_(bytesPerSecond), cancel_(cancel), start_(Clock::now())
    {
    }

    // A slice holds 50 ms of transfer, clamped to 1..64 KiB: 100000 B/s gives 5000 bytes, 10 B/s
    // rounds down to 0 and becomes 1, and 10 MB/s caps at 65536.
    std::size_t SliceBytes() const
    {
        if (bytesPerSecond_ == 0)
            return kChunkBytes;
        const uint64_t slice = bytesPerSecond_ * kSlice.count() / 1000;
        return static_cast<std::size_t>(std::clamp<uint64_t>(slice, 1, kChunkBytes));
    }

    // False when cancel was seen.
    bool WaitUntilDue(uint64_t copied) const
    {
        if (Cancelled(cancel_))
            return false;
        if (bytesPerSecond_ == 0)
            return true;
        // The bytes copied so far are due copied / rate seconds after start; 5000 bytes at 100000
        // B/s are due 50 ms in. Sleeping in pieces of at most 50 ms keeps the cancel checks that
        // frequent.
        const auto due = start_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(double(copied) / double(bytesPerSecond_)));
        for (auto now = Clock::now(); now < due; now = Clock::now()) {
            std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, due - now));
            if (Cancelled(cancel_))
                return false;
        }
        return true;
    }

private:
    uint64_t bytesPerSecond_;
    const std::atomic<bool>* cancel_;
    Clock::time_point start_;
};

// Errors from removing the part are ignored, so the caller's reason is reported even when the
// removal fails.
CopyResult Fail(const std::filesystem::path& part, std::string reason)
{
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return {CopyOutcome::Failed, std::move(reason)};
}

CopyResult Cancel(const std::filesystem::path& part)
{
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return {CopyOutcome::Cancelled, {}};
}

} // namespace

// Accepts exactly 64 hex digits in either case; anything else means no checksum is compared.
bool IsSha256Text(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

CopyResult CopyThroughPart(const PartCopy& copy)
{
    std::filesystem::path part = copy.target;
    part += ".part";
    std::error_code error;
    // A stale part file is removed first. A missing one is not an error, but a failed removal
    // stops the copy before anything is written.
    std::filesystem::remove(part, error);
    if (error)
        return {CopyOutcome::Failed, "cannot remove " + part.filename().string() + ": " + error.message()};

    Source source(copy.source);
    if (!source.problem().empty())
        return {CopyOutcome::Failed, "source " + source.problem()};
    // A declared size takes precedence over the source's own size, and the copy must match it
    // exactly.
    const uint64_t size = copy.declaredSize.value_or(source.size());

    QFile out(QString::fromStdString(part.string()));
    // NewOnly refuses a part file that reappeared after the removal, rather than writing into it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {CopyOutcome::Failed, "cannot create " + part.filename().string() + ": " + out.errorString().toStdString()};

    QCryptographicHash hash(QCryptographicHash::Sha256);
    const Pacer pacer(copy.bytesPerSecond, copy.cancel);
    std::vector<char> buffer(pacer.SliceBytes());
    uint64_t received = 0;
    for (;;) {
        if (!pacer.WaitUntilDue(received)) {
            out.close();
            return Cancel(part);
        }
        // With failHalfway, the copy breaks off once half the size has arrived, after at least one
        // chunk unless the size is 0. For 10 bytes in 4-byte slices it fails after 8 bytes.
        if (copy.failHalfway && received >= size / 2 && (received > 0 || size == 0))
            return Fail(part, "the transfer broke off");
        // Reads at most one byte past the expected size, so a larger source is caught on the
        // overflowing byte without reading the rest. With size 10 and 10 bytes received, one more
        // byte makes 11 and fails.
        const uint64_t allowed = size + 1 - received;
        const long long got = source.Read(buffer.data(), static_cast<std::size_t>(std::min<uint64_t>(buffer.size(), allowed)));
        if (got < 0)
            return Fail(part, "source " + source.problem());
        if (got == 0)
            break;
        if (out.write(buffer.data(), got) != got)
            return Fail(part, "cannot write " + part.filename().string() + ": " + out.errorString().toStdString());
        hash.addData(QByteArrayView(buffer.data(), got));
        received += static_cast<uint64_t>(got);
        if (received > size)
            return Fail(part, "the file is larger than " + std::to_string(size) + " bytes");
        if (copy.progress)
            copy.progress(received, size);
        // Fails at once when the whole file has arrived, before another wait could turn the
        // outcome into a cancel.
        if (received == size && size > 0 && copy.failHalfway)
            return Fail(part, "the transfer broke off");
    }
    // A source that ends early fails here, reporting both counts.
    if (received != size)
        return Fail(part, "received " + std::to_string(received) + " of " + std::to_string(size) + " bytes");
    if (!out.flush())
        return Fail(part, "cannot write " + part.filename().string() + ": " + out.errorString().toStdString());
    out.close();
    const std::string digest = hash.result().toHex().toStdString();
    // The expected digest is lowered to match the lower-case hex that toHex produces.
    if (IsSha256Text(copy.sha256) && QByteArray::fromStdString(copy.sha256).toLower().toStdString() != digest)
        return Fail(part, "checksum mismatch");
    // The hook sees the complete, checked part file before the rename. A non-empty message refuses
    // it, and the part is removed.
    if (copy.beforeRename) {
        if (const std::string refused = copy.beforeRename(part); !refused.empty())
            return Fail(part, refused);
    }
    std::filesystem::rename(part, copy.target, error);
    if (error)
        return Fail(part, "cannot replace " + copy.target.filename().string() + ": " + error.message());
    return {CopyOutcome::Written, {}};
}

// Returns nullopt unless the file is regular, has exactly `size` bytes when opened, and yields
// exactly that many when read. Reading up to one byte past `size` catches a file that grew in the
// meantime.
std::optional<std::string> Sha256OfRegularFile(const std::filesystem::path& file, uint64_t size)
{
    Source source(file);
    if (!source.problem().empty() || source.size() != size)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(kChunkBytes);
    uint64_t received = 0;
    while (received <= size) {
        const long long got = source.Read(buffer.data(), static_cast<std::size_t>(std::min<uint64_t>(buffer.size(), size + 1 - received)));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), got));
        received += static_cast<uint64_t>(got);
    }
    if (received != size)
        return std::nullopt;
    return hash.result().toHex().toStdString();
}

// An empty string means the file loads against the show folder's show.record. A version error is
// accepted only when newerFormatLoads is set; every other exception refuses the file.
std::string LogLoadFailure(const std::filesystem::path& file, const std::filesystem::path& showFolder,
                           bool newerFormatLoads)
{
    try {
        CL::ChangeLogDocument::Load(file, showFolder / "show.record");
        return std::string();
    } catch (const CL::ChangeLogVersionError&) {
        return newerFormatLoads ? std::string() : "not an event log this program can open";
    } catch (const std::exception&) {
        return "not an event log this program can open";
    }
}

// The hook captures its arguments by value except `damaged`, which must outlive it. It sets
// *damaged to whether the load failed and builds a message such as "the service's copy is not an
// event log this program can open; <outcome>".
std::function<std::string(const std::filesystem::path& part)> LogLoadsBeforeRename(std::filesystem::path showFolder,
                                                                                   std::string outcome, bool* damaged,
                                                                                   bool newerFormatLoads)
{
    return [showFolder = std::move(showFolder), outcome = std::move(outcome), damaged,
            newerFormatLoads](const std::filesystem::path& part) {
        const std::string failure = LogLoadFailure(part, showFolder, newerFormatLoads);
        if (damaged != nullptr)
            *damaged = !failure.empty();
        return failure.empty() ? std::string() : "the service's copy is " + failure + "; " + outcome;
    };
}

} // namespace vemo::networking::detail
