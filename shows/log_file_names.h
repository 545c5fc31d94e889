#pragma once

#include <vemo_networking_http/file_names.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vemo::qt {

// Log file names follow the web library's rule (vemo_networking_http/file_names.h).
using vemo::networking::CheckServiceLogName;
using vemo::networking::LogNameVersion;

// The first regular file of `folder`, in directory order, whose name is a log file name of exactly
// `versionText` ("Show-11.2.logdata" is not a log of 1.2). nullopt when there is none or the
// folder cannot be read.
std::optional<std::filesystem::path> FindLocalLogFile(const std::filesystem::path& folder, const std::string& versionText);

} // namespace vemo::qt
