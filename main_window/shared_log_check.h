#pragma once

#include "shows/line_check.h"

#include <filesystem>
#include <string>

namespace vemo::qt {

// The line check after the log `file` of `folder` is loaded, by the rules the start and Share use
// (StandingsOfLocalLogs): the service's list, and the link of the whole version the file counts by
// (its name's major) only. A file whose name gives no version has no place in the line: nothing is
// asked and the check says the service did not answer. Through a client of the default address with
// `credential` (kind 0). Runs off the window's thread. Never throws.
LineCheck CheckLoadedLogLine(const std::string& credential, const std::filesystem::path& folder,
                             const std::string& file);

} // namespace vemo::qt
