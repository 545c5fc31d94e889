/*
 * Compares a show folder's event logs with the web service's version list. LocalLogEntries lists
 * the folder's log files by name, and ReadableLocalLogEntries drops those whose header does not
 * read. ListServiceLine makes one list request, and CompareVersionWithService makes one checksum
 * request per version, reading local bytes only when a checksum comes back. CompareWithServiceLine
 * chains these and works out the standings last. CheckLineWithService adds the client and falls
 * back to the readable local logs when the service fails.
 */
#include "shows/line_check.h"

#include "shows/log_file_names.h"
#include "shows/service_log.h"

#include <vemo_core/change_log_header.h>
#include <vemo_core/version.h>

#include <algorithm>
#include <exception>

namespace vemo::qt {

std::vector<LocalLogEntry> LocalLogEntries(const std::filesystem::path& folder)
{
    std::vector<LocalLogEntry> local;
    std::error_code error;
    for (const ShowFolderLog& log : ListShowFolderLogs(folder, error)) {
        // Names that give no version, and entries that are not regular files, are skipped.
        if (!log.nameVersion || !log.regular)
            continue;
        cmn::VEMOVersion parsed;
        parsed.SetWithString(*log.nameVersion);
        // Only the low byte of each version part is kept, so a major of 258 becomes 2.
        local.push_back({log.fileName, parsed.majorVersion & 0xFF, parsed.minorVersion & 0xFF, {}});
    }
    std::sort(local.begin(), local.end(),
              [](const LocalLogEntry& a, const LocalLogEntry& b) { return a.fileName < b.fileName; });
    return local;
}

std::vector<LocalLogEntry> ReadableLocalLogEntries(const std::filesystem::path& folder)
{
    std::vector<LocalLogEntry> local = LocalLogEntries(folder);
    // Any exception from the header read drops the file; a file that reads is kept.
    std::erase_if(local, [&folder](const LocalLogEntry& log) {
        try {
            CL::ChangeLogHeaders::Shared().Read(folder / log.fileName);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    });
    return local;
}

ServiceLine ListServiceLine(vemo::networking::NetworkApiInterface& web)
{
    using namespace vemo::networking;
    ServiceLine service;
    try {
        const RequestResult<ChangelogInfoList> listed = web.GetAvailableLogs();
        // No data means the request failed, so the line stays unanswered and empty.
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

void CompareVersionWithService(vemo::networking::NetworkApiInterface& web, const std::filesystem::path& folder,
                               LineCheck& check, std::pair<int, int> version)
{
    const std::string sum = ServiceLogSha256(web, version.first, version.second);
    // An empty checksum is stored too, so the version stays listed, but no local bytes are read
    // for it.
    check.service.listed[version] = sum;
    if (sum.empty())
        return;
    for (LocalLogEntry& log : check.local) {
        if (log.major == version.first && log.minor == version.second)
            log.sha256 = LogFileSha256(folder / log.fileName);
    }
}

LineCheck CompareWithServiceLine(vemo::networking::NetworkApiInterface& web, const std::filesystem::path& folder,
                                 ServiceLine service, int onlyMajor)
{
    LineCheck check{std::move(service), ReadableLocalLogEntries(folder), {}, {}};
    for (const std::pair<int, int>& version : VersionsToCompare(check.local, check.service)) {
        // A negative onlyMajor compares every version both hold.
        if (onlyMajor < 0 || version.first == onlyMajor)
            CompareVersionWithService(web, folder, check, version);
    }
    // Standings are worked out once, after every checksum is in.
    check.standings = StandingsOfLocalLogs(check.local, check.service);
    return check;
}

LineCheck CheckLineWithService(const std::string& credential, const std::filesystem::path& folder, int onlyMajor)
{
    try {
        vemo::networking::NetworkApiInterface web(vemo::networking::DefaultApiBaseAddress());
        web.SetCredentials(credential, 0);
        ServiceLine service = ListServiceLine(web);
        // An unanswered list leaves the local rows without standings.
        if (!service.answered)
            return {std::move(service), ReadableLocalLogEntries(folder), {}, {}};
        return CompareWithServiceLine(web, folder, std::move(service), onlyMajor);
    } catch (const std::exception&) {
        return {{}, ReadableLocalLogEntries(folder), {}, {}};
    }
}

} // namespace vemo::qt
