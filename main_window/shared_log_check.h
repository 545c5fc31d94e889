#pragma once

#include <filesystem>
#include <string>

namespace vemo::qt {

// Whether the web service lacks the loaded log `file` of version major.minor, so that Share has
// something to give: the service's list of versions does not carry that version, or its link to
// that version carries a sha256 other than the file's. A log whose minor number is not 0 was saved
// here and never shared, and is judged so without asking. When the service cannot be asked (or
// gives no checksum) an X.0 counts as shared, as it always did: Share could not reach it anyway.
// Never throws.
bool ServiceLacksLog(const std::string& credential, const std::filesystem::path& file, int major, int minor);

} // namespace vemo::qt
