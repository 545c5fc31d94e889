#include "main_window/shared_log_check.h"

#include <vemo_core/regular_file.h>
#include <vemo_networking_http/network_api.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <exception>

namespace vemo::qt {

bool ServiceLacksLog(const std::string& credential, const std::filesystem::path& file, int major, int minor)
{
    using namespace vemo::networking;
    if (minor != 0)
        return true;
    try {
        NetworkApiInterface web(DefaultApiBaseAddress());
        web.SetCredentials(credential, 0);
        const RequestResult<ChangelogInfoList> listed = web.GetAvailableLogs();
        if (!listed.data)
            return false;
        const bool listedThere = std::any_of(listed.data->begin(), listed.data->end(), [&](const ChangelogInfo& info) {
            return info.majorVersion == major && info.minorVersion == minor;
        });
        if (!listedThere)
            return true;
        const RequestResult<ChangelogFullInfo> linked =
            web.GetChangelogLinkByVersion(static_cast<UInt8>(major), static_cast<UInt8>(minor));
        if (!linked.data)
            return false;
        const QByteArray serviceSum = QByteArray::fromStdString(linked.data->text).toLower();
        if (serviceSum.size() != 64 || QByteArray::fromHex(serviceSum).toHex() != serviceSum)
            return false;
        const std::string bytes = vemo::core::ReadRegularFile(file);
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex() !=
               serviceSum;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vemo::qt
