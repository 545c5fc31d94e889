#pragma once

#include <vemo_networking_http/network_api.h>

#include <filesystem>
#include <string>

namespace vemo::qt {

// What the web service says of one event-log version.
struct ServiceLog {
    enum class Kind {
        // The service could not be asked, or lists the version without a usable checksum.
        Unknown,
        // The service's list of versions does not carry it.
        NotListed,
        // Listed, with the sha256 of its bytes (64 lower-case hex digits).
        Listed,
    };
    Kind kind = Kind::Unknown;
    std::string sha256;
};

// Asks `web` (its credentials set) for version major.minor: its list of versions, then its link to
// that version, whose text carries the checksum. Never throws.
ServiceLog AskServiceForLog(vemo::networking::NetworkApiInterface& web, int major, int minor);

// The sha256 of the service's copy of version major.minor, as its link's text carries it (64
// lower-case hex digits): one request. "" when the service gives none. Never throws.
std::string ServiceLogSha256(vemo::networking::NetworkApiInterface& web, int major, int minor);

// How a local log stands against the service's copy of its version.
enum class LogOnService {
    Unknown,
    // The service does not hold that version.
    Lacking,
    // The service holds that version with the file's bytes.
    Same,
    // The service holds that version with other bytes: two arrangements under one number.
    Other,
};
LogOnService CompareWithService(const ServiceLog& service, const std::filesystem::path& file);

} // namespace vemo::qt
