#include "vemo_networking_http/downloader.h"

#include "vemo_networking_http/file_names.h"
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

Local Examine(const std::filesystem::path& entry, const std::filesystem::path& source, const std::string& text,
              bool ownName)
{
    const std::string named = ownName ? std::string() : "(" + EscapeFileName(entry.filename().string()) + ") ";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(entry, error).type();
    if (type == std::filesystem::file_type::not_found)
        return {};
    if (type == std::filesystem::file_type::symlink)
        return {Local::Kind::Kept, false, entry, named + "is a link"};
    if (type == std::filesystem::file_type::directory)
        return {Local::Kind::Kept, false, entry, named + "is a folder"};
    if (type != std::filesystem::file_type::regular)
        return {Local::Kind::Kept, false, entry, named + "is not a regular file"};
    if (const std::string unreadable = UnreadableBecause(entry); !unreadable.empty())
        return {Local::Kind::Kept, false, entry, named + "cannot be read: " + unreadable};
    const Local differs{Local::Kind::Kept, true, entry, named + "differs from the one on the service"};
    const std::uintmax_t size = std::filesystem::file_size(entry, error);
    if (error)
        return differs;
    const std::optional<std::string> local = detail::Sha256OfRegularFile(entry, size);
    if (!local || detail::Sha256OfRegularFile(source, size) != local)
        return differs;
    if (detail::IsSha256Text(text) && QByteArray::fromStdString(text).toLower().toStdString() != *local)
        return {Local::Kind::SameBytesButMismatch, false, entry, {}};
    return {Local::Kind::SameBytes, false, entry, {}};
}

// The entries of the target's folder, other than the target, whose names are logs of its version.
std::vector<std::filesystem::path> OtherCopies(const std::filesystem::path& target)
{
    std::vector<std::filesystem::path> copies;
    const std::optional<std::string> version = LogNameVersion(target.filename().string());
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path(), error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name != target.filename().string() && LogNameVersion(name) == version)
            copies.push_back(entries->path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// What the show folder holds of the target's version: the entry at the target's name first, then
// those of that version under other names. A copy with the service's bytes anywhere counts as
// stored; otherwise the first entry of another kind or content is kept.
Local Existing(const std::filesystem::path& target, const std::filesystem::path& source, const std::string& text)
{
    const Local atTarget = Examine(target, source, text, true);
    if (atTarget.kind != Local::Kind::Nothing)
        return atTarget;
    Local found;
    for (const std::filesystem::path& copy : OtherCopies(target)) {
        const Local other = Examine(copy, source, text, false);
        if (other.kind == Local::Kind::SameBytes)
            return other;
        if (found.kind == Local::Kind::Nothing)
            found = other;
    }
    return found;
}

// After the service's copy replaced the local one, no other copy of that version stays to be
// loaded in its place. Returns why one could not be removed, "" when none is left.
std::string RemoveOtherCopies(const std::filesystem::path& target)
{
    for (const std::filesystem::path& copy : OtherCopies(target)) {
        std::error_code error;
        if (std::filesystem::symlink_status(copy, error).type() == std::filesystem::file_type::directory)
            continue;
        if (!std::filesystem::remove(copy, error) && error)
            return "cannot remove " + EscapeFileName(copy.filename().string()) + ": " + error.message();
    }
    return std::string();
}

} // namespace

bool VEMODownloader::Download(const std::string& link, const std::filesystem::path& target, const std::string& text,
                              const UInt8* key, std::size_t keyLen, const std::string& code, const UInt8* access1,
                              std::size_t n1, const UInt8* access2, std::size_t n2, ExistingLog existing)
{
    (void)key;
    (void)access1;
    (void)access2;
    keptDifferingFile = false;
    keptBecause.clear();
    keptOtherBytes = false;
    problem = "the web service cannot be reached";
    storedName = target.filename().string();
    try {
        const detail::Service service = detail::OpenDefaultService();
        if (!service.reachable()) {
            problem = service.problem;
            return false;
        }
        const detail::Faults faults(service.folder);
        std::optional<std::filesystem::path> source;
        std::string reason = Refusal(service, faults, link, target, source);
        const Local there = reason.empty() && existing == ExistingLog::Keep ? Existing(target, *source, text) : Local{};
        const bool alreadyThere = there.kind == Local::Kind::SameBytes;
        keptDifferingFile = there.kind == Local::Kind::Kept;
        if (alreadyThere) {
            storedName = there.path.filename().string();
        } else if (keptDifferingFile) {
            keptBecause = there.why;
            keptOtherBytes = there.otherBytes;
            reason = "the show folder holds another file of this version, which was kept";
        } else if (there.kind == Local::Kind::SameBytesButMismatch) {
            reason = "checksum mismatch";
        }
        if (reason.empty() && !alreadyThere) {
            detail::PartCopy copy;
            copy.source = *source;
            copy.sha256 = text;
            copy.target = target;
            const detail::CopyResult copied = detail::CopyThroughPart(copy);
            reason = copied.outcome == detail::CopyOutcome::Written ? std::string() : copied.reason;
            if (reason.empty() && existing == ExistingLog::Replace)
                reason = RemoveOtherCopies(target);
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
                              ExistingLog existing)
{
    return Download(link, target, text, key.data(), key.size(), code, access1.data(), access1.size(), access2.data(),
                    access2.size(), existing);
}

} // namespace vemo::networking
