#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vemo::networking::detail {

// One file copied from the service into a show folder through "<target>.part".
struct PartCopy {
    std::filesystem::path source; // checked to lie inside the service folder
    std::optional<uint64_t> declaredSize; // none: the size the source has when opened
    std::string sha256; // checked when it is 64 hex digits
    std::filesystem::path target;
    const std::atomic<bool>* cancel = nullptr;
    uint64_t bytesPerSecond = 0; // 0: unthrottled
    bool failHalfway = false; // scripted: fails once half the bytes are copied
    std::function<void(uint64_t received, uint64_t size)> progress;
    // Called with the whole, checked part file before it is renamed over the target; a reason it
    // returns fails the copy (the part file is removed), "" lets the rename go on.
    std::function<std::string(const std::filesystem::path& part)> beforeRename;
};

enum class CopyOutcome { Written, Failed, Cancelled };

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Failed;
    std::string reason; // why it failed
};

// Removes a leftover part file, creates a new one without following a planted link, copies in
// chunks (throttled slices of at most 50 ms of bytes, cancel polled before each and at least every
// 50 ms while waiting), checks size and sha256, asks `beforeRename` and renames the part over the
// target. Every failure and a cancel remove the part file. Reads at most the declared size plus one byte.
CopyResult CopyThroughPart(const PartCopy& copy);

// Whether `file` loads whole as an event log of the show whose folder is `showFolder`, as the
// player loads one: "" when it does, otherwise why not, in words after "it is". With
// `newerFormatLoads`, a log of a newer format counts as loading.
std::string LogLoadFailure(const std::filesystem::path& file, const std::filesystem::path& showFolder,
                           bool newerFormatLoads = false);

// What a log fetched into `showFolder` is checked with before it is put in place (beforeRename):
// a part that does not load as a log fails the copy with "the service's copy is ...", then
// `outcome` ("nothing was stored"); `damaged` (when given) says whether it failed so. With
// `newerFormatLoads`, a log of a format newer than this program reads counts as loading: it is a
// whole log, which the load then reports with the advice to update the program.
std::function<std::string(const std::filesystem::path& part)> LogLoadsBeforeRename(std::filesystem::path showFolder,
                                                                                   std::string outcome,
                                                                                   bool* damaged = nullptr,
                                                                                   bool newerFormatLoads = false);

// sha256 (lower-case hex) of a regular file that has exactly `size` bytes; nullopt for anything
// else (absent, not a regular file, another size, unreadable). Never waits on a FIFO.
std::optional<std::string> Sha256OfRegularFile(const std::filesystem::path& file, uint64_t size);

// Whether text is 64 hex digits.
bool IsSha256Text(const std::string& text);

} // namespace vemo::networking::detail
