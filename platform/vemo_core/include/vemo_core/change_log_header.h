#pragma once

#include "vemo_core/regular_file.h"
#include "vemo_core/version.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace CL {

// The members of a change-log file that say which file it is.
struct ChangeLogHeader {
    cmn::VEMOVersion format;
    cmn::VEMOVersion version;
    std::string showId;
};

// A header and the stamp of the file it was read from.
struct StampedChangeLogHeader {
    ChangeLogHeader header;
    vemo::core::FileStamp stamp;
};

// Reads the headers of change-log files without parsing their events wherever it can, so that
// finding a show's versions costs about as much with hundreds of files as with one.
// - A file that begins with its "format", "version" and "show" members, before any other, and ends
//   with a line holding only the top-level object's "}", as ChangeLogDocument writes it, gives its
//   header from its first and last bytes. Its events are not looked at: a file whose middle is
//   damaged is found by its header and refused when it is loaded, as a file whose events are wrong
//   always was.
// - Any other file (written before the members came first, or by another program) is read whole.
// What a read found, the header or the format error that says the file is no change log, is kept
// with the file's stamp (vemo::core::FileStamp) under its path and given again, without opening the
// file, while the file there has that stamp: a listing of the show's logs then costs one look at each
// file's status. It is kept only when the file's status changed at least `settle` before the read
// began: any later write then has a later status-change time, even one of the same size, within the
// file system's time resolution and with its modification time put back.
// Safe to call from any thread.
class ChangeLogHeaders {
public:
    // Longer than the coarsest time resolution of the file systems a show folder may be on (two
    // seconds), with room for the system clock running ahead of the file system's.
    static constexpr std::chrono::milliseconds kSettle{3000};

    explicit ChangeLogHeaders(std::chrono::milliseconds settle = kSettle);

    // The reader that the program's, the engine's and the web client's listings of a show's logs share.
    static ChangeLogHeaders& Shared();

    // std::runtime_error("Cannot open change log: " + path) when nothing is there, with the reason
    // after the path when it is not a regular file, too large or unreadable (as ReadChangeLogFile);
    // ChangeLogFormatError when the header members are missing or ill-typed.
    ChangeLogHeader Read(const std::filesystem::path& file);

    // As Read, with the stamp of the file the header came from. `seen` is a look at the file's status
    // the caller has just taken (a listing of its folder): it stands in for the reader's own, so that
    // a file known with that stamp costs no further look. A file seen otherwise, or not seen as a
    // regular file, is opened and read as Read reads it.
    StampedChangeLogHeader ReadStamped(const std::filesystem::path& file,
                                       const std::optional<vemo::core::FileStamp>& seen = std::nullopt);

    // How many files this reader has read whole.
    std::uint64_t WholeReads() const { return wholeReads_.load(); }
    // How many files this reader has opened, whole or in part.
    std::uint64_t Opens() const { return opens_.load(); }
    // How many times this reader has looked at a file's status itself, without opening it.
    std::uint64_t StatusLooks() const { return statusLooks_.load(); }

private:
    struct Known {
        vemo::core::FileStamp stamp;
        ChangeLogHeader header;
        std::exception_ptr failure; // set when the file is no change log
    };

    StampedChangeLogHeader ReadWhole(const std::filesystem::path& file, const vemo::core::OpenedRegularFile& opened,
                                     std::int64_t readBeganNs);
    // Keeps what the read of `file` that began at `readBeganNs` found, when the file had settled.
    void Keep(const std::filesystem::path& file, const Known& known, std::int64_t readBeganNs);

    const std::chrono::milliseconds settle_;
    std::atomic<std::uint64_t> wholeReads_{0};
    std::atomic<std::uint64_t> opens_{0};
    std::atomic<std::uint64_t> statusLooks_{0};
    std::mutex mutex_;
    std::unordered_map<std::string, Known> known_;
};

} // namespace CL
