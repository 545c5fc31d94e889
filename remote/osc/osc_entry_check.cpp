#include "osc/osc_entry_check.h"

#include <QHostAddress>

namespace vemo::osc {

bool IsUsablePort(std::int64_t port)
{
    return port >= 1 && port <= 65535;
}

std::optional<std::uint16_t> PortFromText(const QString& text)
{
    bool number = false;
    const qlonglong port = text.toLongLong(&number, 10);
    if (!number || !IsUsablePort(port)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

QString DestinationProblem(const QString& ipAddress, const QString& portText)
{
    // The same test as the cue sender's: what it would drop at show time is refused here.
    if (QHostAddress(ipAddress).isNull()) {
        return kDestinationAddressRefused;
    }
    if (!PortFromText(portText)) {
        return kDestinationPortRefused;
    }
    return {};
}

} // namespace vemo::osc
