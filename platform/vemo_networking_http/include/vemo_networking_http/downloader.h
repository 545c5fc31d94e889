#pragma once

#include <vemo_core/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vemo::networking {

// What a download does when the show folder holds a log of the version already, at the target's
// name or under another name of that version. A local log may hold edits that were never shared.
enum class ExistingLog {
    // A regular file of the service copy's bytes stays as it is, its time too, and counts as
    // stored; anything else (other bytes, a link, a folder...) refuses the download.
    Keep,
    // The service's copy replaces the entries of that version that the caller names (as a Keep
    // refusal's ReplaceableCopies gave them): it is written beside and loaded as an event log first,
    // and only then is the one at the target's name written over and the others removed; a copy that
    // does not load replaces nothing (ServiceCopyDamaged). An entry at the target's name that is not
    // named refuses the download, and other entries stay. Only on the user's explicit request.
    Replace,
};

// Fetches one shared event-log file. The file is copied to "<target>.part" and renamed over
// `target` once it is whole; a 64-digit hex `text` must equal the copy's sha256. The key, the code
// and the access blocks are journaled. Returns true only when the show folder holds the service's
// copy (StoredName); a link outside the service folder, an unsafe target name, a missing or irregular source, a
// mismatch, a scripted failure or a local log that `existing` keeps give false with the show
// folder untouched. Never throws.
class VEMODownloader {
public:
    bool Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                  const UInt8* key, std::size_t keyLen, const std::string& code, const UInt8* access1,
                  std::size_t n1, const UInt8* access2, std::size_t n2, ExistingLog existing = ExistingLog::Keep,
                  const std::vector<std::string>& replaced = {});
    bool Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                  const vemo::core::DataVector& key, const std::string& code, const vemo::core::DataVector& access1,
                  const vemo::core::DataVector& access2, ExistingLog existing = ExistingLog::Keep,
                  const std::vector<std::string>& replaced = {});

    // Whether the last Download returned false because the show folder held a log of the version
    // that is not the service's copy, which was kept.
    bool KeptDifferingFile() const { return keptDifferingFile; }
    // Then, what that log is, as said after "Log X.Y on this computer": "differs from the one on the
    // service", "is a link", "is a folder", "cannot be read: <the system's words>"..., with the
    // entry's name in brackets first when it is not the target's ("(Show-3.0.logdata) is a link").
    const std::string& KeptBecause() const { return keptBecause; }
    // Whether what was kept is a readable regular file of other bytes (a log of its own, perhaps),
    // rather than an entry that cannot be a log (a link, a folder, an unreadable file...).
    bool KeptOtherBytes() const { return keptOtherBytes; }
    // Whether that file of other bytes opens as an event log (a corrupt file does not: the show
    // skips it and the event-log manager does not list it).
    bool KeptReadsAsLog() const { return keptReadsAsLog; }
    // After a refusal that kept a differing entry: the names, by name, of every entry of that version
    // that ExistingLog::Replace would write over or remove (folders under other names are not logs
    // and stay); empty when a folder holds the target's name, which nothing can replace.
    const std::vector<std::string>& ReplaceableCopies() const { return replaceable; }
    // After a refusal that kept a differing file: whether the service's copy loads as an event log
    // of the show (false: the service's copy is the damaged side, and Replace would replace nothing).
    bool ServiceCopyLoads() const { return serviceCopyLoads; }
    // Whether the last Download, a Replace, fetched a copy that does not load as an event log: it was
    // removed, and nothing of the show folder was written over or removed.
    bool ServiceCopyDamaged() const { return serviceCopyDamaged; }
    // Why the last Download returned false; "" after a success.
    const std::string& Problem() const { return problem; }
    // The name of the file of the show folder that holds the service's copy after a success: the
    // target's, or another name of that version that held its bytes already.
    const std::string& StoredName() const { return storedName; }

private:
    bool keptDifferingFile = false;
    std::string keptBecause;
    bool keptOtherBytes = false;
    bool keptReadsAsLog = false;
    bool serviceCopyLoads = true;
    bool serviceCopyDamaged = false;
    std::vector<std::string> replaceable;
    std::string problem;
    std::string storedName;
};

} // namespace vemo::networking
