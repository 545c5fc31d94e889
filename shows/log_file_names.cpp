#include "shows/log_file_names.h"

namespace vemo::qt {

std::optional<std::filesystem::path> FindLocalLogFile(const std::filesystem::path& folder, const std::string& versionText)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        if (LogNameVersion(entries->path().filename().string()) == versionText && entries->is_regular_file(statusError))
            return entries->path();
    }
    return std::nullopt;
}

} // namespace vemo::qt
