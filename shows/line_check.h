#pragma once

#include "shows/line_standing.h"

#include <vemo_networking_http/network_api.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vemo::qt {

// The log files of `folder` (regular files whose names are log file names), by name in byte order,
// with the version each name gives and no bytes read. Empty when the folder cannot be read. Never
// throws.
std::vector<LocalLogEntry> LocalLogEntries(const std::filesystem::path& folder);

// LocalLogEntries without the files that do not read as event logs (ChangeLogHeaders): those hold no
// edits to keep, the show skips them and the event-log manager does not list them. Never throws.
std::vector<LocalLogEntry> ReadableLocalLogEntries(const std::filesystem::path& folder);

// The service's list of versions, with no checksum yet: one request. Not answered when the
// request fails. Never throws.
ServiceLine ListServiceLine(vemo::networking::NetworkApiInterface& web);

// What the local logs and the service's line say of each other.
struct LineCheck {
    ServiceLine service;
    std::vector<LocalLogEntry> local;
    std::vector<LocalLogStanding> standings;
    // The clashing whole versions whose service copy was fetched and does not load as a log.
    std::vector<std::pair<int, int>> damagedOnService;
};

// Asks the service for the link of the whole version `version` (held here and listed by the service)
// and, when it carries a checksum, puts it in `check.service` and reads the bytes of `check`'s local
// copies of that version in `folder`. One request; the standings are left for the caller to work
// out again. Never throws.
void CompareVersionWithService(vemo::networking::NetworkApiInterface& web, const std::filesystem::path& folder,
                               LineCheck& check, std::pair<int, int> version);

// Compares the readable local logs of `folder` with the service's line `service` (ListServiceLine's): one
// link request for each whole version both hold (only of major `onlyMajor` when it is not negative),
// whose checksum is then compared with the local copies' bytes. Never throws.
LineCheck CompareWithServiceLine(vemo::networking::NetworkApiInterface& web, const std::filesystem::path& folder,
                                 ServiceLine service, int onlyMajor = -1);

// ListServiceLine, then CompareWithServiceLine, through a client of the default address with
// `credential` (kind 0). Runs off the window's thread. Never throws.
LineCheck CheckLineWithService(const std::string& credential, const std::filesystem::path& folder, int onlyMajor = -1);

} // namespace vemo::qt
