/*
 * Answers NetworkApiInterface's web-service calls from a service folder on disk. Each call builds
 * a Request, which opens the folder, applies any scripted latency or fault for its operation, and
 * resolves the credential to a show id. If Request has an early answer, the call returns it;
 * otherwise it reads its own files below that show's folder and turns a MalformedServiceFile into
 * a server error. Results pass through Request::Finish for the journal and through Remember for
 * the display message. The log calls share ReadLogIndex, while the download plan calls skip
 * Request, so they neither journal nor consult faults.
 */
#include "vemo_networking_http/network_api.h"

#include "vemo_networking_http/file_names.h"
#include "service_folder.h"
#include "show_files.h"

#include <QJsonArray>

#include <algorithm>

namespace vemo::networking {

using detail::Faults;
using detail::MalformedServiceFile;

namespace {

// One request against the service folder: reachability, scripted answers, the credential and the
// journal line, so that each operation only reads its own files.
class Request {
public:
    // Checks stop at the first answer: an unreachable service, then a scripted status, then any
    // other scripted fault as a plain server error, then a malformed or unknown credential. The
    // journal arguments always end in the credential kind, e.g. "1.4 kind=2", or just "kind=2"
    // when there are no arguments.
    Request(const std::string& base, const std::string& credential, int credentialKind, std::string operation,
            std::string arguments)
        : service_(detail::OpenService(base))
        , operation_(std::move(operation))
        , arguments_(arguments.empty() ? "kind=" + std::to_string(credentialKind)
                                       : arguments + " kind=" + std::to_string(credentialKind))
    {
        if (!service_.reachable())
            return;
        faults_.emplace(service_.folder);
        faults_->WaitLatency();
        const Faults::Scripted scripted = faults_->For(operation_);
        if (scripted.kind == Faults::Scripted::Kind::Status) {
            scripted_ = {scripted.status, scripted.message};
            return;
        }
        if (scripted.kind != Faults::Scripted::Kind::None) {
            scripted_ = {API_SERVER_ERROR, "The web service failed"};
            return;
        }
        try {
            showId_ = detail::ShowIdFor(service_.folder, credential);
        } catch (const MalformedServiceFile& error) {
            scripted_ = {API_SERVER_ERROR, error.what()};
            return;
        }
        // An empty show id is answered as unauthorized, so a caller that gets past EarlyAnswer
        // never builds ShowFolder from an empty id.
        if (showId_.empty())
            scripted_ = {API_UNAUTHORIZED, "The show credential was not accepted"};
    }

    // The answer when the request does not get to its files, else nullopt.
    template <class T>
    std::optional<RequestResult<T>> EarlyAnswer()
    {
        // An unreachable service has no faults_, so Finish journals nothing for it, while a
        // scripted answer is journalled like any other result.
        if (!service_.reachable())
            return Finish(RequestResult<T>{API_NETWORK_ERROR, std::nullopt, service_.problem});
        if (scripted_)
            return Finish(RequestResult<T>{scripted_->first, std::nullopt, scripted_->second});
        return std::nullopt;
    }

    template <class T>
    RequestResult<T> Finish(RequestResult<T> result)
    {
        // Only requests to a reachable service are journalled, one line per call such as
        // "GetLatestLog kind=1 -> <status>".
        if (faults_)
            faults_->Journal(operation_ + " " + arguments_ + " -> " + std::to_string(result.status));
        return result;
    }

