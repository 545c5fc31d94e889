#include "shows/line_check.h"

#include "shows/log_file_names.h"
#include "shows/service_log.h"

#include <vemo_core/version.h>

#include <algorithm>
#include <exception>

namespace vemo::qt {

std::vector<LocalLogEntry> LocalLogEntries(const std::filesystem::path& folder)
{
    std::vector<LocalLogEntry> local;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        const std::string name = entries->path().filename().string();
        const std::optional<std::string> version = LogNameVersion(name);
        if (!version || !entries->is_regular_file(statusError))
            continue;
        cmn::VEMOVersion parsed;
        parsed.SetWithString(*version);
        local.push_back({name, parsed.majorVersion & 0xFF, parsed.minorVersion & 0xFF, {}});
    }
    std::sort(local.begin(), local.end(),
              [](const LocalLogEntry& a, const LocalLogEntry& b) { return a.fileName < b.fileName; });
    return local;
}

ServiceLine ListServiceLine(vemo::networking::NetworkApiInterface& web)
{
    using namespace vemo::networking;
    ServiceLine service;
    try {
        const RequestResult<ChangelogInfoList> listed = web.GetAvailableLogs();
        if (!listed.data)
            return service;
        service.answered = true;
        for (const ChangelogInfo& info : *listed.data)
            service.listed[{info.majorVersion, info.minorVersion}];
    } catch (const std::exception&) {
        return {};
    }
    return service;
}

LineCheck CompareWithServiceLine(vemo::networking::NetworkApiInterface& web, const std::filesystem::path& folder,
                                 ServiceLine service, int onlyMajor)
{
    LineCheck check{std::move(service), LocalLogEntries(folder), {}, {}};
    for (const auto& [major, minor] : VersionsToCompare(check.local, check.service)) {
        if (onlyMajor >= 0 && major != onlyMajor)
            continue;
        const std::string sum = ServiceLogSha256(web, major, minor);
        check.service.listed[{major, minor}] = sum;
        if (sum.empty())
            continue;
        for (LocalLogEntry& log : check.local) {
            if (log.major == major && log.minor == minor)
                log.sha256 = LogFileSha256(folder / log.fileName);
        }
    }
    check.standings = StandingsOfLocalLogs(check.local, check.service);
    return check;
}

LineCheck CheckLineWithService(const std::string& credential, const std::filesystem::path& folder, int onlyMajor)
{
    try {
        vemo::networking::NetworkApiInterface web(vemo::networking::DefaultApiBaseAddress());
        web.SetCredentials(credential, 0);
        ServiceLine service = ListServiceLine(web);
        if (!service.answered)
            return {std::move(service), LocalLogEntries(folder), {}, {}};
        return CompareWithServiceLine(web, folder, std::move(service), onlyMajor);
    } catch (const std::exception&) {
        return {{}, LocalLogEntries(folder), {}, {}};
    }
}

} // namespace vemo::qt
