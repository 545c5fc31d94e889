#include "main_window/shared_log_check.h"

#include <exception>

namespace vemo::qt {

ServiceLog AskServiceForLog(const std::string& credential, int major, int minor)
{
    try {
        vemo::networking::NetworkApiInterface web(vemo::networking::DefaultApiBaseAddress());
        web.SetCredentials(credential, 0);
        return AskServiceForLog(web, major, minor);
    } catch (const std::exception&) {
        return {};
    }
}

bool NeedsShare(int minor, LogOnService standing)
{
    return minor != 0 || standing == LogOnService::Lacking || standing == LogOnService::Other;
}

bool ServiceLacksLog(const std::string& credential, const std::filesystem::path& file, int major, int minor)
{
    if (minor != 0)
        return true;
    return NeedsShare(minor, CompareWithService(AskServiceForLog(credential, major, minor), file));
}

} // namespace vemo::qt
