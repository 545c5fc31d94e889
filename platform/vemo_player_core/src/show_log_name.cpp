/*
 * Builds a show's log file name from the show stem of its name, a dash, the version text and the
 * .logdata extension.
 */
#include "vemo_player_core/show_log_name.h"

#include "show_description.h"

namespace vemo {

std::string ShowLogFileName(const std::string& showName, const std::string& versionText)
{
    return engine::ShowStem(showName) + "-" + versionText + ".logdata";
}

std::string ShowLogFileNameIn(const std::filesystem::path& showFolder, const std::string& versionText)
{
    try {
        return ShowLogFileName(engine::LoadShowDescription(showFolder).name, versionText);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace vemo
