#pragma once

#include <filesystem>
#include <string>

namespace vemo {

// The name the engine saves version `versionText` ("3.0") of a show's event log under: the show's
// name with its letters and digits only, "-", the version and ".logdata".
std::string ShowLogFileName(const std::string& showName, const std::string& versionText);

// The same for the show whose folder is `showFolder`, named as its show.json names it; "" when the
// show's description cannot be read. Never throws.
std::string ShowLogFileNameIn(const std::filesystem::path& showFolder, const std::string& versionText);

} // namespace vemo
