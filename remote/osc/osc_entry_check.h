#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vemo::osc {

// What the OSC Manager takes from the user, checked before anything is saved or applied: a port
// that nothing could listen or send on, or an address the cue sender cannot send to, is refused
// with a message that says why.

inline constexpr char kListenPortRefused[] = "The OSC listening port must be a whole number from 1 to 65535.";
inline constexpr char kDestinationPortRefused[] = "The port must be a whole number from 1 to 65535.";
inline constexpr char kDestinationAddressRefused[] =
    "The destination must be an IP address, such as 192.168.1.20: cues cannot be sent to a host name.";

bool IsUsablePort(std::int64_t port);
// The port a typed text names; nothing when it is not a whole decimal number from 1 to 65535 (blanks
// around it aside), so that no text wraps into another port.
std::optional<std::uint16_t> PortFromText(const QString& text);
// Why a destination typed as an address and a port text cannot receive cues; empty when it can.
QString DestinationProblem(const QString& ipAddress, const QString& portText);

} // namespace vemo::osc
