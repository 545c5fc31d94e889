#include "vemo_networking_http/downloader.h"

#include "vemo_networking_http/file_names.h"
#include "part_file_copy.h"
#include "service_folder.h"

#include <QByteArray>

#include <iostream>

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

// What the show folder holds at the target name, measured against the service's copy.
enum class AtTarget { Nothing, SameBytes, OtherFile, SameBytesButMismatch };

AtTarget Existing(const std::filesystem::path& target, const std::filesystem::path& source, const std::string& text)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(target, error).type();
    if (type == std::filesystem::file_type::not_found)
        return AtTarget::Nothing;
    if (type != std::filesystem::file_type::regular)
        return AtTarget::OtherFile;
    const std::uintmax_t size = std::filesystem::file_size(target, error);
    if (error)
        return AtTarget::OtherFile;
    const std::optional<std::string> local = detail::Sha256OfRegularFile(target, size);
    if (!local || detail::Sha256OfRegularFile(source, size) != local)
        return AtTarget::OtherFile;
    if (detail::IsSha256Text(text) && QByteArray::fromStdString(text).toLower().toStdString() != *local)
        return AtTarget::SameBytesButMismatch;
    return AtTarget::SameBytes;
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
    try {
        const detail::Service service = detail::OpenDefaultService();
        if (!service.reachable())
            return false;
        const detail::Faults faults(service.folder);
        std::optional<std::filesystem::path> source;
        std::string reason = Refusal(service, faults, link, target, source);
        const AtTarget there =
            reason.empty() && existing == ExistingLog::Keep ? Existing(target, *source, text) : AtTarget::Nothing;
        const bool alreadyThere = there == AtTarget::SameBytes;
        keptDifferingFile = there == AtTarget::OtherFile;
        if (keptDifferingFile)
            reason = "the show folder holds another file of this name, which was kept";
        else if (there == AtTarget::SameBytesButMismatch)
            reason = "checksum mismatch";
        if (reason.empty() && !alreadyThere) {
            detail::PartCopy copy;
            copy.source = *source;
            copy.sha256 = text;
            copy.target = target;
            const detail::CopyResult copied = detail::CopyThroughPart(copy);
            reason = copied.outcome == detail::CopyOutcome::Written ? std::string() : copied.reason;
        }
        faults.Journal("Download " + EscapeFileName(target.filename().string()) + " code=" + code + " key="
                       + std::to_string(keyLen) + " access=" + std::to_string(n1) + "," + std::to_string(n2) + " -> "
                       + (reason.empty() ? (alreadyThere ? "true, already there" : "true") : "false " + reason));
        return reason.empty();
    } catch (const std::exception& failure) {
        std::cerr << "Download failed: " << failure.what() << std::endl;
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
