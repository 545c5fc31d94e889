#pragma once

#include <vemo_networking_http/network_api.h>

#include <string>

namespace vemo::qt {

// The sha256 of the service's copy of version major.minor, as its link's text carries it (64
// lower-case hex digits): one request. "" when the service gives none. Never throws.
std::string ServiceLogSha256(vemo::networking::NetworkApiInterface& web, int major, int minor);

} // namespace vemo::qt
