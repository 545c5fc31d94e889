#include "shows/service_log.h"

#include "shows/log_file_names.h"

#include <QByteArray>

#include <algorithm>
#include <exception>

namespace vemo::qt {

ServiceLog AskServiceForLog(vemo::networking::NetworkApiInterface& web, int major, int minor)
{
    using namespace vemo::networking;
    try {
        const RequestResult<ChangelogInfoList> listed = web.GetAvailableLogs();
        if (!listed.data)
            return {};
        const bool listedThere = std::any_of(listed.data->begin(), listed.data->end(), [&](const ChangelogInfo& info) {
            return info.majorVersion == major && info.minorVersion == minor;
        });
        if (!listedThere)
            return {ServiceLog::Kind::NotListed, {}};
        const std::string sum = ServiceLogSha256(web, major, minor);
        if (sum.empty())
            return {};
        return {ServiceLog::Kind::Listed, sum};
    } catch (const std::exception&) {
        return {};
    }
}

std::string ServiceLogSha256(vemo::networking::NetworkApiInterface& web, int major, int minor)
{
    using namespace vemo::networking;
    try {
        const RequestResult<ChangelogFullInfo> linked =
            web.GetChangelogLinkByVersion(static_cast<UInt8>(major), static_cast<UInt8>(minor));
        if (!linked.data)
            return std::string();
        const QByteArray serviceSum = QByteArray::fromStdString(linked.data->text).toLower();
        if (serviceSum.size() != 64 || QByteArray::fromHex(serviceSum).toHex() != serviceSum)
            return std::string();
        return serviceSum.toStdString();
    } catch (const std::exception&) {
        return std::string();
    }
}

LogOnService CompareWithService(const ServiceLog& service, const std::filesystem::path& file)
{
    switch (service.kind) {
    case ServiceLog::Kind::NotListed:
        return LogOnService::Lacking;
    case ServiceLog::Kind::Listed:
        return LogFileSha256(file) == service.sha256 ? LogOnService::Same : LogOnService::Other;
    case ServiceLog::Kind::Unknown:
        break;
    }
    return LogOnService::Unknown;
}

} // namespace vemo::qt
