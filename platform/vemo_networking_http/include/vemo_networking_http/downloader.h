#pragma once

#include <vemo_core/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace vemo::networking {

// What a download does when its target name is taken already. A local log may hold edits that
// were never shared.
enum class ExistingLog {
    // A regular file of the service copy's bytes stays as it is, its time too, and counts as
    // stored; anything else at that name (other bytes, a link, a folder...) refuses the download.
    Keep,
    // The service's copy replaces whatever is there: only on the user's explicit request.
    Replace,
};

// Fetches one shared event-log file. The file is copied to "<target>.part" and renamed over
// `target` once it is whole; a 64-digit hex `text` must equal the copy's sha256. The key, the code
// and the access blocks are journaled. Returns true only when the target holds the service's
// copy; a link outside the service folder, an unsafe target name, a missing or irregular source, a
// mismatch, a scripted failure or a target that `existing` keeps give false with the target
// untouched. Never throws.
class VEMODownloader {
public:
    bool Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                  const UInt8* key, std::size_t keyLen, const std::string& code, const UInt8* access1,
                  std::size_t n1, const UInt8* access2, std::size_t n2, ExistingLog existing = ExistingLog::Keep);
    bool Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                  const vemo::core::DataVector& key, const std::string& code, const vemo::core::DataVector& access1,
                  const vemo::core::DataVector& access2, ExistingLog existing = ExistingLog::Keep);

    // Whether the last Download returned false because the target name held something other than
    // the service's copy, which was kept.
    bool KeptDifferingFile() const { return keptDifferingFile; }

private:
    bool keptDifferingFile = false;
};

} // namespace vemo::networking
