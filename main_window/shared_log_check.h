#pragma once

#include "shows/service_log.h"

#include <filesystem>
#include <string>

namespace vemo::qt {

// AskServiceForLog through a client of the default address with `credential` (kind 0).
ServiceLog AskServiceForLog(const std::string& credential, int major, int minor);

// Whether a loaded log of that minor number and standing has something for Share to give: a minor
// number above 0 (saved here, never shared), or a version the service lacks or holds with other bytes.
bool NeedsShare(int minor, LogOnService standing);

// Whether the web service lacks the loaded log `file` of version major.minor, so that Share has
// something to give: the service's list of versions does not carry that version, or its link to
// that version carries a sha256 other than the file's. A log whose minor number is not 0 was saved
// here and never shared, and is judged so without asking. When the service cannot be asked (or
// gives no checksum) an X.0 counts as shared, as it always did: Share could not reach it anyway.
// Never throws.
bool ServiceLacksLog(const std::string& credential, const std::filesystem::path& file, int major, int minor);

} // namespace vemo::qt
