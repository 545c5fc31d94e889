/*
 * Downloads a show's files from the local service folder into the plan's target folder. It checks
 * the plan, the service, the credential and the target folder, throwing DownloadException when any
 * of them fails, before any callback runs. Each entry is then screened by Refusal and copied
 * through a part file with the service's throttle and scripted halfway failure. A log is renamed
 * into place only after it loads beside the show's other files. A failed entry is reported and the
 * loop goes on; a cancel stops the loop and yields an empty record. A finished download returns
 * the record read from show.record, or one built from the show id and credential.
 */
#include "vemo_networking_http/show_download.h"

#include "vemo_networking_http/file_names.h"
#include "part_file_copy.h"
#include "service_folder.h"

#include <vemo_core/show_record.h>

#include <iostream>
#include <limits>

namespace vemo_download {

using vemo::networking::detail::CopyOutcome;
using vemo::networking::detail::Faults;

namespace {

// Calls one callback; what program code throws there is reported and does not stop the download.
template <class Callback, class... Args>
void Call(const Callback& callback, Args&&... args)
{
    // An empty std::function is skipped, so callers need not check which callbacks were set.
    if (!callback)
        return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& failure) {
        std::cerr << "Platform callback threw: " << failure.what() << std::endl;
    }
}

int32_t ExpectedTotal(const DownloadPlan& plan)
{
    uint64_t sum = 0;
    for (const DownloadPlanEntry& entry : plan.entries) {
        sum += entry.size;
        // The sum saturates instead of wrapping: sizes 2,000,000,000 and 500,000,000 reach
        // 2,500,000,000, which is above 2,147,483,647, so INT32_MAX is reported.
        if (sum >= uint64_t(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(sum);
}

// Why a plan entry cannot be written into the target folder, "" when it can.
std::string Refusal(const DownloadPlanEntry& entry, const std::filesystem::path& target,
                    const vemo::networking::detail::Service& service,
                    std::optional<std::filesystem::path>& source)
{
    using namespace vemo::networking;
    // Major 3 and minor 1 give "3.1", which FitsServiceFileType checks the name against.
    const std::string logVersion = std::to_string(entry.majorVersion) + "." + std::to_string(entry.minorVersion);
    if (!FitsServiceFileType(entry.type, entry.fileName, logVersion)
        || !IsDirectlyInside(target / entry.fileName, target)) {
        ReportRejectedName(entry.fileName);
        return "The web service sent an unsafe file name";
    }
    // A local log may hold edits that were never shared: the download adds logs, never replaces one.
    std::error_code error;
    // symlink_status does not follow links, so a dangling link or a folder of that name also
    // blocks the log. Any status other than not_found, including the `none` an error yields,
    // counts as present.
    if (entry.type == "LOG" && std::filesystem::symlink_status(target / entry.fileName, error).type()
                                   != std::filesystem::file_type::not_found) {
        ReportRejectedName(entry.fileName);
        return "the show folder already holds a file of that name, which was kept";
    }
    // `source` is an out-parameter, set only once the name checks have passed; the caller reads it
    // only when the returned reason is empty.
    source = detail::ResolveInside(entry.sourceUrl, service.folder);
    if (!source)
        return "the file is not on the server";
    return std::string();
}

ShowRecord FinishedRecord(const std::filesystem::path& target, const std::string& showId, const std::string& credential,
                          const DownloadCallbacks& callbacks)
{
    try {
        // The downloaded show.record is preferred; an empty id or a read failure falls back to the
        // id and credential used for the download.
        ShowRecord record = vemo::core::ReadShowRecordFile(target / "show.record");
        if (!record.id.empty())
            return record;
    } catch (const std::exception& failure) {
        // A read failure is reported, but a record is still returned, so the download still counts
        // as complete.
        Call(callbacks.error, std::string("Could not read show.record: ") + failure.what());
    }
    ShowRecord record;
    record.id = showId;
    record.credential = credential;
    return record;
}

} // namespace

ShowRecord PerformShowDownload(const std::string& credential, std::shared_ptr<DownloadCallbacks> callbacks,
                               std::atomic<bool>* cancel, std::string, int32_t productType, DownloadPlan* plan)
{
    namespace detail = vemo::networking::detail;
    if (plan == nullptr)
        throw DownloadException("No download plan");
    const detail::Service service = detail::OpenDefaultService();
    if (!service.reachable())
        throw DownloadException(service.problem);
    const Faults faults(service.folder);
    // The scripted latency passes before the credential is checked and before any callback runs.
    faults.WaitLatency();
    const Faults::Scripted scripted = faults.For("PerformShowDownload");
    const std::string journalLine = "PerformShowDownload files=" + std::to_string(plan->entries.size())
                                    + " product=" + std::to_string(productType);
    // A scripted Fail returns an empty record without touching the folder. A scripted Throw is
    // raised only after the loop, so the files are still copied first; a scripted Status is
    // ignored here.
    if (scripted.kind == Faults::Scripted::Kind::Fail) {
        faults.Journal(journalLine + " -> fail");
        return ShowRecord{};
    }
    std::string showId;
    try {
        showId = detail::ShowIdFor(service.folder, credential);
    } catch (const detail::MalformedServiceFile&) {
        showId.clear();
    }
    if (showId.empty())
        throw DownloadException("The web service refused the show credential");
    const std::filesystem::path target = plan->targetFolder;
    std::error_code error;
    // create_directories reports failure through `error`; is_directory also catches a non-folder
    // already sitting at the path.
    std::filesystem::create_directories(target, error);
    if (error || !std::filesystem::is_directory(target))
        throw DownloadException("Cannot create show folder " + target.string() + ": "
                                + (error ? error.message() : std::string("not a folder")));

    const DownloadCallbacks noCallbacks;
    // `report` refers either to the caller's shared callbacks, which the shared_ptr keeps alive
    // for the whole call, or to a local empty set.
    const DownloadCallbacks& report = callbacks ? *callbacks : noCallbacks;
    Call(report.status, std::string("Preparing download"));
    Call(report.expectedTotal, ExpectedTotal(*plan));

    bool cancelled = false;
    const std::size_t count = plan->entries.size();
    // The cancel flag is checked before each entry, and `!cancelled` ends the loop after a copy
    // that reports a cancel.
    for (std::size_t i = 0; i < count && !cancelled; ++i) {
        const DownloadPlanEntry& entry = plan->entries[i];
        if (cancel != nullptr && cancel->load()) {
            cancelled = true;
            break;
        }
        const std::string shownName = vemo::networking::EscapeFileName(entry.fileName);
        Call(report.fileStatus, "Downloading " + shownName + " (" + std::to_string(i + 1) + "/" + std::to_string(count) + ")");
        std::optional<std::filesystem::path> source;
        std::string reason = Refusal(entry, target, service, source);
        if (reason.empty()) {
            detail::PartCopy copy;
            copy.source = *source;
            copy.declaredSize = entry.size;
            copy.sha256 = entry.sha256;
            copy.target = target / entry.fileName;
            copy.cancel = cancel;
            // The throttle is read again for each entry, so a change to VEMO_WEB_THROTTLE_BPS
            // takes effect from the next file.
            copy.bytesPerSecond = faults.BytesPerSecond();
            copy.failHalfway = faults.FailsFile(entry.fileName);
            // The lambda captures `entry` and `report` by reference; both outlive `copy`, which
            // ends with this iteration.
            copy.progress = [&](uint64_t received, uint64_t size) {
                Call(report.fileProgress, entry.fileName, received, size);
            };
            // A log is put in place only once it loads beside the show's other files.
            if (vemo::networking::HasLogEnding(entry.fileName))
                copy.beforeRename = detail::LogLoadsBeforeRename(target, "it was not stored", nullptr, true);
            const detail::CopyResult copied = detail::CopyThroughPart(copy);
            cancelled = copied.outcome == CopyOutcome::Cancelled;
            reason = copied.reason;
        }
        if (!reason.empty())
            Call(report.error, "Could not download " + shownName + ": " + reason);
    }
    // "done" is journaled even when entries failed; only a cancel is told apart.
    faults.Journal(journalLine + (cancelled ? " -> cancelled" : " -> done"));
    // A scripted Throw is raised even after a cancel, and after the journal line is written.
    if (scripted.kind == Faults::Scripted::Kind::Throw)
        throw DownloadException(scripted.message);
    if (cancelled) {
        Call(report.status, std::string("Download cancelled"));
        return ShowRecord{};
    }
    Call(report.status, std::string("Download complete"));
    return FinishedRecord(target, showId, credential, report);
}

} // namespace vemo_download
