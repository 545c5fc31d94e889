/*
 * Fetches one version's service changelog link and accepts its text only as a sha256 hex digest.
 */
#include "shows/service_log.h"

#include <QByteArray>

#include <exception>

namespace vemo::qt {

std::string ServiceLogSha256(vemo::networking::NetworkApiInterface& web, int major, int minor)
{
    using namespace vemo::networking;
    try {
        const RequestResult<ChangelogFullInfo> linked =
            web.GetChangelogLinkByVersion(static_cast<UInt8>(major), static_cast<UInt8>(minor));
        if (!linked.data)
            return std::string();
        const QByteArray serviceSum = QByteArray::fromStdString(linked.data->text).toLower();
        // Lower-casing first lets upper-case hex pass. The hex round trip rejects other
        // characters: fromHex skips them, so the re-encoded text comes out shorter and no longer
        // matches.
        if (serviceSum.size() != 64 || QByteArray::fromHex(serviceSum).toHex() != serviceSum)
            return std::string();
        return serviceSum.toStdString();
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace vemo::qt
