/*
 * Reads the log version from the file name and runs the line check with the low byte of its major
 * version.
 */
#include "main_window/shared_log_check.h"

#include "shows/log_file_names.h"

#include <vemo_core/version.h>

#include <optional>

namespace vemo::qt {

LineCheck CheckLoadedLogLine(const std::string& credential, const std::filesystem::path& folder,
                             const std::string& file)
{
    const std::optional<std::string> named = LogNameVersion(file);
    // A name without a version yields a default LineCheck, and the service is not asked.
    if (!named)
        return {};
    cmn::VEMOVersion version;
    version.SetWithString(*named);
    return CheckLineWithService(credential, folder, version.majorVersion & 0xFF);
}

} // namespace vemo::qt
