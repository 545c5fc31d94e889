#include "vemo_networking_http/downloader.h"

#include "vemo_networking_http/file_names.h"

#include <vemo_core/change_log.h>
#include <vemo_core/change_log_document.h>
#include "part_file_copy.h"
#include "service_folder.h"

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <system_error>
#include <vector>

namespace vemo::networking {
namespace {

// Every step of one download that can refuse it; the reason goes to the journal.
std::string Refusal(const detail::Service& service, const detail::Faults& faults, const std::string& link,
                    const std::filesystem::path& target, std::optional<std::filesystem::path>& source)
{
    if (faults.For("Download").kind != detail::Faults::Scripted::Kind::None)
        return "scripted failure";
    const std::string name = target.filename().string();
    if (!IsSafeFileName(name) || !HasLogEnding(name) || !IsDirectlyInside(target, target.parent_path())) {
        ReportRejectedName(name);
        return "unsafe target name";
    }
    source = detail::ResolveInside(link, service.folder);
    if (!source || !HasLogEnding(source->filename().string()))
        return "source outside the service or missing";
    return std::string();
}

// What the show folder holds of the version being fetched, measured against the service's copy.
struct Local {
    enum class Kind { Nothing, SameBytes, Kept, SameBytesButMismatch } kind = Kind::Nothing;
    // For Kept: a readable regular file of other bytes.
    bool otherBytes = false;
    // For Kept: such a file that opens as an event log.
    bool readsAsLog = false;
    std::filesystem::path path;
    // For Kept: why the entry is not the service's copy, as said after "Log X.Y on this computer".
    std::string why;
};

// Why a regular file cannot be read, in the system's words; "" when it can.
std::string UnreadableBecause(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::generic_category().message(errno);
    ::close(descriptor);
    return std::string();
}

// Whether the file opens as an event log of the show whose folder holds it.
bool ReadsAsLog(const std::filesystem::path& file)
{
    try {
        CL::ChangeLog(file, file.parent_path() / "show.record");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Local Examine(const std::filesystem::path& entry, const std::filesystem::path& source, const std::string& text,
              bool ownName)
{
    const std::string named = ownName ? std::string() : "(" + EscapeFileName(entry.filename().string()) + ") ";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(entry, error).type();
    if (type == std::filesystem::file_type::not_found)
        return {};
    if (type == std::filesystem::file_type::symlink)
        return {Local::Kind::Kept, false, false, entry, named + "is a link"};
    if (type == std::filesystem::file_type::directory)
        return {Local::Kind::Kept, false, false, entry, named + "is a folder"};
    if (type != std::filesystem::file_type::regular)
        return {Local::Kind::Kept, false, false, entry, named + "is not a regular file"};
    if (const std::string unreadable = UnreadableBecause(entry); !unreadable.empty())
        return {Local::Kind::Kept, false, false, entry, named + "cannot be read: " + unreadable};
    const auto differs = [&] {
        if (ReadsAsLog(entry))
            return Local{Local::Kind::Kept, true, true, entry, named + "differs from the one on the service"};
        return Local{Local::Kind::Kept, true, false, entry,
                     named + "differs from the one on the service and is not an event log this program can open"};
    };
    const std::uintmax_t size = std::filesystem::file_size(entry, error);
    if (error)
        return differs();
    const std::optional<std::string> local = detail::Sha256OfRegularFile(entry, size);
    if (!local || detail::Sha256OfRegularFile(source, size) != local)
        return differs();
    if (detail::IsSha256Text(text) && QByteArray::fromStdString(text).toLower().toStdString() != *local)
        return {Local::Kind::SameBytesButMismatch, false, false, entry, {}};
    return {Local::Kind::SameBytes, false, false, entry, {}};
}

bool IsFolder(const std::filesystem::path& entry)
{
    std::error_code error;
    return std::filesystem::symlink_status(entry, error).type() == std::filesystem::file_type::directory;
}

// The entries of the target's folder, other than the target and folders, whose names are logs of
// its version, by name. A folder is no log: nothing loads it, and it stays where it is.
std::vector<std::filesystem::path> OtherCopies(const std::filesystem::path& target)
{
    std::vector<std::filesystem::path> copies;
    const std::optional<std::string> version = LogNameVersion(target.filename().string());
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path(), error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name != target.filename().string() && LogNameVersion(name) == version && !IsFolder(entries->path()))
            copies.push_back(entries->path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// What the show folder holds of the target's version: the entry at the target's name first, then
// those of that version under other names. A copy with the service's bytes anywhere counts as
// stored unless the target's name holds something else; otherwise the first entry of another kind
// or content is kept. `replaceable` gets the names of every entry Replace would write over or
// remove, by name: none when a folder holds the target's name, which nothing can replace.
Local Existing(const std::filesystem::path& target, const std::filesystem::path& source, const std::string& text,
               std::vector<std::string>& replaceable)
{
    replaceable.clear();
    const Local atTarget = Examine(target, source, text, true);
    if (atTarget.kind == Local::Kind::SameBytes || atTarget.kind == Local::Kind::SameBytesButMismatch)
        return atTarget;
    Local found = atTarget;
    for (const std::filesystem::path& copy : OtherCopies(target)) {
        const Local other = Examine(copy, source, text, false);
        if (other.kind == Local::Kind::SameBytes && atTarget.kind == Local::Kind::Nothing)
            return other;
        if (found.kind == Local::Kind::Nothing)
            found = other;
        replaceable.push_back(copy.filename().string());
    }
    if (IsFolder(target))
        replaceable.clear();
    else if (atTarget.kind != Local::Kind::Nothing)
        replaceable.push_back(target.filename().string());
    std::sort(replaceable.begin(), replaceable.end());
    return found;
}

bool Named(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Before the service's copy replaces what the question named: the target's name may hold only what
// was named. Returns why the replacement cannot go on, "" when it can.
std::string ReplacementRefused(const std::filesystem::path& target, const std::vector<std::string>& replaced)
{
    std::error_code error;
    const std::string name = target.filename().string();
    if (std::filesystem::symlink_status(target, error).type() == std::filesystem::file_type::not_found ||
        Named(replaced, name))
        return std::string();
    return EscapeFileName(name) + " was not among the files to replace";
}

// After the service's copy replaced the local one, the other copies of that version that were
// named go. Returns why one could not be removed, "" when all are gone.
std::string RemoveNamedCopies(const std::filesystem::path& target, const std::vector<std::string>& replaced)
{
    for (const std::filesystem::path& copy : OtherCopies(target)) {
        if (!Named(replaced, copy.filename().string()))
            continue;
        std::error_code error;
        if (!std::filesystem::remove(copy, error) && error)
            return "cannot remove " + EscapeFileName(copy.filename().string()) + ": " + error.message();
    }
    return std::string();
}

} // namespace

bool VEMODownloader::Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                              const UInt8* key, std::size_t keyLen, const std::string& code, const UInt8* access1,
                              std::size_t n1, const UInt8* access2, std::size_t n2, ExistingLog existing,
                              const std::vector<std::string>& replaced)
{
    (void)key;
    (void)access1;
    (void)access2;
    keptDifferingFile = false;
    keptBecause.clear();
    keptOtherBytes = false;
    keptReadsAsLog = false;
    serviceCopyLoads = true;
    serviceCopyDamaged = false;
    replaceable.clear();
    problem = "the web service cannot be reached";
    storedName = target.filename().string();
    try {
        const detail::Service service = detail::OpenDefaultService();
        if (!service.reachable()) {
            problem = service.problem;
            return false;
        }
        const detail::Faults faults(service.folder);
        faults.WaitLatency();
        std::optional<std::filesystem::path> source;
        std::string reason = Refusal(service, faults, link, target, source);
        const Local there =
            reason.empty() && existing == ExistingLog::Keep ? Existing(target, *source, text, replaceable) : Local{};
        if (reason.empty() && existing == ExistingLog::Replace)
            reason = ReplacementRefused(target, replaced);
        const bool alreadyThere = there.kind == Local::Kind::SameBytes;
        keptDifferingFile = there.kind == Local::Kind::Kept;
        if (alreadyThere) {
            storedName = there.path.filename().string();
        } else if (keptDifferingFile) {
            keptBecause = there.why;
            keptOtherBytes = there.otherBytes;
            keptReadsAsLog = there.readsAsLog;
            reason = "the show folder holds another file of this version, which was kept";
        } else if (there.kind == Local::Kind::SameBytesButMismatch) {
            reason = "checksum mismatch";
        }
        if (keptDifferingFile)
            serviceCopyLoads = detail::LogLoadFailure(*source, target.parent_path()).empty();
        else
            replaceable.clear();
        if (reason.empty() && !alreadyThere) {
            detail::PartCopy copy;
            copy.source = *source;
            copy.sha256 = text;
            copy.target = target;
            copy.bytesPerSecond = faults.BytesPerSecond();
            copy.failHalfway = faults.FailsFile(target.filename().string());
            // The service's copy is put in place, and what Replace writes over or removes goes, only
            // once it loads beside them.
            copy.beforeRename = detail::LogLoadsBeforeRename(
                target.parent_path(),
                existing == ExistingLog::Replace ? "nothing was replaced" : "nothing was stored", &serviceCopyDamaged,
                existing != ExistingLog::Replace);
            const detail::CopyResult copied = detail::CopyThroughPart(copy);
            reason = copied.outcome == detail::CopyOutcome::Written ? std::string() : copied.reason;
            if (reason.empty() && existing == ExistingLog::Replace)
                reason = RemoveNamedCopies(target, replaced);
        }
        faults.Journal("Download " + EscapeFileName(target.filename().string()) + " code=" + code + " key="
                       + std::to_string(keyLen) + " access=" + std::to_string(n1) + "," + std::to_string(n2) + " -> "
                       + (reason.empty() ? (alreadyThere ? "true, already there" : "true") : "false " + reason));
        problem = reason;
        return reason.empty();
    } catch (const std::exception& failure) {
        std::cerr << "Download failed: " << failure.what() << std::endl;
        problem = failure.what();
        return false;
    }
}

bool VEMODownloader::Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                              const vemo::core::DataVector& key, const std::string& code,
                              const vemo::core::DataVector& access1, const vemo::core::DataVector& access2,
                              ExistingLog existing, const std::vector<std::string>& replaced)
{
    return Download(link, target, text, key.data(), key.size(), code, access1.data(), access1.size(), access2.data(),
                    access2.size(), existing, replaced);
}

} // namespace vemo::networking
