#pragma once

#include <cstdint>
#include <string>

namespace vemo::osc {

// Whether incoming OSC is enabled and the port it listens on, kept in "osc_settings.vemo".
struct OscSettings {
    OscSettings() = default;
    OscSettings(bool enabled, std::int32_t listenPort) : oscEnabled(enabled), oscListenPort(listenPort) {}

    // Reads a version "1.0" file. A missing file changes nothing. A file that cannot be used (not a
    // regular file, too large, invalid JSON, another version) changes nothing either, and a port that
    // is missing or not a whole number from 1 to 65535 keeps the current port (for the settings made
    // at start, the default): each such fault is returned, naming the file, the value and the port
    // kept, and written once as a Qt warning. So is an `oscEnabled` that is missing or not a JSON
    // boolean, which turns remote control off. Empty when the file was read as it is.
    std::string Load(const std::string& path);

    // Writes the settings, creating the folder when it is missing. The old file survives a failed
    // save, which throws std::runtime_error "Failed to save osc settings to <path>: <reason>".
    void Save(const std::string& path) const;

    bool oscEnabled = true;
    std::int32_t oscListenPort = 55037;
};

} // namespace vemo::osc