    std::filesystem::path ShowFolder() const { return service_.folder / "shows" / showId_; }
    // Dereferences faults_ without a check: call it only after EarlyAnswer has returned nullopt,
    // which implies the service was reachable.
    const Faults& faults() const { return *faults_; }

private:
    detail::Service service_;
    std::string operation_;
    std::string arguments_;
    std::optional<Faults> faults_;
    std::optional<std::pair<int, std::string>> scripted_;
    std::string showId_;
};

template <class T>
RequestResult<T> Malformed(const MalformedServiceFile& error)
{
    return {API_SERVER_ERROR, std::nullopt, error.what()};
}

// A shared version of the index; `safe` when its name may be used (any name is while names go
// unchecked).
struct IndexEntry {
    ChangelogFullInfo info;
    bool safe = true;
};

struct LogIndex {
    std::vector<IndexEntry> logs;
    std::optional<LogVersion> latest;
};

// The log index, below the show's folder of the service.
constexpr const char* kIndexFile = "logs/index.json";

// When ReadServiceObject gives no object, the index reads as empty: no logs and no latest version.
// Entries whose numbers EntryNumbers refuses are skipped rather than failing the call. Each kept
// entry gets an address below the show's logs folder, and is marked unsafe unless names go
// unchecked or the name passes IsSafeFileName and ends in .logdata.
LogIndex ReadLogIndex(const Request& request)
{
    LogIndex index;
    const std::filesystem::path logs = request.ShowFolder() / "logs";
    const QJsonObject root = detail::ReadServiceObject(request.ShowFolder() / kIndexFile).value_or(QJsonObject());
    for (const QJsonValue& value : root.value("logs").toArray()) {
        const QJsonObject entry = value.toObject();
        const std::string fileName = entry.value("fileName").toString().toStdString();
        detail::EntryNumbers numbers(entry, kIndexFile, fileName);
        const std::optional<uint8_t> majorVersion = numbers.Version("major", true);
        const std::optional<uint8_t> minorVersion = numbers.Version("minor", true);
        const std::optional<int32_t> modified = numbers.Time("modified");
        if (numbers.refused())
            continue;
        IndexEntry log;
        log.info.majorVersion = *majorVersion;
        log.info.minorVersion = *minorVersion;
        log.info.modified = *modified;
        log.info.key = entry.value("key").toString().toStdString();
        log.info.text = entry.value("text").toString().toStdString();
        log.info.fileName = fileName;
        log.info.link = detail::FileAddress(logs / fileName);
        log.safe = request.faults().UncheckedNames() || (IsSafeFileName(fileName) && HasLogEnding(fileName));
        index.logs.push_back(std::move(log));
    }
    // A latest entry with refused numbers leaves latest unset, so GetLatestLog falls back to the
    // highest listed version.
    if (root.contains("latest")) {
        detail::EntryNumbers latest(root.value("latest").toObject(), kIndexFile, "latest");
        const std::optional<uint8_t> latestMajor = latest.Version("major", true);
        const std::optional<uint8_t> latestMinor = latest.Version("minor", true);
        if (!latest.refused())
            index.latest = LogVersion{*latestMajor, *latestMinor};
    }
    return index;
}

// Takes int so that UInt8 versions print as digits: 1 and 4 give "1.4", not characters.
std::string VersionText(int majorVersion, int minorVersion)
{
    return std::to_string(majorVersion) + "." + std::to_string(minorVersion);
}

} // namespace

NetworkApiInterface::NetworkApiInterface(std::string apiBaseAddress)
    : base_(std::move(apiBaseAddress))
{
}

void NetworkApiInterface::SetCredentials(std::string credential, int credentialKind)
{
    credential_ = std::move(credential);
    credentialKind_ = credentialKind;
}

// Every Request-based call ends here, so GetDisplayMessage reflects the most recent such call,
// early answers included.
template <class T>
RequestResult<T> NetworkApiInterface::Remember(RequestResult<T> result)
{
    lastMessage_ = result.GetDisplayMessage();
    return result;
}

RequestResult<ShowFileList> NetworkApiInterface::GetAllShowFiles()
{
    Request request(base_, credential_, credentialKind_, "GetAllShowFiles", "");
    if (auto early = request.EarlyAnswer<ShowFileList>())
        return Remember(std::move(*early));
    try {
        ShowFileList files = detail::ReadShowFiles(request.ShowFolder() / "files.json", request.faults().UncheckedNames());
        return Remember(request.Finish(RequestResult<ShowFileList>{API_SUCCESS, std::move(files), ""}));
    } catch (const MalformedServiceFile& error) {
        return Remember(request.Finish(Malformed<ShowFileList>(error)));
    }
}

// Built without a Request. An unreachable service, or a credential that resolves to no show or
// hits a malformed file, leaves every entry's sourceUrl empty instead of failing. Nothing is
// journalled or remembered.
std::unique_ptr<DownloadPlan> NetworkApiInterface::GetDownloadPlan(const ShowFileList& files)
{
    auto plan = std::make_unique<DownloadPlan>();
    const detail::Service service = detail::OpenService(base_);
    std::string showId;
    if (service.reachable()) {
        try {
            showId = detail::ShowIdFor(service.folder, credential_);
        } catch (const MalformedServiceFile&) {
            showId.clear();
        }
    }
    for (const ShowFileInfo& file : files) {
        DownloadPlanEntry entry{file, {}};
        if (!showId.empty())
            entry.sourceUrl = detail::FileAddress(service.folder / "shows" / showId / "files" / file.fileName);
        plan->entries.push_back(std::move(entry));
    }
    return plan;
}

std::unique_ptr<DownloadPlan> NetworkApiInterface::ValidateDownloadPlan(std::unique_ptr<DownloadPlan> plan,
                                                                        const std::filesystem::path& showFolder)
{
    return detail::DropPresentFiles(std::move(plan), showFolder);
}

RequestResult<ChangelogInfoList> NetworkApiInterface::GetAvailableLogs()
{
    Request request(base_, credential_, credentialKind_, "GetAvailableLogs", "");
    if (auto early = request.EarlyAnswer<ChangelogInfoList>())
        return Remember(std::move(*early));
    try {
        ChangelogInfoList list;
        // Unsafe names are reported on stderr and left out of the list, and the call still
        // succeeds.
        for (const IndexEntry& log : ReadLogIndex(request).logs) {
            if (log.safe)
                list.push_back({log.info.majorVersion, log.info.minorVersion, log.info.modified});
            else
                ReportRejectedName(log.info.fileName);
        }
        return Remember(request.Finish(RequestResult<ChangelogInfoList>{API_SUCCESS, std::move(list), ""}));
    } catch (const MalformedServiceFile& error) {
        return Remember(request.Finish(Malformed<ChangelogInfoList>(error)));
    }
}

RequestResult<LogVersion> NetworkApiInterface::GetLatestLog()
{
    Request request(base_, credential_, credentialKind_, "GetLatestLog", "");
    if (auto early = request.EarlyAnswer<LogVersion>())
        return Remember(std::move(*early));
    try {
        const LogIndex index = ReadLogIndex(request);
        std::optional<LogVersion> latest = index.latest;
        for (const IndexEntry& log : index.logs) {
            // An index-level latest wins outright. Only without it does the loop keep the highest
            // (major, minor) pair, counting every entry whatever its name; entries 1.9, 2.0 and
            // 1.10 give 2.0.
            if (!index.latest
                && (!latest || std::pair(latest->majorVersion, latest->minorVersion)
                                   < std::pair(log.info.majorVersion, log.info.minorVersion)))
                latest = LogVersion{log.info.majorVersion, log.info.minorVersion};
        }
        // No latest and no entries gives NOT_FOUND rather than a server error.
        if (!latest)
            return Remember(request.Finish(
                RequestResult<LogVersion>{API_NOT_FOUND, std::nullopt, "No event log has been shared for this show"}));
        return Remember(request.Finish(RequestResult<LogVersion>{API_SUCCESS, latest, ""}));
    } catch (const MalformedServiceFile& error) {
        return Remember(request.Finish(Malformed<LogVersion>(error)));
    }
}

RequestResult<ChangelogFullInfo> NetworkApiInterface::GetChangelogLinkByVersion(UInt8 majorVersion, UInt8 minorVersion)
{
    const std::string version = VersionText(majorVersion, minorVersion);
    Request request(base_, credential_, credentialKind_, "GetChangelogLinkByVersion", version);
    if (auto early = request.EarlyAnswer<ChangelogFullInfo>())
        return Remember(std::move(*early));
    try {
        const LogIndex index = ReadLogIndex(request);
        // If the index lists a version twice, the first entry wins.
        const auto found = std::find_if(index.logs.begin(), index.logs.end(), [&](const IndexEntry& log) {
            return log.info.majorVersion == majorVersion && log.info.minorVersion == minorVersion;
        });
        if (found == index.logs.end())
            return Remember(request.Finish(RequestResult<ChangelogFullInfo>{
                API_NOT_FOUND, std::nullopt, "Version " + version + " is not on the server"}));
        // A listed but unsafe entry is refused as a bad request, so its name and link never reach
        // the caller.
        if (!found->safe)
            return Remember(request.Finish(RequestResult<ChangelogFullInfo>{
                API_BAD_REQUEST, std::nullopt, "The web service sent an unsafe file name"}));
        return Remember(request.Finish(RequestResult<ChangelogFullInfo>{API_SUCCESS, found->info, ""}));
    } catch (const MalformedServiceFile& error) {
        return Remember(request.Finish(Malformed<ChangelogFullInfo>(error)));
    }
}

std::string NetworkApiInterface::GetDisplayMessage() const
{
    return lastMessage_;
}

} // namespace vemo::networking
